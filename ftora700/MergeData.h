#pragma once

#include <QString>
#include <QVariantList>

// Merge data for letters: the rows of a query written as a tab-separated text file, one
// line of field names first when asked for, lines ending in CR LF. The rows are chosen by
// bound values only (a record's own number), never by pasted text.
namespace ftora {

// dataType 1 is the tab-separated text file (the only kind there is). With overwrite False
// an existing file is kept and nothing is written. Raises a library error when the file
// cannot be written.
void writeMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite, const QString &sql,
                    const QVariantList &params);

}
