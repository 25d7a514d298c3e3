// Opens every list view of the navigator and the pick lists on a small sample database and
// takes a screenshot of the screen for each (import -window root), to look at the headings
// and cells. Run under an X server with a window manager:
//   FEASTORA_HOME=<folder with machine.ini> DISPLAY=:51 viewshots <output folder>
#include "common/modCommon.h"
#include "dao/Database.h"
#include "events/frmSelectList.h"
#include "events/modEvents.h"
#include "platform/controls/DataGrid.h"
#include "platform/ui/Application.h"
#include "tools/ShotKit.h"
#include "views/ListViewBase.h"
#include "views/frmAccounts.h"
#include "views/frmContacts.h"
#include "views/frmEmployees.h"
#include "views/frmEvents.h"
#include "views/frmReceivables.h"
#include "views/frmReportsList.h"
#include "views/frmSelections.h"
#include "views/frmTasks.h"
#include "views/frmVenues.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

namespace {

using shotkit::exec;
using shotkit::lastNumber;

// Fills the sample database through shotkit::exec with a few rows for each list: one account with
// its contact, employees, events, venues, a task, one item category with two items, and a
// document. The day is fixed, so the lists show the same dates on every run.
void sampleRows()
{
    const QDateTime day(QDate(2027, 3, 14), QTime(0, 0));
    exec(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName, Type) VALUES ('ACME', 'Acme Industries', 0)"));
    // lastNumber is read straight after the insert, and the contact below takes it as its
    // AccountNum.
    const qint64 acme = lastNumber();
    exec(QStringLiteral("INSERT INTO Contacts (AccountNum, FirstName, LastName, Company, Position, Phone1, Fax, Email, "
                        "[Default]) VALUES (?, 'Ann', 'Archer', 'Acme Industries', 'Office Manager', '6175551234', "
                        "'6175559876', 'ann@acme.example', -1)"),
         {acme});
    exec(QStringLiteral("INSERT INTO Employees (FirstName, LastName, Position, Department, Phone1, Email) VALUES "
                        "('Bob', 'Baker', 'Chef', 'Kitchen', '6175550101', 'bob@feast.example')"));
    // The widest phone a list shows: every digit of the number and of the extension.
    exec(QStringLiteral("INSERT INTO Employees (FirstName, LastName, Position, Department, Phone1, Email) VALUES "
                        "('Wanda', 'Wide', 'Host', 'Floor', '888888888888888', 'wanda@feast.example')"));
    // The due date lies 60 days before the event day, and the event names its account by the text
    // id 'ACME', not by number.
    exec(QStringLiteral("INSERT INTO Events (EventName, EventDate, DueDate, Status, EstCount, GtyCount, AccountID, "
                        "SubTotal) VALUES ('Spring Gala', ?, ?, 1, 180, 175, 'ACME', 100)"),
         {day, day.addDays(-60)});
    // An event whose contact has no name, and one whose contact has only a last name.
    exec(QStringLiteral(
             "INSERT INTO Events (EventName, EventDate, Status, EstCount) VALUES ('Walk-in Lunch', ?, 1, 20)"),
         {day.addDays(1)});
    exec(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, EstCount, ContactLastName) VALUES "
                        "('Board Dinner', ?, 1, 12, 'Archer')"),
         {day.addDays(2)});
    exec(QStringLiteral("INSERT INTO Venues (VenueName, ContactName, RentalFee, SeatedCapacity, StandingCapacity) "
                        "VALUES ('Grand Ballroom', 'Carla Cruz', 1500, 240, 400)"));
    // The largest fee and cost the library takes, to see amount columns at their widest.
    exec(QStringLiteral("INSERT INTO Venues (VenueName, ContactName, RentalFee, SeatedCapacity, StandingCapacity) "
                        "VALUES ('Harbour Pavilion', 'Dev Shah', 100000, 900, 1200)"));
    exec(QStringLiteral("INSERT INTO Tasks (Description, Type, Priority, Status, TaskDate) VALUES "
                        "('Confirm the florist', 'ToDo', 'High', 'Open', ?)"),
         {day.addDays(-3)});
    // Key 'a1' is the node main clicks in the frmSelections shot, and both items below take it as
    // their CategoryCode.
    exec(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES ('a', 'a1', 'Appetizers')"));
    // A small cost beside the largest one, so the amount column shows both ends.
    exec(QStringLiteral("INSERT INTO Items (CategoryCode, Description, UOM, ItemCode, Department, Cost) VALUES "
                        "('a1', 'Bruschetta', 'Each', 'BR-1', 'Kitchen', 2)"));
    exec(QStringLiteral("INSERT INTO Items (CategoryCode, Description, UOM, ItemCode, Department, Cost) VALUES "
                        "('a1', 'Caviar service', 'Each', 'CV-9', 'Kitchen', 100000)"));
    exec(QStringLiteral("INSERT INTO Documents (DocumentType, FileName, Description, Details) VALUES "
                        "(4, 'a.far', 'Monthly sales', 'Events booked by month')"));
}

// Opens one view under the host at a fixed size and place, lets the caller act on it, and shoots
// it. Then, for each DataGrid in the view, it prints every heading narrower than its caption, and
// scrolls any grid that scrolls sideways to its right end for a second shot named with -right.
template <class View>
void shootView(ViewHost &host, const QString &name, const std::function<void(View &)> &before = {})
{
    View view;
    view.setWindowTitle(name);
    view.resize(1100, 420);
    view.move(20, 20);
    view.Display(&host);
    // The callback runs after Display and before the shot, so whatever it does shows in the
    // picture.
    if (before)
        before(view);
    view.show();
    shotkit::shoot(&view, name);
    // Headings narrower than their text, and the right end of a grid wider than the window.
    for (DataGrid *grid : view.template findChildren<DataGrid *>()) {
        QHeaderView *header = grid->view()->header();
        // PM_HeaderMargin is the margin on one side of the text, hence twice it.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const DataGridColumn column = grid->Column(c);
            // For example a caption 60 pixels wide with a margin of 4 needs 68, so a column 60
            // wide is reported.
            const int needs = header->fontMetrics().horizontalAdvance(column.caption) + margins;
            if (column.width < needs)
                std::printf("%s: the heading \"%s\" is %d wide and needs %d\n", qPrintable(name),
                            qPrintable(column.caption), column.width, needs);
        }
        QScrollBar *bar = grid->view()->horizontalScrollBar();
        // A maximum above 0 means the columns are wider than the visible part of the grid.
        if (bar->maximum() > 0) {
            bar->setValue(bar->maximum());
            shotkit::shoot(&view, name + QStringLiteral("-right"));
        }
    }
    view.Unload();
}

// Shows a pick list modally and shoots it. DoModal does not return until the dialog closes, so the
// hook, run when the window named frmSelectList comes up, takes the shot and then clicks Cancel to
// end the modal loop.
void shootPickList(int kind, const QString &name)
{
    frmSelectList dlg;
    dlg.ListType = kind;
    dlg.move(20, 20);
    shotkit::withHook(
        QStringLiteral("frmSelectList"),
        [name](QWidget *w) {
            shotkit::shoot(w, name);
            // Without this click DoModal would keep waiting, and the run would never reach the
            // next shot.
            w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        },
        [&] { dlg.DoModal(); });
}

}  // namespace

// Opens the library, registers the forms and inserts the sample rows, then shoots each navigator
// view and the three pick lists in turn, one window at a time.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    shotkit::start(argc, argv);
    shotkit::openLibrary();
    modEvents::RegisterForms();
    // The rows go in before any view opens, so each view's first query finds them.
    sampleRows();

    shotkit::QuietHost host;
    shootView<frmAccounts>(host, QStringLiteral("frmAccounts"));
    shootView<frmContacts>(host, QStringLiteral("frmContacts"));
    shootView<frmEmployees>(host, QStringLiteral("frmEmployees"));
    shootView<frmEvents>(host, QStringLiteral("frmEvents"));
    shootView<frmReceivables>(host, QStringLiteral("frmReceivables"));
    shootView<frmReportsList>(host, QStringLiteral("frmReportsList"));
    shootView<frmSelections>(host, QStringLiteral("frmSelections"), [](frmSelections &view) {
        // The user's click on a sub-category lists its items.
        auto *tree = view.findChild<KeyedTree *>(QStringLiteral("tvwCategories"));
        // Shown and settled first, so the tree has its layout and visualItemRect gives the place a
        // user would see.
        view.show();
        shotkit::settle();
        QTreeWidget *nodes = tree->treeWidget();
        const QRect at = nodes->visualItemRect(tree->Node(QStringLiteral("a1")).item());
        shotkit::click(nodes->viewport()->mapToGlobal(at.center()), 1);
        shotkit::settle();
    });
    shootView<frmTasks>(host, QStringLiteral("frmTasks"));
    shootView<frmVenues>(host, QStringLiteral("frmVenues"));
    shootPickList(frmSelectList::Accounts, QStringLiteral("frmSelectList-accounts"));
    shootPickList(frmSelectList::Events, QStringLiteral("frmSelectList-events"));
    shootPickList(frmSelectList::Venues, QStringLiteral("frmSelectList-venues"));
    // The global application object is released here, before app is destroyed as main returns.
    modCommon::g_objApp.reset();
    return 0;
}
