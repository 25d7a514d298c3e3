#pragma once

#include <QDateTime>
#include <QString>

// The services of modCommon that need the signed-in session: sign-in, the user's
// levels, installed components, the about window and the task reminders.
namespace modCommon {

// Hands g_objApp's user to frmLogin; true when the user signed in, false when cancelled.
bool DoLogin();

// The signed-in user's level in an area: 1 full, 2 read only, 3 none. Library failures
// (an unknown area) pass to the caller.
int GetUserPermission(const QString &area);

// True when a component of that programmatic name is registered and its provider is
// present; nothing is loaded or started.
bool IsComponentInstalled(const QString &progId);

// The about window, modally.
void ShowAbout();

// Replaces the pending reminders with a freshly loaded list.
void ReloadAlarms();
// Opens the reminder window, one after the other, for every pending reminder due in a
// minute not checked yet (minutes missed while the program was busy included, up to an
// hour back). A call that comes while reminder windows are open is deferred until they
// are closed.
void CheckAlarms();
// Forgets which minutes were checked (a new run, or tests).
void ResetAlarmCheck();

}  // namespace modCommon
