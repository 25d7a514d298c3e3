#pragma once

#include "events/EventPage.h"

class DateTimeEdit;
class LongEdit;
class QLineEdit;
class QPushButton;

// The event editor's invoicing page: purchase order, due date, terms and message written into
// the event; the invoice number and date, the age and the account's exemption only shown.
class EventInvoicingPage : public EventPage {
    Q_OBJECT
public:
    explicit EventInvoicingPage(QWidget *parent = nullptr);

    void clear() override;
    // The event's invoicing; the account's part comes with displayAccount().
    void display() override;
    // What the event takes from its account: the exemption number.
    void displayAccount();
    // The terms, which a change of account may bring.
    void displayTerms();
    // The invoice number and date with the age, which printing may give the stored event.
    void displayInvoiceNumber();

private:
    void btnUseDefaults_Click();

    QLineEdit *txtPONum = nullptr;
    QLineEdit *txtExemptNum = nullptr;
    LongEdit *alngInvoiceNum = nullptr;
    DateTimeEdit *adatInvoiceDate = nullptr;
    DateTimeEdit *adatDueDate = nullptr;
    LongEdit *alngAged = nullptr;
    QLineEdit *txtInvoiceTerms = nullptr;
    QLineEdit *txtInvoiceMsg = nullptr;
    QPushButton *btnUseDefaults = nullptr;
};
