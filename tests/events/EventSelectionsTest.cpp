// The event editor's selection grids and charge summary, driven as a user does: typing into
// the grids' cells, the item buttons, the item picker and the pricing boxes.

#include "EventsFixture.h"
#include "tests/events/EventEditorFixture.h"

#include "common/modForms.h"
#include "events/EventSelectionsPage.h"
#include "events/frmEvent.h"
#include "events/frmSelectItems.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/UserActions.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using testkit::find;

// Fixture for the selection grids and the charge summary: storedEvent() stores and reloads a gala,
// open() shows the event editor with a callback acting as the user, and the static helpers act on
// grids and number boxes through real mouse and key events.
class EventSelections : public EventsTest {
protected:
    // A stored event, loaded afresh as an opener does.
    std::shared_ptr<clsEvent> storedEvent(const std::function<void(clsEvent &)> &fill = {})
    {
        return storeGala(m_account, fill);
    }
    // As in the item-dialog test: the expectation is registered before DoModal, and the form is
    // owned until open returns.
    int open(const std::shared_ptr<clsEvent> &event, const std::function<void(QWidget *)> &user)
    {
        modals.expect(QStringLiteral("frmEvent"), user);
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmEvent")));
        auto *dialog = modForms::As<clsIObjectDialog<clsEvent>>(w.get());
        dialog->SetObject(event);
        return dialog->DoModal();
    }

    // Types into a cell as a user does and ends with Enter.
    static void type(SpreadGrid *grid, int col, int row, const QString &text)
    {
        // typeCell returns false when no editor opened on the cell, and the message names the
        // cell; Enter ends the typing, which is when the grid takes the value.
        EXPECT_TRUE(testkit::typeCell(grid, col, row, text, Qt::Key_Return)) << "no editor in " << col << ", " << row;
    }
    static void clickCell(SpreadGrid *grid, int col, int row)
    {
        // A real click at the cell's centre, so the grid's own handling moves the active cell and
        // updates the item buttons.
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellCenter(col, row));
    }
    // A double click as the mouse makes it: a click, then the second press.
    static void doubleClick(QWidget *viewport, const QPoint &at)
    {
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
    static void doubleClickCell(SpreadGrid *grid, int col, int row)
    {
        doubleClick(grid->view()->viewport(), grid->cellCenter(col, row));
    }
    static void doubleClickRowHeader(SpreadGrid *grid, int row)
    {
        // The click lands in the vertical header's viewport at the row's cell centre, where the
        // row numbers are.
        doubleClick(grid->view()->verticalHeader()->viewport(), grid->cellCenter(0, row));
    }
    // The strip of grids showing the grid of this tab.
    static SpreadGrid *showGrid(QWidget *w, int tab, const char *name)
    {
        // Clicks the selections tab first so the grid is visible and can receive the mouse.
        testkit::clickTab(w, QStringLiteral("tabSelections"), tab);
        return find<SpreadGrid>(w, QString::fromLatin1(name));
    }
    // The formatted text of a number box as the user sees it, such as $37.50.
    static QString shown(QWidget *w, const char *name)
    {
        return find<NumberEdit>(w, QString::fromLatin1(name))->Text();
    }
    static CheckBox *check(QWidget *w, const char *name) { return find<CheckBox>(w, QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return find<QPushButton>(w, QString::fromLatin1(name)); }
    // All five grids in the order of the selections tab: food, beverage, rental, labour,
    // miscellaneous.
    static QList<SpreadGrid *> grids(QWidget *w)
    {
        QList<SpreadGrid *> all;
        for (const char *name : {"spsFood", "spsBeverages", "spsRental", "spsLabor", "spsMiscellaneous"})
            all << find<SpreadGrid>(w, QString::fromLatin1(name));
        return all;
    }
    // Types into a number box as a user does and ends the typing with Enter.
    static void typeNumber(QWidget *w, const char *name, const QString &text)
    {
        // Focus and select-all make the typed keys replace the old text, as a user's would; Enter
        // then ends the typing.
        QLineEdit *box = find<NumberEdit>(w, QString::fromLatin1(name))->lineEdit();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QStringList descriptions(clsEventItems &items)
    {
        QStringList d;
        for (const auto &l : items)
            d << l->Description();
        return d;
    }
    // Reads rows 1 to MaxRows, so the trailing blank row adds an empty string at the end.
    static QStringList column(SpreadGrid *grid, int col)
    {
        QStringList d;
        for (int r = 1; r <= grid->MaxRows(); ++r)
            d << grid->GetText(col, r);
        return d;
    }

    qint64 m_account = 0;
};

}  // namespace

TEST_F(EventSelections, AnEventWithoutLinesShowsFiveBlankGridsAndNothingToMoveOrDelete)
{
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabSelections"))->Caption(),
                  QStringLiteral("F&ood|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));
        // Each grid has only its blank row; column 1 is hidden everywhere and column 9 only in
        // food and labour.
        for (SpreadGrid *g : grids(w)) {
            SCOPED_TRACE(g->objectName().toStdString());
            EXPECT_EQ(g->MaxRows(), 1);
            EXPECT_EQ(g->ColHeading(3), QStringLiteral("Description"));
            EXPECT_TRUE(g->ColHidden(1));
            EXPECT_EQ(g->ColHidden(9), g->objectName() == "spsFood" || g->objectName() == "spsLabor");
        }
        // The labour unit list is Hour, Day, Week, while the rental list starts with <None>, Per
        // Person, Each.
        EXPECT_EQ(find<SpreadGrid>(w, QStringLiteral("spsLabor"))->TypeComboBoxList(6, 1),
                  QStringLiteral("Hour\tDay\tWeek"));
        EXPECT_TRUE(find<SpreadGrid>(w, QStringLiteral("spsRental"))
                        ->TypeComboBoxList(6, 1)
                        .startsWith(QStringLiteral("<None>\tPer Person\tEach")));
        EXPECT_FALSE(button(w, "cmdMoveItemUp")->isEnabled());
        EXPECT_FALSE(button(w, "cmdMoveItemDown")->isEnabled());
        // Ctrl+Delete and the Delete button on the only row (the blank one) ask nothing.
        SpreadGrid *food = find<SpreadGrid>(w, QStringLiteral("spsFood"));
        food->view()->setFocus();
        QTest::keyClick(food->view(), Qt::Key_Delete, Qt::ControlModifier);
        button(w, "cmdDeleteItem")->click();
        EXPECT_EQ(event->FoodItems().Count(), 0);
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("acurTotalFood"))->Text(), QStringLiteral("$0.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TypingIntoTheBlankRowMakesALineAndANewBlankRow)
{
    // Line-item pricing is on, so the totals come from each line's quantity times price.
    auto event = storedEvent([](clsEvent &e) { e.setUseDefaultPricing(1); });
    open(event, [&](QWidget *w) {
        SpreadGrid *grid = showGrid(w, 2, "spsRental");
        // A description typed into the blank row makes a rental line with the manual-entry code
        // cz, writes its ItemID into hidden column 1 and adds a new blank row.
        type(grid, 3, 1, QStringLiteral("Chairs"));
        ASSERT_EQ(event->RentalItems().Count(), 1);
        const auto chairs = event->RentalItems().Item(1);
        EXPECT_EQ(chairs->CategoryCode(), QStringLiteral("cz"));
        EXPECT_EQ(chairs->Description(), QStringLiteral("Chairs"));
        EXPECT_EQ(grid->MaxRows(), 2);
        EXPECT_EQ(grid->GetText(1, 1), QString::number(chairs->ItemID()));
        EXPECT_TRUE(grid->IsCellEmpty(1, 2));

        // Column 5 is the quantity and column 8 the price; column 10 shows their product: 3 ×
        // $12.50 = $37.50, also in both rental totals.
        type(grid, 5, 1, QStringLiteral("3"));
        type(grid, 8, 1, QStringLiteral("12.50"));
        EXPECT_EQ(chairs->Qty(), 3.0);
        EXPECT_EQ(chairs->Price(), Currency::fromDouble(12.5));
        EXPECT_EQ(grid->GetText(10, 1), QStringLiteral("$37.50"));
        EXPECT_EQ(shown(w, "acurTotalRental"), QStringLiteral("$37.50"));
        EXPECT_EQ(shown(w, "acurRentalTotal"), QStringLiteral("$37.50"));
        // Editing a row that already holds a line adds no row.
        EXPECT_EQ(grid->MaxRows(), 2);

        // Numbers are taken as the cells' values, thousands separators and all.
        type(grid, 5, 1, QStringLiteral("1,500.00"));
        EXPECT_EQ(chairs->Qty(), 1500.0);
        // 1,500 × $12.50 = $18,750.00.
        EXPECT_EQ(shown(w, "acurTotalRental"), QStringLiteral("$18,750.00"));

        // Only a quantity typed into the blank row: the line is "New Item", and the row says so.
        type(grid, 5, 2, QStringLiteral("2"));
        ASSERT_EQ(event->RentalItems().Count(), 2);
        EXPECT_EQ(event->RentalItems().Item(2)->Description(), QStringLiteral("New Item"));
        EXPECT_EQ(grid->GetText(3, 2), QStringLiteral("New Item"));
        EXPECT_EQ(grid->MaxRows(), 3);

        // The tax box of a rental line is its taxable flag: a click ticks it, Space unticks it.
        clickCell(grid, 9, 1);
        EXPECT_EQ(chairs->Taxable(), 1);
        EXPECT_EQ(grid->GetInteger(9, 1), 1);
        // Space acts on the active cell, which the click left on the tax box.
        QTest::keyClick(grid->view(), Qt::Key_Space);
        EXPECT_EQ(chairs->Taxable(), 0);
        w->hide();
    });
}

TEST_F(EventSelections, ThePickerAddsItemsToTheirGridWithTheGuaranteedOrElseTheEstimatedCount)
{
    // Category b1 belongs to letter b, so its items land in the beverage grid.
    addCategory(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("Wine"));
    // Merlot is priced at $14.50 and taxable; its number is kept to load the item again below.
    const qint64 merlot = addItem(QStringLiteral("b1"), QStringLiteral("Merlot"), QStringLiteral("Case"), 60, 14.5, 1);
    addItem(QStringLiteral("b1"), QStringLiteral("Rose"), QStringLiteral("Case"), 50, 12, 0);
    auto event = storedEvent([](clsEvent &e) {
        // An estimated count of 120 and no guaranteed count yet, so the picked line's quantity is
        // 120.
        e.setEstCount(120);
        e.setUseDefaultPricing(1);
    });
    open(event, [&](QWidget *w) {
        // In the picker: open the b branch, select the first item (Merlot), add it and close.
        modals.expect(QStringLiteral("frmSelectItems"), [](QWidget *p) {
            testkit::clickNode(testkit::find<KeyedTree>(p, QStringLiteral("tvwCategories")), QStringLiteral("b"));
            testkit::find<KeyedListView>(p, QStringLiteral("lvwItems"))->SetSelected(1, true);
            testkit::click(p, QStringLiteral("cmdSelect"));
            testkit::click(p, QStringLiteral("cmdClose"));
        });
        button(w, "cmdAddItem")->click();
        ASSERT_EQ(event->BeverageItems().Count(), 1);
        auto line = event->BeverageItems().Item(1);
        EXPECT_EQ(line->Description(), QStringLiteral("Merlot"));
        EXPECT_EQ(line->CategoryCode(), QStringLiteral("b1"));
        EXPECT_EQ(line->Qty(), 120.0);
        EXPECT_EQ(line->UOM(), QStringLiteral("Case"));
        EXPECT_EQ(line->Taxable(), 1);
        EXPECT_EQ(line->Department(), QStringLiteral("Deli"));
        EXPECT_EQ(line->DetailDescription(), QStringLiteral("Merlot detail"));
        EXPECT_EQ(line->PrepNotes(), QStringLiteral("Merlot notes"));
        SpreadGrid *beverages = find<SpreadGrid>(w, QStringLiteral("spsBeverages"));
        EXPECT_EQ(beverages->MaxRows(), 2);
        EXPECT_EQ(beverages->GetText(3, 1), QStringLiteral("Merlot"));
        // 120 × $14.50 = $1,740.00.
        EXPECT_EQ(beverages->GetText(10, 1), QStringLiteral("$1,740.00"));
        EXPECT_EQ(shown(w, "acurTotalBar"), QStringLiteral("$1,740.00"));
        // The food grid keeps only its blank row: the item went to its own grid alone.
        EXPECT_EQ(find<SpreadGrid>(w, QStringLiteral("spsFood"))->MaxRows(), 1);

        // The guaranteed count, once there is one, from the box on screen (still being typed).
        testkit::into(w, QStringLiteral("alngGtyCount"), QStringLiteral("100"));
        // The page's add routine is called directly with the item loaded from its number; the new
        // line takes the 100 from the box.
        auto *page = find<EventSelectionsPage>(w, QStringLiteral("fraSelections"));
        auto item = std::make_shared<clsItem>();
        item->Load(merlot);
        page->AddSelectionToSpread(item);
        EXPECT_EQ(event->BeverageItems().Item(2)->Qty(), 100.0);
        EXPECT_EQ(beverages->MaxRows(), 3);

        // An item of no category the grids hold is refused with a sentence.
        auto odd = std::make_shared<clsItem>();
        odd->setDescription(QStringLiteral("Odd"));
        odd->setSubCategory(QStringLiteral("x1"));
        try {
            page->AddSelectionToSpread(odd);
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("\"x1\""))) << e.description().toStdString();
        }
        EXPECT_EQ(event->BeverageItems().Count(), 2);
        w->hide();
    });
}

TEST_F(EventSelections, MoveDownSwapsRowsAndLinesAndTheOrderOutlivesASave)
{
    auto event = storedEvent([](clsEvent &e) {
        for (const char *d : {"Chairs", "Tables"})
            e.RentalItems().Add(QString::fromLatin1(d), QStringLiteral("cz"), {}, QStringLiteral("Each"), {},
                                Currency::fromDouble(2), 10, 0);
    });
    open(event, [&](QWidget *w) {
        SpreadGrid *grid = showGrid(w, 2, "spsRental");
        ASSERT_EQ(grid->MaxRows(), 3);
        // For each row, whether Up, Down and Delete are enabled once it is clicked; row 3 is the
        // blank row, where all three are off.
        const struct {
            int row;
            bool up, down, del;
        } rules[] = {{1, false, true, true}, {2, true, false, true}, {3, false, false, false}};
        for (const auto &r : rules) {
            SCOPED_TRACE(r.row);
            clickCell(grid, 3, r.row);
            EXPECT_EQ(button(w, "cmdMoveItemUp")->isEnabled(), r.up);
            EXPECT_EQ(button(w, "cmdMoveItemDown")->isEnabled(), r.down);
            EXPECT_EQ(button(w, "cmdDeleteItem")->isEnabled(), r.del);
        }
        // The click is on column 5; after the move the active cell is row 2, column 3, on the
        // moved line.
        clickCell(grid, 5, 1);
        button(w, "cmdMoveItemDown")->click();
        EXPECT_EQ(column(grid, 3), (QStringList{"Tables", "Chairs", ""}));
        EXPECT_EQ(descriptions(event->RentalItems()), (QStringList{"Tables", "Chairs"}));
        EXPECT_EQ(grid->ActiveRow(), 2);
        EXPECT_EQ(grid->ActiveCol(), 3);
        EXPECT_TRUE(button(w, "cmdMoveItemUp")->isEnabled());
        EXPECT_FALSE(button(w, "cmdMoveItemDown")->isEnabled());
        // A button that still shows another grid's state does nothing here.
        SpreadGrid *food = showGrid(w, 0, "spsFood");
        button(w, "cmdMoveItemUp")->click();
        EXPECT_EQ(food->MaxRows(), 1);
        // Saved and reloaded below, so the swap must reach the stored order and not only the grid.
        testkit::click(w, QStringLiteral("mnuFileSave"));
        w->hide();
    });
    clsEvent reloaded;
    reloaded.Load(event->EventNum());
    EXPECT_EQ(descriptions(reloaded.RentalItems()), (QStringList{"Tables", "Chairs"}));
}

TEST_F(EventSelections, DeletingALineAsksFirst)
{
    auto event = storedEvent([](clsEvent &e) {
        e.MiscItems().Add(QStringLiteral("Valet"), QStringLiteral("ez"), {}, {}, {}, Currency::fromDouble(150), 1, 0);
    });
    open(event, [&](QWidget *w) {
        SpreadGrid *grid = showGrid(w, 4, "spsMiscellaneous");
        clickCell(grid, 3, 1);
        grid->view()->setFocus();
        boxes.expect(QStringLiteral("Are you sure you want to delete this item?"))
            .buttons(vb::vbYesNo)
            .icon(vb::vbQuestion)
            .answer(vb::vbNo);
        // Ctrl+Delete and the Delete button ask the same question; No keeps the line, Yes removes
        // it.
        QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(event->MiscItems().Count(), 1);
        boxes.expect(QStringLiteral("Are you sure you want to delete this item?")).answer(vb::vbYes);
        button(w, "cmdDeleteItem")->click();
        EXPECT_EQ(event->MiscItems().Count(), 0);
        // With the only line gone the grid is back to its blank row, so Delete is disabled.
        EXPECT_EQ(grid->MaxRows(), 1);
        EXPECT_FALSE(button(w, "cmdDeleteItem")->isEnabled());
        EXPECT_EQ(shown(w, "acurTotalMisc"), QStringLiteral("$0.00"));
        w->hide();
    });
}

// A user picks the line to delete by clicking its row number; the line deleted, and the money
// shown and stored afterwards, must be those of that row, wherever the active cell stood before.
TEST_F(EventSelections, DeleteItemTakesTheLineWhoseRowNumberWasClicked)
{
    // Amounts: Salmon 125 × 24.95 = 3,118.75; Cheese 2.5 × 19.99 = 49.975; Dessert 125 × 3.10 =
    // 387.50; together 3,556.225, shown $3,556.23.
    const struct {
        int clicked;
        QStringList left;
        const char *foodTotal;
    } cases[] = {
        {1, {"Cheese Platter", "Dessert"}, "$437.48"},
        {2, {"Grilled Salmon", "Dessert"}, "$3,506.25"},
        {3, {"Grilled Salmon", "Cheese Platter"}, "$3,168.73"},
    };
    // Case 1 leaves 49.975 + 387.50 = 437.475, shown $437.48; case 2 leaves 3,118.75 + 387.50 =
    // 3,506.25; case 3 leaves 3,118.75 + 49.975 = 3,168.725, shown $3,168.73.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicked);
        // A fresh event per case, so each deletion starts from the same three lines.
        auto event = storedEvent([](clsEvent &e) {
            e.setUseDefaultPricing(1);
            e.FoodItems().Add(QStringLiteral("Grilled Salmon"), QStringLiteral("az"), {}, {}, {},
                              Currency::fromDouble(24.95), 125, 0);
            e.FoodItems().Add(QStringLiteral("Cheese Platter"), QStringLiteral("az"), {}, {}, {},
                              Currency::fromDouble(19.99), 2.5, 0);
            e.FoodItems().Add(QStringLiteral("Dessert"), QStringLiteral("az"), {}, {}, {}, Currency::fromDouble(3.10),
                              125, 0);
        });
        open(event, [&](QWidget *w) {
            SpreadGrid *grid = showGrid(w, 0, "spsFood");
            ASSERT_EQ(grid->MaxRows(), 4);
            EXPECT_EQ(shown(w, "acurTotalFood"), QStringLiteral("$3,556.23"));
            // The active cell stands on another line than the one about to be picked.
            clickCell(grid, 3, c.clicked == 1 ? 2 : 1);
            // The click on the row number, not a cell, picks the line; ActiveRow must follow it.
            QTest::mouseClick(grid->view()->verticalHeader()->viewport(), Qt::LeftButton, {},
                              grid->cellCenter(0, c.clicked));
            EXPECT_EQ(grid->ActiveRow(), c.clicked);
            EXPECT_TRUE(button(w, "cmdDeleteItem")->isEnabled());
            boxes.expect(QStringLiteral("Are you sure you want to delete this item?")).answer(vb::vbYes);
            button(w, "cmdDeleteItem")->click();
            EXPECT_EQ(descriptions(event->FoodItems()), c.left);
            EXPECT_EQ(column(grid, 3), c.left + QStringList{QString()});
            // Both food totals on the page show what is left.
            EXPECT_EQ(shown(w, "acurTotalFood"), QString::fromLatin1(c.foodTotal));
            EXPECT_EQ(shown(w, "acurFoodTotal"), QString::fromLatin1(c.foodTotal));
            testkit::click(w, QStringLiteral("mnuFileSave"));
            w->hide();
        });
        clsEvent reloaded;
        reloaded.Load(event->EventNum());
        EXPECT_EQ(descriptions(reloaded.FoodItems()), c.left);
        // The stored food total equals the shown one at the level of the raw Currency value: the
        // expected text is stripped of $ and commas and parsed.
        EXPECT_EQ(reloaded.FoodTotal().raw(),
                  Currency::fromString(QString::fromLatin1(c.foodTotal).remove(u'$').remove(u',')).raw());
    }
}

TEST_F(EventSelections, EditItemOnTheBlankRowKeepsTheLineOnOkAndDropsItOnCancel)
{
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        SpreadGrid *grid = showGrid(w, 3, "spsLabor");
        // A double click on a cell of the blank row edits the cell, not the line.
        doubleClickCell(grid, 3, 1);
        // The cell editor is a QLineEdit named cellEditor inside the view; Escape closes it
        // without making a line.
        auto *cell = grid->view()->findChild<QLineEdit *>(QStringLiteral("cellEditor"));
        ASSERT_NE(cell, nullptr);
        QTest::keyClick(cell, Qt::Key_Escape);
        EXPECT_EQ(event->LaborItems().Count(), 0);

        // A double click on the row's header edits the line.
        modals.expect(QStringLiteral("frmEventItem"), [](QWidget *d) {
            EXPECT_EQ(testkit::text(d, QStringLiteral("txtDescription")), QStringLiteral("New Item"));
            testkit::click(d, QStringLiteral("cmdCancel"));
        });
        // Cancel in the dialog drops the tentative line: no labour line, column 1 still empty,
        // still one row.
        doubleClickRowHeader(grid, 1);
        EXPECT_EQ(event->LaborItems().Count(), 0);
        EXPECT_TRUE(grid->IsCellEmpty(1, 1));
        EXPECT_EQ(grid->MaxRows(), 1);

        modals.expect(QStringLiteral("frmEventItem"), [](QWidget *d) {
            testkit::setText(d, QStringLiteral("txtDescription"), QStringLiteral("Bartender"));
            find<NumberEdit>(d, QStringLiteral("adblQty"))->SetValue(4.0);
            find<NumberEdit>(d, QStringLiteral("acurPrice"))->SetValue(35.0);
            testkit::click(d, QStringLiteral("cmdOK"));
        });
        // The Edit button on the selected blank row opens the same dialog; OK keeps the line: 4 ×
        // $35 = $140.00, and a new blank row follows.
        clickCell(grid, 3, 1);
        button(w, "cmdEditItem")->click();
        ASSERT_EQ(event->LaborItems().Count(), 1);
        EXPECT_EQ(grid->GetText(3, 1), QStringLiteral("Bartender"));
        EXPECT_EQ(grid->GetText(10, 1), QStringLiteral("$140.00"));
        EXPECT_EQ(grid->MaxRows(), 2);
        EXPECT_TRUE(grid->IsCellEmpty(1, 2));
        EXPECT_EQ(shown(w, "acurTotalLabor"), QStringLiteral("$140.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TaxExemptionDisablesTheTaxBoxesAndZeroesTheTax)
{
    // 8% tax and tax on food with one line of 100 × $5 = $500, so the tax is $40.00.
    auto event = storedEvent([](clsEvent &e) {
        e.setUseDefaultPricing(1);
        e.setSalesTaxRate(Currency::fromDouble(8));
        e.setTaxOnFood(1);
        e.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, Currency::fromDouble(5), 100, 0);
    });
    open(event, [&](QWidget *w) {
        EXPECT_EQ(shown(w, "acurSalesTax"), QStringLiteral("$40.00"));
        EXPECT_EQ(shown(w, "adblTaxRate"), QStringLiteral("8.000"));
        EXPECT_TRUE(check(w, "chkTaxFood")->isEnabled());
        // Ticking exemption disables the three tax-on boxes but leaves their values; tax and
        // taxable amount drop to $0.00.
        check(w, "chkTaxExempt")->click();
        for (const char *name : {"chkTaxFood", "chkTaxLabor", "chkTaxOnServiceChg"})
            EXPECT_FALSE(check(w, name)->isEnabled()) << name;
        EXPECT_EQ(check(w, "chkTaxFood")->Value(), 1);
        EXPECT_EQ(event->TaxExempt(), 1);
        EXPECT_EQ(shown(w, "acurSalesTax"), QStringLiteral("$0.00"));
        EXPECT_EQ(shown(w, "acurTaxable"), QStringLiteral("$0.00"));
        // Unticking enables the boxes again and the $40.00 comes back.
        check(w, "chkTaxExempt")->click();
        EXPECT_TRUE(check(w, "chkTaxLabor")->isEnabled());
        EXPECT_EQ(shown(w, "acurSalesTax"), QStringLiteral("$40.00"));
        w->hide();
    });
    // An event stored as exempt opens with the three boxes disabled.
    auto exempt = storedEvent([](clsEvent &e) { e.setTaxExempt(1); });
    open(exempt, [&](QWidget *w) {
        EXPECT_FALSE(check(w, "chkTaxOnServiceChg")->isEnabled());
        // Disabling the boxes on open does not mark the event changed.
        EXPECT_FALSE(exempt->IsDirty());
        w->hide();
    });
}

TEST_F(EventSelections, LineItemPricingMakesThePerPersonBoxReadOnly)
{
    // Per-person pricing (UseDefaultPricing not set): 50 guests × $42 = $2,100 food, while the one
    // line is 10 × $5 = $50.
    auto event = storedEvent([](clsEvent &e) {
        e.setEstCount(50);
        e.setPricePerPerson(Currency::fromDouble(42));
        e.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("a1x"), {}, {}, {}, Currency::fromDouble(5), 10, 0);
    });
    open(event, [&](QWidget *w) {
        // Showing the event writes nothing back.
        EXPECT_FALSE(event->IsDirty());
        CheckBox *lineItemPricing = check(w, "achkUseDefaultPrices");
        auto *perPerson = find<NumberEdit>(w, QStringLiteral("acurPerPerson"));
        auto *foodCaption = find<QLabel>(w, QStringLiteral("lblTotalFoodItems"));
        EXPECT_EQ(lineItemPricing->Value(), 0);
        EXPECT_FALSE(perPerson->ReadOnly());
        EXPECT_EQ(perPerson->Text(), QStringLiteral("$42.00"));
        EXPECT_EQ(foodCaption->text(), QStringLiteral("Per Person Pricing"));
        EXPECT_EQ(shown(w, "acurTotalFood"), QStringLiteral("$2,100.00"));

        // achkUseDefaultPrices switches to line-item pricing: the per-person box becomes read-only
        // and leaves the tab order, the caption changes and the food totals become the line's $50.
        lineItemPricing->click();
        EXPECT_EQ(event->UseDefaultPricing(), 1);
        EXPECT_TRUE(perPerson->ReadOnly());
        EXPECT_FALSE(perPerson->TabStop());
        EXPECT_EQ(foodCaption->text(), QStringLiteral("Total Food Charges:"));
        EXPECT_EQ(shown(w, "acurTotalFood"), QStringLiteral("$50.00"));
        EXPECT_EQ(shown(w, "acurFoodTotal"), QStringLiteral("$50.00"));

        // Unticking restores per-person pricing and the box.
        lineItemPricing->click();
        EXPECT_EQ(event->UseDefaultPricing(), 0);
        EXPECT_FALSE(perPerson->ReadOnly());
        EXPECT_TRUE(perPerson->TabStop());

        // Typing a price per person: the box keeps what is typed, the totals follow when the
        // typing ends.
        typeNumber(w, "acurPerPerson", QStringLiteral("40."));
        QLineEdit *box = perPerson->lineEdit();
        // The box keeps the trailing point as typed while the event already holds 40 after Enter:
        // 50 × $40 = $2,000.00.
        EXPECT_EQ(box->text(), QStringLiteral("40."));
        EXPECT_EQ(event->PricePerPerson(), Currency::fromDouble(40));
        EXPECT_EQ(shown(w, "acurFoodTotal"), QStringLiteral("$2,000.00"));
        // Typing continues after the point without selecting; 40.5 is taken on Enter: 50 × $40.50
        // = $2,025.00.
        QTest::keyClicks(box, QStringLiteral("5"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(event->PricePerPerson(), Currency::fromDouble(40.5));
        EXPECT_EQ(shown(w, "acurTotalCharges"), QStringLiteral("$2,025.00"));
        w->hide();
    });
}

TEST_F(EventSelections, RatesAndServiceChargeSwitchesWriteAtOnce)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setUseDefaultPricing(1);
        // One rental line of $1,000.
        e.RentalItems().Add(QStringLiteral("Tent"), QStringLiteral("cz"), {}, {}, {}, Currency::fromDouble(1000), 1, 0);
    });
    open(event, [&](QWidget *w) {
        // The service charge on rental takes effect with the click alone.
        check(w, "achkRental")->click();
        EXPECT_EQ(event->ServiceChgOnRental(), 1);
        typeNumber(w, "adblServiceChgPercent", QStringLiteral("18"));
        EXPECT_EQ(event->ServiceChgRate(), Currency::fromDouble(18));
        // 18% of $1,000 = $180.00.
        EXPECT_EQ(shown(w, "acurServiceCharge"), QStringLiteral("$180.00"));
        typeNumber(w, "adblDiscountPercent", QStringLiteral("10"));
        // 10% of $1,000 + $180 = $118.00; the total is $1,180 − $118 = $1,062.00, and with no
        // payments the balance is the same.
        EXPECT_EQ(shown(w, "acurDiscountAmt"), QStringLiteral("$118.00"));
        EXPECT_EQ(shown(w, "acurTotalCharges"), QStringLiteral("$1,062.00"));
        EXPECT_EQ(shown(w, "acurBalance"), QStringLiteral("$1,062.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TotalsBeyondTheTypingRangeAreShown)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setUseDefaultPricing(1);
        // Three lines of 9,999,999 × $100,000 = $999,999,900,000 each; together
        // $2,999,999,700,000.00, which every listed box must show in full.
        for (int i = 0; i < 3; ++i)
            e.RentalItems().Add(QStringLiteral("Stage"), QStringLiteral("cz"), {}, {}, {}, Currency::fromDouble(100000),
                                9999999, 0);
    });
    open(event, [&](QWidget *w) {
        for (const char *name : {"acurRentalTotal", "acurTotalRental", "acurBalance"})
            EXPECT_EQ(shown(w, name), QStringLiteral("$2,999,999,700,000.00")) << name;
        w->hide();
    });
}

TEST_F(EventSelections, TheGuestCountQuestionUpdatesPerPersonLinesOnYesOnly)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setEstCount(80);
        e.setUseDefaultPricing(1);
        // A Per Person line whose quantity equals the estimated count of 80.
        e.FoodItems().Add(QStringLiteral("Buffet"), QStringLiteral("az"), {}, QStringLiteral("Per Person"), {},
                          Currency::fromDouble(20), 80, 0);
    });
    open(event, [&](QWidget *w) {
        // The question comes when the guaranteed count is ended with Enter; No changes the count
        // but not the line.
        boxes.expect(QStringLiteral("Update the <Per Person> quantities now?"))
            .buttons(vb::vbYesNo)
            .icon(vb::vbQuestion)
            .answer(vb::vbNo);
        QLineEdit *gty = find<NumberEdit>(w, QStringLiteral("alngGtyCount"))->lineEdit();
        gty->setFocus();
        gty->selectAll();
        QTest::keyClicks(gty, QStringLiteral("90"));
        QTest::keyClick(gty, Qt::Key_Return);
        EXPECT_EQ(event->GtyCount(), 90);
        EXPECT_EQ(event->FoodItems().Item(1)->Qty(), 80.0);
        SpreadGrid *food = find<SpreadGrid>(w, QStringLiteral("spsFood"));
        EXPECT_EQ(food->GetText(5, 1), QStringLiteral("80"));

        // Yes sets the Per Person line's quantity to the new count: 95 × $20 = $1,900.00, with no
        // extra row.
        boxes.expect(QStringLiteral("Update the <Per Person> quantities now?")).answer(vb::vbYes);
        gty->selectAll();
        QTest::keyClicks(gty, QStringLiteral("95"));
        QTest::keyClick(gty, Qt::Key_Return);
        EXPECT_EQ(event->FoodItems().Item(1)->Qty(), 95.0);
        EXPECT_EQ(food->GetText(5, 1), QStringLiteral("95"));
        EXPECT_EQ(food->GetText(10, 1), QStringLiteral("$1,900.00"));
        EXPECT_EQ(shown(w, "acurTotalFood"), QStringLiteral("$1,900.00"));
        EXPECT_EQ(food->MaxRows(), 2);
        w->hide();
    });
}

TEST_F(EventSelections, TheCostingProgramFixesTheUnitsOfFoodAndBeverageLines)
{
    // The same costing-program setup as in the item-dialog test.
    const QString program = folders.programFile(QStringLiteral("interfaces/costing"));
    testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    com::registerComponent({QStringLiteral("bvIfaceA.clsApplication"),
                            QStringLiteral("clsApplication"),
                            com::ProviderKind::Program,
                            program,
                            {}});
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        for (SpreadGrid *g : grids(w)) {
            // With the program present, column 6 (the unit) of the food and beverage grids is
            // static text; the other grids keep a combo box.
            const bool fixed = g->objectName() == "spsFood" || g->objectName() == "spsBeverages";
            EXPECT_EQ(g->CellType(6, 1), fixed ? SpreadGrid::CellTypeStaticText : SpreadGrid::CellTypeComboBox)
                << g->objectName().toStdString();
        }
        w->hide();
    });
}

// A change that would carry the event's amounts beyond the range of money is refused where it
// is made, with a short sentence: a pricing box, a check box, a guest count or a cell of a
// grid shows the value the event keeps (what it stored before the user began), and the summary
// shows that value's totals.
TEST_F(EventSelections, AChangeTooLargeForTheAmountsIsRefusedWhereItIsMade)
{
    modCommon::InstallErrorReporter();
    // The largest tent the library takes (99,999,999.99 at $100,000), its service charge at rate.
    const auto tent = [](double rate, double qty = 99999999.99, double price = 100000, int charged = 1) {
        // Line amount 99,999,999.99 × $100,000 = $9,999,999,999,000; the service charge is rate
        // percent of it when charged is 1.
        return [=](clsEvent &e) {
            e.setUseDefaultPricing(1);
            e.RentalItems().Add(QStringLiteral("Tent"), QStringLiteral("cz"), {}, {}, {}, Currency::fromDouble(price),
                                qty, 0);
            e.setServiceChgRate(Currency::fromDouble(rate));
            e.setServiceChgOnRental(charged);
            e.setTaxOnServiceChg(1);
        };
    };
    // Per-person pricing for the guests with a food line typed in by hand.
    const auto banquet = [](int guests, double perPerson) {
        return [=](clsEvent &e) {
            e.setEstCount(guests);
            e.setPricePerPerson(Currency::fromDouble(perPerson));
            e.FoodItems().Add(QStringLiteral("Banquet"), QStringLiteral("az"), {}, {}, {}, Currency::fromDouble(100000),
                              99999999.99, 0);
            // Service charge on food at 9,123.3%; on the banquet line alone it is 91.233 ×
            // $9,999,999,999,000 = $912,329,999,908,767.
            e.setServiceChgOnFood(1);
            e.setServiceChgRate(Currency::fromString(QStringLiteral("9123.3")));
        };
    };
    // Goes to the summary page and types into a pricing box, ending with Enter.
    const auto typing = [](const char *box, const char *keys) {
        return [=](QWidget *w) {
            testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageSummary);
            typeNumber(w, box, QString::fromLatin1(keys));
        };
    };
    // Types into row 1 of the rental grid at the given column, ending with Enter.
    const auto inRentalCell = [](int col, const char *keys) {
        return [=](QWidget *w) { type(showGrid(w, 2, "spsRental"), col, 1, QString::fromLatin1(keys)); };
    };
    // Quantity, price and amount of the rental line as shown, joined by |.
    const auto rentalCells = [](QWidget *w) {
        auto *grid = find<SpreadGrid>(w, QStringLiteral("spsRental"));
        return grid->GetFormattedText(5, 1) + QLatin1Char('|') + grid->GetFormattedText(8, 1) + QLatin1Char('|')
            + grid->GetText(10, 1);
    };
    const auto box = [](const char *name) { return [=](QWidget *w) { return shown(w, name); }; };
    // Each case: the control changed, the event it starts from, the change, how the kept value is
    // read with its expected text, the refusal sentence, and the summary expected afterwards.
    const struct {
        const char *control;
        std::function<void(clsEvent &)> fill;
        std::function<void(QWidget *)> change;
        std::function<QString(QWidget *)> kept;
        const char *keptShown;
        const char *sentence;
        const char *serviceCharge, *salesTax, *totalCharges;
        bool summaryShown;  // totals past $900,000,000,000,000 are not shown by the boxes
    } cases[] = {
        // "9", "95" and "950" fit, "9500" does not: the rate stored before goes back.
        {"adblServiceChgPercent", tent(900), typing("adblServiceChgPercent", "9500"), box("adblServiceChgPercent"),
         "900.0", "The service-charge rate is too large for the amounts of this event. Enter a smaller one.",
         "$89,999,999,991,000.00", "$0.00", "$99,999,999,990,000.00", true},
        {"adblTaxRate", tent(8000), typing("adblTaxRate", "20"), box("adblTaxRate"), "0.000",
         "The sales-tax rate is too large for the amounts of this event. Enter a smaller one.",
         "$799,999,999,920,000.00", "$0.00", "$809,999,999,919,000.00", true},
        {"acurPerPerson", banquet(30000, 0), typing("acurPerPerson", "10000"), box("acurPerPerson"), "$0.00",
         "The price per person is too large for the amounts of this event. Enter a smaller one.",
         "$912,329,999,908,767.00", "$0.00", "$922,329,999,907,767.00", false},
        {"achkRental", tent(9200, 99999999.99, 100000, 0),
         [](QWidget *w) {
             // The tent is stored without service charge on rental; ticking would add 92 ×
             // $9,999,999,999,000, so the tick is refused and the box stays 0.
             testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageSummary);
             check(w, "achkRental")->click();
         },
         [](QWidget *w) { return QString::number(check(w, "achkRental")->Value()); }, "0",
         "The service charge on rental cannot be changed: the amounts of this event would be too large.", "$0.00",
         "$0.00", "$9,999,999,999,000.00", true},
        {"alngEstCount", banquet(1000, 10000),
         [](QWidget *w) {
             // 30,000 guests at $10,000 are refused; the count stays 1000 and the service charge
             // is $912,329,999,908,767 + 91.233 × $10,000,000 = $912,330,912,238,767.
             testkit::into(w, QStringLiteral("alngEstCount"), QStringLiteral("30000"));
             QTest::keyClick(find<LongEdit>(w, QStringLiteral("alngEstCount"))->lineEdit(), Qt::Key_Return);
         },
         box("alngEstCount"), "1000",
         "The estimated count is too large for the amounts of this event. Enter a smaller one.",
         "$912,330,912,238,767.00", "$0.00", "$922,330,922,237,767.00", false},
        {"spsRental quantity", tent(9200, 1), inRentalCell(5, "99999999.99"), rentalCells,
         "1.00|$100,000.00|$100,000.00",
         "The quantity is too large for the amounts of this event. Enter a smaller one.", "$9,200,000.00", "$0.00",
         "$9,300,000.00", true},
        {"spsRental price", tent(9200, 99999999.99, 1), inRentalCell(8, "100000"), rentalCells,
         "99999999.99|$1.00|$99,999,999.99",
         "The price is too large for the amounts of this event. Enter a smaller one.", "$9,199,999,999.08", "$0.00",
         "$9,299,999,999.07", true},
    };
    // Worked totals: at 900% the service charge is 9 × $9,999,999,999,000 = $89,999,999,991,000
    // and the total $99,999,999,990,000; at 8000% it is $799,999,999,920,000 and
    // $809,999,999,919,000. For the cells: 1 × $100,000 at 9200% gives $9,200,000 and $9,300,000;
    // 99,999,999.99 × $1 gives $9,199,999,999.08 and $9,299,999,999.07.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        auto event = storedEvent(c.fill);
        // The refusal is expected before the editor opens, as an OK-only information box.
        boxes.expect(QString::fromLatin1(c.sentence)).buttons(vb::vbOKOnly).icon(vb::vbInformation);
        open(event, [&](QWidget *w) {
            c.change(w);
            boxes.verify();
            EXPECT_EQ(c.kept(w).toStdString(), std::string(c.keptShown));
            // Cases whose totals the summary boxes do not show stop after the kept value; their
            // stored amounts are still checked below.
            if (!c.summaryShown) {
                w->hide();
                return;
            }
            testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageSummary);
            EXPECT_EQ(shown(w, "acurServiceCharge"), QString::fromLatin1(c.serviceCharge));
            EXPECT_EQ(shown(w, "acurSalesTax"), QString::fromLatin1(c.salesTax));
            EXPECT_EQ(shown(w, "acurTotalCharges"), QString::fromLatin1(c.totalCharges));
            EXPECT_EQ(shown(w, "acurBalance"), QString::fromLatin1(c.totalCharges));
            w->hide();
        });
        // What the controls showed is what the event stores.
        event->ApplyEdit();
        const auto plain = [](const char *shown) {
            return QString::fromLatin1(shown).remove(QLatin1Char('$')).remove(QLatin1Char(',')).toStdString();
        };
        // ServiceCharge and SubTotal + SalesTax printed to two decimals must match the expected
        // shown amounts without $ and commas.
        EXPECT_EQ(sql(QStringLiteral("SELECT printf('%.2f|%.2f', ServiceCharge, SubTotal + SalesTax) FROM Events WHERE "
                                     "EventNum = %1")
                          .arg(event->EventNum())),
                  plain(c.serviceCharge) + "|" + plain(c.totalCharges));
    }
}

// A key that would take a number past the range of its box (a pricing box, a guest count, the
// amount of a payment) is refused with one short sentence naming the range, and the typing
// stays as it was. What is typed is taken only when the user ends it (Enter, or leaving the
// box or cell), or at once when no further digit could change it: neither the first part of a
// longer number nor the shorter number left after a refused key reaches the event unseen.
TEST_F(EventSelections, AKeyPastABoxsRangeIsRefusedWithItsRangeAndATypedNumberIsTakenWhenTheTypingEnds)
{
    using Body = std::function<void(QLineEdit *)>;
    // Brings the user to the box, with its old text selected, and lets the body type there.
    const auto box = [](const char *name, int page) {
        return [=](QWidget *w, const Body &body) {
            // A negative page leaves the current page, for a box reached without changing tab.
            if (page >= 0)
                testkit::clickTab(w, QStringLiteral("tabDetails"), page);
            QLineEdit *line = find<NumberEdit>(w, QString::fromLatin1(name))->lineEdit();
            line->setFocus();
            line->selectAll();
            body(line);
        };
    };
    // The blank row's amount in the payments dialog, its editor opened with F2.
    const auto paymentAmount = [&](QWidget *w, const Body &body) {
        modals.expect(QStringLiteral("frmPayments"), [&](QWidget *d) {
            auto *grid = find<SpreadGrid>(d, QStringLiteral("spsPayments"));
            // Column 7 of the blank row is the amount; F2 opens its editor.
            testkit::clickCell(grid, 7, 1);
            QTest::keyClick(grid->view(), Qt::Key_F2);
            auto *line = qobject_cast<QLineEdit *>(grid->view()->findChild<QWidget *>(QStringLiteral("cellEditor")));
            ASSERT_NE(line, nullptr);
            line->selectAll();
            body(line);
            // Closes the payments window without saving, after the body's checks have run.
            testkit::click(d, QStringLiteral("mnuFileCloseNoSave"));
        });
        testkit::click(w, QStringLiteral("mnuViewPayments"));
    };
    // Each case: the keys (the last goes past the range), the sentence, the text left, how the
    // event's value is read, and a corrected number typed over it.
    const struct {
        const char *box;
        std::function<void(QWidget *, const Body &)> in;
        const char *keys;  // the last one is past the range
        const char *sentence;
        const char *left;  // what the box shows after the refused key
        std::function<QString(clsEvent &)> held;  // the event's value
        const char *corrected;  // typed again over the whole text, then Enter
    } cases[] = {
        {"adblDiscountPercent", box("adblDiscountPercent", frmEvent::PageSummary), "150",
         "Enter a number from 0 to 100.", "15", [](clsEvent &e) { return e.DiscountRate().toString(); }, "50"},
        {"alngEstCount", box("alngEstCount", -1), "99999", "Enter a number from 0 to 30,000.", "9999",
         [](clsEvent &e) { return QString::number(e.EstCount()); }, "250"},
        {"adblServiceChgPercent", box("adblServiceChgPercent", frmEvent::PageSummary), "12345",
         "Enter a number from 0 to 10,000.", "1234", [](clsEvent &e) { return e.ServiceChgRate().toString(); }, "18"},
        {"spsPayments amount", paymentAmount, "5000000", "Enter a number from $0.00 to $1,000,000.00.", "500000",
         [](clsEvent &e) {
             // With no payment yet the value reads none, so a payment line made too early would
             // show.
             return e.Payments().Count() == 0 ? QStringLiteral("none") : e.Payments().Item(1)->Amount().toString();
         },
         "5000"},
    };
    // Discount: 15 then 0 makes 150 > 100; estimated count: 9999 then 9 makes 99999 > 30,000;
    // service rate: 1234 then 5 makes 12345 > 10,000; payment: 500000 then 0 makes 5,000,000 >
    // 1,000,000. Each box keeps what came before the refused key.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        auto event = storedEvent();
        // The event's value before any typing; it must not change until a typing is ended.
        const QString before = c.held(*event);
        boxes.expect(QString::fromLatin1(c.sentence)).buttons(vb::vbOKOnly).icon(vb::vbInformation);
        open(event, [&](QWidget *w) {
            c.in(w, [&](QLineEdit *line) {
                QTest::keyClicks(line, QString::fromLatin1(c.keys));
                boxes.verify();
                EXPECT_EQ(line->text(), QString::fromLatin1(c.left));
                // Neither the partial digits nor the text left after the refusal reached the
                // event.
                EXPECT_EQ(c.held(*event), before);
                line->selectAll();
                QTest::keyClicks(line, QString::fromLatin1(c.corrected));
                // The corrected number is typed but not ended, so the event still holds its old
                // value.
                EXPECT_EQ(c.held(*event), before);
                QTest::keyClick(line, Qt::Key_Return);
                // qWait(0) lets events queued by Enter run before the check.
                QTest::qWait(0);
                EXPECT_EQ(c.held(*event), QString::fromLatin1(c.corrected));
            });
            w->hide();
        });
    }

    // A number that no further digit could change is taken at once, before the box is left.
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        box("adblDiscountPercent", frmEvent::PageSummary)(w, [&](QLineEdit *line) {
            // 10 could still grow to 100, so it is not taken yet.
            QTest::keyClicks(line, QStringLiteral("10"));
            EXPECT_EQ(event->DiscountRate().toString(), QStringLiteral("0"));
            // 100 is final: any further digit would pass the range, so it is taken at once.
            QTest::keyClicks(line, QStringLiteral("0"));
            EXPECT_EQ(event->DiscountRate().toString(), QStringLiteral("100"));
        });
        w->hide();
    });
}
