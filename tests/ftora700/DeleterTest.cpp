/*
 * Checks clsDeleter::Delete(type, key) against the rows seeded by the LibraryDb fixture, whose
 * members such as gala, acme or cellar hold seeded keys. A delete either removes the record with
 * its dependent rows or raises a library error and leaves every table as it was; libraryError
 * returns that error's text, so refusals are checked by a word in the message. The cases cover
 * cascades, refusals while other rows still use a record, unknown types and keys, and the
 * permission level needed per area.
 */
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsDeleter.h"

namespace {

TEST_F(LibraryDb, DeletingAnEventTakesItsLinesPaymentsReservationsAndTasks)
{
    // Keys are accepted as numbers here and as text in other tests.
    clsDeleter().Delete(clsDeleter::Event, gala);
    EXPECT_EQ(count("Events", "EventNum = ?", {gala}), 0);
    for (const char *child : {"EventItems", "Payments", "Reservations", "Tasks"})
        EXPECT_EQ(count(child, "EventNum = ?", {gala}), 0) << child;
    // Another event's dependants stay.
    for (const char *child : {"EventItems", "Payments", "Reservations"})
        EXPECT_EQ(count(child, "EventNum = ?", {breakfast}), 1) << child;
    // Three tasks are seeded (the refused-account test still counts 3), so exactly one belonged to
    // gala.
    EXPECT_EQ(count("Tasks"), 2);
    EXPECT_EQ(count("Venues"), 3);
}

TEST_F(LibraryDb, DeletingAContactTakesItsTasks)
{
    // The contact key is passed as text: the number followed by '*'.
    clsDeleter().Delete(clsDeleter::Contact, QStringLiteral("%1*").arg(ann));
    EXPECT_EQ(count("Contacts", "ContactNum = ?", {ann}), 0);
    EXPECT_EQ(count("Tasks", "TaskNum = ?", {meet}), 0);
    EXPECT_EQ(count("Tasks"), 2);
}

TEST_F(LibraryDb, DeletingAnAccountTakesItsContactsAndTheirTasks)
{
    clsDeleter().Delete(clsDeleter::Account, zeta);
    EXPECT_EQ(count("Accounts", "AccountNum = ?", {zeta}), 0);

    // bistro: its events are the reason to refuse; free it first.
    db().execute(QStringLiteral("UPDATE Events SET AccountID = Null WHERE AccountID = 'BIS'"));
    clsDeleter().Delete(clsDeleter::Account, QString::number(bistro));
    EXPECT_EQ(count("Contacts", "AccountNum = ?", {bistro}), 0);
    EXPECT_EQ(count("Tasks", "TaskNum = ?", {later}), 0);
    EXPECT_EQ(count("Contacts"), 3);
}

TEST_F(LibraryDb, AnAccountThatEventsUseIsRefusedAndKeepsEverything)
{
    const QString why = libraryError([&] { clsDeleter().Delete(clsDeleter::Account, acme); });
    EXPECT_TRUE(why.contains(QStringLiteral("events"))) << why.toStdString();
    EXPECT_EQ(count("Accounts", "AccountNum = ?", {acme}), 1);
    EXPECT_EQ(count("Contacts", "AccountNum = ?", {acme}), 3);
    EXPECT_EQ(count("Tasks"), 3);
}

TEST_F(LibraryDb, AVenueWithReservationsIsRefusedAFreeOneIsDeleted)
{
    const QString why = libraryError([&] { clsDeleter().Delete(clsDeleter::Venue, hall); });
    EXPECT_TRUE(why.contains(QStringLiteral("reservations"))) << why.toStdString();
    EXPECT_EQ(count("Venues", "VenueNum = ?", {hall}), 1);
    clsDeleter().Delete(clsDeleter::Venue, cellar);
    EXPECT_EQ(count("Venues", "VenueNum = ?", {cellar}), 0);
}

TEST_F(LibraryDb, CategoriesAreRefusedWhenTopLevelOrHoldingItems)
{
    EXPECT_FALSE(
        libraryError([&] { clsDeleter().Delete(clsDeleter::SelectionCategory, QStringLiteral("a")); }).isEmpty());
    EXPECT_TRUE(libraryError([&] {
                    clsDeleter().Delete(clsDeleter::SelectionCategory, QStringLiteral("aa"));
                }).contains(QStringLiteral("items")));
    EXPECT_EQ(count("ItemCategories", "[Key] IN ('a', 'aa')"), 2);
    clsDeleter().Delete(clsDeleter::SelectionCategory, QStringLiteral("ab"));
    EXPECT_EQ(count("ItemCategories", "[Key] = 'ab'"), 0);
}

// One parameter row: a test name, the deleter type, the table and key column to check, and a
// pointer to the fixture member holding the seeded key.
struct Single {
    const char *name;
    int type;
    const char *table;
    const char *keyField;
    // A pointer-to-member because the parameter values are built before any fixture object, and so
    // any key, exists.
    qint64 LibraryDb::*key;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Single &s, std::ostream *os)
{
    *os << s.name;
}

class SingleDeletes : public LibraryDb, public ::testing::WithParamInterface<Single> {};

TEST_P(SingleDeletes, DeleteOneRowAndRefuseItOnceItIsGone)
{
    const Single &s = GetParam();
    // Reads the key from this test's own fixture object.
    const qint64 key = this->*s.key;
    const int before = count(s.table);
    clsDeleter().Delete(s.type, key);
    EXPECT_EQ(count(s.table, QStringLiteral("[%1] = ?").arg(s.keyField), {key}), 0);
    EXPECT_EQ(count(s.table), before - 1);
    // A second delete of the same key is refused with "does not exist".
    EXPECT_TRUE(libraryError([&] { clsDeleter().Delete(s.type, key); }).contains(QStringLiteral("does not exist")));
}

// The last argument names each instance after Single::name, giving test names such as
// DeleteOneRowAndRefuseItOnceItIsGone/Task.
INSTANTIATE_TEST_SUITE_P(
    Types, SingleDeletes,
    ::testing::Values(Single{"Task", clsDeleter::Task, "Tasks", "TaskNum", &LibraryDb::call},
                      Single{"Employee", clsDeleter::Employee, "Employees", "EmployeeNum", &LibraryDb::kl},
                      Single{"Item", clsDeleter::SelectionItem, "Items", "ItemNum", &LibraryDb::olives},
                      Single{"Reservation", clsDeleter::Reservation, "Reservations", "ReservationNum",
                             &LibraryDb::galaHall}),
    [](const ::testing::TestParamInfo<Single> &info) { return std::string(info.param.name); });

TEST_F(LibraryDb, UnknownTypesAndKeysAreRefused)
{
    EXPECT_FALSE(libraryError([&] { clsDeleter().Delete(10, 1); }).isEmpty());
    EXPECT_FALSE(libraryError([&] { clsDeleter().Delete(clsDeleter::Event, QStringLiteral("1 OR 1=1")); }).isEmpty());
    EXPECT_FALSE(libraryError([&] { clsDeleter().Delete(clsDeleter::Event, QVariant()); }).isEmpty());
    EXPECT_EQ(count("Events"), 8);
}

TEST_F(LibraryDb, DeletingNeedsLevelOneInTheAreaExceptForTasks)
{
    // The clerk has level 2 in Events and level 1 in Venues: the event delete is refused for
    // permission, the venue and the task are allowed.
    signInClerk({{QStringLiteral("Events"), 2}, {QStringLiteral("Venues"), 1}});
    EXPECT_TRUE(
        libraryError([&] { clsDeleter().Delete(clsDeleter::Event, brunch); }).contains(QStringLiteral("permission")));
    // Reservation and contact deletes are refused for this clerk as well, and the rows stay.
    EXPECT_FALSE(libraryError([&] { clsDeleter().Delete(clsDeleter::Reservation, galaHall); }).isEmpty());
    EXPECT_FALSE(libraryError([&] { clsDeleter().Delete(clsDeleter::Contact, cy); }).isEmpty());
    EXPECT_EQ(count("Events", "EventNum = ?", {brunch}), 1);
    EXPECT_EQ(count("Reservations", "ReservationNum = ?", {galaHall}), 1);
    EXPECT_EQ(count("Contacts", "ContactNum = ?", {cy}), 1);

    clsDeleter().Delete(clsDeleter::Venue, cellar);
    clsDeleter().Delete(clsDeleter::Task, later);
    EXPECT_EQ(count("Venues", "VenueNum = ?", {cellar}), 0);
    EXPECT_EQ(count("Tasks", "TaskNum = ?", {later}), 0);
}

TEST_F(LibraryDb, AnEmployeeNamedAsSalespersonIsRefusedAFreeOneIsDeleted)
{
    // Looks up the employee with EmployeeId 'JS', who is named as a salesperson in the seed.
    const qint64 js = scalar(QStringLiteral("SELECT EmployeeNum FROM Employees WHERE EmployeeId = 'JS'")).toLongLong();
    const QString why = libraryError([&] { clsDeleter().Delete(clsDeleter::Employee, js); });
    EXPECT_TRUE(why.contains(QStringLiteral("salesperson"))) << why.toStdString();
    EXPECT_EQ(count("Employees", "EmployeeNum = ?", {js}), 1);

    // Named by an event only.
    db().execute(QStringLiteral("UPDATE Events SET EmployeeID = 'KL' WHERE EventNum = ?"), {gala});
    libraryError([&] { clsDeleter().Delete(clsDeleter::Employee, kl); });
    EXPECT_EQ(count("Employees", "EmployeeNum = ?", {kl}), 1);
    db().execute(QStringLiteral("UPDATE Events SET EmployeeID = Null"));
    clsDeleter().Delete(clsDeleter::Employee, kl);
    EXPECT_EQ(count("Employees", "EmployeeNum = ?", {kl}), 0);
}

}  // namespace
