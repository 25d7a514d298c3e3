// The event editor's selection grids and charge summary pages.
#include "events/EventSelectionsPage.h"

#include "common/ProgramIcons.h"
#include "common/fpSSOCX25.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/EditorLayout.h"
#include "events/EventFormParts.h"
#include "events/frmEventItem.h"
#include "events/frmSelectItems.h"
#include "ftora700/LibraryErrors.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/controls/VbKeys.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using EventForms::caption;

namespace {

// Runs its action each time the watched widget takes the focus.
class FocusIn : public QObject {
public:
    // The filter is parented to the watched widget, so it is deleted along with that widget and
    // needs no other owner.
    FocusIn(QWidget *watched, std::function<void()> action) : QObject(watched), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning false lets the focus event still reach the widget; the action only observes
        // it.
        if (event->type() == QEvent::FocusIn)
            m_action();
        return false;
    }

private:
    std::function<void()> m_action;
};

// Columns of the selection grids.
enum GridColumn {
    // Columns are numbered from 1. SetupSelectionGrid loops from colItemID to colExtended and
    // indexes its headings with c - 1, so these values must stay consecutive.
    colItemID = 1,
    colAcctCode = 2,
    colDescription = 3,
    colDetail = 4,
    colQty = 5,
    colUOM = 6,
    colCost = 7,
    colPrice = 8,
    colTax = 9,
    colExtended = 10,
};

// The quantity column takes two decimals from 0 up to this value; negative quantities are not
// accepted.
constexpr double kMaxQty = 99999999.99;
// The Cost and Price cells accept values from -kMaxUnitMoney to kMaxUnitMoney.
constexpr double kMaxUnitMoney = 100000;

// These colours come from a default QPalette: the button face shades read-only cells and boxes,
// and the base colour marks an editable box.
QColor buttonFace()
{
    return QPalette().color(QPalette::Button);
}
QColor windowBack()
{
    return QPalette().color(QPalette::Base);
}

// The small pictures of the item buttons.
enum class ItemIcon {
    Add,
    Edit,
    Delete,
    Up,
    Down
};

QIcon itemIcon(ItemIcon kind)
{
    // ProgramIcons::Drawn is given size 16 and a painting callback, so every coordinate below lies
    // between 0 and 16.
    return ProgramIcons::Drawn(16, [kind](QPainter &p) {
        const QColor ink(0x1f, 0x4e, 0x8c);
        switch (kind) {
        case ItemIcon::Add:
            p.fillRect(QRectF(6.5, 2, 3, 12), QColor(0x2e, 0x8b, 0x3a));
            p.fillRect(QRectF(2, 6.5, 12, 3), QColor(0x2e, 0x8b, 0x3a));
            break;
        case ItemIcon::Edit: {
            p.setPen(QPen(ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 1.5, 9, 12));
            p.drawLine(QPointF(4.5, 5), QPointF(9.5, 5));
            p.drawLine(QPointF(4.5, 8), QPointF(9.5, 8));
            p.setPen(QPen(QColor(0xc0, 0x7a, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 13), QPointF(14, 7));
            break;
        }
        case ItemIcon::Delete:
            p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        case ItemIcon::Up:
        case ItemIcon::Down: {
            QPainterPath arrow;
            arrow.moveTo(8, 2);
            arrow.lineTo(14, 9);
            arrow.lineTo(10, 9);
            arrow.lineTo(10, 14);
            arrow.lineTo(6, 14);
            arrow.lineTo(6, 9);
            arrow.lineTo(2, 9);
            arrow.closeSubpath();
            // The down arrow is the up arrow mirrored. Translating by 16 and then flipping y maps
            // y to 16 - y, so the tip at y 2 lands at y 14.
            if (kind == ItemIcon::Down) {
                p.translate(0, 16);
                p.scale(1, -1);
            }
            p.fillPath(arrow, ink);
            break;
        }
        }
    });
}

// Boxes made here show totals: they are read-only, left out of the tab order, shaded like buttons
// and given the full amount range.
CurrencyEdit *amountBox(QWidget *parent, const char *name)
{
    auto *e = new CurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetRange(NumberEdit::kLowestAmount, NumberEdit::kHighestAmount);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetBackColor(buttonFace());
    return e;
}

// Shows a value the event reports, even one beyond what the box lets the user type.
void showAmount(NumberEdit *box, Currency value)
{
    // A false result means the box refused the value as out of range. The range is then widened to
    // the full amount range for this one write and restored afterwards, so acurPerPerson, limited
    // to -10000..10000, can still show 12500.
    if (box->SetValue(value))
        return;
    const double min = box->MinValue();
    const double max = box->MaxValue();
    box->SetRange(NumberEdit::kLowestAmount, NumberEdit::kHighestAmount);
    box->SetValue(value);
    box->SetRange(min, max);
}

}  // namespace

// buildSelections must run first, because it creates lblTotalFoodItems, which
// achkUseDefaultPrices_Click relabels whenever the summary's pricing box changes.
EventSelectionsPage::EventSelectionsPage(QWidget *parent) : EventPage("fraSelections", parent)
{
    buildSelections();
    buildSummary();
}

// Connections to the previous event are dropped first, so an event that has been replaced no
// longer drives this page. With a null event, the page stays unconnected.
void EventSelectionsPage::eventSet()
{
    for (const auto &c : m_eventConnections)
        disconnect(c);
    m_eventConnections.clear();
    if (!m_objThis)
        return;
    clsEvent *e = m_objThis.get();
    m_eventConnections << connect(
        e, &clsEvent::SummaryChanged, this,
        vb::guard(procedure(QStringLiteral("m_objThis_SummaryChanged")), [this] { DisplaySummary(); }));
    m_eventConnections << connect(
        e, &clsEvent::QuantitiesChanged, this,
        vb::guard(procedure(QStringLiteral("m_objThis_QuantitiesChanged")), [this] { m_objThis_QuantitiesChanged(); }));
    // The guest-count signal passes a bool by reference. vb::guarded runs the handler at once
    // inside the slot, so the answer is written back through update before the emitter continues.
    m_eventConnections << connect(e, &clsEvent::GuestCountChanged, this, [this](bool &update) {
        vb::guarded(procedure(QStringLiteral("m_objThis_GuestCountChanged")),
                    [this, &update] { m_objThis_GuestCountChanged(update); });
    });
}

void EventSelectionsPage::clear()
{
    ClearSummary();
    achkUseDefaultPrices->SetValue(0);
    const QList<SpreadGrid *> grids = SelectionGrids();
    // Every grid is cleared first, and only then are the UOM lists loaded again.
    for (SpreadGrid *grid : grids)
        fpSSOCX25::SpreadClear(*grid);
    for (SpreadGrid *grid : grids)
        SetupUOMColumn(grid, grid == spsLabor ? QStringLiteral("LaborUOM") : QStringLiteral("ItemUOM"));
    tabSelections->SetCurrTab(0);
    if (modCommon::IsComponentInstalled(QStringLiteral("bvIfaceA.clsApplication"))) {
        // A food-costing program keeps the units of food and beverage lines.
        fpSSOCX25::SpreadSetColumn(*spsFood, 6, 5, 9, 10);
        fpSSOCX25::SpreadSetColumn(*spsBeverages, 6, 5, 9, 10);
    }
}

void EventSelectionsPage::display()
{
    clsEvent &e = *m_objThis;
    // Pricing goes first: it sets the flags and rates, clears m_typedFrom and relabels the food
    // total before the grids and amounts are shown.
    DisplayPricing();
    FillSpread(spsFood, e.FoodItems());
    FillSpread(spsBeverages, e.BeverageItems());
    FillSpread(spsRental, e.RentalItems());
    FillSpread(spsMiscellaneous, e.MiscItems());
    FillSpread(spsLabor, e.LaborItems());
    DisplaySummary();
    // The move buttons are shared by all five grids, and each call sets them again, so after this
    // loop they reflect spsMiscellaneous, the last grid in the list.
    for (SpreadGrid *grid : SelectionGrids())
        EnableItemButtons(grid);
}

// ---------------------------------------------------------------------------------------
// Selections page

void EventSelectionsPage::buildSelections()
{
    QWidget *page = this;
    tabSelections = new IndexTab(page);
    tabSelections->setObjectName(QStringLiteral("tabSelections"));
    tabSelections->SetCaption(QStringLiteral("F&ood|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));

    // There is one entry per tab, in the caption's order. The letter becomes the grid's tag, which
    // GridItems and AddSelectionToSpread use to find the event's category of lines.
    struct GridDef {
        SpreadGrid **grid;
        const char *name;
        char letter;
        CurrencyEdit **total;
        const char *totalName;
        const char *totalCaption;
    };
    const GridDef defs[] = {
        {&spsFood, "spsFood", 'a', &acurTotalFood, "acurTotalFood", "Total Food Charges:"},
        {&spsBeverages, "spsBeverages", 'b', &acurTotalBar, "acurTotalBar", "Total Bar Charges:"},
        {&spsRental, "spsRental", 'c', &acurTotalRental, "acurTotalRental", "Total Rental Charges:"},
        {&spsLabor, "spsLabor", 'd', &acurTotalLabor, "acurTotalLabor", "Total Labor Charges:"},
        {&spsMiscellaneous, "spsMiscellaneous", 'e', &acurTotalMisc, "acurTotalMisc", "Total Miscellaneous Charges:"},
    };
    int tab = 0;
    for (const GridDef &d : defs) {
        // tab++ pairs each definition with the next tab page, 0 through 4.
        QWidget *tabPage = tabSelections->Page(tab++);
        auto *grid = new SpreadGrid(tabPage);
        grid->setObjectName(QString::fromLatin1(d.name));
        *d.grid = grid;
        SetupSelectionGrid(grid, QLatin1Char(d.letter));
        auto *total = amountBox(tabPage, d.totalName);
        *d.total = total;
        auto *label = new QLabel(QString::fromLatin1(d.totalCaption), tabPage);
        // Only the food total's label is kept as a member, since achkUseDefaultPrices_Click
        // switches its text between two captions.
        if (d.letter == 'a') {
            lblTotalFoodItems = label;
            lblTotalFoodItems->setObjectName(QStringLiteral("lblTotalFoodItems"));
        }
        auto *totalRow = new QHBoxLayout;
        totalRow->addStretch();
        totalRow->addWidget(label);
        totalRow->addWidget(total);
        auto *l = new QVBoxLayout(tabPage);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(grid, 1);
        l->addLayout(totalRow);
    }

    // These five buttons serve all the grids; each one acts on the grid of the current tab through
    // SelectedGrid.
    const auto itemButton = [this](const char *name, ItemIcon icon, const QString &tip) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(itemIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoDefault(false);
        b->setFixedSize(30, 28);
        return b;
    };
    cmdAddItem = itemButton("cmdAddItem", ItemIcon::Add, QStringLiteral("Add Item"));
    cmdEditItem = itemButton("cmdEditItem", ItemIcon::Edit, QStringLiteral("Edit Item"));
    cmdDeleteItem = itemButton("cmdDeleteItem", ItemIcon::Delete, QStringLiteral("Delete Item"));
    cmdMoveItemUp = itemButton("cmdMoveItemUp", ItemIcon::Up, QStringLiteral("Move Item Up"));
    cmdMoveItemDown = itemButton("cmdMoveItemDown", ItemIcon::Down, QStringLiteral("Move Item Down"));
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 28, 0, 0);
    for (QPushButton *b : {cmdAddItem, cmdEditItem, cmdDeleteItem, cmdMoveItemUp, cmdMoveItemDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *l = new QHBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tabSelections, 1);
    l->addLayout(buttons);

    connect(cmdAddItem, &QPushButton::clicked, this,
            vb::guard(procedure(QStringLiteral("cmdAddItem_Click")), [this] { showItemPicker(); }));
    connect(cmdEditItem, &QPushButton::clicked, this,
            vb::guard(procedure(QStringLiteral("cmdEditItem_Click")), [this] { cmdEditItem_Click(); }));
    connect(cmdDeleteItem, &QPushButton::clicked, this,
            vb::guard(procedure(QStringLiteral("cmdDeleteItem_Click")), [this] { cmdDeleteItem_Click(); }));
    connect(cmdMoveItemUp, &QPushButton::clicked, this,
            vb::guard(procedure(QStringLiteral("cmdMoveItemUp_Click")), [this] { MoveItem(true); }));
    connect(cmdMoveItemDown, &QPushButton::clicked, this,
            vb::guard(procedure(QStringLiteral("cmdMoveItemDown_Click")), [this] { MoveItem(false); }));
}

void EventSelectionsPage::SetupSelectionGrid(SpreadGrid *grid, QChar letter)
{
    // Food ('a') and labor ('d') hide the tax column and get a wider description and price.
    // Beverages ('b') and rental ('c') get a shorter description edit, 40 instead of 60.
    const bool wide = letter == QLatin1Char('a') || letter == QLatin1Char('d');
    const bool shortText = letter == QLatin1Char('b') || letter == QLatin1Char('c');
    grid->SetTag(QString(letter));
    grid->SetMaxCols(10);
    // A new grid has a single row, the blank entry row. Throughout this page, MaxRows is the
    // number of that blank row, kept last, where a new line is typed.
    grid->SetMaxRows(1);
    grid->SetRowHeaderWidth(4.25);
    const char *headings[] = {"ItemID", "AcctCode", "Description", "Detail", "Qty",
                              "UOM",    "Cost",     "Price",       "Tax",    "Extended"};
    for (int c = colItemID; c <= colExtended; ++c)
        grid->SetColHeading(c, QString::fromLatin1(headings[c - 1]));
    grid->SetTypeEdit(colItemID, -1);
    grid->SetTypeEdit(colAcctCode, -1, 60);
    grid->SetTypeEdit(colDescription, -1, shortText ? 40 : 60);
    grid->SetTypeEdit(colDetail, -1);
    grid->SetTypeFloat(colQty, -1, 2, 0, kMaxQty);
    grid->SetTypeComboBox(colUOM, -1, QString());
    grid->SetTypeFloat(colCost, -1, 2, -kMaxUnitMoney, kMaxUnitMoney, true);
    grid->SetTypeFloat(colPrice, -1, 2, -kMaxUnitMoney, kMaxUnitMoney, true);
    grid->SetTypeCheckBox(colTax, -1);
    grid->SetBackColor(colTax, -1, buttonFace());
    grid->SetTypeStaticText(colExtended, -1);
    grid->SetTypeHAlign(colExtended, -1, SpreadGrid::HAlignRight);
    grid->SetBackColor(colExtended, -1, buttonFace());
    // The hidden ItemID cell is the key that ties a row to its line in the event, so it must
    // survive every refill and move.
    for (int c : {colItemID, colAcctCode, colDetail, colCost})
        grid->SetColHidden(c, true);
    grid->SetColHidden(colTax, wide);
    grid->SetColWidth(colDescription, wide ? 25 : 20);
    grid->SetColWidth(colQty, 7);
    grid->SetColWidth(colUOM, 8.25);
    grid->SetColWidth(colPrice, wide ? 9 : 8.5);
    grid->SetColWidth(colTax, 6.12);
    grid->SetColWidth(colExtended, letter == QLatin1Char('a') ? 9.75 : letter == QLatin1Char('d') ? 9.8 : 9);

    const QString name = grid->objectName();
    connect(grid, &SpreadGrid::Click, this,
            vb::guard(procedure(name + QStringLiteral("_Click")),
                      [this, grid](int col, int row) { spsGrid_Click(grid, col, row); }));
    connect(grid, &SpreadGrid::DblClick, this,
            vb::guard(procedure(name + QStringLiteral("_DblClick")),
                      [this, grid](int col, int row) { spsGrid_DblClick(grid, col, row); }));
    connect(grid, &SpreadGrid::EditMode, this,
            vb::guard(procedure(name + QStringLiteral("_EditMode")),
                      [this, grid](int col, int row, int mode, bool changeMade) {
                          spsGrid_EditMode(grid, col, row, mode, changeMade);
                      }));
    // KeyDown carries no grid, so the delete it may trigger acts on the grid of the current tab.
    connect(grid, &SpreadGrid::KeyDown, this,
            vb::guard(procedure(name + QStringLiteral("_KeyDown")),
                      [this](int keyCode, int shift) { spsGrid_KeyDown(keyCode, shift); }));
}

QList<SpreadGrid *> EventSelectionsPage::SelectionGrids() const
{
    // The order matches the tabs, so SelectedGrid can index this list by CurrTab.
    return {spsFood, spsBeverages, spsRental, spsLabor, spsMiscellaneous};
}

SpreadGrid *EventSelectionsPage::SelectedGrid() const
{
    const QList<SpreadGrid *> grids = SelectionGrids();
    const int tab = tabSelections->CurrTab();
    // A tab outside 0..4, such as -1 when none is current, gives null, and every caller tests for
    // it.
    return tab >= 0 && tab < grids.size() ? grids[tab] : nullptr;
}

clsEventItems &EventSelectionsPage::GridItems(SpreadGrid *grid)
{
    const QString tag = grid->Tag();
    // The tag's first character picks the event's category of lines. An empty tag, or a character
    // the event does not know, raises subscript out of range rather than returning nothing.
    clsEventItems *items = tag.isEmpty() ? nullptr : m_objThis->ItemsOf(tag.at(0));
    if (!items)
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("The grid holds no category of lines."));
    return *items;
}

void EventSelectionsPage::AddSelectionToSpread(const std::shared_ptr<clsItem> &objItem)
{
    const QString sub = objItem->SubCategory();
    // The first character of the item's sub-category must equal a grid's tag, so a sub-category
    // beginning with 'c' goes to Rental. An empty sub-category matches no grid and is refused with
    // the error below.
    const QChar letter = sub.isEmpty() ? QChar() : sub.at(0);
    SpreadGrid *grid = nullptr;
    for (SpreadGrid *g : SelectionGrids())
        if (g->Tag() == QString(letter))
            grid = g;
    if (!grid)
        throw AppError::objectDefined(ftora::kErrInvalidArgument,
                                      QStringLiteral("The menu item \"%1\" cannot be added: its sub-category \"%2\" "
                                                     "belongs to none of the food, bar and beverage, rental, labor "
                                                     "or miscellaneous selections.")
                                          .arg(objItem->Description(), sub));
    clsEventItems &items = GridItems(grid);
    // New lines take the guest count from m_guestCount when one is set, and 0 otherwise.
    const int guests = m_guestCount ? m_guestCount() : 0;
    auto line = items.Add(objItem->Description(), objItem->SubCategory(), objItem->Details(), objItem->UOM(),
                          objItem->Cost(), objItem->Price(), guests, objItem->Taxable());
    line->setDepartment(objItem->Department());
    line->setItemCode(objItem->ItemCode());
    line->setPrepNotes(objItem->PrepNotes());
    // The line fills the blank bottom row, and a new blank row is appended so the entry row stays
    // last.
    FillSpreadRow(grid, *line, grid->MaxRows());
    fpSSOCX25::SpreadAppendRow(*grid);
}

void EventSelectionsPage::SetupUOMColumn(SpreadGrid *grid, const QString &codeType)
{
    // If the codes fail to load, or none exist, the column keeps the combo list it already had,
    // such as the empty one SetupSelectionGrid gives it.
    clsSystemCodes codes;
    if (!codes.Load(codeType))
        return;
    QString list;
    // Values are joined with tab characters, and the trailing tab is chopped afterwards; codes A,
    // B and C give A, tab, B, tab, C.
    for (const auto &code : codes)
        list += code->Value() + QLatin1Char('\t');
    if (list.isEmpty())
        return;
    list.chop(1);
    grid->SetTypeComboBox(colUOM, -1, list);
}

void EventSelectionsPage::FillSpread(SpreadGrid *grid, clsEventItems &items)
{
    // Redraw stays off for the whole fill and resumes when off goes out of scope.
    fpSSOCX25::ReDrawOff off(*grid);
    fpSSOCX25::SpreadClear(*grid);
    for (const auto &line : items) {
        // Each line takes the current blank row, and one more row is added after it. This keeps a
        // blank row at the bottom once the lines are in.
        FillSpreadRow(grid, *line, grid->MaxRows());
        grid->SetMaxRows(grid->MaxRows() + 1);
    }
}

void EventSelectionsPage::FillSpreadRow(SpreadGrid *grid, clsEventItem &item, int row)
{
    // GetRowLine later looks this id up as the key ItemID followed by '*'.
    grid->SetText(colItemID, row, QString::number(item.ItemID()));
    grid->SetText(colAcctCode, row, item.CategoryCode());
    grid->SetText(colDescription, row, item.Description());
    grid->SetText(colDetail, row, item.DetailDescription());
    grid->SetFloat(colQty, row, item.Qty());
    grid->SetText(colUOM, row, item.UOM());
    grid->SetText(colCost, row, item.Cost().toString());
    grid->SetText(colPrice, row, item.Price().toString());
    grid->SetInteger(colTax, row, item.Taxable());
    // Extended is static text formatted as currency and is never read back; spsGrid_EditMode
    // rewrites it after a quantity or price change.
    grid->SetText(colExtended, row, vb::Format(QVariant::fromValue(item.Extended()), QStringLiteral("Currency")));
}

std::shared_ptr<clsEventItem> EventSelectionsPage::GetRowLine(SpreadGrid *grid, clsEventItems &items, int row,
                                                              bool *created)
{
    // The line is found by its id followed by '*', so ItemID 17 gives "17*". A row with no id, or
    // with an id the list lacks, gets a new line added now, and that line's id is written into the
    // row.
    if (created)
        *created = false;
    const QString id = grid->GetText(colItemID, row);
    const QString key = id + QLatin1Char('*');
    if (!id.isEmpty() && items.Exists(key))
        return items.Item(key);
    // The new line's sub-category is the grid's tag followed by 'z', and its amounts, quantity and
    // taxable flag start empty or 0.
    auto line = items.Add(QStringLiteral("New Item"), grid->Tag() + QLatin1Char('z'), QString(), QString(), Currency(),
                          Currency(), 0, 0);
    grid->SetText(colItemID, row, QString::number(line->ItemID()));
    if (created)
        *created = true;
    return line;
}

void EventSelectionsPage::EnableItemButtons(SpreadGrid *grid)
{
    // Up needs a line above (r > 1) and down needs a line below that is not the blank row (r < n -
    // 1); the blank row n never moves. With n = 4 (three lines), row 1 moves only down, row 2 both
    // ways and row 3 only up.
    const int r = grid->ActiveRow();
    const int n = grid->MaxRows();
    cmdMoveItemUp->setEnabled(1 < r && r < n);
    cmdMoveItemDown->setEnabled(1 <= r && r < n - 1);
}

void EventSelectionsPage::EnableDeleteItem(SpreadGrid *grid)
{
    // The blank bottom row has no line, so Delete is off there.
    cmdDeleteItem->setEnabled(grid->ActiveRow() != grid->MaxRows());
}

void EventSelectionsPage::spsGrid_Click(SpreadGrid *grid, int col, int row)
{
    Q_UNUSED(col);
    // A click on row 0, the header, leaves the move buttons as they were, while Delete is still
    // reassessed.
    if (row > 0)
        EnableItemButtons(grid);
    EnableDeleteItem(grid);
}

void EventSelectionsPage::spsGrid_DblClick(SpreadGrid *grid, int col, int row)
{
    // Only a double click on the row header (column 0) opens the item dialog; a double click
    // inside a cell is left to the grid.
    if (col == 0 && row >= 1)
        EditItem(grid, GridItems(grid), row);
}

void EventSelectionsPage::spsGrid_EditMode(SpreadGrid *grid, int col, int row, int mode, bool changeMade)
{
    // The grid has taken the cell's value before it reports the end of the edit, so there
    // is nothing to wait for here.
    if (mode == 0 && changeMade && row >= 1) {
        // Typing into the blank row makes GetRowLine create its line here, and created records
        // that for the steps below.
        clsEventItems &items = GridItems(grid);
        bool created = false;
        const auto line = GetRowLine(grid, items, row, &created);
        try {
            switch (col) {
            case colDescription:
                line->setDescription(grid->GetText(col, row));
                break;
            // Numbers are the cells' values, never read back from the text they show.
            case colQty:
                line->setQty(grid->GetFloat(col, row));
                break;
            case colUOM:
                line->setUOM(grid->GetText(col, row));
                break;
            case colPrice:
                line->setPrice(grid->GetCurrency(col, row));
                break;
            case colTax:
                // A tax change on the food grid is not written into its line.
                if (grid != spsFood)
                    line->setTaxable(grid->GetInteger(col, row));
                break;
            default:
                break;
            }
        } catch (...) {
            // A quantity or price the event refuses (its amounts would pass the range of
            // money): the row shows the line as it stays.
            FillSpreadRow(grid, *line, row);
            // The blank row may have just been given a line by GetRowLine, so a new blank row is
            // appended before the error goes on.
            if (row == grid->MaxRows())
                fpSSOCX25::SpreadAppendRow(*grid);
            // The error is rethrown only after the row is put right, so the handler's guard still
            // sees it.
            throw;
        }
        // Only quantity and price change the extended amount, so only those edits refresh that
        // cell.
        if (col == colQty || col == colPrice)
            grid->SetText(colExtended, row,
                          vb::Format(QVariant::fromValue(line->Extended()), QStringLiteral("currency")));
        // A line made by this edit shows what the library gave it (its description, a
        // quantity or price left empty), so the row and the line agree.
        if (created)
            FillSpreadRow(grid, *line, row);
        // An edit in the blank bottom row turned it into a line, so a new blank row keeps the
        // entry row last.
        if (row == grid->MaxRows())
            fpSSOCX25::SpreadAppendRow(*grid);
    }
    // This runs for every edit mode, so Delete follows the active row even when nothing was
    // written.
    EnableDeleteItem(grid);
}

void EventSelectionsPage::spsGrid_KeyDown(int keyCode, int shift)
{
    // Ctrl+Delete does what the Delete button does, confirmation included.
    if (keyCode == VbKeys::kDelete && (shift & VbKeys::kCtrlMask))
        cmdDeleteItem_Click();
}

void EventSelectionsPage::EditItem(SpreadGrid *grid, clsEventItems &items, int row)
{
    // Rows 1 to MaxRows are accepted, the blank row included; editing the blank row creates a line
    // for the dialog.
    if (row < 1 || row > grid->MaxRows())
        return;
    bool created = false;
    const auto line = GetRowLine(grid, items, row, &created);
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmEventItem"), this));
    auto *dialog = modForms::As<clsIObjectDialog<clsEventItem>>(window.get());
    dialog->SetObject(line);
    // A DoModal result of 1 is OK.
    if (dialog->DoModal() == 1) {
        FillSpreadRow(grid, *line, row);
        // The blank row became a line: a new blank row follows it.
        if (row == grid->MaxRows())
            fpSSOCX25::SpreadAppendRow(*grid);
    } else if (created) {
        // Nothing was kept: the line made for the dialog goes again and the row stays blank.
        items.Remove(QString::number(line->ItemID()) + QLatin1Char('*'));
        // The id cell is emptied so the next edit of this row does not look for the removed line.
        grid->SetText(colItemID, row, QString());
    }
    EnableItemButtons(grid);
    EnableDeleteItem(grid);
}

void EventSelectionsPage::cmdEditItem_Click()
{
    SpreadGrid *grid = SelectedGrid();
    if (grid && grid->ActiveRow() >= 1)
        EditItem(grid, GridItems(grid), grid->ActiveRow());
}

void EventSelectionsPage::cmdDeleteItem_Click()
{
    SpreadGrid *grid = SelectedGrid();
    if (!grid)
        return;
    const int row = grid->ActiveRow();
    // Nothing happens with no row selected or on the blank bottom row, which has no line to
    // delete.
    if (row < 1 || row == grid->MaxRows())
        return;
    if (vb::MsgBox(QStringLiteral("Are you sure you want to delete this item?"), vb::vbYesNo | vb::vbQuestion)
        != vb::vbYes)
        return;
    clsEventItems &items = GridItems(grid);
    // The line is removed from the event by its key before the grid's active row is deleted, so
    // the two stay in step.
    const auto line = GetRowLine(grid, items, row);
    items.Remove(QString::number(line->ItemID()) + QLatin1Char('*'));
    fpSSOCX25::SpreadDeleteRow(*grid);
    EnableItemButtons(grid);
    EnableDeleteItem(grid);
}

void EventSelectionsPage::MoveItem(bool up)
{
    SpreadGrid *grid = SelectedGrid();
    if (!grid)
        return;
    // The buttons may still show another grid's state: the rule is asked again for this one.
    const int r = grid->ActiveRow();
    const int n = grid->MaxRows();
    if (up ? !(1 < r && r < n) : !(1 <= r && r < n - 1))
        return;
    clsEventItems &items = GridItems(grid);
    const auto line = GetRowLine(grid, items, r);
    // other is the neighbour the line swaps with: r - 1 going up, r + 1 going down. The test above
    // keeps it from ever being the blank row.
    const auto other = GetRowLine(grid, items, up ? r - 1 : r + 1);
    if (up) {
        // The event's order changes first, then the grid's row, so row order and line order stay
        // the same.
        items.MoveUp(line, other);
        fpSSOCX25::SpreadMoveRowUp(*grid);
    } else {
        items.MoveDown(line, other);
        fpSSOCX25::SpreadMoveRowDown(*grid);
    }
    EnableItemButtons(grid);
}

void EventSelectionsPage::showItemPicker()
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmSelectItems"), this));
    auto *picker = qobject_cast<frmSelectItems *>(window.get());
    if (!picker)
        throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
    // Each item chosen in the picker is added at once through AddSelectionToSpread while the
    // picker stays open; the callback captures this and runs only during DoModal.
    picker->SetEditor([this](const std::shared_ptr<clsItem> &item) { AddSelectionToSpread(item); });
    picker->DoModal();
}

// The signal does not say which lines changed, so all five grids are filled again from the event.
void EventSelectionsPage::m_objThis_QuantitiesChanged()
{
    clsEvent &e = *m_objThis;
    FillSpread(spsFood, e.FoodItems());
    FillSpread(spsBeverages, e.BeverageItems());
    FillSpread(spsRental, e.RentalItems());
    FillSpread(spsLabor, e.LaborItems());
    FillSpread(spsMiscellaneous, e.MiscItems());
}

// ---------------------------------------------------------------------------------------
// Charge summary page

void EventSelectionsPage::buildSummary()
{
    // The summary is a separate child widget held in m_summary; it is not placed in this page's
    // own layout.
    auto *page = m_summary = new QWidget(this);
    page->setObjectName(QStringLiteral("fraSummary"));
    // Rate boxes run from 0 to max: tax and discount up to 100, the service charge percentage up
    // to 10000.
    const auto rate = [page](const char *name, const QString &format, double max) {
        auto *e = new DoubleEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDisplayFormat(format);
        e->SetRange(0, max);
        return e;
    };
    const auto check = [page](const char *name, const QString &text) {
        auto *c = new CheckBox(text, page);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    achkUseDefaultPrices = check("achkUseDefaultPrices", QStringLiteral("Use &Line Item Pricing"));
    acurPerPerson = new CurrencyEdit(page);
    acurPerPerson->setObjectName(QStringLiteral("acurPerPerson"));
    // The price per person is the only amount box the user may edit, from -10000 to 10000;
    // showAmount still shows larger values the event reports.
    acurPerPerson->SetRange(-10000, 10000);
    acurFoodTotal = amountBox(page, "acurFoodTotal");
    acurBeverageTotal = amountBox(page, "acurBeverageTotal");
    acurRentalTotal = amountBox(page, "acurRentalTotal");
    acurLaborTotal = amountBox(page, "acurLaborTotal");
    acurMiscTotal = amountBox(page, "acurMiscTotal");
    acurServiceCharge = amountBox(page, "acurServiceCharge");
    acurSubtotal = amountBox(page, "acurSubtotal");
    acurSalesTax = amountBox(page, "acurSalesTax");
    acurTotalCharges = amountBox(page, "acurTotalCharges");
    acurPayments = amountBox(page, "acurPayments");
    acurBalance = amountBox(page, "acurBalance");
    adblTaxRate = rate("adblTaxRate", QStringLiteral("0.000"), 100);
    acurTaxable = amountBox(page, "acurTaxable");
    chkTaxFood = check("chkTaxFood", QStringLiteral("F&ood Is Taxable"));
    chkTaxLabor = check("chkTaxLabor", QStringLiteral("&Labor Is Taxable"));
    chkTaxOnServiceChg = check("chkTaxOnServiceChg", QStringLiteral("Ser&vice Chg. Is Taxable"));
    chkTaxExempt = check("chkTaxExempt", QStringLiteral("Tax &Exempt"));
    adblDiscountPercent = rate("adblDiscountPercent", QStringLiteral("0.0"), 100);
    acurDiscountAmt = amountBox(page, "acurDiscountAmt");
    adblServiceChgPercent = rate("adblServiceChgPercent", QStringLiteral("0.0"), 10000);
    achkFood = check("achkFood", QStringLiteral("Food"));
    achkBeverage = check("achkBeverage", QStringLiteral("Beverage"));
    achkRental = check("achkRental", QStringLiteral("Rental"));
    achkMiscellaneous = check("achkMiscellaneous", QStringLiteral("Miscellaneous"));
    achkLabor = check("achkLabor", QStringLiteral("Labor"));

    auto *summary = new QGroupBox(QStringLiteral("Summary"), page);
    auto *s = new QGridLayout(summary);
    const std::pair<const char *, NumberEdit *> rows[] = {
        {"Price Per Person:", acurPerPerson},
        {"Food Total:", acurFoodTotal},
        {"Beverage Total:", acurBeverageTotal},
        {"Rental Total:", acurRentalTotal},
        {"Labor Total:", acurLaborTotal},
        {"Misc. Total:", acurMiscTotal},
        {"Service Charge:", acurServiceCharge},
        {"Subtotal:", acurSubtotal},
        {"Sales Tax:", acurSalesTax},
        {"Total Charges:", acurTotalCharges},
        {"Payments:", acurPayments},
        {"Balance Due:", acurBalance},
    };
    int r = 0;
    for (const auto &[text, box] : rows) {
        s->addWidget(caption(nullptr, QString::fromLatin1(text), box), r, 0);
        s->addWidget(box, r++, 1);
    }
    // The stretch below the last row keeps the amount rows packed at the top.
    s->setRowStretch(r, 1);

    auto *taxation = new QGroupBox(QStringLiteral("Taxation"), page);
    auto *t = new QGridLayout(taxation);
    EditorLayout::row(t, 0, caption(nullptr, QStringLiteral("Percentage:"), adblTaxRate), adblTaxRate);
    EditorLayout::row(t, 1, caption(nullptr, QStringLiteral("Taxable Amount:"), acurTaxable), acurTaxable);
    t->addWidget(chkTaxFood, 0, 2);
    t->addWidget(chkTaxLabor, 1, 2);
    t->addWidget(chkTaxOnServiceChg, 2, 2);
    t->addWidget(chkTaxExempt, 3, 2);
    t->setColumnStretch(3, 1);

    auto *discount = new QGroupBox(QStringLiteral("Discount"), page);
    auto *d = new QGridLayout(discount);
    EditorLayout::row(d, 0, caption(nullptr, QStringLiteral("Percentage:"), adblDiscountPercent), adblDiscountPercent);
    EditorLayout::row(d, 1, caption(nullptr, QStringLiteral("Amount:"), acurDiscountAmt), acurDiscountAmt);
    d->setColumnStretch(2, 1);

    auto *service = new QGroupBox(QStringLiteral("Service Charge"), page);
    auto *v = new QGridLayout(service);
    EditorLayout::row(v, 0, caption(nullptr, QStringLiteral("Percentage:"), adblServiceChgPercent),
                      adblServiceChgPercent);
    v->addWidget(new QLabel(QStringLiteral("Charged On:"), service), 1, 0, Qt::AlignTop);
    auto *on = new QGridLayout;
    on->addWidget(achkFood, 0, 0);
    on->addWidget(achkBeverage, 0, 1);
    on->addWidget(achkRental, 0, 2);
    on->addWidget(achkMiscellaneous, 1, 0);
    on->addWidget(achkLabor, 1, 1);
    v->addLayout(on, 1, 1, 1, 2);
    v->setColumnStretch(2, 1);

    // The three frames on the right line their boxes up under each other.
    const int labels = fontMetrics().horizontalAdvance(QStringLiteral("Taxable Amount:")) + 12;
    // Each frame's first column is as wide as its longest caption, plus 12 pixels.
    for (QGridLayout *g : {t, d, v})
        g->setColumnMinimumWidth(0, labels);

    auto *right = new QVBoxLayout;
    auto *pricing = new QHBoxLayout;
    pricing->addStretch();
    pricing->addWidget(achkUseDefaultPrices);
    right->addLayout(pricing);
    right->addWidget(taxation);
    right->addWidget(discount);
    right->addWidget(service);
    right->addStretch();
    auto *l = new QHBoxLayout(page);
    l->addWidget(summary, 2);
    l->addLayout(right, 3);

    // The tab order runs from the price per person through the pricing, tax, discount and
    // service-charge controls, skipping the read-only totals.
    setTabOrder(acurPerPerson, achkUseDefaultPrices);
    setTabOrder(achkUseDefaultPrices, adblTaxRate);
    setTabOrder(adblTaxRate, chkTaxFood);
    setTabOrder(chkTaxFood, chkTaxLabor);
    setTabOrder(chkTaxLabor, chkTaxOnServiceChg);
    setTabOrder(chkTaxOnServiceChg, chkTaxExempt);
    setTabOrder(chkTaxExempt, adblDiscountPercent);
    setTabOrder(adblDiscountPercent, adblServiceChgPercent);
    setTabOrder(adblServiceChgPercent, achkFood);
    setTabOrder(achkFood, achkBeverage);
    setTabOrder(achkBeverage, achkRental);
    setTabOrder(achkRental, achkMiscellaneous);
    setTabOrder(achkMiscellaneous, achkLabor);

    // The number boxes notify only what the user types: they write without a loading test.
    const auto typed = [this](NumberEdit *box, const char *name, Currency (clsEvent::*read)() const,
                              void (clsEvent::*write)(Currency)) {
        // Each typed box writes through writeTyped on every Change. When the box takes the focus,
        // it forgets the value saved during its last round of typing, so the next round saves
        // afresh.
        connect(box, &NumberEdit::Change, this,
                vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                          [this, box, read, write] { writeTyped(box, read, write); }));
        // FocusIn is parented to the box's line edit, so it lives exactly as long as that edit.
        new FocusIn(box->lineEdit(), [this, box] { m_typedFrom.remove(box); });
    };
    typed(acurPerPerson, "acurPerPerson", &clsEvent::PricePerPerson, &clsEvent::setPricePerPerson);
    typed(adblTaxRate, "adblTaxRate", &clsEvent::SalesTaxRate, &clsEvent::setSalesTaxRate);
    typed(adblDiscountPercent, "adblDiscountPercent", &clsEvent::DiscountRate, &clsEvent::setDiscountRate);
    typed(adblServiceChgPercent, "adblServiceChgPercent", &clsEvent::ServiceChgRate, &clsEvent::setServiceChgRate);

    // The check boxes notify every change, the program's too: they write only when not loading.
    // A change the event refuses (its amounts would pass the range of money) is taken back.
    const auto flag = [this](CheckBox *box, const char *name, int (clsEvent::*read)() const,
                             void (clsEvent::*write)(int)) {
        // The same handler serves every flag box: it reads the box's value and writes it through
        // the given setter.
        connect(box, &CheckBox::Click, this,
                vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Click")), [this, box, read, write] {
                    // DisplayPricing and showFlag run with m_bLoading set, so a change made by the
                    // program writes nothing back.
                    if (m_bLoading)
                        return;
                    try {
                        (m_objThis.get()->*write)(box->Value());
                    } catch (...) {
                        // The box returns to the value the event kept, through showFlag so that
                        // this change writes nothing, and the error then goes on.
                        showFlag(box, (m_objThis.get()->*read)());
                        throw;
                    }
                }));
    };
    flag(achkFood, "achkFood", &clsEvent::ServiceChgOnFood, &clsEvent::setServiceChgOnFood);
    flag(achkBeverage, "achkBeverage", &clsEvent::ServiceChgOnBeverages, &clsEvent::setServiceChgOnBeverages);
    flag(achkRental, "achkRental", &clsEvent::ServiceChgOnRental, &clsEvent::setServiceChgOnRental);
    flag(achkMiscellaneous, "achkMiscellaneous", &clsEvent::ServiceChgOnMiscellaneous,
         &clsEvent::setServiceChgOnMiscellaneous);
    flag(achkLabor, "achkLabor", &clsEvent::ServiceChgOnLabor, &clsEvent::setServiceChgOnLabor);
    flag(chkTaxFood, "chkTaxFood", &clsEvent::TaxOnFood, &clsEvent::setTaxOnFood);
    flag(chkTaxLabor, "chkTaxLabor", &clsEvent::TaxOnLabor, &clsEvent::setTaxOnLabor);
    flag(chkTaxOnServiceChg, "chkTaxOnServiceChg", &clsEvent::TaxOnServiceChg, &clsEvent::setTaxOnServiceChg);
    connect(
        achkUseDefaultPrices, &CheckBox::Click, this,
        vb::guard(procedure(QStringLiteral("achkUseDefaultPrices_Click")), [this] { achkUseDefaultPrices_Click(); }));
    connect(chkTaxExempt, &CheckBox::Click, this,
            vb::guard(procedure(QStringLiteral("chkTaxExempt_Click")), [this] { chkTaxExempt_Click(); }));
}

void EventSelectionsPage::ClearSummary()
{
    // The totals under the five grids are cleared along with the summary amounts.
    for (NumberEdit *e : std::initializer_list<NumberEdit *>{
             acurPerPerson, acurFoodTotal, acurBeverageTotal, acurRentalTotal, acurLaborTotal, acurMiscTotal,
             acurServiceCharge, acurSubtotal, acurTaxable, acurSalesTax, acurTotalCharges, acurPayments, acurBalance,
             acurDiscountAmt, acurTotalFood, acurTotalBar, acurTotalRental, acurTotalLabor, acurTotalMisc})
        e->Clear();
}

void EventSelectionsPage::DisplayPricing()
{
    const clsEvent &e = *m_objThis;
    // Values saved from earlier typing are forgotten, so a later refused entry falls back to the
    // values shown now.
    m_typedFrom.clear();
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
    // A box that is set to the value it has already raises nothing: the screen follows anyway.
    chkTaxExempt_Click();
    adblDiscountPercent->SetValue(e.DiscountRate());
    achkUseDefaultPrices->SetValue(e.UseDefaultPricing());
    achkUseDefaultPrices_Click();
    // Per person and payments go through showAmount because the event may hold amounts beyond
    // these boxes' ranges.
    showAmount(acurPerPerson, e.PricePerPerson());
    showAmount(acurPayments, m_objThis->TotalPayments());
}

// Only the values an account may bring are refreshed: exemption, tax rate and discount. When a
// value changes, the box's handler follows and, outside loading, writes it back into the event.
void EventSelectionsPage::displayAccountPricing()
{
    const clsEvent &e = *m_objThis;
    chkTaxExempt->SetValue(e.TaxExempt());
    adblTaxRate->SetValue(e.SalesTaxRate());
    adblDiscountPercent->SetValue(e.DiscountRate());
}

void EventSelectionsPage::DisplaySummary()
{
    clsEvent &e = *m_objThis;
    // While the user is typing the price per person, the summary set off by that write must not
    // overwrite the box being typed in.
    if (!m_bTypingPerPerson)
        showAmount(acurPerPerson, e.PricePerPerson());
    showAmount(acurFoodTotal, e.FoodTotal());
    showAmount(acurBeverageTotal, e.BeverageTotal());
    showAmount(acurRentalTotal, e.RentalTotal());
    showAmount(acurLaborTotal, e.LaborTotal());
    showAmount(acurMiscTotal, e.MiscTotal());
    showAmount(acurServiceCharge, e.ServiceCharge());
    showAmount(acurSubtotal, e.Subtotal());
    showAmount(acurTaxable, e.TaxableAmt());
    showAmount(acurSalesTax, e.SalesTax());
    showAmount(acurDiscountAmt, e.DiscountAmt());
    showAmount(acurTotalCharges, e.TotalCharges());
    showAmount(acurPayments, e.TotalPayments());
    showAmount(acurBalance, e.Balance());
    showAmount(acurTotalFood, e.FoodTotal());
    showAmount(acurTotalBar, e.BeverageTotal());
    showAmount(acurTotalRental, e.RentalTotal());
    showAmount(acurTotalLabor, e.LaborTotal());
    showAmount(acurTotalMisc, e.MiscTotal());
}

void EventSelectionsPage::achkUseDefaultPrices_Click()
{
    // With line item pricing, the per-person box is shown but not edited. Otherwise the per-person
    // price is typed, and the food total box shows it under the label Per Person Pricing.
    if (achkUseDefaultPrices->Value() == 1) {
        acurPerPerson->SetReadOnly(true);
        acurPerPerson->SetTabStop(false);
        acurPerPerson->SetBackColor(buttonFace());
        lblTotalFoodItems->setText(QStringLiteral("Total Food Charges:"));
    } else {
        acurPerPerson->SetReadOnly(false);
        acurPerPerson->SetTabStop(true);
        acurPerPerson->SetBackColor(windowBack());
        lblTotalFoodItems->setText(QStringLiteral("Per Person Pricing"));
        showAmount(acurTotalFood, acurPerPerson->CurrencyValue());
    }
    // The screen follows in every case, but the event is written only outside loading, so not when
    // DisplayPricing calls this.
    if (m_bLoading)
        return;
    try {
        m_objThis->setUseDefaultPricing(achkUseDefaultPrices->Value());
    } catch (...) {
        showFlag(achkUseDefaultPrices, m_objThis->UseDefaultPricing());
        throw;
    }
}

void EventSelectionsPage::chkTaxExempt_Click()
{
    const bool exempt = chkTaxExempt->Value() == 1;
    // Exemption only disables the three tax flags; their values stay as they are.
    for (CheckBox *box : {chkTaxFood, chkTaxLabor, chkTaxOnServiceChg})
        box->setEnabled(!exempt);
    if (m_bLoading)
        return;
    try {
        m_objThis->setTaxExempt(chkTaxExempt->Value());
    } catch (...) {
        showFlag(chkTaxExempt, m_objThis->TaxExempt());
        throw;
    }
}

void EventSelectionsPage::showFlag(CheckBox *box, int value)
{
    // The box's click handler follows (the screen around it too) but writes nothing.
    const bool loading = m_bLoading;
    // The earlier loading state comes back through the scope guard even if SetValue throws, so a
    // showFlag made during loading leaves loading on.
    setLoading(true);
    const auto done = qScopeGuard([this, loading] { setLoading(loading); });
    box->SetValue(value);
}

void EventSelectionsPage::writeTyped(NumberEdit *box, Currency (clsEvent::*read)() const,
                                     void (clsEvent::*write)(Currency))
{
    clsEvent &e = *m_objThis;
    // The event's value from before the first keystroke is saved once per focus. Typing 8.5 over a
    // tax rate of 8 fires Change at 8. and at 8.5, and 8 stays saved throughout.
    if (!m_typedFrom.contains(box))
        m_typedFrom.insert(box, (e.*read)());
    // The summary that follows leaves the price per person the user types alone.
    m_bTypingPerPerson = box == acurPerPerson;
    // The flag drops when this function returns, on success or on error alike, so later summaries
    // show the event's price again.
    const auto done = qScopeGuard([this] { m_bTypingPerPerson = false; });
    // If the event refuses the typed value, it is given back the value saved before typing. If
    // that fails too, the event keeps whatever it last took; either way the box shows the event's
    // value and the error goes on.
    try {
        (e.*write)(box->CurrencyValue());
    } catch (...) {
        try {
            (e.*write)(m_typedFrom.value(box));
        } catch (...) {
            // The event keeps the last value it took; the box shows that one.
        }
        showAmount(box, (e.*read)());
        throw;
    }
}

void EventSelectionsPage::m_objThis_GuestCountChanged(bool &update)
{
    // update is true only when the user answers Yes.
    update = vb::MsgBox(QStringLiteral("Update the <Per Person> quantities now?"), vb::vbYesNo | vb::vbQuestion)
        == vb::vbYes;
}
