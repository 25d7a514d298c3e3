#pragma once

// Checking and rewriting the texts a query is built from. The engine reads a text and lists
// the names and functions it uses; every name must be a column of the query's source and
// every function one of the library's list, and the names are written again as the source's
// columns. A text the engine cannot read, or one that holds a sub-select or a parameter
// marker, is refused, so nothing of the caller's text reaches the engine unchecked.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace ftora::query {

// One table of a source: the alias the statement uses, the table it stands for and the
// qualifiers a caller may write for it.
struct SourceTable {
    QString alias;
    QString table;
    QStringList qualifiers;
};

struct SourceDef {
    QString text;  // as the windows write it
    QString from;  // the FROM clause, in the database's dialect
    std::vector<SourceTable> tables;  // unqualified names are looked up in this order
    // Names (folded; "name" or "qualifier.name") that stand for an expression of the source.
    QHash<QString, QString> virtuals;
};

// The registered source for a text, matched after folding blanks and case; null when unknown.
const SourceDef *findSource(const QString &text);
QStringList knownSources();
QString foldSourceText(const QString &text);

// A field given to Fields.Add: the select item and, for "expr as name", the name.
struct FieldItem {
    QString sql;
    QString alias;
};
FieldItem translateField(const SourceDef &source, const QString &fieldText);

// A Where text: the condition and the order, each rewritten (empty when absent). The text
// holds exactly `markers` "?" markers, for values the caller binds.
struct Condition {
    QString where;
    QString orderBy;
};
Condition translateWhere(const SourceDef &source, const QString &whereText, int markers = 0);

}  // namespace ftora::query
