// Opens a room diagram in the Room Viewer window and its about box, one screenshot of the
// screen each (import -window root). Run under an X server with a window manager:
//   DISPLAY=:52 roomviewershots <output folder>
#include "platform/roomviewer/RoomDiagram.h"
#include "platform/roomviewer/RoomViewer.h"
#include "platform/roomviewer/frmRoomDiagram.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "tools/ShotKit.h"

#include <QDialog>
#include <QDir>
#include <QGraphicsView>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>

using namespace roomviewer;

namespace {

using shotkit::settle;
using shotkit::shoot;

RoomDiagram banquet()
{
    RoomDiagram d;
    d.eventName = QStringLiteral("Summer Gala");
    d.accountName = QStringLiteral("Acme Widgets");
    d.eventDate = QStringLiteral("7/15/2002");
    d.startTime = QStringLiteral("6:00 PM");
    d.roomWidth = 40;
    d.roomDepth = 30;
    d.items << newItem(ItemKind::RectTable, 20, 3.5, QStringLiteral("Head table"));
    d.items.last().width = 12;
    d.items << newItem(ItemKind::Label, 20, 1, QStringLiteral("Stage"));
    const QPointF tables[] = {{8, 11}, {32, 11}, {8, 23}, {32, 23}};
    int n = 1;
    for (const QPointF &t : tables) {
        d.items << newItem(ItemKind::RoundTable, t.x(), t.y(), QString::number(n++));
        for (int seat = 0; seat < 8; ++seat) {
            const double a = seat * M_PI / 4;
            DiagramItem chair = newItem(ItemKind::Chair, t.x() + 3.6 * std::cos(a), t.y() + 3.6 * std::sin(a));
            chair.rotation = seat * 45;
            d.items << chair;
        }
    }
    d.items << newItem(ItemKind::RectTable, 36, 17, QStringLiteral("Bar"));
    d.items.last().rotation = 90;
    d.items << newItem(ItemKind::Label, 20, 17, QStringLiteral("Dance Floor"));
    d.items.last().width = 7;
    d.items << newItem(ItemKind::Label, 20, 29, QStringLiteral("Entrance"));
    d.items.last().width = 5;
    return d;
}

// The middle of the window's Chair button on the screen, where a user clicks it.
QPoint chairButton(QWidget *w)
{
    auto *button = w->findChild<QWidget *>(QStringLiteral("cmdChair"));
    return button->mapToGlobal(button->rect().center());
}

}  // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    shotkit::pauseMs() = 500;
    shotkit::start(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20020715140322.rv4"));
    writeFile(path, banquet());

    frmRoomDiagram *w = RoomViewerDiagram().Open(path);
    if (!w)
        return 1;
    w->move(40, 40);
    settle();
    // A table picked and moved with the keys, as a user would.
    auto *drawing = w->findChild<QWidget *>(QStringLiteral("picDiagram"));
    drawing->setFocus();
    QTest::keyClick(drawing, Qt::Key_PageDown);
    QTest::keyClick(drawing, Qt::Key_Right);
    shoot(QStringLiteral("roomviewer-diagram"));

    ui::setModalHook(QStringLiteral("frmRoomViewerAbout"), [](QWidget *about) {
        about->raise();
        about->activateWindow();
        shoot(QStringLiteral("roomviewer-about"));
    });
    RoomViewerApp().ShowAbout();
    ui::setModalHook(QStringLiteral("frmRoomViewerAbout"), {});
    delete w;

    // Opened from a modal window (as from the event editor), the diagram still takes the
    // user's clicks, and it stays open when that window goes.
    QDialog host;
    host.setObjectName(QStringLiteral("frmHost"));
    host.resize(300, 200);
    QPointer<frmRoomDiagram> opened;
    int before = 0, after = 0;
    QTimer::singleShot(300, [&] {
        opened = RoomViewerDiagram().Open(path);
        opened->move(100, 100);
        settle();
        before = int(opened->diagram().items.size());
        shotkit::click(chairButton(opened), 1);
        settle();
        after = int(opened->diagram().items.size());
        host.hide();
    });
    ui::runModal(&host);
    settle();
    std::printf("modal owner: click %s, window %s after the owner closed\n",
                after == before + 1 ? "reached the diagram" : "was blocked",
                opened && opened->isVisible() && !opened->parentWidget() ? "stays open" : "is gone");

    // A second modal window takes over the diagram left open, so it is not blocked.
    QDialog second;
    second.setObjectName(QStringLiteral("frmHost"));
    second.resize(300, 200);
    QTimer::singleShot(300, [&] {
        frmRoomDiagram *again = RoomViewerDiagram().Open(path);
        settle();
        before = int(again->diagram().items.size());
        shotkit::click(chairButton(again), 1);
        settle();
        after = int(again->diagram().items.size());
        std::printf("second modal owner: same window %s, click %s\n", again == opened ? "yes" : "no",
                    after == before + 1 ? "reached the diagram" : "was blocked");
        second.hide();
    });
    ui::runModal(&second);
    delete opened.data();
    return 0;
}
