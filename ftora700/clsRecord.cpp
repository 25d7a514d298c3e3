/*
 * Runs the edit-and-save cycle that stored records share. Field values live in a FieldStore.
 * m_stored holds what the row held when it was last read, stored or created, and m_editStart holds
 * what BeginEdit saw, so dirty checks and cancels compare or copy whole sets of values. ApplyEdit
 * validates, checks rights, then calls writeTo inside a write-locked transaction. Afterwards
 * writeCommitted or writeFailed settles the record's state and tells the children through the
 * virtual hooks. loadRecord and the mark functions reset the stored state after reads done
 * elsewhere.
 */
#include "ftora700/clsRecord.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

clsRecord::clsRecord(QString table, QString keyField, QString noun, QString area)
    : m_table(std::move(table)), m_keyField(std::move(keyField)), m_noun(std::move(noun)), m_area(std::move(area)),
      m_store(std::make_shared<ftora::FieldStore>())
{
}

clsRecord::~clsRecord() = default;

void clsRecord::defineFields(const QList<ftora::FieldDef> &defs)
{
    m_store->define(defs);
    // The newly defined values become the stored state, so the record is not dirty before anything
    // is set.
    m_stored = m_store->values();
}

void clsRecord::defineFields(std::shared_ptr<const ftora::FieldLayout> layout)
{
    m_store->define(std::move(layout));
    m_stored = m_store->values();
}

qint64 clsRecord::RecordKey() const
{
    // A keyless single-row record always reports 0.
    return m_keyField.isEmpty() ? 0 : m_store->get(m_keyField).toLongLong();
}

bool clsRecord::IsDirty() const
{
    // Dirty when any of the record's own fields differs from m_stored, or when a child reports
    // that it is dirty.
    return !m_store->sameAs(m_stored) || childrenDirty();
}

void clsRecord::BeginEdit()
{
    // A second BeginEdit keeps the first starting point: CancelEdit goes all the way back.
    if (m_editStart) {
        editReopened();
        return;
    }
    m_editStart = m_store->values();
    beginEditChildren();
}

void clsRecord::CancelEdit()
{
    // With an open edit, the values go back to its start and the children get toStored false.
    // Without one, the values go back to m_stored and the children get true.
    if (m_editStart) {
        m_store->setValues(*m_editStart);
        m_editStart.reset();
        cancelEditChildren(false);
    } else {
        m_store->setValues(m_stored);
        cancelEditChildren(true);
    }
}

std::shared_ptr<clsBrokenRules> clsRecord::BrokenRules() const
{
    auto rules = std::make_shared<clsBrokenRules>();
    addRules(*rules);
    m_rules = rules;
    return rules;
}

void clsRecord::addRules(clsBrokenRules &rules) const
{
    // The sentences are made only for a broken rule: a save checks every line of an event.
    const QList<ftora::FieldDef> &defs = m_store->defs();
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const ftora::FieldDef &d = defs[i];
        // A field with no label is named by its field name in the sentences.
        const QString &label = d.label.isEmpty() ? d.name : d.label;
        const QVariant &v = m_store->at(int(i));
        if (d.required) {
            // Required means not null and, for text, not blank after trimming, so "  " breaks the
            // rule.
            if (v.isNull() || (d.kind == ftora::FieldKind::Text && v.toString().trimmed().isEmpty()))
                rules.Add(d.name, QStringLiteral("The %1 is required.").arg(label));
        }
        // A size of 0 sets no limit. Example: a size of 10 with an 11-character text adds the
        // length rule.
        if (d.kind == ftora::FieldKind::Text && d.size > 0 && v.toString().size() > d.size)
            rules.Add(d.name, QStringLiteral("The %1 can have at most %2 characters.").arg(label).arg(d.size));
    }
}

void clsRecord::checkSaveRights() const
{
    // An empty area lets a save go ahead without any level check.
    if (!m_area.isEmpty())
        ftora::requireLevel(m_area, 1, QStringLiteral("save this %1").arg(m_noun));
}

void clsRecord::storeRecord(dao::Database &db)
{
    // A new record takes the key that insertRow returned; a keyless one has none to take.
    if (m_isNew) {
        const qint64 key = ftora::insertRow(db, m_table, m_keyField, *m_store);
        if (!m_keyField.isEmpty())
            m_store->set(m_keyField, key);
    } else {
        // The fields in m_unchecked take no part in the comparison with the row.
        switch (ftora::updateChecked(db, m_table, m_keyField, RecordKey(), *m_store, m_stored, m_unchecked)) {
        case ftora::WriteOutcome::Written:
            break;
        case ftora::WriteOutcome::Gone:
            // raiseDeleted never returns, so the Gone case never reaches raiseChanged.
            raiseDeleted();
        case ftora::WriteOutcome::Changed:
            raiseChanged();
        }
    }
}

void clsRecord::deleteStored(dao::Database &db) const
{
    // Only Changed raises; a row that is already gone counts as deleted.
    if (ftora::deleteChecked(db, m_table, m_keyField, RecordKey(), *m_store, m_stored) == ftora::WriteOutcome::Changed)
        raiseChanged();
}

void clsRecord::storeOnlyRow(dao::Database &db)
{
    if (IsNew()) {
        // A new keyless record updates the row if one is there, and inserts only when the update
        // touched no row.
        if (ftora::updateRow(db, table(), {}, {}, store()) == 0)
            ftora::insertRow(db, table(), {}, store());
        return;
    }
    switch (ftora::updateChecked(db, table(), {}, {}, store(), storedValues())) {
    case ftora::WriteOutcome::Written:
        break;
    case ftora::WriteOutcome::Gone:
        // The single row vanished after it was read, so it is made again.
        ftora::insertRow(db, table(), {}, store());
        break;
    case ftora::WriteOutcome::Changed:
        raiseChanged();
    }
}

void clsRecord::raiseChanged() const
{
    ftora::raiseChangedMeanwhile(m_noun, metaObject()->className());
}

void clsRecord::raiseDeleted() const
{
    ftora::raise(ftora::kErrDeletedMeanwhile,
                 QStringLiteral("The %1 was deleted by another user. Your changes cannot be saved.").arg(m_noun),
                 metaObject()->className());
}

void clsRecord::ApplyEdit()
{
    const auto rules = BrokenRules();
    // The message carries only the first broken rule's description; Item is one-based.
    if (rules->Count() > 0)
        throw AppError(AppError::kBrokenRules,
                       QStringLiteral("The %1 cannot be saved: %2").arg(m_noun, rules->Item(1)->Description()),
                       metaObject()->className());
    // An unchanged record that is already stored writes nothing, but the edit is still closed
    // below.
    if (m_isNew || IsDirty()) {
        checkSaveRights();
        dao::Database &db = ftora::database();
        try {
            ftora::guardEngine(QStringLiteral("Saving the %1").arg(m_noun), [&] {
                // Another program's save in between would change what this one checks.
                dao::Transaction t(db, dao::Transaction::TakeWriteLock);
                writeTo(db);
                t.commit();
            });
        } catch (...) {
            // The record and its children go back to their state before the write before the error
            // goes on to the caller.
            writeFailed();
            throw;
        }
        // This call is outside the try, so the stored state and the children change only after the
        // transaction has committed.
        writeCommitted();
    }
    m_editStart.reset();
}

void clsRecord::beginWrite()
{
    // The snapshot is taken before storeRecord can set a new key.
    m_beforeWrite = m_store->values();
    m_writing = true;
}

void clsRecord::writeTo(dao::Database &db)
{
    beginWrite();
    storeRecord(db);
    storeChildren(db);
}

void clsRecord::writeCommitted()
{
    m_writing = false;
    m_isNew = false;
    m_stored = m_store->values();
    m_editStart.reset();
    childrenStored();
}

void clsRecord::writeFailed()
{
    // m_writing is false when the failure came before writeTo began, so the values are left as
    // they are.
    if (m_writing)
        m_store->setValues(m_beforeWrite);  // a key given by the failed insert is gone again
    m_writing = false;
    childrenWriteFailed();
}

void clsRecord::loadRecord(qint64 key)
{
    dao::Database &db = ftora::database();
    const bool found = ftora::guardEngine(QStringLiteral("Reading the %1").arg(m_noun), [&] {
        // Reading into a separate store leaves the record unchanged when the row is missing or the
        // read fails.
        ftora::FieldStore fresh(m_store->layout());
        if (!ftora::loadRow(db, m_table, m_keyField, key, fresh))
            return false;
        m_store->setValues(fresh.values());
        loadChildren(db);
        return true;
    });
    if (!found)
        ftora::raise(ftora::kErrNotFound,
                     m_keyField.isEmpty()
                         ? QStringLiteral("The %1 could not be found in the database.").arg(m_noun)
                         : QStringLiteral("The %1 %2 does not exist; it may have been deleted.").arg(m_noun).arg(key),
                     metaObject()->className());
    // Reached only for a found row: the record is then not new, is clean and has no open edit.
    markStored();
}

void clsRecord::markStored()
{
    m_isNew = false;
    m_stored = m_store->values();
    m_editStart.reset();
    childrenStored();
}

void clsRecord::markCreated()
{
    // Unlike markStored, this leaves m_isNew and the children as they are.
    m_stored = m_store->values();
    m_editStart.reset();
}

void clsRecord::markFieldsStored(const QStringList &fields)
{
    for (const QString &f : fields) {
        const QVariant v = m_store->get(f);
        // Both baselines take the value, so neither IsDirty nor CancelEdit treats those fields as
        // changed.
        m_stored.insert(f, v);
        if (m_editStart)
            m_editStart->insert(f, v);
    }
}

void clsRecord::becomeNew()
{
    // Clearing the key and setting m_isNew makes the next ApplyEdit insert a new row; the current
    // values become the created state.
    if (!m_keyField.isEmpty())
        m_store->set(m_keyField, QVariant());
    m_isNew = true;
    m_editStart.reset();
    m_stored = m_store->values();
}

void clsRecord::copyValuesFrom(const clsRecord &other)
{
    for (const ftora::FieldDef &d : m_store->defs())
        if (d.name != m_keyField)
            m_store->set(d.name, other.m_store->get(d.name));
}

QString clsRecord::timeText(const QString &field, const QHash<QString, QString> &unread) const
{
    // Text that could not be read as a time is shown back as typed rather than as empty.
    if (unread.contains(field))
        return unread.value(field);
    const QDateTime t = value(field).toDateTime();
    return t.isValid() ? vb::formatTime(t.time()) : QString();
}

void clsRecord::setTimeText(const QString &field, const QString &v, QHash<QString, QString> &unread)
{
    // Any earlier unread text for the field is dropped first, so a valid or empty entry clears it.
    unread.remove(field);
    if (v.trimmed().isEmpty()) {
        setValue(field, QVariant());
        return;
    }
    const auto t = vb::parseTime(v);
    if (t) {
        // Only the time of day counts; it is stored on vb::zeroDate().
        setValue(field, QDateTime(vb::zeroDate(), *t));
    } else {
        // The text waits in unread for the rules to report, while the field itself stays empty.
        unread.insert(field, v.left(40));
        setValue(field, QVariant());
    }
}
