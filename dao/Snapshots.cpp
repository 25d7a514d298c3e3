#include "dao/Core_p.h"
#include "dao/Execute_p.h"
#include "dao/SnapshotStore_p.h"
#include "dao/Translator_p.h"

#include "platform/runtime/AppError.h"

#include <mutex>
#include <new>

namespace dao::detail {

namespace {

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
    // What a text of each column becomes: date fields keep the stored form's dates as their
    // keys (no text to copy and read again); any other text of a date or Yes/No field is read
    // by the field's type.
    enum TextKind : quint8 {
        PlainText,
        DateText,
        FieldText
    };
    std::vector<quint8> textKinds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int type = data->columns[size_t(i)].type;
        textKinds[size_t(i)] = type == dbDate ? DateText : type == dbBoolean ? FieldText : PlainText;
    }
    // One pass over the rows; values stay in their stored form until asked for. A row's cells
    // are made where the snapshot keeps them.
    sqlite3_stmt *s = st.get();
    CellStore &cells = data->cells;
    ByteStore &bytes = data->bytes;
    const quint8 *const kinds = textKinds.data();
    cells.setWidth(size_t(n));
    int rc = sqlite3_step(s);
    // Only a row read from the file vouches for its commit count as read now.
    if (stale)
        *stale = rc != SQLITE_ROW || sqlite3_txn_state(h, "main") == SQLITE_TXN_NONE || fileVersion < 0
            || currentFileVersion() != fileVersion;
    int rows = 0;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
        Cell *const row = cells.nextRow();
        for (int i = 0; i < n; ++i) {
            // The column's value object is read directly: one call into the statement per
            // value instead of one per question asked of it.
            sqlite3_value *v = sqlite3_column_value(s, i);
            // Each kind of cell writes what it holds; nothing reads the rest.
            Cell &cell = *new (row + i) Cell;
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
                const quint8 kind = kinds[i];
                if (kind == DateText) {
                    const qint64 key = storedDateKey(p, size_t(len));
                    if (key >= 0) {
                        cell.tag = Cell::Date;
                        cell.i = key;
                        break;
                    }
                }
                cell.tag = kind == PlainText ? Cell::Text : Cell::TypedText;
                cell.length = quint32(len);
                cell.p = bytes.add(p, size_t(len));
                break;
            }
            case SQLITE_BLOB: {
                const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
                const int len = sqlite3_value_bytes(v);
                cell.tag = Cell::Blob;
                cell.length = quint32(len);
                cell.p = bytes.add(p, size_t(len));
                break;
            }
            default:
                cell.tag = Cell::Null;
                break;
            }
        }
        cells.addRow();
        ++rows;
    }
    data->rows = rows;
    if (rc != SQLITE_DONE)
        raiseSqlite(h, rc);
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = data->columns[size_t(i)];
        if (c.typed)
            continue;
        c.type = dbText;
        for (int r = 0; r < data->rows; ++r) {
            const Cell &cell = data->cells.row(size_t(r))[i];
            if (cell.tag == Cell::Null)
                continue;
            c.type = cell.tag == Cell::Int ? dbLong : cell.tag == Cell::Real ? dbDouble : dbText;
            break;
        }
    }
    return data;
}

}  // namespace dao::detail
