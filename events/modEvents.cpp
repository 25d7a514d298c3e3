/*
 * Registers the event-management windows with the form registry under their class names. It also
 * holds two helpers the event windows share: one opens the account editor on a given account, and
 * one puts the company's names for the four event times on labels.
 */
#include "events/modEvents.h"

#include "common/clsIObjectDialog.h"
#include "common/modForms.h"
#include "events/frmEvent.h"
#include "events/frmEventItem.h"
#include "events/frmNewEvent.h"
#include "events/frmPayments.h"
#include "events/frmReservation.h"
#include "events/frmSelectItems.h"
#include "events/frmSelectList.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsCompany.h"

#include <QLabel>

namespace modEvents {

namespace {

template <class W>
void add(const char *name)
{
    // The lambda captures nothing, so each request for the form by that name builds a new W under
    // the parent it is given.
    modForms::RegisterForm(QString::fromLatin1(name), [](QWidget *parent) -> QWidget * { return new W(parent); });
}

}  // namespace

void RegisterForms()
{
    add<frmEvent>("frmEvent");
    add<frmSelectList>("frmSelectList");
    add<frmEventItem>("frmEventItem");
    add<frmSelectItems>("frmSelectItems");
    add<frmNewEvent>("frmNewEvent");
    add<frmReservation>("frmReservation");
    add<frmPayments>("frmPayments");
}

int EditAccountFromEvent(QWidget *owner, const std::shared_ptr<clsAccount> &account)
{
    // The unique_ptr owns the editor window, so the window is deleted when this function returns,
    // after DoModal has finished.
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmAccount"), owner));
    // Opened from inside the event, the account editor starts no second account.
    if (auto *enableNew = dynamic_cast<clsIEnableNew *>(window.get()))
        enableNew->EnableNew(false);
    // The result of As is used without a null check, so whatever is registered as frmAccount must
    // implement clsIObjectDialog<clsAccount>.
    auto *editor = modForms::As<clsIObjectDialog<clsAccount>>(window.get());
    editor->SetObject(account);
    return editor->DoModal();
}

void SetTimeLabels(QLabel *time1, QLabel *time2, QLabel *time3, QLabel *time4)
{
    // A fresh company object is loaded on each call, so the labels show the names stored at that
    // moment.
    clsCompany company;
    company.Load();
    time1->setText(company.Time1Label());
    time2->setText(company.Time2Label());
    time3->setText(company.Time3Label());
    time4->setText(company.Time4Label());
}

}  // namespace modEvents
