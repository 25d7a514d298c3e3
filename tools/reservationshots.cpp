// Opens the reservations view on a small sample day and takes screenshots of the screen
// (import -window root). Run under an X server with a window manager, with a program folder
// whose machine.ini registers the component from a library inside that folder:
//   FEASTORA_HOME=<folder with machine.ini> DISPLAY=:51 reservationshots <output folder> [--stay]
// With --stay the window stays open for trying it by hand (or by xdotool) until it is closed.
#include "common/modCommon.h"
#include "dao/Database.h"
#include "events/modEvents.h"
#include "ftora700/clsApplication.h"
#include "platform/controls/Schedule.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Application.h"
#include "tools/ShotKit.h"
#include "views/ListViewBase.h"
#include "views/frmReservations.h"

#include <QDir>
#include <QTime>

namespace {

using shotkit::exec;
using shotkit::lastNumber;

void sampleDay(const QDate &day)
{
    exec(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACME', 'Acme Industries')"));
    QList<qint64> venues;
    for (const char *name : {"Grand Ballroom", "Garden Terrace", "Crystal Room", "Library Lounge", "Rooftop Deck",
                             "Harbour View Room", "Chapel", "Wine Cellar", "Courtyard Pavilion", "Board Room"}) {
        exec(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"), {QString::fromLatin1(name)});
        venues << lastNumber();
    }
    struct Booking {
        const char *name;
        int status, venue, from, to, dayOffset;
    };
    const Booking bookings[] = {
        {"Miller - Chen Wedding Reception", 2, 0, 17 * 60, 23 * 60 + 30, 0},
        {"Acme Annual Awards Dinner", 1, 2, 18 * 60, 22 * 60, 0},
        {"Rotary Club Breakfast", 4, 3, 7 * 60, 9 * 60 + 30, 0},
        {"Product Launch After-Party", 0, 4, 21 * 60, 2 * 60, 0},
        {"Wine Tasting", 3, 7, 15 * 60 + 30, 17 * 60 + 30, 0},
        {"Board Lunch", 1, 9, 11 * 60 + 30, 14 * 60, 0},
        {"Garden Brunch", 0, 1, 10 * 60, 13 * 60, 0},
        {"Next Week Gala", 1, 0, 18 * 60, 23 * 60, 7},
    };
    const QDate zero(1899, 12, 30);
    for (const Booking &b : bookings) {
        exec(
            QStringLiteral(
                "INSERT INTO Events (EventName, EventDate, Status, AccountID, OnPremise) VALUES (?, ?, ?, 'ACME', -1)"),
            {QString::fromLatin1(b.name), QDateTime(day.addDays(b.dayOffset), QTime(0, 0)), b.status});
        const qint64 event = lastNumber();
        exec(QStringLiteral("INSERT INTO Reservations (EventNum, VenueNum, BlockFrom, BlockTo) VALUES (?, ?, ?, ?)"),
             {event, venues[b.venue], QDateTime(zero, QTime(b.from / 60, b.from % 60)),
              QDateTime(zero, QTime(b.to / 60, b.to % 60))});
    }
}

}  // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    shotkit::start(argc, argv);
    shotkit::openLibrary();
    modEvents::RegisterForms();
    sampleDay(Clock::today());

    shotkit::QuietHost host;
    {
        frmReservations view;
        view.setWindowTitle(QStringLiteral("Reservations"));
        view.resize(1100, 720);
        view.move(20, 20);
        view.Display(&host);
        view.raise();
        view.activateWindow();
        shotkit::shoot(QStringLiteral("frmReservations"));
        // A selected bar, scrolled to the evening.
        auto *s = view.findChild<Schedule *>(QStringLiteral("schReservations"));
        s->SetFirstVisibleColumn(28);
        shotkit::settle();
        shotkit::click(s->viewport()->mapToGlobal(s->BarRect(1, 1).center()), 1);
        shotkit::shoot(QStringLiteral("frmReservations-evening"));
        if (app.arguments().contains(QStringLiteral("--stay"))) {
            s->SetFirstVisibleColumn(14);
            QObject::connect(&view, &QObject::destroyed, &app, &QCoreApplication::quit);
            view.setAttribute(Qt::WA_QuitOnClose);
            app.exec();
        }
        view.Unload();
    }
    modCommon::g_objApp.reset();
    return 0;
}
