/*
 * Holds a grid layout as an ordered collection of columns and turns it into and out of a file of
 * fixed 154-byte records. clsColumns owns its columns through unique_ptr and each column points
 * back at it; width and visibility changes travel up through NotifyChanged to the Changed
 * callback, which clsView uses to mark itself dirty. Moving a column rebuilds the whole collection
 * through Add, so references to columns do not survive a move. Saving writes every record through
 * QSaveFile; loading adds one column per whole record.
 */
#include "views/clsView.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace {

// Text widths in a record: field at 0, display at 80, format at 100, then width at 140, alignment
// at 144, a zero at 148 and the two-byte visible flag at 152, for 154 bytes.
constexpr int kFieldNameSize = 80;
constexpr int kDisplayNameSize = 20;
constexpr int kFormatSize = 40;
// Error number Add throws for a duplicate display name; LoadFromFile catches it as an AppError.
constexpr std::int32_t kDuplicateKey = 457;

QByteArray padded(const QString &text, int size)
{
    // Text is cut to the field size after encoding and then filled with spaces, so a 25-byte
    // display name keeps its first 20 bytes.
    QByteArray bytes = Windows1252::encode(text).left(size);
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

void putInt32(QByteArray &record, int at, std::int32_t value)
{
    qToLittleEndian<std::int32_t>(value, record.data() + at);
}

}  // namespace

// ---------------------------------------------------------------- clsColumn

void clsColumn::setText(QString &member, const QString &value)
{
    // Values are stored trimmed and only a real change marks the column dirty; text changes never
    // reach the parent.
    const QString trimmed = value.trimmed();
    if (trimmed != member) {
        member = trimmed;
        m_dirty = true;
    }
}

void clsColumn::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    // Width and visibility changes tell the collection, which raises Changed, before the column
    // marks itself dirty.
    if (m_parent)
        m_parent->NotifyChanged();
    m_dirty = true;
}

void clsColumn::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_parent)
        m_parent->NotifyChanged();
    m_dirty = true;
}

void clsColumn::setIndex(int index)
{
    if (index == m_index)
        return;
    const int old = m_index;
    m_index = index;
    // The collection puts its columns in their new order by making them anew: this column
    // is gone when that returns, so nothing of it may be touched after.
    if (m_parent)
        m_parent->MoveColumn(old, index);
}

// ---------------------------------------------------------------- clsColumns

clsColumn &clsColumns::Add(const QString &fieldName, const QString &displayName, const QString &format, int width,
                           int alignment, bool visible)
{
    const QString key = displayName.trimmed();
    // The match is on the trimmed display name without regard to case, so "Status" and " status"
    // collide; nothing has been added when this throws.
    for (const auto &c : m_columns)
        if (c->m_displayName.compare(key, Qt::CaseInsensitive) == 0)
            throw AppError(kDuplicateKey,
                           QStringLiteral("This key is already associated with an element of this collection"));
    // While m_adding is set, the setIndex call below reaches MoveColumn and returns there at once,
    // so a new column only records its position.
    m_adding = true;
    auto column = std::make_unique<clsColumn>();
    column->m_parent = this;
    column->setText(column->m_fieldName, fieldName);
    column->setText(column->m_displayName, displayName);
    column->setText(column->m_format, format);
    column->setWidth(width);
    // Alignment has no setter, so it is set directly here.
    if (column->m_alignment != alignment) {
        column->m_alignment = alignment;
        column->m_dirty = true;
    }
    column->setVisible(visible);
    // The position is one past the current count, the place push_back gives the column.
    column->setIndex(Count() + 1);
    m_columns.push_back(std::move(column));
    m_adding = false;
    return *m_columns.back();
}

clsColumn &clsColumns::Item(int index) const
{
    if (index < 1 || index > Count())
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return *m_columns[size_t(index - 1)];
}

void clsColumns::NotifyChanged()
{
    if (Changed)
        Changed();
}

void clsColumns::MoveColumn(int oldIndex, int newIndex)
{
    // Calls made while adding, on an empty collection, or with an old position outside 1..Count do
    // nothing.
    if (m_adding || m_columns.empty() || oldIndex < 1 || oldIndex > Count())
        return;
    std::vector<std::unique_ptr<clsColumn>> rest;
    // The moved column leaves a null slot that the loop skips, so rest holds the others in their
    // old order.
    std::unique_ptr<clsColumn> moved = std::move(m_columns[size_t(oldIndex - 1)]);
    for (auto &c : m_columns)
        if (c)
            rest.push_back(std::move(c));
    m_columns.clear();
    // Example: columns A, B, C with C set to 1 give moved C and rest A, B, and the rebuild adds C,
    // A, B. A target past the end is clamped to the last place.
    newIndex = std::clamp(newIndex, 1, int(rest.size()) + 1);
    // Rebuilt through Add, so every column gets its new position (and Changed is raised as in Add).
    const auto readd = [this](const clsColumn &c) {
        clsColumn &fresh = Add(c.m_fieldName, c.m_displayName, c.m_format, c.m_width, c.m_alignment, c.m_visible);
        // A rebuilt column stays dirty when the old one was.
        fresh.m_dirty = c.m_dirty || fresh.m_dirty;
    };
    for (int i = 0; i < newIndex - 1; ++i)
        readd(*rest[size_t(i)]);
    readd(*moved);
    for (size_t i = size_t(newIndex - 1); i < rest.size(); ++i)
        readd(*rest[i]);
}

// ---------------------------------------------------------------- clsView

clsView::clsView()
{
    // Add raises Changed only when the new width is not 0 or the column is hidden, since those
    // setters fire only on a change from the defaults; text and alignment never make the view
    // dirty.
    m_columns.Changed = [this] { m_dirty = true; };
}

QString clsView::FilePath(const QString &fileName)
{
    return Paths::userDataDir() + QLatin1Char('/') + fileName;
}

QByteArray clsView::Records() const
{
    QByteArray bytes;
    // Records come out in collection order, so a column's place in the file is its position; Index
    // itself is not written.
    for (int i = 1; i <= m_columns.Count(); ++i) {
        const clsColumn &c = m_columns.Item(i);
        QByteArray record = padded(c.FieldName(), kFieldNameSize) + padded(c.DisplayName(), kDisplayNameSize)
            + padded(c.Format(), kFormatSize);
        // The record is zero-filled before the numbers go in, so the zero at 148 and any unused
        // bytes are defined.
        record.append(QByteArray(kRecordSize - record.size(), '\0'));
        putInt32(record, 140, c.Width());
        putInt32(record, 144, c.Alignment());
        putInt32(record, 148, 0);
        // Visible is written as -1 and hidden as 0; reading takes any nonzero value as visible.
        qToLittleEndian<std::int16_t>(c.Visible() ? -1 : 0, record.data() + 152);
        bytes.append(record);
    }
    return bytes;
}

bool clsView::ReadRecords(const QByteArray &bytes)
{
    // Only whole records are read and a trailing partial one is ignored; columns are appended
    // after any already in the collection.
    for (qsizetype at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const char *r = bytes.constData() + at;
        // Decoded text keeps its padding spaces, which Add trims off.
        const QString field = Windows1252::decode(QByteArray(r, kFieldNameSize));
        const QString display = Windows1252::decode(QByteArray(r + 80, kDisplayNameSize));
        const QString format = Windows1252::decode(QByteArray(r + 100, kFormatSize));
        const auto width = qFromLittleEndian<std::int32_t>(r + 140);
        const auto alignment = qFromLittleEndian<std::int32_t>(r + 144);
        const auto visible = qFromLittleEndian<std::int16_t>(r + 152);
        m_columns.Add(field, display, format, width, alignment, visible != 0);
    }
    return m_columns.Count() > 0;
}

bool clsView::LoadFromFile(const QString &fileName)
{
    QFile file(FilePath(fileName));
    // Open and read failures both give false before any column is added.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    try {
        // Exceptions other than AppError pass on to the caller.
        return ReadRecords(bytes);
    } catch (const AppError &) {
        return false;  // two columns of one name: the file is not used
    }
}

bool clsView::SaveToFile(const QString &fileName) const
{
    const QString path = FilePath(fileName);
    // The folder as named: absolutePath would drop a ".." after a folder link by text.
    if (!QDir().mkpath(Paths::folderOfName(path)))
        return false;
    // QSaveFile writes aside and replaces the target only at commit, so a cancelled or failed
    // write leaves the previous file as it was.
    QSaveFile file(Paths::saveFileName(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Records();
    // A short write cancels, so a partial set of records never reaches the file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
