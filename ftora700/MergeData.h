#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Merge data for letters: a UTF-8 comma-separated file (RFC 4180, CR LF), a line of field
// names first, then one line per record. The word processor's merge reads it. Rows are
// chosen by bound values only (a record's own number), never by pasted text.
namespace ftora {

// The arguments every record class takes: data type 1 (the comma-separated file), with the
// header line, overwriting, the reserved text empty. Anything else is refused with a
// library error before a file is touched.
void checkMergeArguments(int dataType, bool includeHeader, bool overwrite, const QString &reserved);

// The record number a merge criterion names. It must read "<key field> = <whole number>"
// with one of the spellings in keyFields (compared without regard to case, blanks around
// allowed); an empty criterion names ownKey. Anything else is refused with a library error.
qint64 mergeCriterionKey(const QString &criterion, const QStringList &keyFields, qint64 ownKey);

// Writes the header and rows atomically. Raises a library error when it cannot.
void writeMergeRows(const QString &dataFile, const QStringList &header, const QList<QStringList> &rows);

// Checks the arguments, reads the rows of a query (values bound) and writes them.
void writeMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite, const QString &sql,
                    const QVariantList &params);

}  // namespace ftora
