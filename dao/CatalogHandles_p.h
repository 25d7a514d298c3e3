#pragma once

// The states behind the public catalog handles (Catalog.cpp; Database.cpp makes new ones).

#include "dao/Catalog.h"
#include "dao/Core_p.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace dao::detail {

// ---- states behind the catalog handles ----------------------------------------------------
struct FieldOwner {
    virtual ~FieldOwner() = default;
    virtual int count() const = 0;
    virtual Field item(int index) const = 0;
    virtual Field item(const QString &name) const = 0;
    virtual bool contains(const QString &name) const = 0;
    virtual void append(const Field &field) = 0;
    virtual void remove(const QString &name) = 0;
    virtual void refresh() {}
};

struct FieldState {
    enum Kind {
        Standalone,
        TableField,
        IndexField,
        RelationField
    };
    Kind kind = Standalone;
    bool stored = false;
    std::weak_ptr<Core> core;
    QString table;  // stored table fields and index fields: the table
    QString owner;  // stored index / relation fields: its name
    int position = 0;  // stored index / relation fields: the position in the owner
    FieldDef d;  // values while not stored (for stored table fields: d.name is the key)
};

// The fields of an index or a relation: its own list until it is stored, then
// those of the stored definition, which cannot change.
struct FieldPairOwner : FieldOwner {
    bool stored = false;
    std::vector<std::shared_ptr<FieldState>> fieldStates;

    using FieldOwner::item;
    Field item(const QString &name) const override;
    bool contains(const QString &name) const override;
    void append(const Field &field) override;
    void remove(const QString &name) override;

protected:
    int findField(const QString &name) const;
    virtual QString storedFieldName(int index) const = 0;
    virtual FieldState::Kind fieldKind() const = 0;
    virtual QString ownerWord() const = 0;
};

struct IndexState : FieldPairOwner, std::enable_shared_from_this<IndexState> {
    std::weak_ptr<Core> core;
    QString table;
    IndexDef d;  // not stored: the definition (fields in fieldStates)

    const IndexDef &live() const;
    IndexDef collect() const;
    int count() const override;
    Field item(int index) const override;
    using FieldPairOwner::item;

protected:
    QString storedFieldName(int index) const override { return live().fields[size_t(index)].name; }
    FieldState::Kind fieldKind() const override { return FieldState::IndexField; }
    QString ownerWord() const override { return QStringLiteral("index"); }
};

struct RelationState : FieldPairOwner, std::enable_shared_from_this<RelationState> {
    std::weak_ptr<Core> core;
    RelationDef d;

    const RelationDef &live() const;
    RelationDef collect() const;
    int count() const override;
    Field item(int index) const override;
    using FieldPairOwner::item;

protected:
    QString storedFieldName(int index) const override { return live().fields[size_t(index)].name; }
    FieldState::Kind fieldKind() const override { return FieldState::RelationField; }
    QString ownerWord() const override { return QStringLiteral("relation"); }
};

struct TableState : FieldOwner, std::enable_shared_from_this<TableState> {
    bool stored = false;
    std::weak_ptr<Core> core;
    QString name;
    std::vector<std::shared_ptr<FieldState>> fieldStates;  // not stored
    std::vector<std::shared_ptr<IndexState>> indexStates;  // not stored

    TableData &live() const;
    std::shared_ptr<Core> lockCore() const;
    int count() const override;
    Field item(int index) const override;
    Field item(const QString &name) const override;
    bool contains(const QString &name) const override;
    void append(const Field &field) override;
    void remove(const QString &name) override;
    void refresh() override;
};

struct QueryState {
    bool stored = false;
    std::weak_ptr<Core> core;
    QString name;
    QString sql;
    QHash<QString, QVariant> parameters;  // keys in lower case
};

std::shared_ptr<Core> lockCore(const std::weak_ptr<Core> &core);

}  // namespace dao::detail
