#pragma once

#include "ftora700/clsCollection.h"
#include "ftora700/clsUser.h"

#include <QList>

namespace dao {
class Database;
}  // namespace dao

// The users of a security object, keyed by user name. Additions, removals and changes stay
// in memory until clsSecurity.Save.
class clsUsers : public ftora::Collection<clsUser> {
public:
    clsUsers() = default;
    ~clsUsers();
    clsUsers(const clsUsers &) = delete;
    clsUsers &operator=(const clsUsers &) = delete;

    // A new user with no rights (level 3 everywhere) and no administrator flag.
    std::shared_ptr<clsUser> Add(const QString &userName, const QString &password, const QString &verification);
    // Refused for the signed-in user and for the last administrator.
    void Remove(const QString &userName);
    void Remove(int position);

    int AdministratorCount(const clsUser *except = nullptr) const;
    bool HasAdministratorWithPassword() const;

private:
    friend class clsSecurity;
    void load(dao::Database &db);
    void checkRemovable(const clsUser &user) const;

    QList<std::shared_ptr<clsUser>> m_removed;  // stored users to delete on save
};
