/*
 * Declares the modal dialog that edits a clsCompany through clsIObjectDialog: the caller passes
 * the object to SetObject and then calls DoModal. Its controls are grouped by tab page, with a
 * tips checkbox and OK and Cancel below the tab control. Alongside the company it holds an options
 * object and a document collection, plus four strings next to the document selectors.
 */
#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

// Only pointers to these types appear here, so forward declarations are enough and files that
// include this header do not pull in the full definitions.
class CheckBox;
class CheckEdit;
class DoubleEdit;
class IndexTab;
class ListCombo;
class LongEdit;
class MaskEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class clsCompany;
class clsDocuments;
class clsOptions;

// "Options": the company data and the program-wide defaults. Both objects are written only
// at OK, the company first.
class frmOptions : public QDialog, public clsIObjectDialog<clsCompany> {
    Q_OBJECT
public:
    explicit frmOptions(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsCompany> company) override;
    int DoModal() override;

protected:
    // Overridden from QObject; returning true from it stops an event before it reaches the watched
    // object.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IndexTab *tabOptions;
    // Company
    QLineEdit *txtCompany;
    QPlainTextEdit *txtAddress;
    QPushButton *cmdAddress;
    MaskEdit *amskPhone1;
    MaskEdit *amskPhone2;
    MaskEdit *amskFax;
    QLineEdit *txtEMail;
    QLineEdit *txtWebsite;
    // Accounts
    ListCombo *acboAccountTypes;
    QLineEdit *txtTerms;
    DoubleEdit *adblTaxRate;
    // Events
    DoubleEdit *adblServiceChgPercent;
    CheckEdit *achkFood;
    CheckEdit *achkBeverage;
    CheckEdit *achkRental;
    CheckEdit *achkMiscellaneous;
    CheckEdit *achkLabor;
    CheckEdit *achkUseItemPricing;
    CheckBox *chkTaxOnFood;
    CheckBox *chkTaxOnLabor;
    CheckBox *chkTaxOnServiceChg;
    QGroupBox *fraLocation;
    QRadioButton *optOnPremise;
    QRadioButton *optOffPremise;
    ListCombo *acboTypes;
    ListCombo *acboDocuments;
    QLabel *lblDetails;
    // Miscellaneous
    QLineEdit *txtTime1Label;
    QLineEdit *txtTime2Label;
    QLineEdit *txtTime3Label;
    QLineEdit *txtTime4Label;
    LongEdit *alngNextInvoice;
    QLineEdit *txtInvoiceMsg;
    // Below the tabs
    CheckBox *chkShowTips;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void DisplayObject();
    void SelectDefaultDocument();
    void StoreSelectedDocument();
    int GetSelectedDocumentType() const;
    qint32 GetSelectedAccountType() const;
    QString GetSelectedDocumentDescription() const;
    void acboTypes_Click();
    void acboDocuments_Click();
    void cmdAddress_Click();
    void cmdOK_Click();
    // Returns a reference, so a caller can assign through it to the string it yields for a
    // document type.
    QString &storedDocument(int documentType);

    std::shared_ptr<clsCompany> m_objThis;
    std::shared_ptr<clsOptions> m_objOptions;
    std::shared_ptr<clsDocuments> m_colDocuments;
    QString m_sFunctionSheet;
    QString m_sInvoice;
    QString m_sProposal;
    QString m_sNone;
};
