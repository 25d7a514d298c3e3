/*
 * Converts room diagrams to and from the ".rv4" XML form and moves them between memory and disk.
 * toXml writes one event element, one room element and one item element per item. fromXml walks
 * the same elements in any order: it clamps room sides and item sizes, drops unknown kinds and
 * items past kMaxItems, and only after the whole document has parsed cleanly pulls each item's
 * centre inside the final room. readFile checks that the file exists, opens and fits under
 * kMaxFileSize before handing its bytes to fromXml. writeFile leaves the saving to Paths, while
 * writeNewFile builds the file under a temporary name and moves it into place only if the target
 * name is still free.
 */
#include "platform/roomviewer/RoomDiagram.h"

#include "platform/runtime/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace roomviewer {

namespace {

// One row of the kind table: the kind's name in the "kind" attribute and the default footprint in
// feet that newItem gives it.
struct KindInfo {
    ItemKind kind;
    const char *name;
    double width;
    double depth;
};

// Each kind appears once; fromXml finds kinds only by these names, so an item whose name is not
// listed here is dropped on reading.
constexpr KindInfo kKinds[] = {
    {ItemKind::RoundTable, "roundTable", 5, 5},
    {ItemKind::RectTable, "rectTable", 6, 2.5},
    {ItemKind::Chair, "chair", 1.5, 1.5},
    {ItemKind::Label, "label", 6, 1.5},
};

// A linear search; a kind missing from the table falls back to the first row (round table) rather
// than failing.
const KindInfo &info(ItemKind kind)
{
    for (const KindInfo &k : kKinds)
        if (k.kind == kind)
            return k;
    return kKinds[0];
}

QString number(double v)
{
    // Shortest text that reads back as the same value, never in the locale's form.
    return QString::number(v, 'g', 10);
}

// Bounds are inclusive and lo must not exceed hi; e.g. clamp(1200, 5, 1000) gives 1000 and
// clamp(2, 5, 1000) gives 5.
double clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A number attribute; def when it is missing or no finite number.
double attribute(const QXmlStreamAttributes &a, const char *name, double def)
{
    // A missing attribute reads as an empty view, so it takes the default like an empty one.
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return def;
    bool ok = false;
    // Text like "12ft" fails to parse, and "inf" or "nan" parse but are not finite; each of these
    // falls back to def.
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

QString textAttribute(const QXmlStreamAttributes &a, const char *name)
{
    // A missing attribute gives an empty string; longer text keeps only its first kMaxTextLength
    // (200) UTF-16 units.
    return a.value(QLatin1String(name)).toString().left(kMaxTextLength);
}

}  // namespace

QString kindName(ItemKind kind)
{
    return QString::fromLatin1(info(kind).name);
}

// Rotation stays 0; width and depth come from the kind's table row, e.g. a chair is 1.5 by 1.5.
DiagramItem newItem(ItemKind kind, double x, double y, const QString &text)
{
    DiagramItem item;
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.width = info(kind).width;
    item.depth = info(kind).depth;
    item.text = text;
    return item;
}

QByteArray toXml(const RoomDiagram &d)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // Declared before the root starts, so the root element carries the xmlns that fromXml insists
    // on.
    w.writeDefaultNamespace(QString::fromLatin1(kNamespace));
    w.writeStartElement(QStringLiteral("roomDiagram"));
    w.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
    w.writeEmptyElement(QStringLiteral("event"));
    w.writeAttribute(QStringLiteral("name"), d.eventName);
    w.writeAttribute(QStringLiteral("account"), d.accountName);
    w.writeAttribute(QStringLiteral("date"), d.eventDate);
    w.writeAttribute(QStringLiteral("time"), d.startTime);
    w.writeEmptyElement(QStringLiteral("room"));
    w.writeAttribute(QStringLiteral("width"), number(d.roomWidth));
    w.writeAttribute(QStringLiteral("depth"), number(d.roomDepth));
    for (const DiagramItem &i : d.items) {
        // writeAttribute adds to the element opened just before, so every attribute of an item
        // must be written before the next writeEmptyElement.
        w.writeEmptyElement(QStringLiteral("item"));
        w.writeAttribute(QStringLiteral("kind"), kindName(i.kind));
        w.writeAttribute(QStringLiteral("x"), number(i.x));
        w.writeAttribute(QStringLiteral("y"), number(i.y));
        w.writeAttribute(QStringLiteral("width"), number(i.width));
        w.writeAttribute(QStringLiteral("depth"), number(i.depth));
        w.writeAttribute(QStringLiteral("rotation"), number(i.rotation));
        // Empty text is left out; reading a missing text gives an empty string, so the item comes
        // back equal.
        if (!i.text.isEmpty())
            w.writeAttribute(QStringLiteral("text"), i.text);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

ReadResult fromXml(const QByteArray &bytes)
{
    ReadResult result;
    RoomDiagram &d = result.diagram;
    QXmlStreamReader r(bytes);
    // The root must be named roomDiagram and lie in kNamespace; the version attribute is not
    // checked. Input that is empty or not XML also ends here, with the parser's message as detail
    // when there is one.
    if (!r.readNextStartElement() || r.name() != QLatin1String("roomDiagram")
        || r.namespaceUri() != QLatin1String(kNamespace)) {
        result.problem = ReadProblem::Foreign;
        result.detail = r.hasError() ? r.errorString() : QString();
        return result;
    }
    while (r.readNextStartElement()) {
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("event")) {
            d.eventName = textAttribute(a, "name");
            d.accountName = textAttribute(a, "account");
            d.eventDate = textAttribute(a, "date");
            d.startTime = textAttribute(a, "time");
        } else if (r.name() == QLatin1String("room")) {
            // A missing or bad width keeps the current value (40 by default); a repeated room
            // element overrides the earlier one. For example, width="2" is raised to 5.
            d.roomWidth = clamp(attribute(a, "width", d.roomWidth), kMinRoomSide, kMaxRoomSide);
            d.roomDepth = clamp(attribute(a, "depth", d.roomDepth), kMinRoomSide, kMaxRoomSide);
        } else if (r.name() == QLatin1String("item")) {
            const QStringView kindText = a.value(QLatin1String("kind"));
            const KindInfo *k = nullptr;
            for (const KindInfo &candidate : kKinds)
                if (kindText == QLatin1String(candidate.name))
                    k = &candidate;
            // Kinds of a later version are left out rather than guessed at.
            if (k && d.items.size() < kMaxItems) {
                // The kind's default size serves as the fallback when width or depth is missing or
                // bad.
                DiagramItem i = newItem(k->kind, 0, 0, textAttribute(a, "text"));
                i.width = clamp(attribute(a, "width", i.width), 0.5, kMaxRoomSide);
                i.depth = clamp(attribute(a, "depth", i.depth), 0.5, kMaxRoomSide);
                // fmod keeps the sign: 450 becomes 90, while -90 stays -90.
                i.rotation = std::fmod(attribute(a, "rotation", 0), 360.0);
                i.x = attribute(a, "x", 0);
                i.y = attribute(a, "y", 0);
                d.items.append(i);
            }
        }
        // Steps past anything nested inside this element, including unknown ones, so the next read
        // lands on a sibling.
        r.skipCurrentElement();
    }
    // A truncated or malformed file ends here with the line of the error; the diagram filled so
    // far still comes back in result, so callers must check problem first.
    if (r.hasError()) {
        result.problem = ReadProblem::Damaged;
        result.detail = QStringLiteral("%1 (line %2)").arg(r.errorString()).arg(r.lineNumber());
        return result;
    }
    // Everything stays inside the room, so nothing can be lost off its edge.
    for (DiagramItem &i : d.items) {
        // Done after the loop because the room element may follow the items; e.g. x="55" in a
        // 40-foot-wide room becomes 40.
        i.x = clamp(i.x, 0, d.roomWidth);
        i.y = clamp(i.y, 0, d.roomDepth);
    }
    return result;
}

ReadResult readFile(const QString &path)
{
    ReadResult result;
    QFileInfo fi(path);
    // An empty path or a folder counts as Missing, not Unreadable.
    if (path.isEmpty() || !fi.exists() || fi.isDir()) {
        result.problem = ReadProblem::Missing;
        return result;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.problem = ReadProblem::Unreadable;
        result.detail = f.errorString();
        return result;
    }
    // For example, a 9437184-byte file gives "It is 9.0 MB; a room diagram may have at most 8 MB."
    if (f.size() > kMaxFileSize) {
        result.problem = ReadProblem::TooLarge;
        result.detail = QStringLiteral("It is %1 MB; a room diagram may have at most %2 MB.")
                            .arg(QString::number(double(f.size()) / (1024 * 1024), 'f', 1))
                            .arg(kMaxFileSize / (1024 * 1024));
        return result;
    }
    return fromXml(f.readAll());
}

bool writeFile(const QString &path, const RoomDiagram &diagram, QString *error)
{
    return Paths::writeFileAtomically(path, toXml(diagram), error);
}

bool writeNewFile(const QString &path, const RoomDiagram &diagram, bool *exists, QString *error)
{
    // Cleared first so that false with *exists still false means a real failure; both out pointers
    // may be null.
    if (exists)
        *exists = false;
    // By the name as written: ".." after a link to a folder is where the system goes.
    const QString name = Paths::absoluteName(path);
    const QString folder = Paths::folderOfName(name);
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // A name already taken, by a file or a folder, is reported as existing; a name taken after
    // this check is caught by the rename below.
    if (QFileInfo::exists(name)) {
        if (exists)
            *exists = true;
        return false;
    }
    // The whole file is written under a temporary name first and then put in place only if
    // nobody has taken the name meanwhile.
    // In the folder the system reached: the temporary file cleans its name as text.
    const QString real = QDir(folder).canonicalPath();
    QTemporaryFile temp((real.isEmpty() ? folder : real) + QStringLiteral("/.rv4-XXXXXX"));
    const QByteArray bytes = toXml(diagram);
    // Owner may read and write, others only read; fsync puts the bytes on disk before the name
    // appears. On any failure the temporary file is removed when temp goes out of scope.
    if (!temp.open() || !temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)
        || temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0) {
        if (error)
            *error = temp.errorString();
        return false;
    }
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(name);
    // With RENAME_NOREPLACE the rename fails with EEXIST instead of replacing a file that took the
    // name.
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without the no-replace rename still refuse a hard link to a taken name.
        rc = ::link(from.constData(), to.constData());
    }
    if (rc != 0) {
        // A taken name sets *exists and leaves *error untouched.
        if (errno == EEXIST) {
            if (exists)
                *exists = true;
        } else if (error) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }
    // Renamed away, or linked: either way the temporary name goes.
    temp.setAutoRemove(false);
    ::unlink(from.constData());
    return true;
}

}  // namespace roomviewer
