/*
 * Writes a query's result as a comma-separated merge file, and turns a merge criterion into a
 * record number. checkMergeArguments accepts one fixed set of arguments and refuses every other.
 * writeMergeData reads the recordset inside guardEngine into a header and rows of text.
 * writeMergeRows then joins them with csv::line and replaces the file in one atomic write.
 * mergeCriterionKey accepts only a key field set equal to a whole number and returns that number,
 * or ownKey when the criterion is blank.
 */
#include "ftora700/MergeData.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/runtime/Csv.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Paths.h"

#include <QRegularExpression>

namespace ftora {

namespace {
// Source name passed with every error raised from this file.
const QString kSource = QStringLiteral("MergeData");
}  // namespace

void checkMergeArguments(int dataType, bool includeHeader, bool overwrite, const QString &reserved)
{
    if (dataType != 1)
        raise(kErrInvalidArgument, QStringLiteral("Merge data can only be written as a text file."), kSource);
    // Any one of the three failing gives the same refusal, so the message cannot say which
    // argument was wrong.
    if (!includeHeader || !overwrite || !reserved.isEmpty())
        raise(kErrInvalidArgument, QStringLiteral("Merge data is always written afresh with a line of field names."),
              kSource);
}

qint64 mergeCriterionKey(const QString &criterion, const QStringList &keyFields, qint64 ownKey)
{
    if (criterion.trimmed().isEmpty())
        return ownKey;
    // At most 15 digits keeps the number well inside qint64, so toLongLong cannot overflow; for
    // example " EventNum = 42 " captures "EventNum" and "42".
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_.]*)\\s*=\\s*([0-9]{1,15})\\s*$"));
    const QRegularExpressionMatch m = form.match(criterion);
    if (m.hasMatch()) {
        // A well-formed criterion on a field not in keyFields falls through to the refusal below,
        // as does any other text.
        for (const QString &field : keyFields)
            if (m.captured(1).compare(field, Qt::CaseInsensitive) == 0)
                return m.captured(2).toLongLong();
    }
    raise(kErrInvalidArgument,
          QStringLiteral("Merge data can only be chosen by %1 = a record number.").arg(keyFields.value(0)), kSource);
}

void writeMergeRows(const QString &dataFile, const QStringList &header, const QList<QStringList> &rows)
{
    // The whole text is built in memory before anything is written; writeFileAtomically then
    // replaces the file in one step, and its error text goes into the library error.
    QString text = csv::line(header);
    for (const QStringList &row : rows)
        text += csv::line(row);
    QString error;
    if (!Paths::writeFileAtomically(dataFile, text.toUtf8(), &error))
        raise(kErrInvalidArgument, QStringLiteral("The merge data file could not be written: %1").arg(error), kSource);
}

void writeMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite, const QString &sql,
                    const QVariantList &params)
{
    // An empty reserved text is passed, so only the type, header and overwrite flags can be
    // refused here.
    checkMergeArguments(dataType, includeHeader, overwrite, QString());
    QStringList header;
    QList<QStringList> rows;
    // Engine errors while reading are reported through guardEngine with this description; the file
    // is only written after the recordset has been read to its end.
    guardEngine(QStringLiteral("Reading the merge data"), [&] {
        auto rs = database().openRecordset(sql, params);
        for (int i = 0; i < rs->fieldCount(); ++i)
            header << rs->fieldName(i);
        // Each value becomes text through vb::toText; a query with no rows gives a file holding
        // the header line alone.
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << vb::toText(rs->value(i));
            rows << cells;
        }
    });
    writeMergeRows(dataFile, header, rows);
}

}  // namespace ftora
