/*
 * Declares clsOptions, a clsRecord over the single Options row. Typed getters and setters each map
 * to one named field through the base class's text, longValue, currency and value accessors.
 * Setters change only the values held in memory until Save runs ApplyEdit. Options that work as
 * switches are ints rather than bools, except DefaultOnPremise, which is the only Bool field.
 */
#pragma once

#include "ftora700/clsRecord.h"

#include "platform/runtime/Currency.h"

// The program-wide defaults (the one row of Options). The application keeps one object for
// the whole run, so a change made by one window is seen by the next even before Save.
// Save needs a system administrator.
class clsOptions : public clsRecord {
    Q_OBJECT
public:
    clsOptions();

    // Reads the row; a database without one keeps the defaults (Save then writes one).
    void Load();
    // There is no separate insert or update path; ApplyEdit reaches the storeRecord override.
    void Save() { ApplyEdit(); }

    // 1 unless the stored row holds another value.
    int ShowTips() const { return longValue(QStringLiteral("ShowTips")); }
    void setShowTips(int v) { setLongValue(QStringLiteral("ShowTips"), v); }
    // 0 corporate, 1 social.
    int DefaultAccountType() const { return longValue(QStringLiteral("DefaultAccountType")); }
    // Any int is stored here; addRules reports values other than 0 or 1 when saving.
    void setDefaultAccountType(int v) { setLongValue(QStringLiteral("DefaultAccountType"), v); }
    // Percent.
    Currency SalesTaxRate() const { return currency(QStringLiteral("SalesTaxRate")); }
    // A percentage held as Currency, so 8.25 means 8.25 percent. addRules accepts 0 to 100.
    void setSalesTaxRate(Currency v) { setCurrency(QStringLiteral("SalesTaxRate"), v); }
    QString Terms() const { return text(QStringLiteral("Terms")); }
    // The field is declared with at most 50 characters.
    void setTerms(const QString &v) { setText(QStringLiteral("Terms"), v); }

    Currency ServiceChgRate() const { return currency(QStringLiteral("ServiceChgRate")); }
    // A percentage; addRules accepts 0 to 10000.
    void setServiceChgRate(Currency v) { setCurrency(QStringLiteral("ServiceChgRate"), v); }
    int ServiceChgOnFood() const { return longValue(QStringLiteral("ServiceChgOnFood")); }
    // The ServiceChgOn switches are Long fields with no rule, so any int is kept as given.
    void setServiceChgOnFood(int v) { setLongValue(QStringLiteral("ServiceChgOnFood"), v); }
    int ServiceChgOnBeverages() const { return longValue(QStringLiteral("ServiceChgOnBeverages")); }
    void setServiceChgOnBeverages(int v) { setLongValue(QStringLiteral("ServiceChgOnBeverages"), v); }
    int ServiceChgOnRental() const { return longValue(QStringLiteral("ServiceChgOnRental")); }
    void setServiceChgOnRental(int v) { setLongValue(QStringLiteral("ServiceChgOnRental"), v); }
    int ServiceChgOnMiscellaneous() const { return longValue(QStringLiteral("ServiceChgOnMiscellaneous")); }
    void setServiceChgOnMiscellaneous(int v) { setLongValue(QStringLiteral("ServiceChgOnMiscellaneous"), v); }
    int ServiceChgOnLabor() const { return longValue(QStringLiteral("ServiceChgOnLabor")); }
    void setServiceChgOnLabor(int v) { setLongValue(QStringLiteral("ServiceChgOnLabor"), v); }

    int UseItemPricing() const { return longValue(QStringLiteral("UseItemPricing")); }
    // UseItemPricing and the TaxOn switches are also unchecked Long fields.
    void setUseItemPricing(int v) { setLongValue(QStringLiteral("UseItemPricing"), v); }
    int TaxOnFood() const { return longValue(QStringLiteral("TaxOnFood")); }
    void setTaxOnFood(int v) { setLongValue(QStringLiteral("TaxOnFood"), v); }
    int TaxOnLabor() const { return longValue(QStringLiteral("TaxOnLabor")); }
    void setTaxOnLabor(int v) { setLongValue(QStringLiteral("TaxOnLabor"), v); }
    int TaxOnServiceChg() const { return longValue(QStringLiteral("TaxOnServiceChg")); }
    void setTaxOnServiceChg(int v) { setLongValue(QStringLiteral("TaxOnServiceChg"), v); }
    bool DefaultOnPremise() const { return value(QStringLiteral("DefaultOnPremise")).toBool(); }
    // The only Bool field; it is written as a bool QVariant.
    void setDefaultOnPremise(bool v) { setValue(QStringLiteral("DefaultOnPremise"), v); }

    // File names of the default document of types 1, 2 and 3 (empty for none).
    QString DefaultFunctionSheetDocument() const { return text(QStringLiteral("DefaultFunctionSheetDocument")); }
    // Each default-document name is declared with at most 40 characters.
    void setDefaultFunctionSheetDocument(const QString &v)
    {
        setText(QStringLiteral("DefaultFunctionSheetDocument"), v);
    }
    QString DefaultInvoiceDocument() const { return text(QStringLiteral("DefaultInvoiceDocument")); }
    void setDefaultInvoiceDocument(const QString &v) { setText(QStringLiteral("DefaultInvoiceDocument"), v); }
    QString DefaultProposalDocument() const { return text(QStringLiteral("DefaultProposalDocument")); }
    void setDefaultProposalDocument(const QString &v) { setText(QStringLiteral("DefaultProposalDocument"), v); }

    QString InvoiceMessage() const { return text(QStringLiteral("InvoiceMessage")); }
    // Declared with at most 255 characters.
    void setInvoiceMessage(const QString &v) { setText(QStringLiteral("InvoiceMessage"), v); }
    // The folder of document and report files; the program folder's "Documents" unless set.
    QString DocumentPath() const;
    // Setting an empty or blank path makes DocumentPath return the default folder.
    void setDocumentPath(const QString &v) { setText(QStringLiteral("DocumentPath"), v); }

protected:
    void addRules(clsBrokenRules &rules) const override;
    void checkSaveRights() const override;
    void storeRecord(dao::Database &db) override;
};
