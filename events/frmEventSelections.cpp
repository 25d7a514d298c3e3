// The event editor's selection grids and charge summary pages.
#include "events/frmEvent.h"

#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the selections page. It has five category tabs, each filled by one SpreadGrid, and a
// single column of item buttons on the right. That one column of buttons serves all five grids
// rather than being repeated on each tab.
QWidget *frmEvent::buildSelectionsPage()
{
    auto *page = new QWidget(this);
    tabSelections = new IndexTab(page);
    tabSelections->setObjectName(QStringLiteral("tabSelections"));
    tabSelections->SetCaption(QStringLiteral("&Food|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));
    // Puts a new grid into its own layout on tab page `tab`, with a 2-pixel margin. Each page may
    // get only one layout, so each index from 0 to 4 is used exactly once below, in the same order
    // as the captions.
    const auto grid = [this](const char *name, int tab) {
        auto *g = new SpreadGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        auto *l = new QVBoxLayout(tabSelections->Page(tab));
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(g);
        return g;
    };
    spsFood = grid("spsFood", 0);
    spsBeverages = grid("spsBeverages", 1);
    spsRental = grid("spsRental", 2);
    spsLabor = grid("spsLabor", 3);
    spsMiscellaneous = grid("spsMiscellaneous", 4);
    // Auto-default is turned off so that a focused button never becomes the target of the Enter
    // key.
    const auto itemButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAddItem = itemButton("cmdAddItem", QStringLiteral("&Add"));
    cmdEditItem = itemButton("cmdEditItem", QStringLiteral("&Edit"));
    cmdDeleteItem = itemButton("cmdDeleteItem", QStringLiteral("&Delete"));
    cmdMoveItemUp = itemButton("cmdMoveItemUp", QStringLiteral("Move &Up"));
    cmdMoveItemDown = itemButton("cmdMoveItemDown", QStringLiteral("Move Do&wn"));
    auto *buttons = new QVBoxLayout;
    // The buttons are stacked in the order listed, and the stretch after them keeps them at the
    // top.
    for (QPushButton *b : {cmdAddItem, cmdEditItem, cmdDeleteItem, cmdMoveItemUp, cmdMoveItemDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *l = new QHBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    // The tabs take all the spare width, leaving the button column at its natural size.
    l->addWidget(tabSelections, 1);
    l->addLayout(buttons);
    return page;
}

// Builds the charge summary page as one grid. Columns 0 and 1 hold a caption and an edit for each
// of the 13 amounts. Column 2 holds the pricing, service-charge, tax and discount controls. Money,
// rate and check widgets come from three small helpers that only create and name them.
QWidget *frmEvent::buildSummaryPage()
{
    auto *page = new QWidget(this);
    const auto money = [this](const char *name) {
        auto *e = new CurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto rate = [this](const char *name) {
        auto *e = new DoubleEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto check = [this](const char *name, const QString &caption) {
        auto *c = new CheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    acurFoodTotal = money("acurFoodTotal");
    acurBeverageTotal = money("acurBeverageTotal");
    acurRentalTotal = money("acurRentalTotal");
    acurLaborTotal = money("acurLaborTotal");
    acurMiscTotal = money("acurMiscTotal");
    acurServiceCharge = money("acurServiceCharge");
    acurSubtotal = money("acurSubtotal");
    acurDiscountAmt = money("acurDiscountAmt");
    acurTaxable = money("acurTaxable");
    acurSalesTax = money("acurSalesTax");
    acurTotalCharges = money("acurTotalCharges");
    acurPayments = money("acurPayments");
    acurBalance = money("acurBalance");
    acurTotalFood = money("acurTotalFood");
    acurTotalBar = money("acurTotalBar");
    acurTotalRental = money("acurTotalRental");
    acurTotalLabor = money("acurTotalLabor");
    acurTotalMisc = money("acurTotalMisc");
    acurPerPerson = money("acurPerPerson");
    adblServiceChgPercent = rate("adblServiceChgPercent");
    adblTaxRate = rate("adblTaxRate");
    adblDiscountPercent = rate("adblDiscountPercent");
    achkFood = check("achkFood", QStringLiteral("Food"));
    achkBeverage = check("achkBeverage", QStringLiteral("Beverage"));
    achkRental = check("achkRental", QStringLiteral("Rental"));
    achkMiscellaneous = check("achkMiscellaneous", QStringLiteral("Miscellaneous"));
    achkLabor = check("achkLabor", QStringLiteral("Labor"));
    chkTaxFood = check("chkTaxFood", QStringLiteral("Food"));
    chkTaxLabor = check("chkTaxLabor", QStringLiteral("Labor"));
    chkTaxOnServiceChg = check("chkTaxOnServiceChg", QStringLiteral("Service Charge"));
    chkTaxExempt = check("chkTaxExempt", QStringLiteral("Tax Exempt"));
    achkUseDefaultPrices = check("achkUseDefaultPrices", QStringLiteral("Use &Line Item Pricing"));
    lblTotalFoodItems = new QLabel(this);
    lblTotalFoodItems->setObjectName(QStringLiteral("lblTotalFoodItems"));

    auto *g = new QGridLayout(page);
    // r counts grid rows. It is reset to 0 before the second list, so both columns start at the
    // top row.
    int r = 0;
    for (NumberEdit *e : std::initializer_list<NumberEdit *>{acurFoodTotal, acurBeverageTotal, acurRentalTotal,
                                                             acurLaborTotal, acurMiscTotal, acurServiceCharge,
                                                             acurSubtotal, acurDiscountAmt, acurTaxable, acurSalesTax,
                                                             acurTotalCharges, acurPayments, acurBalance}) {
        g->addWidget(new QLabel(e->objectName(), this), r, 0);
        g->addWidget(e, r++, 1);
    }
    r = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{achkUseDefaultPrices, acurPerPerson, adblServiceChgPercent, achkFood,
                                                       achkBeverage, achkRental, achkMiscellaneous, achkLabor,
                                                       adblTaxRate, chkTaxFood, chkTaxLabor, chkTaxOnServiceChg,
                                                       chkTaxExempt, adblDiscountPercent})
        g->addWidget(w, r++, 2);
    // The first column fills rows 0 to 12 and the second fills rows 0 to 13, so r ends at 14. That
    // empty row takes the spare height and keeps both columns at the top.
    g->setRowStretch(r, 1);
    return page;
}

// Clears the 13 amount edits in this list. The rate edits and check boxes keep whatever they were
// showing.
void frmEvent::ClearSummary()
{
    for (NumberEdit *e : std::initializer_list<NumberEdit *>{acurFoodTotal, acurBeverageTotal, acurRentalTotal,
                                                             acurLaborTotal, acurMiscTotal, acurServiceCharge,
                                                             acurSubtotal, acurTaxable, acurSalesTax, acurTotalCharges,
                                                             acurPayments, acurBalance, acurPerPerson})
        e->Clear();
}

// Copies the event's saved settings into the summary controls: the service-charge rate and the
// categories it applies to, the tax rate and taxed categories, tax exemption, discount rate,
// pricing option, per-person price and total payments. It only reads the event, and m_objThis must
// be set.
void frmEvent::DisplayPricing()
{
    const clsEvent &e = *m_objThis;
    adblServiceChgPercent->SetValue(e.ServiceChgRate());
    achkFood->SetValue(e.ServiceChgOnFood());
    achkBeverage->SetValue(e.ServiceChgOnBeverages());
    achkRental->SetValue(e.ServiceChgOnRental());
    achkMiscellaneous->SetValue(e.ServiceChgOnMiscellaneous());
    achkLabor->SetValue(e.ServiceChgOnLabor());
    adblTaxRate->SetValue(e.SalesTaxRate());
    chkTaxFood->SetValue(e.TaxOnFood());
    chkTaxLabor->SetValue(e.TaxOnLabor());
    chkTaxOnServiceChg->SetValue(e.TaxOnServiceChg());
    chkTaxExempt->SetValue(e.TaxExempt());
    adblDiscountPercent->SetValue(e.DiscountRate());
    achkUseDefaultPrices->SetValue(e.UseDefaultPricing());
    acurPerPerson->SetValue(e.PricePerPerson());
    acurPayments->SetValue(e.TotalPayments());
}

// Refreshes only the tax-exempt flag, the tax rate and the discount rate from the event. The
// service-charge settings, the pricing option and the per-person price shown on screen keep their
// current values.
void frmEvent::DisplayAccountPricing()
{
    const clsEvent &e = *m_objThis;
    chkTaxExempt->SetValue(e.TaxExempt());
    adblTaxRate->SetValue(e.SalesTaxRate());
    adblDiscountPercent->SetValue(e.DiscountRate());
}

void frmEvent::AddSelectionToSpread(const std::shared_ptr<clsItem> &objItem)
{
    Q_UNUSED(objItem);
}

void frmEvent::SetupUOMColumn(SpreadGrid *grid, const QString &codeType)
{
    Q_UNUSED(grid);
    Q_UNUSED(codeType);
}

void frmEvent::FillSpread(SpreadGrid *grid, clsEventItems &items)
{
    Q_UNUSED(grid);
    Q_UNUSED(items);
}

void frmEvent::FillSpreadRow(SpreadGrid *grid, clsEventItem &item, int row)
{
    Q_UNUSED(grid);
    Q_UNUSED(item);
    Q_UNUSED(row);
}

clsEventItem *frmEvent::GetRowItem(SpreadGrid *grid, clsEventItems &items, int row)
{
    Q_UNUSED(grid);
    Q_UNUSED(items);
    Q_UNUSED(row);
    return nullptr;
}

void frmEvent::EnableItemButtons(SpreadGrid *grid)
{
    Q_UNUSED(grid);
}

void frmEvent::EditItem(SpreadGrid *grid, clsEventItems &items, int row)
{
    Q_UNUSED(grid);
    Q_UNUSED(items);
    Q_UNUSED(row);
}

void frmEvent::ShowItemPicker() {}

void frmEvent::DisplaySummary() {}

void frmEvent::m_objThis_QuantitiesChanged() {}

void frmEvent::m_objThis_SummaryChanged() {}

void frmEvent::m_objThis_GuestCountChanged(bool &update)
{
    Q_UNUSED(update);
}
