#include "ftora700/FieldStore.h"

#include "ftora700/LibraryErrors.h"

namespace ftora {
namespace {
[[noreturn]] void undeclared(const QString &name)
{
    raise(kErrInvalidArgument, QStringLiteral("The record has no field named \"%1\".").arg(name),
          QStringLiteral("FieldStore"));
}
}  // namespace

void FieldStore::define(const QList<FieldDef> &defs)
{
    for (const FieldDef &d : defs) {
        if (m_byName.contains(d.name))
            continue;
        m_byName.insert(d.name, static_cast<int>(m_defs.size()));
        m_defs.append(d);
        m_values.insert(d.name, emptyValue(d));
    }
}

const FieldDef *FieldStore::def(const QString &name) const
{
    const int i = m_byName.value(name, -1);
    return i < 0 ? nullptr : &m_defs[i];
}

QVariant FieldStore::get(const QString &name) const
{
    // One lookup for a field that holds a value (every declared one but right after define).
    const auto it = m_values.constFind(name);
    if (it != m_values.cend())
        return *it;
    if (!def(name))
        undeclared(name);
    return {};
}

void FieldStore::set(const QString &name, const QVariant &value)
{
    const FieldDef *d = def(name);
    if (!d)
        undeclared(name);
    m_values.insert(d->name, normalize(*d, value));
}

void FieldStore::reset()
{
    for (const FieldDef &d : m_defs)
        m_values.insert(d.name, emptyValue(d));
}

QVariant FieldStore::emptyValue(const FieldDef &def)
{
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
    if (!v.isValid() || v.isNull())
        return emptyValue(def);
    switch (def.kind) {
    case FieldKind::Text:
        return v.toString();
    case FieldKind::Long:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return static_cast<int>(v.value<Currency>().toDouble());
        return v.toInt();
    case FieldKind::Currency:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v;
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
        return v.toLongLong() != 0;
    case FieldKind::Date:
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (v.typeId() == QMetaType::QTime)
            return QDateTime(QDate(1899, 12, 30), v.toTime());
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        return QVariant();
    }
    return v;
}

bool FieldStore::same(const FieldDef &def, const QVariant &a, const QVariant &b)
{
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
    for (const FieldDef &d : m_defs)
        if (!same(d, m_values.value(d.name), other.value(d.name, emptyValue(d))))
            return false;
    return true;
}

}  // namespace ftora
