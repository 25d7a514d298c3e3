// Opens the event windows on a small sample database, page by page, and takes a screenshot
// of the screen for each (import -window root). Run under an X server with a window manager:
//   FEASTORA_HOME=<empty folder> DISPLAY=:12 eventshots <output folder>
#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "dao/Database.h"
#include "events/frmEvent.h"
#include "events/frmReservation.h"
#include "events/frmSelectItems.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsEventItems.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "tools/ShotKit.h"

#include <QAction>
#include <QDir>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

namespace {

using shotkit::everyPage;
using shotkit::shoot;

// Runs a statement on the library's database with optional bound parameters, the same as
// shotkit::exec.
void exec(const QString &sql, const QVariantList &params = {})
{
    modCommon::g_objApp->database().execute(sql, params);
}

// Fills the category tree and the item catalogue that the item picker lists.
void sampleCatalogue()
{
    // Each row is a parent key, a key and a description, so a1 to a3 sit under a, b1 and b2 under
    // b, and so on.
    const QList<QStringList> categories = {
        {"a", "a1", "Appetizers"}, {"a", "a2", "Entrees"}, {"a", "a3", "Desserts"},      {"b", "b1", "Wine"},
        {"b", "b2", "Beer"},       {"c", "c1", "Linens"},  {"d", "d1", "Service Staff"}, {"e", "e1", "Flowers"}};
    for (const QStringList &c : categories)
        exec(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
             {c[0], c[1], c[2]});
    // Each row is a category key, description, unit, cost and price. Crab Cakes has a null unit.
    const QList<QVariantList> items = {
        {"a1", "Baked Brie en Croute", "Tray", 12.0, 30.0}, {"a1", "Crab Cakes", QVariant(), 1.5, 3.25},
        {"a1", "Stuffed Dates", "Dozen", 4.0, 9.0},         {"a1", "Shrimp Cocktail", "Per Person", 3.1, 7.95},
        {"a2", "Grilled Salmon", "Per Person", 8.0, 21.0},  {"b1", "House Merlot", "Case", 60.0, 1450.0},
        {"c1", "Ivory Table Linen", "Each", 2.0, 12.5},     {"d1", "Bartender", "Hour", 15.0, 35.0},
        {"e1", "Centrepiece, roses", "Each", 18.0, 45.0},
    };
    // Every item goes into department Deli. Its code is IT plus the description's qHash modulo
    // 1000, a number from 0 to 999, so two descriptions can get the same code.
    for (const QVariantList &i : items)
        exec(QStringLiteral("INSERT INTO Items (CategoryCode, Description, UOM, Cost, Price, Department, ItemCode) "
                            "VALUES (?, ?, ?, ?, ?, 'Deli', ?)"),
             {i[0], i[1], i[2], i[3], i[4], QStringLiteral("IT") + QString::number(qHash(i[1].toString()) % 1000)});
}

// Opens the event item dialog on one line of a standalone item list of class a, with one shot per
// page. The line belongs to no event and is never saved.
void itemDialog()
{
    clsEventItems lines(QLatin1Char('a'));
    // The 12 and 30 match the cost and price in the catalogue row for this item, the 4 is the
    // quantity, and the last 0 leaves the line untaxed.
    auto line = lines.Add(QStringLiteral("Baked Brie en Croute"), QStringLiteral("a1"),
                          QStringLiteral("Wheel of brie in puff pastry, served with crackers"), QStringLiteral("Tray"),
                          Currency::fromDouble(12), Currency::fromDouble(30), 4, 0);
    line->setDepartment(QStringLiteral("Bakery"));
    line->setItemCode(QStringLiteral("BRIE01"));
    line->setPrepNotes(QStringLiteral("Bake 25 minutes at 400F; rest 10 minutes."));
    shotkit::openRecord(QStringLiteral("frmEventItem"), line,
                        [](QWidget *w) { everyPage(w, QStringLiteral("frmEventItem")); });
}

void itemPicker()
{
    // The picker is created directly and run through withHook, because it has no record object to
    // be given.
    std::unique_ptr<QWidget> picker(modForms::CreateForm(QStringLiteral("frmSelectItems")));
    shotkit::withHook(
        QStringLiteral("frmSelectItems"),
        [](QWidget *w) {
            // A category clicked and an item of it clicked, as a user picks them.
            auto *categories = w->findChild<KeyedTree *>(QStringLiteral("tvwCategories"));
            QTreeWidget *tree = categories->treeWidget();
            QTreeWidgetItem *category = categories->Node(QStringLiteral("a1")).item();
            tree->scrollToItem(category);  // opens the categories above it
            // QTest sends a synthetic click to the tree's viewport at the centre of the category's
            // row. visualItemRect is already in viewport coordinates, so no mapping is needed.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(category).center());
            auto *items = w->findChild<KeyedListView *>(QStringLiteral("lvwItems"));
            QWidget *rows = items->treeWidget()->viewport();
            // itemCenter is in the list widget's coordinates, so it is mapped into the viewport
            // before row 2 is clicked.
            QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFrom(items, items->itemCenter(2)));
            // The shots are taken after both clicks.
            everyPage(w, QStringLiteral("frmSelectItems"));
        },
        [&] { static_cast<frmSelectItems *>(picker.get())->DoModal(); });
}

// Saves an event with lines in all five item lists and opens it in the event editor. It takes one
// shot per selections tab, then the summary with default pricing on and then off.
void eventEditor()
{
    clsAccount account;
    account.setAccountID(QStringLiteral("ACME"));
    account.setAccountName(QStringLiteral("Acme Widgets"));
    account.ApplyEdit();
    clsEvent e;
    e.setEventName(QStringLiteral("Spring Gala"));
    e.setEventDate(QStringLiteral("3/14/2027"));
    e.ChangeAccount(account.AccountNum());
    e.setEstCount(120);
    e.setGtyCount(110);
    // Default pricing starts on, so the first summary shot uses it and the second, taken after the
    // box is cleared, does not.
    e.setUseDefaultPricing(1);
    e.setSalesTaxRate(Currency::fromDouble(8.25));
    e.setTaxOnFood(1);
    e.setServiceChgRate(Currency::fromDouble(18));
    e.setServiceChgOnFood(1);
    e.setServiceChgOnBeverages(1);
    e.setDiscountRate(Currency::fromDouble(5));
    // Adds a line with no details and no cost. taxable defaults to 0, so only the lines given 1
    // are taxable.
    const auto line = [](clsEventItems &items, const char *d, const char *code, const char *uom, double qty,
                         double price, int taxable = 0) {
        items.Add(QString::fromUtf8(d), QString::fromLatin1(code), {}, QString::fromLatin1(uom), {},
                  Currency::fromDouble(price), qty, taxable);
    };
    line(e.FoodItems(), "Baked Brie en Croute", "a1", "Tray", 4, 30);
    line(e.FoodItems(), "Grilled Salmon", "a2", "Per Person", 110, 21);
    line(e.FoodItems(), "Chocolate Torte", "a3", "Each", 10, 38.5);
    line(e.BeverageItems(), "House Merlot", "b1", "Case", 3, 145, 1);
    line(e.BeverageItems(), "Craft Beer", "b2", "Case", 5, 42, 1);
    line(e.RentalItems(), "Ivory Table Linen", "c1", "Each", 14, 12.5, 1);
    line(e.RentalItems(), "Chairs", "cz", "Each", 120, 3.25, 1);
    line(e.LaborItems(), "Bartender", "d1", "Hour", 12, 35);
    line(e.LaborItems(), "Servers", "dz", "Hour", 40, 28);
    line(e.MiscItems(), "Centrepiece, roses", "e1", "Each", 14, 45, 1);
    line(e.MiscItems(), "Valet parking", "ez", "<None>", 1, 350);
    // The event is saved and then loaded into a new object by number, so the editor shows it as
    // stored.
    e.ApplyEdit();
    auto event = std::make_shared<clsEvent>();
    event->Load(e.EventNum());

    shotkit::openRecord(QStringLiteral("frmEvent"), event, [](QWidget *w) {
        // Sets a fixed size of 1000 by 700 for all the shots of this editor.
        w->resize(1000, 700);
        w->raise();
        w->activateWindow();
        auto *details = w->findChild<IndexTab *>(QStringLiteral("tabDetails"));
        auto *selections = w->findChild<IndexTab *>(QStringLiteral("tabSelections"));
        // The selections strip sits on the first page of tabDetails, so that page is shown before
        // its tabs are stepped through.
        details->SetCurrTab(0);
        for (int i = 0; i < selections->NumTabs(); ++i) {
            selections->SetCurrTab(i);
            shoot(QStringLiteral("frmEvent-selections-%1").arg(i + 1));
        }
        // Page index 6 of tabDetails is the page shot under the summary names.
        details->SetCurrTab(6);
        shoot(QStringLiteral("frmEvent-summary"));
        // Clearing the default prices box changes the summary before the second shot.
        w->findChild<CheckBox *>(QStringLiteral("achkUseDefaultPrices"))->SetValue(0);
        shoot(QStringLiteral("frmEvent-summary-perperson"));
        w->hide();
    });
}

// The payments grid as the office types into it: a type and a method named by their first
// letters, completed from the lists.
void paymentsDialog()
{
    // Loads the event with the highest number, which is the one eventEditor saved, so eventEditor
    // must run first. With no events, Max gives null and toLongLong gives 0.
    auto event = std::make_shared<clsEvent>();
    event->Load(modCommon::g_objApp->database()
                    .openRecordset(QStringLiteral("SELECT Max(EventNum) AS N FROM Events"))
                    ->value(0)
                    .toLongLong());
    event->Payments().Add(QStringLiteral("Deposit"), QStringLiteral("2/1/2027"), QStringLiteral("JS"),
                          QStringLiteral("Check"), QStringLiteral("1042"), Currency::fromDouble(1500));
    // One saved payment of 1500 gives the grid a filled row before any typing starts.
    event->ApplyEdit();
    shotkit::openRecord(QStringLiteral("frmPayments"), event, [](QWidget *w) {
        w->raise();
        w->activateWindow();
        shotkit::settle();
        // The bottom edge under the grid and buttons, at the designed size and larger.
        shoot(QStringLiteral("frmPayments"));
        // The designed size is kept so the window can go back to it before the typing shots.
        const QSize designed = w->size();
        // Makes the window 200 pixels wider and 160 taller than designed, to show the bottom edge
        // at a larger size.
        w->resize(designed + QSize(200, 160));
        shoot(QStringLiteral("frmPayments-resized"));
        w->findChild<IndexTab *>(QStringLiteral("tabPayments"))->SetCurrTab(1);
        shoot(QStringLiteral("frmPayments-billto-resized"));
        w->findChild<IndexTab *>(QStringLiteral("tabPayments"))->SetCurrTab(0);
        w->resize(designed);
        auto *grid = w->findChild<SpreadGrid *>(QStringLiteral("spsPayments"));
        // Selects column 2 of the last row, where "pay" is typed and completed from the type list.
        grid->SetActiveCell(2, grid->MaxRows());
        grid->view()->setFocus();
        shotkit::typeText(QStringLiteral("pay"));
        shoot(QStringLiteral("frmPayments-typing-type"));
        shotkit::pressKey(QStringLiteral("Tab"));
        // Selects column 5 of the row before the last, where "mas" is typed and completed from the
        // method list. Column 2 of that same row is then typed in full.
        grid->SetActiveCell(5, grid->MaxRows() - 1);
        shotkit::typeText(QStringLiteral("mas"));
        shoot(QStringLiteral("frmPayments-typing-method"));
        shotkit::pressKey(QStringLiteral("Tab"));
        grid->SetActiveCell(2, grid->MaxRows() - 1);
        shotkit::typeText(QStringLiteral("Check"));
        shotkit::pressKey(QStringLiteral("Tab"));
        shoot(QStringLiteral("frmPayments-typed"));
        // Leaves without saving, so the typed payment is not stored in the database.
        w->findChild<QAction *>(QStringLiteral("mnuFileCloseNoSave"))->trigger();
    });
}

// The reservation dialog and the new event wizard, whose location page shows the venue and
// the block as the dialog does.
void venueDialogs()
{
    // Puts a venue in the database for the reservation dialog and the wizard's location page to
    // show.
    exec(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"), {QStringLiteral("Grand Ballroom")});
    clsEvent event;
    // The dialog works on the reservations of an unsaved, empty event. It is run through withHook
    // because it takes no record object.
    frmReservation reservation;
    reservation.SetReservations(&event.Reservations());
    shotkit::withHook(
        QStringLiteral("frmReservation"), [](QWidget *w) { everyPage(w, QStringLiteral("frmReservation")); },
        [&] { reservation.DoModal(); });
    // The new event wizard opens on a fresh event with nothing set.
    shotkit::openRecord(QStringLiteral("frmNewEvent"), std::make_shared<clsEvent>(),
                        [](QWidget *w) { everyPage(w, QStringLiteral("frmNewEvent")); });
}

}  // namespace

// The calls run in this order because the picker needs the catalogue from sampleCatalogue and
// paymentsDialog loads the event that eventEditor saved.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    shotkit::start(argc, argv);
    shotkit::openLibrary();
    modEvents::RegisterForms();
    sampleCatalogue();

    itemDialog();
    itemPicker();
    eventEditor();
    paymentsDialog();
    venueDialogs();

    // Releases the application before ui::Application app is destroyed after the return.
    modCommon::g_objApp.reset();
    return 0;
}
