/*
 * Declares a contact block's fields as the name and address fields followed by phones, fax and,
 * with mail, e-mail and website, each under the block's prefix. Clear walks that same list, so any
 * field added to it is also emptied.
 */
#include "ftora700/clsEventContact.h"

clsEventContact::clsEventContact(std::shared_ptr<ftora::FieldStore> store, QString prefix, bool withMail)
    : m_store(std::move(store)), m_prefix(std::move(prefix)), m_withMail(withMail),
      m_name(std::make_unique<clsName>(m_store, m_prefix)), m_address(std::make_unique<clsAddress>(m_store, m_prefix))
{
}

QList<ftora::FieldDef> clsEventContact::fieldDefs(const QString &p, const QString &label, bool withMail)
{
    using ftora::FieldKind;
    QList<ftora::FieldDef> defs = clsName::fieldDefs(p, label);
    defs += clsAddress::fieldDefs(p, label);
    defs += {
        {p + QStringLiteral("Phone1"), FieldKind::Text, 15, label + QStringLiteral(" phone 1")},
        {p + QStringLiteral("Phone2"), FieldKind::Text, 15, label + QStringLiteral(" phone 2")},
        {p + QStringLiteral("Fax"), FieldKind::Text, 10, label + QStringLiteral(" fax")},
    };
    if (withMail)
        defs += {
            {p + QStringLiteral("Email"), FieldKind::Text, 50, label + QStringLiteral(" e-mail")},
            {p + QStringLiteral("Website"), FieldKind::Text, 80, label + QStringLiteral(" website")},
        };
    return defs;
}

void clsEventContact::Clear()
{
    // Clearing needs no label, so an empty one is passed.
    for (const ftora::FieldDef &d : fieldDefs(m_prefix, {}, m_withMail))
        m_store->set(d.name, QString());
}

QString clsEventContact::digits(const QString &text)
{
    QString out;
    // For "(555) 12-34" the result is "5551234"; text with no digits gives an empty string.
    for (const QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}
