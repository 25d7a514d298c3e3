/*
 * Builds the test bed for the library tests: LibraryTest gives each test its own program folder, a
 * test clock and a started clsApplication, and LibraryDb adds a database filled with sample rows
 * whose keys it keeps in public members. SetUp runs in a fixed order: password cost, database
 * copy, application start, then in LibraryDb the sample rows. The free helpers run a lambda and
 * turn the AppError it raises into a test expectation, and day and timeOfDay build the date and
 * time values the rows and checks compare with.
 */
#pragma once

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "ftora700/Passwords.h"
#include "platform/runtime/AppError.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QVariantMap>

#include <functional>
#include <memory>

// The library in a program folder of its own per test (the kit's folders), with the kit's
// clock; a new database is copied in unless a test lets the first Initialize make one.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the application starts, so every password hashed in the test uses the test
        // cost.
        ftora::usePasswordCostForTests();
        // When m_copySample is false, no file is copied and the Initialize in startApp must create
        // the database itself.
        if (m_copySample)
            testkit::copyNewDatabase(dbPath());
        startApp();
    }
    // Destroys the application while the test's folders still exist.
    void TearDown() override { app.reset(); }

    // Both paths derive from the kit's program folder, so each test works on its own ftora700.mdb.
    QString folder() const { return QDir::cleanPath(folders.programFolder()); }
    QString dbPath() const { return folder() + QStringLiteral("/ftora700.mdb"); }

    // A new run: a fresh application object that has called Initialize("").
    void startApp()
    {
        // The old application is destroyed before the new one is built, so two instances never
        // exist together.
        app.reset();
        app = std::make_unique<clsApplication>();
        // ASSERT_TRUE stops only this function on failure. The test body still runs with whatever
        // app now holds.
        ASSERT_TRUE(app->Initialize(QString()));
    }
    // A new run that is expected to stop at the sign-in.
    void startAppExpectingSignIn()
    {
        app.reset();
        app = std::make_unique<clsApplication>();
        // Passes only when Initialize throws an AppError numbered kSignInRequired. An exception of
        // another type is not caught here and escapes to the test.
        try {
            app->Initialize(QString());
            ADD_FAILURE() << "Initialize let the program in without a sign-in";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kSignInRequired) << e.description().toStdString();
        }
    }

    testkit::TempFolders folders;
    testkit::TestClock clock;
    std::unique_ptr<clsApplication> app;
    // False: the first Initialize makes the database itself.
    bool m_copySample = true;
};

// Runs f and returns the library error it raised (fails the test when it raised none or
// another kind).
inline AppError libraryError(const std::function<void()> &f, int n)
{
    try {
        f();
    } catch (const AppError &e) {
        // The expected number is kObjectDefinedBase plus n. For example, n = 3 expects
        // kObjectDefinedBase + 3, and the message shows the number and description actually
        // received.
        EXPECT_EQ(e.number(), AppError::kObjectDefinedBase + n)
            << "got " << e.number() << ": " << e.description().toStdString();
        EXPECT_TRUE(e.isLibraryError());
        EXPECT_FALSE(e.description().isEmpty());
        return e;
    }
    // When nothing was raised, the test fails and a default-constructed AppError is returned.
    ADD_FAILURE() << "no error raised (expected object-defined " << n << ")";
    return {};
}

// Unlike the libraryError helpers, this checks only the broken-rules number, not isLibraryError.
// Exceptions that are not AppError propagate.
inline AppError brokenRules(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::kBrokenRules) << e.description().toStdString();
        return e;
    }
    ADD_FAILURE() << "no error 445 raised";
    return {};
}

inline QDateTime day(int y, int m, int d)
{
    // Midnight of the given day, the form the invoice and event dates are compared in.
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
inline QDateTime timeOfDay(int h, int m)
{
    // Time-only values carry the fixed date 1899-12-30, so a stored time compares equal only when
    // built the same way.
    return QDateTime(QDate(1899, 12, 30), QTime(h, m));
}

// Expects f to raise one of the library's own errors; returns its description.
inline QString libraryError(const std::function<void()> &f)
{
    // Returns the description so a test can check its wording. Returns an empty string, after
    // recording a failure, when nothing or a non-AppError was thrown.
    try {
        f();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.isLibraryError()) << e.number() << " " << e.description().toStdString();
        return e.description();
    } catch (...) {
        ADD_FAILURE() << "a non-library exception";
        return {};
    }
    ADD_FAILURE() << "no error was raised";
    return {};
}

// The library on a new database holding a handful of sample rows: accounts, contacts,
// employees, venues, events with reservations, items and payments, tasks, item categories
// and documents (the members below hold their numbers). The clock stands at 12/15/2026 10:30.
class LibraryDb : public LibraryTest {
protected:
    void SetUp() override
    {
        // The clock is set before LibraryTest::SetUp starts the application, so the application
        // starts at 12/15/2026 10:30.
        clock.set(2026, 12, 15, 10, 30);
        LibraryTest::SetUp();
        // The sample rows are added after the application is running, because fill writes through
        // app->database().
        fill();
    }

    // Valid only while app is set, which holds between SetUp and TearDown.
    dao::Database &db() { return app->database(); }

    qint64 insert(const QString &table, const QVariantMap &values) { return testkit::insertRow(db(), table, values); }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        auto rs = db().openRecordset(sql, params);
        // The first column of the first row. A query with no rows and a null column both come back
        // as a null QVariant.
        return rs->eof() ? QVariant() : rs->value(0);
    }
    int count(const QString &table, const QString &where = {}, const QVariantList &params = {})
    {
        // The table name is bracketed and the WHERE is added only when given. For example,
        // count("Events") runs SELECT Count(*) AS N FROM [Events], and a where of "Status = ?"
        // appends " WHERE Status = ?".
        return scalar(QStringLiteral("SELECT Count(*) AS N FROM [%1]%2")
                          .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      params)
            .toInt();
    }

    // Switches sign-in on with an administrator and a clerk whose levels are given, and
    // signs the clerk in.
    void signInClerk(const QHash<QString, int> &levels)
    {
        // Both users and their levels are saved with sign-in switched on before the restart, so
        // the new run reads them from the database.
        auto security = app->Security();
        auto boss =
            security->Users()->Add(QStringLiteral("boss"), QStringLiteral("b0ss-pw"), QStringLiteral("b0ss-pw"));
        boss->setSysAdmin(1);
        auto clerk =
            security->Users()->Add(QStringLiteral("clerk"), QStringLiteral("cl3rk-pw"), QStringLiteral("cl3rk-pw"));
        for (auto it = levels.begin(); it != levels.end(); ++it)
            clerk->Permissions()->setLevel(it.key(), it.value());
        security->setEnabled(true);
        security->Save();
        // The new application must stop at sign-in. The clerk then logs in, and the second
        // Initialize runs as the clerk.
        startAppExpectingSignIn();
        app->CurrentUser()->Login(QStringLiteral("clerk"), QStringLiteral("cl3rk-pw"));
        app->Initialize(QString());
    }

    void fill()
    {
        // All sample rows are inserted inside one transaction and committed together at the end.
        dao::Transaction t(db());
        // Each insert returns the new row's key, and the members keep these keys for the tests.
        // The "JS" employee row is inserted without keeping its key.
        acme = insert("Accounts", {{"AccountID", "ACM"}, {"AccountName", "Acme"}, {"Type", 0}, {"EmployeeId", "JS"}});
        bistro = insert("Accounts", {{"AccountID", "BIS"}, {"AccountName", "bistro"}, {"Type", 1}});
        catering = insert("Accounts", {{"AccountID", "123"}, {"AccountName", "123 Catering"}, {"Type", 0}});
        zeta = insert("Accounts", {{"AccountID", "ZET"}, {"AccountName", "Zeta"}, {"Type", 1}});

        ann = insert("Contacts",
                     {{"AccountNum", acme},
                      {"FirstName", "Ann"},
                      {"LastName", "Archer"},
                      {"Phone1", "5551111"},
                      {"Default", -1}});
        bob = insert("Contacts",
                     {{"AccountNum", acme},
                      {"FirstName", "Bob"},
                      {"LastName", "Baker"},
                      {"Phone1", "5552222"},
                      {"Default", -1}});
        cy = insert("Contacts", {{"AccountNum", acme}, {"FirstName", "Cy"}, {"LastName", "cole"}, {"Default", 0}});
        dee = insert("Contacts",
                     {{"AccountNum", bistro},
                      {"FirstName", "Dee"},
                      {"LastName", "Dunn"},
                      {"Phone1", "5554444"},
                      {"Default", -1}});
        twoGo = insert("Contacts", {{"AccountNum", bistro}, {"FirstName", "Al"}, {"LastName", "2Go"}, {"Default", 0}});

        insert("Employees", {{"EmployeeId", "JS"}, {"LastName", "Smith"}, {"FirstName", "Jo"}, {"IsSalesperson", 1}});
        kl = insert("Employees",
                    {{"EmployeeId", "KL"}, {"LastName", "Lee"}, {"FirstName", "Kim"}, {"IsSalesperson", 0}});

        hall = insert("Venues", {{"VenueName", "Grand Hall"}});
        garden = insert("Venues", {{"VenueName", "Garden"}});
        cellar = insert("Venues", {{"VenueName", "Cellar"}});

        // Eight events are inserted (gala through obrien). Tests that count the Events table rely
        // on that total.
        gala = insert("Events",
                      {{"EventName", "Gala"},
                       {"AccountID", "ACM"},
                       {"EventDate", day(2026, 12, 15)},
                       {"Time1", timeOfDay(18, 30)},
                       {"Status", 1},
                       {"DueDate", day(2026, 12, 10)},
                       {"PaidInFull", 0},
                       {"OnPremise", 1},
                       {"EstCount", 100},
                       {"GtyCount", 90},
                       {"ContactFirstName", "Ann"},
                       {"ContactLastName", "Archer"}});
        lunch = insert("Events",
                       {{"EventName", "Lunch"},
                        {"AccountID", "ACM"},
                        {"EventDate", day(2026, 12, 15)},
                        {"Time1", timeOfDay(12, 0)},
                        {"Status", 3}});
        brunch = insert(
            "Events", {{"EventName", "Brunch"}, {"AccountID", "BIS"}, {"EventDate", day(2026, 12, 16)}, {"Status", 0}});
        wedding = insert("Events",
                         {{"EventName", "Wedding"},
                          {"AccountID", "BIS"},
                          {"EventDate", day(2026, 11, 1)},
                          {"Status", 4},
                          {"DueDate", day(2026, 11, 10)},
                          {"PaidInFull", 0}});
        breakfast = insert("Events",
                           {{"EventName", "Breakfast"},
                            {"AccountID", "ACM"},
                            {"EventDate", day(2026, 12, 15)},
                            {"Time1", timeOfDay(9, 0)},
                            {"Status", 2},
                            {"DueDate", day(2026, 12, 20)},
                            {"PaidInFull", 0}});
        reunion = insert("Events",
                         {{"EventName", "Reunion"}, {"EventDate", day(2026, 10, 1)}, {"Status", 4}, {"PaidInFull", 0}});
        paid = insert("Events",
                      {{"EventName", "Paid Party"},
                       {"EventDate", day(2026, 10, 2)},
                       {"Status", 4},
                       {"DueDate", day(2026, 10, 20)},
                       {"PaidInFull", -1}});
        obrien = insert("Events", {{"EventName", "O'Brien's"}, {"EventDate", day(2027, 1, 5)}, {"Status", 0}});

        galaHall = insert(
            "Reservations",
            {{"EventNum", gala}, {"VenueNum", hall}, {"BlockFrom", timeOfDay(17, 0)}, {"BlockTo", timeOfDay(23, 0)}});
        insert("Reservations", {{"EventNum", gala}, {"VenueNum", garden}});
        breakfastHall = insert("Reservations", {{"EventNum", breakfast}, {"VenueNum", hall}});

        // Items and payments exist only for gala and breakfast, the two events the invoice tests
        // number.
        insert("EventItems", {{"EventNum", gala}, {"Description", "Soup"}, {"CategoryCode", "a"}});
        insert("EventItems", {{"EventNum", breakfast}, {"Description", "Eggs"}, {"CategoryCode", "a"}});
        insert("Payments", {{"EventNum", gala}, {"Type", "Deposit"}, {"Amount", 100}});
        insert("Payments", {{"EventNum", breakfast}, {"Type", "Deposit"}, {"Amount", 50}});

        call = insert("Tasks",
                      {{"TaskDate", day(2026, 12, 15)},
                       {"TaskTime", timeOfDay(9, 0)},
                       {"Description", "Call florist"},
                       {"Type", "PhoneCall"},
                       {"Priority", "High"},
                       {"Status", "Open"},
                       {"EventNum", gala}});
        meet = insert("Tasks",
                      {{"TaskDate", day(2026, 12, 15)},
                       {"TaskTime", timeOfDay(8, 0)},
                       {"Description", "Meet chef"},
                       {"Type", "Meeting"},
                       {"Priority", "Low"},
                       {"Status", "Completed"},
                       {"ContactNum", ann}});
        later = insert("Tasks",
                       {{"TaskDate", day(2026, 12, 17)},
                        {"Description", "Order wine"},
                        {"Type", "ToDo"},
                        {"Priority", "Medium"},
                        {"Status", "Open"},
                        {"ContactNum", dee}});

        // Only sub categories "aa" and "ab" exist, both under "a". Any other CategoryCode given to
        // an item has no matching row.
        insert("ItemCategories", {{"ParentKey", "a"}, {"Key", "aa"}, {"Description", "Appetizers"}});
        insert("ItemCategories", {{"ParentKey", "a"}, {"Key", "ab"}, {"Description", "Soups"}});
        bruschetta = insert(
            "Items",
            {{"CategoryCode", "aa"}, {"Description", "Bruschetta"}, {"UOM", "Each"}, {"Cost", 1.5}, {"Price", 4.25}});
        olives = insert(
            "Items", {{"CategoryCode", "aa"}, {"Description", "Olives"}, {"UOM", "Bowl"}, {"Cost", 2}, {"Price", 6}});

        insert("Documents", {{"DocumentType", 4}, {"FileName", "sales.rpt"}, {"Description", "Sales"}});
        insert("Documents", {{"DocumentType", 2}, {"FileName", "invoice.rpt"}, {"Description", "Invoice"}});
        insert("Documents", {{"DocumentType", 5}, {"FileName", "prod.rpt"}, {"Description", "Production"}});
        t.commit();
    }

public:
    // Every key is zero until fill runs.
    qint64 acme = 0, bistro = 0, catering = 0, zeta = 0;
    qint64 ann = 0, bob = 0, cy = 0, dee = 0, twoGo = 0, kl = 0;
    qint64 hall = 0, garden = 0, cellar = 0;
    qint64 gala = 0, lunch = 0, brunch = 0, wedding = 0, breakfast = 0, reunion = 0, paid = 0, obrien = 0;
    qint64 galaHall = 0, breakfastHall = 0;
    qint64 call = 0, meet = 0, later = 0;
    qint64 bruschetta = 0, olives = 0;
};
