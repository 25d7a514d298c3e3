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

// The fields of a record class, their positions by name, and each one's empty value. Made
// once per class and shared by its objects (a list of 3,000 lines has one), so that making a
// record hashes no names.
struct FieldLayout {
    QList<FieldDef> defs;
    QHash<QString, int> positions;
    QList<QVariant> empty;

    static std::shared_ptr<const FieldLayout> make(const QList<FieldDef> &defs);
    // The layout with the fields of defs it lacks added at the end.
    static std::shared_ptr<const FieldLayout> extended(const std::shared_ptr<const FieldLayout> &layout,
                                                       const QList<FieldDef> &defs);
    // -1 for a name the layout lacks.
    int position(const QString &name) const { return positions.value(name, -1); }
};

// A record's values, one per field of its layout. Copies share their data until one changes.
class FieldValues {
public:
    // The named field's value; fallback for a field the record lacks.
    QVariant value(const QString &name, const QVariant &fallback = {}) const
    {
        const int i = m_layout ? m_layout->position(name) : -1;
        return i < 0 ? fallback : m_values.at(i);
    }
    // Sets a field of the layout (a name the record lacks is left alone).
    void insert(const QString &name, const QVariant &value)
    {
        const int i = m_layout ? m_layout->position(name) : -1;
        if (i >= 0)
            m_values[i] = value;
    }

private:
    friend class FieldStore;
    std::shared_ptr<const FieldLayout> m_layout;
    QList<QVariant> m_values;
};

// Values of a record in memory, in one normal form per kind so that "equal" means equal:
// Text a QString (never null), Long an int, Currency a Currency, Double a double, Bool a
// bool, Date a QDateTime or null. Name and address objects share the store of their record.
class FieldStore {
public:
    FieldStore() = default;
    explicit FieldStore(const QList<FieldDef> &defs) { define(defs); }
    explicit FieldStore(std::shared_ptr<const FieldLayout> layout) { define(std::move(layout)); }

    void define(const QList<FieldDef> &defs);
    // The class's shared layout (taken as it is by a store that has no fields yet).
    void define(std::shared_ptr<const FieldLayout> layout);
    const QList<FieldDef> &defs() const;
    const std::shared_ptr<const FieldLayout> &layout() const { return m_values.m_layout; }
    const FieldDef *def(const QString &name) const;
    bool has(const QString &name) const { return def(name) != nullptr; }
    // The field's position in defs() (-1 for an undeclared name).
    int position(const QString &name) const { return m_values.m_layout ? m_values.m_layout->position(name) : -1; }

    // A name the record did not declare raises a library error: a misspelt name must not
    // lose data quietly.
    QVariant get(const QString &name) const;
    // Stores the value in the field's normal form.
    void set(const QString &name, const QVariant &value);
    // The same by position in defs(), for records that know their layout.
    const QVariant &at(int i) const { return m_values.m_values.at(i); }
    void setAt(int i, const QVariant &value);
    void reset();  // every field to its empty value

    const FieldValues &values() const { return m_values; }
    void setValues(const FieldValues &values);

    static QVariant normalize(const FieldDef &def, const QVariant &value);
    static QVariant emptyValue(const FieldDef &def);
    static bool same(const FieldDef &def, const QVariant &a, const QVariant &b);
    bool sameAs(const FieldValues &other) const;

private:
    FieldValues m_values;
};

}  // namespace ftora
