#pragma once

#include "ftora700/FieldStore.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsName.h"

#include <memory>

// A person and address kept in the event's own row: the event contact (fields "Contact...")
// or the delivery block ("DeliverTo..."). It writes straight into the event's fields, so the
// event's IsDirty, CancelEdit and ApplyEdit cover it. Phones hold digits only.
class clsEventContact {
public:
    // withMail: the contact has e-mail and website fields; the delivery block has none.
    clsEventContact(std::shared_ptr<ftora::FieldStore> store, QString prefix, bool withMail);

    // The fields an event declares for a block with that prefix.
    static QList<ftora::FieldDef> fieldDefs(const QString &prefix, const QString &label, bool withMail);

    clsName &Name() { return *m_name; }
    const clsName &Name() const { return *m_name; }
    clsAddress &Address() { return *m_address; }
    const clsAddress &Address() const { return *m_address; }
    QString Phone1() const { return get("Phone1"); }
    void setPhone1(const QString &v) { set("Phone1", digits(v)); }
    QString Phone2() const { return get("Phone2"); }
    void setPhone2(const QString &v) { set("Phone2", digits(v)); }
    QString Fax() const { return get("Fax"); }
    void setFax(const QString &v) { set("Fax", digits(v)); }
    // Empty for the delivery block, which keeps neither; writing there changes nothing.
    QString EMail() const { return m_withMail ? get("Email") : QString(); }
    void setEMail(const QString &v)
    {
        if (m_withMail)
            set("Email", v.trimmed());
    }
    QString Website() const { return m_withMail ? get("Website") : QString(); }
    void setWebsite(const QString &v)
    {
        if (m_withMail)
            set("Website", v.trimmed());
    }

    // Empties every field of the block.
    void Clear();

    static QString digits(const QString &text);

private:
    QString get(const char *field) const { return m_store->get(m_prefix + QLatin1String(field)).toString(); }
    void set(const char *field, const QString &v) { m_store->set(m_prefix + QLatin1String(field), v); }

    std::shared_ptr<ftora::FieldStore> m_store;
    QString m_prefix;
    bool m_withMail;
    std::unique_ptr<clsName> m_name;
    std::unique_ptr<clsAddress> m_address;
};
