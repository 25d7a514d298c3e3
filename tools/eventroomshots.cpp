// The event editor's reservation list with a diagram mark, right-clicked for the Room Viewer
// context menu (a real click through xdotool), one screenshot of the screen. Run under an X
// server with a window manager:  FEASTORA_HOME=<empty folder> DISPLAY=:52 eventroomshots <output folder>
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/RegisterEditors.h"
#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "tools/ShotKit.h"

#include <QDir>
#include <QMenu>
#include <QTreeWidget>

#include <cstdio>

// Saves three venues, an account and an event with one reservation per venue. It then opens the
// event editor, right-clicks a row of the reservation list with the real mouse, and takes one
// shot.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // Every settle and shoot call given no pause waits 500 ms here instead of 400. This is set
    // first, so the very first settle already uses it.
    shotkit::pauseMs() = 500;
    shotkit::start(argc, argv);
    shotkit::openLibrary();
    RegisterEditors::RegisterForms();
    modEvents::RegisterForms();
    // Holds the numbers the database gives the three venues, in insert order, for the three
    // reservations below.
    qint64 venues[3] = {};
    int i = 0;
    for (const char *name : {"Grand Ballroom", "Garden Terrace", "Library"}) {
        modCommon::g_objApp->database().execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"),
                                                {QString::fromLatin1(name)});
        // The number is read right after its own insert, before the next insert replaces it.
        venues[i++] = modCommon::g_objApp->database().lastAutoNumber();
    }
    clsAccount account;
    account.setAccountID(QStringLiteral("ACME"));
    account.setAccountName(QStringLiteral("Acme Widgets"));
    account.ApplyEdit();
    clsEvent event;
    event.setEventName(QStringLiteral("Summer Gala"));
    event.setEventDate(QStringLiteral("7/15/2002"));
    event.setTime1(QStringLiteral("6:00 PM"));
    event.ChangeAccount(account.AccountNum());
    event.setOnPremise(true);
    // Only the first reservation is given a room viewer file, at a path in the system temp folder.
    event.Reservations()
        .Add(venues[0], QStringLiteral("5:00 PM"), QStringLiteral("11:00 PM"))
        ->setRoomViewerFile(QDir::temp().filePath(QStringLiteral("20020715140322.rv4")));
    event.Reservations().Add(venues[1], QStringLiteral("4:00 PM"), QStringLiteral("6:00 PM"));
    event.Reservations().Add(venues[2], QStringLiteral("9:00 PM"), QStringLiteral("11:30 PM"));
    event.ApplyEdit();
    // A fresh object loaded by number gives the editor the event as it was saved.
    auto loaded = std::make_shared<clsEvent>();
    loaded->Load(event.EventNum());

    shotkit::openRecord(QStringLiteral("frmEvent"), loaded, [](QWidget *w) {
        // A fixed position keeps the window where the screen point computed below expects it to
        // be.
        w->move(30, 30);
        w->raise();
        w->activateWindow();
        w->findChild<IndexTab *>(QStringLiteral("tabDetails"))->SetCurrTab(frmEvent::PageLocation);
        // The pause lets the page lay out its list before a row's position is read.
        shotkit::settle();
        auto *list = w->findChild<KeyedListView *>(QStringLiteral("lvwReservations"));
        // itemCenter gives the centre of row 2 in the list's own coordinates. xdotool moves the
        // real pointer, so the point is turned into screen coordinates.
        const QPoint at = list->mapToGlobal(list->itemCenter(2));
        shotkit::click(at, 3);
        shotkit::settle();
        // Reports on standard output whether the Room Viewer menu opened, in addition to the shot.
        std::printf("context menu %s\n",
                    w->findChild<QMenu *>(QStringLiteral("mnuRoomViewer"))->isVisible() ? "shown" : "not shown");
        shotkit::shoot(QStringLiteral("frmEvent-roomviewer-context"));
        // The menu is hidden before the window so that it does not stay on screen.
        w->findChild<QMenu *>(QStringLiteral("mnuRoomViewer"))->hide();
        w->hide();
    });
    modCommon::g_objApp.reset();
    return 0;
}
