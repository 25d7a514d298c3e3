#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values (RFC 4180): lines end in CR LF; a field holding a comma, a double
// quote, CR or LF stands in double quotes with its quotes doubled.
namespace csv {

QString line(const QStringList &fields);
// The records of a text; a line break inside quotes belongs to the field. A last line
// without its break counts; empty lines are records of one empty field except at the end.
QList<QStringList> parse(const QString &text);

}  // namespace csv
