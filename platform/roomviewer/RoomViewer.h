#pragma once

#include <QIcon>
#include <QString>

class frmRoomDiagram;

// The Room Viewer stand-in: the program that draws room diagrams (".rv4" files) and the two
// objects through which other programs reach it.
namespace roomviewer {

// "Room Viewer®", its version, and the title of its own message boxes.
QString programName();
QString programVersion();
QString messageTitle();

// The machine registrations' key and value that can switch Room Viewer off on a computer
// ("Installed" = 0, No or False under "Programs\RoomViewer").
inline constexpr auto kRegistrationPath = "Programs\\RoomViewer";
inline constexpr auto kInstalledValue = "Installed";

class RoomViewerApp {
public:
    // True unless the machine registrations say Room Viewer is not installed here.
    bool Installed() const;
    // Room Viewer's about box (modal; its window name is "frmRoomViewerAbout").
    void ShowAbout();
};

class RoomViewerDiagram {
public:
    // Makes a new diagram for a path without extension and hands it the event's texts. The
    // file is path + ".rv4"; when that name is taken it becomes path + "-2.rv4", "-3.rv4", ...,
    // so no file is ever replaced. A missing folder is made. Returns the path of the file
    // made; throws AppError 75 with the reason when it cannot be written.
    QString Create(const QString &path, const QString &eventName, const QString &accountName, const QString &eventDate,
                   const QString &startTime);
    // Shows the diagram in its window, without waiting for it to close; a diagram already
    // open is brought to the front. A missing, unreadable or foreign file gets a message and
    // no window (nullptr).
    frmRoomDiagram *Open(const QString &path);
};

// The mark of something that has a room diagram (16 by 16, drawn here).
QIcon diagramIcon();

}  // namespace roomviewer
