#pragma once

#include "dao/Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>

#include <memory>
#include <vector>

// Library errors of the query layer (object-defined numbers, see LibraryErrors.h).
namespace ftora {
enum QueryErrorCode : int {
    kErrQuerySource = 1901,  // a Source the library does not know
    kErrQueryText = 1902,  // a Where or field text the library does not accept
    kErrQueryNoRow = 1903,  // a value was read while no row is current
    kErrQueryNoFields = 1904,  // Open without any field
};
}  // namespace ftora

namespace ftora::detail {
// The rows of an opened query, shared by the query and its fields. The engine's snapshot
// is read in one pass when the query opens; moving only changes its current row.
struct QueryRows {
    std::shared_ptr<dao::Recordset> rs;
    // The snapshot when it has a current row, else null.
    const dao::Recordset *current() const
    {
        const dao::Recordset *r = rs.get();
        return r && r->hasCurrentRow() ? r : nullptr;
    }
    bool hasRow() const { return current() != nullptr; }
};
}  // namespace ftora::detail

// A value of a query's rows where they keep it: a text is read in place and made into a string
// only when asked for as one, so a list that reads every row makes no string per cell. Valid
// while the rows it came from are.
class clsQueryCell {
public:
    bool IsNull() const { return m_value.isNull(); }
    // True when Value() is a string; Text() is that text, in place.
    bool IsText() const { return m_value.isText(); }
    QUtf8StringView Text() const { return m_value.text(); }
    // As clsQueryField::Value.
    QVariant Value() const { return m_value.value(); }

    clsQueryCell() = default;

private:
    friend class clsQueryField;
    friend class clsQueryRows;
    explicit clsQueryCell(const dao::StoredValue &value) : m_value(value) {}
    dao::StoredValue m_value;
};

// One column of a query: the text given to Add, how lists show it, and the value of the
// current row.
class clsQueryField {
public:
    QString FieldName() const { return m_fieldName; }
    QString DisplayName() const { return m_displayName; }
    QString Format() const { return m_format; }
    // 0 left, 1 right.
    int Alignment() const { return m_alignment; }
    // Typed: int, double, Currency, QDateTime or QString; null for an empty field.
    QVariant Value() const { return row().value(m_column); }
    // The same value where the rows keep it.
    clsQueryCell Cell() const { return clsQueryCell(row().stored(m_column)); }
    // One-based, as Item(position) of the fields.
    int Position() const { return m_column + 1; }

private:
    friend class clsQueryFields;
    friend class clsQuery;
    // Lists read every field of every row: the reads are inline in them.
    const dao::Recordset &row() const
    {
        const dao::Recordset *rs = m_rows ? m_rows->current() : nullptr;
        if (!rs) [[unlikely]]
            failNoRow();
        return *rs;
    }
    [[noreturn]] void failNoRow() const;
    QString m_fieldName, m_displayName, m_format;
    int m_alignment = 0;
    int m_column = 0;
    std::shared_ptr<ftora::detail::QueryRows> m_rows;
};

// The rows an opened query read, as a handle of their own: the value of any field in any row
// without moving the query. They stay readable after the query is closed or gone, so a list
// can keep them instead of copying every value out.
class clsQueryRows {
public:
    int Count() const;
    // Typed as clsQueryField::Value; row from 0 to Count() - 1, position as Fields().Item.
    QVariant Value(int row, int position) const;
    // The same value where the rows keep it.
    clsQueryCell Cell(int row, int position) const;

private:
    void checkCell(int row, int position) const;
    friend class clsQuery;
    std::shared_ptr<const dao::Recordset> m_rs;
};

// The columns of a query in the order they were added; Item by one-based position or by
// name (without regard to case; "Accounts.AccountNum" also answers to "AccountNum", and
// an "expr as name" field to its name).
class clsQueryFields {
public:
    clsQueryField &Add(const QString &fieldName, const QString &displayName = {}, const QString &format = {},
                       int alignment = 0);
    int Count() const { return static_cast<int>(m_fields.size()); }
    clsQueryField &Item(int position) const
    {
        if (position < 1 || position > Count()) [[unlikely]]
            failPosition(position);
        return *m_fields[static_cast<size_t>(position - 1)];
    }
    clsQueryField &Item(const QString &name) const;
    clsQueryField &Item(const char *name) const { return Item(QString::fromUtf8(name)); }
    bool Exists(const QString &name) const;

    using const_iterator = std::vector<std::unique_ptr<clsQueryField>>::const_iterator;
    const_iterator begin() const { return m_fields.begin(); }
    const_iterator end() const { return m_fields.end(); }

private:
    friend class clsQuery;
    int indexOf(const QString &name) const;
    [[noreturn]] static void failPosition(int position);
    std::vector<std::unique_ptr<clsQueryField>> m_fields;
    QHash<QString, int> m_exact;  // folded field text -> index (the first one added)
    QHash<QString, int> m_bare;  // folded bare or alias name -> index (the first one added)
    std::shared_ptr<ftora::detail::QueryRows> m_rows;
};

// A read-only list of rows. Source names one of the sources the library knows (a table or
// one of the join texts the windows use); Where is a condition in the database's dialect
// (without the word WHERE, possibly ending in ORDER BY). Field names, the condition and the
// order are checked against the source's columns and handed to the engine, whose values are
// always bound, never pasted into the statement. A condition may hold "?" markers for values
// given with it: callers pass values that way instead of writing them as literals.
class clsQuery {
public:
    clsQuery();
    ~clsQuery();
    clsQuery(const clsQuery &) = delete;
    clsQuery &operator=(const clsQuery &) = delete;

    QString Source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }
    QString Where() const { return m_where; }
    void setWhere(const QString &where)
    {
        m_where = where;
        m_whereValues.clear();
    }
    // The condition with one value for each "?" marker, in text order.
    void setWhere(const QString &where, const QVariantList &values)
    {
        m_where = where;
        m_whereValues = values;
    }
    QVariantList WhereValues() const { return m_whereValues; }
    clsQueryFields &Fields() { return m_fields; }
    const clsQueryFields &Fields() const { return m_fields; }

    // Runs the query: True when there is a row to read, False when it ran and found none.
    // A query that cannot run raises a library error.
    bool Open();
    bool BOF() const;
    // EOF is a C library macro, so the end test carries this name.
    bool IsEOF() const
    {
        const dao::Recordset *rs = m_rows->rs.get();
        return !rs || !rs->isOpen() || rs->eof();
    }
    bool IsBOF() const { return BOF(); }
    void MoveNext()
    {
        if (m_rows->hasRow())
            m_rows->rs->moveNext();
    }
    void MoveFirst();
    int RecordCount() const;
    void Close();
    // The rows read by Open (none before it or after Close); the query's own moving is not affected.
    clsQueryRows Rows() const;

    // The statement Open runs, in the database's dialect (for checks and tests).
    QString StatementText() const;

    // The source texts the library knows, as the windows write them.
    static QStringList KnownSources();

private:
    QString m_source;
    QString m_where;
    QVariantList m_whereValues;
    clsQueryFields m_fields;
    std::shared_ptr<ftora::detail::QueryRows> m_rows;
};
