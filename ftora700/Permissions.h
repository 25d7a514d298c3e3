#pragma once

#include <QString>

class clsApplication;

// The signed-in user's level in a functional area: 1 full, 2 read only, 3 none. A system
// administrator (the built-in one while sign-in is off) gets 1. An unknown area raises the
// library's item-not-found error, which passes to the caller.
int GetUserPermission(clsApplication &app, const QString &area);
