#include "dao/Core_p.h"

#include "dao/Translator_p.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dao::detail {

// The catalog in the file: its _dao_* tables, read whole and written whole, with a stamp
// that tells when another connection changed it.
namespace {

// Rows carry an explicit position because every read orders by it to rebuild the lists in their
// saved order, and child rows name their parent (tbl, idx, relation) instead of pointing to it by
// id.
const char *const kCatalogTables[] = {
    "CREATE TABLE _dao_info (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE _dao_tables (position INTEGER, name TEXT NOT NULL)",
    "CREATE TABLE _dao_fields (tbl TEXT NOT NULL, position INTEGER, name TEXT NOT NULL, type INTEGER, "
    "size INTEGER, default_value TEXT, attributes INTEGER, allow_zero_length INTEGER, required INTEGER, "
    "ordinal_position INTEGER)",
    "CREATE TABLE _dao_indexes (tbl TEXT NOT NULL, position INTEGER, name TEXT NOT NULL, is_primary INTEGER, "
    "is_unique INTEGER, is_required INTEGER, ignore_nulls INTEGER, is_clustered INTEGER, is_foreign INTEGER)",
    "CREATE TABLE _dao_index_fields (tbl TEXT NOT NULL, idx TEXT NOT NULL, position INTEGER, name TEXT NOT NULL, "
    "attributes INTEGER)",
    "CREATE TABLE _dao_relations (position INTEGER, name TEXT NOT NULL, tbl TEXT NOT NULL, "
    "foreign_tbl TEXT NOT NULL, attributes INTEGER)",
    "CREATE TABLE _dao_relation_fields (relation TEXT NOT NULL, position INTEGER, name TEXT NOT NULL, "
    "foreign_name TEXT NOT NULL)",
    "CREATE TABLE _dao_queries (position INTEGER, name TEXT NOT NULL, sql TEXT NOT NULL)",
};

}  // namespace

void Core::createCatalog(const QString &signature, int format)
{
    // The tables are created in list order, and exec raises on the first statement that fails.
    for (const char *sql : kCatalogTables)
        exec(QString::fromUtf8(sql));
    // No 'catalog' stamp row is written here: storedStamp reads the missing row as 0, and the
    // first saveCatalog writes 1.
    Statement st(handle(), QStringLiteral("INSERT INTO _dao_info VALUES ('engine', ?1), ('format', ?2)"));
    st.bind(1, signature);
    st.bind(2, QString::number(format));
    st.step();
}

void Core::loadCatalog()
{
    // Everything is read into this local copy, and cat is replaced only after every read below has
    // run.
    CatalogData c;
    sqlite3 *h = handle();
    {
        // Tables are read first because every later row finds its table by name through c.table.
        Statement st(h, QStringLiteral("SELECT name FROM _dao_tables ORDER BY position"));
        while (st.step()) {
            TableData t;
            t.name = st.text(0);
            c.tables.push_back(t);
        }
    }
    {
        Statement st(h,
                     QStringLiteral("SELECT tbl, name, type, size, default_value, attributes, allow_zero_length, "
                                    "required, ordinal_position FROM _dao_fields ORDER BY tbl, position"));
        while (st.step()) {
            // A field row whose table is not listed in _dao_tables is skipped, not reported.
            TableData *t = c.table(st.text(0));
            if (!t)
                continue;
            FieldDef f;
            f.name = st.text(1);
            f.type = int(st.int64(2));
            f.size = int(st.int64(3));
            // A NULL column becomes a null QString ('no default'), while a stored empty text is
            // forced to an empty but non-null string, so the two cases stay apart; saveCatalog
            // binds NULL only for the null one.
            f.defaultValue = st.isNull(4) ? QString() : st.text(4);
            if (!st.isNull(4) && f.defaultValue.isNull())
                f.defaultValue = QLatin1String("");
            f.attributes = int(st.int64(5));
            f.allowZeroLength = st.int64(6) != 0;
            f.required = st.int64(7) != 0;
            f.ordinalPosition = int(st.int64(8));
            t->fields.push_back(f);
        }
    }
    {
        Statement st(h,
                     QStringLiteral("SELECT tbl, name, is_primary, is_unique, is_required, ignore_nulls, "
                                    "is_clustered, is_foreign FROM _dao_indexes ORDER BY tbl, position"));
        while (st.step()) {
            TableData *t = c.table(st.text(0));
            if (!t)
                continue;
            IndexDef i;
            i.name = st.text(1);
            i.primary = st.int64(2) != 0;
            i.unique = st.int64(3) != 0;
            i.required = st.int64(4) != 0;
            i.ignoreNulls = st.int64(5) != 0;
            i.clustered = st.int64(6) != 0;
            i.foreign = st.int64(7) != 0;
            t->indexes.push_back(i);
        }
    }
    {
        Statement st(
            h, QStringLiteral("SELECT tbl, idx, name, attributes FROM _dao_index_fields ORDER BY tbl, idx, position"));
        while (st.step()) {
            TableData *t = c.table(st.text(0));
            // An index field is kept only when both its table and its index were read; other rows
            // are dropped.
            IndexDef *i = t ? t->index(st.text(1)) : nullptr;
            if (i)
                i->fields.push_back({st.text(2), int(st.int64(3))});
        }
    }
    {
        Statement st(h,
                     QStringLiteral("SELECT name, tbl, foreign_tbl, attributes FROM _dao_relations ORDER BY position"));
        while (st.step()) {
            RelationDef r;
            r.name = st.text(0);
            r.table = st.text(1);
            r.foreignTable = st.text(2);
            r.attributes = int(st.int64(3));
            c.relations.push_back(r);
        }
    }
    {
        Statement st(h,
                     QStringLiteral(
                         "SELECT relation, name, foreign_name FROM _dao_relation_fields ORDER BY relation, position"));
        // Relation fields attach to the relation of the same name, in position order, and rows for
        // an unknown relation are ignored.
        while (st.step())
            if (RelationDef *r = c.relation(st.text(0)))
                r->fields.push_back({st.text(1), st.text(2)});
    }
    {
        Statement st(h, QStringLiteral("SELECT name, sql FROM _dao_queries ORDER BY position"));
        while (st.step())
            c.queries.push_back({st.text(0), st.text(1)});
    }
    // Each table goes through sortCollection once all of its fields and indexes are in.
    for (TableData &t : c.tables)
        sortCollection(t);
    cat = std::move(c);
    // Cached translations may name tables or fields of the old catalog, so they are dropped
    // whenever cat is replaced.
    translations.clear();
    catalogStamp = storedStamp();
    Statement version(h, QStringLiteral("PRAGMA data_version"));
    dataVersion = version.step() ? version.int64(0) : -1;
}

void Core::refreshCatalog()
{
    // With nothing deferred, the file holds the whole catalog and is simply read again. With
    // deferred changes the catalog in memory is ahead of the file, and a reread would lose them,
    // so only the sorting and the translation cache are renewed.
    if (!deferred.any()) {
        loadCatalog();
        return;
    }
    for (TableData &t : cat.tables)
        sortCollection(t);
    translations.clear();
}

qint64 Core::storedStamp()
{
    // A file whose catalog was never saved has no 'catalog' row, and it reads as 0.
    Statement st(handle(), QStringLiteral("SELECT value FROM _dao_info WHERE key = 'catalog'"));
    return st.step() ? st.text(0).toLongLong() : 0;
}

void Core::syncCatalog()
{
    // Inside a transaction the catalog read at its start stands; the stamp guards the writes.
    if (!db || txDepth > 0 || !sqlite3_get_autocommit(db))
        return;
    // data_version changes only when another connection commits to the file, so an equal value
    // means cat is still current.
    Statement version(*this, QStringLiteral("PRAGMA data_version"));
    const qint64 v = version.step() ? version.int64(0) : -1;
    fileVersion = currentFileVersion();  // read while the pragma's read lasts
    if (v == dataVersion)
        return;
    dataVersion = v;
    // A changed file alone is not enough: the catalog is read again only when another connection
    // also moved the stamp, so commits of plain data cost just this one read.
    if (storedStamp() != catalogStamp)
        loadCatalog();
}

qint64 Core::currentFileVersion() const
{
    unsigned int v = 0;
    // The pager's data version is fetched from SQLite; -1 means the file control failed.
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &v) == SQLITE_OK ? qint64(v) : -1;
}

void Core::saveCatalog()
{
    // The translations are dropped even when the write itself is deferred, since cat has already
    // changed.
    translations.clear();
    // While deferring, nothing is written: deferred.catalog only marks the catalog as still to be
    // saved.
    if (deferring()) {
        deferred.catalog = true;
        return;
    }
    sqlite3 *h = handle();
    // The whole catalog is written from this copy: it must be the one stored, or what another
    // connection changed meanwhile would be lost. The caller's change is undone instead.
    if (storedStamp() != catalogStamp)
        raise(errWriteConflict,
              QStringLiteral("the tables, relations or queries were changed by another user; "
                             "try again"));
    {
        // The stamp goes up before the rows are written. For example, with stored and held stamp
        // 4, the row becomes 5 and catalogStamp 5, so another connection still holding 4 fails its
        // next save with errWriteConflict and has to reload first.
        Statement stamp(h, QStringLiteral("INSERT OR REPLACE INTO _dao_info (key, value) VALUES ('catalog', ?1)"));
        stamp.bind(1, QString::number(catalogStamp + 1));
        stamp.step();
    }
    ++catalogStamp;
    // Every catalog row is deleted and written again from cat, so the positions restart at 0 in
    // vector order and no stale row survives a rename or a removal.
    exec(QStringLiteral("DELETE FROM _dao_tables; DELETE FROM _dao_fields; DELETE FROM _dao_indexes; "
                        "DELETE FROM _dao_index_fields; DELETE FROM _dao_relations; "
                        "DELETE FROM _dao_relation_fields; DELETE FROM _dao_queries;"));
    // Each insert is prepared once and reset after every step, so the same statement is reused
    // with new binds for each row.
    Statement tables(h, QStringLiteral("INSERT INTO _dao_tables VALUES (?, ?)"));
    Statement fields(h, QStringLiteral("INSERT INTO _dao_fields VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Statement indexes(h, QStringLiteral("INSERT INTO _dao_indexes VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Statement indexFields(h, QStringLiteral("INSERT INTO _dao_index_fields VALUES (?, ?, ?, ?, ?)"));
    for (size_t ti = 0; ti < cat.tables.size(); ++ti) {
        const TableData &t = cat.tables[ti];
        tables.bind(1, qlonglong(ti));
        tables.bind(2, t.name);
        tables.step();
        tables.reset();
        for (size_t fi = 0; fi < t.fields.size(); ++fi) {
            const FieldDef &f = t.fields[fi];
            fields.bind(1, t.name);
            fields.bind(2, qlonglong(fi));
            fields.bind(3, f.name);
            fields.bind(4, f.type);
            fields.bind(5, f.size);
            // A null default binds SQL NULL. Other defaults are bound straight to SQLite as UTF-8
            // with SQLITE_TRANSIENT, so SQLite copies the bytes before the temporary QByteArray is
            // gone, and an empty default is stored as '' rather than NULL.
            if (f.defaultValue.isNull())
                fields.bind(6, QVariant());
            else
                sqlite3_bind_text(fields.get(), 6, f.defaultValue.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            fields.bind(7, f.attributes);
            fields.bind(8, f.allowZeroLength ? 1 : 0);
            fields.bind(9, f.required ? 1 : 0);
            fields.bind(10, f.ordinalPosition);
            fields.step();
            fields.reset();
        }
        for (size_t ii = 0; ii < t.indexes.size(); ++ii) {
            const IndexDef &i = t.indexes[ii];
            indexes.bind(1, t.name);
            indexes.bind(2, qlonglong(ii));
            indexes.bind(3, i.name);
            indexes.bind(4, i.primary ? 1 : 0);
            indexes.bind(5, i.unique ? 1 : 0);
            indexes.bind(6, i.required ? 1 : 0);
            indexes.bind(7, i.ignoreNulls ? 1 : 0);
            indexes.bind(8, i.clustered ? 1 : 0);
            indexes.bind(9, i.foreign ? 1 : 0);
            indexes.step();
            indexes.reset();
            // Index fields are keyed by table name and index name, with their own position k from
            // 0.
            for (size_t k = 0; k < i.fields.size(); ++k) {
                indexFields.bind(1, t.name);
                indexFields.bind(2, i.name);
                indexFields.bind(3, qlonglong(k));
                indexFields.bind(4, i.fields[k].name);
                indexFields.bind(5, i.fields[k].attributes);
                indexFields.step();
                indexFields.reset();
            }
        }
    }
    Statement relations(h, QStringLiteral("INSERT INTO _dao_relations VALUES (?, ?, ?, ?, ?)"));
    Statement relationFields(h, QStringLiteral("INSERT INTO _dao_relation_fields VALUES (?, ?, ?, ?)"));
    // Relations are written after all the tables, each with its position ri, and their field pairs
    // follow under the relation's name.
    for (size_t ri = 0; ri < cat.relations.size(); ++ri) {
        const RelationDef &r = cat.relations[ri];
        relations.bind(1, qlonglong(ri));
        relations.bind(2, r.name);
        relations.bind(3, r.table);
        relations.bind(4, r.foreignTable);
        relations.bind(5, r.attributes);
        relations.step();
        relations.reset();
        for (size_t k = 0; k < r.fields.size(); ++k) {
            relationFields.bind(1, r.name);
            relationFields.bind(2, qlonglong(k));
            relationFields.bind(3, r.fields[k].name);
            relationFields.bind(4, r.fields[k].foreignName);
            relationFields.step();
            relationFields.reset();
        }
    }
    // Queries keep their list order through qi.
    Statement queries(h, QStringLiteral("INSERT INTO _dao_queries VALUES (?, ?, ?)"));
    for (size_t qi = 0; qi < cat.queries.size(); ++qi) {
        queries.bind(1, qlonglong(qi));
        queries.bind(2, cat.queries[qi].name);
        queries.bind(3, cat.queries[qi].sql);
        queries.step();
        queries.reset();
    }
}

}  // namespace dao::detail
