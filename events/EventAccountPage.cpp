// The event editor's account info page.
#include "events/EventAccountPage.h"

#include "editors/EditorLayout.h"
#include "events/EventFormParts.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsName.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/MaskEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using EditorLayout::kFaxMask;
using EditorLayout::kPhoneMask;
using EventForms::displayOnly;

// Builds a two-tab page: Contact, whose boxes write into the event's contact as they change, and
// Bill To, whose boxes only show the account's block. The tab control fills the page with no
// margin.
EventAccountPage::EventAccountPage(QWidget *parent) : EventPage("fraAccount", parent)
{
    QWidget *page = this;
    // Taken from the parent when there is one, else from this page; displayOnly uses its Button
    // colour as the grey background of the bill-to boxes.
    const QPalette window = parent ? parent->palette() : palette();
    tabAddresses = new IndexTab(page);
    tabAddresses->setObjectName(QStringLiteral("tabAddresses"));
    tabAddresses->SetCaption(QStringLiteral("C&ontact|&Bill To"));

    // Contact: written into the event's contact at once.
    txtContactName =
        textBox("txtContactName", 80, [this](const QString &t) { m_objThis->Contact().Name().setFullName(t); });
    cmdContactName = button("cmdContactName", QStringLiteral("Name..."), [this] { cmdContactName_Click(); });
    txtContactPosition =
        textBox("txtContactPosition", 40, [this](const QString &t) { m_objThis->setContactPosition(t); });
    txtContactAddress = memoBox("txtContactAddress", 256,
                                [this](const QString &t) { m_objThis->Contact().Address().setFullAddress(t); });
    cmdContactAddress =
        button("cmdContactAddress", QStringLiteral("Address..."), [this] { cmdContactAddress_Click(); });
    amskContactPhone1 =
        maskBox("amskContactPhone1", kPhoneMask, [this](const QString &t) { m_objThis->Contact().setPhone1(t); });
    amskContactPhone2 =
        maskBox("amskContactPhone2", kPhoneMask, [this](const QString &t) { m_objThis->Contact().setPhone2(t); });
    amskContactFax = maskBox("amskContactFax", kFaxMask, [this](const QString &t) { m_objThis->Contact().setFax(t); });
    txtContactEMail = textBox("txtContactEMail", 50, [this](const QString &t) { m_objThis->Contact().setEMail(t); });
    txtContactWebsite =
        textBox("txtContactWebsite", 80, [this](const QString &t) { m_objThis->Contact().setWebsite(t); });
    // E-mail and website are styled as links, underlined with blue text, yet remain ordinary
    // editable boxes.
    for (QLineEdit *link : {txtContactEMail, txtContactWebsite}) {
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        QPalette p = link->palette();
        p.setColor(QPalette::Text, Qt::blue);
        link->setPalette(p);
    }
    // Contact grid: name on row 0, position on row 1, addressAndPhones from row 2, and e-mail and
    // website on rows 5 and 6, so the helper's block takes rows 2 to 4; row 7 takes the spare
    // height.
    auto *c = new QGridLayout(tabAddresses->Page(0));
    c->addWidget(cmdContactName, 0, 0);
    c->addWidget(txtContactName, 0, 1, 1, 3);
    c->addWidget(label(QStringLiteral("Position:"), txtContactPosition), 1, 0);
    c->addWidget(txtContactPosition, 1, 1, 1, 3);
    addressAndPhones(c, 2, cmdContactAddress, txtContactAddress, amskContactPhone1, amskContactPhone2, amskContactFax);
    c->addWidget(label(QStringLiteral("e-mail:"), txtContactEMail), 5, 0);
    c->addWidget(txtContactEMail, 5, 1, 1, 3);
    c->addWidget(label(QStringLiteral("Website:"), txtContactWebsite), 6, 0);
    c->addWidget(txtContactWebsite, 6, 1, 1, 3);
    c->setColumnStretch(1, 1);
    c->setRowStretch(7, 1);

    // Bill to: the account's own block, display only.
    txtBTName = textBox("txtBTName", 0, nullptr);
    // No callback is given: nothing typed here would reach the event, as the bill-to block belongs
    // to the account.
    txtBTDepartment = textBox("txtBTDepartment", 60, nullptr);
    txtBTAddress = memoBox("txtBTAddress", 0, nullptr);
    amskBTPhone1 = maskBox("amskBTPhone1", kPhoneMask, nullptr);
    amskBTPhone2 = maskBox("amskBTPhone2", kPhoneMask, nullptr);
    amskBTFax = maskBox("amskBTFax", kFaxMask, nullptr);
    // Each bill-to box is made read-only, greyed and left out of the Tab order by
    // EventForms::displayOnly.
    for (QWidget *w : std::initializer_list<QWidget *>{txtBTName, txtBTDepartment, txtBTAddress, amskBTPhone1,
                                                       amskBTPhone2, amskBTFax})
        displayOnly(w, window);
    // This button is the one way to change the bill-to block; it opens the account dialog.
    cmdEditBillTo = button("cmdEditBillTo", QStringLiteral("&Edit"), [this] { cmdEditBillTo_Click(); });
    auto *b = new QGridLayout(tabAddresses->Page(1));
    b->addWidget(label(QStringLiteral("Name:"), txtBTName), 0, 0);
    b->addWidget(txtBTName, 0, 1, 1, 3);
    b->addWidget(label(QStringLiteral("Dept.:"), txtBTDepartment), 1, 0);
    b->addWidget(txtBTDepartment, 1, 1, 1, 3);
    // Bill To gets a plain Address caption where Contact has a button, since the address is only
    // shown here.
    addressAndPhones(b, 2, label(QStringLiteral("Address:"), txtBTAddress), txtBTAddress, amskBTPhone1, amskBTPhone2,
                     amskBTFax);
    auto *edit = new QHBoxLayout;
    edit->addStretch();
    edit->addWidget(cmdEditBillTo);
    b->addLayout(edit, 5, 0, 1, 4);
    b->setColumnStretch(1, 1);
    b->setRowStretch(6, 1);

    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tabAddresses);
}

// Empties every box on both tabs and returns to the Contact tab; the masked boxes are emptied with
// SetText, as text.
void EventAccountPage::clear()
{
    for (QLineEdit *e :
         {txtContactName, txtContactPosition, txtContactEMail, txtContactWebsite, txtBTName, txtBTDepartment})
        e->clear();
    txtContactAddress->clear();
    txtBTAddress->clear();
    for (MaskEdit *m : {amskContactPhone1, amskContactPhone2, amskContactFax, amskBTPhone1, amskBTPhone2, amskBTFax})
        m->SetText(QString());
    tabAddresses->SetCurrTab(0);
}

void EventAccountPage::display()
{
    // The bill-to boxes are left as they are here; they change only through displayAccount.
    displayContact();
}

void EventAccountPage::displayAccount()
{
    // The event must already have an account, since it is dereferenced without a check.
    const auto account = m_objThis->Account();
    txtBTName->setText(account->BillToName().FullName());
    txtBTDepartment->setText(account->BillToDepartment());
    txtBTAddress->setPlainText(account->BillToAddress().FullAddress());
    amskBTPhone1->SetText(account->BillToPhone1());
    amskBTPhone2->SetText(account->BillToPhone2());
    amskBTFax->SetText(account->BillToFax());
}

void EventAccountPage::displayContact()
{
    // The contact is taken by reference and only read; the position comes from the event itself,
    // not from the contact.
    clsEventContact &contact = m_objThis->Contact();
    txtContactName->setText(contact.Name().FullName());
    txtContactAddress->setPlainText(contact.Address().FullAddress());
    amskContactPhone1->SetText(contact.Phone1());
    amskContactPhone2->SetText(contact.Phone2());
    amskContactFax->SetText(contact.Fax());
    txtContactEMail->setText(contact.EMail());
    txtContactWebsite->setText(contact.Website());
    txtContactPosition->setText(m_objThis->ContactPosition());
}

// The account dialog returns 1 when accepted; only then is the edit applied to the account and
// accountEdited emitted.
void EventAccountPage::cmdEditBillTo_Click()
{
    const auto account = m_objThis->Account();
    if (modEvents::EditAccountFromEvent(this, account) == 1) {
        account->ApplyEdit();
        emit accountEdited();
    }
}

void EventAccountPage::cmdContactName_Click()
{
    // The name dialog works on the contact's name and updates txtContactName; the last argument is
    // the procedure name, in the same form HandleError is given elsewhere on these pages.
    EditNamePart(m_objThis->Contact().Name(), txtContactName, QStringLiteral("frmEventDetails.cmdContactName"));
}

void EventAccountPage::cmdContactAddress_Click()
{
    // Called without the error number that the delivery block's handlers pass to leave one error
    // unreported.
    EditAddressPart(m_objThis->Contact().Address(), txtContactAddress,
                    QStringLiteral("frmEventDetails.cmdContactAddress"));
}
