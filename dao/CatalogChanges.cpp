/*
 * Carries out catalog changes on tables, fields, indexes, relations and saved queries. Each public
 * Core method first checks its input against the in-memory catalog `cat` and raises before
 * anything is touched. It then runs its SQL and catalog edits inside `atomically`, ending with
 * saveCatalog and usually rebuildTriggers. Field changes build a whole new TableData plus a list
 * of source column names and hand them to restructure, which either rebuilds the table at once or,
 * during a schema batch, only remaps the deferred column map. define routes translated
 * data-definition statements onto these same methods inside one atomic block.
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

// Changes of the catalog: checked first, then carried out all or nothing.
namespace {

// Accepts only the ten listed type constants. Any other number makes checkField raise
// errInvalidArgument.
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

// A name needs 1 to 64 characters, no leading space, and no control character or any of . ! ` [ ].
// It also may not start with the _dao_ or sqlite_ prefixes in any letter case. For example "Order
// Items" passes, while "SQLite_x" and "a.b" fail.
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

// Raises errInvalidName carrying the rejected name, so every caller reports bad names the same
// way.
void checkName(const QString &name)
{
    if (!validName(name))
        raise(errInvalidName, name);
}

}  // namespace

// Raises errItemNotFound when the catalog has no such table. Otherwise it returns a reference to
// the catalog's own entry, so edits through it change `cat` directly.
TableData &Core::tableOrRaise(const QString &name)
{
    TableData *t = cat.table(name);
    if (!t)
        raise(errItemNotFound, name);
    return *t;
}

// The name's form is always checked. Only when tableOrQuery is set must the name also be free
// among both tables and queries, so a table and a query can never share a name.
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

namespace {

// Checks f against table t and normalizes it in place. A text size of zero or less becomes
// kDefaultTextSize, and anything above 255 raises. Every other type gets its fixed size from the
// table, e.g. a dbLong given size 100 becomes 4 and a dbMemo 0. An auto number must be dbLong and
// unique per table, but a field of the same name passes, so re-checking the existing auto field
// works. An auto number is never required.
void checkField(const TableData &t, FieldDef &f)
{
    checkName(f.name);
    if (!validType(f.type))
        raise(errInvalidArgument, QStringLiteral("type %1 of field '%2'").arg(f.type).arg(f.name));
    if (f.type == dbText) {
        if (f.size <= 0)
            f.size = kDefaultTextSize;
        if (f.size > 255)
            raise(errInvalidArgument,
                  QStringLiteral("size %1 of text field '%2' (at most 255)").arg(f.size).arg(f.name));
    } else {
        static const QHash<int, int> sizes = {{dbBoolean, 1}, {dbByte, 1},     {dbInteger, 2},
                                              {dbLong, 4},    {dbCurrency, 8}, {dbSingle, 4},
                                              {dbDouble, 8},  {dbDate, 8},     {dbMemo, 0}};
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
    // Every attribute bit except dbAutoIncrField is cleared, so no other flags reach the catalog.
    f.attributes &= dbAutoIncrField;
    // A non-blank default that constantDefault rejects is taken as an expression. The
    // translation's result is dropped and only a raised error matters. For example "=Now()" is
    // checked as "SELECT Now()" against an empty CatalogData.
    if (!f.defaultValue.isNull() && !f.defaultValue.trimmed().isEmpty() && !constantDefault(f.defaultValue, nullptr)) {
        // Expression defaults must be understood now, not at the first insert.
        QString text = f.defaultValue.trimmed();
        if (text.startsWith(QLatin1Char('=')))
            text.remove(0, 1);
        translateStatement(CatalogData{}, QStringLiteral("SELECT ") + text, {});
    }
}

// A field of t that no index and no relation uses (it may be deleted or changed), or raises.
const FieldDef &unboundField(const CatalogData &cat, const TableData &t, const QString &field)
{
    const FieldDef *f = t.field(field);
    if (!f)
        raise(errItemNotFound, field);
    // A field is bound when a relation uses it on t as the primary side or as the foreign side.
    // Either case raises errFieldInRelation.
    for (const RelationDef &r : cat.relations)
        for (const RelationFieldDef &rf : r.fields)
            if ((sameName(r.table, t.name) && sameName(rf.name, f->name))
                || (sameName(r.foreignTable, t.name) && sameName(rf.foreignName, f->name)))
                raise(errFieldInRelation, f->name);
    // This also catches the foreign indexes that addRelation adds on foreign fields, raising
    // errFieldInIndex.
    for (const IndexDef &i : t.indexes)
        for (const IndexFieldDef &x : i.fields)
            if (sameName(x.name, f->name))
                raise(errFieldInIndex, f->name);
    return *f;
}

}  // namespace

// Fields are checked against a scratch table that starts empty, so a duplicate name or a second
// auto number is caught against the fields already accepted. Unset ordinal positions take `next`,
// which stays one above the highest seen. For example positions 0, 5, 0 become 1, 5, 6.
void Core::createTable(TableData def)
{
    checkNewName(def.name, true);
    if (def.fields.empty())
        raise(errNoFieldDefined, def.name);
    TableData check;
    check.name = def.name;
    int next = 1;
    // The loop copies each field, so checkField's normalization goes into `check` while def.fields
    // stays as given.
    for (FieldDef f : def.fields) {
        if (check.field(f.name))
            raise(errFieldExists, f.name);
        checkField(check, f);
        if (f.ordinalPosition <= 0)
            f.ordinalPosition = next;
        next = std::max(next, f.ordinalPosition) + 1;
        check.fields.push_back(f);
    }
    // Indexes are added only after the table is in the catalog and saved, because addIndex finds
    // the table by name and runs its full checks on each one.
    std::vector<IndexDef> indexes = std::move(def.indexes);
    freeStoredName(check.name);
    // The table is created, recorded, saved and indexed in one block, so a failing index undoes
    // the whole table.
    atomically([&] {
        exec(createTableSql(check, check.name));
        cat.tables.push_back(check);
        saveCatalog();
        for (IndexDef &i : indexes)
            addIndex(check.name, i);
        rebuildTriggers();
    });
}

// The numbers kept for a table's auto-number go with its name, as its counter does.
void Core::forgetKeptNumbers(const QString &table)
{
    // Deletes the kept-numbers row stored under the table's key. When there is no such row the
    // statement changes nothing.
    Statement st(handle(), QStringLiteral("DELETE FROM _dao_info WHERE key = ?1"));
    st.bind(1, keptNumbersKey(table));
    st.step();
}

// OR REPLACE settles a clash with a row already stored under the new key by replacing that row
// instead of failing the rename.
void Core::moveKeptNumbers(const QString &oldName, const QString &newName)
{
    Statement st(handle(), QStringLiteral("UPDATE OR REPLACE _dao_info SET key = ?1 WHERE key = ?2"));
    st.bind(1, keptNumbersKey(newName));
    st.bind(2, keptNumbersKey(oldName));
    st.step();
}

// The table is refused while any relation names it on either side. The stored name is read before
// the atomic block because the catalog entry is erased inside it.
void Core::deleteTable(const QString &name)
{
    TableData &t = tableOrRaise(name);
    for (const RelationDef &r : cat.relations)
        if (sameName(r.table, t.name) || sameName(r.foreignTable, t.name))
            raise(errUsedInRelation, QStringLiteral("%1 (relation %2)").arg(t.name, r.name));
    const QString tableName = t.name;
    const QString physical = storedName(t);
    atomically([&] {
        exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(physical)));
        forgetKeptNumbers(tableName);
        // The deferred maps are keyed by lowercased table names, so this discards any pending
        // batch rebuild of the dropped table.
        deferred.tables.remove(tableName.toLower());
        deferred.stored.remove(tableName.toLower());
        cat.tables.erase(std::remove_if(cat.tables.begin(), cat.tables.end(),
                                        [&](const TableData &x) { return sameName(x.name, tableName); }),
                         cat.tables.end());
        saveCatalog();
        rebuildTriggers();
    });
}

// An identical name returns at once. A name that differs only in letter case skips the existence
// check, which would find the table itself, but its form is still checked.
void Core::renameTable(const QString &oldName, const QString &newName)
{
    TableData &t = tableOrRaise(oldName);
    if (t.name == newName)
        return;
    checkName(newName);
    if (!sameName(t.name, newName))
        checkNewName(newName, true);
    const QString old = t.name;
    // Updates the table's name and every relation side that names it. Index definitions live
    // inside the table entry, so they move with it.
    auto renameInCatalog = [&](TableData &tt) {
        tt.name = newName;
        for (RelationDef &r : cat.relations) {
            if (sameName(r.table, old))
                r.table = newName;
            if (sameName(r.foreignTable, old))
                r.foreignTable = newName;
        }
    };
    if (deferring()) {
        // In a schema batch the table keeps its stored name until its rebuild, which
        // writes it under the new name with its other changes.
        if (!sameName(old, newName))
            freeStoredName(newName);
        atomically([&] {
            TableData &tt = tableOrRaise(old);
            // The column map and stored name are read before their entries are removed, then put
            // back under the lowercased new name, since both maps are keyed by name.
            const QHash<QString, QString> columns = deferredTable(tt);
            const QString stored = storedName(tt);
            deferred.tables.remove(old.toLower());
            deferred.stored.remove(old.toLower());
            renameInCatalog(tt);
            moveKeptNumbers(old, newName);
            deferred.tables.insert(newName.toLower(), columns);
            deferred.stored.insert(newName.toLower(), stored);
            saveCatalog();
            rebuildTriggers();
        });
        return;
    }
    // Outside a batch, pending deferred work is flushed first, and the stored table is then
    // renamed in place.
    flushDeferred();
    atomically([&] {
        TableData &tt = tableOrRaise(old);
        // Indexes are dropped before the rename and recreated afterwards, because their physical
        // names are built from the table's stored name.
        dropIndexesOf(old);
        dropTriggers();
        // Through a neutral name, so that a change of letter case alone works too.
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO \"_dao_rename\"").arg(quoteIdent(old)));
        exec(QStringLiteral("ALTER TABLE \"_dao_rename\" RENAME TO %1").arg(quoteIdent(newName)));
        renameInCatalog(tt);
        moveKeptNumbers(old, newName);
        createIndexesOf(tt);
        saveCatalog();
        rebuildTriggers();
    });
}

// The new field is checked against the current table and placed one past the highest ordinal, e.g.
// after positions 1, 2, 5 it gets 6. sources names, for each field of the new definition, the
// column its values come from. The new field's entry is empty, marking it as having no source.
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
        restructure(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        rebuildTriggers();
    });
}

// A field used by an index or relation is refused, and so is a table's only field. The remaining
// definition goes through replaceTable, whose sources are the kept field names.
void Core::deleteField(const QString &table, const QString &field)
{
    TableData &t = tableOrRaise(table);
    const FieldDef *f = &unboundField(cat, t, field);
    if (t.fields.size() == 1)
        raise(errInvalidOperation, QStringLiteral("the last field of table '%1' cannot be deleted").arg(t.name));
    TableData def = t;
    const QString name = f->name;
    def.fields.erase(
        std::remove_if(def.fields.begin(), def.fields.end(), [&](const FieldDef &x) { return sameName(x.name, name); }),
        def.fields.end());
    replaceTable(t.name, def);
}

// The field is found by any letter case, and only an exactly equal new name returns early, so a
// case-only rename goes through. sources keep the old names in table order, so each renamed field
// still reads its old column. For example renaming B to C in (A, B) gives fields (A, C) with
// sources (A, B). Index definitions are renamed in the copy, and relations are renamed inside the
// atomic block.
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
        restructure(def, physical, sources);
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
    // The callback edits a copy. Any change to name, type, size or attributes raises
    // errInvalidOperation, since renameField and alterField handle those.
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
    // Slot i compares the field that comes i-th in physical order before and after. A difference
    // in name, default, allowZeroLength or required forces a rebuild of the table and its
    // triggers.
    const std::vector<size_t> before = physicalOrder(t);
    const std::vector<size_t> after = physicalOrder(def);
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef &a = def.fields[after[i]];
        const FieldDef &b = t.fields[before[i]];
        // Null-ness is compared on its own because QString treats a null and an empty string as
        // equal.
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
            restructure(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        if (!sameLayout)
            rebuildTriggers();
    });
}

// sources are the definition's own field names, so each field reads the column of the same name.
// This suits changes that neither rename nor add a field.
void Core::replaceTable(QString physical, const TableData &def)
{
    std::vector<QString> sources;
    for (const FieldDef &x : def.fields)
        sources.push_back(x.name);
    atomically([&] {
        restructure(def, physical, sources);
        *cat.table(physical) = def;
        saveCatalog();
        rebuildTriggers();
    });
}

// Outside a batch the table is rebuilt at once. In a batch only the deferred column map is
// rewritten: each new field, lowercased, maps to the column that held its source, or to an empty
// string when it has none. For example {a→a, b→b} with b renamed to c becomes {a→a, c→b}. sources
// must have one entry per field of def.
void Core::restructure(const TableData &def, const QString &physical, const std::vector<QString> &sources)
{
    if (!deferring()) {
        rebuildTable(def, physical, sources);
        return;
    }
    QHash<QString, QString> &columns = deferredTable(*cat.table(physical));
    QHash<QString, QString> next;
    for (size_t i = 0; i < def.fields.size(); ++i)
        next.insert(def.fields[i].name.toLower(),
                    sources[i].isEmpty() ? QString() : columns.value(sources[i].toLower()));
    columns = next;
}

namespace {

// The rank of a number type: a field takes a type of the same rank or higher in place.
int numberRank(int type)
{
    // Only Byte < Integer < Long < Single < Double are ranked. Currency, Date, Boolean and the
    // text types get 0 and never count as numbers in alterField.
    switch (type) {
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
        return 3;
    case dbSingle:
        return 4;
    case dbDouble:
        return 5;
    default:
        return 0;
    }
}

}  // namespace

// The field must be free of indexes and relations, and must not be an auto number. Values are kept
// only from text to text, or from a number to one of equal or higher rank. For example Integer to
// Double is accepted (rank 2 to 5), while Long to Integer (3 to 2) and Byte to Currency (1 to 0)
// raise.
void Core::alterField(const QString &table, const QString &field, int type, int size)
{
    TableData &t = tableOrRaise(table);
    const FieldDef *f = &unboundField(cat, t, field);
    FieldDef changed = *f;
    changed.type = type;
    changed.size = size;
    checkField(t, changed);
    const bool texts = isTextType(f->type) && isTextType(type);
    const bool numbers = numberRank(f->type) > 0 && numberRank(type) >= numberRank(f->type);
    if ((f->attributes & dbAutoIncrField) || !(texts || numbers))
        raise(errInvalidOperation,
              QStringLiteral("the values of field '%1' cannot be kept as type %2").arg(f->name).arg(type));
    // The column that holds the values now: another one while a batch has the table rebuilt.
    QString column = f->name;
    const auto pending = deferred.tables.constFind(t.name.toLower());
    if (pending != deferred.tables.cend())
        column = pending->value(f->name.toLower());
    // Narrowing to text looks for a stored value longer than the new size, e.g. size 50 to 20
    // raises errFieldTooSmall if any value has 21 or more characters. An empty column name means
    // the field has no source column in the batch, so no rows are checked.
    if (changed.type == dbText && !column.isEmpty()) {
        Statement st(handle(),
                     QStringLiteral("SELECT 1 FROM %1 WHERE length(%2) > %3 LIMIT 1")
                         .arg(quoteIdent(storedName(t)), quoteIdent(column))
                         .arg(changed.size));
        if (st.step())
            raise(errFieldTooSmall, f->name);
    }
    TableData def = t;
    *def.field(field) = changed;
    replaceTable(t.name, def);
}

void Core::addIndex(const QString &table, IndexDef index)
{
    // Fields that may not be empty are looked for in the rows, which must be stored for it.
    if (index.primary || index.required)
        if (const TableData *changed = cat.table(table))
            flushTables({changed->name.toLower()});
    // Field names take the table's spelling, and only the dbDescending bit is kept. The same field
    // twice raises errFieldExists. A second primary index raises errPrimaryKeyExists, and a
    // primary index is always made unique and required.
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
        // Every index field is tested in one OR chain, e.g. "A" IS NULL OR "B" IS NULL. One
        // matching row raises errNullInIndex and leaves the catalog unchanged.
        if (index.primary || index.required) {
            QStringList nulls;
            for (const IndexFieldDef &f : index.fields)
                nulls << QStringLiteral("%1 IS NULL").arg(quoteIdent(f.name));
            Statement st(handle(),
                         QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                             .arg(quoteIdent(physical), nulls.join(QStringLiteral(" OR "))));
            if (st.step())
                raise(errNullInIndex, index.name);
        }
        tt.indexes.push_back(index);
        // A table that a batch rebuilds gets its indexes after its rows.
        if (!deferred.tables.contains(physical.toLower())) {
            TableData one = tt;
            one.indexes = {index};
            createIndexesOf(one);
        }
        saveCatalog();
        rebuildTriggers();
    });
}

// A foreign index named like a relation on this table is refused. A unique or primary index is
// refused only when it covers exactly a relation's primary fields, in any order, and no other such
// index remains. For example with PK(A,B) and unique X(B,A) for a relation on (A,B), X may go, but
// after that PK is refused.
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
    // The names are copied before the block, which looks the table up again. IF EXISTS lets the
    // drop succeed when a batch has not yet created the index.
    const QString physical = t.name;
    const QString indexName = i->name;
    const QString stored = storedName(t);
    atomically([&] {
        TableData &tt = tableOrRaise(physical);
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(indexPhysicalName(stored, indexName))));
        tt.indexes.erase(std::remove_if(tt.indexes.begin(), tt.indexes.end(),
                                        [&](const IndexDef &x) { return sameName(x.name, indexName); }),
                         tt.indexes.end());
        saveCatalog();
        rebuildTriggers();
    });
}

// Both tables are flushed before anything else, since their rows are read below. Each field pair
// is compared by kind: Byte, Integer and Long count as Long, and Memo as Text. So an Integer key
// may match a Long foreign field, but Text and Double may not. Field names are stored in each
// table's own spelling.
void Core::addRelation(RelationDef r)
{
    // The rows of both tables are looked at.
    {
        QSet<QString> sides;
        for (const QString &name : {r.table, r.foreignTable})
            if (const TableData *side = cat.table(name))
                sides.insert(side->name.toLower());
        flushTables(sides);
    }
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
            return (type == dbByte || type == dbInteger || type == dbLong) ? dbLong : type == dbMemo ? dbText : type;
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
            indexed = indexed
                || ((i.unique || i.primary) && i.fields.size() == 1 && sameName(i.fields[0].name, autoField->name));
        unique = indexed;
    }
    if (!unique)
        raise(errNoUniqueIndex, p->name);
    // Rows that already break the relation (not checked for a relation that is not enforced).
    if (!(r.attributes & dbRelationDontEnforce)) {
        // Only foreign rows whose relation fields are all non-null are tested, so a row with any
        // null field never breaks the relation. The query looks for one such row that has no
        // primary row matching every field pair.
        QStringList notNull, match;
        for (const RelationFieldDef &rf : r.fields) {
            notNull << QStringLiteral("F.%1 IS NOT NULL").arg(quoteIdent(rf.foreignName));
            match << QStringLiteral("P.%1 = F.%2").arg(quoteIdent(rf.name), quoteIdent(rf.foreignName));
        }
        Statement st(
            handle(),
            QStringLiteral("SELECT 1 FROM %1 AS F WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS P WHERE %4) LIMIT 1")
                .arg(quoteIdent(f->name), notNull.join(QStringLiteral(" AND ")), quoteIdent(p->name),
                     match.join(QStringLiteral(" AND "))));
        if (st.step())
            raise(errDataBreaksRelation, r.name);
    }
    // The engine's own index on the foreign side, named after the relation.
    IndexDef fi;
    fi.name = r.name;
    // The index name is made free on the foreign table by appending 1, 2, … to the relation's
    // name, e.g. R, then R1, then R2.
    for (int k = 1; f->index(fi.name); ++k)
        fi.name = QStringLiteral("%1%2").arg(r.name).arg(k);
    fi.foreign = true;
    for (const RelationFieldDef &rf : r.fields)
        fi.fields.push_back({rf.foreignName, 0});
    const QString foreignTable = f->name;
    // The foreign index is created directly with createIndexesOf, so addIndex's checks on names
    // and nulls do not apply to it.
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

// The foreign index is found by a name that starts with the relation's name, so R1 is found for
// relation R. Its fields must also match the relation's foreign fields in order. Only the first
// such index is dropped. The relation itself is removed even when no index matches.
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
                    exec(QStringLiteral("DROP INDEX IF EXISTS %1")
                             .arg(quoteIdent(indexPhysicalName(storedName(*f), i.name))));
                    // The name is copied because i points into f->indexes, which the erase
                    // changes. The loop stops right after the erase.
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

// The name must be free among tables and queries, and blank SQL raises errNotAStatement. The SQL
// is stored without being translated here.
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

// A new name that differs beyond letter case must be free. Otherwise only its form is checked.
// Inside the block the query is found again by its current name.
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
    // Every statement kind except CreateTable needs its table to exist. The main change, then the
    // statement's indexes and relations, run in one atomic block, so a failing constraint also
    // undoes the table or column change.
    const Definition &d = tr.definition;
    // A relation named by none gets the names of its tables; REFERENCES without fields
    // means the primary key.
    auto relate = [this](RelationDef r) {
        if (r.name.isEmpty()) {
            // For example tables Customers and Orders give CustomersOrders, then CustomersOrders1,
            // CustomersOrders2 and so on until the name is free.
            r.name = r.table + r.foreignTable;
            for (int k = 1; cat.relation(r.name); ++k)
                r.name = QStringLiteral("%1%2%3").arg(r.table, r.foreignTable).arg(k);
        }
        const TableData *p = cat.table(r.table);
        if (!p)
            raise(errNoSuchTable, r.table);
        // An empty first field name takes the primary key's fields in key order. Their count must
        // equal the relation's field count, otherwise errNoUniqueIndex is raised.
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
            // The constraint is taken as a relation when one of that name involves this table on
            // either side. Otherwise it must be an index of the table.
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

}  // namespace dao::detail
