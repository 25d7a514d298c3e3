/*
 * Stores a control's named values with case-insensitive lookup in first-write order. PropExchange
 * drives one load or save against any bag object through late-bound Read, Write and Contains
 * calls, so the bag does not have to be this class.
 */
#include "platform/com/PropertyBag.h"

#include "platform/com/ComponentRegistry.h"

namespace com {

QVariant PropertyBag::Read(const QString &name, const QVariant &def) const
{
    // The lookup is a linear scan and the first case-insensitive match wins.
    for (const auto &[n, v] : m_values)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return def;
}

void PropertyBag::Write(const QString &name, const QVariant &value)
{
    for (auto &[n, v] : m_values)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            // A rewrite keeps the entry's position and its first spelling of the name.
            v = value;
            return;
        }
    m_values.append({name, value});
}

bool PropertyBag::Contains(const QString &name) const
{
    for (const auto &entry : m_values)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList PropertyBag::Names() const
{
    QStringList names;
    for (const auto &entry : m_values)
        names.append(entry.first);
    return names;
}

QVariant PropExchange::read(const char *name, const QVariant &def)
{
    const QString key = QLatin1String(name);
    // Contains is asked first, so a missing value gives def even from a bag whose Read ignores its
    // default. A null bag also gives def.
    if (!m_bag || !callMethod(m_bag, QStringLiteral("Contains"), {key}).toBool())
        return def;
    return callMethod(m_bag, QStringLiteral("Read"), {key, def});
}

void PropExchange::write(const char *name, const QVariant &value)
{
    if (m_bag)
        callMethod(m_bag, QStringLiteral("Write"), {QString(QLatin1String(name)), value});
}

std::uint32_t PropExchange::version(std::uint32_t current)
{
    // When saving, the stamp is written even if it equals current, unlike the exchanged values.
    if (!m_loading) {
        write("_Version", QVariant::fromValue(current));
        return current;
    }
    bool ok = false;
    const std::uint32_t saved = read("_Version", QVariant::fromValue(current)).toUInt(&ok);
    // A saved stamp that is not a number falls back to current.
    return ok ? saved : current;
}

void PropExchange::exchange(const char *name, bool &value, bool def)
{
    if (m_loading)
        value = read(name, def).toBool();
    else if (value != def)
        write(name, value);
}

void PropExchange::exchange(const char *name, int &value, int def)
{
    if (m_loading) {
        bool ok = false;
        const int v = read(name, def).toInt(&ok);
        // Unreadable text such as "abc" gives the default, not 0.
        value = ok ? v : def;
    } else if (value != def) {
        write(name, value);
    }
}

void PropExchange::exchange(const char *name, std::uint32_t &value, std::uint32_t def)
{
    if (m_loading) {
        bool ok = false;
        const std::uint32_t v = read(name, QVariant::fromValue(def)).toUInt(&ok);
        value = ok ? v : def;
    } else if (value != def) {
        write(name, QVariant::fromValue(value));
    }
}

void PropExchange::exchange(const char *name, QString &value, const QString &def)
{
    if (m_loading)
        value = read(name, def).toString();
    else if (value != def)
        write(name, value);
}

void PropExchange::exchange(const char *name, QVariant &value, const QVariant &def)
{
    if (m_loading)
        value = read(name, def);
    else if (value != def)
        write(name, value);
}

}  // namespace com
