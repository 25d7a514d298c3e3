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
    bool eof() const;  // true when empty or past the last row
    void moveNext();
    void movePrevious();
    void moveFirst();
    void moveLast();
    // Zero-based position of the current row; -1 when there is none.
    int absolutePosition() const;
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

    QVariant value(int index) const;
    QVariant value(const QString &name) const;  // unknown name -> AppError 3265
    // Value of a column in any row, without moving (row is zero-based).
    QVariant valueAt(int row, int index) const;

    void close();
    bool isOpen() const { return m_d != nullptr; }

private:
    void checkOpen() const;
    void checkCurrent() const;
    // The value of a cell of a row known to be there.
    static QVariant cellValue(detail::RecordsetData &d, int row, int index);
    std::unique_ptr<detail::RecordsetData> m_d;
    int m_row = 0;
    int m_fieldCount = 0;  // asked for once per value by callers that read every value
};

}  // namespace dao
