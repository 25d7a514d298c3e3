#pragma once

// A condition or a field expression of the dialect, read by the engine's own parser and
// described by what it uses, so that a caller can check the names against its own lists
// before any statement is built from the text. Nothing is run.

#include <QString>
#include <QStringList>

#include <vector>

namespace dao {

struct ExpressionText {
    // A part of the text: [start, end).
    struct Span {
        int start = 0;
        int end = 0;
    };
    // A field the text names: "e.EventNum", "[Event Name]".
    struct Name {
        QString qualifier;  // empty when none
        QString name;
        Span span;  // qualifier and brackets included
    };
    struct OrderItem {
        Span span;
        bool descending = false;
    };

    bool hasExpression = false;  // a condition can be absent ("ORDER BY x" alone)
    Span expression;  // the condition, or the field's expression
    QString alias;  // a field's name after AS
    std::vector<OrderItem> order;  // a condition's ORDER BY items, without ASC/DESC
    std::vector<Name> names;  // every field named, in text order (order items included)
    QStringList functions;  // every function called, as written, in text order
    bool subquery = false;  // a SELECT inside the text
    int markers = 0;  // '?' parameter markers
};

enum class ExpressionForm {
    Condition,  // [condition] [ORDER BY expression [ASC|DESC], ...]
    Field,  // expression [AS name]
};

// Raises the dialect's syntax error for a text the engine cannot read as that form.
ExpressionText parseExpressionText(const QString &text, ExpressionForm form);

}  // namespace dao
