// Shows every control of the widget kit in one window, filled the way the
// windows fill them, for looking at them under a real display.
//   gallery [--screenshot file.png]
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ColumnList.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/Format.h"
#include "platform/ui/Named.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using ui::named;

namespace {

// Draws a 16 by 16 icon on a transparent background: a 12 by 12 rounded square set 2 pixels in
// from each edge, filled with the given color and outlined in a darker shade of it.
QIcon swatch(const QColor &color)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(color);
    p.setPen(color.darker());
    p.drawRoundedRect(2, 2, 12, 12, 2, 2);
    return QIcon(pm);
}

// Builds the form of single-value controls. Each control gets its object name through named() and
// is then configured. The rows go into a QFormLayout set on the group box, which becomes the
// parent of every widget added to it.
QWidget *listsAndEdits()
{
    auto *box = new QGroupBox(QStringLiteral("Lists and edits"));
    auto *form = new QFormLayout(box);

    auto *status = named(new ListCombo, "acboStatus");
    // Each row string holds three tab-separated fields. The first two are hidden and column 2
    // supplies the shown text, so "1\tBNC\tBooked - No Contract" displays as Booked - No Contract.
    status->SetColumnHidden(0, true);
    status->SetColumnHidden(1, true);
    status->SetTextColumn(2);
    const char *rows[] = {"0\tPROP\tProposal", "1\tBNC\tBooked - No Contract", "2\tBWC\tBooked - With Contract",
                          "3\tCXL\tCancelled", "4\tEXEC\tExecuted"};
    for (const char *r : rows)
        status->AddItem(QString::fromLatin1(r));
    // Selection is set only after all five rows exist, so index 1 already names a row.
    status->SetListIndex(1);
    form->addRow(QStringLiteral("Status:"), status);

    auto *accounts = named(new ListCombo, "acboAccounts");
    // Unlike acboStatus this combo gets the drop-down combo style and keeps column 1 visible; only
    // column 0 is hidden and column 2 gives the text.
    accounts->SetStyle(ListCombo::StyleDropDownCombo);
    accounts->SetColumnHidden(0, true);
    accounts->SetTextColumn(2);
    accounts->AddItem(QStringLiteral("10\tACME\tAcme Catering Supply"));
    accounts->AddItem(QStringLiteral("11\tBAKER\tBaker Hall"));
    // The text "Bak" is set directly rather than chosen by index. It matches only the start of the
    // row text Baker Hall.
    accounts->SetText(QStringLiteral("Bak"));
    form->addRow(QStringLiteral("Account:"), accounts);

    auto *phone = named(new MaskEdit, "amskPhone1");
    // The value below has ten digits, the same count as the # places before "ext", so the
    // extension part is left without digits.
    phone->SetMask(QStringLiteral("(###) ###-#### ext #####"));
    phone->SetValue(QStringLiteral("5551234567"));
    form->addRow(QStringLiteral("Phone 1:"), phone);

    auto *fax = named(new MaskEdit, "amskFax");
    fax->SetMask(QStringLiteral("(###) ###-####"));
    // Read-only fields here also get the RGB 192 back color set by hand. The balance and the food
    // total use the same SetReadOnly plus SetBackColor pairing.
    fax->SetReadOnly(true);
    fax->SetBackColor(QColor(192, 192, 192));
    form->addRow(QStringLiteral("Fax:"), fax);

    auto *date = named(new DateTimeEdit, "adatEventDate");
    // The date is given as month/day/year text, the same order the payment grid uses for its date
    // column.
    date->SetText(QStringLiteral("12/14/2026"));
    form->addRow(QStringLiteral("Event Date:"), date);

    auto *time = named(new DateTimeEdit, "adatTime1");
    // The display format and the text share one shape: hour, two-digit minutes, then the am/pm
    // marker.
    time->SetDisplayFormat(QStringLiteral("h:nn ap"));
    time->SetText(QStringLiteral("6:30 PM"));
    form->addRow(QStringLiteral("Time:"), time);

    auto *count = named(new LongEdit, "alngEstCount");
    // The range is set before the value, and 120 lies inside 0 to 30000.
    count->SetRange(0, 30000);
    count->SetValue(120);
    form->addRow(QStringLiteral("Est. Count:"), count);

    auto *rate = named(new DoubleEdit, "adblTaxRate");
    // The format "0.000" asks for three decimal places. The range 0 to 100 fits the Percentage
    // label of this row.
    rate->SetDisplayFormat(QStringLiteral("0.000"));
    rate->SetRange(0, 100);
    rate->SetValue(7.25);
    form->addRow(QStringLiteral("Percentage:"), rate);

    auto *balance = named(new CurrencyEdit, "acurBalance");
    balance->SetRange(-1000000, 1000000);
    balance->SetValue(1234.5);
    balance->SetReadOnly(true);
    // Besides being read-only and gray, the balance is taken out of the tab order.
    balance->SetTabStop(false);
    balance->SetBackColor(QColor(192, 192, 192));
    form->addRow(QStringLiteral("Balance:"), balance);

    auto *checks = new QHBoxLayout;
    // CheckEdit is set through a numeric SetValue, while the Tax Exempt box beside it is a plain
    // CheckBox left at its default.
    auto *food = named(new CheckEdit(QStringLiteral("Food")), "achkFood");
    food->SetValue(1);
    checks->addWidget(food);
    checks->addWidget(named(new CheckBox(QStringLiteral("Tax Exempt")), "chkTaxExempt"));
    checks->addStretch();
    form->addRow(QStringLiteral("Charged On:"), checks);

    // Each row has four tab-separated fields, with columns 0, 1 and 3 hidden and column 2 shown.
    // The extended multi-select mode is chosen for this list.
    auto *available = named(new ColumnList, "alstAvailable");
    available->SetMultiSelect(ColumnList::MultiSelectExtended);
    available->SetColumnHidden(0, true);
    available->SetColumnHidden(1, true);
    available->SetColumnHidden(3, true);
    available->SetTextColumn(2);
    available->AddItem(QStringLiteral("0\t1\tEvent Sheets\tEvent Sheets"));
    available->AddItem(QStringLiteral("5\t1\tFunction Sheet\tFunction Sheet"));
    available->AddItem(QStringLiteral("0\t2\tInvoices\tInvoices"));
    available->AddItem(QStringLiteral("7\t2\tInvoice - Detail\tInvoice - Detail"));
    // Indexes 0 and 2 are the rows whose first field is 0, Event Sheets and Invoices, and they are
    // styled red and bold as headings. If rows are added or reordered, this index list has to
    // follow them.
    for (int heading : {0, 2}) {
        available->SetItemForeColor(heading, QColor(255, 0, 0));
        available->SetItemBold(heading, true);
    }
    available->setMinimumHeight(90);
    form->addRow(QStringLiteral("Available:"), available);
    return box;
}

// Builds the five-page tab with the food grid on its first page. The other four pages get no
// content, and page 4 is disabled.
QWidget *selectionsGrid()
{
    auto *tab = named(new IndexTab, "tabSelections");
    // Captions are separated by |, and & marks the keyboard character of each. Tab indexes count
    // from 0, as Page(0) below shows, so index 4 is Miscellaneous.
    tab->SetCaption(QStringLiteral("F&ood|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));
    tab->SetTabEnabled(4, false);
    auto *grid = named(new SpreadGrid, "spsFood");
    grid->SetTag(QStringLiteral("a"));
    // Grid columns are numbered from 1, which is why the heading and width arrays are read at c -
    // 1. MaxRows starts at 1 and grows as lines are written below.
    grid->SetMaxCols(10);
    grid->SetMaxRows(1);
    const char *headings[] = {"ItemID", "AcctCode", "Description", "Detail", "Qty",
                              "UOM",    "Cost",     "Price",       "Tax",    "Extended"};
    // Widths line up with the headings by position. ItemID, AcctCode, Detail, Cost and Tax are
    // given a width of 0.
    const double widths[] = {0, 0, 25, 0, 7, 8.25, 0, 9, 0, 9.75};
    for (int c = 1; c <= 10; ++c) {
        grid->SetColHeading(c, QString::fromLatin1(headings[c - 1]));
        grid->SetColWidth(c, widths[c - 1]);
    }
    // Cell types are set with row -1 for whole columns. Description is an edit, Qty and Price are
    // floats with their own ranges, and UOM is a combo with tab-separated choices. Tax is a check
    // box, and Extended is static text shaded gray because it is computed below.
    grid->SetTypeEdit(3, -1, 60);
    grid->SetTypeFloat(5, -1, 2, 0, 99999999.99);
    grid->SetTypeComboBox(6, -1, QStringLiteral("Each\tDozen\tPerson\tTray"));
    grid->SetTypeFloat(8, -1, 2, -100000, 100000);
    grid->SetTypeCheckBox(9, -1);
    grid->SetTypeStaticText(10, -1);
    grid->SetBackColor(10, -1, QColor(192, 192, 192));
    const char *lines[][4] = {{"Shrimp Cocktail", "120", "Person", "8.5"},
                              {"Caesar Salad", "120", "Person", "4.25"},
                              {"Prime Rib", "115", "Person", "24.95"}};
    // Redraw is turned off while the three lines are written and turned back on after them. New
    // writes belong between the two calls.
    grid->SetReDraw(false);
    int row = 1;
    for (auto &l : lines) {
        // ItemID gets row + 16, so rows 1 to 3 hold 17, 18 and 19.
        grid->SetText(1, row, QString::number(row + 16));
        grid->SetText(3, row, QString::fromLatin1(l[0]));
        grid->SetText(5, row, QString::fromLatin1(l[1]));
        grid->SetText(6, row, QString::fromLatin1(l[2]));
        grid->SetText(8, row, QString::fromLatin1(l[3]));
        // Extended is Price times Qty. The Price string goes through Currency while Qty becomes a
        // double: for Shrimp Cocktail, 8.5 times 120 gives 1020, which formatCurrency turns into
        // the text of column 10.
        const Currency extended =
            Currency::fromString(QString::fromLatin1(l[3])) * QString::fromLatin1(l[1]).toDouble();
        grid->SetText(10, row, vb::formatCurrency(extended));
        // Raising MaxRows after each line keeps one empty row below the last written one. After
        // three lines row is 4 and the grid has 4 rows, the last one blank.
        grid->SetMaxRows(++row);
    }
    grid->SetReDraw(true);
    // The layout is created on tab page 0, so the grid and the total row sit on the Food page.
    auto *layout = new QVBoxLayout(tab->Page(0));
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total Food Charges:")));
    auto *sum = named(new CurrencyEdit, "acurTotalFood");
    // The total is a fixed value set here, not summed from the grid's Extended column.
    sum->SetValue(4473.75);
    sum->SetReadOnly(true);
    sum->SetBackColor(QColor(192, 192, 192));
    total->addWidget(sum);
    layout->addLayout(total);
    tab->setMinimumHeight(230);
    return tab;
}

// Builds the payments grid with row 1 filled and row 2 shaded to show a whole-row back color.
QWidget *paymentsGrid()
{
    auto *box = new QGroupBox(QStringLiteral("Payments"));
    auto *layout = new QVBoxLayout(box);
    auto *grid = named(new SpreadGrid, "spsPayments");
    grid->SetMaxCols(7);
    grid->SetMaxRows(3);
    const char *headings[] = {"RecNum", "Type", "Payment Date", "Posted By", "Method", "Reference Number", "Amount"};
    for (int c = 1; c <= 7; ++c)
        grid->SetColHeading(c, QString::fromLatin1(headings[c - 1]));
    // Column 1, RecNum, is hidden but still counts in the numbering, so the visible columns start
    // at 2.
    grid->SetColHidden(1, true);
    grid->SetTypeComboBox(2, -1, QStringLiteral("Payment\tDeposit"));
    // Payment Date is typed as a date limited by the two QDate bounds.
    grid->SetTypeDate(3, -1, QDate(1990, 1, 1), QDate(2100, 12, 31));
    grid->SetTypeEdit(4, -1, 3);
    grid->SetTypeComboBox(5, -1, QStringLiteral("Cash\tCheck\tVisa\tMaster Card\tAmex\tDiners Club\tOther"));
    grid->SetTypeEdit(6, -1, 30);
    grid->SetColWidth(6, 15);
    // Amount is a float column from 0 to 1000000. Row 1 below gets its text already formatted with
    // a dollar sign and a thousands separator.
    grid->SetTypeFloat(7, -1, 2, 0, 1000000, true);
    grid->SetText(2, 1, QStringLiteral("Deposit"));
    grid->SetText(3, 1, QStringLiteral("11/2/2026"));
    grid->SetText(4, 1, QStringLiteral("JB"));
    grid->SetText(5, 1, QStringLiteral("Check"));
    grid->SetText(6, 1, QStringLiteral("1001"));
    grid->SetText(7, 1, QStringLiteral("$1,500.00"));
    // Column -1 with row 2 sets the back color across the whole second row. It mirrors the row -1
    // used above for whole columns.
    grid->SetBackColor(-1, 2, QColor(192, 255, 192));
    layout->addWidget(grid);
    return box;
}

// Builds a permission grid whose narrow, locked column 2 carries a color for the level in column
// 4.
QWidget *permissionGrid()
{
    auto *grid = named(new SpreadGrid, "spsPermission");
    grid->SetMaxCols(4);
    grid->SetMaxRows(3);
    // With row headers off and column 1 hidden, the grid shows the unheaded color column followed
    // by Functional Area and Level.
    grid->SetDisplayRowHeaders(false);
    grid->SetColHidden(1, true);
    grid->SetColHeading(2, QString());
    grid->SetColHeading(3, QStringLiteral("Functional Area"));
    grid->SetColHeading(4, QStringLiteral("Level"));
    grid->SetColWidth(2, 2.75);
    grid->SetColWidth(3, 29);
    grid->SetColWidth(4, 10);
    // Column 2 is locked for all rows, so the color cells are not meant for editing.
    grid->SetLock(2, -1, true);
    grid->SetTypeStaticText(3, -1);
    grid->SetTypeComboBox(4, -1, QStringLiteral("Full\tRead Only\tNone"));
    // The three arrays are read at r - 1, so row r pairs an area, a level and a color: Full with
    // green, Read Only with yellow, None with red.
    const char *areas[] = {"Accounts", "Events", "Receivables"};
    const char *levels[] = {"Full", "Read Only", "None"};
    const QColor colors[] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(255, 0, 0)};
    for (int r = 1; r <= 3; ++r) {
        grid->SetText(3, r, QString::fromLatin1(areas[r - 1]));
        grid->SetText(4, r, QString::fromLatin1(levels[r - 1]));
        grid->SetBackColor(2, r, colors[r - 1]);
    }
    return grid;
}

// Builds a group with an index tab used as a filter strip, and a key-based tree beside a
// multi-select list view. Below them come a reservations list with an icon and a two-tab location
// strip.
QWidget *viewsAndTree()
{
    auto *box = new QGroupBox(QStringLiteral("List view, tree, tabs"));
    auto *layout = new QVBoxLayout(box);

    auto *alphabet = named(new IndexTab, "vstabFilter");
    // With pages hidden only the fourteen captions show. Index 13, counted from 0, is the last
    // caption, All.
    alphabet->SetCaption(QStringLiteral("123|ab|cd|ef|gh|ij|kl|mn|op|qr|st|uvw|xyz|All"));
    alphabet->SetShowPages(false);
    alphabet->SetCurrTab(13);
    layout->addWidget(alphabet);

    auto *row = new QHBoxLayout;
    auto *tree = named(new KeyedTree, "tvwCategories");
    tree->SetImageList({swatch(QColor(230, 190, 80)), swatch(QColor(90, 150, 230))});
    // An empty parent key adds a root node. Children name their parent by key: "a" for Food and
    // "b" for Bar - Beverage.
    tree->AddNode(QString(), QStringLiteral("a"), QStringLiteral("Food"), 1, 2);
    tree->AddNode(QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("Appetizers"), 1, 2);
    tree->AddNode(QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("Entrees"), 1, 2);
    tree->AddNode(QString(), QStringLiteral("b"), QStringLiteral("Bar - Beverage"), 1, 2);
    tree->AddNode(QStringLiteral("b"), QStringLiteral("ba"), QStringLiteral("Wine"), 1, 2);
    // Only Food is expanded. Entrees, key ab, is then selected by looking its node up by key.
    tree->Node(QStringLiteral("a")).SetExpanded(true);
    tree->SetSelectedItem(tree->Node(QStringLiteral("ab")));
    tree->setMinimumWidth(150);
    row->addWidget(tree, 1);

    auto *items = named(new KeyedListView, "lvwItems");
    items->SetMultiSelect(true);
    items->setMinimumWidth(330);
    items->resize(330, 150);
    items->AddColumnHeader(QStringLiteral("Description"), 210);
    items->AddColumnHeader(QStringLiteral("UOM"), 60);
    // Cost and Price are given right alignment, while Description and UOM keep the default.
    items->AddColumnHeader(QStringLiteral("Cost"), 60, Qt::AlignRight);
    items->AddColumnHeader(QStringLiteral("Price"), 60, Qt::AlignRight);
    const char *menu[][4] = {{"17*", "Prime Rib", "$9.50", "$24.95"},
                             {"18*", "Salmon Fillet", "$7.25", "$19.95"},
                             {"19*", "Chicken Marsala", "$4.10", "$16.50"}};
    // AddItem returns the row index that SetSubItem needs. The key, such as 17*, comes first, the
    // text fills column 0, and sub-items 1 to 3 fill UOM, Cost and Price.
    for (auto &m : menu) {
        const int i = items->AddItem(QString::fromLatin1(m[0]), QString::fromLatin1(m[1]));
        items->SetSubItem(i, 1, QStringLiteral("Person"));
        items->SetSubItem(i, 2, QString::fromLatin1(m[2]));
        items->SetSubItem(i, 3, QString::fromLatin1(m[3]));
    }
    items->SetSelected(2, true);
    row->addWidget(items, 2);
    layout->addLayout(row, 1);

    auto *reservations = named(new KeyedListView, "lvwReservations");
    // SmallIcons holds a single swatch, and only the first reservation passes an icon argument, 1.
    reservations->SetSmallIcons({swatch(QColor(60, 160, 60))});
    reservations->AddColumnHeader(QStringLiteral("Venue"), 180);
    reservations->AddColumnHeader(QStringLiteral("Block From"), 96);
    reservations->AddColumnHeader(QStringLiteral("Block To"), 96);
    const int i = reservations->AddItem(QStringLiteral("4*"), QStringLiteral("Grand Ballroom"), 1);
    reservations->SetSubItem(i, 1, QStringLiteral("5:00 PM"));
    reservations->SetSubItem(i, 2, QStringLiteral("11:30 PM"));
    const int j = reservations->AddItem(QStringLiteral("5*"), QStringLiteral("Garden Terrace"));
    reservations->SetSubItem(j, 1, QStringLiteral("4:00 PM"));
    reservations->SetSubItem(j, 2, QStringLiteral("6:00 PM"));
    reservations->setMaximumHeight(90);
    layout->addWidget(reservations);

    auto *location = named(new IndexTab, "tabLocation");
    location->SetCaption(QStringLiteral("On Premise|Off Premise"));
    // Index 1, Off Premise, is disabled, leaving On Premise as the enabled tab.
    location->SetTabEnabled(1, false);
    location->setMaximumHeight(60);
    layout->addWidget(location);
    return box;
}

}  // namespace

// Builds the gallery window and either leaves it open, or, given --screenshot and a file name,
// saves an image of it and exits.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString screenshot;
    const QStringList args = app.arguments();
    // indexOf gives -1 when the flag is missing. The second test also requires a value after the
    // flag, so a trailing --screenshot is ignored and the window stays open.
    const int at = int(args.indexOf(QStringLiteral("--screenshot")));
    if (at >= 0 && at + 1 < args.size())
        screenshot = args.at(at + 1);

    QWidget window;
    window.setObjectName(QStringLiteral("frmGallery"));
    window.setWindowTitle(QStringLiteral("FEASTORA widget gallery"));
    // The top layout belongs to window, and each section widget is reparented to it when added.
    auto *top = new QHBoxLayout(&window);
    auto *left = new QVBoxLayout;
    left->addWidget(listsAndEdits());
    left->addWidget(permissionGrid());
    // The left column gets stretch 0 and the right column 1, so extra width goes to the right
    // side. Within the right column the selections, payments and views share height as 3 to 2 to
    // 4.
    top->addLayout(left, 0);
    auto *right = new QVBoxLayout;
    right->addWidget(selectionsGrid(), 3);
    right->addWidget(paymentsGrid(), 2);
    right->addWidget(viewsAndTree(), 4);
    top->addLayout(right, 1);
    window.resize(1180, 960);
    window.show();

    if (!screenshot.isEmpty()) {
        // The 300 ms delay lets the shown window lay out and paint before grab(). The lambda holds
        // window by reference, which is valid because window outlives app.exec(). Saving picks the
        // image format from the file name, and the exit code is 0 on success and 1 if saving
        // fails.
        QTimer::singleShot(300, &window, [&window, screenshot]() {
            const bool ok = window.grab().save(screenshot);
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
