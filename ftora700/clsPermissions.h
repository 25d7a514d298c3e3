#pragma once

#include "ftora700/clsCollection.h"

#include <QString>
#include <QStringList>

#include <memory>

// A user's level in one functional area: 1 full, 2 read only, 3 none.
class clsPermission {
public:
    static constexpr int kFull = 1;
    static constexpr int kReadOnly = 2;
    static constexpr int kNone = 3;

    clsPermission(QString area, int level);

    QString AreaName() const { return m_area; }
    // A level outside 1 to 3 counts as 3 (none), read or written.
    int Level() const { return m_level; }
    void setLevel(int level);

    bool IsDirty() const { return m_level != m_storedLevel; }
    int storedLevel() const { return m_storedLevel; }
    void markStored() { m_storedLevel = m_level; }
    static int normalLevel(int level) { return level >= kFull && level <= kNone ? level : kNone; }

private:
    QString m_area;
    int m_level;
    int m_storedLevel;
};

// The levels of one user, one per area, keyed by area name, in the areas' fixed order.
class clsPermissions : public ftora::Collection<clsPermission> {
public:
    // "Events", "Receivables", "Accounts", "Contacts", "Employees", "Venues", "Selections",
    // "Reporting".
    static const QStringList &Areas();
    // Every area at the given level.
    static std::shared_ptr<clsPermissions> withLevel(int level);

    void setLevel(const QString &area, int level);
    bool IsDirty() const;
    void markStored();
};
