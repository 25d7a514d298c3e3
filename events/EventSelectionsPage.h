#pragma once

#include "events/EventPage.h"
#include "platform/runtime/Currency.h"

#include <QHash>

#include <functional>

class CheckBox;
class clsEvent;
class clsEventItem;
class clsEventItems;
class clsItem;
class CurrencyEdit;
class DoubleEdit;
class IndexTab;
class NumberEdit;
class QLabel;
class QPushButton;
class SpreadGrid;

// The event editor's selections page and its charge summary: the five grids of lines (food,
// bar and beverage, rental, labor, miscellaneous) with their item buttons and totals, and
// the summary of the charges with the pricing, tax, discount and service-charge inputs. The
// summary is a second widget the frame places on a tab of its own (summaryPage()); both
// follow the event's totals and quantities.
class EventSelectionsPage : public EventPage {
    Q_OBJECT
public:
    explicit EventSelectionsPage(QWidget *parent = nullptr);

    // The charge summary's widget.
    QWidget *summaryPage() const { return m_summary; }
    // The guest count new lines take their quantity from: the one on screen.
    void setGuestCount(std::function<int()> count) { m_guestCount = std::move(count); }

    // Blank grids and summary, the first grid chosen.
    void clear() override;
    void display() override;
    // The pricing boxes a change of account refreshes: tax exempt, tax rate and discount.
    void displayAccountPricing();
    // The item picker, which adds the items the user chooses.
    void showItemPicker();
    // Adds a line for the menu item to the grid of its category (the item picker calls it).
    void AddSelectionToSpread(const std::shared_ptr<clsItem> &objItem);

protected:
    void eventSet() override;

private:
    void buildSelections();
    void buildSummary();
    void ClearSummary();
    void DisplayPricing();
    void SetupUOMColumn(SpreadGrid *grid, const QString &codeType);
    void FillSpread(SpreadGrid *grid, clsEventItems &items);
    void FillSpreadRow(SpreadGrid *grid, clsEventItem &item, int row);
    void EnableItemButtons(SpreadGrid *grid);
    void EditItem(SpreadGrid *grid, clsEventItems &items, int row);
    void DisplaySummary();
    void m_objThis_QuantitiesChanged();
    void m_objThis_GuestCountChanged(bool &update);
    // The grids in the order of their tabs, the one of the selected tab, and the lines a grid shows.
    QList<SpreadGrid *> SelectionGrids() const;
    SpreadGrid *SelectedGrid() const;
    clsEventItems &GridItems(SpreadGrid *grid);
    void SetupSelectionGrid(SpreadGrid *grid, QChar letter);
    // The line of a row, made when the row has none (created tells whether it was).
    std::shared_ptr<clsEventItem> GetRowLine(SpreadGrid *grid, clsEventItems &items, int row, bool *created = nullptr);
    void spsGrid_Click(SpreadGrid *grid, int col, int row);
    void spsGrid_DblClick(SpreadGrid *grid, int col, int row);
    void spsGrid_EditMode(SpreadGrid *grid, int col, int row, int mode, bool changeMade);
    void spsGrid_KeyDown(int keyCode, int shift);
    void EnableDeleteItem(SpreadGrid *grid);
    void cmdEditItem_Click();
    void cmdDeleteItem_Click();
    void MoveItem(bool up);
    void achkUseDefaultPrices_Click();
    void chkTaxExempt_Click();
    // Writes what the user typed into a pricing box. A value the event refuses puts back the
    // value the event had when the user began typing there, in event and box alike.
    void writeTyped(NumberEdit *box, Currency (clsEvent::*read)() const, void (clsEvent::*write)(Currency));
    // Sets a check box to the event's value without writing it back.
    void showFlag(CheckBox *box, int value);

    std::function<int()> m_guestCount;
    QList<QMetaObject::Connection> m_eventConnections;
    // True while the price per person the user types is written: the summary leaves that box alone.
    bool m_bTypingPerPerson = false;
    // Per pricing box the user types in: the event's value when the typing began.
    QHash<NumberEdit *, Currency> m_typedFrom;

    // Selections
    IndexTab *tabSelections = nullptr;
    SpreadGrid *spsFood = nullptr;
    SpreadGrid *spsBeverages = nullptr;
    SpreadGrid *spsRental = nullptr;
    SpreadGrid *spsLabor = nullptr;
    SpreadGrid *spsMiscellaneous = nullptr;
    QPushButton *cmdAddItem = nullptr;
    QPushButton *cmdEditItem = nullptr;
    QPushButton *cmdDeleteItem = nullptr;
    QPushButton *cmdMoveItemUp = nullptr;
    QPushButton *cmdMoveItemDown = nullptr;
    // The totals under the grids.
    CurrencyEdit *acurTotalFood = nullptr;
    CurrencyEdit *acurTotalBar = nullptr;
    CurrencyEdit *acurTotalRental = nullptr;
    CurrencyEdit *acurTotalLabor = nullptr;
    CurrencyEdit *acurTotalMisc = nullptr;
    QLabel *lblTotalFoodItems = nullptr;

    // Charge summary
    QWidget *m_summary = nullptr;
    CurrencyEdit *acurFoodTotal = nullptr;
    CurrencyEdit *acurBeverageTotal = nullptr;
    CurrencyEdit *acurRentalTotal = nullptr;
    CurrencyEdit *acurLaborTotal = nullptr;
    CurrencyEdit *acurMiscTotal = nullptr;
    CurrencyEdit *acurServiceCharge = nullptr;
    CurrencyEdit *acurSubtotal = nullptr;
    CurrencyEdit *acurDiscountAmt = nullptr;
    CurrencyEdit *acurTaxable = nullptr;
    CurrencyEdit *acurSalesTax = nullptr;
    CurrencyEdit *acurTotalCharges = nullptr;
    CurrencyEdit *acurPayments = nullptr;
    CurrencyEdit *acurBalance = nullptr;
    DoubleEdit *adblServiceChgPercent = nullptr;
    CheckBox *achkFood = nullptr;
    CheckBox *achkBeverage = nullptr;
    CheckBox *achkRental = nullptr;
    CheckBox *achkMiscellaneous = nullptr;
    CheckBox *achkLabor = nullptr;
    DoubleEdit *adblTaxRate = nullptr;
    CheckBox *chkTaxFood = nullptr;
    CheckBox *chkTaxLabor = nullptr;
    CheckBox *chkTaxOnServiceChg = nullptr;
    CheckBox *chkTaxExempt = nullptr;
    DoubleEdit *adblDiscountPercent = nullptr;
    CheckBox *achkUseDefaultPrices = nullptr;
    CurrencyEdit *acurPerPerson = nullptr;
};
