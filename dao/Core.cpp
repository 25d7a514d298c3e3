/*
 * Holds the open SQLite connection, the catalog in memory (cat) and the bookkeeping for
 * transactions, deferred table rebuilds and auto-numbers taken ahead. Catalog lookups search
 * vectors by name with sameName. Work that must succeed or fail whole runs through atomically,
 * which wraps it in a savepoint and, on failure, restores or rereads the catalog. Deferred
 * rebuilds collect in deferred and are written out by flushDeferred, flushTables or flushFor
 * before a transaction begins or commits, or before SQL touches those tables. Outside a
 * transaction, auto-numbers are reserved in growing blocks with a short write transaction, then
 * handed out from AutoNumberBlocks without touching the file.
 */
#include "dao/Core_p.h"
#include "dao/FileLock_p.h"

#include "dao/Translator_p.h"

#include "platform/runtime/AppError.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace dao::detail {

// ---- catalog lookups --------------------------------------------------------------------------
FieldDef *TableData::field(const QString &n)
{
    // A linear search that returns the first field whose name matches, or nullptr if there is
    // none.
    for (FieldDef &f : fields)
        if (sameName(f.name, n))
            return &f;
    return nullptr;
}
const FieldDef *TableData::field(const QString &n) const
{
    // The const overload reuses the non-const search; nothing is modified through the cast.
    return const_cast<TableData *>(this)->field(n);
}
IndexDef *TableData::index(const QString &n)
{
    for (IndexDef &i : indexes)
        if (sameName(i.name, n))
            return &i;
    return nullptr;
}
// Returns the first field carrying dbAutoIncrField, or nullptr when the table has none.
const FieldDef *TableData::autoNumber() const
{
    for (const FieldDef &f : fields)
        if (f.attributes & dbAutoIncrField)
            return &f;
    return nullptr;
}
TableData *CatalogData::table(const QString &n)
{
    return findNamed(tables, n);
}
const TableData *CatalogData::table(const QString &n) const
{
    return const_cast<CatalogData *>(this)->table(n);
}
RelationDef *CatalogData::relation(const QString &n)
{
    return findNamed(relations, n);
}
QueryData *CatalogData::query(const QString &n)
{
    return findNamed(queries, n);
}
const QueryData *CatalogData::query(const QString &n) const
{
    return const_cast<CatalogData *>(this)->query(n);
}

// ---- the open database ------------------------------------------------------------------------
Core::~Core()
{
    closeAll();
}

sqlite3 *Core::handle() const
{
    // Each use of the connection goes through here, so a closed database raises errObjectInvalid
    // instead of passing a null handle to SQLite.
    if (!db)
        raise(errObjectInvalid, QStringLiteral("the database is closed"));
    return db;
}

void Core::exec(const QString &sql)
{
    char *err = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(handle(), text.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message from sqlite3_exec is preferred over the connection's, and it is freed before
        // the raise functions throw.
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        raiseIfDiskFull(db, rc);
        raiseFromMessage(message, rc);
    }
}

void Core::closeAll()
{
    if (db) {
        // The kept prepared statements are released before the connection is closed.
        keptStatements.clear();
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // endSession runs whether or not a connection was still open.
    endSession(*this, damageSeen() == damageAtOpen);
    if (lockFd >= 0) {
        ::close(lockFd);
        lockFd = -1;
    }
    // All catalog, transaction and deferred state goes back to empty.
    cat = {};
    txDepth = 0;
    batchDepth = 0;
    deferred = {};
}

void Core::atomically(const std::function<void()> &fn, CatalogUse use)
{
    // The counter gives each call its own savepoint name, so nested calls (dao_op7 inside dao_op6)
    // can roll back separately.
    const QString sp = QStringLiteral("dao_op%1").arg(++savepointCounter);
    // In a schema batch the catalog in memory is ahead of the stored one: a failure goes back
    // to it as it was, unless the whole transaction is gone.
    const bool keptInBatch = batchDepth > 0 && use == KeepsCatalog;
    // A copy of cat and deferred is taken only inside a schema batch when the work may change the
    // catalog.
    std::optional<std::pair<CatalogData, Deferred>> before;
    if (batchDepth > 0 && !keptInBatch)
        before.emplace(cat, deferred);
    // outer is true when a transaction was already open before this call; only a call that starts
    // from autocommit prepares the journal.
    const bool outer = txDepth > 0 || !sqlite3_get_autocommit(db);
    if (!outer)
        makeWayForJournal(*this, true);
    exec(QStringLiteral("SAVEPOINT ") + sp);
    try {
        fn();
        exec(QStringLiteral("RELEASE ") + sp);
    } catch (...) {
        // The constraint checks are switched back on, in case fn turned them off before it failed.
        exec(QStringLiteral("PRAGMA ignore_check_constraints = 0"));
        // ROLLBACK TO keeps the savepoint, so RELEASE removes it. Errors here are swallowed so
        // that the original exception is the one that propagates.
        if (!sqlite3_get_autocommit(db) || txDepth > 0) {
            try {
                exec(QStringLiteral("ROLLBACK TO ") + sp);
                exec(QStringLiteral("RELEASE ") + sp);
            } catch (const AppError &) {
            }
        }
        // lost means an enclosing transaction existed but SQLite is now in autocommit, so the
        // whole transaction was rolled back and no copy in memory matches the file any more.
        const bool lost = outer && sqlite3_get_autocommit(db);
        if (sqlite3_get_autocommit(db))
            txDepth = 0;  // the storage engine ended the transaction itself
        // Three outcomes: the copy is put back, the batch catalog is left untouched, or the
        // deferred work is dropped and the catalog is read again from the file, with errors of
        // that read ignored.
        if (before && !lost) {
            cat = std::move(before->first);
            deferred = std::move(before->second);
            translations.clear();
        } else if (keptInBatch && !lost) {
            // The catalog in memory is as it was.
        } else {
            deferred = {};
            try {
                loadCatalog();
            } catch (const AppError &) {
            }
        }
        // The original exception is rethrown unchanged.
        throw;
    }
}

QHash<QString, QString> &Core::deferredTable(const TableData &t)
{
    // The first time a table is deferred, its map records each current field under its lower-case
    // name, pointing to the column as it is stored; for a field "Qty" that is {"qty": "Qty"}.
    const QString key = t.name.toLower();
    auto it = deferred.tables.find(key);
    if (it == deferred.tables.end()) {
        QHash<QString, QString> columns;
        for (const FieldDef &f : t.fields)
            columns.insert(f.name.toLower(), f.name);
        it = deferred.tables.insert(key, columns);
    }
    return it.value();
}

QString Core::storedName(const TableData &t) const
{
    // A table renamed while deferred is still stored under its old name, kept in deferred.stored;
    // otherwise the current name is also the stored one.
    return deferred.stored.value(t.name.toLower(), t.name);
}

void Core::freeStoredName(const QString &name)
{
    // If a deferred table still holds this name in the file, that table alone is flushed so the
    // name becomes free.
    for (auto it = deferred.stored.cbegin(); it != deferred.stored.cend(); ++it)
        if (sameName(it.value(), name)) {
            flushTables({it.key()});
            return;
        }
}

void Core::flushDeferred()
{
    if (!deferred.any())
        return;
    // flushing stays true for the whole rebuild and is reset on both the success and the failure
    // paths.
    flushing = true;
    try {
        atomically([this] {
            // Triggers are dropped before the tables are rebuilt and are created again after, once
            // the new tables exist.
            dropTriggers();
            for (auto it = deferred.tables.cbegin(); it != deferred.tables.cend(); ++it) {
                const TableData &t = tableOrRaise(it.key());
                std::vector<QString> sources;
                for (const FieldDef &f : t.fields)
                    sources.push_back(it.value().value(f.name.toLower()));
                rebuildTable(t, storedName(t), sources);
            }
            // The catalog is saved inside the same savepoint, so the rebuilt tables and their
            // catalog rows commit or fail together.
            saveCatalog();
            rebuildTriggers();
        });
    } catch (...) {
        flushing = false;
        throw;
    }
    flushing = false;
    // deferred is cleared only after success; on failure atomically has already restored or
    // dropped it.
    deferred = {};
}

void Core::flushTables(const QSet<QString> &tables)
{
    if (!deferred.any())
        return;
    QStringList due;
    for (const QString &name : tables)
        if (deferred.tables.contains(name))
            due << name;
    // When the due tables are all the deferred ones, the full flush runs instead. That includes 0
    // == 0, when only the catalog or the triggers are pending.
    if (due.size() == deferred.tables.size()) {
        flushDeferred();
        return;
    }
    // Nothing is due and no trigger is pending, so nothing is written.
    if (due.isEmpty() && !deferred.triggers)
        return;
    flushing = true;
    try {
        atomically([&] {
            dropTriggers();
            for (const QString &name : due) {
                const TableData &t = tableOrRaise(name);
                const QHash<QString, QString> &columns = deferred.tables[name];
                std::vector<QString> sources;
                for (const FieldDef &f : t.fields)
                    sources.push_back(columns.value(f.name.toLower()));
                rebuildTable(t, storedName(t), sources);
                // Each rebuilt table leaves deferred at once, while the others stay pending.
                deferred.tables.remove(name);
                deferred.stored.remove(name);
            }
            // The catalog is written once, with the last rebuild.
            QSet<QString> pending;
            for (auto it = deferred.tables.cbegin(); it != deferred.tables.cend(); ++it)
                pending.insert(it.key());
            // Triggers are rebuilt with the still-deferred tables passed in pending.
            rebuildTriggers(pending);
        });
    } catch (...) {
        flushing = false;
        throw;
    }
    flushing = false;
    // Only the triggers flag is cleared; any other pending work stays in deferred.
    deferred.triggers = false;
}

void Core::flushFor(const QString &translatedSql, bool writes)
{
    if (!deferred.any())
        return;
    QSet<QString> used;
    // A table counts as used when its quoted name appears anywhere in the translated SQL, compared
    // case-insensitively.
    for (const TableData &t : cat.tables)
        if (translatedSql.contains(quoteIdent(t.name), Qt::CaseInsensitive))
            used.insert(t.name.toLower());
    if (writes) {
        // A written table's triggers read the primary tables of its relations and write
        // (or read) the foreign tables, whose own triggers go on from there.
        QStringList queue(used.cbegin(), used.cend());
        QSet<QString> written = used;
        // A worklist over the relations. When Orders is written and a relation has table Orders
        // and foreign table Lines, Lines is added and queued, because its triggers may write
        // further. A relation whose foreign table is Orders only adds its primary table, which is
        // read. written keeps each foreign table from being queued twice, which also stops cycles.
        while (!queue.isEmpty()) {
            const QString table = queue.takeLast();
            for (const RelationDef &r : cat.relations) {
                if (sameName(r.foreignTable, table))
                    used.insert(r.table.toLower());
                if (sameName(r.table, table) && !written.contains(r.foreignTable.toLower())) {
                    written.insert(r.foreignTable.toLower());
                    used.insert(r.foreignTable.toLower());
                    queue << r.foreignTable.toLower();
                }
            }
        }
    }
    flushTables(used);
}

// ---- transactions -----------------------------------------------------------------------------
void Core::beginTrans(bool writeLock)
{
    // A savepoint inside a schema batch starts from a stored schema, so that its rollback
    // can read the catalog back.
    flushDeferred();
    // The journal is prepared only when a real transaction starts from autocommit.
    if (txDepth == 0 && sqlite3_get_autocommit(handle()))
        makeWayForJournal(*this, true);
    // The first level uses BEGIN, and IMMEDIATE takes the write lock at once; deeper levels are
    // savepoints named by depth, so depth 1 opens dao_tx1.
    if (txDepth == 0)
        exec(writeLock ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT dao_tx%1").arg(txDepth));
    ++txDepth;
}

void Core::commitTrans()
{
    if (txDepth == 0)
        raise(errNoTransaction);
    if (txDepth > 1) {
        // An inner commit releases the savepoint its begin opened: at depth 3 that is dao_tx2.
        exec(QStringLiteral("RELEASE dao_tx%1").arg(txDepth - 1));
        --txDepth;
        return;
    }
    try {
        // Deferred rebuilds are flushed inside the transaction, so they commit with it.
        flushDeferred();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        deferred = {};
        // A commit that fails ends the transaction all the same: what it held is undone,
        // and the next begin starts afresh instead of nesting in a transaction that is gone.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        txDepth = 0;
        try {
            loadCatalog();
        } catch (const AppError &) {
        }
        throw;
    }
    txDepth = 0;
}

void Core::rollback()
{
    if (txDepth == 0)
        raise(errNoTransaction);
    deferred = {};
    // At the outermost level, ROLLBACK is sent only while SQLite still holds a transaction, since
    // SQLite may already have ended it.
    if (txDepth == 1) {
        if (!sqlite3_get_autocommit(handle()))
            exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO dao_tx%1").arg(txDepth - 1));
        exec(QStringLiteral("RELEASE dao_tx%1").arg(txDepth - 1));
    }
    --txDepth;
    // The catalog is read again because the undone work may have included catalog writes.
    loadCatalog();
}

// ---- auto-numbers taken ahead ------------------------------------------------------------------
qint64 Core::reserveAutoNumbers(const TableData &t, qint64 count)
{
    // The counter moves past the block: AUTOINCREMENT never gives a number at or below it.
    sqlite3 *h = handle();
    // first is 1 when the query returns no row.
    qint64 first = 1;
    {
        // The block starts above both the stored sequence and the largest rowid, so rows inserted
        // with explicit numbers are not given those numbers again. With seq 10, largest rowid 14
        // and count 16, first is 15 and the counter is raised to 30.
        Statement st(h,
                     QStringLiteral("SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                                    "COALESCE((SELECT MAX(rowid) FROM %1), 0))")
                         .arg(quoteIdent(t.name)));
        st.bind(1, t.name);
        if (st.step())
            first = st.int64(0) + 1;
    }
    raiseCounter(t.name, first + count - 1);
    return first;
}

void Core::raiseCounter(const QString &physicalTable, qint64 atLeast)
{
    sqlite3 *h = handle();
    Statement up(h, QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ?1) WHERE name = ?2"));
    up.bind(1, atLeast);
    up.bind(2, physicalTable);
    up.step();
    // No updated row means the table has no sqlite_sequence entry yet, so one is inserted.
    if (sqlite3_changes(h) == 0) {
        Statement ins(h, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        ins.bind(1, physicalTable);
        ins.bind(2, atLeast);
        ins.step();
    }
}

QString keptNumbersKey(const QString &table)
{
    // The _dao_info key under which the highest kept number of a table is stored, keyed by its
    // lower-case name.
    return QStringLiteral("numbers-kept:") + table.toLower();
}

void Core::keepNumbersThrough(const QString &table, qint64 highest)
{
    syncCatalog();
    const TableData &t = tableOrRaise(table);
    if (!t.autoNumber())
        raise(errInvalidArgument, QStringLiteral("the table %1 has no auto-number field").arg(t.name));
    const QString key = t.name.toLower();
    // The counter is that of the table as stored under its name.
    flushTables({key});
    // The stored value only grows: the CAST is needed because the value column is TEXT, and MAX
    // keeps the larger one. KeepsCatalog tells atomically that fn leaves the catalog unchanged.
    atomically(
        [&] {
            Statement st(handle(),
                         QStringLiteral("INSERT INTO _dao_info (key, value) VALUES (?1, ?2) ON CONFLICT(key)"
                                        " DO UPDATE SET value = MAX(CAST(value AS INTEGER), ?2)"));
            st.bind(1, keptNumbersKey(t.name));
            st.bind(2, highest);
            st.step();
            raiseCounter(t.name, highest);
        },
        KeepsCatalog);
    // Any block held for the table is dropped, so the next take reserves a new block above the
    // raised counter.
    numberBlocks.forget(key);
}

qint64 Core::takeAutoNumber(const QString &table)
{
    // A block reserved earlier vouches for its table without a read of the file: only the
    // update program, which has the file to itself, changes the tables of a file in use.
    if (const std::optional<qint64> n = numberBlocks.next(table.toLower()))
        return *n;
    syncCatalog();
    const TableData &t = tableOrRaise(table);
    if (!t.autoNumber())
        raise(errInvalidArgument, QStringLiteral("the table %1 has no auto-number field").arg(t.name));
    const QString key = t.name.toLower();
    if (const std::optional<qint64> n = numberBlocks.next(key))
        return *n;
    // Inside a transaction, numbers are reserved one at a time in a savepoint.
    if (txDepth > 0) {
        flushTables({key});
        // What this transaction reserves is undone with it; nothing is kept for later.
        qint64 n = 0;
        atomically([&] { n = reserveAutoNumbers(t, 1); });
        return n;
    }
    // Each new block doubles in size: 16, 32, 64 and so on, up to 1024.
    const qint64 size = numberBlocks.growBlock(key);
    makeWayForJournal(*this, true);
    // The reservation runs in its own short write transaction, so the block is committed before
    // any number from it is used.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    qint64 first = 0;
    try {
        first = reserveAutoNumbers(t, size);
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // The block is recorded only after its commit succeeds; a failure leaves no block behind.
    numberBlocks.setBlock(key, first, size);
    return first;
}

std::optional<qint64> AutoNumberBlocks::next(const QString &table)
{
    const auto it = m_blocks.find(table);
    // A table has no usable block when it has no entry, or when its next number has reached the
    // bound it must stay below.
    if (it == m_blocks.end() || it->first >= it->second)
        return std::nullopt;
    // Returns the current number and then advances to the next one.
    return it->first++;
}

qint64 AutoNumberBlocks::growBlock(const QString &table)
{
    // Blocks grow while a program keeps adding, so a long list costs a few commits and a
    // program that adds one line leaves small gaps.
    qint64 &size = m_sizes[table];
    // A table with no block yet starts at 16; after that each block doubles, with 1024 as the cap.
    size = size == 0 ? 16 : std::min<qint64>(size * 2, 1024);
    return size;
}

}  // namespace dao::detail
