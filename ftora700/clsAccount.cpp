/*
 * Implements the account record. The constructor declares the Accounts columns, then appends the
 * bill-to and deliver-to contact columns that clsEventContact defines for each prefix. It builds
 * the name and address objects on the record's shared store. The lookups and queries run SQL
 * through guardEngine with a label for the step. Validation adds account rules on top of
 * clsRecord's own and those of the contacts, including a database check that the account I.D. is
 * unique.
 */
#include "ftora700/clsAccount.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/MergeData.h"
#include "ftora700/Session.h"
#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsEventContact.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

using ftora::FieldKind;

clsAccount::clsAccount()
    : clsRecord(QStringLiteral("Accounts"), QStringLiteral("AccountNum"), QStringLiteral("account"),
                QStringLiteral("Accounts"))
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("AccountNum"), FieldKind::Long, 0, QStringLiteral("account number")},
        {QStringLiteral("AccountID"), FieldKind::Text, 10, QStringLiteral("account I.D.")},
        {QStringLiteral("AccountName"), FieldKind::Text, 50, QStringLiteral("account name")},
        {QStringLiteral("Type"), FieldKind::Long, 0, QStringLiteral("account type")},
        {QStringLiteral("EmployeeId"), FieldKind::Text, 3, QStringLiteral("salesperson")},
        {QStringLiteral("TaxExempt"), FieldKind::Long, 0, QStringLiteral("tax-exempt flag")},
        {QStringLiteral("TaxExemptNum"), FieldKind::Text, 50, QStringLiteral("exemption number")},
        {QStringLiteral("SalesTaxRate"), FieldKind::Currency, 0, QStringLiteral("sales-tax rate")},
        {QStringLiteral("DiscountRate"), FieldKind::Currency, 0, QStringLiteral("discount rate")},
        {QStringLiteral("BillToDepartment"), FieldKind::Text, 40, QStringLiteral("bill-to department")},
        {QStringLiteral("DeliverToLocation"), FieldKind::Text, 40, QStringLiteral("delivery location")},
        {QStringLiteral("Terms"), FieldKind::Text, 50, QStringLiteral("terms")},
    };
    // Each pass appends one prefix's contact columns. These include the BillTo/DeliverTo phone and
    // fax fields that the header's getters read, which are not in the list above.
    for (const auto &[prefix, label] : {std::pair{QStringLiteral("BillTo"), QStringLiteral("bill-to")},
                                        std::pair{QStringLiteral("DeliverTo"), QStringLiteral("deliver-to")}})
        for (const ftora::FieldDef &d : clsEventContact::fieldDefs(prefix, label, false))
            defs << d;
    // The fields are defined before the name and address objects receive sharedStore().
    defineFields(defs);
    m_billToName = std::make_unique<clsName>(sharedStore(), QStringLiteral("BillTo"));
    m_billToAddress = std::make_unique<clsAddress>(sharedStore(), QStringLiteral("BillTo"));
    m_deliverToName = std::make_unique<clsName>(sharedStore(), QStringLiteral("DeliverTo"));
    m_deliverToAddress = std::make_unique<clsAddress>(sharedStore(), QStringLiteral("DeliverTo"));
    markCreated();
}

void clsAccount::Load(qint64 accountNum)
{
    loadRecord(accountNum);
}

bool clsAccount::Exists(qint64 accountNum)
{
    // A non-positive number returns false without touching the database.
    if (accountNum <= 0)
        return false;
    return ftora::guardEngine(QStringLiteral("Looking up the account"), [&] {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT Count(*) AS [N] FROM [Accounts] WHERE [AccountNum] = ?"), {accountNum});
        // Count(*) yields one row even when nothing matches. The eof test only guards the read.
        return !rs->eof() && rs->value(0).toInt() > 0;
    });
}

std::shared_ptr<clsContact> clsAccount::DefaultContact() const
{
    return m_contacts.DefaultContact();
}

std::shared_ptr<clsAccountStatistics> clsAccount::Statistics() const
{
    // A new account gets statistics for an empty I.D. Otherwise the I.D. is read from the
    // database, not from the field, so an unsaved edit of the I.D. does not change the figures.
    const QString id = IsNew() ? QString() : ftora::guardEngine(QStringLiteral("Reading the account"), [&] {
        auto rs = ftora::database().openRecordset(QStringLiteral("SELECT AccountID FROM Accounts WHERE AccountNum = ?"),
                                                  {AccountNum()});
        return rs->eof() ? QString() : rs->value(0).toString();
    });
    return std::make_shared<clsAccountStatistics>(id);
}

void clsAccount::CreateMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite,
                                 const QString &reserved, const QString &criterion) const
{
    ftora::checkMergeArguments(dataType, includeHeader, overwrite, reserved);
    // mergeCriterionKey takes the account number from the criterion, accepting the column as
    // AccountNum or A.AccountNum. This record's own number is passed as the fallback.
    const qint64 accountNum = ftora::mergeCriterionKey(
        criterion, {QStringLiteral("AccountNum"), QStringLiteral("A.AccountNum")}, AccountNum());
    // The LEFT JOIN keeps the account row when no contact is marked default; the contact columns
    // are then null. Default is stored as -1, which matches "<> 0".
    ftora::writeMergeData(dataFile, dataType, includeHeader, overwrite,
                          QStringLiteral("SELECT A.AccountName, A.AccountID, C.Prefix, C.FirstName, C.MiddleName, "
                                         "C.LastName, C.Suffix, C.Company, C.Position, C.Department, C.Street, C.City, "
                                         "C.State, C.Zip, C.Phone1, C.Phone2, C.Fax, C.email AS EMail, C.Website "
                                         "FROM Accounts AS A LEFT JOIN Contacts AS C ON (C.AccountNum = A.AccountNum "
                                         "AND C.[Default] <> 0) WHERE A.AccountNum = ?"),
                          {accountNum});
}

void clsAccount::setDigits(const QString &field, const QString &v)
{
    // Every phone and fax setter comes through here, so the stored text is what
    // clsEventContact::digits makes of the input.
    setText(field, clsEventContact::digits(v));
}

void clsAccount::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Trimmed so that a name of blanks only is reported. The I.D. needs no trim here because
    // setAccountID already trims.
    rules.Assert(AccountName().trimmed().isEmpty(), QStringLiteral("AccountName"),
                 QStringLiteral("The account needs a name."));
    rules.Assert(AccountID().isEmpty(), QStringLiteral("AccountID"),
                 QStringLiteral("The account needs an account I.D."));
    rules.Assert(AccountType() != 0 && AccountType() != 1, QStringLiteral("Type"),
                 QStringLiteral("The account type must be Corporate or Social."));
    // 100 in Currency's raw units, so a rate counts as a percentage and the allowed range is 0 to
    // 100 inclusive: 100.00 passes, 100.01 fails.
    const Currency hundred = Currency::fromRaw(100 * Currency::kScale);
    rules.Assert(TaxRate() < Currency() || TaxRate() > hundred, QStringLiteral("SalesTaxRate"),
                 QStringLiteral("The sales-tax rate must lie between 0 and 100."));
    rules.Assert(DiscountPercent() < Currency() || DiscountPercent() > hundred, QStringLiteral("DiscountRate"),
                 QStringLiteral("The discount must lie between 0 and 100."));
    m_billToName->checkRules(rules, QStringLiteral("bill-to"));
    m_deliverToName->checkRules(rules, QStringLiteral("deliver-to"));
    m_contacts.addRules(rules, QStringLiteral("Contact"));
    // Events find their account by its I.D.: it must be its own.
    if (!AccountID().isEmpty() && AccountID().size() <= 10) {
        const bool taken = ftora::guardEngine(QStringLiteral("Checking the account I.D."), [&] {
            auto rs = ftora::database().openRecordset(
                QStringLiteral("SELECT Count(*) FROM Accounts WHERE AccountID = ? AND AccountNum <> ?"),
                {AccountID(), AccountNum()});
            return !rs->eof() && rs->value(0).toInt() > 0;
        });
        // Reported under its own rule name, apart from the empty-I.D. rule on AccountID.
        rules.Assert(taken, QStringLiteral("AccountIDTaken"),
                     QStringLiteral("The account I.D. \"%1\" is used by another account.").arg(AccountID()));
    }
}
