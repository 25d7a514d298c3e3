#pragma once

#include "ftora700/FieldStore.h"
#include "ftora700/clsBrokenRules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace dao {
class Database;
}  // namespace dao
namespace ftora {
template <class T>
class ChildRecords;
}  // namespace ftora

// The protocol every stored record follows. Values live in a field store; the record keeps
// the state it last loaded, stored or was created with, so IsDirty compares values rather
// than counting writes, and CancelEdit (with or without BeginEdit) can go back to it.
// ApplyEdit validates first (445 and nothing stored when a rule is broken), checks the
// user's right, then stores the record and its children in one transaction.
//
// A record class declares its fields and table, offers typed properties over text(),
// setText() and friends, and adds its own rules; children (lines, payments...) plug in
// through the *Children hooks.
class clsRecord : public QObject {
    Q_OBJECT
public:
    ~clsRecord() override;

    bool IsNew() const { return m_isNew; }
    bool IsDirty() const;
    bool IsEditing() const { return m_editStart.has_value(); }

    // Remembers the state to go back to on CancelEdit.
    void BeginEdit();
    // Back to the state of BeginEdit, or without an open edit to the last loaded, stored
    // or created state.
    void CancelEdit();
    // Validates, then stores when the record is new or changed. Raises 445 on broken rules.
    void ApplyEdit();
    // The rules the record breaks now (empty when it is valid). The record keeps the list
    // until the next call, so `for (auto &r : *rec.BrokenRules())` is safe.
    std::shared_ptr<clsBrokenRules> BrokenRules() const;

    // The record's number (0 while new).
    qint64 RecordKey() const;

protected:
    // table: where the record lives; keyField: its auto-numbered key (empty for a
    // single-row table); noun: how sentences name it ("event", "venue"); area: the
    // permission area whose level 1 a save needs (empty: none).
    clsRecord(QString table, QString keyField, QString noun, QString area);

    void defineFields(const QList<ftora::FieldDef> &defs);
    // The class's layout, made once (a class whose objects come by the thousand).
    void defineFields(std::shared_ptr<const ftora::FieldLayout> layout);
    ftora::FieldStore &store() { return *m_store; }
    const ftora::FieldStore &store() const { return *m_store; }
    const std::shared_ptr<ftora::FieldStore> &sharedStore() const { return m_store; }

    QVariant value(const QString &field) const { return m_store->get(field); }
    void setValue(const QString &field, const QVariant &v) { m_store->set(field, v); }
    QString text(const QString &field) const { return m_store->get(field).toString(); }
    void setText(const QString &field, const QString &v) { m_store->set(field, v); }
    int longValue(const QString &field) const { return m_store->get(field).toInt(); }
    void setLongValue(const QString &field, int v) { m_store->set(field, v); }
    Currency currency(const QString &field) const { return m_store->get(field).value<Currency>(); }
    void setCurrency(const QString &field, Currency v) { m_store->set(field, QVariant::fromValue(v)); }
    // A time field as "h:mm AM/PM", empty when not set; text kept in unread is given back as typed.
    QString timeText(const QString &field, const QHash<QString, QString> &unread) const;
    // Empty text clears the field; text that is no time of day clears it too and waits in
    // unread (its first 40 characters) for the rules to name, so nothing unreadable is stored.
    void setTimeText(const QString &field, const QString &v, QHash<QString, QString> &unread);

    // Reads the record with that key; raises a library error with a sentence for the user
    // when there is none. Afterwards the record is stored, clean and not in an edit.
    void loadRecord(qint64 key);
    // Marks the current values as the stored state (after a load by other means).
    void markStored();
    // Marks the current values (defaults of a new record) as the created state.
    void markCreated();
    // Takes the current values of these fields as stored (and as the start of an open edit):
    // for fields another record's save has written.
    void markFieldsStored(const QStringList &fields);
    // For Copy: takes every value of another record of the same class except the key; this
    // record stays new.
    void copyValuesFrom(const clsRecord &other);
    // Closes an open edit keeping the current values (a child accepted on its parent's edit
    // level; it is stored with its parent).
    void endEdit() { m_editStart.reset(); }
    // True when the record's own fields (not its children) differ from the stored state.
    bool fieldsDirty() const { return !m_store->sameAs(m_stored); }
    // Makes a loaded record a new one with the same values (without a key), for Copy.
    void becomeNew();

    // Rules of the class; the base already checks the size of every text field.
    virtual void addRules(clsBrokenRules &rules) const;
    // The right a save needs; the default asks for level 1 in the record's area.
    virtual void checkSaveRights() const;
    // Writes the record's row: the default inserts every declared field, or updates the
    // fields changed since the record was read or last stored, provided the row still holds
    // the values read for them. An update of a row that is gone raises raiseDeleted(); one
    // that would overwrite another user's change raises raiseChanged().
    virtual void storeRecord(dao::Database &db);
    // storeRecord of a table of one row without a key: writes the fields changed since the row
    // was read under the same check, and makes the row when the table has none.
    void storeOnlyRow(dao::Database &db);
    [[noreturn]] void raiseDeleted() const;
    [[noreturn]] void raiseChanged() const;
    // Fields the record writes at every save whatever another user stored in them (a stamp,
    // totals worked out afresh): they take no part in the test for another user's change.
    void setUncheckedFields(const QStringList &fields) { m_unchecked = fields; }
    // Deletes the record's row (a child removed from its parent) unless another user changed
    // it since it was read; a row that is gone already is fine.
    void deleteStored(dao::Database &db) const;
    // The values last read or stored (what the row held then).
    const ftora::FieldValues &storedValues() const { return m_stored; }
    virtual void loadChildren(dao::Database &) {}
    virtual void storeChildren(dao::Database &) {}
    virtual bool childrenDirty() const { return false; }
    virtual void beginEditChildren() {}
    // BeginEdit while an edit is open already (a dialog opening its own level inside it).
    virtual void editReopened() {}
    virtual void cancelEditChildren(bool toStored) { Q_UNUSED(toStored); }
    virtual void childrenStored() {}
    virtual void childrenWriteFailed() {}

    QString noun() const { return m_noun; }
    QString table() const { return m_table; }
    QString keyField() const { return m_keyField; }

private:
    template <class T>
    friend class ftora::ChildRecords;

    // The steps of a save, so that a parent can write its children inside its own
    // transaction and mark them stored only once everything is committed.
    void writeTo(dao::Database &db);
    // The first step of writeTo: what a failed save goes back to.
    void beginWrite();
    void writeCommitted();
    void writeFailed();

    QString m_table;
    QString m_keyField;
    QString m_noun;
    QString m_area;
    QStringList m_unchecked;
    std::shared_ptr<ftora::FieldStore> m_store;
    ftora::FieldValues m_stored;
    std::optional<ftora::FieldValues> m_editStart;
    mutable std::shared_ptr<clsBrokenRules> m_rules;
    ftora::FieldValues m_beforeWrite;
    bool m_writing = false;
    bool m_isNew = true;
};
