#pragma once

#include "editors/BoundControls.h"

#include <QWidget>

#include <memory>

class clsEvent;
class DateTimeEdit;
class LongEdit;
class QLineEdit;
class QPushButton;

// The event editor's invoicing page: purchase order, due date, terms and message written into
// the event; the invoice number and date, the age and the account's exemption only shown.
class EventInvoicingPage : public QWidget, protected BoundControls {
    Q_OBJECT
public:
    explicit EventInvoicingPage(QWidget *parent = nullptr);

    void setEvent(std::shared_ptr<clsEvent> event);
    // While loading the boxes write nothing into the event.
    void setLoading(bool loading) { m_bLoading = loading; }
    void clear();
    // The event's invoicing; the account's part comes with displayAccount().
    void display();
    // What the event takes from its account: the exemption number.
    void displayAccount();
    // The terms, which a change of account may bring.
    void displayTerms();

private:
    void btnUseDefaults_Click();

    std::shared_ptr<clsEvent> m_objThis;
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
