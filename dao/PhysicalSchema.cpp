/*
 * Turns the catalog's table descriptions into SQLite schema: CREATE TABLE text with column types,
 * constant defaults and named CHECK constraints, then indexes, then the triggers that enforce
 * required index fields and relations. Column order always comes from physicalOrder, so positions
 * decide layout while the field collection keeps its own order. Triggers name tables, so
 * dropTriggers must run before a table is rebuilt or renamed, and rebuildTriggers writes them all
 * again afterwards. Inside a deferred schema batch, rebuildTriggers only drops them once and sets
 * deferred.triggers. rebuildTable drops triggers, swaps in a rebuilt copy of the table, restores
 * its counter and recreates its indexes, but writes no triggers itself.
 */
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

// The SQLite tables, indexes and triggers that the catalog describes.
// Columns follow the ordinal positions; equal positions keep the collection order.
std::vector<size_t> physicalOrder(const TableData &t)
{
    // Start from the identity order and stable-sort it by position; for positions {2, 1, 1} the
    // result is {1, 2, 0}, with the tie kept in collection order.
    std::vector<size_t> order(t.fields.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return t.fields[a].ordinalPosition < t.fields[b].ordinalPosition; });
    return order;
}

// Reorders the fields themselves by the same stable rule, so any field index taken before this
// call no longer points at the same field.
void sortCollection(TableData &t)
{
    std::stable_sort(t.fields.begin(), t.fields.end(),
                     [](const FieldDef &a, const FieldDef &b) { return a.ordinalPosition < b.ordinalPosition; });
}

namespace {

// Boolean and whole-number types get INTEGER and currency and floating types get REAL. Dates get
// TEXT with binary comparison. Every other type gets TEXT compared without regard to case.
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

// A default the storage engine applies itself (constants only) as SQL text.
QString defaultClause(const FieldDef &f)
{
    // Each way out returns an empty string: no default, a default that is not a constant, a
    // conversion that throws AppError, or an invalid result. The column then gets no DEFAULT
    // clause instead of failing the CREATE TABLE.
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
        // A Boolean is written as its integer value; other whole-number types are rounded from
        // double, so 2.5 becomes 3.
        if (f.type == dbBoolean)
            return QStringLiteral(" DEFAULT %1").arg(stored.toLongLong());
        return QStringLiteral(" DEFAULT %1").arg(qRound64(stored.toDouble()));
    case dbCurrency:
        // Currency is written through Currency::fromDouble, and floating values use 17 significant
        // digits so the double reads back unchanged.
        return QStringLiteral(" DEFAULT %1").arg(Currency::fromDouble(stored.toDouble()).toString());
    case dbSingle:
    case dbDouble:
        return QStringLiteral(" DEFAULT %1").arg(QString::number(stored.toDouble(), 'g', 17));
    default:
        // Every remaining type is written as a quoted SQL string literal.
        return QStringLiteral(" DEFAULT %1").arg(quoteText(stored.toString()));
    }
}

}  // namespace

QString Core::createTableSql(const TableData &t, const QString &physicalName) const
{
    QStringList cols;
    for (const size_t index : physicalOrder(t)) {
        const FieldDef &f = t.fields[index];
        QString c = quoteIdent(f.name) + QLatin1Char(' ');
        // The autoincrement field becomes SQLite's row id alias, so it gets no type affinity or
        // default of its own.
        if (f.attributes & dbAutoIncrField) {
            c += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            c += columnType(f.type);
            c += defaultClause(f);
        }
        const QString q = quoteIdent(f.name);
        // Each check is named "number:field", for example "3:Name", so a failing insert reports
        // the error number and field in the constraint name.
        auto constraint = [&](int number, const QString &check) {
            c += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                     .arg(quoteIdent(QStringLiteral("%1:%2").arg(number).arg(f.name)), check);
        };
        // The length limit applies only to dbText, while the non-empty check applies to every type
        // isTextType accepts.
        if (f.type == dbText)
            constraint(errFieldTooSmall, QStringLiteral("length(%1) <= %2").arg(q).arg(f.size));
        if (isTextType(f.type) && !f.allowZeroLength)
            constraint(errZeroLength, QStringLiteral("%1 <> ''").arg(q));
        // The autoincrement field is left out because SQLite always assigns it a value.
        if (f.required && !(f.attributes & dbAutoIncrField))
            constraint(errRequired, QStringLiteral("%1 IS NOT NULL").arg(q));
        cols << c;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(physicalName), cols.join(QStringLiteral(", ")));
}

void Core::dropIndexesOf(const QString &physicalTable)
{
    // Names are read to the end before anything is dropped, so the query is finished when the
    // schema changes. "sql IS NOT NULL" leaves out SQLite's automatic indexes for UNIQUE and
    // PRIMARY KEY constraints.
    QStringList names;
    {
        Statement st(handle(),
                     QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 "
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
        // A single-field index on the autonumber field adds nothing, so only multi-field indexes
        // that include it are created.
        if (i.fields.size() == 1 && autoField && sameName(i.fields[0].name, autoField->name))
            continue;  // the row id is unique and indexed already
        QStringList cols;
        // The field's spelling is taken from the table when found, else as the index writes it;
        // primary and unique indexes both become UNIQUE.
        for (const IndexFieldDef &f : i.fields)
            cols << quoteIdent(t.field(f.name) ? t.field(f.name)->name : f.name)
                    + ((f.attributes & dbDescending) ? QStringLiteral(" DESC") : QString());
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg((i.unique || i.primary) ? QStringLiteral("UNIQUE ") : QString(),
                      quoteIdent(indexPhysicalName(t.name, i.name)), quoteIdent(t.name),
                      cols.join(QStringLiteral(", "))));
    }
}

void Core::renewOldTriggers()
{
    // Only triggers that check a rule can be old; cascades have nothing to leave out.
    Statement st(handle(),
                 QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND name GLOB 'dao_*' "
                                "AND sql LIKE '%RAISE(ABORT%' AND sql NOT LIKE '%dao_strict()%' LIMIT 1"));
    // One rule trigger without the dao_strict() call cannot honour the fail-on-error option;
    // finding any such trigger rewrites all of them as one atomic step.
    if (st.step())
        atomically([this] { rebuildTriggers(); });
}

// The engine's triggers name the tables: they go before a table is rebuilt or renamed.
void Core::dropTriggers()
{
    QStringList names;
    {
        Statement st(handle(),
                     QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name GLOB 'dao_*'"));
        while (st.step())
            names << st.text(0);
    }
    for (const QString &n : names)
        exec(QStringLiteral("DROP TRIGGER %1").arg(quoteIdent(n)));
}

void Core::rebuildTriggers(const QSet<QString> &pending)
{
    // In a schema batch they are written once, at its end; they go now, as they name the tables.
    if (deferring()) {
        // Only the first deferred call drops the triggers; later calls keep the flag already set.
        if (!deferred.triggers)
            dropTriggers();
        deferred.triggers = true;
        return;
    }
    dropTriggers();

    // n advances even for entries skipped below, so a trigger's number follows the catalog order
    // of its index or relation, not which tables are pending.
    int n = 0;
    // A broken rule fails the statement, or (without the fail-on-error option) leaves out the row.
    auto raiseText = [](int number, const QString &detail) {
        return QStringLiteral("SELECT CASE WHEN dao_strict() THEN RAISE(ABORT, %1) ELSE RAISE(IGNORE) END;")
            .arg(quoteText(QStringLiteral("dao:%1:%2").arg(number).arg(detail)));
    };
    // Index fields that may not be empty.
    for (const TableData &t : cat.tables) {
        const FieldDef *autoField = t.autoNumber();
        // Pending tables are compared in lower case and get no trigger now.
        const bool waits = pending.contains(t.name.toLower());
        for (const IndexDef &i : t.indexes) {
            if (!i.primary && !i.required)
                continue;
            QStringList nulls;
            // The autonumber field is never null, so it is left out; an index made only of it gets
            // no trigger.
            for (const IndexFieldDef &f : i.fields)
                if (!autoField || !sameName(f.name, autoField->name))
                    nulls << QStringLiteral("NEW.%1 IS NULL").arg(quoteIdent(f.name));
            if (nulls.isEmpty())
                continue;
            ++n;
            if (waits)
                continue;
            // Two triggers per index, named for example dao_nn3_INSERT and dao_nn3_UPDATE.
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
        // A relation is skipped when either table is missing, it has no fields, or either table is
        // pending.
        if (!p || !f || r.fields.empty() || pending.contains(p->name.toLower()) || pending.contains(f->name.toLower()))
            continue;
        const QString P = quoteIdent(p->name);
        const QString F = quoteIdent(f->name);
        QStringList notNull, match, fcols, pcols, changed, oldMatch, sets;
        // name is the column in the primary table P and foreignName the column in the foreign
        // table F.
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
        // Only a foreign key whose fields are all non-null must find a matching parent; for key
        // (A, B) with NEW.B null, the row passes.
        const QString required =
            QStringLiteral("(%1) AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)")
                .arg(notNull.join(QStringLiteral(" AND ")), P, match.join(QStringLiteral(" AND ")));
        exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_fi\" BEFORE INSERT ON %2 WHEN %3 BEGIN %4 END")
                 .arg(n)
                 .arg(F, required, raiseText(errRelatedRecordRequired, p->name)));
        // The update check fires only for UPDATE statements that name one of the foreign columns.
        exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_fu\" BEFORE UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END")
                 .arg(n)
                 .arg(fcols.join(QStringLiteral(", ")), F, required, raiseText(errRelatedRecordRequired, p->name)));
        const QString related =
            QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(F, oldMatch.join(QStringLiteral(" AND ")));
        // With cascade, children are deleted after the parent row is gone; without it, the delete
        // is refused while any child matches the old key.
        if (r.attributes & dbRelationDeleteCascade)
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pd\" AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE %4; END")
                     .arg(n)
                     .arg(P, F, oldMatch.join(QStringLiteral(" AND "))));
        else
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pd\" BEFORE DELETE ON %2 WHEN %3 BEGIN %4 END")
                     .arg(n)
                     .arg(P, related, raiseText(errRelatedRecordsExist, f->name)));
        // With cascade, children matching the old key get the new key; "IS NOT" counts a change to
        // or from NULL as a change.
        if (r.attributes & dbRelationUpdateCascade)
            exec(QStringLiteral("CREATE TRIGGER \"dao_rel%1_pu\" AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN "
                                "UPDATE %5 SET %6 WHERE %7; END")
                     .arg(n)
                     .arg(pcols.join(QStringLiteral(", ")), P, changed.join(QStringLiteral(" OR ")), F,
                          sets.join(QStringLiteral(", ")), oldMatch.join(QStringLiteral(" AND "))));
        else
            exec(QStringLiteral(
                     "CREATE TRIGGER \"dao_rel%1_pu\" BEFORE UPDATE OF %2 ON %3 WHEN (%4) AND %5 BEGIN %6 END")
                     .arg(n)
                     .arg(pcols.join(QStringLiteral(", ")), P, changed.join(QStringLiteral(" OR ")), related,
                          raiseText(errRelatedRecordsExist, f->name)));
    }
}

void Core::rebuildTable(const TableData &def, const QString &oldPhysical, const std::vector<QString> &sourceColumns)
{
    // Triggers name the tables; they are written again at the end.
    dropTriggers();
    // -1 means no counter was recorded. sqlite_sequence exists only after some AUTOINCREMENT table
    // was created, so its presence is checked before querying it.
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
    // sourceColumns is indexed like def.fields; an empty entry gives a new column filled with
    // NULL.
    for (const size_t i : physicalOrder(def)) {
        to << quoteIdent(def.fields[i].name);
        from << (sourceColumns[i].isEmpty() ? QStringLiteral("NULL") : quoteIdent(sourceColumns[i]));
    }
    // Rows already stored are kept as they are, as the engine does when a rule changes.
    exec(QStringLiteral("PRAGMA ignore_check_constraints = 1"));
    // Check constraints are off only for this copy, so old rows that break a new rule are still
    // kept.
    exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
             .arg(quoteIdent(temp), to.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                  quoteIdent(oldPhysical)));
    exec(QStringLiteral("PRAGMA ignore_check_constraints = 0"));
    // The old table is dropped before the rename, as def.name may equal oldPhysical.
    exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(oldPhysical)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(temp), quoteIdent(def.name)));
    // Restoring the old counter keeps new autonumbers from reusing values that were handed out
    // before the rebuild.
    if (sequence >= 0 && def.autoNumber())
        raiseCounter(def.name, sequence);
    // Indexes are created after the rename because createIndexesOf names the table by def.name.
    createIndexesOf(def);
}

}  // namespace dao::detail
