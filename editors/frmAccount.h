/*
 * Declares the account editor as a RecordEditor over clsAccount, overriding the same hooks that
 * frmContact implements: InitForm, DisplayObject, and the web, mail, letter and merge actions. The
 * Bill To and Deliver To pages each hold their widgets in one AddressPage and are handled through
 * methods that take the matching AddressSide, so both pages share one path for building, display
 * and copying from a contact. The contact list has its own group of methods for columns, loading,
 * per-row text, icons, button enabling and modal editing through openContact.
 */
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

protected:
    void InitForm() override;
    void DisplayObject() override;
    void BrowseWebPage() override;
    void CreateMailMessage() override;
    void WriteLetter() override;
    QString MergeCriterion() override;
    void CreateMergeData(const QString &dataFile, const QString &criterion) override;

private:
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

    // The controls of the Bill To or the Deliver To page (txtBTName, txtBTDepartment, ... and
    // txtDTName, txtDTLocation, ...); struct AddressSide tells the two apart.
    struct AddressPage {
        // Every pointer starts as nullptr, so an AddressPage that buildAddressPage has not yet
        // filled holds no dangling widgets.
        QLineEdit *txtName = nullptr;
        QPushButton *cmdName = nullptr;
        QLineEdit *txtSecond = nullptr;  // department or location
        QPlainTextEdit *txtAddress = nullptr;
        QPushButton *cmdAddress = nullptr;
        MaskEdit *amskPhone1 = nullptr;
        MaskEdit *amskPhone2 = nullptr;
        MaskEdit *amskFax = nullptr;
        QPushButton *cmdSameAsContact = nullptr;
    };
    // Defined elsewhere; only the two constants below exist, and each pairs with m_billTo or
    // m_deliverTo when passed to the address-page methods.
    struct AddressSide;
    static const AddressSide kBillTo;
    static const AddressSide kDeliverTo;

    // The build methods create the controls of one section each; buildAddressPage runs once per
    // side.
    void buildGeneral();
    void buildContacts();
    void buildAddressPage(const AddressSide &side, AddressPage &page);
    void buildInvoicing();
    void buildStatistics();

    void ShowTaxExemptState();
    void DisplayAddressPage(const AddressSide &side, AddressPage &page);
    void SameAsContact(const AddressSide &side, AddressPage &page);
    // Two separate lookups of a contact, both returning shared ownership of it.
    std::shared_ptr<clsContact> actingContact() const;
    std::shared_ptr<clsContact> selectedContact() const;

    void InitContactColumns();
    void LoadContactList();
    void setContactRow(int row, const clsContact &contact);
    void RefreshContactIcons();
    void EnableContactButtons();
    // Opens a contact in a modal editor and returns its int result.
    int openContact(const std::shared_ptr<clsContact> &contact);
    void cmdAddContact_Click();
    void cmdEditContact_Click();
    void cmdRemoveContact_Click();
    void cmdDefaultContact_Click();
    void ShowStatistics();

    AddressPage m_billTo;
    AddressPage m_deliverTo;
    // A mouse-press position; frmContact keeps a field of the same kind to hit-test a
    // double-click.
    QPoint m_lastPress;
};
