/*
 * Keeps the registered application in a file-local pointer and derives everything else from it.
 * database() raises while no application is registered or it is not yet initialized, so the level
 * and permission checks call it first. They then read the user's rights from that same
 * application.
 */
#include "ftora700/Session.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsUser.h"

namespace ftora {
namespace {
clsApplication *g_app = nullptr;
}  // namespace

clsApplication *application()
{
    return g_app;
}

void setApplication(clsApplication *app)
{
    g_app = app;
}

dao::Database &database()
{
    if (!g_app || !g_app->IsInitialized())
        raise(kErrNotInitialized,
              QStringLiteral("The database is not open yet: the application has not been started."));
    return g_app->database();
}

int userLevel(const QString &area)
{
    database();  // raises when nothing is open
    return g_app->rightsLevel(area);
}

bool userIsSysAdmin()
{
    if (!g_app || !g_app->IsInitialized())
        return false;
    return g_app->m_rights.active && g_app->m_rights.sysAdmin;
}

void requireLevel(const QString &area, int atMost, const QString &action)
{
    // Higher levels mean fewer rights, so with atMost 2 a read-only user (2) passes and a user
    // with none (3) raises.
    if (userLevel(area) > atMost)
        raise(kErrNoPermission, QStringLiteral("You do not have permission to %1 (%2).").arg(action, area));
}

void requireSysAdmin(const QString &action)
{
    // Called first so that an unopened application raises the not-initialized error. On its own,
    // userIsSysAdmin would return false and report a missing permission instead.
    database();
    if (!userIsSysAdmin())
        raise(kErrNoPermission, QStringLiteral("Only a system administrator may %1.").arg(action));
}

}  // namespace ftora
