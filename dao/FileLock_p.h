#pragma once

// The file under an open: its lock, the session markers beside it and the checks that find a
// damaged or foreign file (FileLock.cpp). Read by the open, the creation and the compaction.

#include "dao/Core_p.h"
#include "dao/FileNames.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace dao::detail {

inline constexpr char kEngineSignature[] = "FEASTORA desktop database";
inline constexpr int kFormatVersion = 1;

// The advisory lock on <database>.lck; -1 where no lock can be held (see FileLock.cpp). `made`
// tells whether the lock file was made for it.
int takeLock(const QString &path, bool exclusive, bool readOnly = false, bool *made = nullptr);
// A file that starts as an SQLite database.
void checkHeader(const QString &path);
void checkIntegrity(sqlite3 *db, const QString &path);
// A save's journal that the file's folder does not let SQLite undo.
void checkUnfinishedSave(sqlite3 *db, const QString &file, const QString &path);
// What SQLite left beside a file under its name: its journal, write-ahead log, shared memory.
struct Leftovers {
    explicit Leftovers(const QString &file);
    // What keeps them from being undone or removed, as the engine's sentence on the database
    // asked for by `path`, with the error it is (3050 while they hold a save, 3051 otherwise);
    // empty when nothing does.
    QString refusal(const QString &path, int &error) const;
    // What keeps the save from being undone, as the end of the sentence of 3050; empty when
    // nothing does or no save is left.
    QString saveObstacle() const;
    static QString describe(const QString &companion);
    QString file;
    bool fileThere = false;
    QStringList names;
    QStringList saves;  // those that hold a save
};
// Raises 3050 for the save left beside the file (reached by the name `path`), naming what keeps
// it from being undone: what the rights show, else `failure` (what SQLite met undoing it).
[[noreturn]] void raiseCannotRecover(const QString &path, const QString &file, const QString &failure = {});
// Before a save on the open database: removes another user's journal that holds no save, which
// SQLite could not write its own into, while no other desk is writing. With `refuse`, one that
// cannot be removed raises 3051 naming it; otherwise the save meets it.
void makeWayForJournal(Core &core, bool refuse);
// Refuses the database while a live session marker keeps it (any, for an exclusive open).
void refuseLiveSessions(const QString &path, bool exclusive = true);
// True: the file must be checked before it is used.
bool beginSession(Core &core, bool readOnly);
void abandonSession(Core &core);
void clearStaleSessions(const QString &path, const QString &own);
void checkSignature(sqlite3 *db, const QString &path);
bool storesUtf8(sqlite3 *db);
sqlite3 *openSqlite(const QString &path, int flags);
void resetAutoNumbers(const QString &file);
// Removes what SQLite keeps beside a database file under its name; false when one stays.
bool removeEngineCompanions(const QString &path);

// Ends the session of an open database: a clean end removes its marker and, for the last
// session, stamps the file as closed cleanly; otherwise the marker is left for the next open.
void endSession(Core &core, bool clean);

}  // namespace dao::detail
