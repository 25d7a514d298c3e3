/*
 * Builds, loads, validates and stores the company record. The constructor declares the Master
 * fields and then the company address fields, and builds the address object on this record's
 * store, so the address reads and writes columns of the same row. Load reads by key 0. The save
 * hooks add the invoice-number rule, demand a system administrator and write only the one row.
 */
#include "ftora700/clsCompany.h"

#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

using ftora::FieldKind;

clsCompany::clsCompany() : clsRecord(QStringLiteral("Master"), {}, QStringLiteral("company information"), {})
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("CompanyName"), FieldKind::Text, 50, QStringLiteral("company name")},
        {QStringLiteral("Phone1"), FieldKind::Text, 10, QStringLiteral("company phone 1")},
        {QStringLiteral("Phone2"), FieldKind::Text, 10, QStringLiteral("company phone 2")},
        {QStringLiteral("Fax"), FieldKind::Text, 10, QStringLiteral("company fax")},
        {QStringLiteral("EMail"), FieldKind::Text, 50, QStringLiteral("company e-mail")},
        {QStringLiteral("Website"), FieldKind::Text, 80, QStringLiteral("company website")},
        {QStringLiteral("NextInvoice"), FieldKind::Long, 0, QStringLiteral("next invoice number")},
        {QStringLiteral("Time1Label"), FieldKind::Text, 10, QStringLiteral("time #1 label")},
        {QStringLiteral("Time2Label"), FieldKind::Text, 10, QStringLiteral("time #2 label")},
        {QStringLiteral("Time3Label"), FieldKind::Text, 10, QStringLiteral("time #3 label")},
        {QStringLiteral("Time4Label"), FieldKind::Text, 10, QStringLiteral("time #4 label")},
    };
    defs += clsAddress::fieldDefs({}, QStringLiteral("company"));
    defineFields(defs);
    m_address = std::make_shared<clsAddress>(sharedStore(), QString());
    // A new object starts at invoice 1, the lowest value addRules accepts, and this is set before
    // markCreated ends construction.
    setNextInvoice(1);
    markCreated();
}

void clsCompany::Load()
{
    loadRecord(0);
}

void clsCompany::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Both ends are included: 1 and 99999 pass, while 0 or 100000 add the NextInvoice rule.
    rules.Assert(NextInvoice() < 1 || NextInvoice() > 99999, QStringLiteral("NextInvoice"),
                 QStringLiteral("The next invoice number must lie between 1 and 99999."));
}

void clsCompany::checkSaveRights() const
{
    ftora::requireSysAdmin(QStringLiteral("change the company information"));
}

void clsCompany::storeRecord(dao::Database &db)
{
    // The one row; Version, any column not declared here and any field this object did not
    // change (NextInvoice moves on while the object is open) stay as they are.
    storeOnlyRow(db);
}
