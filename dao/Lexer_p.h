#pragma once

// The dialect's tokens: names, bracketed names, text, number and date literals, symbols, '?'.
// Internal to the engine.

#include <QString>
#include <QVariant>

#include <vector>

namespace dao::detail {

enum class Tok {
    End,
    Name,
    Quoted,
    String,
    Number,
    Date,
    Symbol,
    Param
};

struct Token {
    Tok kind = Tok::End;
    QString text;  // name, symbol, or the literal's source text
    QVariant value;
    int pos = 0;
    int end = 0;  // one past the token's last character
};

// Raises the dialect's syntax error (3075).
[[noreturn]] void syntax(const QString &what);

// The tokens of a statement, ending with one Tok::End.
std::vector<Token> tokenize(const QString &s);

}  // namespace dao::detail
