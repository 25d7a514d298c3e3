#include "dao/Core.h"

#include "dao/Translator.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dao::detail {

// ---- catalog lookups --------------------------------------------------------------------------
FieldDef *TableData::field(const QString &n)
{
    for (FieldDef &f : fields)
        if (sameName(f.name, n))
            return &f;
    return nullptr;
}
const FieldDef *TableData::field(const QString &n) const
{
    return const_cast<TableData *>(this)->field(n);
}
IndexDef *TableData::index(const QString &n)
{
    for (IndexDef &i : indexes)
        if (sameName(i.name, n))
            return &i;
    return nullptr;
}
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
const TableData *CatalogData::table(const QString &n) const { return const_cast<CatalogData *>(this)->table(n); }
RelationDef *CatalogData::relation(const QString &n)
{
    return findNamed(relations, n);
}
QueryData *CatalogData::query(const QString &n)
{
    return findNamed(queries, n);
}
const QueryData *CatalogData::query(const QString &n) const { return const_cast<CatalogData *>(this)->query(n); }

// ---- SQLite helpers ---------------------------------------------------------------------------
QString quoteIdent(const QString &name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString quoteText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

void raiseFromMessage(const QString &message, int rc)
{
    // RAISE texts and function errors: "dao:<number>:<detail>".
    const int at = int(message.indexOf(QLatin1String("dao:")));
    if (at >= 0) {
        const QString rest = message.mid(at + 4);
        const int colon = int(rest.indexOf(QLatin1Char(':')));
        bool ok = false;
        const int number = rest.left(colon).toInt(&ok);
        if (ok)
            raise(number, rest.mid(colon + 1));
    }
    // Named CHECK constraints: "<number>:<field>".
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: (\\d+):(.*)$"));
    const auto m = check.match(message);
    if (m.hasMatch())
        raise(m.captured(1).toInt(), m.captured(2));
    if (message.contains(QLatin1String("UNIQUE constraint failed")))
        raise(errDuplicateKey, message.section(QLatin1String("failed: "), 1));
    if (message.contains(QLatin1String("NOT NULL constraint failed")))
        raise(errRequired, message.section(QLatin1Char('.'), -1));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raise(errLocked, message);
    case SQLITE_FULL:
        raise(errDiskFull);
    case SQLITE_READONLY:
        raise(errReadOnly);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        raise(errUnrecognizedFormat, message);
    default:
        break;
    }
    raise(errInternal, message);
}

void raiseSqlite(sqlite3 *db, int rc, const QString &context)
{
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (!context.isEmpty() && !message.contains(QLatin1String("dao:")) && !message.contains(QLatin1String("constraint")))
        message = context + QStringLiteral(": ") + message;
    raiseFromMessage(message, rc);
}

bool currencyInRange(double value)
{
    return std::fabs(value) < 922337203685477.5808;
}

Currency currencyOf(double value)
{
    // The whole part is exact in a real; only the fraction is scaled and rounded, half to even
    // after the noise below a thousandth of the last place is cleaned off, as the run time does.
    const double whole = std::trunc(value);
    const double fraction = std::round((value - whole) * double(Currency::kScale) * 1000.0) / 1000.0;
    return Currency::fromRaw(qint64(whole) * Currency::kScale + qint64(std::nearbyint(fraction)));
}

double currencyValue(Currency value)
{
    return double(value.raw() / Currency::kScale) + double(value.raw() % Currency::kScale) / double(Currency::kScale);
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        sqlite3_bind_double(stmt, index, currencyValue(v.value<Currency>()));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, v.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    // An empty date or time is no value (Qt's variants do not count it as null).
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            sqlite3_bind_null(stmt, index);
        else
            bindValue(stmt, index, vb::toStorageText(v.toDateTime()));
        return;
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            sqlite3_bind_null(stmt, index);
        else
            bindValue(stmt, index, vb::toStorageText(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC)));
        return;
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            sqlite3_bind_null(stmt, index);
        else
            bindValue(stmt, index, vb::toStorageText(QDateTime(vb::zeroDate(), v.toTime(), Qt::UTC)));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(db, rc);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value) { bindValue(m_stmt, index, value); }

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raiseSqlite(m_db, rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString Statement::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
}

// ---- the open database ------------------------------------------------------------------------
Core::~Core() { closeAll(); }

sqlite3 *Core::handle() const
{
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
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        raiseFromMessage(message, rc);
    }
}

namespace {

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

bool isTextType(int type) { return type == dbText || type == dbMemo; }

}  // namespace

// Columns follow the ordinal positions; equal positions keep the collection order.
std::vector<size_t> physicalOrder(const TableData &t)
{
    std::vector<size_t> order(t.fields.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return t.fields[a].ordinalPosition < t.fields[b].ordinalPosition;
    });
    return order;
}

void sortCollection(TableData &t)
{
    std::stable_sort(t.fields.begin(), t.fields.end(),
                     [](const FieldDef &a, const FieldDef &b) { return a.ordinalPosition < b.ordinalPosition; });
}

namespace {

QString columnType(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        return QStringLiteral("REAL");
    case dbDate:
        return QStringLiteral("TEXT");
    default:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
}

bool validType(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDate:
    case dbText:
    case dbMemo:
        return true;
    default:
        return false;
    }
}

// A default the storage engine applies itself (constants only) as SQL text.
QString defaultClause(const FieldDef &f)
{
    if (f.defaultValue.isNull())
        return {};
    QVariant v;
    if (!constantDefault(f.defaultValue, &v))
        return {};
    QVariant stored;
    try {
        stored = convertForType(v, f.type);
    } catch (const AppError &) {
        return {};
    }
    if (!stored.isValid())
        return {};
    switch (f.type) {
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbBoolean:
        if (f.type == dbBoolean)
            return QStringLiteral(" DEFAULT %1").arg(stored.toLongLong());
        return QStringLiteral(" DEFAULT %1").arg(qRound64(stored.toDouble()));
    case dbCurrency:
        return QStringLiteral(" DEFAULT %1").arg(Currency::fromDouble(stored.toDouble()).toString());
    case dbSingle:
    case dbDouble:
        return QStringLiteral(" DEFAULT %1").arg(QString::number(stored.toDouble(), 'g', 17));
    default:
        return QStringLiteral(" DEFAULT %1").arg(quoteText(stored.toString()));
    }
}

bool validName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64 || name.startsWith(QLatin1Char(' ')))
        return false;
    if (name.startsWith(QLatin1String("_dao_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`')
            || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    return true;
}

void checkName(const QString &name)
{
    if (!validName(name))
        raise(errInvalidName, name);
}

QString indexPhysicalName(const QString &table, const QString &index)
{
    return table + QLatin1Char('.') + index;
}

}  // namespace

void Core::closeAll()
{
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (lockFd >= 0) {
        ::close(lockFd);
        lockFd = -1;
    }
    cat = {};
    txDepth = 0;
}

void Core::createCatalog(const QString &signature, int format)
{
    for (const char *sql : kCatalogTables)
        exec(QString::fromUtf8(sql));
    Statement st(handle(), QStringLiteral("INSERT INTO _dao_info VALUES ('engine', ?1), ('format', ?2)"));
    st.bind(1, signature);
    st.bind(2, QString::number(format));
    st.step();
}

void Core::loadCatalog()
{
    CatalogData c;
    sqlite3 *h = handle();
    {
        Statement st(h, QStringLiteral("SELECT name FROM _dao_tables ORDER BY position"));
        while (st.step()) {
            TableData t;
            t.name = st.text(0);
            c.tables.push_back(t);
        }
    }
    {
        Statement st(h, QStringLiteral("SELECT tbl, name, type, size, default_value, attributes, allow_zero_length, "
                                       "required, ordinal_position FROM _dao_fields ORDER BY tbl, position"));
        while (st.step()) {
            TableData *t = c.table(st.text(0));
            if (!t)
                continue;
            FieldDef f;
            f.name = st.text(1);
            f.type = int(st.int64(2));
            f.size = int(st.int64(3));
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
        Statement st(h, QStringLiteral("SELECT tbl, name, is_primary, is_unique, is_required, ignore_nulls, "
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
        Statement st(h, QStringLiteral("SELECT tbl, idx, name, attributes FROM _dao_index_fields ORDER BY tbl, idx, position"));
        while (st.step()) {
            TableData *t = c.table(st.text(0));
            IndexDef *i = t ? t->index(st.text(1)) : nullptr;
            if (i)
                i->fields.push_back({st.text(2), int(st.int64(3))});
        }
    }
    {
        Statement st(h, QStringLiteral("SELECT name, tbl, foreign_tbl, attributes FROM _dao_relations ORDER BY position"));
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
        Statement st(h, QStringLiteral("SELECT relation, name, foreign_name FROM _dao_relation_fields ORDER BY relation, position"));
        while (st.step())
            if (RelationDef *r = c.relation(st.text(0)))
                r->fields.push_back({st.text(1), st.text(2)});
    }
    {
        Statement st(h, QStringLiteral("SELECT name, sql FROM _dao_queries ORDER BY position"));
        while (st.step())
            c.queries.push_back({st.text(0), st.text(1)});
    }
    for (TableData &t : c.tables)
        sortCollection(t);
    cat = std::move(c);
    translations.clear();
    catalogStamp = storedStamp();
    Statement version(h, QStringLiteral("PRAGMA data_version"));
    dataVersion = version.step() ? version.int64(0) : -1;
}

qint64 Core::storedStamp()
{
    Statement st(handle(), QStringLiteral("SELECT value FROM _dao_info WHERE key = 'catalog'"));
    return st.step() ? st.text(0).toLongLong() : 0;
}

void Core::syncCatalog()
{
    // Inside a transaction the catalog read at its start stands; the stamp guards the writes.
    if (!db || txDepth > 0 || !sqlite3_get_autocommit(db))
        return;
    Statement version(db, QStringLiteral("PRAGMA data_version"));
    const qint64 v = version.step() ? version.int64(0) : -1;
    if (v == dataVersion)
        return;
    dataVersion = v;
    if (storedStamp() != catalogStamp)
        loadCatalog();
}

void Core::saveCatalog()
{
    translations.clear();
    sqlite3 *h = handle();
    // The whole catalog is written from this copy: it must be the one stored, or what another
    // connection changed meanwhile would be lost. The caller's change is undone instead.
    if (storedStamp() != catalogStamp)
        raise(errWriteConflict, QStringLiteral("the tables, relations or queries were changed by another user; "
                                               "try again"));
    {
        Statement stamp(h, QStringLiteral("INSERT OR REPLACE INTO _dao_info (key, value) VALUES ('catalog', ?1)"));
        stamp.bind(1, QString::number(catalogStamp + 1));
        stamp.step();
    }
    ++catalogStamp;
    exec(QStringLiteral("DELETE FROM _dao_tables; DELETE FROM _dao_fields; DELETE FROM _dao_indexes; "
                        "DELETE FROM _dao_index_fields; DELETE FROM _dao_relations; "
                        "DELETE FROM _dao_relation_fields; DELETE FROM _dao_queries;"));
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
    Statement queries(h, QStringLiteral("INSERT INTO _dao_queries VALUES (?, ?, ?)"));
    for (size_t qi = 0; qi < cat.queries.size(); ++qi) {
        queries.bind(1, qlonglong(qi));
        queries.bind(2, cat.queries[qi].name);
        queries.bind(3, cat.queries[qi].sql);
        queries.step();
        queries.reset();
    }
}

void Core::atomically(const std::function<void()> &fn)
{
    const QString sp = QStringLiteral("dao_op%1").arg(++savepointCounter);
    exec(QStringLiteral("SAVEPOINT ") + sp);
    try {
        fn();
        exec(QStringLiteral("RELEASE ") + sp);
    } catch (...) {
        exec(QStringLiteral("PRAGMA ignore_check_constraints = 0"));
        if (!sqlite3_get_autocommit(db) || txDepth > 0) {
            try {
                exec(QStringLiteral("ROLLBACK TO ") + sp);
                exec(QStringLiteral("RELEASE ") + sp);
            } catch (const AppError &) {
            }
        }
        if (sqlite3_get_autocommit(db))
            txDepth = 0;  // the storage engine ended the transaction itself
        try {
            loadCatalog();
        } catch (const AppError &) {
        }
        throw;
    }
}

TableData &Core::tableOrRaise(const QString &name)
{
    TableData *t = cat.table(name);
    if (!t)
        raise(errItemNotFound, name);
    return *t;
}

void Core::checkNewName(const QString &name, bool tableOrQuery)
{
    checkName(name);
    if (tableOrQuery) {
        if (cat.table(name))
            raise(errTableExists, name);
        if (cat.query(name))
            raise(errObjectExists, name);
    }
}

QString Core::createTableSql(const TableData &t, const QString &physicalName) const
{
    QStringList cols;
    for (const size_t index : physicalOrder(t)) {
        const FieldDef &f = t.fields[index];
        QString c = quoteIdent(f.name) + QLatin1Char(' ');
        if (f.attributes & dbAutoIncrField) {
            c += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            c += columnType(f.type);
            c += defaultClause(f);
        }
        const QString q = quoteIdent(f.name);
        auto constraint = [&](int number, const QString &check) {
            c += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                     .arg(quoteIdent(QStringLiteral("%1:%2").arg(number).arg(f.name)), check);
        };
        if (f.type == dbText)
            constraint(errFieldTooSmall, QStringLiteral("length(%1) <= %2").arg(q).arg(f.size));
        if (isTextType(f.type) && !f.allowZeroLength)
            constraint(errZeroLength, QStringLiteral("%1 <> ''").arg(q));
        if (f.required && !(f.attributes & dbAutoIncrField))
            constraint(errRequired, QStringLiteral("%1 IS NOT NULL").arg(q));
        cols << c;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(physicalName), cols.join(QStringLiteral(", ")));
}

void Core::dropIndexesOf(const QString &physicalTable)
{
    QStringList names;
    {
        Statement st(handle(), QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 "
                                              "AND sql IS NOT NULL"));
        st.bind(1, physicalTable);
        while (st.step())
            names << st.text(0);
    }
    for (const QString &n : names)
        exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(n)));
}

void Core::createIndexesOf(const TableData &t)
{
    const FieldDef *autoField = t.autoNumber();
    for (const IndexDef &i : t.indexes) {
        if (i.fields.size() == 1 && autoField && sameName(i.fields[0].name, autoField->name))
            continue;  // the row id is unique and indexed already
        QStringList cols;
        for (const IndexFieldDef &f : i.fields)
            cols << quoteIdent(t.field(f.name) ? t.field(f.name)->name : f.name)
                        + ((f.attributes & dbDescending) ? QStringLiteral(" DESC") : QString());
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg((i.unique || i.primary) ? QStringLiteral("UNIQUE ") : QString(),
                      quoteIdent(indexPhysicalName(t.name, i.name)), quoteIdent(t.name),
                      cols.join(QStringLiteral(", "))));
    }
}

void Core::rebuildTriggers()
{
    QStringList names;
    {
        Statement st(handle(), QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name GLOB 'dao_*'"));
        while (st.step())
            names << st.text(0);
    }
    for (const QString &n : names)
        exec(QStringLiteral("DROP TRIGGER %1").arg(quoteIdent(n)));

    int n = 0;
    // A broken rule fails the statement, or (without the fail-on-error option) leaves out the row.
    auto raiseText = [](int number, const QString &detail) {
        return QStringLiteral("SELECT CASE WHEN dao_strict() THEN RAISE(ABORT, %1) ELSE RAISE(IGNORE) END;")
            .arg(quoteText(QStringLiteral("dao:%1:%2").arg(number).arg(detail)));
    };
    // Index fields that may not be empty.
    for (const TableData &t : cat.tables) {
        const FieldDef *autoField = t.autoNumber();
        for (const IndexDef &i : t.indexes) {
            if (!i.primary && !i.required)
                continue;
            QStringList nulls;
            for (const IndexFieldDef &f : i.fields)
                if (!autoField || !sameName(f.name, autoField->name))
                    nulls << QStringLiteral("NEW.%1 IS NULL").arg(quoteIdent(f.name));
            if (nulls.isEmpty())
                continue;
            ++n;
            for (const char *event : {"INSERT", "UPDATE"})
                exec(QStringLiteral("CREATE TRIGGER \"dao_nn%1_%2\" BEFORE %2 ON %3 WHEN %4 BEGIN %5 END")
                         .arg(n)
                         .arg(QLatin1String(event), quoteIdent(t.name), nulls.join(QStringLiteral(" OR ")),
                              raiseText(errNullInIndex, i.name)));
        }
    }
    // Referential integrity of the relations.
    for (const RelationDef &r : cat.relations) {
        ++n;
        if (r.attributes & dbRelationDontEnforce)
            continue;
        const TableData *p = cat.table(r.table);
        const TableData *f = cat.table(r.foreignTable);
        if (!p || !f || r.fields.empty())
            continue;
        const QString P = quoteIdent(p->name);
        const QString F = quoteIdent(f->name);
        QStringList notNull, match, fcols, pcols, changed, oldMatch, sets;
        for (const RelationFieldDef &rf : r.fields) {
            const QString pc = quoteIdent(rf.name);
            const QString fc = quoteIdent(rf.foreignName);
            notNull << QStringLiteral("NEW.%1 IS NOT NULL").arg(fc);
            match << QStringLiteral("%1.%2 = NEW.%3").arg(P, pc, fc);
            fcols << fc;
            pcols << pc;
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(pc);
            oldMatch << QStringLiteral("%1.%2 = OLD.%3").arg(F, fc, pc);
            sets << QStringLiteral("%1 = NEW.%2").arg(fc, pc);
        }
        const QString required = QStringLiteral("(%1) AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                                     .arg(notNull.join(QStringLiteral(" AND ")), P, match.join(QStringLiteral(" AND ")));
        exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_fi\" BEFORE INSERT ON %2 WHEN %3 BEGIN %4 END")
                 .arg(n).arg(F, required, raiseText(errRelatedRecordRequired, p->name)));
        exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_fu\" BEFORE UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                 .arg(n)
                 .arg(fcols.join(QStringLiteral(", ")), F, required, raiseText(errRelatedRecordRequired, p->name)));
        const QString related = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(F, oldMatch.join(QStringLiteral(" AND ")));
        if (r.attributes & dbRelationDeleteCascade)
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pd\" AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; END")
                     .arg(n).arg(P, F, oldMatch.join(QStringLiteral(" AND "))));
        else
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pd\" BEFORE DELETE ON %2 WHEN %3 BEGIN %4 END")
                     .arg(n).arg(P, related, raiseText(errRelatedRecordsExist, f->name)));
        if (r.attributes & dbRelationUpdateCascade)
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pu\" AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN "
                                "UPDATE %5 SET %6 WHERE %7; END")
                     .arg(n)
                     .arg(pcols.join(QStringLiteral(", ")), P, changed.join(QStringLiteral(" OR ")), F,
                          sets.join(QStringLiteral(", ")), oldMatch.join(QStringLiteral(" AND "))));
        else
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pu\" BEFORE UPDATE OF %2 ON %3 WHEN (%4) AND %5 BEGIN %6 END")
                     .arg(n)
                     .arg(pcols.join(QStringLiteral(", ")), P, changed.join(QStringLiteral(" OR ")), related,
                          raiseText(errRelatedRecordsExist, f->name)));
    }
}

void Core::rebuildTable(const TableData &def, const QString &oldPhysical, const std::vector<QString> &sourceColumns)
{
    // Triggers name the tables; they are written again at the end.
    {
        QStringList names;
        Statement st(handle(), QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name GLOB 'dao_*'"));
        while (st.step())
            names << st.text(0);
        for (const QString &n : names)
            exec(QStringLiteral("DROP TRIGGER %1").arg(quoteIdent(n)));
    }
    qint64 sequence = -1;
    bool hasSequence = false;
    {
        Statement st(handle(), QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = 'sqlite_sequence'"));
        hasSequence = st.step();
    }
    if (hasSequence) {
        Statement st(handle(), QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        st.bind(1, oldPhysical);
        if (st.step())
            sequence = st.int64(0);
    }
    const QString temp = QStringLiteral("_dao_rebuild");
    exec(createTableSql(def, temp));
    QStringList to, from;
    for (const size_t i : physicalOrder(def)) {
        to << quoteIdent(def.fields[i].name);
        from << (sourceColumns[i].isEmpty() ? QStringLiteral("NULL") : quoteIdent(sourceColumns[i]));
    }
    // Rows already stored are kept as they are, as the engine does when a rule changes.
    exec(QStringLiteral("PRAGMA ignore_check_constraints = 1"));
    exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
             .arg(quoteIdent(temp), to.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), quoteIdent(oldPhysical)));
    exec(QStringLiteral("PRAGMA ignore_check_constraints = 0"));
    exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(oldPhysical)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(temp), quoteIdent(def.name)));
    if (sequence >= 0 && def.autoNumber()) {
        Statement st(handle(), QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        st.bind(1, def.name);
        if (st.step()) {
            if (st.int64(0) < sequence) {
                Statement up(handle(), QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2"));
                up.bind(1, sequence);
                up.bind(2, def.name);
                up.step();
            }
        } else {
            Statement ins(handle(), QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
            ins.bind(1, def.name);
            ins.bind(2, sequence);
            ins.step();
        }
    }
    createIndexesOf(def);
}

// ---- catalog changes --------------------------------------------------------------------------
namespace {


void checkField(const TableData &t, FieldDef &f)
{
    checkName(f.name);
    if (!validType(f.type))
        raise(errInvalidArgument, QStringLiteral("type %1 of field '%2'").arg(f.type).arg(f.name));
    if (f.type == dbText) {
        if (f.size <= 0)
            f.size = kDefaultTextSize;
        if (f.size > 255)
            raise(errInvalidArgument, QStringLiteral("size %1 of text field '%2' (at most 255)").arg(f.size).arg(f.name));
    } else {
        static const QHash<int, int> sizes = {{dbBoolean, 1}, {dbByte, 1}, {dbInteger, 2}, {dbLong, 4},
                                              {dbCurrency, 8}, {dbSingle, 4}, {dbDouble, 8}, {dbDate, 8},
                                              {dbMemo, 0}};
        f.size = sizes.value(f.type);
    }
    if (!isTextType(f.type))
        f.allowZeroLength = false;
    if (f.attributes & dbAutoIncrField) {
        if (f.type != dbLong)
            raise(errInvalidArgument, QStringLiteral("an automatic number must be a Long field ('%1')").arg(f.name));
        if (t.autoNumber() && !sameName(t.autoNumber()->name, f.name))
            raise(errInvalidOperation, QStringLiteral("table '%1' has an automatic number already").arg(t.name));
        f.required = false;
    }
    f.attributes &= dbAutoIncrField;
    if (!f.defaultValue.isNull() && !f.defaultValue.trimmed().isEmpty() && !constantDefault(f.defaultValue, nullptr)) {
        // Expression defaults must be understood now, not at the first insert.
        QString text = f.defaultValue.trimmed();
        if (text.startsWith(QLatin1Char('=')))
            text.remove(0, 1);
        translateStatement(CatalogData{}, QStringLiteral("SELECT ") + text, {});
    }
}

}  // namespace

void Core::createTable(TableData def)
{
    checkNewName(def.name, true);
    if (def.fields.empty())
        raise(errNoFieldDefined, def.name);
    TableData check;
    check.name = def.name;
    int next = 1;
    for (FieldDef f : def.fields) {
        if (check.field(f.name))
            raise(errFieldExists, f.name);
        checkField(check, f);
        if (f.ordinalPosition <= 0)
            f.ordinalPosition = next;
        next = std::max(next, f.ordinalPosition) + 1;
        check.fields.push_back(f);
    }
    std::vector<IndexDef> indexes = std::move(def.indexes);
    atomically([&] {
        exec(createTableSql(check, check.name));
        cat.tables.push_back(check);
        saveCatalog();
        for (IndexDef &i : indexes)
            addIndex(check.name, i);
        rebuildTriggers();
    });
}

void Core::deleteTable(const QString &name)
{
    TableData &t = tableOrRaise(name);
    for (const RelationDef &r : cat.relations)
        if (sameName(r.table, t.name) || sameName(r.foreignTable, t.name))
            raise(errUsedInRelation, QStringLiteral("%1 (relation %2)").arg(t.name, r.name));
    const QString physical = t.name;
    atomically([&] {
        exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(physical)));
        cat.tables.erase(std::remove_if(cat.tables.begin(), cat.tables.end(),
                                        [&](const TableData &x) { return sameName(x.name, physical); }),
                         cat.tables.end());
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::renameTable(const QString &oldName, const QString &newName)
{
    TableData &t = tableOrRaise(oldName);
    if (t.name == newName)
        return;
    checkName(newName);
    if (!sameName(t.name, newName))
        checkNewName(newName, true);
    const QString old = t.name;
    atomically([&] {
        TableData &tt = tableOrRaise(old);
        dropIndexesOf(old);
        {
            QStringList names;
            Statement st(handle(), QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name GLOB 'dao_*'"));
            while (st.step())
                names << st.text(0);
            for (const QString &n : names)
                exec(QStringLiteral("DROP TRIGGER %1").arg(quoteIdent(n)));
        }
        // Through a neutral name, so that a change of letter case alone works too.
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO \"_dao_rename\"").arg(quoteIdent(old)));
        exec(QStringLiteral("ALTER TABLE \"_dao_rename\" RENAME TO %1").arg(quoteIdent(newName)));
        tt.name = newName;
        for (RelationDef &r : cat.relations) {
            if (sameName(r.table, old))
                r.table = newName;
            if (sameName(r.foreignTable, old))
                r.foreignTable = newName;
        }
        createIndexesOf(tt);
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::addField(const QString &table, FieldDef field)
{
    TableData &t = tableOrRaise(table);
    if (t.field(field.name))
        raise(errFieldExists, field.name);
    checkField(t, field);
    TableData def = t;
    int maxPos = 0;
    for (const FieldDef &f : def.fields)
        maxPos = std::max(maxPos, f.ordinalPosition);
    if (field.ordinalPosition <= 0)
        field.ordinalPosition = maxPos + 1;
    std::vector<QString> sources;
    def.fields.push_back(field);
    for (const FieldDef &f : def.fields)
        sources.push_back(sameName(f.name, field.name) ? QString() : f.name);
    const QString physical = t.name;
    atomically([&] {
        rebuildTable(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::deleteField(const QString &table, const QString &field)
{
    TableData &t = tableOrRaise(table);
    const FieldDef *f = t.field(field);
    if (!f)
        raise(errItemNotFound, field);
    for (const RelationDef &r : cat.relations)
        for (const RelationFieldDef &rf : r.fields)
            if ((sameName(r.table, t.name) && sameName(rf.name, f->name))
                || (sameName(r.foreignTable, t.name) && sameName(rf.foreignName, f->name)))
                raise(errFieldInRelation, f->name);
    for (const IndexDef &i : t.indexes)
        for (const IndexFieldDef &x : i.fields)
            if (sameName(x.name, f->name))
                raise(errFieldInIndex, f->name);
    if (t.fields.size() == 1)
        raise(errInvalidOperation, QStringLiteral("the last field of table '%1' cannot be deleted").arg(t.name));
    TableData def = t;
    const QString name = f->name;
    def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                    [&](const FieldDef &x) { return sameName(x.name, name); }),
                     def.fields.end());
    std::vector<QString> sources;
    for (const FieldDef &x : def.fields)
        sources.push_back(x.name);
    const QString physical = t.name;
    atomically([&] {
        rebuildTable(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::renameField(const QString &table, const QString &oldName, const QString &newName)
{
    TableData &t = tableOrRaise(table);
    FieldDef *f = t.field(oldName);
    if (!f)
        raise(errItemNotFound, oldName);
    if (f->name == newName)
        return;
    checkName(newName);
    if (!sameName(f->name, newName) && t.field(newName))
        raise(errFieldExists, newName);
    const QString old = f->name;
    TableData def = t;
    std::vector<QString> sources;
    for (FieldDef &x : def.fields) {
        sources.push_back(x.name);
        if (sameName(x.name, old))
            x.name = newName;
    }
    for (IndexDef &i : def.indexes)
        for (IndexFieldDef &x : i.fields)
            if (sameName(x.name, old))
                x.name = newName;
    const QString physical = t.name;
    atomically([&] {
        for (RelationDef &r : cat.relations)
            for (RelationFieldDef &rf : r.fields) {
                if (sameName(r.table, physical) && sameName(rf.name, old))
                    rf.name = newName;
                if (sameName(r.foreignTable, physical) && sameName(rf.foreignName, old))
                    rf.foreignName = newName;
            }
        rebuildTable(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::changeField(const QString &table, const QString &field, const std::function<void(FieldDef &)> &change)
{
    TableData &t = tableOrRaise(table);
    FieldDef *f = t.field(field);
    if (!f)
        raise(errItemNotFound, field);
    FieldDef changed = *f;
    change(changed);
    if (changed.name != f->name || changed.type != f->type || changed.size != f->size
        || changed.attributes != f->attributes)
        raise(errInvalidOperation, QStringLiteral("the field '%1' is stored").arg(f->name));
    if (!isTextType(changed.type))
        changed.allowZeroLength = false;
    if (changed.attributes & dbAutoIncrField)
        changed.required = false;
    TableData def = t;
    *def.field(field) = changed;
    // A move that keeps the order only changes the catalog.
    bool sameLayout = true;
    const std::vector<size_t> before = physicalOrder(t);
    const std::vector<size_t> after = physicalOrder(def);
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef &a = def.fields[after[i]];
        const FieldDef &b = t.fields[before[i]];
        if (a.name != b.name || a.defaultValue != b.defaultValue || a.allowZeroLength != b.allowZeroLength
            || a.required != b.required || a.defaultValue.isNull() != b.defaultValue.isNull())
            sameLayout = false;
    }
    std::vector<QString> sources;
    for (const FieldDef &x : def.fields)
        sources.push_back(x.name);
    const QString physical = t.name;
    atomically([&] {
        if (!sameLayout)
            rebuildTable(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        if (!sameLayout)
            rebuildTriggers();
    });
}

void Core::addIndex(const QString &table, IndexDef index)
{
    TableData &t = tableOrRaise(table);
    checkName(index.name);
    if (t.index(index.name))
        raise(errIndexExists, index.name);
    if (index.fields.empty())
        raise(errInvalidArgument, QStringLiteral("index '%1' has no fields").arg(index.name));
    QSet<QString> seen;
    for (IndexFieldDef &f : index.fields) {
        const FieldDef *tf = t.field(f.name);
        if (!tf)
            raise(errItemNotFound, f.name);
        f.name = tf->name;
        f.attributes &= dbDescending;
        if (seen.contains(f.name.toLower()))
            raise(errFieldExists, f.name);
        seen.insert(f.name.toLower());
    }
    if (index.primary) {
        for (const IndexDef &i : t.indexes)
            if (i.primary)
                raise(errPrimaryKeyExists, i.name);
        index.unique = true;
        index.required = true;
    }
    const QString physical = t.name;
    atomically([&] {
        TableData &tt = tableOrRaise(physical);
        if (index.primary || index.required) {
            QStringList nulls;
            for (const IndexFieldDef &f : index.fields)
                nulls << QStringLiteral("%1 IS NULL").arg(quoteIdent(f.name));
            Statement st(handle(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                       .arg(quoteIdent(physical), nulls.join(QStringLiteral(" OR "))));
            if (st.step())
                raise(errNullInIndex, index.name);
        }
        tt.indexes.push_back(index);
        TableData one = tt;
        one.indexes = {index};
        createIndexesOf(one);
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::deleteIndex(const QString &table, const QString &name)
{
    TableData &t = tableOrRaise(table);
    IndexDef *i = t.index(name);
    if (!i)
        raise(errItemNotFound, name);
    // The index a relation needs: its own foreign index, or the unique index of the primary side.
    for (const RelationDef &r : cat.relations) {
        if (i->foreign && sameName(r.foreignTable, t.name) && sameName(r.name, i->name))
            raise(errUsedInRelation, QStringLiteral("%1 (relation %2)").arg(i->name, r.name));
        if (sameName(r.table, t.name) && (i->unique || i->primary) && i->fields.size() == r.fields.size()) {
            bool same = true;
            for (const RelationFieldDef &rf : r.fields) {
                bool in = false;
                for (const IndexFieldDef &f : i->fields)
                    in = in || sameName(f.name, rf.name);
                same = same && in;
            }
            if (same) {
                // Another unique index on the same fields would still serve the relation.
                int others = 0;
                for (const IndexDef &o : t.indexes) {
                    if (&o == i || !(o.unique || o.primary) || o.fields.size() != r.fields.size())
                        continue;
                    bool all = true;
                    for (const RelationFieldDef &rf : r.fields) {
                        bool in = false;
                        for (const IndexFieldDef &f : o.fields)
                            in = in || sameName(f.name, rf.name);
                        all = all && in;
                    }
                    others += all ? 1 : 0;
                }
                if (others == 0)
                    raise(errUsedInRelation, QStringLiteral("%1 (relation %2)").arg(i->name, r.name));
            }
        }
    }
    const QString physical = t.name;
    const QString indexName = i->name;
    atomically([&] {
        TableData &tt = tableOrRaise(physical);
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(indexPhysicalName(physical, indexName))));
        tt.indexes.erase(std::remove_if(tt.indexes.begin(), tt.indexes.end(),
                                        [&](const IndexDef &x) { return sameName(x.name, indexName); }),
                         tt.indexes.end());
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::addRelation(RelationDef r)
{
    checkName(r.name);
    if (cat.relation(r.name))
        raise(errObjectExists, r.name);
    TableData *p = cat.table(r.table);
    if (!p)
        raise(errNoSuchTable, r.table);
    TableData *f = cat.table(r.foreignTable);
    if (!f)
        raise(errNoSuchTable, r.foreignTable);
    if (r.fields.empty())
        raise(errRelationFields, r.name);
    for (RelationFieldDef &rf : r.fields) {
        const FieldDef *pf = p->field(rf.name);
        if (!pf)
            raise(errItemNotFound, QStringLiteral("%1.%2").arg(p->name, rf.name));
        const FieldDef *ff = f->field(rf.foreignName);
        if (!ff)
            raise(errItemNotFound, QStringLiteral("%1.%2").arg(f->name, rf.foreignName));
        auto kind = [](int type) {
            return (type == dbByte || type == dbInteger || type == dbLong) ? dbLong
                   : type == dbMemo ? dbText : type;
        };
        if (kind(pf->type) != kind(ff->type))
            raise(errRelationFields, r.name);
        rf.name = pf->name;
        rf.foreignName = ff->name;
    }
    // The primary side needs a unique index on exactly these fields.
    bool unique = false;
    for (const IndexDef &i : p->indexes) {
        if (!(i.unique || i.primary) || i.fields.size() != r.fields.size())
            continue;
        bool all = true;
        for (const RelationFieldDef &rf : r.fields) {
            bool in = false;
            for (const IndexFieldDef &x : i.fields)
                in = in || sameName(x.name, rf.name);
            all = all && in;
        }
        unique = unique || all;
    }
    const FieldDef *autoField = p->autoNumber();
    if (!unique && r.fields.size() == 1 && autoField && sameName(autoField->name, r.fields[0].name)) {
        bool indexed = false;
        for (const IndexDef &i : p->indexes)
            indexed = indexed || ((i.unique || i.primary) && i.fields.size() == 1 && sameName(i.fields[0].name, autoField->name));
        unique = indexed;
    }
    if (!unique)
        raise(errNoUniqueIndex, p->name);
    // Rows that already break the relation (not checked for a relation that is not enforced).
    if (!(r.attributes & dbRelationDontEnforce)) {
        QStringList notNull, match;
        for (const RelationFieldDef &rf : r.fields) {
            notNull << QStringLiteral("F.%1 IS NOT NULL").arg(quoteIdent(rf.foreignName));
            match << QStringLiteral("P.%1 = F.%2").arg(quoteIdent(rf.name), quoteIdent(rf.foreignName));
        }
        Statement st(handle(), QStringLiteral("SELECT 1 FROM %1 AS F WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS P WHERE %4) LIMIT 1")
                                   .arg(quoteIdent(f->name), notNull.join(QStringLiteral(" AND ")), quoteIdent(p->name),
                                        match.join(QStringLiteral(" AND "))));
        if (st.step())
            raise(errDataBreaksRelation, r.name);
    }
    // The engine's own index on the foreign side, named after the relation.
    IndexDef fi;
    fi.name = r.name;
    for (int k = 1; f->index(fi.name); ++k)
        fi.name = QStringLiteral("%1%2").arg(r.name).arg(k);
    fi.foreign = true;
    for (const RelationFieldDef &rf : r.fields)
        fi.fields.push_back({rf.foreignName, 0});
    const QString foreignTable = f->name;
    atomically([&] {
        TableData &ft = tableOrRaise(foreignTable);
        ft.indexes.push_back(fi);
        TableData one = ft;
        one.indexes = {fi};
        createIndexesOf(one);
        cat.relations.push_back(r);
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::deleteRelation(const QString &name)
{
    RelationDef *r = cat.relation(name);
    if (!r)
        raise(errItemNotFound, name);
    const RelationDef copy = *r;
    atomically([&] {
        if (TableData *f = cat.table(copy.foreignTable)) {
            for (const IndexDef &i : f->indexes)
                if (i.foreign && sameName(i.name.left(copy.name.size()), copy.name)) {
                    bool same = i.fields.size() == copy.fields.size();
                    for (size_t k = 0; same && k < i.fields.size(); ++k)
                        same = sameName(i.fields[k].name, copy.fields[k].foreignName);
                    if (!same)
                        continue;
                    exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(indexPhysicalName(f->name, i.name))));
                    const QString iname = i.name;
                    f->indexes.erase(std::remove_if(f->indexes.begin(), f->indexes.end(),
                                                    [&](const IndexDef &x) { return x.name == iname; }),
                                     f->indexes.end());
                    break;
                }
        }
        cat.relations.erase(std::remove_if(cat.relations.begin(), cat.relations.end(),
                                           [&](const RelationDef &x) { return sameName(x.name, copy.name); }),
                            cat.relations.end());
        saveCatalog();
        rebuildTriggers();
    });
}

void Core::addQuery(QueryData query)
{
    checkNewName(query.name, true);
    if (query.sql.trimmed().isEmpty())
        raise(errNotAStatement, query.name);
    atomically([&] {
        cat.queries.push_back(query);
        saveCatalog();
    });
}

void Core::deleteQuery(const QString &name)
{
    if (!cat.query(name))
        raise(errItemNotFound, name);
    atomically([&] {
        cat.queries.erase(std::remove_if(cat.queries.begin(), cat.queries.end(),
                                         [&](const QueryData &q) { return sameName(q.name, name); }),
                          cat.queries.end());
        saveCatalog();
    });
}

void Core::changeQuery(const QString &name, const QString &newName, const QString &newSql)
{
    QueryData *q = cat.query(name);
    if (!q)
        raise(errItemNotFound, name);
    if (!sameName(name, newName))
        checkNewName(newName, true);
    else
        checkName(newName);
    const QString old = q->name;
    atomically([&] {
        QueryData *qq = cat.query(old);
        qq->name = newName;
        qq->sql = newSql;
        saveCatalog();
    });
}

// ---- data-definition statements ----------------------------------------------------------------
void Core::define(const Translation &tr)
{
    const Definition &d = tr.definition;
    // A relation named by none gets the names of its tables; REFERENCES without fields
    // means the primary key.
    auto relate = [this](RelationDef r) {
        if (r.name.isEmpty()) {
            r.name = r.table + r.foreignTable;
            for (int k = 1; cat.relation(r.name); ++k)
                r.name = QStringLiteral("%1%2%3").arg(r.table, r.foreignTable).arg(k);
        }
        const TableData *p = cat.table(r.table);
        if (!p)
            raise(errNoSuchTable, r.table);
        if (r.fields.front().name.isEmpty()) {
            const IndexDef *key = nullptr;
            for (const IndexDef &i : p->indexes)
                if (i.primary)
                    key = &i;
            if (!key || key->fields.size() != r.fields.size())
                raise(errNoUniqueIndex, p->name);
            for (size_t k = 0; k < r.fields.size(); ++k)
                r.fields[k].name = key->fields[k].name;
        }
        addRelation(r);
    };
    if (tr.kind != Translation::CreateTable)
        tableOrRaise(tr.table);
    atomically([&] {
        switch (tr.kind) {
        case Translation::CreateTable:
            createTable(d.table);
            break;
        case Translation::AddColumn:
            addField(tr.table, d.field);
            break;
        case Translation::DropColumn:
            deleteField(tr.table, d.column);
            break;
        case Translation::DropConstraint: {
            const RelationDef *r = cat.relation(d.constraint);
            if (r && (sameName(r->foreignTable, tr.table) || sameName(r->table, tr.table)))
                deleteRelation(d.constraint);
            else
                deleteIndex(tr.table, d.constraint);
            break;
        }
        default:
            break;
        }
        for (const IndexDef &i : d.indexes)
            addIndex(tr.table, i);
        for (const RelationDef &r : d.relations)
            relate(r);
    });
}

// ---- transactions -----------------------------------------------------------------------------
void Core::beginTrans()
{
    if (txDepth == 0)
        exec(QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT dao_tx%1").arg(txDepth));
    ++txDepth;
}

void Core::commitTrans()
{
    if (txDepth == 0)
        raise(errNoTransaction);
    if (txDepth > 1) {
        exec(QStringLiteral("RELEASE dao_tx%1").arg(txDepth - 1));
        --txDepth;
        return;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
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
    if (txDepth == 1) {
        if (!sqlite3_get_autocommit(handle()))
            exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO dao_tx%1").arg(txDepth - 1));
        exec(QStringLiteral("RELEASE dao_tx%1").arg(txDepth - 1));
    }
    --txDepth;
    loadCatalog();
}

}  // namespace dao::detail
