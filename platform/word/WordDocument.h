#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Word-processor documents written by the program itself as flat OpenDocument text (one XML
// file), which the desktop's word processor opens.
//
// A merge template is such a document whose merge fields are database fields
// (text:database-display) named after the columns of a merge data file; the merge data file
// is comma-separated text with a header line. The merge repeats the template's body once per
// record, a page break between, each field replaced by the record's value; the template
// itself is only read.
namespace word {

// A document holding the text: one paragraph per line (CR LF or LF), tabs and runs of
// blanks kept.
QByteArray letter(const QString &text);

// A new template over the merge data file's columns: every column as a field, one per line,
// for the user to arrange.
QByteArray newTemplate(const QStringList &columns, const QString &dataName);

struct MergeData {
    QStringList columns;
    QList<QStringList> records;
};
// Reads a merge data file; an AppError with a sentence when it cannot be read or has no
// header line.
MergeData readMergeData(const QString &dataFile);

// The merged document. An AppError with a sentence when the template is no readable
// OpenDocument text or there is no record to merge.
QByteArray merge(const QByteArray &templateDocument, const MergeData &data);

// The column names of the merge fields of a document, in order of appearance.
QStringList mergeFields(const QByteArray &document);

}  // namespace word
