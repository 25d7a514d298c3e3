/*
 * Saves and loads employees, contacts, venues and accounts through the LibraryTest fixture's
 * database, and checks the stored rows with raw SQL through the row helper. It checks the rules
 * that refuse a save: a duplicate employee ID, a salesperson without an ID, an account ID already
 * taken, and venue limits. It also checks that merge-data files accept only one argument pattern
 * and a criterion of the form key = number. Account contacts and contact tasks are followed
 * through ApplyEdit, BeginEdit and CancelEdit, including which contact carries the default mark
 * and when a task row is linked or deleted.
 */
#include "LibraryFixture.h"

#include "ftora700/clsAccount.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsEmployee.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsVenue.h"

#include "ftora700/Session.h"

#include "dao/Database.h"

namespace {

class PeopleAndPlacesTest : public LibraryTest {
protected:
    // Runs the SQL against the fixture's database file and returns the result as text. The
    // expected strings show columns joined by '|', rows by line feeds, and a null as "NULL".
    std::string row(const QString &sql) { return testkit::sqlite(dbPath(), sql).toStdString(); }
};

TEST_F(PeopleAndPlacesTest, AnEmployeeIsStoredWithItsNameAddressDatesAndFlags)
{
    clsEmployee e;
    // A new employee starts with a Strength of 1, which is also the value stored below.
    EXPECT_EQ(e.Strength(), 1);
    e.Name()->setFullName(QStringLiteral("Ann Lee"));
    e.Address()->setFullAddress(QStringLiteral("1 Main St\nSpringfield, IL 62701"));
    e.setEmployeeID(QStringLiteral("AL"));
    e.setIsSalesperson(1);
    e.setPhone1(QStringLiteral("2175550100"));
    // Dates are typed as m/d/yyyy and stored as date-times at midnight, as the row check shows.
    e.setDOB(QStringLiteral("3/5/1970"));
    e.setDateHired(QStringLiteral("12/1/2001"));
    e.setPayRate(Currency::fromDouble(12.5));
    // ApplyEdit inserts the row and gives the object its EmployeeNum, which the query and the
    // reload then use.
    e.ApplyEdit();
    const QString key = QString::number(e.EmployeeNum());
    EXPECT_EQ(row("SELECT EmployeeId, FirstName, LastName, City, IsSalesperson, Phone1, DOB, DateHired, PayRate, "
                  "Strength FROM Employees WHERE EmployeeNum = "
                  + key),
              "AL|Ann|Lee|Springfield|1|2175550100|1970-03-05 00:00:00|2001-12-01 00:00:00|12.5|1");

    clsEmployee back;
    back.Load(e.EmployeeNum());
    // Loaded dates come back in the typed m/d/yyyy form.
    EXPECT_EQ(back.DOB(), QStringLiteral("3/5/1970"));
    EXPECT_EQ(back.DateHired(), QStringLiteral("12/1/2001"));
    EXPECT_EQ(back.Name()->FullName(), QStringLiteral("Ann Lee"));
    EXPECT_FALSE(back.IsDirty());
    // An impossible date is refused with kErrInvalidArgument, and the stored value is left as it
    // was.
    libraryError([&] { back.setDOB(QStringLiteral("31/31/2000")); }, ftora::kErrInvalidArgument);
    EXPECT_EQ(back.DOB(), QStringLiteral("3/5/1970"));
}

TEST_F(PeopleAndPlacesTest, EmployeesWithoutCodeAreStoredAsNoValueAndATakenCodeIsRefused)
{
    for (int i = 0; i < 2; ++i) {
        clsEmployee e;
        e.Name()->setFullName(QStringLiteral("No Code %1").arg(i));
        // An ID of only spaces is stored as NULL, so two employees without a code can both be
        // saved.
        e.setEmployeeID(QStringLiteral("  "));
        e.ApplyEdit();
    }
    EXPECT_EQ(row("SELECT Count(*) FROM Employees WHERE EmployeeId IS NULL"), "2");
    clsEmployee first;
    first.setEmployeeID(QStringLiteral("ABC"));
    first.ApplyEdit();
    clsEmployee second;
    second.setEmployeeID(QStringLiteral("ABC"));
    // The second "ABC" is refused with kErrDuplicate and stays unsaved, so the table holds the two
    // blank ones and the first "ABC": three rows.
    libraryError([&] { second.ApplyEdit(); }, ftora::kErrDuplicate);
    EXPECT_TRUE(second.IsNew());
    EXPECT_EQ(row("SELECT Count(*) FROM Employees"), "3");
}

// Accounts and events keep their salesperson as the employee ID: a salesperson saved without
// one would be chosen for an account and read back as no salesperson, or as another one.
TEST_F(PeopleAndPlacesTest, ASalespersonNeedsAnEmployeeID)
{
    // The two rows with an empty or all-space ID and the salesperson flag must be refused. An ID
    // with the flag, or no ID without it, is saved.
    const struct {
        const char *id;
        int salesperson;
        bool saved;
    } cases[] = {{"", 1, false}, {"  ", 1, false}, {"SS", 1, true}, {"", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("[") + c.id + "] " + std::to_string(c.salesperson));
        clsEmployee e;
        e.Name()->setFullName(QStringLiteral("Sally Sales"));
        e.setEmployeeID(QString::fromLatin1(c.id));
        e.setIsSalesperson(c.salesperson);
        if (c.saved) {
            e.ApplyEdit();
            // The flag is stored as it was given: 1 or 0.
            EXPECT_EQ(
                row(QStringLiteral("SELECT IsSalesperson FROM Employees WHERE EmployeeNum = %1").arg(e.EmployeeNum())),
                std::to_string(c.salesperson));
            continue;
        }
        try {
            e.ApplyEdit();
            ADD_FAILURE() << "saved";
        } catch (const AppError &err) {
            // The refusal is reported as a broken-rules error, not as a library error number.
            EXPECT_EQ(err.number(), AppError::kBrokenRules);
        }
        // Exactly one broken rule, and the employee stays new because nothing was inserted.
        ASSERT_EQ(e.BrokenRules()->Count(), 1);
        EXPECT_EQ(e.BrokenRules()->Item(1)->Description(), QStringLiteral("A salesperson needs an employee ID."));
        EXPECT_TRUE(e.IsNew());
    }
    // Across all the rows, no stored salesperson is without an ID.
    EXPECT_EQ(row("SELECT Count(*) FROM Employees WHERE IsSalesperson <> 0 AND EmployeeId IS NULL"), "0");
}

TEST_F(PeopleAndPlacesTest, AContactStoresItsOwnFieldsAtOnceAndReadsItsDefaultMark)
{
    clsContact c;
    c.Name()->setFullName(QStringLiteral("Mr. John Q Public Jr."));
    c.setCompany(QStringLiteral("Acme"));
    c.setEMail(QStringLiteral("jq@acme.example"));
    c.setWebsite(QStringLiteral("www.acme.example"));
    c.setPhone1(QStringLiteral("5551234567"));
    c.ApplyEdit();
    const QString key = QString::number(c.ContactNum());
    // The parsed name parts land in their own columns. A contact without an account stores NULL
    // for AccountNum and 0 for Default.
    EXPECT_EQ(row("SELECT Prefix, FirstName, MiddleName, LastName, Suffix, Company, email, Website, Phone1, "
                  "AccountNum, [Default] FROM Contacts WHERE ContactNum = "
                  + key),
              "Mr.|John|Q|Public|Jr.|Acme|jq@acme.example|www.acme.example|5551234567|NULL|0");
    // The mark is set straight in the database, to check that Load reads -1 as the default.
    ftora::database().execute(QStringLiteral("UPDATE Contacts SET [Default] = -1 WHERE ContactNum = ?"),
                              {c.ContactNum()});
    clsContact back;
    back.Load(c.ContactNum());
    EXPECT_TRUE(back.IsDefault());
    EXPECT_EQ(back.Name()->FullName(), QStringLiteral("Mr. John Q Public Jr."));
    EXPECT_EQ(back.Address()->FullAddress(), QString());
    // Loading a contact number that is not stored raises kErrNotFound.
    libraryError([&] { clsContact().Load(9999); }, ftora::kErrNotFound);
}

TEST_F(PeopleAndPlacesTest, VenueRulesCapacitiesAndFeeAndCopyStoresANewVenue)
{
    clsVenue v;
    v.setVenueName(QStringLiteral("Grand Hall"));
    v.Address()->setFullAddress(QStringLiteral("2 Hall Rd\nRiverton, WY 82501"));
    v.setPhone(QStringLiteral("3075550100"));
    struct Case {
        int seated, standing;
        double fee;
        int broken;
    };
    // The rows probe the limits: 10000 per capacity and a fee of 100000 pass, one more or a
    // negative value breaks one rule, and the last row breaks all three rules at once.
    const Case cases[] = {
        {0, 0, 0, 0},  {10000, 10000, 100000, 0}, {10001, 0, 0, 1},
        {0, -1, 0, 1}, {0, 0, 100000.01, 1},      {20000, 20000, -1, 3},
    };
    for (const Case &c : cases) {
        v.setSeatedCapacity(c.seated);
        v.setStandingCapacity(c.standing);
        v.setRentalFee(Currency::fromDouble(c.fee));
        // The rules are checked again on each set, so the count is read without any save.
        EXPECT_EQ(v.BrokenRules()->Count(), c.broken) << c.seated << " " << c.standing << " " << c.fee;
    }
    v.setSeatedCapacity(120);
    v.setStandingCapacity(200);
    v.setRentalFee(Currency::fromDouble(750));
    v.ApplyEdit();
    // Copy stores a second venue with the same fields and returns its new number.
    const qint64 copy = v.Copy();
    EXPECT_NE(copy, v.VenueNum());
    EXPECT_EQ(row("SELECT VenueName, SeatedCapacity, StandingCapacity, RentalFee, Street, City, Phone FROM Venues "
                  "WHERE VenueNum = "
                  + QString::number(copy)),
              "Grand Hall|120|200|750.0|2 Hall Rd|Riverton|3075550100");
}

TEST_F(PeopleAndPlacesTest, AContactsMergeDataIsItsStoredRowAsCommaSeparatedText)
{
    clsContact c;
    c.Name()->setFullName(QStringLiteral("Ann Lee"));
    c.setCompany(QStringLiteral("Acme, \"Inc\""));
    c.ApplyEdit();
    clsContact other;
    other.Name()->setFullName(QStringLiteral("Bo Ray"));
    other.ApplyEdit();
    // The file goes under the fixture's temporary folder.
    const QString file = folder() + QStringLiteral("/Documents/ann.dat");
    c.CreateMergeData(file, 1, true, true);
    const QByteArray data = testkit::TempFolders::readFile(file);
    const QList<QByteArray> lines = data.split('\n');
    // The file has a header, one data row, and an empty piece after the final line feed.
    ASSERT_EQ(lines.size(), 3) << data.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith("Prefix,FirstName,MiddleName,LastName,Suffix,Company,")) << data.toStdString();
    // The company holds a comma and quotes, so it is written quoted, with each inner quote
    // doubled.
    EXPECT_TRUE(lines.at(1).startsWith(",Ann,,Lee,,\"Acme, \"\"Inc\"\"\",")) << lines.at(1).toStdString();
    // Each line ends in CR LF, so splitting on '\n' leaves the '\r' behind.
    EXPECT_TRUE(lines.at(1).endsWith("\r"));
    // The criterion names another stored contact by its number.
    c.CreateMergeData(file, 1, true, true, QString(), QStringLiteral(" ContactNum = %1").arg(other.ContactNum()));
    EXPECT_TRUE(testkit::TempFolders::readFile(file).contains(",Bo,,Ray,"));
    // Writing c's file again restores the contents saved in data, so the refused calls below can
    // be shown to leave it alone.
    c.CreateMergeData(file, 1, true, true);
    // Other middle arguments and other criteria are refused and the file stays as it was.
    libraryError([&] { other.CreateMergeData(file, 1, true, false); }, ftora::kErrInvalidArgument);
    libraryError([&] { other.CreateMergeData(file, 2, true, true); }, ftora::kErrInvalidArgument);
    libraryError([&] { other.CreateMergeData(file, 1, false, true); }, ftora::kErrInvalidArgument);
    libraryError([&] { other.CreateMergeData(file, 1, true, true, QStringLiteral("x")); }, ftora::kErrInvalidArgument);
    libraryError(
        [&] { other.CreateMergeData(file, 1, true, true, QString(), QStringLiteral("ContactNum = 1 OR 1=1")); },
        ftora::kErrInvalidArgument);
    EXPECT_EQ(testkit::TempFolders::readFile(file), data);
}

TEST_F(PeopleAndPlacesTest, AnAccountsMergeDataTakesOnlyItsKeyEqualToANumber)
{
    // Saves a new account and returns its stored number.
    const auto account = [](const char *name, const char *id) {
        clsAccount a;
        a.setAccountName(QString::fromLatin1(name));
        a.setAccountID(QString::fromLatin1(id));
        a.ApplyEdit();
        return a.AccountNum();
    };
    const qint64 acme = account("Acme", "ACME");
    const qint64 bolt = account("Bolt Works", "BOLT");
    clsAccount a;
    a.Load(acme);
    const QString file = folder() + QStringLiteral("/Documents/acme.dat");
    a.CreateMergeData(file, 1, true, true);
    EXPECT_TRUE(testkit::TempFolders::readFile(file).contains("\nAcme,ACME,"))
        << testkit::TempFolders::readFile(file).toStdString();
    // The editor's criterion names another stored account by its number.
    a.CreateMergeData(file, 1, true, true, QString(), QStringLiteral(" A.AccountNum = %1").arg(bolt));
    const QByteArray data = testkit::TempFolders::readFile(file);
    EXPECT_TRUE(data.contains("\nBolt Works,BOLT,")) << data.toStdString();
    // Refused criteria include: an added OR, a negative number, a quoted value, another operator,
    // another field or key, an extra statement, and a condition without a key.
    for (const char *criterion :
         {"AccountNum = 1 OR 1=1", "AccountNum = -1", "AccountNum = '1'", "AccountNum > 1", "ContactNum = 1",
          "AccountNum = 1; DROP TABLE Accounts", "AccountName = 1", "1 = 1"}) {
        SCOPED_TRACE(criterion);
        libraryError([&] { a.CreateMergeData(file, 1, true, true, QString(), QString::fromLatin1(criterion)); },
                     ftora::kErrInvalidArgument);
    }
    // No refused call touched the file, and the Accounts table still holds its two rows.
    EXPECT_EQ(testkit::TempFolders::readFile(file), data);
    EXPECT_EQ(row("SELECT Count(*) FROM Accounts"), "2");
}

TEST_F(PeopleAndPlacesTest, AccountContactsAreLinkedWithTheAccountAndRemovingUnlinksOnly)
{
    // Each contact is stored on its own before it joins the account, so it already has a
    // ContactNum.
    const auto contact = [](const char *name) {
        auto c = std::make_shared<clsContact>();
        c->Name()->setFullName(QString::fromLatin1(name));
        c->ApplyEdit();
        return c;
    };
    clsAccount a;
    a.setAccountName(QStringLiteral("Acme"));
    a.setAccountID(QStringLiteral("ACME"));
    const auto ann = contact("Ann Lee"), bo = contact("Bo Ray"), cy = contact("Cy Park");
    a.Contacts().Add(ann);
    a.Contacts().Add(bo);
    a.Contacts().Add(cy);
    // The first contact of an account without a default becomes it.
    EXPECT_EQ(a.DefaultContact(), ann);
    // Saving the account links each contact to it and writes the default mark: -1 for Ann and 0
    // for the others.
    a.ApplyEdit();
    const QString key = QString::number(a.AccountNum());
    EXPECT_EQ(
        row("SELECT FirstName || ':' || [Default] FROM Contacts WHERE AccountNum = " + key + " ORDER BY ContactNum"),
        "Ann:-1\nBo:0\nCy:0");
    // The collection keys its contacts by recordKey of their stored numbers.
    EXPECT_EQ(a.Contacts().KeyAt(2), ftora::recordKey(bo->ContactNum()));

    clsAccount back;
    back.Load(a.AccountNum());
    // SetDefault moves the mark to Bo, and the next save stores it there.
    back.Contacts().SetDefault(ftora::recordKey(bo->ContactNum()));
    back.ApplyEdit();
    // Removing the default marks the first remaining contact; the removed one stays a contact.
    back.Contacts().Remove(ftora::recordKey(bo->ContactNum()));
    EXPECT_EQ(back.DefaultContact()->ContactNum(), ann->ContactNum());
    back.ApplyEdit();
    // Bo loses his account link and his mark but keeps his row. IFNULL shows the missing account
    // as "none".
    EXPECT_EQ(row("SELECT FirstName || ':' || IFNULL(AccountNum, 'none') || ':' || [Default] FROM Contacts ORDER BY "
                  "ContactNum"),
              "Ann:" + key.toStdString() + ":-1\nBo:none:0\nCy:" + key.toStdString() + ":0");

    // A discarded removal changes nothing.
    back.BeginEdit();
    // The removal inside BeginEdit is discarded by CancelEdit, so the collection keeps both
    // contacts and is not dirty.
    back.Contacts().Remove(1);
    back.CancelEdit();
    EXPECT_EQ(back.Contacts().Count(), 2);
    EXPECT_FALSE(back.IsDirty());

    // Events find their account by its I.D.: a second account may not take it.
    clsAccount other;
    other.setAccountName(QStringLiteral("Other"));
    other.setAccountID(QStringLiteral("ACME"));
    // The save must fail on broken rules, and exactly one rule names the taken ID.
    brokenRules([&] { other.ApplyEdit(); });
    QStringList why;
    for (const auto &r : *other.BrokenRules())
        why << r->Description();
    EXPECT_EQ(why, QStringList{QStringLiteral("The account I.D. \"ACME\" is used by another account.")});
}

TEST_F(PeopleAndPlacesTest, AContactsTasksAreStoredByThemselvesAndLinkedByTheContactsSave)
{
    // A task of a contact never stored is stored at once, without contact ...
    clsContact c;
    c.BeginEdit();
    c.Name()->setFullName(QStringLiteral("Ann Lee"));
    // The task is added while the unsaved contact is being edited.
    auto task = c.Tasks().Add();
    task->setDescription(QStringLiteral("Call back"));
    // The task's own ApplyEdit stores it at once, with a NULL ContactNum, since the contact has no
    // number yet.
    task->ApplyEdit();
    EXPECT_EQ(row("SELECT Description, IFNULL(ContactNum, 'none') FROM Tasks"), "Call back|none");
    // ... and linked by the contact's save.
    c.ApplyEdit();
    EXPECT_EQ(row("SELECT Description, ContactNum FROM Tasks"), "Call back|" + std::to_string(c.ContactNum()));

    // A discarded contact leaves its task a task on its own.
    clsContact gone;
    gone.BeginEdit();
    auto lone = gone.Tasks().Add();
    lone->setDescription(QStringLiteral("On its own"));
    lone->ApplyEdit();
    // Cancelling the edit empties the collection, but the stored task row stays, without a
    // contact.
    gone.CancelEdit();
    EXPECT_EQ(gone.Tasks().Count(), 0);
    EXPECT_EQ(row("SELECT IFNULL(ContactNum, 'none') FROM Tasks WHERE Description = 'On its own'"), "none");

    // A removed task leaves the database with the contact's next save.
    clsContact back;
    back.Load(c.ContactNum());
    ASSERT_EQ(back.Tasks().Count(), 1);
    // Remove only takes the task out of the collection, and the row is deleted on the contact's
    // ApplyEdit.
    back.Tasks().Remove(1);
    EXPECT_EQ(row("SELECT Count(*) FROM Tasks WHERE Description = 'Call back'"), "1");
    back.ApplyEdit();
    EXPECT_EQ(row("SELECT Count(*) FROM Tasks WHERE Description = 'Call back'"), "0");
}

}  // namespace
