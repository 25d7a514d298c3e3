/*
 * Keeps a record's field values in a list indexed by position in a FieldLayout that many stores
 * can share. Every value is turned into one normal form per kind when it is assigned, and values
 * are compared kind by kind. A layout is never changed in place: extending it produces a copy with
 * new fields appended. define then widens a store's values to that copy and keeps the values
 * already set. get and set look fields up by name, and setValues and sameAs match fields by name
 * when the other values were kept under a different layout.
 */
#include "ftora700/FieldStore.h"

#include "ftora700/LibraryErrors.h"

namespace ftora {
namespace {
// raise throws, so this never returns, and get and set never index with -1.
[[noreturn]] void undeclared(const QString &name)
{
    raise(kErrInvalidArgument, QStringLiteral("The record has no field named \"%1\".").arg(name),
          QStringLiteral("FieldStore"));
}
}  // namespace

std::shared_ptr<const FieldLayout> FieldLayout::make(const QList<FieldDef> &defs)
{
    return extended(nullptr, defs);
}

std::shared_ptr<const FieldLayout> FieldLayout::extended(const std::shared_ptr<const FieldLayout> &layout,
                                                         const QList<FieldDef> &defs)
{
    // The layout is copied rather than changed, because other stores may share it; a null layout
    // starts from an empty one.
    auto out = layout ? std::make_shared<FieldLayout>(*layout) : std::make_shared<FieldLayout>();
    for (const FieldDef &d : defs) {
        // A name that is already present is skipped, so the first definition of a field wins and
        // existing fields never move.
        if (out->positions.contains(d.name))
            continue;
        // The new field's position is the index it is about to take: a layout with three fields
        // gives the fourth one position 3.
        out->positions.insert(d.name, static_cast<int>(out->defs.size()));
        out->defs.append(d);
        out->empty.append(FieldStore::emptyValue(d));
    }
    return out;
}

void FieldStore::define(const QList<FieldDef> &defs)
{
    define(FieldLayout::extended(m_values.m_layout, defs));
}

void FieldStore::define(std::shared_ptr<const FieldLayout> layout)
{
    if (!layout)
        return;
    // A store with no fields adopts the given layout itself, so objects of one class share a
    // single pointer, and it starts from that layout's empty values.
    if (!m_values.m_layout || m_values.m_layout->defs.isEmpty()) {
        m_values.m_layout = std::move(layout);
        m_values.m_values = m_values.m_layout->empty;
        return;
    }
    if (layout == m_values.m_layout)
        return;
    // Fields this store lacks are appended to a new layout of its own. Values already set keep
    // their positions, and only the new tail gets empty values. For example, 5 values plus a
    // layout bringing 2 new fields grow to 7.
    auto wider = FieldLayout::extended(m_values.m_layout, layout->defs);
    const qsizetype had = m_values.m_values.size();
    for (qsizetype i = had; i < wider->empty.size(); ++i)
        m_values.m_values.append(wider->empty.at(i));
    m_values.m_layout = std::move(wider);
}

const QList<FieldDef> &FieldStore::defs() const
{
    // The static empty list keeps the returned reference valid for a store that has no layout.
    static const QList<FieldDef> none;
    return m_values.m_layout ? m_values.m_layout->defs : none;
}

const FieldDef *FieldStore::def(const QString &name) const
{
    const int i = position(name);
    return i < 0 ? nullptr : &m_values.m_layout->defs[i];
}

QVariant FieldStore::get(const QString &name) const
{
    const int i = position(name);
    if (i < 0)
        undeclared(name);
    return m_values.m_values.at(i);
}

void FieldStore::set(const QString &name, const QVariant &value)
{
    const int i = position(name);
    if (i < 0)
        undeclared(name);
    setAt(i, value);
}

void FieldStore::setAt(int i, const QVariant &value)
{
    // i is not checked here; callers pass a position taken from position() or defs().
    m_values.m_values[i] = normalize(m_values.m_layout->defs.at(i), value);
}

void FieldStore::reset()
{
    if (m_values.m_layout)
        m_values.m_values = m_values.m_layout->empty;
}

void FieldStore::setValues(const FieldValues &values)
{
    // With the same layout, the whole value list is taken over as it is, with no per-field work.
    if (values.m_layout == m_values.m_layout) {
        m_values = values;
        return;
    }
    // Values kept under an earlier layout of this store (before fields were added).
    const QList<FieldDef> &mine = defs();
    // Each of this store's fields takes the other's value by name, or its own empty value where
    // the other lacks it. Fields only the other has are dropped, and the values are copied without
    // normalize.
    for (qsizetype i = 0; i < mine.size(); ++i)
        m_values.m_values[i] = values.value(mine.at(i).name, m_values.m_layout->empty.at(i));
}

QVariant FieldStore::emptyValue(const FieldDef &def)
{
    // Nullable fields other than Text are empty as null. Text stays an empty QString even when
    // nullable, so text is never null in memory.
    if (def.nullable && def.kind != FieldKind::Text)
        return QVariant();
    switch (def.kind) {
    case FieldKind::Text:
        return QString();
    case FieldKind::Long:
        return 0;
    case FieldKind::Currency:
        return QVariant::fromValue(Currency());
    case FieldKind::Double:
        return 0.0;
    case FieldKind::Bool:
        return false;
    case FieldKind::Date:
        return QVariant();
    }
    return {};
}

QVariant FieldStore::normalize(const FieldDef &def, const QVariant &v)
{
    // Null or invalid input becomes the field's empty value: null for a nullable Long, 0 for any
    // other Long.
    if (!v.isValid() || v.isNull())
        return emptyValue(def);
    switch (def.kind) {
    case FieldKind::Text:
        return v.toString();
    case FieldKind::Long:
        // A Currency put into a Long field passes through double, and the cast truncates toward
        // zero, so 12.75 becomes 12.
        if (v.metaType() == QMetaType::fromType<Currency>())
            return static_cast<int>(v.value<Currency>().toDouble());
        return v.toInt();
    case FieldKind::Currency:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v;
        // Text that does not parse as money becomes the default Currency instead of raising an
        // error.
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const Currency c = Currency::fromString(v.toString(), &ok);
            return QVariant::fromValue(ok ? c : Currency());
        }
        return QVariant::fromValue(Currency::fromDouble(v.toDouble()));
    case FieldKind::Double:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().toDouble();
        return v.toDouble();
    case FieldKind::Bool:
        if (v.typeId() == QMetaType::Bool)
            return v;
        // A value that is not already bool counts as true only when its integer value is non-zero,
        // so the text "yes" gives false.
        return v.toLongLong() != 0;
    case FieldKind::Date:
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (v.typeId() == QMetaType::QTime)
            return QDateTime(QDate(1899, 12, 30), v.toTime());
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        // Any other type, text included, becomes null, so date text is never parsed here.
        return QVariant();
    }
    return v;
}

bool FieldStore::same(const FieldDef &def, const QVariant &a, const QVariant &b)
{
    // Null equals only null, except for Text, where null and "" compare equal through toString. A
    // Long null and a Long 0 therefore differ.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() || (def.kind == FieldKind::Text && a.toString() == b.toString());
    switch (def.kind) {
    case FieldKind::Text:
        return a.toString() == b.toString();
    case FieldKind::Long:
        return a.toInt() == b.toInt();
    case FieldKind::Currency:
        return a.value<Currency>() == b.value<Currency>();
    case FieldKind::Double:
        return a.toDouble() == b.toDouble();
    case FieldKind::Bool:
        return a.toBool() == b.toBool();
    case FieldKind::Date:
        return a.toDateTime() == b.toDateTime();
    }
    return a == b;
}

bool FieldStore::sameAs(const FieldValues &other) const
{
    const QList<FieldDef> &mine = defs();
    if (other.m_layout == m_values.m_layout) {
        // When both lists share the same data, they are equal without any field being compared.
        if (other.m_values.constData() == m_values.m_values.constData())
            return true;
        for (qsizetype i = 0; i < mine.size(); ++i)
            if (!same(mine.at(i), m_values.m_values.at(i), other.m_values.at(i)))
                return false;
        return true;
    }
    // With another layout, fields are matched by name, and a field the other lacks counts as its
    // empty value. Fields that only the other has are ignored.
    for (qsizetype i = 0; i < mine.size(); ++i)
        if (!same(mine.at(i), m_values.m_values.at(i), other.value(mine.at(i).name, emptyValue(mine.at(i)))))
            return false;
    return true;
}

}  // namespace ftora
