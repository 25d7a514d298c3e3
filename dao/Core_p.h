#pragma once

// Engine internals shared by the dao sources; not for callers.

#include "dao/Errors.h"
#include "dao/Types.h"

#include "platform/runtime/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dao::detail {

inline bool isTextType(int type)
{
    return type == dbText || type == dbMemo;
}

// The SQLite name of a catalog index: the table's name and the index's, joined by a dot.
inline QString indexPhysicalName(const QString &table, const QString &index)
{
    return table + QLatin1Char('.') + index;
}

inline bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first item whose name matches without regard to case, or nullptr.
template <class Items>
auto findNamed(Items &items, const QString &name) -> decltype(&*std::begin(items))
{
    for (auto &item : items)
        if (sameName(item.name, name))
            return &item;
    return nullptr;
}

// ---- catalog records ----------------------------------------------------------------------
struct FieldDef {
    QString name;
    int type = dbText;
    int size = 0;
    QString defaultValue;  // null: no default
    int attributes = 0;
    bool allowZeroLength = false;
    bool required = false;
    int ordinalPosition = 0;
    QString foreignName;  // relation fields only
};

struct IndexFieldDef {
    QString name;
    int attributes = 0;  // dbDescending
};

struct IndexDef {
    QString name;
    bool primary = false;
    bool unique = false;
    bool required = false;
    bool ignoreNulls = false;
    bool clustered = false;
    bool foreign = false;
    std::vector<IndexFieldDef> fields;
};

struct RelationFieldDef {
    QString name;
    QString foreignName;
};

struct RelationDef {
    QString name;
    QString table;
    QString foreignTable;
    int attributes = 0;
    std::vector<RelationFieldDef> fields;
};

struct TableData {
    QString name;
    std::vector<FieldDef> fields;  // collection order = physical column order
    std::vector<IndexDef> indexes;

    FieldDef *field(const QString &n);
    const FieldDef *field(const QString &n) const;
    IndexDef *index(const QString &n);
    const FieldDef *autoNumber() const;
};

struct QueryData {
    QString name;
    QString sql;
};

struct CatalogData {
    std::vector<TableData> tables;
    std::vector<RelationDef> relations;
    std::vector<QueryData> queries;

    TableData *table(const QString &n);
    const TableData *table(const QString &n) const;
    RelationDef *relation(const QString &n);
    QueryData *query(const QString &n);
    const QueryData *query(const QString &n) const;
};

// Physical column order (by ordinal position) and the collection order after a refresh.
std::vector<size_t> physicalOrder(const TableData &t);
void sortCollection(TableData &t);

// ---- SQLite helpers -------------------------------------------------------------------------
struct Core;

class Statement {
public:
    // Translated: the text of a caller's statement, which SQLite may still refuse as written
    // (an aggregate out of place, ...): that is the caller's syntax error, not the engine's.
    enum Origin {
        Engine,
        Translated
    };
    Statement(sqlite3 *db, const QString &sql, Origin origin = Engine);
    // The connection's kept statement of that text when it has one, else a new one it keeps
    // afterwards: reset, for the next statement of the same text.
    Statement(Core &keeper, const QString &sql, Origin origin = Engine);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    void bind(int index, const QVariant &value);
    bool step();  // true: a row; false: done; throws on error
    void reset();
    qint64 int64(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QString text(int col) const;
    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }

private:
    void prepare(const QString &sql, Origin origin, unsigned flags);
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    Core *m_keeper = nullptr;
    QString m_sql;
};

// Turns an SQLite failure into the engine's error (constraint names and RAISE texts carry numbers).
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &context = {});
// Raises a full disk (3026) for an I/O error whose cause was that the disk had no room left.
void raiseIfDiskFull(sqlite3 *db, int rc);
[[noreturn]] void raiseFromMessage(const QString &message, int rc);
// Damage met while reading (in any connection of the program): a session that met some does
// not count as closed cleanly, so the next open checks the file.
void noteDamage();
int damageSeen();
// Currency is stored as a real holding the value rounded to four places. These convert
// without the rounding errors of scaling a large real by 10,000.
bool currencyInRange(double value);
Currency currencyOfAny(double value);
inline Currency currencyOf(double value)
{
    // Stored amounts are mostly exact to the last place already: when the scaled real is a whole
    // number it is the answer. Below 1e8 its error is far under the thousandth currencyOfAny
    // cleans off, so that could give no other number.
    if (std::fabs(value) < 1e8) {
        const double scaled = value * double(Currency::kScale);
        const auto raw = qint64(scaled);
        if (double(raw) == scaled)
            return Currency::fromRaw(raw);
    }
    return currencyOfAny(value);
}
double currencyValue(Currency value);

// Binds a caller's value: bool -1/0, Currency as a real, dates as stored text.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
// The same, text bound without a copy of SQLite's own: kept holds it until the statement has run.
void bindValueKept(sqlite3_stmt *stmt, int index, const QVariant &value, std::vector<QByteArray> &kept);
QString quoteIdent(const QString &name);
QString quoteText(const QString &text);
// The entry of the engine's information that holds the highest number kept for a table's
// auto-number: a compaction, which numbers a table on from its highest key, keeps to it too.
QString keptNumbersKey(const QString &table);

// While on, the rule triggers leave out the row that breaks a rule instead of failing the statement.
void setLenientRows(bool on);

// Registers the dialect's functions (dao_*) on a connection.
void registerFunctions(sqlite3 *db);

struct RecordsetData;
struct Translation;

// Prepared statements not in use, by their text: a Statement made with the connection takes
// one and gives it back when it is done (reset), for the next statement of the same text.
// They belong to one connection and are finalized before it closes.
class StatementCache {
public:
    sqlite3_stmt *take(const QString &sql) { return m_kept.take(sql); }
    // Keeps a statement that is done with; false when one of that text is kept already
    // (the caller finalizes it). A full cache is emptied first.
    bool keep(const QString &sql, sqlite3_stmt *stmt);
    void clear();

private:
    QHash<QString, sqlite3_stmt *> m_kept;
};

// Blocks of auto-numbers a connection reserved ahead, by table (lower case), and the size
// of the next block of each: what takeAutoNumber hands out without touching the file.
class AutoNumberBlocks {
public:
    // The next number of the table's block, if it has one left.
    std::optional<qint64> next(const QString &table);
    // The size of a new block: 16, then doubling up to 1,024 while a program keeps adding.
    qint64 growBlock(const QString &table);
    // The block [first + 1, first + size) after first was handed out.
    void setBlock(const QString &table, qint64 first, qint64 size) { m_blocks[table] = {first + 1, first + size}; }
    void forget(const QString &table) { m_blocks.remove(table); }

private:
    QHash<QString, std::pair<qint64, qint64>> m_blocks;  // next, end
    QHash<QString, qint64> m_sizes;
};

// ---- the open database ----------------------------------------------------------------------
struct Core : std::enable_shared_from_this<Core> {
    sqlite3 *db = nullptr;
    QString path;
    OpenMode mode = OpenMode::Shared;
    int lockFd = -1;
    // The marker of this session beside the database (see FileLock.cpp), and the count of
    // damage met in the program when it began.
    int sessionFd = -1;
    QString sessionFile;
    int damageAtOpen = 0;
    bool utf8 = false;  // the file's text is stored as UTF-8
    CatalogData cat;
    int txDepth = 0;
    qint64 lastAutoNumber = 0;
    int savepointCounter = 0;
    // The catalog's change count as last read, and SQLite's count of commits by others.
    qint64 catalogStamp = 0;
    qint64 dataVersion = -1;
    // SQLite's count of all commits to the file (this connection's too) at the last check.
    qint64 fileVersion = -1;
    qint64 currentFileVersion() const;
    AutoNumberBlocks numberBlocks;
    // Statements already translated against the current catalog.
    QHash<QString, std::shared_ptr<const Translation>> translations;
    StatementCache keptStatements;

    // Schema batches (Database::beginSchemaBatch): field changes only change the catalog in
    // memory; each changed table is rebuilt once, before rows are next read or written or when
    // the batch ends, and the catalog and the rule triggers are written then.
    struct Deferred {
        // Per changed table (lower-case name): its fields (lower-case) and the column of the
        // stored table each takes its values from (empty: a new field).
        QHash<QString, QHash<QString, QString>> tables;
        // A changed table renamed in the batch (lower-case new name): the name it is stored
        // under until its rebuild.
        QHash<QString, QString> stored;
        bool catalog = false;  // the catalog in memory differs from the stored one
        bool triggers = false;  // the rule triggers are dropped and must be written again
        bool any() const { return !tables.isEmpty() || catalog || triggers; }
    };
    int batchDepth = 0;
    bool flushing = false;
    Deferred deferred;
    bool deferring() const { return batchDepth > 0 && !flushing; }
    // The stored columns of a table's fields, recording it as changed.
    QHash<QString, QString> &deferredTable(const TableData &t);
    // Carries out what a batch deferred (all or nothing).
    void flushDeferred();
    // Rebuilds only these changed tables (lower-case names) and writes the rule triggers of
    // every table not still waiting for its rebuild: the other tables keep their changes for
    // one rebuild later.
    void flushTables(const QSet<QString> &tables);
    // flushTables for what a translated statement touches: the tables it names and, when it
    // writes, those its rule triggers read or cascade into.
    void flushFor(const QString &translatedSql, bool writes);
    // The name a table's rows are stored under (another while a batch has it renamed).
    QString storedName(const TableData &t) const;
    // Rebuilds a table a batch renamed that is still stored under this name.
    void freeStoredName(const QString &name);

    std::shared_ptr<const Translation>
    translation(const QString &sql, const std::function<std::vector<QVariant>(const Translation &)> &fetch);

    ~Core();
    void closeAll();
    sqlite3 *handle() const;  // throws 3420 when closed

    void exec(const QString &sql);
    // The engine's own tables in a new file.
    void createCatalog(const QString &signature, int format);
    void loadCatalog();
    // The refresh of the collections: the stored catalog read again, or in a schema batch
    // that is ahead of it, the fields put in order of their positions again.
    void refreshCatalog();
    void saveCatalog();
    // Reads the catalog again when another connection has changed it since.
    void syncCatalog();

    // Runs fn inside a savepoint: all or nothing. The catalog is re-read when it fails.
    // KeepsCatalog: fn changes neither the catalog nor the deferred changes (a statement on
    // rows), so a schema batch has nothing to save before it nor to put back after.
    enum CatalogUse {
        ChangesCatalog,
        KeepsCatalog
    };
    void atomically(const std::function<void()> &fn, CatalogUse use = ChangesCatalog);

    // Catalog changes (all checked, all or nothing).
    void createTable(TableData def);
    void deleteTable(const QString &name);
    void renameTable(const QString &oldName, const QString &newName);
    void addField(const QString &table, FieldDef field);
    void deleteField(const QString &table, const QString &field);
    void renameField(const QString &table, const QString &oldName, const QString &newName);
    void changeField(const QString &table, const QString &field, const std::function<void(FieldDef &)> &change);
    // Another type or size for a stored field, values kept (see Database::alterField).
    void alterField(const QString &table, const QString &field, int type, int size);
    void addIndex(const QString &table, IndexDef index);
    void deleteIndex(const QString &table, const QString &name);
    void addRelation(RelationDef relation);
    void deleteRelation(const QString &name);
    void addQuery(QueryData query);
    void deleteQuery(const QString &name);
    void changeQuery(const QString &name, const QString &newName, const QString &newSql);

    // Rule triggers written before a broken rule could leave out a row are written again.
    void renewOldTriggers();

    // CREATE TABLE and ALTER TABLE, all or nothing.
    void define(const Translation &tr);

    // Looks a table up or raises 3265 (or 3078 with tableError).
    TableData &tableOrRaise(const QString &name);

    // Statements.
    // Without failOnError a row that breaks a rule is left out and the others are kept.
    int execute(const QString &sql, const QVariantList &params, const QHash<QString, QVariant> &named = {},
                bool failOnError = true);
    int executeRows(const QString &sql, const std::vector<QVariantList> &rows);
    // With stale, *stale tells whether the select's own read could not vouch that the file is
    // unchanged since the last catalog check (the rows are read either way).
    std::unique_ptr<RecordsetData> select(const QString &sql, const QVariantList &params,
                                          const QHash<QString, QVariant> &named = {}, bool *stale = nullptr);
    // A select on the catalog as stored (syncCatalog, then select).
    std::unique_ptr<RecordsetData> selectSynced(const QString &sql, const QVariantList &params);
    QString translate(const QString &sql);

    void beginTrans(bool writeLock = false);
    void commitTrans();
    void rollback();
    qint64 takeAutoNumber(const QString &table);
    // See Database::keepNumbersThrough.
    void keepNumbersThrough(const QString &table, qint64 highest);

private:
    void forgetKeptNumbers(const QString &table);
    void moveKeptNumbers(const QString &oldName, const QString &newName);
    qint64 reserveAutoNumbers(const TableData &t, qint64 count);
    // The auto-number counter of the stored table moved up to atLeast, never down.
    void raiseCounter(const QString &physicalTable, qint64 atLeast);
    qint64 storedStamp();
    void checkNewName(const QString &name, bool tableOrQuery);
    void rebuildTable(const TableData &def, const QString &oldPhysical, const std::vector<QString> &sourceColumns);
    // rebuildTable, or in a schema batch the note of it for the batch's rebuild.
    void restructure(const TableData &def, const QString &physical, const std::vector<QString> &sources);
    // The table physical becomes def, whose fields keep their columns (all or nothing).
    void replaceTable(QString physical, const TableData &def);
    void createIndexesOf(const TableData &t);
    void dropIndexesOf(const QString &physicalTable);
    void dropTriggers();
    // Tables in pending (lower-case names) still wait for their rebuild: their triggers are
    // written with it.
    void rebuildTriggers(const QSet<QString> &pending = {});
    QString createTableSql(const TableData &t, const QString &physicalName) const;
};

}  // namespace dao::detail
