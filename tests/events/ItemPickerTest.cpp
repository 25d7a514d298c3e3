// The item picker: the category tree, the items of a category, and handing the chosen
// menu items to the event editor.

#include "EventsFixture.h"

#include "common/modForms.h"
#include "events/frmSelectItems.h"
#include "ftora700/clsItem.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/runtime/AppError.h"

#include <QTreeWidget>

namespace {

// Before each test, three sub-categories and five items are stored: three items under a1, one
// under a2 and one taxable item under b1. The picker reports each chosen item through added.
class ItemPicker : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        addCategory(QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("Appetizers"));
        addCategory(QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("Entrees"));
        addCategory(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("Wine"));
        brie = addItem(QStringLiteral("a1"), QStringLiteral("Brie"), QStringLiteral("Tray"), 12, 30);
        // An item with a null unit, which the list shows as an empty cell.
        crab = addItem(QStringLiteral("a1"), QStringLiteral("Crab Cakes"), QVariant(), 1.5, 3.25);
        dates = addItem(QStringLiteral("a1"), QStringLiteral("Dates"), QStringLiteral("Dozen"), 4, 9);
        addItem(QStringLiteral("a2"), QStringLiteral("Salmon"), QStringLiteral("Per Person"), 8, 21);
        addItem(QStringLiteral("b1"), QStringLiteral("Merlot"), QStringLiteral("Case"), 60, 1450, 1);
    }

    // Opens the picker as the editor does; user plays the user; every item handed to the
    // editor is recorded.
    void pick(const std::function<void(frmSelectItems *)> &user)
    {
        // The expectation is registered before the form opens. The callback runs while DoModal is
        // still waiting, so capturing user by reference is enough.
        modals.expect(QStringLiteral("frmSelectItems"), [&](QWidget *w) { user(static_cast<frmSelectItems *>(w)); });
        // The form belongs to this unique_ptr and is destroyed when pick returns.
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmSelectItems")));
        auto *picker = qobject_cast<frmSelectItems *>(w.get());
        ASSERT_TRUE(picker);
        // The editor callback records each item as its description, sub-category and unit joined
        // by bars, so Brie becomes "Brie|a1|Tray" and an item without a unit ends in a bar. The
        // item named by failOn throws instead.
        picker->SetEditor([this](const std::shared_ptr<clsItem> &item) {
            if (failOn == item->Description())
                throw AppError::objectDefined(1401, QStringLiteral("No grid takes this item."));
            added << QStringLiteral("%1|%2|%3").arg(item->Description(), item->SubCategory(), item->UOM());
        });
        picker->DoModal();
    }
    static KeyedTree *categories(frmSelectItems *p)
    {
        return testkit::find<KeyedTree>(p, QStringLiteral("tvwCategories"));
    }
    static KeyedListView *items(frmSelectItems *p)
    {
        return testkit::find<KeyedListView>(p, QStringLiteral("lvwItems"));
    }
    static QStringList texts(KeyedListView *list)
    {
        QStringList t;
        for (int i = 1; i <= list->ListItemCount(); ++i)
            t << list->ItemText(i);
        return t;
    }

    // The auto-numbers of the first three items, used to check the list's keys.
    qint64 brie = 0, crab = 0, dates = 0;
    QStringList added;
    // Empty unless a test names an item whose hand-over must fail.
    QString failOn;
};

}  // namespace

TEST_F(ItemPicker, TheTreeHoldsTheCategoriesUnderTheirParents)
{
    pick([](frmSelectItems *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Available Items"));
        KeyedTree *tree = testkit::find<KeyedTree>(p, QStringLiteral("tvwCategories"));
        // The five top-level categories plus the three sub-categories stored in SetUp make eight
        // nodes.
        EXPECT_EQ(tree->NodeCount(), 8);
        for (const char *top : {"a", "b", "c", "d", "e"})
            EXPECT_TRUE(tree->Node(QString::fromLatin1(top)).Parent().isNull()) << top;
        EXPECT_EQ(tree->Node(QStringLiteral("a")).Text(), QStringLiteral("Food"));
        EXPECT_EQ(tree->Node(QStringLiteral("a2")).Parent().Key(), QStringLiteral("a"));
        EXPECT_EQ(tree->Node(QStringLiteral("b1")).Parent().Key(), QStringLiteral("b"));
        // Sub-category nodes use image 3, and image 4 when selected.
        EXPECT_EQ(tree->Node(QStringLiteral("b1")).Image(), 3);
        EXPECT_EQ(tree->Node(QStringLiteral("b1")).SelectedImage(), 4);
        // The item list stays empty until a category is clicked.
        EXPECT_EQ(items(p)->ListItemCount(), 0);
        EXPECT_EQ(items(p)->ColumnHeaderText(1), QStringLiteral("Description"));
        EXPECT_EQ(items(p)->ColumnHeaderText(4), QStringLiteral("Price"));
        testkit::click(p, "cmdClose");
    });
}

TEST_F(ItemPicker, ATopLevelCategoryShowsItsFirstSubCategory)
{
    pick([this](frmSelectItems *p) {
        KeyedListView *list = items(p);
        // A top-level key shows the items of its first sub-category, here a1.
        testkit::clickNode(categories(p), QStringLiteral("a"));
        EXPECT_EQ(p->LastCategoryKey(), QStringLiteral("a"));
        ASSERT_EQ(texts(list), (QStringList{"Brie", "Crab Cakes", "Dates"}));
        // Each key is the item's number followed by an asterisk, and cost and price are shown as
        // currency.
        EXPECT_EQ(list->ItemKey(1), QString::number(brie) + QLatin1Char('*'));
        EXPECT_EQ(list->SubItem(1, 1), QStringLiteral("Tray"));
        EXPECT_EQ(list->SubItem(1, 2), QStringLiteral("$12.00"));
        EXPECT_EQ(list->SubItem(1, 3), QStringLiteral("$30.00"));
        // An item without a unit shows an empty cell.
        EXPECT_EQ(list->SubItem(2, 1), QString());
        EXPECT_EQ(list->SubItem(2, 3), QStringLiteral("$3.25"));

        // The category shown again keeps the list and only clears the selection.
        list->SetSelected(2, true);
        // Removing a row shows whether a second click on the same category reads the items again;
        // the two rows left prove that it does not.
        list->RemoveItem(3);
        testkit::clickNode(categories(p), QStringLiteral("a"));
        EXPECT_EQ(texts(list), (QStringList{"Brie", "Crab Cakes"}));
        EXPECT_TRUE(list->SelectedIndexes().isEmpty());

        testkit::clickNode(categories(p), QStringLiteral("a2"));
        EXPECT_EQ(texts(list), (QStringList{"Salmon"}));
        // A category without sub-categories or items shows an empty list.
        testkit::clickNode(categories(p), QStringLiteral("c"));
        EXPECT_EQ(list->ListItemCount(), 0);
        testkit::clickNode(categories(p), QStringLiteral("a1"));
        EXPECT_EQ(texts(list), (QStringList{"Brie", "Crab Cakes", "Dates"}));
        testkit::click(p, "cmdClose");
    });
}

TEST_F(ItemPicker, SelectHandsEveryChosenItemToTheEditorAndTakesThemOffTheList)
{
    pick([this](frmSelectItems *p) {
        KeyedListView *list = items(p);
        // Select hands nothing over, first with no category chosen and then with nothing selected.
        testkit::click(p, "cmdSelect");
        EXPECT_TRUE(added.isEmpty());
        testkit::clickNode(categories(p), QStringLiteral("a1"));
        testkit::click(p, "cmdSelect");
        EXPECT_TRUE(added.isEmpty());
        EXPECT_EQ(list->ListItemCount(), 3);

        list->SetSelected(1, true);
        list->SetSelected(3, true);
        testkit::click(p, "cmdSelect");
        // Chosen items are handed over in list order and leave the list.
        EXPECT_EQ(added, (QStringList{"Brie|a1|Tray", "Dates|a1|Dozen"}));
        EXPECT_EQ(texts(list), (QStringList{"Crab Cakes"}));

        // Clicking b shows b1, its only sub-category.
        testkit::clickNode(categories(p), QStringLiteral("b"));
        list->SetSelected(1, true);
        testkit::click(p, "cmdSelect");
        EXPECT_EQ(added.last(), QStringLiteral("Merlot|b1|Case"));
        EXPECT_EQ(list->ListItemCount(), 0);
        testkit::click(p, "cmdClose");
    });
}

TEST_F(ItemPicker, ADoubleClickAddsOnlyOnAnItem)
{
    pick([this](frmSelectItems *p) {
        KeyedListView *list = items(p);
        testkit::clickNode(categories(p), QStringLiteral("a1"));
        list->SetSelected(2, true);
        // Below the last item.
        const QPoint below(list->itemCenter(3).x(), list->height() - 4);
        ASSERT_EQ(list->HitTest(below), 0);
        // Row 2 is selected, yet a double click off the rows adds nothing.
        testkit::doubleClick(list, below);
        EXPECT_TRUE(added.isEmpty());
        testkit::doubleClick(list, list->itemCenter(2));
        EXPECT_EQ(added, (QStringList{"Crab Cakes|a1|"}));
        EXPECT_EQ(texts(list), (QStringList{"Brie", "Dates"}));
        // Below the items again after a double click on one: nothing more is added.
        testkit::doubleClick(list, below);
        EXPECT_EQ(added.size(), 1);
        testkit::click(p, "cmdClose");
    });
}

TEST_F(ItemPicker, AHeadingClickSortsAndTheNextTurnsTheOrder)
{
    pick([](frmSelectItems *p) {
        KeyedListView *list = items(p);
        testkit::clickNode(categories(p), QStringLiteral("a1"));
        // Column 2 is the unit. Sorted as text, the empty cell, "Dozen" and "Tray" give Crab
        // Cakes, Dates, Brie, and the next click reverses that; the test accepts either order
        // coming first.
        testkit::clickColumn(list, 2);
        const QStringList first = texts(list);
        testkit::clickColumn(list, 2);
        const QStringList second = texts(list);
        EXPECT_TRUE((first == QStringList{"Crab Cakes", "Dates", "Brie"}
                     && second == QStringList{"Brie", "Dates", "Crab Cakes"})
                    || (second == QStringList{"Crab Cakes", "Dates", "Brie"}
                        && first == QStringList{"Brie", "Dates", "Crab Cakes"}))
            << first.join(',').toStdString() << " / " << second.join(',').toStdString();
        testkit::click(p, "cmdClose");
    });
}

TEST_F(ItemPicker, MoneyColumnsSortByAmount)
{
    // Figs has both the highest cost and the highest price, so both money columns give the same
    // descending order.
    addItem(QStringLiteral("a1"), QStringLiteral("Figs"), QStringLiteral("Bowl"), 900, 1200);
    pick([](frmSelectItems *p) {
        KeyedListView *list = items(p);
        testkit::clickNode(categories(p), QStringLiteral("a1"));
        struct Case {
            int column;  // Cost 3, Price 4
            QStringList firstClick;
        };
        // The first click turns the list's ascending order to descending. As text, "$9.00" would
        // come before "$30.00" and "$1,200.00" after "$12.00".
        const Case cases[] = {{4, {"Figs", "Brie", "Dates", "Crab Cakes"}},
                              {3, {"Figs", "Brie", "Dates", "Crab Cakes"}}};
        for (const Case &c : cases) {
            testkit::clickColumn(list, c.column);
            EXPECT_EQ(texts(list), c.firstClick) << c.column;
            testkit::clickColumn(list, c.column);
            // The second click gives the first click's order reversed.
            QStringList reversed(c.firstClick.crbegin(), c.firstClick.crend());
            EXPECT_EQ(texts(list), reversed) << c.column;
        }
        testkit::click(p, "cmdClose");
    });
}

TEST_F(ItemPicker, AFailedAddKeepsWhatWasAddedAndRemovesNothing)
{
    // The error thrown for Dates is reported instead of failing the test.
    failures.expectFailures();
    failOn = QStringLiteral("Dates");
    pick([this](frmSelectItems *p) {
        KeyedListView *list = items(p);
        testkit::clickNode(categories(p), QStringLiteral("a1"));
        for (int i = 1; i <= 3; ++i)
            list->SetSelected(i, true);
        testkit::click(p, "cmdSelect");
        // The items before the failing one have already been handed over, and none of the three
        // leave the list.
        EXPECT_EQ(added, (QStringList{"Brie|a1|Tray", "Crab Cakes|a1|"}));
        EXPECT_EQ(list->ListItemCount(), 3);
        testkit::click(p, "cmdClose");
    });
    ASSERT_EQ(failures.reports().size(), 1);
    // One report, filed under the procedure that hands items to the event.
    EXPECT_EQ(failures.reports()[0].procedure, QStringLiteral("frmSelectItems.AddItemsToEvent"));
}

TEST_F(ItemPicker, ACategoryKeyWithAQuoteStaysOneValue)
{
    // The category key contains a quote, and clicking e must still show the items of e'1.
    addCategory(QStringLiteral("e"), QStringLiteral("e'1"), QStringLiteral("Odd"));
    addItem(QStringLiteral("e'1"), QStringLiteral("Candles"), QStringLiteral("Each"), 1, 2);
    pick([](frmSelectItems *p) {
        testkit::clickNode(categories(p), QStringLiteral("e"));
        EXPECT_EQ(texts(items(p)), (QStringList{"Candles"}));
        testkit::click(p, "cmdClose");
    });
}
