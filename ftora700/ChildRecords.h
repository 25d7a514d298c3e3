#pragma once

#include "ftora700/NumberedRecord.h"
#include "ftora700/RecordIO.h"
#include "ftora700/clsCollection.h"
#include "ftora700/clsRecord.h"

#include "dao/Database.h"

#include <QSet>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace ftora {

// The children of a record (lines of an event, contacts of an account ...): a collection
// whose items are records of one class T, stored in a table with a field that holds the
// parent's key. The parent keeps one as a member and forwards its *Children hooks to it,
// so the children take part in the parent's IsDirty, BeginEdit/CancelEdit and ApplyEdit
// (one transaction). Stored children are keyed by their number and "*"; a child added
// before it has a number gets a key from newRecordKey() that it keeps after the save.
template <class T>
class ChildRecords : public Collection<T> {
    using Base = Collection<T>;

public:
    using Ptr = std::shared_ptr<T>;

    // foreignKey: the field of the child table that holds the parent's key.
    explicit ChildRecords(QString foreignKey) : m_foreignKey(std::move(foreignKey)) {}

    // A new child of class T at the end of the list.
    Ptr AddNew()
    {
        auto child = std::make_shared<T>();
        Base::Add(child, newRecordKey());
        return child;
    }
    // Adds a child made elsewhere (new or stored). A stored child that was removed and comes
    // back (moving a line, undo) is kept, not deleted by the next save.
    const Ptr &Add(Ptr child)
    {
        m_removed.removeAll(child);
        // A child that has its number (stored, or numbered when it was made) is keyed by it.
        const QString key = child && child->RecordKey() > 0 ? recordKey(child->RecordKey()) : newRecordKey();
        return Base::Add(std::move(child), key);
    }
    // Removing a stored child deletes it with the parent's next save.
    void Remove(int position)
    {
        const Ptr child = Base::Item(position);
        if (!child->IsNew())
            m_removed.append(child);
        Base::Remove(position);
    }
    void Remove(const QString &key) { Remove(positionOfKey(key)); }

    bool IsDirty() const
    {
        if (!m_removed.isEmpty() || !sameList(m_storedEntries))
            return true;
        for (const Ptr &c : *this)
            if (c->IsNew() || c->IsDirty())
                return true;
        return false;
    }

    // ---- hooks for the parent -----------------------------------------------------
    // Reads the children of the parent, ordered by orderBy (default: their key); filter is
    // an extra condition with its own '?' markers bound from filterParams.
    void load(dao::Database &db, qint64 parentKey, const QString &orderBy = {}, const QString &filter = {},
              const QVariantList &filterParams = {})
    {
        T probe;
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4 ORDER BY %5")
                          .arg(columnList(probe.store()), bracket(probe.table()), bracket(m_foreignKey),
                               filter.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(filter),
                               orderBy.isEmpty() ? bracket(probe.keyField()) : orderBy);
        QVariantList params{parentKey};
        params += filterParams;
        auto rs = db.openRecordset(sql, params);
        std::vector<typename Base::Entry> entries;
        for (; !rs->eof(); rs->moveNext()) {
            auto child = std::make_shared<T>();
            readRowInOrder(*rs, child->store());
            child->markStored();
            entries.push_back({recordKey(child->RecordKey()), child});
        }
        Base::setEntries(entries);
        m_storedEntries = entries;
        m_removed.clear();
        m_editStart.reset();
    }
    // Writes removals and every new or changed child inside the parent's transaction.
    void store(dao::Database &db, qint64 parentKey)
    {
        // A child another user changed meanwhile is not deleted unseen.
        for (const Ptr &c : m_removed)
            c->deleteStored(db);
        // New numbered children that follow each other are inserted by one statement run for
        // all their rows (a list of lines saves thousands), in their order.
        QString insert;
        std::vector<QVariantList> rows;
        const auto insertRows = [&] {
            if (!rows.empty())
                db.executeRows(insert, rows);
            rows.clear();
        };
        for (const Ptr &c : *this) {
            if (c->value(m_foreignKey).toLongLong() != parentKey)
                c->setValue(m_foreignKey, parentKey);
            if (!c->IsNew() && !c->IsDirty())
                continue;
            if constexpr (std::is_base_of_v<clsNumberedRecord, T>) {
                if (c->insertsOwnRow()) {
                    if (rows.empty())
                        insert = insertSql(c->table(), QString(), c->store());
                    c->beginWrite();
                    rows.push_back(insertValues(QString(), c->store()));
                    continue;
                }
            }
            insertRows();
            c->writeTo(db);
        }
        insertRows();
    }
    // Takes out of the list, deleting nothing, every stored child whose row is no longer
    // stored under the parent (another user deleted it). Returns how many went.
    int dropGone(dao::Database &db, qint64 parentKey)
    {
        T probe;
        auto rs = db.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(bracket(probe.keyField()), bracket(probe.table()), bracket(m_foreignKey)),
                                   {parentKey});
        QSet<qint64> present;
        for (; !rs->eof(); rs->moveNext())
            present.insert(rs->value(0).toLongLong());
        const auto gone = [&](const Ptr &c) { return c && !c->IsNew() && !present.contains(c->RecordKey()); };
        const auto without = [&](const std::vector<typename Base::Entry> &entries) {
            std::vector<typename Base::Entry> kept;
            for (const auto &e : entries)
                if (!gone(e.item))
                    kept.push_back(e);
            return kept;
        };
        const auto kept = without(Base::entries());
        const int dropped = int(Base::entries().size() - kept.size());
        Base::setEntries(kept);
        m_storedEntries = without(m_storedEntries);
        m_removed.removeIf(gone);
        if (m_editStart) {
            m_editStart->entries = without(m_editStart->entries);
            m_editStart->removed.removeIf(gone);
        }
        return dropped;
    }
    void committed()
    {
        for (const Ptr &c : *this)
            if (c->m_writing)
                c->writeCommitted();
        m_storedEntries = Base::entries();
        m_removed.clear();
        m_editStart.reset();
    }
    void writeFailed()
    {
        for (const Ptr &c : *this)
            c->writeFailed();
    }
    void beginEdit()
    {
        if (m_editStart)
            return;
        m_editStart = Snapshot{Base::entries(), m_removed};
        for (const Ptr &c : *this)
            c->BeginEdit();
    }
    // Keeps the list and the children as they are now and closes the open edit, without
    // storing (the parent stores them with its next save).
    void acceptEdit()
    {
        m_editStart.reset();
        for (const Ptr &c : *this)
            c->endEdit();
    }
    bool isEditing() const { return m_editStart.has_value(); }
    // Back to the list at BeginEdit, or (toStored) to the list last loaded or stored.
    void cancelEdit(bool toStored)
    {
        const Snapshot back = (!toStored && m_editStart) ? *m_editStart : Snapshot{m_storedEntries, {}};
        Base::setEntries(back.entries);
        m_removed = back.removed;
        m_editStart.reset();
        for (const Ptr &c : *this)
            c->CancelEdit();
    }
    // The children's rules, each prefixed with the child's position ("Contact 2: ...").
    void addRules(clsBrokenRules &rules, const QString &noun) const
    {
        int n = 0;
        for (const Ptr &c : *this)
            rules.AddNumbered(noun, ++n, *c->BrokenRules());
    }

private:
    struct Snapshot {
        std::vector<typename Base::Entry> entries;
        QList<Ptr> removed;
    };
    int positionOfKey(const QString &key) const { return Base::PositionOf(Base::Item(key).get()); }
    bool sameList(const std::vector<typename Base::Entry> &other) const
    {
        const auto &mine = Base::entries();
        if (mine.size() != other.size())
            return false;
        for (size_t i = 0; i < mine.size(); ++i)
            if (mine[i].item != other[i].item)
                return false;
        return true;
    }

    QString m_foreignKey;
    std::vector<typename Base::Entry> m_storedEntries;
    std::optional<Snapshot> m_editStart;
    QList<Ptr> m_removed;
};

// Children whose changes the parent follows (the lines of an event, its payments): onChange
// runs after every change of the list and after every change a child signals (T::Changed).
template <class T>
class NotifyingChildRecords : public ChildRecords<T> {
    using Base = ChildRecords<T>;

public:
    using Ptr = typename Base::Ptr;
    using Base::Base;

    const Ptr &Add(Ptr child)
    {
        const Ptr &added = Base::Add(std::move(child));
        hook(added);
        notify();
        return added;
    }
    void Remove(int position)
    {
        Base::Remove(position);
        notify();
    }
    void Remove(const QString &key)
    {
        Base::Remove(key);
        notify();
    }

    // ---- for the parent -----------------------------------------------------------
    // owner: the object whose lifetime bounds the notifications; adopt, when given, is run on
    // every child the list connects.
    void setNotify(QObject *owner, std::function<void()> onChange, std::function<void(T &)> adopt = {})
    {
        m_owner = owner;
        m_onChange = std::move(onChange);
        m_adopt = std::move(adopt);
    }
    // Connects every child (after a load or a return to an earlier state).
    void hookAll()
    {
        for (const Ptr &child : *this)
            hook(child);
    }

protected:
    void notify() const
    {
        if (m_onChange)
            m_onChange();
    }

private:
    void hook(const Ptr &child)
    {
        if (!m_owner)
            return;
        QObject::disconnect(child.get(), &T::Changed, m_owner, nullptr);
        QObject::connect(child.get(), &T::Changed, m_owner, [this] { notify(); });
        if (m_adopt)
            m_adopt(*child);
    }

    QObject *m_owner = nullptr;
    std::function<void()> m_onChange;
    std::function<void(T &)> m_adopt;
};

}  // namespace ftora
