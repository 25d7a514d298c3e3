#include "ftora700/clsSecurity.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"
#include "ftora700/clsApplication.h"

#include "dao/Database.h"

namespace {
const QString kNeedsAdmin = QStringLiteral(
    "Sign-in can only be switched on when at least one system administrator has a password.");

int countOf(dao::Database &db, const QString &sql, const QVariantList &params = {})
{
    auto rs = db.openRecordset(sql, params);
    return rs->eof() ? 0 : rs->value(0).toInt();
}
const QString kAdmins = QStringLiteral("SELECT Count(*) AS [N] FROM [Users] WHERE [SysAdmin] <> 0");
const QString kAdminsWithPassword = QStringLiteral(
    "SELECT Count(*) AS [N] FROM [Users] WHERE [SysAdmin] <> 0 AND [PasswordHash] IS NOT NULL "
    "AND [PasswordHash] <> ''");
} // namespace

clsSecurity::clsSecurity() : m_users(std::make_shared<clsUsers>()) {}

void clsSecurity::Load()
{
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the security settings"), [&] {
        auto users = std::make_shared<clsUsers>();
        users->load(db);
        auto rs = db.openRecordset(QStringLiteral("SELECT [SignInEnabled] FROM [Options]"));
        m_enabled = m_storedEnabled = !rs->eof() && rs->value(0).toInt() != 0;
        m_users = users;
    });
}

void clsSecurity::setEnabled(bool enabled)
{
    if (enabled && !m_enabled && !m_users->HasAdministratorWithPassword())
        ftora::raise(ftora::kErrSignInNeedsAdmin, kNeedsAdmin);
    m_enabled = enabled;
}

bool clsSecurity::IsDirty() const
{
    if (m_enabled != m_storedEnabled || !m_users->m_removed.isEmpty())
        return true;
    for (const auto &u : *m_users)
        if (u->IsNew() || u->IsDirty())
            return true;
    return false;
}

void clsSecurity::Save()
{
    ftora::requireSysAdmin(QStringLiteral("change the security settings"));
    if (m_enabled && !m_users->HasAdministratorWithPassword())
        ftora::raise(ftora::kErrSignInNeedsAdmin, kNeedsAdmin);

    dao::Database &db = ftora::database();
    QList<std::pair<clsUser *, qint64>> newIds;
    ftora::guardEngine(QStringLiteral("Saving the security settings"), [&] {
        dao::Transaction t(db);
        const int adminsBefore = countOf(db, kAdmins);
        for (qint64 id : m_users->m_removed) {
            db.execute(QStringLiteral("DELETE FROM [Permissions] WHERE [UserId] = ?"), {id});
            db.execute(QStringLiteral("DELETE FROM [Users] WHERE [UserId] = ?"), {id});
        }
        for (const auto &u : *m_users) {
            const QVariant hash = u->m_hash.isEmpty() ? QVariant() : QVariant(u->m_hash);
            qint64 id = u->m_id;
            if (id == 0) {
                db.execute(QStringLiteral("INSERT INTO [Users] ([UserName], [PasswordHash], [SysAdmin]) "
                                          "VALUES (?, ?, ?)"),
                           {u->m_name, hash, u->m_sysAdmin});
                id = db.lastAutoNumber();
                newIds.append({u.get(), id});
            } else if (u->m_hash != u->m_storedHash || u->m_sysAdmin != u->m_storedSysAdmin) {
                // Only what changed, so that two security objects do not undo each other.
                int n = 0;
                if (u->m_hash != u->m_storedHash)
                    n = db.execute(QStringLiteral("UPDATE [Users] SET [PasswordHash] = ? WHERE [UserId] = ?"),
                                   {hash, id});
                if (u->m_sysAdmin != u->m_storedSysAdmin)
                    n = db.execute(QStringLiteral("UPDATE [Users] SET [SysAdmin] = ? WHERE [UserId] = ?"),
                                   {u->m_sysAdmin, id});
                if (n == 0)
                    ftora::raise(ftora::kErrDeletedMeanwhile,
                                 QStringLiteral("The user %1 was deleted by another user. Your changes "
                                                "cannot be saved.")
                                     .arg(u->m_name),
                                 QStringLiteral("clsSecurity.Save"));
            } else if (u->m_permissions->IsDirty()
                       && countOf(db, QStringLiteral("SELECT Count(*) AS [N] FROM [Users] WHERE [UserId] = ?"), {id}) == 0) {
                ftora::raise(ftora::kErrDeletedMeanwhile,
                             QStringLiteral("The user %1 was deleted by another user. Your changes cannot be "
                                            "saved.")
                                 .arg(u->m_name),
                             QStringLiteral("clsSecurity.Save"));
            }
            for (const auto &p : *u->m_permissions) {
                if (u->m_id != 0 && !p->IsDirty())
                    continue;
                const int n = db.execute(QStringLiteral("UPDATE [Permissions] SET [Level] = ? "
                                                        "WHERE [UserId] = ? AND [AreaName] = ?"),
                                         {p->Level(), id, p->AreaName()});
                if (n == 0)
                    db.execute(QStringLiteral("INSERT INTO [Permissions] ([UserId], [AreaName], [Level]) "
                                              "VALUES (?, ?, ?)"),
                               {id, p->AreaName(), p->Level()});
            }
        }
        if (m_enabled != m_storedEnabled) {
            const int n = db.execute(QStringLiteral("UPDATE [Options] SET [SignInEnabled] = ?"),
                                     {m_enabled ? 1 : 0});
            if (n == 0)
                db.execute(QStringLiteral("INSERT INTO [Options] ([SignInEnabled]) VALUES (?)"),
                           {m_enabled ? 1 : 0});
        }
        // The rules again, on what the database holds now: another security object may
        // have been saved since this one was read.
        if (adminsBefore > 0 && countOf(db, kAdmins) == 0)
            ftora::raise(ftora::kErrUserLockOut,
                         QStringLiteral("The changes would leave no system administrator (the users were "
                                        "changed meanwhile). Nothing was saved."),
                         QStringLiteral("clsSecurity.Save"));
        auto rs = db.openRecordset(QStringLiteral("SELECT [SignInEnabled] FROM [Options]"));
        const bool enabledAfter = !rs->eof() && rs->value(0).toInt() != 0;
        if (enabledAfter && countOf(db, kAdminsWithPassword) == 0)
            ftora::raise(ftora::kErrSignInNeedsAdmin, kNeedsAdmin + QStringLiteral(" Nothing was saved."),
                         QStringLiteral("clsSecurity.Save"));
        t.commit();
    });

    for (const auto &[user, id] : newIds)
        user->m_id = id;
    for (const auto &u : *m_users)
        u->markStored();
    m_users->m_removed.clear();
    m_storedEnabled = m_enabled;
    if (clsApplication *app = ftora::application())
        app->securitySaved();
}
