/*
 * Exercises the calendar day summary, the ordering, key numbering and validation of selection
 * categories, item copying, and the permission checks on copy and category creation, all against
 * the database that the LibraryDb fixture prepares. The fixture class adds three helpers. One
 * counts events the way the day list queries them. One creates a sub-category through the full
 * edit cycle. One turns a thrown AppError into its number relative to kObjectDefinedBase, so tests
 * can compare it with ftora error codes.
 */
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsCalendarSummary.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsQuery.h"
#include "ftora700/clsSelectionCategories.h"

namespace {

class CalendarAndCategoriesTest : public LibraryDb {
protected:
    // Matches EventDate exactly, so an event stored with a time of day is not counted. It serves
    // as the reference that the summary counts must agree with. A failed Open yields 0.
    int gridRows(const QString &date)
    {
        clsQuery q;
        q.setSource(QStringLiteral("Events"));
        q.setWhere(QStringLiteral("EventDate = #%1#").arg(date));
        q.Fields().Add(QStringLiteral("EventNum"));
        int n = 0;
        if (q.Open())
            for (; !q.IsEOF(); q.MoveNext())
                ++n;
        return n;
    }
    // Runs BeginEdit, the setters and ApplyEdit, so rule and permission failures surface as
    // AppError. It returns the code the category holds after saving.
    QString newCategory(const QString &parent, const QString &description)
    {
        clsSelectionCategory c;
        c.BeginEdit();
        c.setLevel(2);
        c.setParentKey(parent);
        c.setDescription(description);
        c.ApplyEdit();
        return c.CategoryCode();
    }
    // Returns 0 when f completes, otherwise the AppError number minus kObjectDefinedBase.
    // Exceptions of any other type propagate to the test.
    int errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const AppError &e) {
            return e.number() - AppError::kObjectDefinedBase;
        }
        return 0;
    }
};

}  // namespace

// The range 11/29/2026 to 1/9/2027 yields three days: 12/15 with 3, 12/16 with 1 (the 10:00 event
// is excluded), and 1/5 with 1. Item accepts a string, a QDate or a QDateTime, and an unknown or
// unparsable day raises kErrNotFound.
TEST_F(CalendarAndCategoriesTest, SummaryCountsTheEventsOfEachDayAsTheDayListShowsThem)
{
    // An event with a time of day is not on the day's list, so it is not counted either.
    insert("Events", {{"EventName", "Late"}, {"EventDate", QDateTime(QDate(2026, 12, 16), QTime(10, 0))}});
    clsCalendarSummary summary;
    summary.Load(QDate(2026, 11, 29), QDate(2027, 1, 9));
    const clsCalendarDays &days = summary.Days();
    EXPECT_EQ(days.Count(), 3);
    EXPECT_EQ(days.Item(QStringLiteral("12/15/2026")).Text(), 3);  // all statuses, the cancelled one too
    EXPECT_EQ(days.Item(QDate(2026, 12, 16)).Text(), 1);
    EXPECT_EQ(days.Item(QDateTime(QDate(2027, 1, 5), QTime(0, 0))).Text(), 1);
    EXPECT_EQ(days.Item(QStringLiteral("12/15/2026")).Text(), gridRows(QStringLiteral("12/15/2026")));
    EXPECT_EQ(days.Item(QStringLiteral("12/16/2026")).Text(), gridRows(QStringLiteral("12/16/2026")));
    EXPECT_TRUE(days.Exists(QDate(2026, 12, 15)));
    EXPECT_FALSE(days.Exists(QDate(2026, 12, 17)));
    EXPECT_FALSE(days.Exists(QDate(2026, 11, 1)));  // outside the range
    EXPECT_EQ(errorOf([&] { days.Item(QStringLiteral("12/17/2026")); }), ftora::kErrNotFound);
    EXPECT_EQ(errorOf([&] { days.Item(QStringLiteral("not a day")); }), ftora::kErrNotFound);

    // Reloading replaces the earlier days rather than adding to them, so a one-day range leaves
    // only 12/16.
    summary.Load(QDate(2026, 12, 16), QDate(2026, 12, 16));
    EXPECT_EQ(summary.Days().Count(), 1);
    EXPECT_FALSE(summary.Days().Exists(QDate(2026, 12, 15)));
}

TEST_F(CalendarAndCategoriesTest, CategoriesComeTopLevelFirstByKeyThenByDescription)
{
    insert("ItemCategories", {{"ParentKey", "b"}, {"Key", "b1"}, {"Description", "beers"}});
    insert("ItemCategories", {{"ParentKey", "a"}, {"Key", "a9"}, {"Description", "Zucchini"}});
    clsSelectionCategories all;
    all.Load();
    QStringList keys;
    for (const auto &c : all)
        keys << c->CategoryCode();
    // Single-letter top-level keys come first in key order. Sub-categories follow by description,
    // and since "beers" sorts before "Zucchini", that comparison ignores case.
    EXPECT_EQ(keys, (QStringList{"a", "b", "c", "d", "e", "aa", "b1", "ab", "a9"}));
}

TEST_F(CalendarAndCategoriesTest, ANewSubCategoryTakesTheLowestFreeNumberOfItsLetter)
{
    EXPECT_EQ(newCategory(QStringLiteral("a"), QStringLiteral("Mains")), QStringLiteral("a1"));
    EXPECT_EQ(newCategory(QStringLiteral("a"), QStringLiteral("Sides")), QStringLiteral("a2"));
    // A gap is filled; keys are compared without regard to case.
    insert("ItemCategories", {{"ParentKey", "a"}, {"Key", "A4"}, {"Description", "Old"}});
    // After a1 is deleted, the used numbers are 2 and 4 (A4 counts as a4). The next three new keys
    // therefore take 1, then 3, then 5.
    db().execute(QStringLiteral("DELETE FROM [ItemCategories] WHERE [Key] = 'a1'"));
    EXPECT_EQ(newCategory(QStringLiteral("a"), QStringLiteral("Breads")), QStringLiteral("a1"));
    EXPECT_EQ(newCategory(QStringLiteral("a"), QStringLiteral("Cheese")), QStringLiteral("a3"));
    EXPECT_EQ(newCategory(QStringLiteral("a"), QStringLiteral("Fruit")), QStringLiteral("a5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT [ParentKey] FROM [ItemCategories] WHERE [Key] = 'a5'")).toString(),
              QStringLiteral("a"));

    // A rename keeps the key.
    clsSelectionCategory c;
    c.Load(QStringLiteral("a3"), 2);
    c.BeginEdit();
    c.setDescription(QStringLiteral("Cheeses"));
    c.ApplyEdit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Description] FROM [ItemCategories] WHERE [Key] = 'a3'")).toString(),
              QStringLiteral("Cheeses"));
    // Five children of 'a' come from this test (a1, a2, a3, A4, a5), so two already existed in the
    // fixture data.
    EXPECT_EQ(count(QStringLiteral("ItemCategories"), QStringLiteral("[ParentKey] = 'a'")), 7);
}

TEST_F(CalendarAndCategoriesTest, RulesOfACategory)
{
    // Each case names the rule field expected to break. The descriptions are empty, blank, or one
    // character past 50. The parents would create a top-level or third-level category, or do not
    // exist.
    const struct {
        const char *parent;
        QString description;
        const char *field;
    } cases[] = {
        {"a", QString(), "Description"},
        {"a", QStringLiteral("   "), "Description"},
        {"a", QString(51, QLatin1Char('x')), "Description"},
        {"H", QStringLiteral("Flowers"), "ParentKey"},  // no new top-level category
        {"aa", QStringLiteral("Deeper"), "ParentKey"},  // two levels only
        {"q", QStringLiteral("Nowhere"), "ParentKey"},
        {"", QStringLiteral("Nowhere"), "ParentKey"},
    };
    for (const auto &k : cases) {
        clsSelectionCategory c;
        c.setParentKey(QString::fromLatin1(k.parent));
        c.setDescription(k.description);
        const auto rules = c.BrokenRules();
        EXPECT_TRUE(rules->Exists(QLatin1String(k.field))) << k.parent << " " << k.description.toStdString();
        // ApplyEdit without BeginEdit must still refuse to store a broken category. The error is
        // compared raw with kBrokenRules, not with an offset code, and the count of 7 afterwards
        // shows no row was written.
        try {
            c.ApplyEdit();
            ADD_FAILURE() << "stored " << k.parent;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kBrokenRules);
        }
    }
    EXPECT_EQ(count(QStringLiteral("ItemCategories")), 7);
}

TEST_F(CalendarAndCategoriesTest, CopyOfAnItemKeepsItsValuesButNotItsCode)
{
    // Gives the source item a code and a detail description, so the copy can show that the detail
    // is kept and the code is left null.
    db().execute(
        QStringLiteral("UPDATE [Items] SET [ItemCode] = 'OL1', [DetailDescription] = 'Green' WHERE [ItemNum] = ?"),
        {olives});
    clsItem item;
    item.Load(olives);
    const qint64 copy = item.Copy();
    EXPECT_NE(copy, olives);
    EXPECT_GT(copy, 0);
    auto rs = db().openRecordset(
        QStringLiteral("SELECT [CategoryCode], [Description], [UOM], [Cost], [Price], [DetailDescription], [ItemCode] "
                       "FROM [Items] WHERE [ItemNum] = ?"),
        {copy});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("aa"));
    EXPECT_EQ(rs->value(1).toString(), QStringLiteral("Olives"));
    EXPECT_EQ(rs->value(2).toString(), QStringLiteral("Bowl"));
    EXPECT_EQ(rs->value(4).toDouble(), 6.0);
    EXPECT_EQ(rs->value(5).toString(), QStringLiteral("Green"));
    EXPECT_TRUE(rs->value(6).isNull());
    // Copy returns the new ItemNum and leaves the loaded object describing the original row.
    EXPECT_EQ(item.ItemNum(), olives);  // the original is untouched
    EXPECT_EQ(item.ItemCode(), QStringLiteral("OL1"));
}

TEST_F(CalendarAndCategoriesTest, CopyAndCategoriesNeedFullRightsOnSelections)
{
    // A clerk with level 2 on Selections is refused both actions with kErrNoPermission. The
    // unchanged counts show nothing was written.
    signInClerk({{QStringLiteral("Selections"), 2}});
    clsItem item;
    item.Load(olives);
    EXPECT_EQ(errorOf([&] { item.Copy(); }), ftora::kErrNoPermission);
    EXPECT_EQ(errorOf([&] { newCategory(QStringLiteral("a"), QStringLiteral("Mains")); }), ftora::kErrNoPermission);
    EXPECT_EQ(count(QStringLiteral("Items")), 2);
    EXPECT_EQ(count(QStringLiteral("ItemCategories")), 7);
}
