#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A room diagram as the Room Viewer stand-in keeps it: the event it was made for, the size of
// the room and the furniture and labels placed in it. Lengths are in feet; an item's position
// is its centre, measured from the room's top left corner.
//
// On disk a diagram is a ".rv4" file: UTF-8 XML of our own.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <roomDiagram xmlns="urn:feastora:roomviewer" version="4">
//     <event name="Spring Gala" account="Acme Widgets" date="3/14/2027" time="6:00 PM"/>
//     <room width="40" depth="30"/>
//     <item kind="roundTable" x="10" y="8" width="5" depth="5" rotation="0" text="1"/>
//     <item kind="label" x="20" y="2" width="6" depth="1.5" rotation="0" text="Stage"/>
//   </roomDiagram>
namespace roomviewer {

inline constexpr auto kNamespace = "urn:feastora:roomviewer";
inline constexpr int kFormatVersion = 4;
inline constexpr auto kExtension = ".rv4";

enum class ItemKind {
    RoundTable,
    RectTable,
    Chair,
    Label
};

struct DiagramItem {
    ItemKind kind = ItemKind::RoundTable;
    double x = 0;
    double y = 0;
    double width = 0;
    double depth = 0;
    // Degrees clockwise; only 0 and 90 are offered, any value is kept.
    double rotation = 0;
    // A table's number or a label's words; chairs have none.
    QString text;

    bool operator==(const DiagramItem &) const = default;
};

struct RoomDiagram {
    QString eventName;
    QString accountName;
    QString eventDate;
    QString startTime;
    double roomWidth = 40;
    double roomDepth = 30;
    QList<DiagramItem> items;

    bool operator==(const RoomDiagram &) const = default;
};

// Limits that keep a damaged or hostile file from making the window unusable.
inline constexpr double kMinRoomSide = 5;
inline constexpr double kMaxRoomSide = 1000;
inline constexpr int kMaxItems = 5000;
inline constexpr int kMaxTextLength = 200;
inline constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

// The size a new item of a kind gets.
DiagramItem newItem(ItemKind kind, double x, double y, const QString &text = {});
QString kindName(ItemKind kind);

QByteArray toXml(const RoomDiagram &diagram);

// Why a file could not be read.
enum class ReadProblem {
    None,
    Missing,
    Unreadable,
    Foreign,
    Damaged,
    TooLarge
};

struct ReadResult {
    RoomDiagram diagram;
    ReadProblem problem = ReadProblem::None;
    QString detail;
};

// Parses the bytes of a diagram file. Positions are kept inside the room and sizes within
// sensible bounds; unknown elements and attributes of a later version are skipped.
ReadResult fromXml(const QByteArray &bytes);
ReadResult readFile(const QString &path);

// Writes the whole file or nothing (a failed save leaves the old file); false and a reason
// when it cannot be written.
bool writeFile(const QString &path, const RoomDiagram &diagram, QString *error = nullptr);

// Writes a new file and never replaces one: when the path is taken, false and *exists set.
bool writeNewFile(const QString &path, const RoomDiagram &diagram, bool *exists, QString *error = nullptr);

}  // namespace roomviewer
