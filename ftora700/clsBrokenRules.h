#pragma once

#include "ftora700/clsCollection.h"

#include <QString>

#include <memory>

// One broken validation rule; ApplyEdit raised 445 because of it.
class clsBrokenRule {
public:
    clsBrokenRule(QString rule, QString description) : m_rule(std::move(rule)), m_description(std::move(description)) {}
    // A short name of the rule (the field or check it concerns).
    QString Rule() const { return m_rule; }
    // The sentence shown to the user.
    QString Description() const { return m_description; }

private:
    QString m_rule;
    QString m_description;
};

// The broken rules of a record, keyed by rule name; empty when the record is valid.
class clsBrokenRules : public ftora::Collection<clsBrokenRule> {
public:
    using ftora::Collection<clsBrokenRule>::Add;
    // Records the rule once; a second report of the same rule keeps the first sentence.
    void Add(const QString &rule, const QString &description)
    {
        if (!Exists(rule))
            ftora::Collection<clsBrokenRule>::Add(std::make_shared<clsBrokenRule>(rule, description), rule);
    }
    // Adds the rule when condition is true.
    void Assert(bool condition, const QString &rule, const QString &description)
    {
        if (condition)
            Add(rule, description);
    }
    // The rules of the n-th item of a list, each prefixed with its position ("Contact 2: ...").
    void AddNumbered(const QString &noun, int n, const clsBrokenRules &itemRules)
    {
        for (const auto &r : itemRules)
            Add(QStringLiteral("%1 %2 %3").arg(noun).arg(n).arg(r->Rule()),
                QStringLiteral("%1 %2: %3").arg(noun).arg(n).arg(r->Description()));
    }
    // All descriptions, one per line (for logs and tests).
    QString Text() const
    {
        QStringList lines;
        for (const auto &r : *this)
            lines << r->Description();
        return lines.join(QLatin1Char('\n'));
    }
};
