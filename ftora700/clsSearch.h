#pragma once

#include "ftora700/clsSearchFields.h"

#include <QVariant>
#include <QVariantList>

#include <memory>

// A search over one of the stored filter sources (events, receivables, contacts, accounts):
// one field of its own list, a comparison and one or two values. Execute keeps the keys of
// the matching rows in Results. Field names come only from the stored list and values are
// bound after a strict conversion by the field's kind, so no typed text reaches the statement.
class clsSearch {
public:
    enum Operator : qint16 {
        kEqual = 1,
        kNotEqual = 2,
        kGreaterThan = 3,
        kLessThan = 4,
        kGreaterOrEqual = 5,
        kLessOrEqual = 6,
        kBetween = 7,
    };

    // The source by its key ("A" events, "B" receivables, "C" contacts, "E" accounts).
    void Load(const QString &sourceKey);

    QString Name() const { return m_name; }
    const clsSearchFields &Fields() const { return m_fields; }
    std::shared_ptr<clsSearchField> Field() const { return m_field; }
    // Takes the field of this search's own list with that field's name; a field it does
    // not offer is refused.
    void setField(const std::shared_ptr<clsSearchField> &field);
    qint16 Operator() const { return m_operator; }
    void setOperator(qint16 op) { m_operator = op; }
    // A null value is no value.
    QVariant Value1() const { return m_value1; }
    void setValue1(const QVariant &v) { m_value1 = v; }
    QVariant Value2() const { return m_value2; }
    void setValue2(const QVariant &v) { m_value2 = v; }

    // Runs the search; raises a library error with a sentence for the user when the field,
    // comparison or a value cannot be taken. Results are then empty.
    void Execute();
    // The keys of the rows the last Execute found, in key order.
    const QVariantList &Results() const { return m_results; }

    // The value a text (or value) gives for a field of that kind, or a library error naming
    // the caption.
    static QVariant convert(const QVariant &value, int dataType, const QString &caption);

private:
    // Raises the library's no-permission error for a user who may not read the area.
    void requireReadRight() const;

    QString m_name, m_source, m_area, m_keyField;
    clsSearchFields m_fields;
    std::shared_ptr<clsSearchField> m_field;
    qint16 m_operator = kEqual;
    QVariant m_value1, m_value2;
    QVariantList m_results;
};
