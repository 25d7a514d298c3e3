#include "dao/Database.h"

#include "dao/CatalogHandles_p.h"
#include "dao/Core_p.h"
#include "dao/FileLock_p.h"
#include "dao/FileNames.h"
#include "dao/SnapshotStore_p.h"
#include "dao/Translator_p.h"

#include "platform/runtime/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dao {

using namespace detail;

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
    // The lock is named after the file itself, so that no link to it opens it past a lock.
    const QString file = fileBehind(path);
    const QFileInfo info(file);
    if (!info.exists())
        raise(errFileNotFound, path);
    if (!info.isFile())
        raise(errUnrecognizedFormat, path);
    checkHeader(file);
    auto core = std::make_shared<Core>();
    core->path = file;
    core->mode = mode;
    // A file or folder that cannot be written: the database opens for reading, and every
    // change is refused as read-only (3027).
    const bool readOnly = !mayWrite(core->path) || !mayWrite(QFileInfo(core->path).absolutePath());
    core->lockFd = takeLock(core->path, mode == OpenMode::Exclusive, readOnly);
    try {
        refuseLiveSessions(core->path, mode == OpenMode::Exclusive);
        // Held alone, a journal beside the file is a save that did not finish, and SQLite would
        // begin to undo it in the file before it finds that it cannot finish.
        if (mode == OpenMode::Exclusive) {
            const Leftovers left(core->path);
            int error = 0;
            const QString refusal = left.refusal(path, error);
            if (!refusal.isEmpty() && error == errCannotRecover)
                raiseSaying(errCannotRecover, refusal);
        }
        const bool check = beginSession(*core, readOnly);
        core->db = openSqlite(core->path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
        checkUnfinishedSave(core->db, core->path, path);
        // The first save would meet it; one that cannot be removed is said at a save.
        if (!readOnly)
            makeWayForJournal(*core, false);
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
    const QString file = fileBehind(path);
    if (QFileInfo::exists(file))
        raise(errDatabaseExists, path);
    auto core = std::make_shared<Core>();
    core->path = file;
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
    const QString file = fileBehind(path);
    if (!QFileInfo::exists(file))
        return;
    const int fd = takeLock(file, true, true);
    if (fd >= 0)
        ::close(fd);
    refuseLiveSessions(file);
}

void Database::compact(const QString &source, const QString &target)
{
    const QString file = fileBehind(source);
    const QString copy = fileBehind(target);
    const QFileInfo src(file);
    if (!src.exists())
        raise(errFileNotFound, source);
    if (QFileInfo::exists(copy))
        raise(errDatabaseExists, target);
    if (!src.isFile())
        raise(errUnrecognizedFormat, source);
    if (!QFileInfo(QFileInfo(copy).absolutePath()).isDir())
        raise(errCannotOpen, target, QStringLiteral("its folder does not exist"));
    checkHeader(file);
    // No program may open the file while its copy is written: the copy may replace it next.
    const int fd = takeLock(file, true);
    sqlite3 *db = nullptr;
    try {
        refuseLiveSessions(file);
        db = openSqlite(file, SQLITE_OPEN_READONLY);
        checkSignature(db, source);
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray t = QFile::encodeName(copy);
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK)
            raiseSqlite(db, rc, QStringLiteral("compacting to '%1'").arg(target));
        resetAutoNumbers(copy);
        // SQLite does not flush the copy it writes; it may replace the live file next.
        const int out = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = out >= 0 && ::fsync(out) == 0;
        const int e = errno;
        if (out >= 0)
            ::close(out);
        if (!synced)
            raise(e == ENOSPC ? errDiskFull : errCannotOpen, target, QString::fromLocal8Bit(strerror(e)));
    } catch (...) {
        sqlite3_close_v2(db);
        ::close(fd);
        // A copy cut short (a full disk) must not pass for a database or block the next try,
        // and neither may the journal SQLite kept beside it.
        for (const char *companion : {"", "-journal", "-wal", "-shm"})
            QFile::remove(copy + QLatin1String(companion));
        throw;
    }
    sqlite3_close_v2(db);
    ::close(fd);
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

void Database::keepNumbersThrough(const QString &table, qint64 highest)
{
    m_core->handle();
    m_core->keepNumbersThrough(table, highest);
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
