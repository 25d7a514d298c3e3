#pragma once

#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsCollection.h"
#include "ftora700/clsContact.h"

#include <QHash>

#include <optional>
#include <vector>

namespace dao {
class Database;
}  // namespace dao

// The contacts of an account, keyed "<ContactNum>*". Contacts are records of their own: the
// account's save writes only which contacts belong to it and which one is the default.
// Removing a contact unlinks it from the account, it stays a contact. The first contact
// added to an account without a default becomes the default; removing the default makes
// the first remaining contact the default.
class clsAccountContacts : public ftora::Collection<clsContact> {
    using Base = ftora::Collection<clsContact>;

public:
    const Ptr &Add(Ptr contact);
    void Remove(int position);
    void Remove(const QString &key);
    // Makes the contact with that key the default (and no other).
    void SetDefault(const QString &key);
    // The default contact, or null when none is marked.
    Ptr DefaultContact() const;

    bool IsDirty() const;
    // The rules of contacts that the account's save would store ("Contact 2: ...").
    void addRules(clsBrokenRules &rules, const QString &noun) const;

    // ---- for the account --------------------------------------------------------
    void load(dao::Database &db, qint64 accountNum);
    // Inside the account's transaction: stores new contacts, writes links and marks.
    void store(dao::Database &db, qint64 accountNum);
    void committed();
    void writeFailed() {}
    void beginEdit();
    void cancelEdit(bool toStored);

private:
    struct State {
        std::vector<Entry> entries;
        QList<Ptr> removed;
        QHash<const clsContact *, bool> defaults;
    };
    State snapshot() const;
    void restore(const State &state);
    void markFirstIfNone();

    State m_stored;
    std::optional<State> m_editStart;
    QList<Ptr> m_removed;
    qint64 m_accountNum = 0;
    qint64 m_accountNumRead = 0;  // the account whose links the stored state holds
};
