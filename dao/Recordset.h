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
struct Cell;
}  // namespace detail

class Recordset;

// A value of a snapshot where the snapshot keeps it: a text is its stored bytes, made into a
// string only when asked for as one, so a caller that reads every value of a long list makes
// no string per cell. Valid while the recordset is open.
class StoredValue {
public:
    bool isNull() const { return m_kind == Null; }
    // True when value() is a string of the stored text; text() is that text in place.
    bool isText() const { return m_kind == Text; }
    QUtf8StringView text() const { return m_kind == Text ? QUtf8StringView(m_text, m_length) : QUtf8StringView(); }
    // As Recordset::value; a text becomes a string here.
    QVariant value() const;

private:
    friend class Recordset;
    enum Kind : quint8 {
        Null,
        Text,
        Other
    };
    const detail::RecordsetData *m_d = nullptr;
    const detail::Cell *m_cell = nullptr;
    const char *m_text = nullptr;
    qsizetype m_length = 0;
    int m_type = 0;
    Kind m_kind = Null;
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
    }
    void movePrevious();
    void moveFirst();
    void moveLast();
    // Zero-based position of the current row; -1 when there is none.
    int absolutePosition() const
    {
        if (!m_d) [[unlikely]]
            checkOpen();
        return (m_row >= 0 && m_row < m_rowCount) ? m_row : -1;
    }
    void setAbsolutePosition(int row);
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
        if (!m_d || m_row < 0 || m_row >= m_rowCount) [[unlikely]]
            checkCurrent();
        return cellValue(*m_d, m_row, index);
    }
    QVariant value(const QString &name) const;  // unknown name -> AppError 3265
    // Value of a column in any row, without moving (row is zero-based).
    QVariant valueAt(int row, int index) const;
    // The same values where the snapshot keeps them (see StoredValue).
    StoredValue stored(int index) const
    {
        if (!m_d || m_row < 0 || m_row >= m_rowCount) [[unlikely]]
            checkCurrent();
        return storedValue(*m_d, m_row, index);
    }
    StoredValue storedAt(int row, int index) const;

    void close();
    bool isOpen() const { return m_d != nullptr; }

private:
    friend class StoredValue;
    void checkOpen() const;
    void checkCurrent() const;
    [[noreturn]] void failMoveNext() const;
    // The value of a cell of a row known to be there.
    static QVariant cellValue(detail::RecordsetData &d, int row, int index);
    static StoredValue storedValue(detail::RecordsetData &d, int row, int index);
    // The value of a cell known to be there, of a column of that type.
    static QVariant valueOf(const detail::RecordsetData &d, const detail::Cell &c, int type);
    // A cell's value by the type of its field, for every kind of cell.
    [[gnu::noinline]] static QVariant convertedValue(const detail::RecordsetData &d, const detail::Cell &c, int type);
    std::unique_ptr<detail::RecordsetData> m_d;
    int m_row = 0;
    // Asked for once per value by callers that read every value: kept here, where the checks
    // inline in the caller read them.
    int m_fieldCount = 0;
    int m_rowCount = 0;
};

}  // namespace dao
