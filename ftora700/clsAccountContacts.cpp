/*
 * Tracks which contacts belong to an account and which one is its default, against snapshots of
 * the last stored state and of the state at edit start. The edit methods keep the default mark on
 * at most one contact. load reads the links, and store runs inside the account's save, unlinking
 * removed contacts and writing new links and changed marks. committed then aligns the in-memory
 * contacts and takes a new stored snapshot. cancelEdit restores either snapshot.
 */
#include "ftora700/clsAccountContacts.h"

#include "ftora700/LibraryErrors.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

#include <QSet>

const clsAccountContacts::Ptr &clsAccountContacts::Add(Ptr contact)
{
    // A stored contact is keyed by its ContactNum; a null or new one gets a fresh key.
    const QString key = contact && !contact->IsNew() ? ftora::recordKey(contact->ContactNum()) : ftora::newRecordKey();
    const Ptr &added = Base::Add(std::move(contact), key);
    // Re-adding a contact that was removed in this edit cancels its pending unlink.
    m_removed.removeAll(added);
    // DefaultContact returns the first marked contact in order, so if the added one is marked
    // while an earlier contact is too, the added contact's mark is cleared.
    if (!DefaultContact())
        added->setIsDefault(true);
    else if (added->IsDefault() && DefaultContact() != added)
        added->setIsDefault(false);  // one default per account
    return added;
}

void clsAccountContacts::Remove(int position)
{
    const Ptr contact = Item(position);
    Base::Remove(position);
    // A new contact was never linked in the database, so there is nothing to unlink.
    if (!contact->IsNew())
        m_removed.append(contact);
    if (contact->IsDefault()) {
        contact->setIsDefault(false);
        markFirstIfNone();
    }
}

void clsAccountContacts::Remove(const QString &key)
{
    // Positions here are 1-based, as the Item(1) call in markFirstIfNone shows.
    Remove(PositionOf(Item(key).get()));
}

void clsAccountContacts::SetDefault(const QString &key)
{
    const Ptr chosen = Item(key);
    for (const Ptr &c : *this)
        c->setIsDefault(c == chosen);
}

clsAccountContacts::Ptr clsAccountContacts::DefaultContact() const
{
    for (const Ptr &c : *this)
        if (c->IsDefault())
            return c;
    return nullptr;
}

void clsAccountContacts::markFirstIfNone()
{
    if (Count() > 0 && !DefaultContact())
        Item(1)->setIsDefault(true);
}

bool clsAccountContacts::IsDirty() const
{
    // Dirty when anything is pending removal or the count differs. Otherwise each position is
    // compared by identity, newness, default mark and account number with the stored snapshot.
    if (!m_removed.isEmpty() || entries().size() != m_stored.entries.size())
        return true;
    for (size_t i = 0; i < entries().size(); ++i) {
        const Ptr &c = entries()[i].item;
        if (c != m_stored.entries[i].item || c->IsNew() || c->IsDefault() != m_stored.defaults.value(c.get())
            || c->AccountNum() != m_accountNum)
            return true;
    }
    return false;
}

clsAccountContacts::State clsAccountContacts::snapshot() const
{
    // The default marks of removed contacts are recorded too, although restore only resets those
    // still in the list.
    State s{entries(), m_removed, {}};
    for (const Ptr &c : *this)
        s.defaults.insert(c.get(), c->IsDefault());
    for (const Ptr &c : m_removed)
        s.defaults.insert(c.get(), c->IsDefault());
    return s;
}

void clsAccountContacts::restore(const State &state)
{
    setEntries(state.entries);
    m_removed = state.removed;
    for (const Ptr &c : *this)
        c->setIsDefault(state.defaults.value(c.get()));
}

void clsAccountContacts::load(dao::Database &db, qint64 accountNum)
{
    // m_accountNumRead records whose links the snapshot describes, so store can tell when the
    // account's key changed.
    m_accountNum = m_accountNumRead = accountNum;
    std::vector<Entry> list;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT ContactNum FROM Contacts WHERE AccountNum = ? ORDER BY ContactNum"), {accountNum});
    for (; !rs->eof(); rs->moveNext()) {
        auto c = std::make_shared<clsContact>();
        // Each contact is loaded by its own query.
        c->Load(rs->value(0).toLongLong());
        list.push_back({ftora::recordKey(c->ContactNum()), c});
    }
    setEntries(list);
    m_removed.clear();
    m_editStart.reset();
    m_stored = snapshot();
}

void clsAccountContacts::store(dao::Database &db, qint64 accountNum)
{
    m_accountNum = accountNum;
    for (const Ptr &c : m_removed)
        db.execute(QStringLiteral(
                       "UPDATE Contacts SET AccountNum = NULL, [Default] = 0 WHERE ContactNum = ? AND AccountNum = ?"),
                   {c->ContactNum(), accountNum});
    QSet<const clsContact *> linked;
    for (const Entry &e : m_stored.entries)
        linked.insert(e.item.get());
    for (const Ptr &c : *this) {
        if (c->IsNew())
            c->ApplyEdit();  // a contact added before it was stored
        // When the account's key differs from the one read, no link counts as stored and every
        // contact is written in full.
        const bool wasLinked = linked.contains(c.get()) && accountNum == m_accountNumRead;
        const bool wasDefault = m_stored.defaults.value(c.get());
        if (!wasLinked) {
            // -1 is written for a true default and 0 for false.
            db.execute(QStringLiteral("UPDATE Contacts SET AccountNum = ?, [Default] = ? WHERE ContactNum = ?"),
                       {accountNum, c->IsDefault() ? -1 : 0, c->ContactNum()});
            continue;
        }
        if (wasDefault == c->IsDefault())
            continue;
        // The default contact another user chose meanwhile is not overwritten unseen.
        const int n =
            db.execute(QStringLiteral("UPDATE Contacts SET [Default] = ? WHERE ContactNum = ? AND AccountNum = ? "
                                      "AND Nz([Default], 0) %1 0")
                           .arg(wasDefault ? QStringLiteral("<>") : QStringLiteral("=")),
                       {c->IsDefault() ? -1 : 0, c->ContactNum(), accountNum});
        if (n == 0)
            ftora::raiseChangedMeanwhile(QStringLiteral("account"), QStringLiteral("clsAccount"));
    }
}

void clsAccountContacts::committed()
{
    for (const Ptr &c : m_removed) {
        c->setAccountNum(0);
        c->setIsDefault(false);
        c->linkStored();
    }
    for (const Ptr &c : *this) {
        // Only after the transaction succeeds do the in-memory contacts take the account number
        // and mark that store wrote.
        c->setAccountNum(m_accountNum);
        c->linkStored();
    }
    m_removed.clear();
    m_editStart.reset();
    m_stored = snapshot();
    m_accountNumRead = m_accountNum;
}

void clsAccountContacts::beginEdit()
{
    // Nested edits keep the first snapshot.
    if (!m_editStart)
        m_editStart = snapshot();
}

void clsAccountContacts::cancelEdit(bool toStored)
{
    // Without an edit in progress, both kinds of cancel fall back to the stored state.
    const State back = (!toStored && m_editStart) ? *m_editStart : m_stored;
    restore(back);
    m_editStart.reset();
}

void clsAccountContacts::addRules(clsBrokenRules &rules, const QString &noun) const
{
    int n = 0;
    for (const Ptr &c : *this) {
        ++n;
        // n counts every contact, so the number in a message is the contact's position even when
        // earlier contacts are skipped.
        if (c->IsNew() || c->IsDirty())
            rules.AddNumbered(noun, n, *c->BrokenRules());
    }
}
