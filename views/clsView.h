#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class clsColumns;

// One column of a saved grid layout.
class clsColumn {
public:
    QString FieldName() const { return m_fieldName; }
    QString DisplayName() const { return m_displayName; }
    QString Format() const { return m_format; }
    int Width() const { return m_width; }
    void setWidth(int width);
    int Alignment() const { return m_alignment; }
    // 1-based position; setting another one moves the column in its collection.
    int Index() const { return m_index; }
    void setIndex(int index);
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    bool IsDirty() const { return m_dirty; }
    clsColumns *Parent() const { return m_parent; }

private:
    friend class clsColumns;
    void setText(QString &member, const QString &value);
    QString m_fieldName, m_displayName, m_format;
    int m_width = 0;
    int m_alignment = 0;
    int m_index = 0;
    bool m_visible = true;
    bool m_dirty = false;
    clsColumns *m_parent = nullptr;
};

// The columns of a layout in order, keyed by display name (without regard to case).
class clsColumns {
public:
    // Appends a column; a display name already present fails (AppError 457) and adds nothing.
    clsColumn &Add(const QString &fieldName, const QString &displayName, const QString &format, int width,
                   int alignment, bool visible);
    int Count() const { return int(m_columns.size()); }
    // 1-based; AppError 9 outside the range.
    clsColumn &Item(int index) const;
    // Raised when a column's width or visibility changes (also while adding).
    std::function<void()> Changed;

private:
    friend class clsColumn;
    void NotifyChanged();
    void MoveColumn(int oldIndex, int newIndex);
    std::vector<std::unique_ptr<clsColumn>> m_columns;
    bool m_adding = false;
};

// A grid layout and its file: fixed 154-byte records of Windows-1252 text, one per column,
// in the per-user folder.
class clsView {
public:
    static constexpr int kRecordSize = 154;

    clsView();
    clsColumns &Columns() { return m_columns; }
    bool IsDirty() const { return m_dirty; }
    QString ViewName() const { return m_viewName; }
    void setViewName(const QString &name) { m_viewName = name.trimmed(); }

    // True when at least one column was read. A missing, unreadable or inconsistent file
    // gives False; the caller then keeps its designed layout.
    bool LoadFromFile(const QString &fileName);
    // Writes the file atomically, creating the folder; a failed save keeps the old file.
    // Returns false after a failure.
    bool SaveToFile(const QString &fileName) const;

    // The bytes of the records, and the reverse (whole records only).
    QByteArray Records() const;
    bool ReadRecords(const QByteArray &bytes);
    // The path of a layout file in the per-user folder.
    static QString FilePath(const QString &fileName);

private:
    clsColumns m_columns;
    bool m_dirty = false;
    QString m_viewName;
};
