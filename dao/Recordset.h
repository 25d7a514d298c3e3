#pragma once

#include <QString>
#include <QStringList>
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

    void close();
    bool isOpen() const { return m_d != nullptr; }

private:
    void checkOpen() const;
    void checkCurrent() const;
    [[noreturn]] void failMoveNext() const;
    // The value of a cell of a row known to be there.
    static QVariant cellValue(detail::RecordsetData &d, int row, int index);
    // A cell's value by the type of its field, for every kind of cell.
    [[gnu::noinline]] static QVariant convertedValue(detail::RecordsetData &d, const detail::Cell &c, int type);
    std::unique_ptr<detail::RecordsetData> m_d;
    int m_row = 0;
    // Asked for once per value by callers that read every value: kept here, where the checks
    // inline in the caller read them.
    int m_fieldCount = 0;
    int m_rowCount = 0;
};

}  // namespace dao
