#include "ftora700/Permissions.h"

#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsUser.h"

int GetUserPermission(clsApplication &app, const QString &area)
{
    const auto user = app.CurrentUser();
    const auto level = user->Permissions()->Item(area)->Level();   // unknown area: library error
    if (!user->IsSignedIn() && !user->IsBuiltIn())
        return clsPermission::kNone;
    return user->SysAdmin() == 1 ? clsPermission::kFull : level;
}
