/*
 * Signs a user in against the Users table, reads that user's area levels from Permissions, and
 * keeps a stored copy of the hash and administrator flag beside the live ones so IsDirty and
 * markStored can tell unsaved edits. Login, reload and becomeBuiltInAdministrator each replace the
 * whole state in one go. Demotions and password changes first ask whether this object is the user
 * currently signed in, through the application's CurrentUser.
 */
#include "ftora700/clsUser.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Passwords.h"
#include "ftora700/Session.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsUsers.h"

#include "dao/Database.h"

namespace {
const QString kRefused = QStringLiteral("The user name or password is not correct.");

std::shared_ptr<clsPermissions> readPermissions(dao::Database &db, qint64 userId)
{
    auto perms = clsPermissions::withLevel(clsPermission::kNone);
    auto rs =
        db.openRecordset(QStringLiteral("SELECT [AreaName], [Level] FROM [Permissions] WHERE [UserId] = ?"), {userId});
    for (; !rs->eof(); rs->moveNext())
        perms->setLevel(rs->value(0).toString(), rs->value(1).isNull() ? 3 : rs->value(1).toInt());
    // What was just read becomes the stored state, so a freshly read set is not dirty.
    perms->markStored();
    return perms;
}
}  // namespace

clsUser::clsUser() : m_permissions(clsPermissions::withLevel(clsPermission::kNone))
{
}

void clsUser::Login(const QString &userName, const QString &password)
{
    dao::Database &db = ftora::database();
    struct Row {
        bool found = false;
        qint64 id = 0;
        QString name, hash;
        int sysAdmin = 0;
    };
    // The lookup runs inside guardEngine, and the name is trimmed first, so leading or trailing
    // spaces still find the user.
    const Row row = ftora::guardEngine(QStringLiteral("Signing in"), [&] {
        Row r;
        auto rs =
            db.openRecordset(QStringLiteral("SELECT [UserId], [UserName], [PasswordHash], [SysAdmin] FROM [Users] "
                                            "WHERE [UserName] = ?"),
                             {userName.trimmed()});
        if (!rs->eof()) {
            r.found = true;
            r.id = rs->value(0).toLongLong();
            r.name = rs->value(1).toString();
            r.hash = rs->value(2).toString();
            r.sysAdmin = rs->value(3).toInt() != 0 ? 1 : 0;
        }
        return r;
    });
    // An unknown name, or a user with no stored hash, still calls spendVerificationTime with the
    // password and raises the same message as a wrong password.
    if (!row.found || row.hash.isEmpty()) {
        ftora::spendVerificationTime(password);
        ftora::raise(ftora::kErrLoginRefused, kRefused, QStringLiteral("clsUser.Login"));
    }
    if (!ftora::verifyPassword(row.hash, password))
        ftora::raise(ftora::kErrLoginRefused, kRefused, QStringLiteral("clsUser.Login"));

    // Permissions are read before any field is assigned, so a failure here leaves the object as it
    // was.
    auto perms = ftora::guardEngine(QStringLiteral("Signing in"), [&] { return readPermissions(db, row.id); });
    m_id = row.id;
    m_name = row.name;
    // The hash and flag go into both the live and the stored copy, so the signed-in user starts
    // with nothing dirty.
    m_hash = m_storedHash = row.hash;
    m_sysAdmin = m_storedSysAdmin = row.sysAdmin;
    m_permissions = perms;
    m_builtIn = false;
    m_signedIn = true;
    // The session's rights come from what was just read, not from this object later on.
    if (clsApplication *app = ftora::application(); app && app->m_currentUser.get() == this)
        app->takeRights();
}

void clsUser::becomeBuiltInAdministrator()
{
    // Empty hashes make HasPassword false and let ChangePassword skip the old-password check;
    // m_signedIn stays false, so reload does nothing for this user.
    m_id = 0;
    m_name = QStringLiteral("Administrator");
    m_hash.clear();
    m_storedHash.clear();
    m_sysAdmin = m_storedSysAdmin = 1;
    m_permissions = clsPermissions::withLevel(clsPermission::kFull);
    m_builtIn = true;
    m_signedIn = false;
}

void clsUser::reload(dao::Database &db)
{
    // Only a signed-in user has a row to re-read; a missing row leaves every field as it was.
    if (!m_signedIn)
        return;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT [UserName], [PasswordHash], [SysAdmin] FROM [Users] WHERE [UserId] = ?"), {m_id});
    if (rs->eof())
        return;
    m_name = rs->value(0).toString();
    m_hash = m_storedHash = rs->value(1).toString();
    m_sysAdmin = m_storedSysAdmin = rs->value(2).toInt() != 0 ? 1 : 0;
    m_permissions = readPermissions(db, m_id);
}

bool clsUser::isCurrentSignedInUser() const
{
    clsApplication *app = ftora::application();
    if (!app)
        return false;
    const auto current = app->CurrentUser();
    // When this object is the application's current user, its own flag decides. Otherwise it
    // matches a signed-in current user by id, which never matches a new user with id 0.
    if (current.get() == this)
        return m_signedIn;
    return current && current->IsSignedIn() && m_id != 0 && current->UserId() == m_id;
}

void clsUser::setSysAdmin(int value)
{
    const int v = value != 0 ? 1 : 0;
    if (v == m_sysAdmin)
        return;
    // Only a demotion is checked. AdministratorCount(this) counts the other administrators: with
    // two administrators, demoting the first sees 1 and passes, and demoting the second then sees
    // 0 and raises.
    if (v == 0) {
        if (isCurrentSignedInUser())
            ftora::raise(ftora::kErrUserLockOut,
                         QStringLiteral("You cannot take the administrator rights away from the user "
                                        "you are signed in as."));
        // A user outside any collection skips the last-administrator check.
        if (m_owner && m_owner->AdministratorCount(this) == 0)
            ftora::raise(ftora::kErrUserLockOut,
                         QStringLiteral("%1 is the last system administrator and must stay one.").arg(m_name));
    }
    m_sysAdmin = v;
}

void clsUser::checkNewPassword(const QString &password, const QString &verification)
{
    if (password.isEmpty())
        ftora::raise(ftora::kErrPassword, QStringLiteral("Please enter a password."));
    if (password.size() > kMaxPassword)
        ftora::raise(ftora::kErrPassword,
                     QStringLiteral("A password can have at most %1 characters.").arg(kMaxPassword));
    if (password != verification)
        ftora::raise(ftora::kErrPasswordMismatch, QStringLiteral("The password and its verification do not match."));
}

void clsUser::ChangePassword(const QString &oldPassword, const QString &newPassword, const QString &verification)
{
    // An administrator may set another user's password without knowing the old one.
    const bool adminReset = !isCurrentSignedInUser() && ftora::userIsSysAdmin();
    // An empty stored hash also skips the old-password check, so a user without a password can set
    // one.
    if (!adminReset && !m_hash.isEmpty() && !ftora::verifyPassword(m_hash, oldPassword))
        ftora::raise(ftora::kErrOldPassword, QStringLiteral("The old password is not correct."));
    checkNewPassword(newPassword, verification);
    // Only the live hash changes; IsDirty reports it until markStored copies it over.
    m_hash = ftora::hashPassword(newPassword);
}

bool clsUser::IsDirty() const
{
    return m_hash != m_storedHash || m_sysAdmin != m_storedSysAdmin || m_permissions->IsDirty();
}

int clsUser::EffectiveLevel(const QString &area) const
{
    // The administrator flag overrides every stored level.
    if (m_sysAdmin == 1)
        return clsPermission::kFull;
    return m_permissions->Exists(area) ? m_permissions->Item(area)->Level() : clsPermission::kNone;
}

void clsUser::markStored()
{
    m_storedHash = m_hash;
    m_storedSysAdmin = m_sysAdmin;
    m_permissions->markStored();
}
