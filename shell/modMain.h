#pragma once

#include <QRect>
#include <QString>

class QLockFile;

// The start of the main program.
namespace modMain {

// Refuses a second copy, shows the splash, creates the application object, signs
// the user in when the library asks for it and loads the main window. True when
// the main window is up (the program then lives in its event loop). `failed` tells
// a reported failure (a database that cannot be opened) from a second copy or a
// cancelled sign-in.
bool Main(bool *failed = nullptr);

// SIGTERM and SIGHUP end the program as File > Exit does, asking nothing: windows shown
// modally end as cancelled (their changes dropped, nothing stored in part), the main
// window closes and keeps the views' layouts, and the database is closed cleanly.
void WatchEndSignals();
// True once such a signal came; the start ends the program as soon as it can.
bool Ending();
// One step of that ending (again later while modal windows are still winding down).
void EndSession();

// Closes the splash window (when it is still up). The main window calls it once it
// shows, so the splash, which stays on top, cannot hide the tip of the day.
void CloseSplash();
// Where the splash window stands on the screen; empty when it is not shown.
QRect SplashGeometry();

// One running copy per user and program folder: false only when another running
// copy holds the lock. The lock is taken at the first call and kept until the
// process ends.
bool TakeInstanceLock();
// Tries the lock file; false only when another running process holds it. A lock
// file that cannot be written (no rights, no space) does not stop the start.
bool LockInstance(QLockFile &lock);
// The lock file of this user and program folder.
QString InstanceLockPath();

// When FEASTORA_SCREENSHOT names a folder, saves a picture of the screen there
// as <name>.png a moment later (used to check the windows' layout by eye).
void ScheduleSnapshot(const QString &name);
// The same at once, after letting the screen paint.
void SnapshotNow(const QString &name);

}  // namespace modMain
