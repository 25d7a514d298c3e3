/*
 * Loads and saves the users, their permission levels and the sign-in switch as one unit. Load
 * replaces the user list and the stored switch together. Edits then stay in memory until Save
 * writes removals, new users, changed users, permission rows and the switch in one write-locked
 * transaction. Each user update or delete is checked against the values that were read, and
 * permission updates against the level read, so a change made meanwhile by another administrator
 * raises an error instead of being overwritten. After the writes, the administrator rules are
 * checked again on the database, and ids and stored values in memory change only after the commit.
 */
#include "ftora700/clsSecurity.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"
#include "ftora700/clsApplication.h"

#include "dao/Database.h"

namespace {
const QString kNeedsAdmin =
    QStringLiteral("Sign-in can only be switched on when at least one system administrator has a password.");

int countOf(dao::Database &db, const QString &sql, const QVariantList &params = {})
{
    // A query that returns no row counts as zero.
    auto rs = db.openRecordset(sql, params);
    return rs->eof() ? 0 : rs->value(0).toInt();
}
// The user fields a save writes, as the record base compares them.
ftora::FieldStore userStore(const QString &hash, int sysAdmin)
{
    ftora::FieldStore store({{QStringLiteral("PasswordHash"), ftora::FieldKind::Text, 0, {}, true},
                             {QStringLiteral("SysAdmin"), ftora::FieldKind::Long, 0, {}}});
    store.set(QStringLiteral("PasswordHash"), hash);
    store.set(QStringLiteral("SysAdmin"), sysAdmin);
    return store;
}

const QString kAdmins = QStringLiteral("SELECT Count(*) AS [N] FROM [Users] WHERE [SysAdmin] <> 0");
const QString kAdminsWithPassword =
    QStringLiteral("SELECT Count(*) AS [N] FROM [Users] WHERE [SysAdmin] <> 0 AND [PasswordHash] IS NOT NULL "
                   "AND [PasswordHash] <> ''");
}  // namespace

clsSecurity::clsSecurity() : m_users(std::make_shared<clsUsers>())
{
}

void clsSecurity::Load()
{
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the security settings"), [&] {
        auto users = std::make_shared<clsUsers>();
        users->load(db);
        auto rs = db.openRecordset(QStringLiteral("SELECT [SignInEnabled] FROM [Options]"));
        // Sign-in is off when Options has no row. The current and stored values start equal, so
        // the switch is not dirty after a load.
        m_enabled = m_storedEnabled = !rs->eof() && rs->value(0).toInt() != 0;
        m_users = users;
    });
}

void clsSecurity::setEnabled(bool enabled)
{
    // Only switching sign-in on is checked; switching it off, or keeping it on, needs no
    // administrator with a password.
    if (enabled && !m_enabled && !m_users->HasAdministratorWithPassword())
        ftora::raise(ftora::kErrSignInNeedsAdmin, kNeedsAdmin);
    m_enabled = enabled;
}

bool clsSecurity::IsDirty() const
{
    // The object is dirty when the switch has changed, any user has been removed, or any user is
    // new or edited.
    if (m_enabled != m_storedEnabled || !m_users->m_removed.isEmpty())
        return true;
    for (const auto &u : *m_users)
        if (u->IsNew() || u->IsDirty())
            return true;
    return false;
}

void clsSecurity::Save()
{
    // The right is checked first and the in-memory rule next, both before the transaction opens.
    ftora::requireSysAdmin(QStringLiteral("change the security settings"));
    if (m_enabled && !m_users->HasAdministratorWithPassword())
        ftora::raise(ftora::kErrSignInNeedsAdmin, kNeedsAdmin);

    dao::Database &db = ftora::database();
    QList<std::pair<clsUser *, qint64>> newIds;
    ftora::guardEngine(QStringLiteral("Saving the security settings"), [&] {
        dao::Transaction t(db, dao::Transaction::TakeWriteLock);
        // The count is taken inside the transaction, so the lockout check later compares against
        // the state this save started from.
        const int adminsBefore = countOf(db, kAdmins);
        for (const auto &removed : m_users->m_removed) {
            // A user another administrator changed meanwhile is not removed unseen (the
            // transaction takes the levels back then).
            db.execute(QStringLiteral("DELETE FROM [Permissions] WHERE [UserId] = ?"), {removed->m_id});
            if (ftora::deleteChecked(db, QStringLiteral("Users"), QStringLiteral("UserId"), removed->m_id,
                                     userStore(removed->m_storedHash, removed->m_storedSysAdmin),
                                     userStore(removed->m_storedHash, removed->m_storedSysAdmin).values())
                == ftora::WriteOutcome::Changed)
                ftora::raiseChangedMeanwhile(QStringLiteral("user"), QStringLiteral("clsSecurity.Save"));
        }
        for (const auto &u : *m_users) {
            qint64 id = u->m_id;
            if (id == 0) {
                // An empty hash is written as null.
                const QVariant hash = u->m_hash.isEmpty() ? QVariant() : QVariant(u->m_hash);
                db.execute(QStringLiteral("INSERT INTO [Users] ([UserName], [PasswordHash], [SysAdmin]) "
                                          "VALUES (?, ?, ?)"),
                           {u->m_name, hash, u->m_sysAdmin});
                id = db.lastAutoNumber();
                // The new id is kept aside and given to the user only after the commit. A failed
                // save leaves the user new, so it is inserted again on the next save.
                newIds.append({u.get(), id});
            } else if (u->IsDirty()) {
                // Only what changed, and only over what was read, so that two security
                // objects neither undo each other nor overwrite each other unseen.
                const auto outcome = ftora::updateChecked(db, QStringLiteral("Users"), QStringLiteral("UserId"), id,
                                                          userStore(u->m_hash, u->m_sysAdmin),
                                                          userStore(u->m_storedHash, u->m_storedSysAdmin).values());
                if (outcome == ftora::WriteOutcome::Changed)
                    ftora::raiseChangedMeanwhile(QStringLiteral("user"), QStringLiteral("clsSecurity.Save"));
                if (outcome == ftora::WriteOutcome::Gone)
                    ftora::raise(ftora::kErrDeletedMeanwhile,
                                 QStringLiteral("The user %1 was deleted by another user. Your changes cannot be "
                                                "saved.")
                                     .arg(u->m_name),
                                 QStringLiteral("clsSecurity.Save"));
            }
            for (const auto &p : *u->m_permissions) {
                // u->m_id is still zero here for a new user, so all of its permissions are
                // written, while an existing user writes only changed ones. id already holds the
                // new number.
                if (u->m_id != 0 && !p->IsDirty())
                    continue;
                // A level another administrator set meanwhile is not overwritten unseen; a
                // user without a row has level 3.
                QVariantList params{p->Level(), id, p->AreaName()};
                QString sql =
                    QStringLiteral("UPDATE [Permissions] SET [Level] = ? WHERE [UserId] = ? AND [AreaName] = ?");
                if (u->m_id != 0) {
                    // The row must still hold the level that was read, or already hold the level
                    // wanted, with a null level counted as 3. For example, read 2 and wanted 1: if
                    // someone else set 0 meanwhile, no row is updated.
                    sql += QStringLiteral(" AND (Nz([Level], 3) = ? OR Nz([Level], 3) = ?)");
                    params << p->storedLevel() << p->Level();
                }
                if (db.execute(sql, params) > 0)
                    continue;
                // If no row was updated but a row exists, its level changed meanwhile. If no row
                // exists at all, one is inserted.
                if (countOf(db,
                            QStringLiteral("SELECT Count(*) AS [N] FROM [Permissions] WHERE [UserId] = ? AND "
                                           "[AreaName] = ?"),
                            {id, p->AreaName()})
                    > 0)
                    ftora::raiseChangedMeanwhile(QStringLiteral("user"), QStringLiteral("clsSecurity.Save"));
                db.execute(QStringLiteral("INSERT INTO [Permissions] ([UserId], [AreaName], [Level]) "
                                          "VALUES (?, ?, ?)"),
                           {id, p->AreaName(), p->Level()});
            }
        }
        if (m_enabled != m_storedEnabled) {
            const int n = db.execute(QStringLiteral("UPDATE [Options] SET [SignInEnabled] = ?"), {m_enabled ? 1 : 0});
            // An Options table without a row gets one.
            if (n == 0)
                db.execute(QStringLiteral("INSERT INTO [Options] ([SignInEnabled]) VALUES (?)"), {m_enabled ? 1 : 0});
        }
        // The rules again, on what the database holds now: another security object may
        // have been saved since this one was read.
        if (adminsBefore > 0 && countOf(db, kAdmins) == 0)
            ftora::raise(ftora::kErrUserLockOut,
                         QStringLiteral("The changes would leave no system administrator (the users were "
                                        "changed meanwhile). Nothing was saved."),
                         QStringLiteral("clsSecurity.Save"));
        // Read back from the database, because another security object may have switched sign-in
        // on since this one was loaded.
        auto rs = db.openRecordset(QStringLiteral("SELECT [SignInEnabled] FROM [Options]"));
        const bool enabledAfter = !rs->eof() && rs->value(0).toInt() != 0;
        if (enabledAfter && countOf(db, kAdminsWithPassword) == 0)
            ftora::raise(ftora::kErrSignInNeedsAdmin, kNeedsAdmin + QStringLiteral(" Nothing was saved."),
                         QStringLiteral("clsSecurity.Save"));
        t.commit();
    });

    // Runs only after the commit. An error above leaves the ids, the stored values and the removed
    // list as they were.
    for (const auto &[user, id] : newIds)
        user->m_id = id;
    for (const auto &u : *m_users)
        u->markStored();
    m_users->m_removed.clear();
    m_storedEnabled = m_enabled;
    if (clsApplication *app = ftora::application())
        app->securitySaved();
}
