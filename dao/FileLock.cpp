#include "dao/FileLock_p.h"

#include "dao/Database.h"
#include "dao/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

using namespace detail;

namespace {

// How long a statement waits for another connection's lock before it is refused as busy.
constexpr int kBusyTimeoutMs = 5000;

QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lck");
}

// The files this process holds (dao::Hold), by the path their locks are named after: its lock
// on the lock file and its marker stand for every open of the file in this process.
struct Held {
    int lockFd = -1;
    bool madeLock = false;
    int markerFd = -1;
    QString marker;
};

std::mutex &holdsMutex()
{
    static std::mutex m;
    return m;
}

std::map<QString, Held> &holds()
{
    static std::map<QString, Held> h;
    return h;
}

QString heldMarker(const QString &path)
{
    std::lock_guard<std::mutex> lock(holdsMutex());
    const auto it = holds().find(path);
    return it == holds().end() ? QString() : it->second.marker;
}

QString infoValue(sqlite3 *db, const char *key)
{
    sqlite3_stmt *st = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM _dao_info WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return value;
}

// ---- clean closes ------------------------------------------------------------------------------
// SQLite's integrity check reads the whole file, so an open runs it only when the file may be
// damaged: after a session that did not end with a clean close, or when the file is no longer as
// the last clean close left it (written by another program, copied back, ...). Damage met while
// reading is reported when it is met.
//
// Every writing session holds a marker file beside the database, locked while the session lives
// and removed when it closes cleanly: a marker whose lock can be taken was left by a session that
// ended otherwise. The last session to close cleanly writes the file's fingerprint (device, inode,
// size, modification time) into the lock file.
QString markerPrefix(const QString &path)
{
    return path + QStringLiteral(".s-");
}

// The marker of a session that keeps the file to itself (an exclusive open, a hold) is named
// so: a shared open that finds one live is refused even where the lock file was deleted.
const QLatin1String kExclusiveTag("x-");
// A hold taken to make a new database under the name: exclusive as well (older builds see it
// so), and told apart by the dash, which no random tag holds.
const QLatin1String kMakingTag("x-new-");

// Makes a marker beside the database, locked; -1 when the folder takes none.
int makeMarker(const QString &path, bool exclusive, QString &marker, bool making = false)
{
    const QString tag = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString temporary = path + QStringLiteral(".t-") + tag;
    marker = markerPrefix(path) + (making ? kMakingTag : exclusive ? kExclusiveTag : QLatin1String()) + tag;
    // Made under another name and renamed once locked, so that no one takes it for a
    // marker left behind.
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(marker).constData()) == 0)
            return fd;
        ::close(fd);
        ::unlink(QFile::encodeName(temporary).constData());
    }
    marker.clear();
    return -1;
}

struct Sessions {
    bool othersLive = false;
    bool exclusiveLive = false;
    bool makingLive = false;
    std::vector<std::pair<int, QString>> stale;  // locked by us, to be removed after the check
    ~Sessions()
    {
        for (const auto &s : stale)
            ::close(s.first);
    }
};

// The markers of other sessions: live (locked) or left behind.
void scanSessions(const QString &path, const QString &own, Sessions &out)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString prefix = QFileInfo(markerPrefix(path)).fileName();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QString held = heldMarker(path);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString file = folder + QLatin1Char('/') + name;
        if (file == own || file == held)
            continue;
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;  // removed meanwhile: closed cleanly
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            out.othersLive = true;
            const QStringView tag = QStringView(name).mid(prefix.size());
            if (tag.startsWith(kExclusiveTag))
                out.exclusiveLive = true;
            if (tag.startsWith(kMakingTag))
                out.makingLive = true;
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);  // its session removed it between the listing and the lock
            continue;
        }
        out.stale.emplace_back(fd, file);
    }
}

QByteArray fingerprint(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' '
        + QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' '
        + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

bool stampMatches(const QString &path, int lockFd)
{
    char stored[128];
    const ssize_t n = lockFd < 0 ? -1 : ::pread(lockFd, stored, sizeof stored, 0);
    if (n <= 0)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray now = fingerprint(fd);
    ::close(fd);
    return !now.isEmpty() && QByteArray(stored, int(n)) == now + '\n';
}

void writeStamp(const QString &path, int lockFd)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || lockFd < 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // A write in the same clock tick as the last one of the session would leave the time as it
    // is; set a nanosecond earlier, the time differs from any a later write gives the file.
    // (Only the owner may set it; others keep the time as it is.)
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = st.st_mtim;
        if (times[1].tv_nsec > 0) {
            --times[1].tv_nsec;
        } else {
            --times[1].tv_sec;
            times[1].tv_nsec = 999999999;
        }
        ::futimens(fd, times);
    }
    const QByteArray print = fingerprint(fd) + '\n';
    ::close(fd);
    if (print.size() > 1 && ::pwrite(lockFd, print.constData(), size_t(print.size()), 0) == print.size())
        (void)::ftruncate(lockFd, print.size());
}

// Opens the lock file, making it when there is none; `made` tells whether this call made it.
int openLockFile(const QByteArray &file, bool &made)
{
    made = false;
    for (int tries = 0; tries < 8; ++tries) {
        const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        const int madeFd = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (madeFd >= 0 || errno != EEXIST) {
            made = madeFd >= 0;
            return madeFd;
        }
    }
    return ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// True while the lock file's name is that of the file the descriptor has open.
bool stillNamed(int fd, const QByteArray &file)
{
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(file.constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A hold removes the lock file it made while it still has it locked (see Hold::~Hold).
void removeMadeLock(const Held &held, const QString &path)
{
    const QByteArray file = QFile::encodeName(lockPath(path));
    if (held.madeLock && held.lockFd >= 0 && stillNamed(held.lockFd, file))
        ::unlink(file.constData());
}

}  // namespace

namespace detail {

// The advisory lock beside the database: shared for the main program, exclusive for
// the update program. It sees idle connections, which SQLite's own locks do not.
// In a folder that cannot be written and holds no lock file, nobody can hold a lock: a
// database there is opened for reading without one (-1).
//
// A hold removes a lock file it made when it ends, while it still has it locked: a lock that
// another program then gets on that file is on a file of no name, which keeps no one out, so it
// is let go and taken again on the file the name has now.
int takeLock(const QString &path, bool exclusive, bool readOnly, bool *made)
{
    if (made)
        *made = false;
    {
        std::lock_guard<std::mutex> lock(holdsMutex());
        const auto it = holds().find(path);
        if (it != holds().end()) {  // the same lock, not taken again (which would change it)
            if (it->second.lockFd < 0)
                return -1;
            const int fd = ::fcntl(it->second.lockFd, F_DUPFD_CLOEXEC, 0);
            if (fd < 0)
                raise(errCannotOpen, path, QString::fromLocal8Bit(strerror(errno)));
            return fd;
        }
    }
    const QByteArray file = QFile::encodeName(lockPath(path));
    for (int tries = 0;; ++tries) {
        bool madeNow = false;
        int fd = openLockFile(file, madeNow);
        // The first failure is the cause: the read-only retry fails with "no such file" on a
        // folder where the lock file could not be made.
        const int makeError = errno;
        if (fd < 0)
            fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && readOnly && errno == ENOENT)
            return -1;
        if (fd < 0)
            raise(errCannotOpen, path,
                  QStringLiteral("the lock file cannot be made (%1)").arg(QString::fromLocal8Bit(strerror(makeError))));
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                raise(errFileInUse, path);
            raise(errCannotOpen, path, QString::fromLocal8Bit(strerror(e)));
        }
        if (stillNamed(fd, file)) {
            if (made)
                *made = madeNow;
            return fd;
        }
        ::close(fd);
        // Removed under us time and again: another program keeps taking it.
        if (tries == 8)
            raise(errFileInUse, path);
    }
}

void checkHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        raise(errCannotOpen, path, f.errorString());
    const QByteArray head = f.read(16);
    if (head != QByteArray("SQLite format 3\0", 16))
        raise(errUnrecognizedFormat, path);
}

// A damaged file is found when it is opened, not at the first read of a damaged page.
void checkIntegrity(sqlite3 *db, const QString &path)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    QString result;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        result = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        raise(errLocked, path);
    if (result != QLatin1String("ok"))
        raise(errDamaged, QStringLiteral("'%1'; the database engine reports: %2").arg(path, result));
}

namespace {

// What kept SQLite from finishing the undo it began at a read that gave `rc`, as the cause of
// 3050; empty where the rights say it (the file, its folder or its journal cannot be written).
QString undoFailure(sqlite3 *db, int rc)
{
    rc &= 0xff;
    if (rc == SQLITE_FULL)
        return noRoomCause();
    if (rc == SQLITE_IOERR) {
        const int error = sqlite3_system_errno(db);
        if (error == ENOSPC || error == EDQUOT || error == EFBIG)
            return noRoomCause();
        // A folder that only looked writable, a descriptor SQLite could open only for reading.
        if (error == EACCES || error == EPERM || error == EROFS || error == EBADF)
            return {};
        return diskFailsCause(error != 0 ? QString::fromLocal8Bit(strerror(error))
                                         : QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM || rc == SQLITE_AUTH)
        return {};
    return engineFailsCause(QString::fromUtf8(sqlite3_errstr(rc)));
}

// Whether another connection holds SQLite's RESERVED lock on the file: a save is under way there,
// and the journal beside the file is that save's. Asked through SQLite, which also sees the
// connections of this process.
bool anotherWriter(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    int reserved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods
        && file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
}

}  // namespace

// A save that did not finish leaves its journal beside the file, and SQLite undoes it at the
// first read, which it cannot do in a file or folder that cannot be written (refused as
// read-only, or as an I/O error where the folder only looked writable) nor on a full disk. Said
// as it is, rather than as a damaged file or one of another kind; another program's lock and
// damage are said by what follows.
void checkUnfinishedSave(sqlite3 *db, const QString &file, const QString &path)
{
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) & 0xff;
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
        return;
    if (!Leftovers(file).saves.isEmpty())
        raiseCannotRecover(path, file, undoFailure(db, rc));
}

QString Leftovers::describe(const QString &companion)
{
    const QString kind = companion.endsWith(QLatin1String("-journal")) ? QStringLiteral("its journal")
        : companion.endsWith(QLatin1String("-wal"))                    ? QStringLiteral("its write-ahead log")
                                                                       : QStringLiteral("the file");
    return QStringLiteral("%1 '%2'").arg(kind, companion);
}

namespace {

// SQLite marks a journal's header only when it syncs the journal to commit; until then the
// header is zero, the file in its state before the save, and SQLite takes the journal for none.
bool journalHoldsSave(const QString &journal)
{
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;  // what cannot be read is not taken for empty
    char first = 0;
    const ssize_t n = ::pread(fd, &first, 1, 0);
    ::close(fd);
    return n != 1 || first != 0;
}

}  // namespace

Leftovers::Leftovers(const QString &path) : file(path)
{
    fileThere = QFileInfo::exists(file);
    for (const char *companion : {"-journal", "-wal", "-shm"}) {
        const QString name = file + QLatin1String(companion);
        struct stat st {};
        if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
            continue;
        names << name;
        // An empty journal or log holds no save, nor a journal whose header is still zero; the
        // shared-memory file never does.
        const bool journal = qstrcmp(companion, "-journal") == 0;
        if (qstrcmp(companion, "-shm") != 0 && st.st_size > 0 && (!journal || journalHoldsSave(name)))
            saves << name;
    }
}

QString Leftovers::saveObstacle() const
{
    if (!fileThere || saves.isEmpty())
        return {};
    // Undoing writes the file with what the journal kept, then removes the journal.
    if (!mayWrite(file))
        return QStringLiteral("the database cannot be written");
    for (const QString &name : saves)
        if (!mayWrite(name))
            return describe(name) + QStringLiteral(" cannot be written");
    const QString folder = QFileInfo(file).absolutePath();
    if (!mayWrite(folder))
        return QStringLiteral("its folder '%1' cannot be written").arg(folder);
    for (const QString &name : names)
        if (!mayRemove(name))
            return describe(name) + QStringLiteral(" belongs to another user and cannot be removed");
    return {};
}

// The first thing that keeps the leftovers from being undone or removed: a save is left (3050),
// or only what holds none (3051).
QString Leftovers::refusal(const QString &path, int &error) const
{
    if (fileThere && !saves.isEmpty()) {
        error = errCannotRecover;
        const QString obstacle = saveObstacle();
        return obstacle.isEmpty() ? QString() : unfinishedSaveSentence(path, file, obstacle);
    }
    error = errCannotOpen;
    const QString folder = QFileInfo(file).absolutePath();
    for (const QString &name : names)
        if (!mayRemove(name))
            return leftoverSentence(path, file, name, mayWrite(folder) ? QString() : folder);
    return {};
}

void raiseCannotRecover(const QString &path, const QString &file, const QString &failure)
{
    QString obstacle = Leftovers(file).saveObstacle();
    if (obstacle.isEmpty())
        obstacle = failure;
    // SQLite met what the rights do not show (a medium that failed, a lock of another system).
    if (obstacle.isEmpty())
        obstacle = QStringLiteral("the database or its folder cannot be written");
    raiseSaying(errCannotRecover, unfinishedSaveSentence(path, file, obstacle));
}

namespace {

// Another user's journal beside the file that this process cannot write and that holds no save.
bool strangersEmptyJournal(const QString &journal)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(journal).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !mayWrite(journal) && (st.st_size == 0 || !journalHoldsSave(journal));
}

}  // namespace

// SQLite writes a save's journal into the file it finds under the journal's name, which it cannot
// open to write where another user left it (a desk of theirs killed before its commit): the save
// fails as an I/O error. Such a journal holds no save and is removed as SQLite itself removes a
// stale journal: while this connection holds SQLite's RESERVED lock, which no other desk holds
// while its save is under way, so a journal of a save at another desk is never touched.
void makeWayForJournal(Core &core, bool refuse)
{
    const QString journal = core.path + QStringLiteral("-journal");
    if (!core.db || !strangersEmptyJournal(journal))
        return;
    // Not waited for: a desk that is writing holds it, and the journal is then its save's.
    sqlite3_busy_timeout(core.db, 0);
    const int rc = sqlite3_exec(core.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(core.db, kBusyTimeoutMs);
    if (rc != SQLITE_OK)
        return;  // another desk is writing, or nothing may be written: the save says what it meets
    int error = 0;
    if (strangersEmptyJournal(journal) && ::unlink(QFile::encodeName(journal).constData()) != 0 && errno != ENOENT)
        error = errno;
    sqlite3_exec(core.db, "ROLLBACK", nullptr, nullptr, nullptr);  // nothing was written
    if (error != 0 && refuse) {
        const QString folder = QFileInfo(core.path).absolutePath();
        raiseSaying(errCannotOpen,
                    leftoverSentence(core.path, core.path, journal, mayWrite(folder) ? QString() : folder));
    }
}

// A live marker is a session that holds the database even when its lock file was deleted
// (a lock file made anew is another file, which that session's lock does not reach). An
// exclusive open is refused by any of them, a shared one by one that keeps the file to itself.
void refuseLiveSessions(const QString &path, bool exclusive)
{
    Sessions sessions;
    scanSessions(path, {}, sessions);
    if (exclusive ? sessions.othersLive : sessions.exclusiveLive)
        raise(errFileInUse, path);
}

// Begins a session on the database at path: makes and locks its marker (not for a file that is
// only read) and tells whether the file must be checked before it is used.
bool beginSession(Core &core, bool readOnly)
{
    const QString path = core.path;
    if (!readOnly)
        core.sessionFd = makeMarker(path, core.mode == OpenMode::Exclusive, core.sessionFile);
    core.damageAtOpen = damageSeen();
    Sessions sessions;
    scanSessions(path, core.sessionFile, sessions);
    // A writing session without a marker cannot vouch for its end: the file is checked.
    const bool check = (!readOnly && core.sessionFd < 0) || !sessions.stale.empty()
        || (!sessions.othersLive && !stampMatches(path, core.lockFd));
    return check;
}

// A file that failed to open or to be made is not vouched for: no stamp, and no marker left.
void abandonSession(Core &core)
{
    core.keptStatements.clear();
    sqlite3_close_v2(core.db);
    core.db = nullptr;
    if (core.sessionFd >= 0)
        ::unlink(QFile::encodeName(core.sessionFile).constData());
    endSession(core, false);
}

// After a check that found the file sound, the markers left behind are done with.
void clearStaleSessions(const QString &path, const QString &own)
{
    Sessions sessions;
    scanSessions(path, own, sessions);
    for (const auto &s : sessions.stale)
        ::unlink(QFile::encodeName(s.second).constData());
}

// A database of this engine, in a format this build knows.
void checkSignature(sqlite3 *db, const QString &path)
{
    if (infoValue(db, "engine") != QLatin1String(kEngineSignature))
        raise(errUnrecognizedFormat, path);
    bool ok = false;
    const int format = infoValue(db, "format").toInt(&ok);
    if (!ok || format < 1 || format > kFormatVersion)
        raise(errUnrecognizedFormat, path);
    // A file that lost a table of the catalog is no database this engine can read.
    sqlite3_stmt *st = nullptr;
    int found = 0;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('_dao_tables', "
                           "'_dao_fields', '_dao_indexes', '_dao_index_fields', '_dao_relations', "
                           "'_dao_relation_fields', '_dao_queries')",
                           -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (found != 7)
        raise(errUnrecognizedFormat, path);
}

// Whether the file keeps its text as UTF-8 (the engine makes its files so).
bool storesUtf8(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        utf8 = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "UTF-8") == 0;
    sqlite3_finalize(st);
    return utf8;
}

sqlite3 *openSqlite(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    // A connection belongs to the thread that uses it, so SQLite need not lock it at every call.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        if (rc == SQLITE_NOTADB)
            raise(errUnrecognizedFormat, path);
        raise(errCannotOpen, path, msg);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A cascade through a relation of a table to itself fires its own trigger again, level by level.
    sqlite3_exec(db, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
    // Room for the pages of a large file (64 MiB, taken only as pages are read): a list or a
    // search over every event then reads its table from memory again, not from the file.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return db;
}

// A compacted copy numbers on from the highest key each table holds (from 1 when empty), or
// from the highest number kept for it (Database::keepNumbersThrough) when that is higher.
void resetAutoNumbers(const QString &file)
{
    sqlite3 *db = openSqlite(file, SQLITE_OPEN_READWRITE);
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_sequence", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    int rc = SQLITE_OK;
    for (const QString &t : tables) {
        const QByteArray sql =
            QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(COALESCE((SELECT MAX(rowid) FROM %1), 0), "
                           "COALESCE((SELECT CAST(value AS INTEGER) FROM _dao_info WHERE key = %3), 0)) "
                           "WHERE name = %2")
                .arg(quoteIdent(t), quoteText(t), quoteText(keptNumbersKey(t)))
                .toUtf8();
        rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            break;
    }
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        raiseFromMessage(QStringLiteral("compacting to '%1': %2").arg(file, message), rc);
    }
    sqlite3_close_v2(db);
}

bool removeEngineCompanions(const QString &path)
{
    bool removed = true;
    for (const char *companion : {"-journal", "-wal", "-shm"}) {
        // Only one that is there: a read-only medium refuses even to remove what it lacks.
        const QByteArray file = QFile::encodeName(path + QLatin1String(companion));
        struct stat st {};
        if (::lstat(file.constData(), &st) == 0 && ::unlink(file.constData()) != 0 && errno != ENOENT)
            removed = false;
    }
    return removed;
}

void endSession(Core &core, bool clean)
{
    if (core.sessionFd < 0)
        return;
    if (clean) {
        ::unlink(QFile::encodeName(core.sessionFile).constData());
        Sessions others;
        scanSessions(core.path, core.sessionFile, others);
        if (!others.othersLive && others.stale.empty())
            writeStamp(core.path, core.lockFd);
    }
    // Otherwise the marker stays: its lock goes with the descriptor, and the next open checks.
    ::close(core.sessionFd);
    core.sessionFd = -1;
    core.sessionFile.clear();
}

}  // namespace detail

bool Database::beingMade(const QString &path)
{
    Sessions sessions;
    scanSessions(fileBehind(path), {}, sessions);
    return sessions.makingLive;
}

Hold::Hold(const QString &path, Purpose purpose) : m_path(fileBehind(path))
{
    {
        std::lock_guard<std::mutex> lock(holdsMutex());
        if (holds().count(m_path))
            raise(errFileInUse, path);
    }
    const bool readOnly = !mayWrite(QFileInfo(m_path).absolutePath());
    Held held;
    held.lockFd = takeLock(m_path, true, readOnly, &held.madeLock);
    try {
        refuseLiveSessions(m_path);
    } catch (...) {
        removeMadeLock(held, m_path);
        if (held.lockFd >= 0)
            ::close(held.lockFd);
        throw;
    }
    if (!readOnly)
        held.markerFd = makeMarker(m_path, true, held.marker, purpose == Make);
    std::lock_guard<std::mutex> lock(holdsMutex());
    holds().emplace(m_path, held);
}

Hold::~Hold()
{
    Held held;
    {
        std::lock_guard<std::mutex> lock(holdsMutex());
        const auto it = holds().find(m_path);
        if (it == holds().end())
            return;
        held = it->second;
        holds().erase(it);
    }
    if (held.markerFd >= 0) {
        ::unlink(QFile::encodeName(held.marker).constData());
        ::close(held.markerFd);
    }
    // A lock file the hold made goes with it (and with it the stamp of a clean close: the next
    // open checks the file); one that was there before, a desk's, stays.
    removeMadeLock(held, m_path);
    if (held.lockFd >= 0)
        ::close(held.lockFd);
}

QString Hold::path() const
{
    return m_path;
}

void Database::checkCanSettle(const QString &path)
{
    const QString file = fileBehind(path);
    const Leftovers left(file);
    if (left.names.isEmpty())
        return;
    int error = 0;
    const QString refusal = left.refusal(path, error);
    if (!refusal.isEmpty())
        raiseSaying(error, refusal);
}

void Database::settle(const QString &path)
{
    const QString file = fileBehind(path);
    // Kept from every other program meanwhile, by this process's hold or one of its own.
    bool held = false;
    {
        std::lock_guard<std::mutex> lock(holdsMutex());
        held = holds().count(file) != 0;
    }
    std::optional<Hold> own;
    if (!held)
        own.emplace(path);
    checkCanSettle(path);
    if (Leftovers(file).names.isEmpty())
        return;  // nothing to undo or remove, and the file is not touched
    const QFileInfo info(file);
    if (info.exists() && info.isFile()) {
        // SQLite undoes an unfinished save at the first read; a write-ahead log is folded into the
        // file by a checkpoint, whose failure shows there (a last close would hide it).
        sqlite3 *db = openSqlite(file, SQLITE_OPEN_READWRITE);
        int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc &= 0xff;
        const QString failure = rc == SQLITE_OK ? QString() : undoFailure(db, rc);
        // A program that is not ours writing it (its journal is its save under way).
        const bool writing = rc == SQLITE_OK && anotherWriter(db);
        sqlite3_close_v2(db);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || writing)
            raise(errFileInUse, path);
        // A journal or log that holds a save goes only once SQLite has undone it: the read
        // succeeded and no save is left. Otherwise the file and its journal stay as they are
        // (a full disk stops the undo part way), for the undo to finish later.
        if (!Leftovers(file).saves.isEmpty())
            raiseCannotRecover(path, file, failure);
    }
    // What is left is no save of the file: a journal SQLite found not to be pending, or one
    // whose file is gone.
    if (!removeEngineCompanions(file)) {
        const Leftovers left(file);
        int error = 0;
        const QString refusal = left.refusal(path, error);
        if (error == errCannotRecover || refusal.isEmpty())
            raiseCannotRecover(path, file);
        raiseSaying(error, refusal);
    }
}

}  // namespace dao
