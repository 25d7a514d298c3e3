#include "ftora700/Session.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsUser.h"

namespace ftora {
namespace {
clsApplication *g_app = nullptr;
}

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
    database();   // raises when nothing is open
    const auto user = g_app->CurrentUser();
    if (!user || (!user->IsSignedIn() && !user->IsBuiltIn()))
        return 3;
    return user->EffectiveLevel(area);
}

bool userIsSysAdmin()
{
    if (!g_app || !g_app->IsInitialized())
        return false;
    const auto user = g_app->CurrentUser();
    return user && (user->IsSignedIn() || user->IsBuiltIn()) && user->SysAdmin() == 1;
}

void requireLevel(const QString &area, int atMost, const QString &action)
{
    if (userLevel(area) > atMost)
        raise(kErrNoPermission,
              QStringLiteral("You do not have permission to %1 (%2).").arg(action, area));
}

void requireSysAdmin(const QString &action)
{
    database();
    if (!userIsSysAdmin())
        raise(kErrNoPermission,
              QStringLiteral("Only a system administrator may %1.").arg(action));
}

} // namespace ftora
