// A test host for the calendar component: creates it by its programmatic name
// from the program folder's registrations (FEASTORA_HOME) and shows three
// months with the settings the reservations view gives it.
//   calendarhost [month day year]
#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"
#include "platform/runtime/AppError.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

// Builds a window with the calendar component above a status label, sets the component up, and
// runs the event loop. If the component cannot be created or set up, the tool ends with status 1
// before any window shows.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget host;
    host.setObjectName(QStringLiteral("frmCalendarHost"));
    host.setWindowTitle(QStringLiteral("Calendar host"));
    auto *layout = new QVBoxLayout(&host);
    auto *status = new QLabel(QStringLiteral("No date selected"), &host);
    status->setObjectName(QStringLiteral("lblSelected"));
    try {
        // release() takes the object out of its unique_ptr so that it is not deleted when the try
        // block ends. The object is created with the host window as parent and is placed in the
        // layout further down.
        QObject *cal = com::createObject(QStringLiteral("ZAZIZEZE2.CalendarCtrl.1"), &host).release();
        cal->setObjectName(QStringLiteral("calEvents"));
        // set wraps com::setProperty, so each setting below is one short line that names the
        // property.
        auto set = [cal](const char *name, const QVariant &v) { com::setProperty(cal, QLatin1String(name), v); };
        QFont caption(QStringLiteral("MS Sans Serif"));
        caption.setPointSizeF(8.25);
        caption.setBold(true);
        // The header, day and day-text fonts are copies of the caption font without bold, so they
        // keep the same face and 8.25 points.
        QFont header = caption;
        header.setBold(false);
        set("CalendarCols", 3);
        set("PaddingCols", 4);
        set("AutoSwitch", false);
        set("GridEffect", 0);
        set("DayTextAlign", 1);
        set("Font", caption);
        set("HeaderFont", header);
        set("DayFont", header);
        set("DayTextFont", header);
        set("HeaderForeColor", 0x000000);
        set("DayForeColor", 0x000000);
        set("DayForeColor2", 0x808080);
        set("DayBackColor", 0xFFFFFF);
        set("DayBackColor2", 0xC0FFFF);
        set("SelectionColor", 0x0000FF);
        set("DayTextColor", 0x0000FF);
        set("WeekendColor", 0xFF0000);
        // arguments() includes the program name, so a size of 4 means month, day and year were all
        // given. Any other count leaves the component on its own date, and toInt gives 0 for an
        // argument that is not a number.
        const QStringList args = app.arguments();
        if (args.size() == 4) {
            set("Year", args[3].toInt());
            set("Month", args[1].toInt());
            set("Day", args[2].toInt());
        }
        // Numbers in a few day cells, as the reservations view writes its bookings.
        auto number = [cal] {
            // Days is a collection object read through com. Its items are fetched by index, from 1
            // up to Count inclusive.
            QObject *days = com::objectOf(com::getProperty(cal, QStringLiteral("Days")));
            const int count = com::getProperty(days, QStringLiteral("Count")).toInt();
            // Every fifth cell from the first gets a number: cell 1 gets 1 % 4 + 1 = 2, cell 6
            // gets 3, cell 11 gets 4 and cell 16 gets 1. Cells whose Date is not a valid date are
            // skipped.
            for (int i = 1; i <= count; i += 5) {
                QObject *day = com::objectOf(com::callMethod(days, QStringLiteral("Item"), {i}));
                if (com::getProperty(day, QStringLiteral("Date")).toDateTime().isValid())
                    com::setProperty(day, QStringLiteral("Text"), i % 4 + 1);
            }
        };
        number();
        // The cells are numbered once at start and again on each ViewChanged event.
        com::connectEvent(cal, QStringLiteral("ViewChanged"), &host, [&](QVariantList &) { number(); });
        com::connectEvent(cal, QStringLiteral("DateSelected"), &host, [status](QVariantList &a) {
            // The label shows the event's arguments in the order a[1]/a[2]/a[0].
            status->setText(QStringLiteral("Selected %1/%2/%3").arg(a[1].toInt()).arg(a[2].toInt()).arg(a[0].toInt()));
        });
        // Stretch factor 1 gives the calendar all the spare height, while the status label added
        // after it keeps its own height.
        layout->addWidget(qobject_cast<QWidget *>(cal), 1);
    } catch (const AppError &e) {
        // The component's error description goes to standard error.
        std::fprintf(stderr, "calendarhost: %s\n", qPrintable(e.description()));
        return 1;
    }
    layout->addWidget(status);
    host.resize(720, 240);
    host.show();
    return app.exec();
}
