/*
 * Tests modDatabase's list loaders and two of its data operations against a freshly initialized
 * clsApplication, seeding fixture rows through a second, shared connection to the same database.
 * Each loader's rows are read back as tab-separated text, key first, and compared whole, along
 * with the selected index. Loaders here replace whatever the combo held before. The fixed and
 * system-code lists end with their first row selected, while venues and salespeople end with none.
 * The last test checks that a failed operation returns false, shows the long error message and
 * writes a log line naming the routine.
 */
#include "common/modDatabase.h"

#include "dao/Database.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/ListCombo.h"
#include "tests/support/TestKit.h"

#include <QSignalSpy>

namespace {

// Each test gets a new application and an empty combo, and the application is released before the
// base class's TearDown runs.
class modDatabaseTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        app = std::make_unique<clsApplication>();
        // An empty connection argument is passed, and a failure here stops the test before its
        // body runs.
        ASSERT_TRUE(app->Initialize(QString()));
    }
    void TearDown() override
    {
        app.reset();
        testkit::AppTest::TearDown();
    }
    // A second connection beside the running program's, for fixture rows.
    std::unique_ptr<dao::Database> openDb() { return dao::Database::open(app->ConnectString(), dao::OpenMode::Shared); }
    // Collects every row's text in list order, so one expectation can compare a whole list, order
    // included.
    static QStringList rows(const ListCombo &combo)
    {
        QStringList r;
        for (int i = 0; i < combo.ListCount(); ++i)
            r << combo.List(i);
        return r;
    }

    std::unique_ptr<clsApplication> app;
    ListCombo combo;
};

}  // namespace

TEST_F(modDatabaseTest, FixedListsHaveTheirRowsAndSelectTheFirst)
{
    // A leftover row shows that the loader empties the list before filling it.
    combo.AddItem(QStringLiteral("stale"));
    modDatabase::LoadEventStatusCombo(combo);
    EXPECT_EQ(rows(combo),
              (QStringList{
                  QStringLiteral("0\tPROP\tProposal"),
                  QStringLiteral("1\tBNC\tBooked - No Contract"),
                  QStringLiteral("2\tBWC\tBooked - With Contract"),
                  QStringLiteral("3\tCXL\tCancelled"),
                  QStringLiteral("4\tEXEC\tExecuted"),
              }));
    EXPECT_EQ(combo.ListIndex(), 0);

    // The spy is attached before the second load, so it counts only Click signals raised while
    // that list is loaded.
    QSignalSpy clicks(&combo, &ListCombo::Click);
    modDatabase::LoadAccountTypesCombo(combo);
    EXPECT_EQ(rows(combo), (QStringList{QStringLiteral("0\tCorporate"), QStringLiteral("1\tSocial")}));
    EXPECT_EQ(combo.ListIndex(), 0);
    // Selecting the first row raises the control's selection event, as a user's pick does.
    EXPECT_GE(clicks.count(), 1);
}

TEST_F(modDatabaseTest, SystemCodeListsFollowTheCodesAndAnEmptyTypeLeavesNothing)
{
    // The expected rows come from the ItemDept codes themselves, in the order the collection
    // yields them, so the test follows whatever codes the database holds.
    clsSystemCodes depts;
    ASSERT_TRUE(depts.Load(QStringLiteral("ItemDept")));
    QStringList expected;
    for (const auto &code : depts)
        expected << code->Value();
    // Without this check two empty lists would compare equal and the test would pass without
    // testing anything.
    ASSERT_FALSE(expected.isEmpty());
    modDatabase::LoadItemDeptCombo(combo);
    EXPECT_EQ(rows(combo), expected);
    EXPECT_EQ(combo.ListIndex(), 0);

    // Empty the labour units: the list is empty, with no text and no selection.
    clsSystemCodes units;
    ASSERT_TRUE(units.Load(QStringLiteral("LaborUOM")));
    // The codes are collected first and removed in a second loop, so the collection is not changed
    // while it is being iterated.
    QStringList codes;
    for (const auto &code : units)
        codes << code->Code();
    for (const QString &c : codes)
        units.Remove(c);
    // Saving writes the removals to the database, where the loader reads them.
    units.Save();
    modDatabase::LoadUOMCombo(combo, true);
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QString());
}

TEST_F(modDatabaseTest, SubCategoriesStartWithManualEntryAndTakeAnyParentKey)
{
    auto db = openDb();
    // Two subcategories are inserted, one under the parent key "a" and one under a parent key that
    // holds a single quote.
    db->execute(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
                {QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("Appetizers")});
    db->execute(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
                {QStringLiteral("o'b"), QStringLiteral("ob1"), QStringLiteral("Quoted parent")});

    // With true, a Manual Entry row comes first, keyed by the parent key followed by "z", so "a"
    // gives "az", and it is the selected row.
    modDatabase::LoadSelectionSubCategoriesCombo(combo, QStringLiteral("a"), true);
    EXPECT_EQ(rows(combo), (QStringList{QStringLiteral("az\tManual Entry"), QStringLiteral("aa\tAppetizers")}));
    EXPECT_EQ(combo.ListIndex(), 0);

    // A parent with no subcategories still gets its Manual Entry row, here "qz".
    modDatabase::LoadSelectionSubCategoriesCombo(combo, QStringLiteral("q"), true);
    EXPECT_EQ(rows(combo), QStringList{QStringLiteral("qz\tManual Entry")});

    // A quote in the key stays part of the value.
    modDatabase::LoadSelectionSubCategoriesCombo(combo, QStringLiteral("o'b"), false);
    // With false no Manual Entry row is added, and only the subcategory whose parent is exactly
    // o'b is listed.
    EXPECT_EQ(rows(combo), QStringList{QStringLiteral("ob1\tQuoted parent")});
}

TEST_F(modDatabaseTest, VenuesAndSalespeopleListEveryMatchingRowWithNothingSelected)
{
    auto db = openDb();
    // The venues get the keys 1 and 2 in insert order, which is the order the list shows them.
    db->execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Garden Room')"));
    db->execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Ballroom')"));
    // Only the employee with IsSalesperson set is listed, shown as "EmployeeId, tab, LastName,
    // comma, FirstName".
    db->execute(QStringLiteral("INSERT INTO Employees (EmployeeId, LastName, FirstName, IsSalesperson) "
                               "VALUES ('ABC', 'Baker', 'Ann', 1)"));
    db->execute(QStringLiteral("INSERT INTO Employees (EmployeeId, LastName, FirstName, IsSalesperson) "
                               "VALUES ('XYZ', 'Cook', 'Bob', 0)"));

    modDatabase::LoadVenuesCombo(combo);
    EXPECT_EQ(rows(combo), (QStringList{QStringLiteral("1\tGarden Room"), QStringLiteral("2\tBallroom")}));
    EXPECT_EQ(combo.ListIndex(), -1);

    modDatabase::LoadSalespersonCombo(combo);
    EXPECT_EQ(rows(combo), QStringList{QStringLiteral("ABC\tBaker, Ann")});
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST_F(modDatabaseTest, OperationsReportEveryFailureWithTheLongMessage)
{
    auto db = openDb();
    // Two subcategories under "a", with the soup item starting in "aa" so the change to "ab" can
    // be seen.
    db->execute(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES ('a', 'aa', 'Hot')"));
    db->execute(
        QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES ('a', 'ab', 'Cold')"));
    db->execute(QStringLiteral("INSERT INTO Items (CategoryCode, Description) VALUES ('aa', 'Soup')"));
    // The item's ItemNum is the auto number just given on this connection.
    const qint64 item = db->lastAutoNumber();

    EXPECT_TRUE(modDatabase::ChangeSelectionSubCategory(item, QStringLiteral("ab")));
    // The new category is read back through the fixture connection, so the change must already be
    // stored.
    auto rs = db->openRecordset(QStringLiteral("SELECT CategoryCode FROM Items WHERE ItemNum = ?"), {item});
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("ab"));

    // Library errors too get the long message and a log line.
    failures.expectFailures();
    // Each expected message box is matched to the next failure, so the first box belongs to the
    // failed category change and the second to the failed invoice number, both with the
    // information icon; 99999 is an item number that no fixture row uses.
    boxes.expectContaining(QStringLiteral("An error has ocurred in this application.")).icon(vb::vbInformation);
    EXPECT_FALSE(modDatabase::ChangeSelectionSubCategory(99999, QStringLiteral("ab")));
    boxes.expectContaining(QStringLiteral("Error number: ")).icon(vb::vbInformation);
    EXPECT_FALSE(modDatabase::AssignInvoiceNumber(99999));
    // The error log lies in the program folder, and each failure adds a line that ends with the
    // routine's name in quotes and a CR LF.
    const QString log =
        QString::fromUtf8(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral(",\"ChangeSelectionSubCategory\"\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(",\"AssignInvoiceNumber\"\r\n"))) << log.toStdString();
}
