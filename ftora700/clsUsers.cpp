/*
 * Loads all users and their area levels into a name-keyed collection, checks additions and
 * removals, and counts administrators for the lock-out checks here and in clsUser.setSysAdmin.
 * Each user points back to the collection through m_owner. That pointer is cleared when the user
 * is removed or the collection is destroyed.
 */
#include "ftora700/clsUsers.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Passwords.h"

#include "dao/Database.h"

#include <QHash>

clsUsers::~clsUsers()
{
    // Clears the back pointers so users still held elsewhere cannot reach a destroyed collection.
    for (const auto &u : *this)
        if (u->m_owner == this)
            u->m_owner = nullptr;
}

void clsUsers::load(dao::Database &db)
{
    // Maps ids to users so the permission rows can be attached in a single pass over the
    // Permissions table.
    QHash<qint64, std::shared_ptr<clsUser>> byId;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT [UserId], [UserName], [PasswordHash], [SysAdmin] FROM [Users] ORDER BY [UserName]"));
    for (; !rs->eof(); rs->moveNext()) {
        auto u = std::make_shared<clsUser>();
        u->m_id = rs->value(0).toLongLong();
        u->m_name = rs->value(1).toString();
        u->m_hash = u->m_storedHash = rs->value(2).toString();
        u->m_sysAdmin = u->m_storedSysAdmin = rs->value(3).toInt() != 0 ? 1 : 0;
        u->m_owner = this;
        byId.insert(u->m_id, u);
        ftora::Collection<clsUser>::Add(u, u->m_name);
    }
    auto prs = db.openRecordset(QStringLiteral("SELECT [UserId], [AreaName], [Level] FROM [Permissions]"));
    for (; !prs->eof(); prs->moveNext()) {
        const auto u = byId.value(prs->value(0).toLongLong());
        // Rows whose id matches no loaded user are skipped.
        if (u)
            u->m_permissions->setLevel(prs->value(1).toString(), prs->value(2).isNull() ? 3 : prs->value(2).toInt());
    }
    // Levels are marked stored only after every row is applied, so a loaded set is not dirty.
    for (const auto &u : *this)
        u->m_permissions->markStored();
}

std::shared_ptr<clsUser> clsUsers::Add(const QString &userName, const QString &password, const QString &verification)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        ftora::raise(ftora::kErrUserName, QStringLiteral("Please enter a user name."));
    if (name.size() > clsUser::kMaxUserName)
        ftora::raise(ftora::kErrUserName,
                     QStringLiteral("A user name can have at most %1 characters.").arg(clsUser::kMaxUserName));
    // Exists is checked with the trimmed name, which is also the key the user is added under.
    if (Exists(name))
        ftora::raise(ftora::kErrUserName, QStringLiteral("There is a user named %1 already.").arg(name));
    clsUser::checkNewPassword(password, verification);

    auto u = std::make_shared<clsUser>();
    u->m_name = name;
    // The new user keeps id 0 and an empty stored hash, so it reads as new and dirty until saved.
    u->m_hash = ftora::hashPassword(password);
    u->m_owner = this;
    return ftora::Collection<clsUser>::Add(u, name);
}

void clsUsers::checkRemovable(const clsUser &user) const
{
    if (user.isCurrentSignedInUser())
        ftora::raise(ftora::kErrUserLockOut, QStringLiteral("You cannot remove the user you are signed in as."));
    if (user.SysAdmin() == 1 && AdministratorCount(&user) == 0)
        ftora::raise(ftora::kErrUserLockOut,
                     QStringLiteral("%1 is the last system administrator and cannot be removed.").arg(user.UserName()));
}

void clsUsers::Remove(const QString &userName)
{
    const auto user = Item(userName);
    checkRemovable(*user);
    // Only users with a stored row are kept for deletion on save; a new user just leaves the
    // collection.
    if (!user->IsNew())
        m_removed << user;
    user->m_owner = nullptr;
    ftora::Collection<clsUser>::Remove(userName);
}

void clsUsers::Remove(int position)
{
    // Goes through the name overload, so the same removal checks apply.
    Remove(Item(position)->UserName());
}

int clsUsers::AdministratorCount(const clsUser *except) const
{
    int n = 0;
    for (const auto &u : *this)
        if (u.get() != except && u->SysAdmin() == 1)
            ++n;
    return n;
}

bool clsUsers::HasAdministratorWithPassword() const
{
    for (const auto &u : *this)
        if (u->SysAdmin() == 1 && u->HasPassword())
            return true;
    return false;
}
