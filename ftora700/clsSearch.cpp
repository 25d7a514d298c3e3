/*
 * Runs a one-field search over a stored filter source. Load reads the source, its display name and
 * its fields from FilterSources and FilterFields. setField, setOperator and the value setters then
 * choose the condition, and Execute builds one SELECT of the source's key field. Table, key and
 * field names must match a plain-name pattern and the database's table or query definitions before
 * they are bracketed into the text. Values are converted by the field's data type and bound as
 * parameters. The display name also serves as the permission area checked by setField and Execute.
 */
#include "ftora700/clsSearch.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Catalog.h"
#include "dao/Database.h"
#include "dao/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

const QString kSource = QStringLiteral("clsSearch");

[[noreturn]] void refuse(const QString &sentence)
{
    ftora::raise(ftora::kErrInvalidArgument, sentence, kSource);
}

// A stored name used as a table or column name: letters, digits and underscores only.
bool plainName(const QString &name)
{
    // A name is a letter followed by up to 63 letters, digits or underscores, so at most 64
    // characters. Brackets, spaces and quotes never pass.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

}  // namespace

std::shared_ptr<clsSearchField> clsSearchFields::Item(int position) const
{
    // Positions are one-based: 1 is the first field and Count() is the last.
    if (position < 1 || position > Count())
        ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The search has no field at position %1.").arg(position),
                     kSource);
    return m_items[size_t(position - 1)];
}

std::shared_ptr<clsSearchField> clsSearchFields::Item(const QString &fieldName) const
{
    if (auto f = find(fieldName))
        return f;
    ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The search has no field \"%1\".").arg(fieldName), kSource);
}

std::shared_ptr<clsSearchField> clsSearchFields::find(const QString &fieldName) const
{
    // Names are compared without case, and the first match is returned.
    for (const auto &f : m_items)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

void clsSearch::Load(const QString &sourceKey)
{
    clsSearchFields fields;
    QString name, source, keyField;
    // Everything is read into locals first, so a failed Load leaves the previous search unchanged.
    ftora::guardEngine(QStringLiteral("Reading the search fields"), [&] {
        auto src = ftora::database().openRecordset(
            QStringLiteral("SELECT SourceID, Source, DisplayName FROM FilterSources WHERE SourceKey = ?"), {sourceKey});
        if (src->eof())
            ftora::raise(ftora::kErrNotFound, QStringLiteral("There is no search named \"%1\".").arg(sourceKey),
                         kSource);
        const qint64 sourceId = src->value(0).toLongLong();
        source = src->value(1).toString().trimmed();
        name = src->value(2).toString();
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT FieldName, DisplayName, EntryMask, DataType, IsKeyField FROM FilterFields "
                           "WHERE SourceID = ? ORDER BY DisplayIndex, FieldID"),
            {sourceId});
        for (; !rs->eof(); rs->moveNext()) {
            const bool key = rs->value(4).toLongLong() != 0;
            auto f = std::make_shared<clsSearchField>(rs->value(0).toString(), rs->value(1).toString(),
                                                      rs->value(2).toString(), rs->value(3).toInt(), key);
            // The first field marked as key becomes the key field. It is built hidden, so setField
            // never accepts it.
            if (key && keyField.isEmpty())
                keyField = f->FieldName();
            fields.m_items.push_back(std::move(f));
        }
    });
    m_name = name;
    m_source = source;
    m_area = name;
    m_keyField = keyField;
    m_fields = std::move(fields);
    // A new source resets the chosen field, the comparison, both values and the results.
    m_field.reset();
    m_operator = kEqual;
    m_value1 = m_value2 = QVariant();
    m_results.clear();
}

void clsSearch::requireReadRight() const
{
    if (!m_area.isEmpty())  // nothing loaded: the other refusals say what is missing
        ftora::requireLevel(m_area, 2, QStringLiteral("search the %1").arg(m_area.toLower()));
}

void clsSearch::setField(const std::shared_ptr<clsSearchField> &field)
{
    // A user who may not read the area hears that first, whatever the field.
    requireReadRight();
    // The field is looked up by name in this search's own list, so a field object from another
    // search is swapped for the one loaded here. A null field is refused.
    const auto own = field ? m_fields.find(field->FieldName()) : nullptr;
    if (!own || own->Hidden())
        refuse(QStringLiteral("This field cannot be searched on."));
    m_field = own;
}

QVariant clsSearch::convert(const QVariant &value, int dataType, const QString &caption)
{
    const QString text = value.toString().trimmed();
    switch (dataType) {
    case clsSearchField::kShortInteger:
    case clsSearchField::kLongInteger: {
        static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,10}$"));
        // The pattern caps the text at ten digits before toLongLong. For example, "40000" matches
        // the pattern but exceeds 32767 for a short integer and is refused. "-32768" is accepted,
        // because the lower bound is one below minus the limit.
        const qint64 limit = dataType == clsSearchField::kShortInteger ? 32767 : 2147483647;
        if (whole.match(text).hasMatch()) {
            const qint64 n = text.toLongLong();
            if (n >= -limit - 1 && n <= limit)
                return n;
        }
        refuse(QStringLiteral("%1 must be a whole number; \"%2\" is not one.").arg(caption, text));
    }
    case clsSearchField::kDate: {
        // Date and date-time values are taken as they are, with a date set to midnight. Only text
        // goes through month/day/year parsing, where a month of 13 gives an invalid date and is
        // refused.
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime();
        static const QRegularExpression mdy(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
        const QRegularExpressionMatch m = mdy.match(text);
        const QDate d =
            m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()) : QDate();
        if (!d.isValid())
            refuse(
                QStringLiteral("%1 must be a date written as month/day/year; \"%2\" is not one.").arg(caption, text));
        return QDateTime(d, QTime(0, 0));
    }
    case clsSearchField::kText:
        // Text is passed as given, without the trimming used for the checks.
        return value.toString();
    default:
        refuse(QStringLiteral("%1 cannot be searched on.").arg(caption));
    }
}

void clsSearch::Execute()
{
    // Results are cleared first, so every refusal below leaves them empty.
    m_results.clear();
    requireReadRight();
    if (!m_field)
        refuse(QStringLiteral("Please choose a field to search in."));
    // Operators outside kEqual to kBetween, zero included, are refused, which also keeps the ops
    // index below in range.
    if (m_operator < kEqual || m_operator > kBetween)
        refuse(QStringLiteral("Please choose how to compare the values."));
    const QString caption = m_field->Caption();
    // A value that is null or only spaces counts as not given.
    const auto given = [](const QVariant &v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); };
    if (!given(m_value1))
        refuse(QStringLiteral("Please enter a value to search %1 for.").arg(caption));
    if (m_operator == kBetween && !given(m_value2))
        refuse(QStringLiteral("Please enter both values to search %1 between.").arg(caption));

    QVariantList params{convert(m_value1, m_field->DataType(), caption)};
    if (m_operator == kBetween)
        params << convert(m_value2, m_field->DataType(), caption);

    const QString field = m_field->FieldName();
    // Checked before any name is written into the statement, since the brackets alone would not
    // stop a name that holds a closing bracket.
    if (!plainName(m_source) || !plainName(m_keyField) || !plainName(field))
        refuse(QStringLiteral("The search \"%1\" cannot be run.").arg(m_name));
    ftora::guardEngine(QStringLiteral("Searching"), [&] {
        dao::Database &db = ftora::database();
        const auto tables = db.tableDefs();
        // A table must hold both the field and the key column. A stored query is accepted without
        // a column check.
        if (tables.contains(m_source)) {
            const auto columns = tables.item(m_source).fields();
            if (!columns.contains(field) || !columns.contains(m_keyField))
                refuse(QStringLiteral("%1 cannot be searched on in the %2.").arg(caption, m_name.toLower()));
        } else if (!db.queryDefs().contains(m_source)) {
            refuse(QStringLiteral("The search \"%1\" cannot be run.").arg(m_name));
        }
        // The array is indexed by the operator value: kEqual (1) gives "=" and kLessOrEqual (6)
        // gives "<=". kBetween uses its own form above.
        static const char *const ops[] = {"", "=", "<>", ">", "<", ">=", "<="};
        const QString condition = m_operator == kBetween
            ? QStringLiteral("[%1] BETWEEN ? AND ?").arg(field)
            : QStringLiteral("[%1] %2 ?").arg(field, QLatin1String(ops[m_operator]));
        auto rs = db.openRecordset(
            QStringLiteral("SELECT [%1] FROM [%2] WHERE %3 ORDER BY [%1]").arg(m_keyField, m_source, condition),
            params);
        // Filled in place: the cleared list keeps the room of the last search, so a search over
        // every event does not take and give back its megabytes each time.
        m_results.reserve(rs->recordCount());
        // A failure part-way through the read empties the results before the error is passed on.
        try {
            for (; !rs->eof(); rs->moveNext())
                m_results.append(rs->value(0));
        } catch (...) {
            m_results.clear();
            throw;
        }
    });
}
