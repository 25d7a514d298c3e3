#pragma once

#include "ftora700/clsPermissions.h"

#include <QString>

#include <memory>

class clsUsers;
namespace dao {
class Database;
}  // namespace dao

// A user of the program. The application's CurrentUser is one of these: before sign-in it
// is nobody; Login turns it into the user whose name and password match; while sign-in is
// switched off it is the built-in administrator (level 1 everywhere, no password).
// Users of a security object are edited in memory and stored by clsSecurity.Save.
class clsUser {
public:
    static constexpr int kMaxUserName = 20;
    // What the sign-in box takes: a longer password could never be typed to sign in.
    static constexpr int kMaxPassword = 20;

    clsUser();

    // Signs in as that user. A refusal says the same for an unknown name and a wrong
    // password, and never repeats the password.
    void Login(const QString &userName, const QString &password);

    QString UserName() const { return m_name; }
    // 1 for a system administrator, 0 otherwise.
    int SysAdmin() const { return m_sysAdmin; }
    // Refused when it would leave no administrator or demote the signed-in user.
    void setSysAdmin(int value);
    std::shared_ptr<clsPermissions> Permissions() const { return m_permissions; }
    // Sets a new password. The old one must match, except when an administrator sets the
    // password of another user.
    void ChangePassword(const QString &oldPassword, const QString &newPassword, const QString &verification);

    bool IsSignedIn() const { return m_signedIn; }
    bool IsBuiltIn() const { return m_builtIn; }
    bool HasPassword() const { return !m_hash.isEmpty(); }
    bool IsNew() const { return m_id == 0; }
    bool IsDirty() const;
    qint64 UserId() const { return m_id; }
    // The user's level in an area as the library applies it: 1 for an administrator,
    // otherwise the stored level (3 for an unknown area).
    int EffectiveLevel(const QString &area) const;

    // Checks a new password and its verification; raises a library error when refused.
    static void checkNewPassword(const QString &password, const QString &verification);

private:
    friend class clsUsers;
    friend class clsSecurity;
    friend class clsApplication;

    void becomeBuiltInAdministrator();
    // Re-reads this signed-in user's name, flag and levels (after a security save).
    void reload(dao::Database &db);
    void markStored();
    bool isCurrentSignedInUser() const;

    qint64 m_id = 0;
    QString m_name;
    QString m_hash;
    QString m_storedHash;
    int m_sysAdmin = 0;
    int m_storedSysAdmin = 0;
    std::shared_ptr<clsPermissions> m_permissions;
    bool m_signedIn = false;
    bool m_builtIn = false;
    clsUsers *m_owner = nullptr;
};
