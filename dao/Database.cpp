#include "dao/Database.h"

#include "dao/Core_p.h"
#include "dao/Translator_p.h"

#include "platform/runtime/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

using namespace detail;

namespace {

const char kEngineSignature[] = "FEASTORA desktop database";
const int kFormatVersion = 1;

QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lck");
}

// The files this process holds (dao::Hold), by the path their locks are named after: its lock
// on the lock file and its marker stand for every open of the file in this process.
struct Held {
    int lockFd = -1;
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

// The advisory lock beside the database: shared for the main program, exclusive for
// the update program. It sees idle connections, which SQLite's own locks do not.
// In a folder that cannot be written and holds no lock file, nobody can hold a lock: a
// database there is opened for reading without one (-1).
int takeLock(const QString &path, bool exclusive, bool readOnly = false)
{
    {
        std::lock_guard<std::mutex> lock(holdsMutex());
        const auto it = holds().find(path);
        if (it != holds().end()) {  // the same lock, not taken again (which would change it)
            if (it->second.lockFd < 0)
                return -1;
            const int fd = ::fcntl(it->second.lockFd, F_DUPFD_CLOEXEC, 0);
            if (fd < 0)
                raise(errCannotOpen, QStringLiteral("%1|%2").arg(path, QString::fromLocal8Bit(strerror(errno))));
            return fd;
        }
    }
    const QByteArray file = QFile::encodeName(lockPath(path));
    int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // The first failure is the cause: the read-only retry fails with "no such file" on a
    // folder where the lock file could not be made.
    const int makeError = errno;
    if (fd < 0)
        fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && readOnly && errno == ENOENT)
        return -1;
    if (fd < 0)
        raise(errCannotOpen,
              QStringLiteral("%1|the lock file cannot be made (%2)")
                  .arg(path, QString::fromLocal8Bit(strerror(makeError))));
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK)
            raise(errFileInUse, path);
        raise(errCannotOpen, QStringLiteral("%1|%2").arg(path, QString::fromLocal8Bit(strerror(e))));
    }
    return fd;
}

void checkHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        raise(errCannotOpen, QStringLiteral("%1|%2").arg(path, f.errorString()));
    const QByteArray head = f.read(16);
    if (head != QByteArray("SQLite format 3\0", 16))
        raise(errUnrecognizedFormat, path);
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

// A save that did not finish leaves its journal beside the file, and SQLite undoes it at the
// first read, which it cannot do in a file or folder that cannot be written (refused as
// read-only, or as an I/O error where the folder only looked writable). Said as it is, rather
// than as a damaged file or one of another kind.
void checkUnfinishedSave(sqlite3 *db, const QString &file, const QString &path)
{
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) & 0xff;
    if ((rc == SQLITE_READONLY || rc == SQLITE_IOERR || rc == SQLITE_CANTOPEN)
        && QFileInfo::exists(file + QStringLiteral("-journal")))
        raise(errCannotRecover, path);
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

// Makes a marker beside the database, locked; -1 when the folder takes none.
int makeMarker(const QString &path, bool exclusive, QString &marker)
{
    const QString tag = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString temporary = path + QStringLiteral(".t-") + tag;
    marker = markerPrefix(path) + (exclusive ? kExclusiveTag : QLatin1String()) + tag;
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
            if (QStringView(name).mid(prefix.size()).startsWith(kExclusiveTag))
                out.exclusiveLive = true;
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

// A live marker is a session that holds the database even when its lock file was deleted
// (a lock file made anew is another file, which that session's lock does not reach). An
// exclusive open is refused by any of them, a shared one by one that keeps the file to itself.
void refuseLiveSessions(const QString &path, bool exclusive = true)
{
    Sessions sessions;
    scanSessions(path, {}, sessions);
    if (exclusive ? sessions.othersLive : sessions.exclusiveLive)
        raise(errFileInUse, path);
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
        raise(errCannotOpen, QStringLiteral("%1|%2").arg(path, msg));
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 5000);
    // A cascade through a relation of a table to itself fires its own trigger again, level by level.
    sqlite3_exec(db, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
    // Room for the pages of a large file (64 MiB, taken only as pages are read): a list or a
    // search over every event then reads its table from memory again, not from the file.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return db;
}

// A compacted copy numbers on from the highest key each table holds (from 1 when empty).
void resetAutoNumbers(const QString &file)
{
    sqlite3 *db = openSqlite(QFileInfo(file).absoluteFilePath(), SQLITE_OPEN_READWRITE);
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_sequence", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    int rc = SQLITE_OK;
    for (const QString &t : tables) {
        const QByteArray sql =
            QStringLiteral("UPDATE sqlite_sequence SET seq = COALESCE((SELECT MAX(rowid) FROM %1), 0) "
                           "WHERE name = %2")
                .arg(quoteIdent(t), quoteText(t))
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

void bindAll(sqlite3_stmt *stmt, const Translation &tr, const QVariantList &params,
             const QHash<QString, QVariant> &named)
{
    // '?' markers first, then the declared parameters that have no value by name.
    int needed = tr.positionalCount;
    QHash<QString, int> fromList;
    for (const QString &name : tr.declared) {
        if (named.contains(name.toLower()))
            continue;
        fromList.insert(name.toLower(), needed++);
    }
    if (params.size() < needed) {
        QStringList missing;
        for (const QString &name : tr.declared)
            if (!named.contains(name.toLower()) && fromList.value(name.toLower()) >= params.size())
                missing << name;
        QString detail = QString::number(needed - params.size());
        if (!missing.isEmpty())
            detail += QStringLiteral(" (%1)").arg(missing.join(QStringLiteral(", ")));
        raise(errTooFewParameters, detail);
    }
    if (params.size() > needed)
        raise(errInvalidArgument, QStringLiteral("%1 values given for %2 parameters").arg(params.size()).arg(needed));
    for (size_t i = 0; i < tr.bindings.size(); ++i) {
        const Binding &b = tr.bindings[i];
        const int index = int(i) + 1;
        switch (b.kind) {
        case Binding::Value:
            bindValue(stmt, index, b.value);
            break;
        case Binding::Positional:
            bindValue(stmt, index, params[b.position]);
            break;
        case Binding::Named: {
            const QString key = b.name.toLower();
            const QVariant v = named.contains(key) ? named.value(key) : params[fromList.value(key)];
            bindValue(stmt, index, convertForType(v, b.type));
            break;
        }
        }
    }
}

int columnTypeFor(const CatalogData &cat, sqlite3_stmt *st, int i)
{
    const char *table = sqlite3_column_table_name(st, i);
    const char *origin = sqlite3_column_origin_name(st, i);
    if (!table || !origin)
        return 0;
    const TableData *t = cat.table(QString::fromUtf8(table));
    if (!t)
        return 0;
    const FieldDef *f = t->field(QString::fromUtf8(origin));
    return f ? f->type : 0;
}

}  // namespace

namespace detail {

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

std::shared_ptr<const Translation> Core::translation(const QString &sql, const ValueFetcher &fetch)
{
    const auto it = translations.constFind(sql);
    if (it != translations.constEnd())
        return it.value();
    auto tr = std::make_shared<const Translation>(translateStatement(cat, sql, fetch));
    if (!tr->dependsOnData) {
        if (translations.size() > 500)
            translations.clear();
        translations.insert(sql, tr);
    }
    return tr;
}

QString Core::translate(const QString &sql)
{
    ValueFetcher none = [](const Translation &) { return std::vector<QVariant>(); };
    return translateStatement(cat, sql, none).sql;
}

int Core::execute(const QString &sql, const QVariantList &params, const QHash<QString, QVariant> &named,
                  bool failOnError)
{
    sqlite3 *h = handle();
    // Action statements have no cross-tab columns to look up.
    const ValueFetcher fetch = [](const Translation &) { return std::vector<QVariant>(); };
    const auto translated = translation(sql, fetch);
    const Translation &tr = *translated;
    switch (tr.kind) {
    case Translation::Select:
        raise(errInvalidOperation, QStringLiteral("a selecting query cannot be executed; open a recordset"));
    case Translation::CreateIndex:
        if (!cat.table(tr.table))
            raise(errNoSuchTable, tr.table);
        addIndex(tr.table, tr.index);
        return 0;
    case Translation::DropTable:
        if (!cat.table(tr.table))
            raise(errNoSuchTable, tr.table);
        deleteTable(tr.table);
        return 0;
    case Translation::DropIndex:
        if (!cat.table(tr.table))
            raise(errNoSuchTable, tr.table);
        deleteIndex(tr.table, tr.indexName);
        return 0;
    case Translation::CreateTable:
    case Translation::AddColumn:
    case Translation::DropColumn:
    case Translation::AddConstraint:
    case Translation::DropConstraint:
        define(tr);
        return 0;
    case Translation::Action:
        break;
    }
    flushFor(tr.sql, true);
    int changes = 0;
    // Without the fail-on-error option the rows that break a rule are left out (the storage
    // engine's IGNORE for keys, sizes and required fields; the rule triggers for relations).
    QString text = tr.sql;
    if (!failOnError) {
        if (text.startsWith(QLatin1String("INSERT INTO ")))
            text.insert(7, QLatin1String("OR IGNORE "));
        else if (text.startsWith(QLatin1String("UPDATE ")))
            text.insert(7, QLatin1String("OR IGNORE "));
    }
    struct Lenient {
        explicit Lenient(bool on) { setLenientRows(on); }
        ~Lenient() { setLenientRows(false); }
    } lenient(!failOnError);
    // A value that cannot be converted for its field leaves out its row too: a check of the
    // statement's own, in the connection's temporary schema, so the file is not touched.
    struct RowCheck {
        Core *core = nullptr;
        ~RowCheck()
        {
            if (!core)
                return;
            try {
                for (const char *event : {"i", "u"})
                    sqlite3_exec(core->handle(),
                                 QStringLiteral("DROP TRIGGER IF EXISTS temp.\"dao_unconverted_%1\"")
                                     .arg(QLatin1String(event))
                                     .toUtf8()
                                     .constData(),
                                 nullptr, nullptr, nullptr);
            } catch (...) {
            }
        }
    } rowCheck;
    if (!failOnError && !tr.target.isEmpty()) {
        if (const TableData *t = cat.table(tr.target)) {
            QStringList fields;
            for (const FieldDef &f : t->fields)
                fields << QStringLiteral("NEW.") + quoteIdent(f.name);
            rowCheck.core = this;
            for (const auto &[event, name] : {std::pair{"INSERT", "i"}, std::pair{"UPDATE", "u"}})
                exec(QStringLiteral("CREATE TEMP TRIGGER \"dao_unconverted_%1\" BEFORE %2 ON main.%3 "
                                    "WHEN dao_unconverted(%4) BEGIN SELECT RAISE(IGNORE); END")
                         .arg(QLatin1String(name), QLatin1String(event), quoteIdent(t->name),
                              fields.join(QStringLiteral(", "))));
        }
    }
    // The statement is kept for the next of the same text: an update run once a record
    // prepares it once.
    atomically(
        [&] {
            Statement st(*this, text, Statement::Translated);
            bindAll(st.get(), tr, params, named);
            const int rc = sqlite3_step(st.get());
            if (rc != SQLITE_DONE)
                raiseSqlite(h, rc);
            changes = sqlite3_changes(h);
            if (tr.insertsIntoAutoNumber && changes > 0)
                lastAutoNumber = sqlite3_last_insert_rowid(h);
        },
        KeepsCatalog);
    return changes;
}

namespace {

// Walks the characters of `sql` from `from` on that stand outside quotes until `step` says
// stop; where it stopped, or -1 at the end.
template <typename Step>
qsizetype walkOutsideQuotes(const QString &sql, qsizetype from, Step step)
{
    QChar quote;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (step(i, c)) {
            return i;
        }
    }
    return -1;
}

// The tuple of a translated one-row INSERT ... VALUES (...) and where it begins; empty when the
// statement is no such INSERT (or takes declared parameters).
QStringView valuesTuple(const Translation &tr, qsizetype *begin)
{
    const QString &sql = tr.sql;
    if (!tr.declared.isEmpty() || !sql.startsWith(QLatin1String("INSERT INTO ")))
        return {};
    for (const Binding &b : tr.bindings)
        if (b.kind == Binding::Named)
            return {};
    int depth = 0;
    const qsizetype values = walkOutsideQuotes(sql, 0, [&](qsizetype i, QChar c) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else
            return depth == 0 && QStringView(sql).mid(i).startsWith(QLatin1String("VALUES ("));
        return false;
    });
    if (values < 0)
        return {};
    *begin = values + 7;
    // The tuple must run to the end of the statement.
    const qsizetype closed = walkOutsideQuotes(sql, *begin, [&](qsizetype i, QChar c) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            return --depth == 0 && i != sql.size() - 1;
        return false;
    });
    return closed < 0 && depth == 0 ? QStringView(sql).mid(*begin) : QStringView();
}

// The tuple once for each of `count` rows, the markers of each row numbered on after those of
// the rows before it (?1..?n, ?n+1..?2n, ...).
QString repeatedTuple(QStringView tuple, int markers, int count)
{
    QString out;
    out.reserve(tuple.size() * count + count * 8);
    for (int r = 0; r < count; ++r) {
        if (r > 0)
            out += QLatin1String(", ");
        QChar quote;
        for (qsizetype i = 0; i < tuple.size(); ++i) {
            const QChar c = tuple.at(i);
            out += c;
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                continue;
            }
            if (c != QLatin1Char('?'))
                continue;
            qsizetype end = i + 1;
            while (end < tuple.size() && tuple.at(end).isDigit())
                ++end;
            if (end == i + 1)
                continue;
            out += QString::number(tuple.mid(i + 1, end - i - 1).toInt() + r * markers);
            i = end - 1;
        }
    }
    return out;
}

}  // namespace

int Core::executeRows(const QString &sql, const std::vector<QVariantList> &rows)
{
    sqlite3 *h = handle();
    const ValueFetcher fetch = [](const Translation &) { return std::vector<QVariant>(); };
    const auto translated = translation(sql, fetch);
    const Translation &tr = *translated;
    if (tr.kind != Translation::Action)
        raise(errInvalidOperation, QStringLiteral("only an INSERT, UPDATE or DELETE runs for many rows"));
    if (rows.empty())
        return 0;
    flushFor(tr.sql, true);
    // An INSERT of one row goes in blocks of rows per statement: each statement of SQLite has
    // a cost of its own (its journal, the table's counter, the triggers' start) that rivals the
    // row's. The blocks halve down to single rows for the rest.
    qsizetype tupleAt = 0;
    const QStringView tuple = valuesTuple(tr, &tupleAt);
    const int markers = int(tr.bindings.size());
    bool inBlocks = !tuple.isEmpty() && markers > 0;
    for (const QVariantList &params : rows)
        inBlocks = inBlocks && params.size() == tr.positionalCount;
    const int kBlock =
        markers > 0 ? std::clamp(sqlite3_limit(h, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / markers, 1, 64) : 1;
    int changes = 0;
    std::vector<QByteArray> kept;
    atomically(
        [&] {
            size_t next = 0;
            int block = inBlocks ? kBlock : 1;
            while (next < rows.size()) {
                while (rows.size() - next < size_t(block))
                    block /= 2;
                const QString text = block == 1 ? tr.sql : tr.sql.left(tupleAt) + repeatedTuple(tuple, markers, block);
                Statement st(*this, text, Statement::Translated);
                do {
                    if (block == 1) {
                        bindAll(st.get(), tr, rows[next], {});
                    } else {
                        for (int r = 0; r < block; ++r) {
                            const QVariantList &params = rows[next + size_t(r)];
                            for (int i = 0; i < markers; ++i) {
                                const Binding &b = tr.bindings[size_t(i)];
                                bindValueKept(st.get(), r * markers + i + 1,
                                              b.kind == Binding::Value ? b.value : params[b.position], kept);
                            }
                        }
                    }
                    const int rc = sqlite3_step(st.get());
                    if (rc != SQLITE_DONE)
                        raiseSqlite(h, rc);
                    sqlite3_reset(st.get());
                    kept.clear();
                    const int n = sqlite3_changes(h);
                    changes += n;
                    if (tr.insertsIntoAutoNumber && n > 0)
                        lastAutoNumber = sqlite3_last_insert_rowid(h);
                    next += size_t(block);
                } while (rows.size() - next >= size_t(block));
            }
        },
        KeepsCatalog);
    return changes;
}

namespace {
struct BlockPool {
    std::mutex lock;
    std::vector<char *> free;
};
// Never destroyed: snapshots may still give blocks back while the program ends.
BlockPool &blockPool()
{
    static auto *pool = new BlockPool;
    return *pool;
}
}  // namespace

void BlockReturn::operator()(char *block) const
{
    BlockPool &pool = blockPool();
    {
        const std::lock_guard<std::mutex> hold(pool.lock);
        if (pool.free.size() < kPoolBlocks) {
            pool.free.push_back(block);
            return;
        }
    }
    delete[] block;
}

Block takeBlock()
{
    BlockPool &pool = blockPool();
    {
        const std::lock_guard<std::mutex> hold(pool.lock);
        if (!pool.free.empty()) {
            char *block = pool.free.back();
            pool.free.pop_back();
            return Block(block);
        }
    }
    return Block(new char[kBlockBytes]);
}

std::unique_ptr<RecordsetData> Core::selectSynced(const QString &sql, const QVariantList &params)
{
    // Outside transactions and schema batches the check needs no read of its own: the file's
    // commit count, read once the select has begun reading, tells whether anything was
    // written since the last check. When it cannot vouch, the check is made after the rows
    // were read; they stand unless the catalog itself had changed (its stamp only grows, so
    // a catalog unchanged now was unchanged when they were read). Only then, or when the
    // select was refused on the catalog as last read (a table or query another user has just
    // made), is the select made again on the catalog as stored.
    if (db && txDepth == 0 && batchDepth == 0 && !deferred.any() && sqlite3_get_autocommit(db)) {
        bool stale = false;
        try {
            auto data = select(sql, params, {}, &stale);
            if (!stale)
                return data;
            const qint64 stamp = catalogStamp;
            syncCatalog();
            if (catalogStamp == stamp)
                return data;
        } catch (const AppError &) {
        }
    }
    syncCatalog();
    return select(sql, params);
}

std::unique_ptr<RecordsetData> Core::select(const QString &sql, const QVariantList &params,
                                            const QHash<QString, QVariant> &named, bool *stale)
{
    sqlite3 *h = handle();
    ValueFetcher fetch = [&](const Translation &pre) {
        flushDeferred();  // the rows are read while the statement is translated
        std::vector<QVariant> out;
        Statement st(h, pre.sql, Statement::Translated);
        bindAll(st.get(), pre, params, named);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            switch (sqlite3_column_type(st.get(), 0)) {
            case SQLITE_NULL:
                out.emplace_back();
                break;
            case SQLITE_INTEGER:
                out.emplace_back(qlonglong(sqlite3_column_int64(st.get(), 0)));
                break;
            case SQLITE_FLOAT:
                out.emplace_back(sqlite3_column_double(st.get(), 0));
                break;
            default:
                out.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)),
                                                   sqlite3_column_bytes(st.get(), 0)));
            }
        }
        if (rc != SQLITE_DONE)
            raiseSqlite(h, rc);
        return out;
    };
    const auto translated = translation(sql, fetch);
    const Translation &tr = *translated;
    flushFor(tr.sql, false);
    if (tr.kind != Translation::Select)
        raise(errInvalidOperation, QStringLiteral("an action query cannot be opened as a recordset"));
    Statement st(*this, tr.sql, Statement::Translated);
    bindAll(st.get(), tr, params, named);

    auto data = std::make_unique<RecordsetData>();
    const int n = sqlite3_column_count(st.get());
    data->columns.resize(size_t(n));
    const bool typesAlign = int(tr.columnTypes.size()) == n;
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = data->columns[size_t(i)];
        c.name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
        c.type = columnTypeFor(cat, st.get(), i);
        if (!c.type && typesAlign && (tr.columnTypes[size_t(i)] == dbDate || tr.columnTypes[size_t(i)] == dbCurrency))
            c.type = tr.columnTypes[size_t(i)];
        c.typed = c.type != 0;
    }
    // Date fields keep the stored form's dates as their keys: no text to copy and read again.
    std::vector<char> dateColumn(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        dateColumn[size_t(i)] = data->columns[size_t(i)].type == dbDate;
    // One pass over the rows; values stay in their stored form until asked for. A row's cells
    // are put together on the stack and added to the snapshot at once, so that the snapshot's
    // counts are not read and written again around every call into the statement.
    sqlite3_stmt *s = st.get();
    constexpr int kRowOnStack = 32;
    Cell onStack[kRowOnStack];
    std::vector<Cell> wide(n > kRowOnStack ? size_t(n) : 0);
    Cell *const row = n > kRowOnStack ? wide.data() : onStack;
    int rc = sqlite3_step(s);
    // Only a row read from the file vouches for its commit count as read now.
    if (stale)
        *stale = rc != SQLITE_ROW || sqlite3_txn_state(h, "main") == SQLITE_TXN_NONE || fileVersion < 0
            || currentFileVersion() != fileVersion;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
        for (int i = 0; i < n; ++i) {
            Cell &cell = row[i];
            cell = Cell{};
            // The column's value object is read directly: one call into the statement per
            // value instead of one per question asked of it.
            sqlite3_value *v = sqlite3_column_value(s, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cell.tag = Cell::Int;
                cell.i = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cell.tag = Cell::Real;
                cell.d = sqlite3_value_double(v);
                break;
            case SQLITE_TEXT: {
                // The stored bytes as they are: asking for text copies one to end it with a zero.
                const auto *p = utf8 ? static_cast<const char *>(sqlite3_value_blob(v))
                                     : reinterpret_cast<const char *>(sqlite3_value_text(v));
                const int len = sqlite3_value_bytes(v);
                if (dateColumn[size_t(i)]) {
                    const qint64 key = storedDateKey(p, size_t(len));
                    if (key >= 0) {
                        cell.tag = Cell::Date;
                        cell.i = key;
                        break;
                    }
                }
                cell.tag = Cell::Text;
                cell.length = quint32(len);
                cell.p = data->bytes.add(p, size_t(len));
                break;
            }
            case SQLITE_BLOB: {
                const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
                const int len = sqlite3_value_bytes(v);
                cell.tag = Cell::Blob;
                cell.length = quint32(len);
                cell.p = data->bytes.add(p, size_t(len));
                break;
            }
            default:
                break;
            }
        }
        data->cells.append(row, size_t(n));
        ++data->rows;
    }
    if (rc != SQLITE_DONE)
        raiseSqlite(h, rc);
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = data->columns[size_t(i)];
        if (c.typed)
            continue;
        c.type = dbText;
        for (int r = 0; r < data->rows; ++r) {
            const Cell &cell = data->cells[size_t(r) * size_t(n) + size_t(i)];
            if (cell.tag == Cell::Null)
                continue;
            c.type = cell.tag == Cell::Int ? dbLong : cell.tag == Cell::Real ? dbDouble : dbText;
            break;
        }
    }
    return data;
}

}  // namespace detail

// ---- Database ---------------------------------------------------------------------------------
Database::Database(std::shared_ptr<Core> core) : m_core(std::move(core))
{
}

Database::~Database()
{
    if (m_core) {
        if (m_core->db && m_core->txDepth > 0)
            sqlite3_exec(m_core->db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_core->closeAll();
    }
}

std::unique_ptr<Database> Database::open(const QString &path, OpenMode mode)
{
    const QFileInfo info(path);
    if (!info.exists())
        raise(errFileNotFound, path);
    if (!info.isFile())
        raise(errUnrecognizedFormat, path);
    checkHeader(path);
    auto core = std::make_shared<Core>();
    // The lock is named after the file itself, so that no link to it opens it past a lock.
    core->path = info.canonicalFilePath();
    core->mode = mode;
    // A file or folder that cannot be written: the database opens for reading, and every
    // change is refused as read-only (3027).
    const QByteArray native = QFile::encodeName(core->path);
    const QByteArray folder = QFile::encodeName(QFileInfo(core->path).absolutePath());
    const bool readOnly = ::access(native.constData(), W_OK) != 0 || ::access(folder.constData(), W_OK) != 0;
    core->lockFd = takeLock(core->path, mode == OpenMode::Exclusive, readOnly);
    try {
        refuseLiveSessions(core->path, mode == OpenMode::Exclusive);
        const bool check = beginSession(*core, readOnly);
        core->db = openSqlite(core->path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
        checkUnfinishedSave(core->db, core->path, path);
        if (check) {
            checkIntegrity(core->db, path);
            if (!readOnly)
                clearStaleSessions(core->path, core->sessionFile);
        }
        checkSignature(core->db, path);
        core->utf8 = storesUtf8(core->db);
        registerFunctions(core->db);
        core->loadCatalog();
        if (!readOnly) {
            try {  // a database in use elsewhere renews them at a later open
                core->renewOldTriggers();
            } catch (const AppError &) {
            }
        }
    } catch (...) {
        abandonSession(*core);
        core->closeAll();
        throw;
    }
    return std::unique_ptr<Database>(new Database(core));
}

std::unique_ptr<Database> Database::create(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        raise(errDatabaseExists, path);
    auto core = std::make_shared<Core>();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    core->path = folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
    core->mode = OpenMode::Exclusive;
    core->lockFd = takeLock(core->path, true);
    bool made = false;
    try {
        core->db = openSqlite(core->path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
        made = true;
        beginSession(*core, false);
        registerFunctions(core->db);
        core->exec(QStringLiteral("BEGIN"));
        core->createCatalog(QLatin1String(kEngineSignature), kFormatVersion);
        core->exec(QStringLiteral("COMMIT"));
        core->loadCatalog();
        core->utf8 = storesUtf8(core->db);
    } catch (...) {
        abandonSession(*core);
        core->closeAll();
        if (made)
            QFile::remove(core->path);
        throw;
    }
    return std::unique_ptr<Database>(new Database(core));
}

void Database::checkNotInUse(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    const QString canonical = info.canonicalFilePath();
    const int fd = takeLock(canonical, true, true);
    if (fd >= 0)
        ::close(fd);
    refuseLiveSessions(canonical);
}

void Database::compact(const QString &source, const QString &target)
{
    const QFileInfo src(source);
    if (!src.exists())
        raise(errFileNotFound, source);
    if (QFileInfo::exists(target))
        raise(errDatabaseExists, target);
    if (!src.isFile())
        raise(errUnrecognizedFormat, source);
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        raise(errCannotOpen, QStringLiteral("%1|its folder does not exist").arg(target));
    checkHeader(source);
    // No program may open the file while its copy is written: the copy may replace it next.
    const int fd = takeLock(src.canonicalFilePath(), true);
    sqlite3 *db = nullptr;
    try {
        refuseLiveSessions(src.canonicalFilePath());
        db = openSqlite(src.canonicalFilePath(), SQLITE_OPEN_READONLY);
        checkSignature(db, source);
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray t = QFile::encodeName(QFileInfo(target).absoluteFilePath());
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK)
            raiseSqlite(db, rc, QStringLiteral("compacting to '%1'").arg(target));
        resetAutoNumbers(target);
        // SQLite does not flush the copy it writes; it may replace the live file next.
        const int out = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = out >= 0 && ::fsync(out) == 0;
        const int e = errno;
        if (out >= 0)
            ::close(out);
        if (!synced)
            raise(e == ENOSPC ? errDiskFull : errCannotOpen,
                  QStringLiteral("%1|%2").arg(target, QString::fromLocal8Bit(strerror(e))));
    } catch (...) {
        sqlite3_close_v2(db);
        ::close(fd);
        // A copy cut short (a full disk) must not pass for a database or block the next try,
        // and neither may the journal SQLite kept beside it.
        for (const char *companion : {"", "-journal", "-wal", "-shm"})
            QFile::remove(target + QLatin1String(companion));
        throw;
    }
    sqlite3_close_v2(db);
    ::close(fd);
}

namespace {

// The path a hold goes by: that of the file itself, as an open names its lock; for a file not
// made yet, its name in the real folder, as create names it.
QString holdPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

}  // namespace

Hold::Hold(const QString &path) : m_path(holdPath(path))
{
    {
        std::lock_guard<std::mutex> lock(holdsMutex());
        if (holds().count(m_path))
            raise(errFileInUse, path);
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const bool readOnly = ::access(folder.constData(), W_OK) != 0;
    Held held;
    held.lockFd = takeLock(m_path, true, readOnly);
    try {
        refuseLiveSessions(m_path);
    } catch (...) {
        if (held.lockFd >= 0)
            ::close(held.lockFd);
        throw;
    }
    if (!readOnly)
        held.markerFd = makeMarker(m_path, true, held.marker);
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
    if (held.lockFd >= 0)
        ::close(held.lockFd);
}

QString Hold::path() const
{
    return m_path;
}

void Database::close()
{
    m_core->closeAll();
}
bool Database::isOpen() const
{
    return m_core->db != nullptr;
}
QString Database::path() const
{
    return m_core->path;
}
OpenMode Database::mode() const
{
    return m_core->mode;
}

int Database::execute(const QString &sql, const QVariantList &params, int options)
{
    // With dbFailOnError a statement is all or nothing; without it the rows that break a rule
    // are left out, the others kept, and nothing is raised for them.
    m_core->handle();
    m_core->syncCatalog();
    return m_core->execute(sql, params, {}, (options & dbFailOnError) != 0);
}

int Database::executeRows(const QString &sql, const std::vector<QVariantList> &rows)
{
    m_core->handle();
    m_core->syncCatalog();
    return m_core->executeRows(sql, rows);
}

std::unique_ptr<Recordset> Database::openRecordset(const QString &sql, const QVariantList &params, int type)
{
    if (type != dbOpenSnapshot)
        raise(errInvalidArgument, QStringLiteral("only snapshots (type 4) are offered"));
    m_core->handle();
    return std::make_unique<Recordset>(m_core->selectSynced(sql, params));
}

qint64 Database::lastAutoNumber() const
{
    return m_core->lastAutoNumber;
}

qint64 Database::takeAutoNumber(const QString &table)
{
    m_core->handle();
    return m_core->takeAutoNumber(table);
}

void Database::beginTrans()
{
    m_core->handle();
    m_core->beginTrans();
}
void Database::beginWriteTrans()
{
    m_core->handle();
    m_core->beginTrans(true);
}
void Database::commitTrans()
{
    m_core->handle();
    m_core->commitTrans();
}
void Database::rollback()
{
    m_core->handle();
    m_core->rollback();
}
bool Database::inTransaction() const
{
    return m_core->txDepth > 0;
}
int Database::transactionDepth() const
{
    return m_core->txDepth;
}

TableDefs Database::tableDefs() const
{
    m_core->handle();
    m_core->syncCatalog();
    return TableDefs(m_core);
}
Relations Database::relations() const
{
    m_core->handle();
    m_core->syncCatalog();
    return Relations(m_core);
}
QueryDefs Database::queryDefs() const
{
    m_core->handle();
    m_core->syncCatalog();
    return QueryDefs(m_core);
}
TableDef Database::createTableDef(const QString &name) const
{
    return TableDef(name);
}
Relation Database::createRelation(const QString &name, const QString &table, const QString &foreignTable,
                                  int attributes) const
{
    return Relation(name, table, foreignTable, attributes);
}
QueryDef Database::createQueryDef(const QString &name, const QString &sql) const
{
    m_core->handle();
    QueryDef q(name, sql);
    q.state()->core = m_core;
    if (!name.isEmpty()) {
        m_core->addQuery({name, sql});
        q.state()->stored = true;
    }
    return q;
}

QString Database::translate(const QString &sql) const
{
    m_core->handle();
    return m_core->translate(sql);
}

void Database::alterField(const QString &table, const QString &field, int type, int size)
{
    m_core->handle();
    m_core->syncCatalog();
    m_core->alterField(table, field, type, size);
}

QStringList QueryDef::parameterNames() const
{
    return declaredParameters(sql());
}

// ---- Transaction ------------------------------------------------------------------------------
Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTrans();
}
Transaction::Transaction(Database &db, WriteLock) : m_db(db)
{
    m_db.beginWriteTrans();
}
Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
}
void Transaction::commit()
{
    m_db.commitTrans();
    m_done = true;
}

// ---- SchemaBatch ------------------------------------------------------------------------------
SchemaBatch::SchemaBatch(Database &db) : m_db(db)
{
    m_db.beginTrans();
    ++m_db.m_core->batchDepth;
}
SchemaBatch::~SchemaBatch()
{
    if (m_done)
        return;
    --m_db.m_core->batchDepth;
    try {
        if (m_db.isOpen() && m_db.inTransaction())
            m_db.rollback();
    } catch (...) {
    }
}
void SchemaBatch::commit()
{
    // Gathered changes are carried out first, while the batch still stands for a failure.
    m_db.m_core->handle();
    m_db.m_core->flushDeferred();
    --m_db.m_core->batchDepth;
    m_done = true;
    m_db.commitTrans();
}

}  // namespace dao
