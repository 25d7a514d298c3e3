/*
 * Keeps the program-wide options as a clsRecord over the Options table, with no key field and no
 * parent. The constructor declares every field and seeds the defaults. Load replaces those
 * defaults with the stored row when there is one. The class supplies the rule, rights and store
 * overrides for clsRecord, and storeRecord writes through storeOnlyRow. DocumentPath falls back to
 * a folder under the program folder when no path is set.
 */
#include "ftora700/clsOptions.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "platform/runtime/Paths.h"

#include <QDir>

using ftora::FieldKind;

clsOptions::clsOptions() : clsRecord(QStringLiteral("Options"), {}, QStringLiteral("options"), {})
{
    // Builds a Long field with no length limit. It is used for the on/off switches and for the
    // account-type code.
    auto flag = [](const char *name, const char *label) {
        return ftora::FieldDef{QString::fromLatin1(name), FieldKind::Long, 0, QString::fromLatin1(label)};
    };
    defineFields({
        flag("ShowTips", "show tips switch"),
        flag("DefaultAccountType", "default account type"),
        {QStringLiteral("SalesTaxRate"), FieldKind::Currency, 0, QStringLiteral("sales tax rate")},
        {QStringLiteral("Terms"), FieldKind::Text, 50, QStringLiteral("terms")},
        {QStringLiteral("ServiceChgRate"), FieldKind::Currency, 0, QStringLiteral("service charge rate")},
        flag("ServiceChgOnFood", "service charge on food"),
        flag("ServiceChgOnBeverages", "service charge on beverages"),
        flag("ServiceChgOnRental", "service charge on rental"),
        flag("ServiceChgOnMiscellaneous", "service charge on miscellaneous"),
        flag("ServiceChgOnLabor", "service charge on labor"),
        flag("UseItemPricing", "line item pricing switch"),
        flag("TaxOnFood", "tax on food"),
        flag("TaxOnLabor", "tax on labor"),
        flag("TaxOnServiceChg", "tax on service charge"),
        {QStringLiteral("DefaultOnPremise"), FieldKind::Bool, 0, QStringLiteral("default location")},
        {QStringLiteral("DefaultFunctionSheetDocument"), FieldKind::Text, 40,
         QStringLiteral("default function sheet document")},
        {QStringLiteral("DefaultInvoiceDocument"), FieldKind::Text, 40, QStringLiteral("default invoice document")},
        {QStringLiteral("DefaultProposalDocument"), FieldKind::Text, 40, QStringLiteral("default proposal document")},
        {QStringLiteral("InvoiceMessage"), FieldKind::Text, 255, QStringLiteral("invoice message")},
        {QStringLiteral("DocumentPath"), FieldKind::Text, 255, QStringLiteral("document folder")},
    });
    // ShowTips starts at 1. Load seeds the same value into its scratch store.
    setShowTips(1);
    markCreated();
}

void clsOptions::Load()
{
    dao::Database &db = ftora::database();
    // Reads into a scratch store with the same layout, so a missing row or a failed read leaves
    // the current values untouched. guardEngine hands back the lambda's bool.
    const bool found = ftora::guardEngine(QStringLiteral("Reading the options"), [&] {
        ftora::FieldStore fresh(store().layout());
        fresh.set(QStringLiteral("ShowTips"), 1);
        // An empty key means the table's only row. A false result means there is no row, so the
        // defaults stay.
        if (!ftora::loadRow(db, table(), {}, {}, fresh))
            return false;
        store().setValues(fresh.values());
        return true;
    });
    // The record is marked stored only when a row was read. Otherwise it stays new, and a later
    // Save writes the first row.
    if (found)
        markStored();
}

QString clsOptions::DocumentPath() const
{
    const QString path = text(QStringLiteral("DocumentPath")).trimmed();
    // A blank or whitespace-only setting gives "<program folder>/Documents". A set path is
    // returned trimmed.
    return path.isEmpty() ? QDir(Paths::programFolder()).filePath(QStringLiteral("Documents")) : path;
}

void clsOptions::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    const Currency tax = SalesTaxRate(), service = ServiceChgRate();
    // fromRaw(100 * kScale) is 100.00, so rates from 0 to 100 inclusive pass: 8.25 passes, while
    // -1 and 100.01 are reported.
    rules.Assert(tax < Currency() || tax > Currency::fromRaw(100 * Currency::kScale), QStringLiteral("SalesTaxRate"),
                 QStringLiteral("The sales tax rate must lie between 0 and 100 percent."));
    // The same check with an upper bound of 10000 percent.
    rules.Assert(service < Currency() || service > Currency::fromRaw(10000 * Currency::kScale),
                 QStringLiteral("ServiceChgRate"),
                 QStringLiteral("The service charge rate must lie between 0 and 10000 percent."));
    // The setter accepts any int; only 0 and 1 pass here.
    rules.Assert(DefaultAccountType() != 0 && DefaultAccountType() != 1, QStringLiteral("DefaultAccountType"),
                 QStringLiteral("The default account type must be Corporate or Social."));
}

void clsOptions::checkSaveRights() const
{
    // Any user who is not a system administrator is refused.
    ftora::requireSysAdmin(QStringLiteral("change the options"));
}

void clsOptions::storeRecord(dao::Database &db)
{
    // The one row; the sign-in switch in it belongs to the security object and stays as is,
    // and so does every option this object did not change.
    storeOnlyRow(db);
}
