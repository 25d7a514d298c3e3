#pragma once

#include "dao/Types.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// The catalog object model: table definitions with their fields and indexes,
// relations and saved queries. An object is either stored (it belongs to an
// open database; reading it reads the catalog, setting a settable property
// changes the database at once) or not yet stored (made by a Create... call or
// constructed alone; its properties are plain values until it is appended).
// Objects are light handles: copies share the same object.
namespace dao {

class Recordset;

namespace detail {
struct FieldState;
struct FieldOwner;
struct IndexState;
struct RelationState;
struct TableState;
struct QueryState;
struct Core;
}  // namespace detail

class Field {
public:
    Field();
    explicit Field(const QString &name, int type = dbText, int size = 0);

    QString name() const;
    void setName(const QString &name);  // on a stored table field: renames it
    int type() const;
    void setType(int type);  // not on a stored field
    int size() const;
    void setSize(int size);  // not on a stored field
    QString defaultValue() const;  // the default's text; null when none
    void setDefaultValue(const QString &text);
    int attributes() const;  // dbAutoIncrField; on an index field dbDescending
    void setAttributes(int attributes);  // not on a stored field
    bool allowZeroLength() const;
    void setAllowZeroLength(bool allow);
    bool required() const;
    void setRequired(bool required);
    int ordinalPosition() const;
    void setOrdinalPosition(int position);
    QString foreignName() const;  // relation fields: the field in the foreign table
    void setForeignName(const QString &name);
    bool isStored() const;

    const std::shared_ptr<detail::FieldState> &state() const { return m_s; }
    explicit Field(std::shared_ptr<detail::FieldState> state) : m_s(std::move(state)) {}

private:
    std::shared_ptr<detail::FieldState> m_s;
};

// The fields of a table, an index or a relation.
class Fields {
public:
    int count() const;
    Field item(int index) const;  // zero-based; out of range -> 3265
    Field item(const QString &name) const;  // without regard to case; unknown -> 3265
    Field operator[](int index) const { return item(index); }
    Field operator[](const QString &name) const { return item(name); }
    bool contains(const QString &name) const;
    void append(const Field &field);
    void remove(const QString &name);
    void refresh();

    explicit Fields(std::shared_ptr<detail::FieldOwner> owner) : m_owner(std::move(owner)) {}

private:
    std::shared_ptr<detail::FieldOwner> m_owner;
};

class Index {
public:
    Index();
    explicit Index(const QString &name);

    QString name() const;
    void setName(const QString &name);
    bool primary() const;
    void setPrimary(bool on);
    bool unique() const;  // a primary index is unique too
    void setUnique(bool on);
    bool required() const;
    void setRequired(bool on);
    bool ignoreNulls() const;
    void setIgnoreNulls(bool on);
    bool clustered() const;
    void setClustered(bool on);
    bool foreign() const;  // the index the engine keeps for a relation
    Fields fields() const;
    // A field for this index (append it to fields()); attributes dbDescending for descending.
    Field createField(const QString &name, int attributes = 0) const;
    bool isStored() const;

    const std::shared_ptr<detail::IndexState> &state() const { return m_s; }
    explicit Index(std::shared_ptr<detail::IndexState> state) : m_s(std::move(state)) {}

private:
    std::shared_ptr<detail::IndexState> m_s;
};

class Indexes {
public:
    int count() const;
    Index item(int index) const;
    Index item(const QString &name) const;
    Index operator[](int index) const { return item(index); }
    Index operator[](const QString &name) const { return item(name); }
    bool contains(const QString &name) const;
    void append(const Index &index);
    void remove(const QString &name);
    void refresh();

    explicit Indexes(std::shared_ptr<detail::TableState> table) : m_table(std::move(table)) {}

private:
    std::shared_ptr<detail::TableState> m_table;
};

class Relation {
public:
    Relation();
    Relation(const QString &name, const QString &table, const QString &foreignTable, int attributes = 0);

    QString name() const;
    void setName(const QString &name);
    QString table() const;  // the primary side, as stored
    void setTable(const QString &table);
    QString foreignTable() const;  // the side that refers to it
    void setForeignTable(const QString &table);
    int attributes() const;  // dbRelationUpdateCascade | dbRelationDeleteCascade
    void setAttributes(int attributes);
    Fields fields() const;  // name: in table; foreignName: in foreignTable
    Field createField(const QString &name, const QString &foreignName = {}) const;
    bool isStored() const;

    const std::shared_ptr<detail::RelationState> &state() const { return m_s; }
    explicit Relation(std::shared_ptr<detail::RelationState> state) : m_s(std::move(state)) {}

private:
    std::shared_ptr<detail::RelationState> m_s;
};

class Relations {
public:
    int count() const;
    Relation item(int index) const;
    Relation item(const QString &name) const;
    Relation operator[](int index) const { return item(index); }
    Relation operator[](const QString &name) const { return item(name); }
    bool contains(const QString &name) const;
    void append(const Relation &relation);
    void remove(const QString &name);  // also removes the relation's own index
    void refresh();

    explicit Relations(std::weak_ptr<detail::Core> core) : m_core(std::move(core)) {}

private:
    std::weak_ptr<detail::Core> m_core;
};

class TableDef {
public:
    TableDef();
    explicit TableDef(const QString &name);

    QString name() const;
    void setName(const QString &name);  // on a stored table: renames it
    Fields fields() const;
    Indexes indexes() const;
    Field createField(const QString &name, int type = dbText, int size = 0) const;
    Index createIndex(const QString &name) const;
    // Rows in the table now (0 for a table not yet stored).
    qint64 recordCount() const;
    bool isStored() const;

    const std::shared_ptr<detail::TableState> &state() const { return m_s; }
    explicit TableDef(std::shared_ptr<detail::TableState> state) : m_s(std::move(state)) {}

private:
    std::shared_ptr<detail::TableState> m_s;
};

class TableDefs {
public:
    int count() const;
    TableDef item(int index) const;
    TableDef item(const QString &name) const;
    TableDef operator[](int index) const { return item(index); }
    TableDef operator[](const QString &name) const { return item(name); }
    bool contains(const QString &name) const;
    void append(const TableDef &table);
    void remove(const QString &name);  // refused while a relation uses the table
    void refresh();

    explicit TableDefs(std::weak_ptr<detail::Core> core) : m_core(std::move(core)) {}

private:
    std::weak_ptr<detail::Core> m_core;
};

// A saved query: a name and a statement text in the database's dialect, stored
// as text and expanded wherever it is used.
class QueryDef {
public:
    QueryDef();
    QueryDef(const QString &name, const QString &sql);

    QString name() const;
    void setName(const QString &name);
    QString sql() const;
    void setSql(const QString &sql);
    // Declared parameters (PARAMETERS ...) in order.
    QStringList parameterNames() const;
    // Values for the declared parameters, by name without regard to case.
    void setParameter(const QString &name, const QVariant &value);
    QVariant parameter(const QString &name) const;
    // Runs a selecting query / an action query with the parameter values set.
    std::unique_ptr<Recordset> openRecordset(int type = dbOpenSnapshot) const;
    int execute(int options = dbFailOnError) const;
    bool isStored() const;

    const std::shared_ptr<detail::QueryState> &state() const { return m_s; }
    explicit QueryDef(std::shared_ptr<detail::QueryState> state) : m_s(std::move(state)) {}

private:
    std::shared_ptr<detail::QueryState> m_s;
};

class QueryDefs {
public:
    int count() const;
    QueryDef item(int index) const;
    QueryDef item(const QString &name) const;
    QueryDef operator[](int index) const { return item(index); }
    QueryDef operator[](const QString &name) const { return item(name); }
    bool contains(const QString &name) const;
    void append(const QueryDef &query);
    void remove(const QString &name);
    void refresh();

    explicit QueryDefs(std::weak_ptr<detail::Core> core) : m_core(std::move(core)) {}

private:
    std::weak_ptr<detail::Core> m_core;
};

}  // namespace dao
