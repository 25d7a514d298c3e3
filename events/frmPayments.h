#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class clsEvent;
class clsPayment;
class CurrencyEdit;
class DateTimeEdit;
class IndexTab;
class LongEdit;
class MaskEdit;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class SpreadGrid;

// The deposits and payments of one event, with its account, invoice and ageing data and the
// account's bill-to block. Every change of the grid goes into the event's payments at once;
// the dialog never stores. "Save And Close" (result 1) tells the opener to keep the changes,
// any other close (result 2) to drop them.
class frmPayments : public QDialog, public clsIObjectDialog<clsEvent> {
    Q_OBJECT
public:
    explicit frmPayments(QWidget *parent = nullptr);
    ~frmPayments() override;

    void SetObject(std::shared_ptr<clsEvent> object) override;
    int DoModal() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // Controls, by their names.
    QGroupBox *fraGeneral;
    QLineEdit *txtAccountName;
    QLineEdit *txtAccountID;
    QLineEdit *txtEventName;
    DateTimeEdit *adatEventDate;
    LongEdit *alngInvoiceNum;
    DateTimeEdit *adatInvoiceDate;
    DateTimeEdit *adatDueDate;
    LongEdit *alngAged;
    IndexTab *tabPayments;
    SpreadGrid *spsPayments;
    QPushButton *cmdDelete;
    CurrencyEdit *acurBalance;
    QLineEdit *txtBTName;
    QLineEdit *txtBTDepartment;
    QPlainTextEdit *txtBTAddress;
    MaskEdit *amskBTPhone1;
    MaskEdit *amskBTPhone2;
    MaskEdit *amskBTFax;
    QPushButton *cmdEditBillTo;
    QMenuBar *mnuBar;
    QToolBar *tlbToolbar;
    QAction *mnuFileSendMail;
    QAction *mnuFileSaveClose;
    QAction *mnuFileCloseNoSave;
    QAction *mnuActionsWeb;
    QAction *mnuActionsMail;
    QAction *mnuActionsWordLetter;
    QAction *mnuActionsWordMailMerge;

    // Grid columns.
    enum {
        colKey = 1,
        colType,
        colDate,
        colPostedBy,
        colMethod,
        colReference,
        colAmount,
        colCount = colAmount
    };

    QWidget *buildGeneral();
    QWidget *buildPaymentsPage();
    QWidget *buildBillToPage();
    void buildMenus();
    void buildToolbar();

    void SetupForm();
    void SetupColumns();
    void LoadPaymentMethods();
    void DisplayObject();
    void LoadPayments();
    void SetRowColor(int row);
    void RecolorRows();
    void SetMenuState();
    void SetDeleteState();
    bool Writable() const;
    std::shared_ptr<clsPayment> GetRowPayment(int row);

    void spsPayments_EditMode(int col, int row, int mode, bool changeMade);
    void cmdDelete_Click();
    void cmdEditBillTo_Click();
    void mnuFileSaveClose_Click();
    void mnuFileCloseNoSave_Click();
    void mnuFileSendMail_Click();
    void BrowseWebPage();
    void CreateMailMessage();
    void mnuActionsWordLetter_Click();
    void mnuActionsWordMailMerge_Click();
    void m_objEvent_SummaryChanged();

    std::shared_ptr<clsEvent> m_objEvent;
    bool m_writable = false;
    int m_iResult = 2;
};
