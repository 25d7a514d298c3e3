#pragma once

#include "events/EventPage.h"

class IndexTab;
class MaskEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The event editor's account info page: the event's contact, written into the event as it
// is typed, and the account's bill-to block, only shown and edited in the account dialog.
class EventAccountPage : public EventPage {
    Q_OBJECT
public:
    explicit EventAccountPage(QWidget *parent = nullptr);

    // Blank boxes, the contact tab chosen.
    void clear() override;
    // The contact; the bill-to block comes with displayAccount().
    void display() override;
    // The contact and position shown again (a change of account may bring them).
    void displayContact();
    // The bill-to block of the event's account.
    void displayAccount();

signals:
    // The account was edited and stored: what the window shows of it is out of date.
    void accountEdited();

private:
    void cmdEditBillTo_Click();
    void cmdContactName_Click();
    void cmdContactAddress_Click();

    IndexTab *tabAddresses = nullptr;
    // Contact
    QLineEdit *txtContactName = nullptr;
    QPushButton *cmdContactName = nullptr;
    QLineEdit *txtContactPosition = nullptr;
    QPlainTextEdit *txtContactAddress = nullptr;
    QPushButton *cmdContactAddress = nullptr;
    MaskEdit *amskContactPhone1 = nullptr;
    MaskEdit *amskContactPhone2 = nullptr;
    MaskEdit *amskContactFax = nullptr;
    QLineEdit *txtContactEMail = nullptr;
    QLineEdit *txtContactWebsite = nullptr;
    // Bill to
    QLineEdit *txtBTName = nullptr;
    QLineEdit *txtBTDepartment = nullptr;
    QPlainTextEdit *txtBTAddress = nullptr;
    MaskEdit *amskBTPhone1 = nullptr;
    MaskEdit *amskBTPhone2 = nullptr;
    MaskEdit *amskBTFax = nullptr;
    QPushButton *cmdEditBillTo = nullptr;
};
