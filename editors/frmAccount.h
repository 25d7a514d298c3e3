#pragma once

#include "editors/EditorFrame.h"
#include "ftora700/clsAccount.h"

class CheckBox;
class DateTimeEdit;
class KeyedListView;
class ListCombo;
class MaskEdit;
class NumberEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SpreadGrid;

// The account editor: the "General" frame above the pages, the account's contacts, its
// bill-to and deliver-to blocks, invoicing terms, and read-only sales statistics.
class frmAccount : public RecordEditor<clsAccount> {
    Q_OBJECT
public:
    explicit frmAccount(QWidget *parent = nullptr);

    // General
    QLineEdit *txtAccountName;
    MaskEdit *amskAccountID;
    ListCombo *acboTypes;
    ListCombo *acboSalesperson;
    // Contacts
    KeyedListView *lvwContacts;
    QPushButton *cmdAddContact;
    QPushButton *cmdEditContact;
    QPushButton *cmdRemoveContact;
    QPushButton *cmdDefaultContact;
    // Bill To
    QLineEdit *txtBTName;
    QPushButton *cmdBTName;
    QLineEdit *txtBTDepartment;
    QPlainTextEdit *txtBTAddress;
    QPushButton *cmdBTAddress;
    MaskEdit *amskBTPhone1;
    MaskEdit *amskBTPhone2;
    MaskEdit *amskBTFax;
    QPushButton *cmdBTSameAsContact;
    // Deliver To
    QLineEdit *txtDTName;
    QPushButton *cmdDTName;
    QLineEdit *txtDTLocation;
    QPlainTextEdit *txtDTAddress;
    QPushButton *cmdDTAddress;
    MaskEdit *amskDTPhone1;
    MaskEdit *amskDTPhone2;
    MaskEdit *amskDTFax;
    QPushButton *cmdDTSameAsContact;
    // Invoicing
    QLineEdit *txtTerms;
    NumberEdit *adblDiscountPercent;
    NumberEdit *adblTaxRate;
    CheckBox *chkTaxExempt;
    QLineEdit *txtReferenceNum;
    // Statistics
    SpreadGrid *spsStatistics;
    NumberEdit *acurLastPaymentAmount;
    DateTimeEdit *adatLastPayment;
    DateTimeEdit *adatLastEvent;
    DateTimeEdit *adatNextEvent;

protected:
    void InitForm() override;
    void DisplayObject() override;
    void BrowseWebPage() override;
    void CreateMailMessage() override;
    void WriteLetter() override;
    QString MergeCriterion() override;
    void CreateMergeData(const QString &dataFile, const QString &criterion) override;

private:
    void buildGeneral();
    void buildContacts();
    void buildBillTo();
    void buildDeliverTo();
    void buildInvoicing();
    void buildStatistics();

    void ShowTaxExemptState();
    void SameAsContact(bool billTo);
    std::shared_ptr<clsContact> actingContact() const;
    std::shared_ptr<clsContact> selectedContact() const;

    void InitContactColumns();
    void LoadContactList();
    void setContactRow(int row, const clsContact &contact);
    void RefreshContactIcons();
    void EnableContactButtons();
    int openContact(const std::shared_ptr<clsContact> &contact);
    void cmdAddContact_Click();
    void cmdEditContact_Click();
    void cmdRemoveContact_Click();
    void cmdDefaultContact_Click();
    void ShowStatistics();

    QPoint m_lastPress;
};
