#pragma once

#include "dao/Catalog.h"
#include "dao/Errors.h"
#include "dao/Recordset.h"
#include "dao/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

// The desktop database engine: one database file in SQLite format with the
// engine's own catalog, statements in the Jet dialect, read-only snapshots.
namespace dao {

namespace detail {
struct Core;
}  // namespace detail

class Database {
public:
    // Never creates a file. Missing file (3024), not a database of this engine (3343)
    // and held by another program (3045) are different errors.
    static std::unique_ptr<Database> open(const QString &path, OpenMode mode = OpenMode::Shared);
    // A new empty database (catalog only), returned opened exclusively. Fails (3204)
    // when the file exists.
    static std::unique_ptr<Database> create(const QString &path);
    // Writes a compacted copy; the target must not exist (3204). The source must not
    // be open elsewhere: no program can open it while the copy is written.
    static void compact(const QString &source, const QString &target);
    // Raises 3045 when another program has the database open (a lock on its lock file, or a
    // live session marker beside it); opens nothing and writes nothing to the file. A file
    // that does not exist is not in use.
    static void checkNotInUse(const QString &path);
    // Readies the path for another file to be put there: a save that did not finish is undone in
    // the file there, as its next open would, and nothing SQLite keeps beside a file under that
    // name (journal, write-ahead log) is left, also where there is no file. Without this, the
    // file put there would take in the other file's journal at its first open. Raises 3050 when
    // the save cannot be undone (the file or its folder cannot be written) and 3045 while
    // another program has the file open; then nothing is changed.
    static void settle(const QString &path);
    // What settle would refuse for the save there (3050), found without changing anything: a
    // journal or log beside the file while the file or its folder cannot be written.
    static void checkCanSettle(const QString &path);
    // True while another program holds the path to make a new database there (Hold::Make).
    static bool beingMade(const QString &path);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void close();
    bool isOpen() const;
    QString path() const;
    OpenMode mode() const;

    // One statement in the Jet dialect (INSERT, UPDATE, DELETE, CREATE [UNIQUE] INDEX,
    // or the name of a saved action query). '?' markers are bound in order from params,
    // then the declared PARAMETERS; literals become bound parameters too. Returns the
    // number of rows affected. With dbFailOnError a failure on any row undoes the whole
    // statement; without it (options 0) the rows that break a rule are left out silently.
    int execute(const QString &sql, const QVariantList &params = {}, int options = dbFailOnError);
    // The same action statement once for each list of values, as execute with dbFailOnError
    // would run it, all in one step: a failure on any row undoes every row. Returns the rows
    // affected in all.
    int executeRows(const QString &sql, const std::vector<QVariantList> &rows);
    // A read-only snapshot, read fully when opened. sql may be a SELECT or TRANSFORM
    // statement, a table name or a saved query name.
    std::unique_ptr<Recordset> openRecordset(const QString &sql, const QVariantList &params = {},
                                             int type = dbOpenSnapshot);
    // The auto-number given by the last INSERT on this connection.
    qint64 lastAutoNumber() const;
    // A number of the table's auto-number counter that no insert of any connection will
    // give: taken from a block this connection reserved (the counter moved past it in a
    // committed step of its own), so most calls touch no file. The caller inserts its row
    // with that key. Numbers of a block the connection never uses stay gaps. Inside a
    // transaction a new block is reserved in that transaction (one number).
    qint64 takeAutoNumber(const QString &table);
    // No number up to `highest` is given by the table's auto-number from now on, also after
    // the file is compacted: rows elsewhere that carry such a number keep it to themselves.
    void keepNumbersThrough(const QString &table, qint64 highest);

    // Transactions nest (savepoints inside an outer transaction). A rollback also re-reads
    // the catalog: catalog objects taken before it must be fetched again.
    void beginTrans();
    // The same, but an outermost transaction takes the write lock at once (BEGIN IMMEDIATE):
    // two programs saving at the same moment wait for each other (five seconds at most)
    // instead of one failing half-way after both have read.
    void beginWriteTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const;
    int transactionDepth() const;

    // The catalog.
    TableDefs tableDefs() const;
    Relations relations() const;
    QueryDefs queryDefs() const;
    TableDef createTableDef(const QString &name = {}) const;
    Relation createRelation(const QString &name = {}, const QString &table = {}, const QString &foreignTable = {},
                            int attributes = 0) const;
    // With a name the query is stored at once (as the engine does); without one it is
    // a temporary query that can be run but is not stored.
    QueryDef createQueryDef(const QString &name = {}, const QString &sql = {}) const;

    // The text of a statement as it is run on SQLite (for checks and the tool).
    QString translate(const QString &sql) const;

    // Gives a stored field another size, or a type that holds its values as they are (a text
    // type for a text, a wider number type for a number), keeping its place, its other
    // properties and its values. A text longer than a new text size fails (3163) and changes
    // nothing. The field may be in no index (3280) and no relation (3303).
    void alterField(const QString &table, const QString &field, int type, int size);

private:
    friend class SchemaBatch;
    explicit Database(std::shared_ptr<detail::Core> core);
    std::shared_ptr<detail::Core> m_core;
};

// Keeps the database at a path from every other program while it lives, as an exclusive open
// does, without opening it: its lock file locked exclusively and a session marker of its own.
// Both go by the path, so the hold lasts while the file there is copied over or renamed into
// place. Opens, compactions and checks of that file in this process go through the hold.
// Raises 3045 when another program has the database open (or this process holds it already);
// a file that does not exist yet may be held. A lock file the hold made is removed when it ends.
class Hold {
public:
    // Make: the hold is taken to make a new database there; a desk that meets it waits for the
    // database instead of calling it in use (Database::beingMade).
    enum Purpose {
        Keep,
        Make
    };
    explicit Hold(const QString &path, Purpose purpose = Keep);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
    QString path() const;

private:
    QString m_path;
};

// RAII: begins in the constructor, rolls back in the destructor unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database &db);
    // A transaction that takes the write lock at once (beginWriteTrans).
    enum WriteLock {
        TakeWriteLock
    };
    Transaction(Database &db, WriteLock);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// A transaction in which changes of fields gather: each changed table is rebuilt once, with its
// indexes after its rows, before its rows are next read or written or at the commit; the catalog
// and the rule triggers are written then too. Rolls back in the destructor unless committed.
class SchemaBatch {
public:
    explicit SchemaBatch(Database &db);
    ~SchemaBatch();
    SchemaBatch(const SchemaBatch &) = delete;
    SchemaBatch &operator=(const SchemaBatch &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

}  // namespace dao
