/*
 * Keeps one user's level per area. Each clsPermission passes every level through normalLevel and
 * remembers the level last stored, so it and its collection are dirty exactly while some level
 * differs from that stored level.
 */
#include "ftora700/clsPermissions.h"

// The stored level starts equal to the clamped level, so a new permission is not dirty; for
// example, a level of 7 becomes 3 for both.
clsPermission::clsPermission(QString area, int level)
    : m_area(std::move(area)), m_level(normalLevel(level)), m_storedLevel(m_level)
{
}

void clsPermission::setLevel(int level)
{
    m_level = normalLevel(level);
}

const QStringList &clsPermissions::Areas()
{
    static const QStringList areas = {"Events",    "Receivables", "Accounts",   "Contacts",
                                      "Employees", "Venues",      "Selections", "Reporting"};
    return areas;
}

std::shared_ptr<clsPermissions> clsPermissions::withLevel(int level)
{
    auto p = std::make_shared<clsPermissions>();
    for (const QString &a : Areas())
        p->Add(std::make_shared<clsPermission>(a, level), a);
    return p;
}

void clsPermissions::setLevel(const QString &area, int level)
{
    // An area not in the collection is ignored, without an error.
    if (Exists(area))
        Item(area)->setLevel(level);
}

bool clsPermissions::IsDirty() const
{
    for (const auto &p : *this)
        if (p->IsDirty())
            return true;
    return false;
}

void clsPermissions::markStored()
{
    for (const auto &p : *this)
        p->markStored();
}
