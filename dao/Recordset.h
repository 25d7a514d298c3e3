#pragma once

#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dao {

namespace detail {
struct RecordsetData;

// A stored value as read; a text or blob points into the snapshot's byte blocks. A date field's
// text in the stored form is kept as its date key (see storedDateKey) in i; any other text of a
// date or Yes/No field is TypedText, read by the field's type. Declared here so that reading a
// cell of the current row is inline in the caller.
struct Cell {
    enum Tag : quint8 {
        Null,
        Int,
        Real,
        Text,
        Blob,
        Date,
        TypedText
    };
    Tag tag;
    quint32 length;  // bytes of a text or blob
    union {
        qint64 i;
        double d;
        const char *p;
    };
};
}  // namespace detail

class Recordset;

// A value of a snapshot where the snapshot keeps it: a text is its stored bytes, made into a
// string only when asked for as one, so a caller that reads every value of a long list makes
// no string per cell. Valid while the recordset is open.
class StoredValue {
public:
    bool isNull() const { return !m_cell || m_cell->tag == detail::Cell::Null; }
    // True when value() is a string of the stored text; text() is that text in place.
    bool isText() const { return m_cell && m_cell->tag == detail::Cell::Text; }
    QUtf8StringView text() const { return isText() ? QUtf8StringView(m_cell->p, m_cell->length) : QUtf8StringView(); }
    // As Recordset::value; a text becomes a string here.
    QVariant value() const;

private:
    friend class Recordset;
    const detail::RecordsetData *m_d = nullptr;
    const detail::Cell *m_cell = nullptr;
    int m_type = 0;  // the field's FieldType
};

// A read-only snapshot: every row is read when it is opened, so later changes
// to the tables do not show in it.
class Recordset {
public:
    explicit Recordset(std::unique_ptr<detail::RecordsetData> data);
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool bof() const;  // true when empty or before the first row
    bool eof() const  // true when empty or past the last row
    {
        if (!m_d) [[unlikely]]
            checkOpen();
        return m_rowCount == 0 || m_row >= m_rowCount;
    }
    void moveNext()
    {
        if (!m_d || m_row >= m_rowCount) [[unlikely]]
            failMoveNext();
        ++m_row;
        if (m_cells != m_lastOfBlock) [[likely]]
            m_cells += m_fieldCount;
        else
            placeRow();
    }
    void movePrevious();
    void moveFirst();
    void moveLast();
    // Zero-based position of the current row; -1 when there is none.
    int absolutePosition() const
    {
        if (!m_d) [[unlikely]]
            checkOpen();
        return m_cells ? m_row : -1;
    }
    void setAbsolutePosition(int row);
    // Open, with a row at the current position (neither before the first nor past the last).
    bool hasCurrentRow() const { return m_cells != nullptr; }
    int recordCount() const;

    int fieldCount() const
    {
        if (!m_d) [[unlikely]]
            checkOpen();
        return m_fieldCount;
    }
    QString fieldName(int index) const;
    int fieldType(int index) const;  // a FieldType code
    // -1 when the recordset has no column of that name (without regard to case).
    int fieldIndex(const QString &name) const;
    QStringList fieldNames() const;

    QVariant value(int index) const
    {
        checkCell(index);
        return cellValue(*m_d, m_cells[index], m_types[index]);
    }
    QVariant value(const QString &name) const;  // unknown name -> AppError 3265
    // Value of a column in any row, without moving (row is zero-based).
    QVariant valueAt(int row, int index) const;
    // The same values where the snapshot keeps them (see StoredValue).
    StoredValue stored(int index) const
    {
        checkCell(index);
        StoredValue v;
        v.m_d = m_d.get();
        v.m_cell = m_cells + index;
        v.m_type = m_types[index];
        return v;
    }
    StoredValue storedAt(int row, int index) const;

    void close();
    bool isOpen() const { return m_d != nullptr; }

private:
    friend class StoredValue;
    void checkOpen() const;
    [[noreturn]] void failCurrent() const;
    [[noreturn]] void failMoveNext() const;
    [[noreturn]] static void failIndex(int index);
    // A cell of the current row: there is one, and the recordset has that column.
    void checkCell(int index) const
    {
        if (!m_cells) [[unlikely]]
            failCurrent();
        if (unsigned(index) >= unsigned(m_fieldCount)) [[unlikely]]
            failIndex(index);
    }
    // Points m_cells at the current row when there is one.
    void placeRow();
    const detail::Cell *cellsOf(int row) const;
    // The cell of any row of an open recordset, checked.
    const detail::Cell &cellAt(int row, int index) const;
    // The value of a cell of a column that is there.
    static QVariant cellValue(const detail::RecordsetData &d, const detail::Cell &c, int type);
    std::unique_ptr<detail::RecordsetData> m_d;
    int m_row = 0;
    // Asked for once per value by callers that read every value: kept here, where the checks
    // inline in the caller read them.
    int m_fieldCount = 0;
    int m_rowCount = 0;
    // The current row's cells, null exactly when there is no current row, and those of the last
    // row in the same block: moving to the next row steps over one row's cells until then.
    const detail::Cell *m_cells = nullptr;
    const detail::Cell *m_lastOfBlock = nullptr;
    const int *m_types = nullptr;  // of the fields, in their order
};

}  // namespace dao
