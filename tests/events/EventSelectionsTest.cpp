// The event editor's selection grids and charge summary, driven as a user does: typing into
// the grids' cells, the item buttons, the item picker and the pricing boxes.

#include "EventsFixture.h"
#include "tests/events/EventEditorFixture.h"

#include "events/frmEvent.h"
#include "events/frmSelectItems.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/com/ComponentRegistry.h"
#include "shell/modForms.h"

#include <QFile>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using testkit::find;

class EventSelections : public EventsTest {
protected:
    qint64 accountNum()
    {
        if (m_account == 0) {
            clsAccount a;
            a.setAccountID(QStringLiteral("ACME"));
            a.setAccountName(QStringLiteral("Acme Widgets"));
            a.ApplyEdit();
            m_account = a.AccountNum();
        }
        return m_account;
    }
    // A stored event, loaded afresh as an opener does.
    std::shared_ptr<clsEvent> storedEvent(const std::function<void(clsEvent &)> &fill = {})
    {
        clsEvent e;
        e.setEventName(QStringLiteral("Spring Gala"));
        e.setEventDate(QStringLiteral("3/14/2027"));
        EXPECT_TRUE(e.ChangeAccount(accountNum()));
        if (fill)
            fill(e);
        return storeAndLoad(e);
    }
    int open(const std::shared_ptr<clsEvent> &event, const std::function<void(frmEvent *)> &user)
    {
        modals.expect(QStringLiteral("frmEvent"), [&](QWidget *w) { user(static_cast<frmEvent *>(w)); });
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmEvent")));
        auto *dialog = modForms::As<clsIObjectDialog<clsEvent>>(w.get());
        dialog->SetObject(event);
        return dialog->DoModal();
    }

    // Types into a cell as a user does: activates it, starts the edit, types and presses Enter.
    static void type(SpreadGrid *grid, int col, int row, const QString &text)
    {
        grid->view()->setFocus();
        grid->SetActiveCell(col, row);
        QTest::keyClick(grid->view(), Qt::Key_F2);
        auto *editor = grid->view()->findChild<QLineEdit *>(QStringLiteral("cellEditor"));
        ASSERT_NE(editor, nullptr) << "no editor in " << col << ", " << row;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(0);
    }
    static void clickCell(SpreadGrid *grid, int col, int row)
    {
        grid->SetActiveCell(col, row);
        emit grid->Click(col, row);
    }
    static QStringList descriptions(clsEventItems &items)
    {
        QStringList d;
        for (const auto &l : items)
            d << l->Description();
        return d;
    }
    static QStringList column(SpreadGrid *grid, int col)
    {
        QStringList d;
        for (int r = 1; r <= grid->MaxRows(); ++r)
            d << grid->GetText(col, r);
        return d;
    }

    qint64 m_account = 0;
};

} // namespace

TEST_F(EventSelections, AnEventWithoutLinesShowsFiveBlankGridsAndNothingToMoveOrDelete)
{
    auto event = storedEvent();
    open(event, [&](frmEvent *w) {
        EXPECT_EQ(w->tabSelections->Caption(), QStringLiteral("F&ood|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));
        for (SpreadGrid *g : {w->spsFood, w->spsBeverages, w->spsRental, w->spsLabor, w->spsMiscellaneous}) {
            SCOPED_TRACE(g->objectName().toStdString());
            EXPECT_EQ(g->MaxRows(), 1);
            EXPECT_EQ(g->ColHeading(3), QStringLiteral("Description"));
            EXPECT_TRUE(g->ColHidden(1));
            EXPECT_EQ(g->ColHidden(9), g == w->spsFood || g == w->spsLabor);
        }
        EXPECT_EQ(w->spsLabor->TypeComboBoxList(6, 1), QStringLiteral("Hour\tDay\tWeek"));
        EXPECT_TRUE(w->spsRental->TypeComboBoxList(6, 1).startsWith(QStringLiteral("<None>\tPer Person\tEach")));
        EXPECT_FALSE(w->cmdMoveItemUp->isEnabled());
        EXPECT_FALSE(w->cmdMoveItemDown->isEnabled());
        // Ctrl+Delete and the Delete button on the only row (the blank one) ask nothing.
        w->spsFood->view()->setFocus();
        QTest::keyClick(w->spsFood->view(), Qt::Key_Delete, Qt::ControlModifier);
        w->cmdDeleteItem->click();
        EXPECT_EQ(event->FoodItems().Count(), 0);
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("acurTotalFood"))->Text(), QStringLiteral("$0.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TypingIntoTheBlankRowMakesALineAndANewBlankRow)
{
    auto event = storedEvent([](clsEvent &e) { e.setUseDefaultPricing(1); });
    open(event, [&](frmEvent *w) {
        w->tabSelections->SetCurrTab(2);
        SpreadGrid *grid = w->spsRental;
        type(grid, 3, 1, QStringLiteral("Chairs"));
        ASSERT_EQ(event->RentalItems().Count(), 1);
        const auto chairs = event->RentalItems().Item(1);
        EXPECT_EQ(chairs->CategoryCode(), QStringLiteral("cz"));
        EXPECT_EQ(chairs->Description(), QStringLiteral("Chairs"));
        EXPECT_EQ(grid->MaxRows(), 2);
        EXPECT_EQ(grid->GetText(1, 1), QString::number(chairs->ItemID()));
        EXPECT_TRUE(grid->IsCellEmpty(1, 2));

        type(grid, 5, 1, QStringLiteral("3"));
        type(grid, 8, 1, QStringLiteral("12.50"));
        EXPECT_EQ(chairs->Qty(), 3.0);
        EXPECT_EQ(chairs->Price(), Currency::fromDouble(12.5));
        EXPECT_EQ(grid->GetText(10, 1), QStringLiteral("$37.50"));
        EXPECT_EQ(w->acurTotalRental->Text(), QStringLiteral("$37.50"));
        EXPECT_EQ(w->acurRentalTotal->Text(), QStringLiteral("$37.50"));
        EXPECT_EQ(grid->MaxRows(), 2);

        // Numbers are taken as the cells' values, thousands separators and all.
        grid->SetText(5, 1, QStringLiteral("1,500.00"));
        emit grid->EditMode(5, 1, 0, true);
        EXPECT_EQ(chairs->Qty(), 1500.0);
        EXPECT_EQ(w->acurTotalRental->Text(), QStringLiteral("$18,750.00"));

        // Only a quantity typed into the blank row: the line is "New Item", and the row says so.
        type(grid, 5, 2, QStringLiteral("2"));
        ASSERT_EQ(event->RentalItems().Count(), 2);
        EXPECT_EQ(event->RentalItems().Item(2)->Description(), QStringLiteral("New Item"));
        EXPECT_EQ(grid->GetText(3, 2), QStringLiteral("New Item"));
        EXPECT_EQ(grid->MaxRows(), 3);

        // The tax box of a rental line is its taxable flag.
        grid->SetText(9, 1, QStringLiteral("1"));
        emit grid->EditMode(9, 1, 0, true);
        EXPECT_EQ(chairs->Taxable(), 1);
        w->hide();
    });
}

TEST_F(EventSelections, ThePickerAddsItemsToTheirGridWithTheGuaranteedOrElseTheEstimatedCount)
{
    addCategory(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("Wine"));
    const qint64 merlot = addItem(QStringLiteral("b1"), QStringLiteral("Merlot"), QStringLiteral("Case"), 60, 14.5, 1);
    addItem(QStringLiteral("b1"), QStringLiteral("Rose"), QStringLiteral("Case"), 50, 12, 0);
    auto event = storedEvent([](clsEvent &e) {
        e.setEstCount(120);
        e.setUseDefaultPricing(1);
    });
    open(event, [&](frmEvent *w) {
        modals.expect(QStringLiteral("frmSelectItems"), [](QWidget *p) {
            auto *picker = static_cast<frmSelectItems *>(p);
            emit picker->tvwCategories->NodeClick(picker->tvwCategories->Node(QStringLiteral("b")));
            picker->lvwItems->SetSelected(1, true);
            testkit::click(p, QStringLiteral("cmdSelect"));
            testkit::click(p, QStringLiteral("cmdClose"));
        });
        w->cmdAddItem->click();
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
        EXPECT_EQ(w->spsBeverages->MaxRows(), 2);
        EXPECT_EQ(w->spsBeverages->GetText(3, 1), QStringLiteral("Merlot"));
        EXPECT_EQ(w->spsBeverages->GetText(10, 1), QStringLiteral("$1,740.00"));
        EXPECT_EQ(w->acurTotalBar->Text(), QStringLiteral("$1,740.00"));
        EXPECT_EQ(w->spsFood->MaxRows(), 1);

        // The guaranteed count, once there is one, from the box on screen.
        w->alngGtyCount->SetValue(100.0);
        auto item = std::make_shared<clsItem>();
        item->Load(merlot);
        w->AddSelectionToSpread(item);
        EXPECT_EQ(event->BeverageItems().Item(2)->Qty(), 100.0);
        EXPECT_EQ(w->spsBeverages->MaxRows(), 3);

        // An item of no category the grids hold is refused with a sentence.
        auto odd = std::make_shared<clsItem>();
        odd->setDescription(QStringLiteral("Odd"));
        odd->setSubCategory(QStringLiteral("x1"));
        try {
            w->AddSelectionToSpread(odd);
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
    open(event, [&](frmEvent *w) {
        w->tabSelections->SetCurrTab(2);
        SpreadGrid *grid = w->spsRental;
        ASSERT_EQ(grid->MaxRows(), 3);
        const struct {
            int row;
            bool up, down, del;
        } rules[] = {{1, false, true, true}, {2, true, false, true}, {3, false, false, false}};
        for (const auto &r : rules) {
            SCOPED_TRACE(r.row);
            clickCell(grid, 3, r.row);
            EXPECT_EQ(w->cmdMoveItemUp->isEnabled(), r.up);
            EXPECT_EQ(w->cmdMoveItemDown->isEnabled(), r.down);
            EXPECT_EQ(w->cmdDeleteItem->isEnabled(), r.del);
        }
        clickCell(grid, 5, 1);
        w->cmdMoveItemDown->click();
        EXPECT_EQ(column(grid, 3), (QStringList{"Tables", "Chairs", ""}));
        EXPECT_EQ(descriptions(event->RentalItems()), (QStringList{"Tables", "Chairs"}));
        EXPECT_EQ(grid->ActiveRow(), 2);
        EXPECT_EQ(grid->ActiveCol(), 3);
        EXPECT_TRUE(w->cmdMoveItemUp->isEnabled());
        EXPECT_FALSE(w->cmdMoveItemDown->isEnabled());
        // A button that still shows another grid's state does nothing here.
        w->tabSelections->SetCurrTab(0);
        w->cmdMoveItemUp->click();
        EXPECT_EQ(w->spsFood->MaxRows(), 1);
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
    open(event, [&](frmEvent *w) {
        w->tabSelections->SetCurrTab(4);
        SpreadGrid *grid = w->spsMiscellaneous;
        clickCell(grid, 3, 1);
        grid->view()->setFocus();
        boxes.expect(QStringLiteral("Are you sure you want to delete this item?"))
            .buttons(vb::vbYesNo)
            .icon(vb::vbQuestion)
            .answer(vb::vbNo);
        QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(event->MiscItems().Count(), 1);
        boxes.expect(QStringLiteral("Are you sure you want to delete this item?")).answer(vb::vbYes);
        w->cmdDeleteItem->click();
        EXPECT_EQ(event->MiscItems().Count(), 0);
        EXPECT_EQ(grid->MaxRows(), 1);
        EXPECT_FALSE(w->cmdDeleteItem->isEnabled());
        EXPECT_EQ(w->acurTotalMisc->Text(), QStringLiteral("$0.00"));
        w->hide();
    });
}

TEST_F(EventSelections, EditItemOnTheBlankRowKeepsTheLineOnOkAndDropsItOnCancel)
{
    auto event = storedEvent();
    open(event, [&](frmEvent *w) {
        w->tabSelections->SetCurrTab(3);
        SpreadGrid *grid = w->spsLabor;
        modals.expect(QStringLiteral("frmEventItem"), [](QWidget *d) {
            EXPECT_EQ(testkit::text(d, QStringLiteral("txtDescription")), QStringLiteral("New Item"));
            testkit::click(d, QStringLiteral("cmdCancel"));
        });
        emit grid->DblClick(0, 1);
        EXPECT_EQ(event->LaborItems().Count(), 0);
        EXPECT_TRUE(grid->IsCellEmpty(1, 1));
        EXPECT_EQ(grid->MaxRows(), 1);

        // A double click on a cell of the row is no edit.
        emit grid->DblClick(3, 1);

        modals.expect(QStringLiteral("frmEventItem"), [](QWidget *d) {
            testkit::setText(d, QStringLiteral("txtDescription"), QStringLiteral("Bartender"));
            find<NumberEdit>(d, QStringLiteral("adblQty"))->SetValue(4.0);
            find<NumberEdit>(d, QStringLiteral("acurPrice"))->SetValue(35.0);
            testkit::click(d, QStringLiteral("cmdOK"));
        });
        grid->SetActiveCell(3, 1);
        w->cmdEditItem->click();
        ASSERT_EQ(event->LaborItems().Count(), 1);
        EXPECT_EQ(grid->GetText(3, 1), QStringLiteral("Bartender"));
        EXPECT_EQ(grid->GetText(10, 1), QStringLiteral("$140.00"));
        EXPECT_EQ(grid->MaxRows(), 2);
        EXPECT_TRUE(grid->IsCellEmpty(1, 2));
        EXPECT_EQ(w->acurTotalLabor->Text(), QStringLiteral("$140.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TaxExemptionDisablesTheTaxBoxesAndZeroesTheTax)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setUseDefaultPricing(1);
        e.setSalesTaxRate(Currency::fromDouble(8));
        e.setTaxOnFood(1);
        e.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, Currency::fromDouble(5), 100, 0);
    });
    open(event, [&](frmEvent *w) {
        EXPECT_EQ(w->acurSalesTax->Text(), QStringLiteral("$40.00"));
        EXPECT_EQ(w->adblTaxRate->Text(), QStringLiteral("8.000"));
        EXPECT_TRUE(w->chkTaxFood->isEnabled());
        w->chkTaxExempt->click();
        for (QWidget *b : std::initializer_list<QWidget *>{w->chkTaxFood, w->chkTaxLabor, w->chkTaxOnServiceChg})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(w->chkTaxFood->Value(), 1);
        EXPECT_EQ(event->TaxExempt(), 1);
        EXPECT_EQ(w->acurSalesTax->Text(), QStringLiteral("$0.00"));
        EXPECT_EQ(w->acurTaxable->Text(), QStringLiteral("$0.00"));
        w->chkTaxExempt->click();
        EXPECT_TRUE(w->chkTaxLabor->isEnabled());
        EXPECT_EQ(w->acurSalesTax->Text(), QStringLiteral("$40.00"));
        w->hide();
    });
    // An event stored as exempt opens with the three boxes disabled.
    auto exempt = storedEvent([](clsEvent &e) { e.setTaxExempt(1); });
    open(exempt, [&](frmEvent *w) {
        EXPECT_FALSE(w->chkTaxOnServiceChg->isEnabled());
        EXPECT_FALSE(exempt->IsDirty());
        w->hide();
    });
}

TEST_F(EventSelections, LineItemPricingMakesThePerPersonBoxReadOnly)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setEstCount(50);
        e.setPricePerPerson(Currency::fromDouble(42));
        e.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("a1x"), {}, {}, {}, Currency::fromDouble(5), 10, 0);
    });
    open(event, [&](frmEvent *w) {
        // Showing the event writes nothing back.
        EXPECT_FALSE(event->IsDirty());
        EXPECT_EQ(w->achkUseDefaultPrices->Value(), 0);
        EXPECT_FALSE(w->acurPerPerson->ReadOnly());
        EXPECT_EQ(w->acurPerPerson->Text(), QStringLiteral("$42.00"));
        EXPECT_EQ(w->lblTotalFoodItems->text(), QStringLiteral("Per Person Pricing"));
        EXPECT_EQ(w->acurTotalFood->Text(), QStringLiteral("$2,100.00"));

        w->achkUseDefaultPrices->click();
        EXPECT_EQ(event->UseDefaultPricing(), 1);
        EXPECT_TRUE(w->acurPerPerson->ReadOnly());
        EXPECT_FALSE(w->acurPerPerson->TabStop());
        EXPECT_EQ(w->lblTotalFoodItems->text(), QStringLiteral("Total Food Charges:"));
        EXPECT_EQ(w->acurTotalFood->Text(), QStringLiteral("$50.00"));
        EXPECT_EQ(w->acurFoodTotal->Text(), QStringLiteral("$50.00"));

        w->achkUseDefaultPrices->click();
        EXPECT_EQ(event->UseDefaultPricing(), 0);
        EXPECT_FALSE(w->acurPerPerson->ReadOnly());
        EXPECT_TRUE(w->acurPerPerson->TabStop());

        // Typing a price per person: the box keeps what is typed, the totals follow.
        QLineEdit *box = w->acurPerPerson->lineEdit();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("40."));
        EXPECT_EQ(box->text(), QStringLiteral("40."));
        EXPECT_EQ(event->PricePerPerson(), Currency::fromDouble(40));
        EXPECT_EQ(w->acurFoodTotal->Text(), QStringLiteral("$2,000.00"));
        QTest::keyClicks(box, QStringLiteral("5"));
        EXPECT_EQ(event->PricePerPerson(), Currency::fromDouble(40.5));
        EXPECT_EQ(w->acurTotalCharges->Text(), QStringLiteral("$2,025.00"));
        w->hide();
    });
}

TEST_F(EventSelections, RatesAndServiceChargeSwitchesWriteAtOnce)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setUseDefaultPricing(1);
        e.RentalItems().Add(QStringLiteral("Tent"), QStringLiteral("cz"), {}, {}, {}, Currency::fromDouble(1000), 1, 0);
    });
    open(event, [&](frmEvent *w) {
        w->achkRental->click();
        EXPECT_EQ(event->ServiceChgOnRental(), 1);
        QLineEdit *rate = w->adblServiceChgPercent->lineEdit();
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("18"));
        EXPECT_EQ(event->ServiceChgRate(), Currency::fromDouble(18));
        EXPECT_EQ(w->acurServiceCharge->Text(), QStringLiteral("$180.00"));
        QLineEdit *discount = w->adblDiscountPercent->lineEdit();
        discount->setFocus();
        discount->selectAll();
        QTest::keyClicks(discount, QStringLiteral("10"));
        EXPECT_EQ(w->acurDiscountAmt->Text(), QStringLiteral("$118.00"));
        EXPECT_EQ(w->acurTotalCharges->Text(), QStringLiteral("$1,062.00"));
        EXPECT_EQ(w->acurBalance->Text(), QStringLiteral("$1,062.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TotalsBeyondTheTypingRangeAreShown)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setUseDefaultPricing(1);
        for (int i = 0; i < 3; ++i)
            e.RentalItems().Add(QStringLiteral("Stage"), QStringLiteral("cz"), {}, {}, {}, Currency::fromDouble(100000),
                                9999999, 0);
    });
    open(event, [&](frmEvent *w) {
        EXPECT_EQ(w->acurRentalTotal->Text(), QStringLiteral("$2,999,999,700,000.00"));
        EXPECT_EQ(w->acurTotalRental->Text(), QStringLiteral("$2,999,999,700,000.00"));
        EXPECT_EQ(w->acurBalance->Text(), QStringLiteral("$2,999,999,700,000.00"));
        w->hide();
    });
}

TEST_F(EventSelections, TheGuestCountQuestionUpdatesPerPersonLinesOnYesOnly)
{
    auto event = storedEvent([](clsEvent &e) {
        e.setEstCount(80);
        e.setUseDefaultPricing(1);
        e.FoodItems().Add(QStringLiteral("Buffet"), QStringLiteral("az"), {}, QStringLiteral("Per Person"), {},
                          Currency::fromDouble(20), 80, 0);
    });
    open(event, [&](frmEvent *w) {
        boxes.expect(QStringLiteral("Update the <Per Person> quantities now?"))
            .buttons(vb::vbYesNo)
            .icon(vb::vbQuestion)
            .answer(vb::vbNo);
        QLineEdit *gty = w->alngGtyCount->lineEdit();
        gty->setFocus();
        gty->selectAll();
        QTest::keyClicks(gty, QStringLiteral("90"));
        QTest::keyClick(gty, Qt::Key_Return);
        EXPECT_EQ(event->GtyCount(), 90);
        EXPECT_EQ(event->FoodItems().Item(1)->Qty(), 80.0);
        EXPECT_EQ(w->spsFood->GetText(5, 1), QStringLiteral("80"));

        boxes.expect(QStringLiteral("Update the <Per Person> quantities now?")).answer(vb::vbYes);
        gty->selectAll();
        QTest::keyClicks(gty, QStringLiteral("95"));
        QTest::keyClick(gty, Qt::Key_Return);
        EXPECT_EQ(event->FoodItems().Item(1)->Qty(), 95.0);
        EXPECT_EQ(w->spsFood->GetText(5, 1), QStringLiteral("95"));
        EXPECT_EQ(w->spsFood->GetText(10, 1), QStringLiteral("$1,900.00"));
        EXPECT_EQ(w->acurTotalFood->Text(), QStringLiteral("$1,900.00"));
        EXPECT_EQ(w->spsFood->MaxRows(), 2);
        w->hide();
    });
}

TEST_F(EventSelections, TheCostingProgramFixesTheUnitsOfFoodAndBeverageLines)
{
    const QString program = folders.programFile(QStringLiteral("interfaces/costing"));
    testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    com::registerComponent({QStringLiteral("bvIfaceA.clsApplication"), QStringLiteral("clsApplication"),
                            com::ProviderKind::Program, program, {}});
    auto event = storedEvent();
    open(event, [&](frmEvent *w) {
        for (SpreadGrid *g : {w->spsFood, w->spsBeverages, w->spsRental, w->spsLabor, w->spsMiscellaneous}) {
            const bool fixed = g == w->spsFood || g == w->spsBeverages;
            EXPECT_EQ(g->CellType(6, 1), fixed ? SpreadGrid::CellTypeStaticText : SpreadGrid::CellTypeComboBox)
                << g->objectName().toStdString();
        }
        w->hide();
    });
}
