/*
 * Implements the catalog handles: Field, Index, Relation, TableDef and QueryDef each wrap a shared
 * state that is either not yet stored, holding plain definitions and lists of pending child
 * states, or stored, holding only a weak reference to the Core plus a name (or owner name and
 * position). Reads on a stored state go through lockCore, which refuses a closed database and
 * calls syncCatalog, then look the definition up in the core's catalog, so a handle always
 * reflects the catalog as it is now. Appending a not-stored object to a stored collection hands a
 * collected definition to a Core method (createTable, addField, addIndex, addRelation or
 * addQuery), then marks the state stored, binds it to the core and clears its pending child lists
 * so later reads go to the catalog. Changes to stored objects go straight to Core methods such as
 * renameField, changeField, renameTable and changeQuery. Fields forwards every call to whichever
 * owner state it wraps.
 */
#include "dao/Catalog.h"

#include "dao/CatalogHandles_p.h"
#include "dao/Core_p.h"
#include "dao/Recordset.h"
#include "dao/SnapshotStore_p.h"

namespace dao {

using namespace detail;

namespace detail {

// Turns the weak core reference into a strong one for the duration of a call, raising
// errObjectInvalid when the core is gone or its database is closed; the checks come first so
// syncCatalog never runs on a closed database.
std::shared_ptr<Core> lockCore(const std::weak_ptr<Core> &core)
{
    auto c = core.lock();
    if (!c || !c->db)
        raise(errObjectInvalid, QStringLiteral("the database is closed"));
    c->syncCatalog();
    return c;
}

// ---- fields of an index or a relation -------------------------------------------------------
int FieldPairOwner::findField(const QString &name) const
{
    // count() reads the live catalog for a stored owner, so names then come from storedFieldName
    // and otherwise from the pending field states; the first match wins and -1 means no match.
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const QString fn = stored ? storedFieldName(i) : fieldStates[size_t(i)]->d.name;
        if (sameName(fn, name))
            return i;
    }
    return -1;
}

Field FieldPairOwner::item(const QString &name) const
{
    const int i = findField(name);
    if (i < 0)
        raise(errItemNotFound, name);
    return item(i);
}

bool FieldPairOwner::contains(const QString &name) const
{
    return findField(name) >= 0;
}

// Only a not-yet-stored index or relation accepts fields, and only fields that are not stored
// themselves, with a non-empty name not already present.
void FieldPairOwner::append(const Field &field)
{
    if (stored)
        raise(errInvalidOperation, QStringLiteral("the fields of a stored %1 cannot change").arg(ownerWord()));
    if (!field.state() || field.state()->stored)
        raise(errInvalidArgument, QStringLiteral("a field that is not yet stored is expected"));
    if (field.name().isEmpty())
        raise(errInvalidName, QString());
    if (contains(field.name()))
        raise(errFieldExists, field.name());
    // The kind is overwritten with the owner's, so liveField later takes the right branch; the
    // state itself is shared, so the caller's Field handle sees what happens to it.
    field.state()->kind = fieldKind();
    fieldStates.push_back(field.state());
}

// Removes only the first field whose name matches; an unknown name raises errItemNotFound.
void FieldPairOwner::remove(const QString &name)
{
    if (stored)
        raise(errInvalidOperation, QStringLiteral("the fields of a stored %1 cannot change").arg(ownerWord()));
    for (auto it = fieldStates.begin(); it != fieldStates.end(); ++it)
        if (sameName((*it)->d.name, name)) {
            fieldStates.erase(it);
            return;
        }
    raise(errItemNotFound, name);
}

// ---- index -----------------------------------------------------------------------------------
const IndexDef &IndexState::live() const
{
    // The index is found through its table name and its own name, so it raises errObjectInvalid
    // once either has been deleted or renamed elsewhere.
    auto c = lockCore(core);
    TableData *t = c->cat.table(table);
    IndexDef *i = t ? t->index(d.name) : nullptr;
    if (!i)
        raise(errObjectInvalid, QStringLiteral("index '%1'").arg(d.name));
    return *i;
}

// For a pending index the stored definition is rebuilt from the pending field states in their
// order, taking each name and its attributes (such as a descending flag); a stored index is copied
// from the catalog as is.
IndexDef IndexState::collect() const
{
    if (stored)
        return live();
    IndexDef out = d;
    out.fields.clear();
    for (const auto &f : fieldStates)
        out.fields.push_back({f->d.name, f->d.attributes});
    return out;
}

int IndexState::count() const
{
    return stored ? int(live().fields.size()) : int(fieldStates.size());
}

// A stored index field is identified by its index name and position rather than by its own name;
// d.name stays empty and liveField reads the entry at that position.
static std::shared_ptr<FieldState> storedIndexField(const IndexState &s, int i)
{
    auto f = std::make_shared<FieldState>();
    f->kind = FieldState::IndexField;
    f->stored = true;
    f->core = s.core;
    f->table = s.table;
    f->owner = s.d.name;
    f->position = i;
    return f;
}

// The bounds check uses count(), which for a stored index reads the live field list.
Field IndexState::item(int index) const
{
    if (index < 0 || index >= count())
        raise(errItemNotFound, QString::number(index));
    if (!stored)
        return Field(fieldStates[size_t(index)]);
    return Field(storedIndexField(*this, index));
}

// ---- relation ------------------------------------------------------------------------------
const RelationDef &RelationState::live() const
{
    auto c = lockCore(core);
    RelationDef *r = c->cat.relation(d.name);
    if (!r)
        raise(errObjectInvalid, QStringLiteral("relation '%1'").arg(d.name));
    return *r;
}

RelationDef RelationState::collect() const
{
    if (stored)
        return live();
    RelationDef out = d;
    out.fields.clear();
    for (const auto &f : fieldStates)
        out.fields.push_back({f->d.name, f->d.foreignName});
    return out;
}

int RelationState::count() const
{
    return stored ? int(live().fields.size()) : int(fieldStates.size());
}

// A stored relation field needs no table, since relations are looked up in the catalog by name
// alone; it is identified by relation name and position.
Field RelationState::item(int index) const
{
    if (index < 0 || index >= count())
        raise(errItemNotFound, QString::number(index));
    if (!stored)
        return Field(fieldStates[size_t(index)]);
    auto f = std::make_shared<FieldState>();
    f->kind = FieldState::RelationField;
    f->stored = true;
    f->core = core;
    f->owner = d.name;
    f->position = index;
    return Field(f);
}

// ---- table ---------------------------------------------------------------------------------
std::shared_ptr<Core> TableState::lockCore() const
{
    return detail::lockCore(core);
}

// Looks the table up by the name held in the state; TableDef::setName updates that name after a
// rename so this lookup keeps working.
TableData &TableState::live() const
{
    auto c = lockCore();
    TableData *t = c->cat.table(name);
    if (!t)
        raise(errObjectInvalid, QStringLiteral("table '%1'").arg(name));
    return *t;
}

int TableState::count() const
{
    return stored ? int(live().fields.size()) : int(fieldStates.size());
}

// A stored table field is identified by table and field name, unlike index and relation fields, so
// it follows a field whose ordinal position changes.
static Field storedTableField(const TableState &t, const FieldDef &f)
{
    auto s = std::make_shared<FieldState>();
    s->kind = FieldState::TableField;
    s->stored = true;
    s->core = t.core;
    s->table = t.live().name;
    s->d.name = f.name;
    return Field(s);
}

Field TableState::item(int index) const
{
    if (index < 0 || index >= count())
        raise(errItemNotFound, QString::number(index));
    if (!stored)
        return Field(fieldStates[size_t(index)]);
    // live() is read again here after count() in the bounds check, and each read locks the core
    // and syncs the catalog.
    return storedTableField(*this, live().fields[size_t(index)]);
}

Field TableState::item(const QString &fieldName) const
{
    if (stored) {
        const FieldDef *f = live().field(fieldName);
        if (!f)
            raise(errItemNotFound, fieldName);
        return storedTableField(*this, *f);
    }
    for (const auto &f : fieldStates)
        if (sameName(f->d.name, fieldName))
            return Field(f);
    raise(errItemNotFound, fieldName);
}

bool TableState::contains(const QString &fieldName) const
{
    if (stored)
        return live().field(fieldName) != nullptr;
    for (const auto &f : fieldStates)
        if (sameName(f->d.name, fieldName))
            return true;
    return false;
}

// On a stored table the field is added to the database at once and its state is then bound to the
// core and table; name and duplicate checks are left to addField there.
void TableState::append(const Field &field)
{
    const auto &fs = field.state();
    if (!fs || fs->stored)
        raise(errInvalidArgument, QStringLiteral("a field that is not yet stored is expected"));
    if (stored) {
        auto c = lockCore();
        const QString table = live().name;
        c->addField(table, fs->d);
        fs->kind = FieldState::TableField;
        fs->stored = true;
        fs->core = core;
        fs->table = table;
        return;
    }
    // On a pending table the field only joins the list; it reaches the database when the table is
    // appended through TableDefs.
    if (fs->d.name.isEmpty())
        raise(errInvalidName, QString());
    if (contains(fs->d.name))
        raise(errFieldExists, fs->d.name);
    fs->kind = FieldState::TableField;
    fieldStates.push_back(fs);
}

void TableState::remove(const QString &fieldName)
{
    if (stored) {
        // On a stored table the field is deleted from the database straight away.
        lockCore()->deleteField(live().name, fieldName);
        return;
    }
    for (auto it = fieldStates.begin(); it != fieldStates.end(); ++it)
        if (sameName((*it)->d.name, fieldName)) {
            fieldStates.erase(it);
            return;
        }
    raise(errItemNotFound, fieldName);
}

void TableState::refresh()
{
    // Re-reads the stored definitions: fields are listed by ordinal position again.
    if (stored)
        lockCore()->refreshCatalog();
}

}  // namespace detail

// ---- Field -----------------------------------------------------------------------------------
namespace {

// The live definition of a stored field (table, index or relation field) as a FieldDef.
FieldDef liveField(const FieldState &s)
{
    // Dispatches on the kind recorded when the state was made stored; every branch raises
    // errObjectInvalid when the owning object or position no longer exists in the catalog.
    auto c = lockCore(s.core);
    switch (s.kind) {
    case FieldState::TableField: {
        TableData *t = c->cat.table(s.table);
        const FieldDef *f = t ? t->field(s.d.name) : nullptr;
        if (!f)
            raise(errObjectInvalid, QStringLiteral("field '%1'").arg(s.d.name));
        return *f;
    }
    case FieldState::IndexField: {
        TableData *t = c->cat.table(s.table);
        IndexDef *i = t ? t->index(s.owner) : nullptr;
        // A position past the end means the index lost fields since this handle was made.
        if (!i || s.position >= int(i->fields.size()))
            raise(errObjectInvalid, QStringLiteral("index field of '%1'").arg(s.owner));
        FieldDef f;
        f.name = i->fields[size_t(s.position)].name;
        f.attributes = i->fields[size_t(s.position)].attributes;
        // Type and size come from the table field of the same name when there is one; otherwise
        // they keep FieldDef's defaults.
        if (const FieldDef *tf = t->field(f.name)) {
            f.type = tf->type;
            f.size = tf->size;
        }
        return f;
    }
    case FieldState::RelationField: {
        RelationDef *r = c->cat.relation(s.owner);
        if (!r || s.position >= int(r->fields.size()))
            raise(errObjectInvalid, QStringLiteral("relation field of '%1'").arg(s.owner));
        // A relation field carries only the two names; every other property keeps FieldDef's
        // defaults.
        FieldDef f;
        f.name = r->fields[size_t(s.position)].name;
        f.foreignName = r->fields[size_t(s.position)].foreignName;
        return f;
    }
    case FieldState::Standalone:
        break;
    }
    return s.d;
}

// Guards the properties that cannot change on any stored field: type, size, attributes and
// foreignName.
void refuseStored(const FieldState &s, const char *what)
{
    if (s.stored)
        raise(errInvalidOperation,
              QStringLiteral("%1 of the stored field '%2' cannot be set").arg(QLatin1String(what), s.d.name));
}

// Only table fields can change once stored; the change function is applied by the core to the
// stored definition found by table and field name.
void changeStoredTableField(FieldState &s, const std::function<void(FieldDef &)> &change)
{
    if (s.kind != FieldState::TableField)
        raise(errInvalidOperation, QStringLiteral("the stored index or relation cannot change"));
    lockCore(s.core)->changeField(s.table, s.d.name, change);
}

}  // namespace

Field::Field() : m_s(std::make_shared<FieldState>())
{
}

Field::Field(const QString &name, int type, int size) : Field()
{
    m_s->d.name = name;
    m_s->d.type = type;
    m_s->d.size = size;
}

QString Field::name() const
{
    return m_s->stored ? liveField(*m_s).name : m_s->d.name;
}

// A pending field just takes the new name; a stored table field is renamed in the database first,
// so if renameField raises, d.name keeps the old name, and only this handle learns the new name,
// so other handles on the same field then raise errObjectInvalid.
void Field::setName(const QString &name)
{
    if (!m_s->stored) {
        m_s->d.name = name;
        return;
    }
    if (m_s->kind != FieldState::TableField)
        raise(errInvalidOperation, QStringLiteral("the stored index or relation cannot change"));
    lockCore(m_s->core)->renameField(m_s->table, m_s->d.name, name);
    m_s->d.name = name;
}

int Field::type() const
{
    return m_s->stored ? liveField(*m_s).type : m_s->d.type;
}
void Field::setType(int type)
{
    refuseStored(*m_s, "Type");
    m_s->d.type = type;
}
// For a pending text field a size of zero or less reports kDefaultTextSize, e.g. Field("x") with
// the default size 0 returns kDefaultTextSize; a stored field reports the catalog's size as is.
int Field::size() const
{
    if (m_s->stored)
        return liveField(*m_s).size;
    const FieldDef &d = m_s->d;
    if (d.type == dbText)
        return d.size > 0 ? d.size : kDefaultTextSize;
    return d.size;
}
void Field::setSize(int size)
{
    refuseStored(*m_s, "Size");
    m_s->d.size = size;
}
QString Field::defaultValue() const
{
    return m_s->stored ? liveField(*m_s).defaultValue : m_s->d.defaultValue;
}
// On a stored table field the new default is written to the database at once; on a stored index or
// relation field changeStoredTableField raises.
void Field::setDefaultValue(const QString &text)
{
    if (m_s->stored)
        changeStoredTableField(*m_s, [&](FieldDef &f) { f.defaultValue = text; });
    else
        m_s->d.defaultValue = text;
}
int Field::attributes() const
{
    return m_s->stored ? liveField(*m_s).attributes : m_s->d.attributes;
}
void Field::setAttributes(int attributes)
{
    refuseStored(*m_s, "Attributes");
    m_s->d.attributes = attributes;
}
bool Field::allowZeroLength() const
{
    return m_s->stored ? liveField(*m_s).allowZeroLength : m_s->d.allowZeroLength;
}
void Field::setAllowZeroLength(bool allow)
{
    if (m_s->stored)
        changeStoredTableField(*m_s, [&](FieldDef &f) { f.allowZeroLength = allow; });
    else
        m_s->d.allowZeroLength = allow;
}
bool Field::required() const
{
    return m_s->stored ? liveField(*m_s).required : m_s->d.required;
}
void Field::setRequired(bool required)
{
    if (m_s->stored)
        changeStoredTableField(*m_s, [&](FieldDef &f) { f.required = required; });
    else
        m_s->d.required = required;
}
int Field::ordinalPosition() const
{
    return m_s->stored ? liveField(*m_s).ordinalPosition : m_s->d.ordinalPosition;
}
// A stored position is written at once; TableState::refresh re-reads the catalog so the fields are
// listed by position again.
void Field::setOrdinalPosition(int position)
{
    if (m_s->stored)
        changeStoredTableField(*m_s, [&](FieldDef &f) { f.ordinalPosition = position; });
    else
        m_s->d.ordinalPosition = position;
}
QString Field::foreignName() const
{
    return m_s->stored ? liveField(*m_s).foreignName : m_s->d.foreignName;
}
void Field::setForeignName(const QString &name)
{
    refuseStored(*m_s, "ForeignName");
    m_s->d.foreignName = name;
}
bool Field::isStored() const
{
    return m_s->stored;
}

// ---- Fields ----------------------------------------------------------------------------------
int Fields::count() const
{
    return m_owner->count();
}
Field Fields::item(int index) const
{
    return m_owner->item(index);
}
Field Fields::item(const QString &name) const
{
    return m_owner->item(name);
}
bool Fields::contains(const QString &name) const
{
    return m_owner->contains(name);
}
void Fields::append(const Field &field)
{
    m_owner->append(field);
}
void Fields::remove(const QString &name)
{
    m_owner->remove(name);
}
void Fields::refresh()
{
    m_owner->refresh();
}

// ---- Index -----------------------------------------------------------------------------------
Index::Index() : m_s(std::make_shared<IndexState>())
{
}
Index::Index(const QString &name) : Index()
{
    m_s->d.name = name;
}

// Reads come from the catalog for a stored index and from the pending definition otherwise.
static const IndexDef &indexDef(const IndexState &s)
{
    return s.stored ? s.live() : s.d;
}
// Every setter on a stored index raises; the only way to change it is to delete it and append a
// new one.
static IndexDef &writableIndex(IndexState &s)
{
    if (s.stored)
        raise(errInvalidOperation, QStringLiteral("a stored index cannot change; delete and append it"));
    return s.d;
}

QString Index::name() const
{
    return indexDef(*m_s).name;
}
void Index::setName(const QString &name)
{
    writableIndex(*m_s).name = name;
}
bool Index::primary() const
{
    return indexDef(*m_s).primary;
}
void Index::setPrimary(bool on)
{
    writableIndex(*m_s).primary = on;
}
// A primary index counts as unique even when its unique flag is off, e.g. primary true and unique
// false gives true; on a stored index this reads the catalog twice.
bool Index::unique() const
{
    return indexDef(*m_s).unique || indexDef(*m_s).primary;
}
void Index::setUnique(bool on)
{
    writableIndex(*m_s).unique = on;
}
// As with unique(), primary implies required.
bool Index::required() const
{
    return indexDef(*m_s).required || indexDef(*m_s).primary;
}
void Index::setRequired(bool on)
{
    writableIndex(*m_s).required = on;
}
bool Index::ignoreNulls() const
{
    return indexDef(*m_s).ignoreNulls;
}
void Index::setIgnoreNulls(bool on)
{
    writableIndex(*m_s).ignoreNulls = on;
}
bool Index::clustered() const
{
    return indexDef(*m_s).clustered;
}
void Index::setClustered(bool on)
{
    writableIndex(*m_s).clustered = on;
}
bool Index::foreign() const
{
    return indexDef(*m_s).foreign;
}
Fields Index::fields() const
{
    return Fields(m_s);
}
// The field is not appended here; the caller appends it to fields(), which also sets the kind
// again.
Field Index::createField(const QString &name, int attributes) const
{
    Field f(name);
    f.state()->d.attributes = attributes;
    f.state()->kind = FieldState::IndexField;
    return f;
}
bool Index::isStored() const
{
    return m_s->stored;
}

// ---- Indexes ---------------------------------------------------------------------------------
int Indexes::count() const
{
    // A stored table reads its indexes from the catalog; a pending one counts its pending index
    // states.
    return m_table->stored ? int(m_table->live().indexes.size()) : int(m_table->indexStates.size());
}

// A stored index handle holds only its table and name; everything else is read through
// IndexState::live.
static Index storedIndex(const TableState &t, const IndexDef &i)
{
    auto s = std::make_shared<IndexState>();
    s->stored = true;
    s->core = t.core;
    s->table = t.live().name;
    s->d.name = i.name;
    return Index(s);
}

Index Indexes::item(int index) const
{
    if (index < 0 || index >= count())
        raise(errItemNotFound, QString::number(index));
    if (!m_table->stored)
        return Index(m_table->indexStates[size_t(index)]);
    return storedIndex(*m_table, m_table->live().indexes[size_t(index)]);
}

Index Indexes::item(const QString &name) const
{
    if (m_table->stored) {
        const IndexDef *i = m_table->live().index(name);
        if (!i)
            raise(errItemNotFound, name);
        return storedIndex(*m_table, *i);
    }
    for (const auto &i : m_table->indexStates)
        if (sameName(i->d.name, name))
            return Index(i);
    raise(errItemNotFound, name);
}

bool Indexes::contains(const QString &name) const
{
    if (m_table->stored)
        return m_table->live().index(name) != nullptr;
    for (const auto &i : m_table->indexStates)
        if (sameName(i->d.name, name))
            return true;
    return false;
}

// Appending to a stored table collects the definition from the pending fields and creates the
// index at once; the index state then becomes stored and its pending fields are dropped, so Field
// handles made for it stay unstored and are no longer attached to it.
void Indexes::append(const Index &index)
{
    const auto &s = index.state();
    if (!s || s->stored)
        raise(errInvalidArgument, QStringLiteral("an index that is not yet stored is expected"));
    if (m_table->stored) {
        const QString table = m_table->live().name;
        m_table->lockCore()->addIndex(table, s->collect());
        s->stored = true;
        s->core = m_table->core;
        s->table = table;
        s->fieldStates.clear();
        return;
    }
    // On a pending table the index is only queued and is created together with the table by
    // TableDefs::append.
    if (s->d.name.isEmpty())
        raise(errInvalidName, QString());
    if (contains(s->d.name))
        raise(errIndexExists, s->d.name);
    m_table->indexStates.push_back(s);
}

// On a stored table the index is deleted from the database at once; otherwise the first pending
// index with that name is dropped.
void Indexes::remove(const QString &name)
{
    if (m_table->stored) {
        m_table->lockCore()->deleteIndex(m_table->live().name, name);
        return;
    }
    auto &v = m_table->indexStates;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (sameName((*it)->d.name, name)) {
            v.erase(it);
            return;
        }
    raise(errItemNotFound, name);
}

void Indexes::refresh()
{
    if (m_table->stored)
        m_table->lockCore()->refreshCatalog();
}

// ---- Relation --------------------------------------------------------------------------------
Relation::Relation() : m_s(std::make_shared<RelationState>())
{
}
Relation::Relation(const QString &name, const QString &table, const QString &foreignTable, int attributes) : Relation()
{
    m_s->d.name = name;
    m_s->d.table = table;
    m_s->d.foreignTable = foreignTable;
    m_s->d.attributes = attributes;
}

static const RelationDef &relationDef(const RelationState &s)
{
    return s.stored ? s.live() : s.d;
}
static RelationDef &writableRelation(RelationState &s)
{
    if (s.stored)
        raise(errInvalidOperation, QStringLiteral("a stored relation cannot change; delete and append it"));
    return s.d;
}

QString Relation::name() const
{
    return relationDef(*m_s).name;
}
void Relation::setName(const QString &name)
{
    writableRelation(*m_s).name = name;
}
QString Relation::table() const
{
    return relationDef(*m_s).table;
}
void Relation::setTable(const QString &table)
{
    writableRelation(*m_s).table = table;
}
QString Relation::foreignTable() const
{
    return relationDef(*m_s).foreignTable;
}
void Relation::setForeignTable(const QString &table)
{
    writableRelation(*m_s).foreignTable = table;
}
int Relation::attributes() const
{
    return relationDef(*m_s).attributes;
}
void Relation::setAttributes(int attributes)
{
    writableRelation(*m_s).attributes = attributes;
}
Fields Relation::fields() const
{
    return Fields(m_s);
}
Field Relation::createField(const QString &name, const QString &foreignName) const
{
    Field f(name);
    f.state()->d.foreignName = foreignName;
    f.state()->kind = FieldState::RelationField;
    return f;
}
bool Relation::isStored() const
{
    return m_s->stored;
}

// A stored relation handle holds only its name; every read goes through RelationState::live.
static Relation storedRelation(const std::weak_ptr<Core> &core, const RelationDef &r)
{
    auto s = std::make_shared<RelationState>();
    s->stored = true;
    s->core = core;
    s->d.name = r.name;
    return Relation(s);
}

// Relations exist only in the catalog, so every call here locks the core and reads or changes it
// directly.
int Relations::count() const
{
    return int(lockCore(m_core)->cat.relations.size());
}
Relation Relations::item(int index) const
{
    auto c = lockCore(m_core);
    if (index < 0 || index >= int(c->cat.relations.size()))
        raise(errItemNotFound, QString::number(index));
    return storedRelation(m_core, c->cat.relations[size_t(index)]);
}
Relation Relations::item(const QString &name) const
{
    auto c = lockCore(m_core);
    const RelationDef *r = c->cat.relation(name);
    if (!r)
        raise(errItemNotFound, name);
    return storedRelation(m_core, *r);
}
bool Relations::contains(const QString &name) const
{
    return lockCore(m_core)->cat.relation(name) != nullptr;
}
// The relation is built from its pending fields and added in one call; checks on its name and
// tables are left to addRelation.
void Relations::append(const Relation &relation)
{
    const auto &s = relation.state();
    if (!s || s->stored)
        raise(errInvalidArgument, QStringLiteral("a relation that is not yet stored is expected"));
    auto c = lockCore(m_core);
    c->addRelation(s->collect());
    s->stored = true;
    s->core = m_core;
    s->fieldStates.clear();
}
void Relations::remove(const QString &name)
{
    lockCore(m_core)->deleteRelation(name);
}
void Relations::refresh()
{
    lockCore(m_core)->refreshCatalog();
}

// ---- TableDef --------------------------------------------------------------------------------
TableDef::TableDef() : m_s(std::make_shared<TableState>())
{
}
TableDef::TableDef(const QString &name) : TableDef()
{
    m_s->name = name;
}

QString TableDef::name() const
{
    return m_s->stored ? m_s->live().name : m_s->name;
}
// A stored table is renamed in the database under its current live name, then the state's name is
// updated so later live() lookups find it; a failed rename raises before the name changes.
void TableDef::setName(const QString &name)
{
    if (m_s->stored) {
        m_s->lockCore()->renameTable(m_s->live().name, name);
    }
    m_s->name = name;
}
Fields TableDef::fields() const
{
    return Fields(m_s);
}
Indexes TableDef::indexes() const
{
    return Indexes(m_s);
}
Field TableDef::createField(const QString &name, int type, int size) const
{
    return Field(name, type, size);
}
Index TableDef::createIndex(const QString &name) const
{
    return Index(name);
}
// A pending table has no rows, so 0 is returned without touching the database; otherwise
// flushTables is called with the lower-cased table name before a count(*) statement on the quoted
// name is stepped once and its first column returned.
qint64 TableDef::recordCount() const
{
    if (!m_s->stored)
        return 0;
    auto c = m_s->lockCore();
    c->flushTables({m_s->live().name.toLower()});
    Statement st(c->handle(), QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(m_s->live().name)));
    st.step();
    return st.int64(0);
}
bool TableDef::isStored() const
{
    return m_s->stored;
}

// A stored table handle holds only its name; fields and indexes are read through TableState::live.
static TableDef storedTable(const std::weak_ptr<Core> &core, const TableData &t)
{
    auto s = std::make_shared<TableState>();
    s->stored = true;
    s->core = core;
    s->name = t.name;
    return TableDef(s);
}

int TableDefs::count() const
{
    return int(lockCore(m_core)->cat.tables.size());
}
TableDef TableDefs::item(int index) const
{
    auto c = lockCore(m_core);
    if (index < 0 || index >= int(c->cat.tables.size()))
        raise(errItemNotFound, QString::number(index));
    return storedTable(m_core, c->cat.tables[size_t(index)]);
}
TableDef TableDefs::item(const QString &name) const
{
    auto c = lockCore(m_core);
    const TableData *t = c->cat.table(name);
    if (!t)
        raise(errItemNotFound, name);
    return storedTable(m_core, *t);
}
bool TableDefs::contains(const QString &name) const
{
    return lockCore(m_core)->cat.table(name) != nullptr;
}
// Builds the whole table definition from the pending fields, copied as is, and from each pending
// index's collected definition, then creates it with one createTable call; if that raises, nothing
// is marked stored.
void TableDefs::append(const TableDef &table)
{
    const auto &s = table.state();
    if (!s || s->stored)
        raise(errInvalidArgument, QStringLiteral("a table that is not yet stored is expected"));
    auto c = lockCore(m_core);
    TableData def;
    def.name = s->name;
    for (const auto &f : s->fieldStates)
        def.fields.push_back(f->d);
    for (const auto &i : s->indexStates)
        def.indexes.push_back(i->collect());
    c->createTable(def);
    // After creation, each pending field and index state is bound to the core and the table name
    // so handles the caller still holds now read the catalog; the table and index lists are
    // cleared because the catalog is now the only source.
    s->stored = true;
    s->core = m_core;
    for (const auto &f : s->fieldStates) {
        f->stored = true;
        f->core = m_core;
        f->table = def.name;
    }
    for (const auto &i : s->indexStates) {
        i->stored = true;
        i->core = m_core;
        i->table = def.name;
        i->fieldStates.clear();
    }
    s->fieldStates.clear();
    s->indexStates.clear();
}
void TableDefs::remove(const QString &name)
{
    lockCore(m_core)->deleteTable(name);
}
void TableDefs::refresh()
{
    lockCore(m_core)->refreshCatalog();
}

// ---- QueryDef --------------------------------------------------------------------------------
QueryDef::QueryDef() : m_s(std::make_shared<QueryState>())
{
}
QueryDef::QueryDef(const QString &name, const QString &sql) : QueryDef()
{
    m_s->name = name;
    m_s->sql = sql;
}

// Finds the query by the name held in the state; setName updates that name after changeQuery so
// later lookups still find it.
static const QueryData &liveQuery(const QueryState &s)
{
    auto c = lockCore(s.core);
    const QueryData *q = c->cat.query(s.name);
    if (!q)
        raise(errObjectInvalid, QStringLiteral("query '%1'").arg(s.name));
    return *q;
}

QString QueryDef::name() const
{
    return m_s->stored ? liveQuery(*m_s).name : m_s->name;
}
// A stored query is changed under its old name with its current text, and only then does the state
// take the new name.
void QueryDef::setName(const QString &name)
{
    if (m_s->stored)
        lockCore(m_s->core)->changeQuery(m_s->name, name, liveQuery(*m_s).sql);
    m_s->name = name;
}
QString QueryDef::sql() const
{
    return m_s->stored ? liveQuery(*m_s).sql : m_s->sql;
}
// A stored query keeps its name and gets the new text in the database; the state's copy is updated
// as well.
void QueryDef::setSql(const QString &sql)
{
    if (m_s->stored)
        lockCore(m_s->core)->changeQuery(m_s->name, m_s->name, sql);
    m_s->sql = sql;
}
// Names are lower-cased on both set and get, so setParameter("StartDate", v) is found by
// parameter("startdate"); an unset name gives an empty QVariant.
void QueryDef::setParameter(const QString &name, const QVariant &value)
{
    m_s->parameters.insert(name.toLower(), value);
}
QVariant QueryDef::parameter(const QString &name) const
{
    return m_s->parameters.value(name.toLower());
}
bool QueryDef::isStored() const
{
    return m_s->stored;
}

// Only dbOpenSnapshot is accepted; lockCore raises errObjectInvalid when the state has no live
// core, and sql() comes from the catalog for a stored query.
std::unique_ptr<Recordset> QueryDef::openRecordset(int type) const
{
    if (type != dbOpenSnapshot)
        raise(errInvalidArgument, QStringLiteral("only snapshots (type 4) are offered"));
    auto c = lockCore(m_s->core);
    return std::make_unique<Recordset>(c->select(sql(), {}, m_s->parameters));
}

// The dbFailOnError bit of options is passed to the core as a flag; the core's return value is
// returned as is.
int QueryDef::execute(int options) const
{
    auto c = lockCore(m_s->core);
    return c->execute(sql(), {}, m_s->parameters, (options & dbFailOnError) != 0);
}

static QueryDef storedQuery(const std::weak_ptr<Core> &core, const QueryData &q)
{
    auto s = std::make_shared<QueryState>();
    s->stored = true;
    s->core = core;
    s->name = q.name;
    return QueryDef(s);
}

// Saved queries live only in the catalog, so every call here locks the core and reads or changes
// it directly.
int QueryDefs::count() const
{
    return int(lockCore(m_core)->cat.queries.size());
}
QueryDef QueryDefs::item(int index) const
{
    auto c = lockCore(m_core);
    if (index < 0 || index >= int(c->cat.queries.size()))
        raise(errItemNotFound, QString::number(index));
    return storedQuery(m_core, c->cat.queries[size_t(index)]);
}
QueryDef QueryDefs::item(const QString &name) const
{
    auto c = lockCore(m_core);
    const QueryData *q = c->cat.query(name);
    if (!q)
        raise(errItemNotFound, name);
    return storedQuery(m_core, *q);
}
bool QueryDefs::contains(const QString &name) const
{
    return lockCore(m_core)->cat.query(name) != nullptr;
}
// Only the name and text are stored; parameter values stay on the state and are used by
// openRecordset and execute.
void QueryDefs::append(const QueryDef &query)
{
    const auto &s = query.state();
    if (!s || s->stored)
        raise(errInvalidArgument, QStringLiteral("a query that is not yet stored is expected"));
    lockCore(m_core)->addQuery({s->name, s->sql});
    s->stored = true;
    s->core = m_core;
}
void QueryDefs::remove(const QString &name)
{
    lockCore(m_core)->deleteQuery(name);
}
void QueryDefs::refresh()
{
    lockCore(m_core)->refreshCatalog();
}

}  // namespace dao
