/*
 * Builds a checked SELECT, runs it and reads its rows. clsQuery turns its source, fields and
 * condition into a statement through the query-text translators. Open puts the engine's recordset
 * into one QueryRows that the query and every field it added share, so fields read the current row
 * after each Open without being linked again. clsQueryRows copies only the recordset pointer, so
 * it reads any row by index, apart from the query's own moving. Name lookup goes through two
 * folded indexes that Add fills.
 */
#include "ftora700/clsQuery.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/QueryText.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

#include <QRegularExpression>

using ftora::detail::QueryRows;

namespace {
QString source()
{
    return QStringLiteral("clsQuery");
}
}  // namespace

void clsQueryField::failNoRow() const
{
    ftora::raise(ftora::kErrQueryNoRow,
                 QStringLiteral("The list has no current row to read \"%1\" from.").arg(m_fieldName), source());
}

int clsQueryRows::Count() const
{
    // A query that was never opened, or was closed, counts as having no rows, so checkCell rejects
    // every row index.
    return m_rs && m_rs->isOpen() ? m_rs->recordCount() : 0;
}

void clsQueryRows::checkCell(int row, int position) const
{
    // Rows are zero-based and positions one-based: Value(0, 1) reads the first column of the first
    // row, which is engine column 0.
    if (row < 0 || row >= Count())
        ftora::raise(ftora::kErrQueryNoRow, QStringLiteral("The list has no row %1.").arg(row), source());
    if (position < 1 || position > m_rs->fieldCount())
        ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The list has no field number %1.").arg(position),
                     source());
}

QVariant clsQueryRows::Value(int row, int position) const
{
    checkCell(row, position);
    return m_rs->valueAt(row, position - 1);
}

clsQueryCell clsQueryRows::Cell(int row, int position) const
{
    checkCell(row, position);
    return clsQueryCell(m_rs->storedAt(row, position - 1));
}

void clsQueryFields::failPosition(int position)
{
    ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The list has no field number %1.").arg(position), source());
}

namespace {
QString unbracket(QString s)
{
    return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
}

// The names a field answers to, folded: its text, then its bare name without the qualifier,
// or for "expr as name" the name.
QStringList namesOf(const QString &fieldText)
{
    // Example: "[Accounts].[AccountNum]" gives "accounts.accountnum" and "accountnum". "Sum(x) AS
    // Total" gives its full text and "total" only, because the alias case skips the dot search,
    // and the last " as " wins.
    const QString t = unbracket(fieldText);
    QStringList names{t.toCaseFolded()};
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+"), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m;
    const int at = t.lastIndexOf(as, -1, &m);
    if (at >= 0) {
        names << t.mid(at + m.capturedLength()).trimmed().toCaseFolded();
    } else {
        const int dot = t.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            names << t.mid(dot + 1).trimmed().toCaseFolded();
    }
    return names;
}
}  // namespace

clsQueryField &clsQueryFields::Add(const QString &fieldName, const QString &displayName, const QString &format,
                                   int alignment)
{
    auto f = std::make_unique<clsQueryField>();
    f->m_fieldName = fieldName.trimmed();
    f->m_displayName = displayName;
    f->m_format = format;
    f->m_alignment = alignment;
    // Count() taken before the push is the new field's zero-based column, which Value and Cell
    // read from the current row.
    f->m_column = Count();
    // Copying the shared QueryRows ties the field to the query's rows, so a later Open is seen
    // without touching the field.
    f->m_rows = m_rows;
    const QStringList names = namesOf(f->m_fieldName);
    // A later field of the same text does not hide the first one.
    if (!m_exact.contains(names.first()))
        m_exact.insert(names.first(), f->m_column);
    for (int i = 1; i < names.size(); ++i)
        if (!m_bare.contains(names[i]))
            m_bare.insert(names[i], f->m_column);
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

int clsQueryFields::indexOf(const QString &name) const
{
    const QString wanted = unbracket(name).toCaseFolded();
    // The exact text first, then the bare names.
    const auto e = m_exact.constFind(wanted);
    if (e != m_exact.constEnd())
        return e.value();
    return m_bare.value(wanted, -1);
}

bool clsQueryFields::Exists(const QString &name) const
{
    return indexOf(name) >= 0;
}

clsQueryField &clsQueryFields::Item(const QString &name) const
{
    // An unknown name raises kErrItemNotFound; Exists makes the same test without raising.
    const int i = indexOf(name);
    if (i < 0)
        ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The list has no field \"%1\".").arg(name), source());
    return *m_fields[static_cast<size_t>(i)];
}

clsQuery::clsQuery() : m_rows(std::make_shared<QueryRows>())
{
    // m_fields is constructed before m_rows, so the shared rows are handed to it here; fields
    // added later copy them in Add.
    m_fields.m_rows = m_rows;
}

clsQuery::~clsQuery() = default;

QStringList clsQuery::KnownSources()
{
    return ftora::query::knownSources();
}

QString clsQuery::StatementText() const
{
    // An unknown source raises with at most 80 characters of its text, with whitespace collapsed.
    const ftora::query::SourceDef *def = ftora::query::findSource(m_source);
    if (!def)
        ftora::raise(ftora::kErrQuerySource,
                     QStringLiteral("The library cannot read the list \"%1\".").arg(m_source.simplified().left(80)),
                     source());
    if (m_fields.Count() == 0)
        ftora::raise(ftora::kErrQueryNoFields,
                     QStringLiteral("No field was given for the list \"%1\".").arg(def->text.simplified()), source());
    QStringList items;
    for (const auto &f : m_fields)
        items << ftora::query::translateField(*def, f->m_fieldName).sql;
    QString sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + def->from;
    // The number of bound values is passed along with the condition. The WHERE and ORDER BY parts
    // that come back are each appended only when not empty, so an empty condition leaves a plain
    // SELECT ... FROM.
    const ftora::query::Condition c =
        ftora::query::translateWhere(*def, m_where, static_cast<int>(m_whereValues.size()));
    if (!c.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.where;
    if (!c.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + c.orderBy;
    return sql;
}

bool clsQuery::Open()
{
    // Closing first means that a statement or engine failure below leaves the query with no rows
    // rather than the previous ones.
    Close();
    const QString sql = StatementText();
    dao::Database &db = ftora::database();
    // The condition's values go to openRecordset separately from the statement text.
    m_rows->rs =
        ftora::guardEngine(QStringLiteral("Reading the list"), [&] { return db.openRecordset(sql, m_whereValues); });
    // True only when the new recordset has a current row; an empty result returns false without
    // raising.
    return m_rows->hasRow();
}

bool clsQuery::BOF() const
{
    return !m_rows->rs || !m_rows->rs->isOpen() || m_rows->rs->bof();
}

void clsQuery::MoveFirst()
{
    // Has no effect when nothing was read or the result is empty.
    if (m_rows->rs && m_rows->rs->isOpen() && m_rows->rs->recordCount() > 0)
        m_rows->rs->moveFirst();
}

int clsQuery::RecordCount() const
{
    return m_rows->rs && m_rows->rs->isOpen() ? m_rows->rs->recordCount() : 0;
}

clsQueryRows clsQuery::Rows() const
{
    clsQueryRows rows;
    // Only the recordset pointer is copied, so the handle keeps the rows alive after Close; a
    // handle taken before Open sees no rows.
    rows.m_rs = m_rows->rs;
    return rows;
}

void clsQuery::Close()
{
    // Resets only the query's own pointer; handles already taken from Rows() still hold the
    // recordset.
    m_rows->rs.reset();
}
