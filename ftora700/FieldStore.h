#pragma once

#include "platform/runtime/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace ftora {

enum class FieldKind {
    Text,
    Long,
    Currency,
    Double,
    Date,
    Bool
};

// One stored field of a record: its column name, kind, the text size (0: no limit) and the
// words used in rule sentences.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;
    QString label;
    // A missing value is stored as null (foreign keys): a number stays null instead of
    // becoming 0, an empty text goes to the database as null (in memory it stays "").
    bool nullable = false;
    // An empty value breaks a rule that names the field.
    bool required = false;
};

using FieldValues = QHash<QString, QVariant>;

// Values of a record in memory, in one normal form per kind so that "equal" means equal:
// Text a QString (never null), Long an int, Currency a Currency, Double a double, Bool a
// bool, Date a QDateTime or null. Name and address objects share the store of their record.
class FieldStore {
public:
    FieldStore() = default;
    explicit FieldStore(const QList<FieldDef> &defs) { define(defs); }

    void define(const QList<FieldDef> &defs);
    const QList<FieldDef> &defs() const { return m_defs; }
    const FieldDef *def(const QString &name) const;
    bool has(const QString &name) const { return def(name) != nullptr; }

    // A name the record did not declare raises a library error: a misspelt name must not
    // lose data quietly.
    QVariant get(const QString &name) const;
    // Stores the value in the field's normal form.
    void set(const QString &name, const QVariant &value);
    void reset();  // every field to its empty value

    const FieldValues &values() const { return m_values; }
    void setValues(const FieldValues &values) { m_values = values; }

    static QVariant normalize(const FieldDef &def, const QVariant &value);
    static QVariant emptyValue(const FieldDef &def);
    static bool same(const FieldDef &def, const QVariant &a, const QVariant &b);
    bool sameAs(const FieldValues &other) const;

private:
    QList<FieldDef> m_defs;
    QHash<QString, int> m_byName;
    FieldValues m_values;
};

}  // namespace ftora
