/*
 * Looks the area up only so that an unknown name raises, then returns the application's level for
 * it.
 */
#include "ftora700/Permissions.h"

#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"

int GetUserPermission(clsApplication &app, const QString &area)
{
    clsPermissions::withLevel(clsPermission::kNone)->Item(area);  // unknown area: library error
    return app.rightsLevel(area);
}
