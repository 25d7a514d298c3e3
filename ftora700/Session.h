#pragma once

#include <QString>

class clsApplication;
namespace dao {
class Database;
}  // namespace dao

// The run's open database and signed-in user, as the record classes reach them. The one
// clsApplication of the run registers itself when it opened its database (tests make their
// own application per test; destroying it unregisters it).
namespace ftora {

// The open database; raises a library error when no application has opened one.
dao::Database &database();
// The application that opened the database, or null.
clsApplication *application();
void setApplication(clsApplication *app);  // called by clsApplication only

// The signed-in user's level in an area: 1 full, 2 read only, 3 none. A system
// administrator (the built-in one while sign-in is off) has 1 everywhere.
int userLevel(const QString &area);
bool userIsSysAdmin();
// Raise a library error naming the action when the user lacks the right.
void requireLevel(const QString &area, int atMost, const QString &action);
void requireSysAdmin(const QString &action);

}  // namespace ftora
