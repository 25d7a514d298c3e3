// The event editor's invoicing page.
#include "events/EventInvoicingPage.h"

#include "common/modCommon.h"
#include "events/EventFormParts.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/NumberEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using EventForms::displayOnly;

// Builds one grid of invoicing boxes. Purchase order, due date, terms and message write into the
// event as they change; exemption number, invoice number, invoice date and age are read-only and
// greyed with the parent's palette when there is a parent.
EventInvoicingPage::EventInvoicingPage(QWidget *parent) : EventPage("fraInvoicing", parent, QStringLiteral("h:nn ap"))
{
    const QPalette window = parent ? parent->palette() : palette();
    txtPONum = textBox("txtPONum", 0, [this](const QString &t) { m_objThis->setPONmbr(t); });
    txtExemptNum = textBox("txtExemptNum", 20, nullptr);
    displayOnly(txtExemptNum, window);
    alngInvoiceNum = new LongEdit(this);
    alngInvoiceNum->setObjectName(QStringLiteral("alngInvoiceNum"));
    // Invoice numbers show without thousands separators, so 12345 does not appear as 12,345.
    alngInvoiceNum->SetThousands(false);
    displayOnly(alngInvoiceNum, window);
    // No callback: the invoice date is only shown, never written back.
    adatInvoiceDate = dateBox("adatInvoiceDate", nullptr);
    displayOnly(adatInvoiceDate, window);
    // The due date box hands its text to the event.
    adatDueDate = dateBox("adatDueDate", [this](const QString &t) { m_objThis->setDueDate(t); });
    alngAged = new LongEdit(this);
    alngAged->setObjectName(QStringLiteral("alngAged"));
    displayOnly(alngAged, window);
    txtInvoiceTerms = textBox("txtInvoiceTerms", 0, [this](const QString &t) { m_objThis->setInvoiceTerms(t); });
    txtInvoiceMsg = textBox("txtInvoiceMsg", 0, [this](const QString &t) { m_objThis->setInvoiceMsg(t); });
    btnUseDefaults = button("btnUseDefaults", QStringLiteral("&Use Defaults"), [this] { btnUseDefaults_Click(); });

    auto *g = new QGridLayout(this);
    g->addWidget(label(QStringLiteral("P.O.#:"), txtPONum), 0, 0);
    g->addWidget(txtPONum, 0, 1);
    g->addWidget(label(QStringLiteral("Exempt #:"), txtExemptNum), 0, 2);
    g->addWidget(txtExemptNum, 0, 3);
    g->addWidget(label(QStringLiteral("Invoice #:"), alngInvoiceNum), 1, 0);
    g->addWidget(alngInvoiceNum, 1, 1);
    g->addWidget(label(QStringLiteral("Invoice Date:"), adatInvoiceDate), 1, 2);
    g->addWidget(adatInvoiceDate, 1, 3);
    g->addWidget(label(QStringLiteral("Due Date:"), adatDueDate), 2, 0);
    g->addWidget(adatDueDate, 2, 1);
    g->addWidget(label(QStringLiteral("Aged:"), alngAged), 2, 2);
    g->addWidget(alngAged, 2, 3);
    g->addWidget(label(QStringLiteral("Terms:"), txtInvoiceTerms), 3, 0);
    g->addWidget(txtInvoiceTerms, 3, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Message:"), txtInvoiceMsg), 4, 0);
    g->addWidget(txtInvoiceMsg, 4, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUseDefaults);
    g->addLayout(buttons, 5, 0, 1, 4);
    // Columns 1 and 3 share the spare width equally and row 6 the spare height, keeping the rows
    // at the top.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(6, 1);
}

// The age is set to 0 rather than cleared, unlike the invoice number and dates, so a blank form
// shows an age of 0.
void EventInvoicingPage::clear()
{
    txtPONum->clear();
    txtExemptNum->clear();
    txtInvoiceTerms->clear();
    txtInvoiceMsg->clear();
    alngInvoiceNum->Clear();
    adatDueDate->Clear();
    alngAged->SetValue(0.0);
    adatInvoiceDate->Clear();
}

void EventInvoicingPage::display()
{
    const clsEvent &e = *m_objThis;
    // The due date goes in as text, the same form the box hands back to setDueDate.
    adatDueDate->SetText(e.DueDate());
    displayInvoiceNumber();
    txtPONum->setText(e.PONmbr());
    txtInvoiceTerms->setText(e.InvoiceTerms());
    txtInvoiceMsg->setText(e.InvoiceMsg());
}

void EventInvoicingPage::displayInvoiceNumber()
{
    const clsEvent &e = *m_objThis;
    // An invalid stored invoice date, meaning none, leaves the box empty; otherwise only the date
    // part is shown, month and day without leading zeros and a four-digit year.
    adatInvoiceDate->SetText(e.InvoiceDate().isValid() ? e.InvoiceDate().date().toString(QStringLiteral("M/d/yyyy"))
                                                       : QString());
    alngAged->SetValue(double(e.Aged()));
    // An invoice number of 0 or less means none was given, and the box is cleared rather than
    // showing 0.
    if (e.InvoiceNum() > 0)
        alngInvoiceNum->SetValue(double(e.InvoiceNum()));
    else
        alngInvoiceNum->Clear();
}

void EventInvoicingPage::displayAccount()
{
    // The exemption number is read from the event's account, which must be set.
    txtExemptNum->setText(m_objThis->Account()->ExemptNum());
}

void EventInvoicingPage::displayTerms()
{
    txtInvoiceTerms->setText(m_objThis->InvoiceTerms());
}

void EventInvoicingPage::btnUseDefaults_Click()
{
    // Only message and terms take the application's defaults; the purchase order and due date are
    // left as they are.
    const auto options = modCommon::g_objApp->Options();
    // Not loading: both boxes write their members as for a typed change.
    txtInvoiceMsg->setText(options->InvoiceMessage());
    txtInvoiceTerms->setText(options->Terms());
}
