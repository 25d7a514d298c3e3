// Opens the event editor on a small sample event and takes a screenshot of the screen for
// every page and every inner tab (import -window root). Run under an X server with a window
// manager:  FEASTORA_HOME=<empty folder> DISPLAY=:11 eventeditorshots <output folder> [--huge]
// With --huge the event carries the largest rental the library takes and a service charge of
// 9000 % on it, and the payments dialog is shot too: every amount box at its widest; then a
// discount past its box's range is typed (the refused key's message and the box are shot), and
// a service-charge rate too large for it (the refusal and the box afterwards are shot).
// Without, the invoice is printed at the end on a printer that writes PDF files into the shot
// folder, and the Invoicing page is shot after it.
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/RegisterEditors.h"
#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsName.h"
#include "ftora700/clsTask.h"
#include "output/OutputForms.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/NumberEdit.h"
#include "platform/report/Printers.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "tools/ShotKit.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

using shotkit::shoot;

// Every page of the editor; the pages with a strip of their own once per inner tab.
void everyPageAndTab(QWidget *w)
{
    w->raise();
    w->activateWindow();
    auto *details = w->findChild<IndexTab *>(QStringLiteral("tabDetails"));
    const QHash<int, QString> inner = {{0, QStringLiteral("tabSelections")},
                                       {1, QStringLiteral("tabNotes")},
                                       {3, QStringLiteral("tabLocation")},
                                       {4, QStringLiteral("tabAddresses")}};
    for (int i = 0; i < details->NumTabs(); ++i) {
        details->SetCurrTab(i);
        auto *strip = inner.contains(i) ? w->findChild<IndexTab *>(inner.value(i)) : nullptr;
        if (!strip) {
            shoot(QStringLiteral("frmEvent-%1").arg(i + 1));
            continue;
        }
        // Moving the event between on and off premise asks first: the tool says OK.
        const auto switchTo = [&](int tab, const QString &question) {
            if (i == 3 && tab != strip->CurrTab())
                shotkit::answerNextBox(QMessageBox::Ok, question);
            strip->SetCurrTab(tab);
        };
        const int keep = strip->CurrTab();
        for (int j = 0; j < strip->NumTabs(); ++j) {
            switchTo(j, QStringLiteral("frmEvent-%1-%2-question").arg(i + 1).arg(j + 1));
            shoot(QStringLiteral("frmEvent-%1-%2").arg(i + 1).arg(j + 1));
        }
        switchTo(keep, QStringLiteral("frmEvent-%1-back-question").arg(i + 1));
    }
    w->hide();
}

// A discount past its box's range and a rate too large for the event's amounts, typed with real
// keys.
void refusal(QWidget *w)
{
    w->raise();
    w->activateWindow();
    w->findChild<IndexTab *>(QStringLiteral("tabDetails"))->SetCurrTab(frmEvent::PageSummary);
    // A key past the discount's range is refused with the range; "15" stays typed, untaken.
    QLineEdit *discount = w->findChild<NumberEdit *>(QStringLiteral("adblDiscountPercent"))->lineEdit();
    discount->setFocus();
    discount->selectAll();
    shotkit::settle();
    shotkit::answerNextBox(QMessageBox::Ok, QStringLiteral("range-refused-message"));
    shotkit::typeText(QStringLiteral("150"));
    shotkit::settle(1500);
    shoot(QStringLiteral("range-refused-after"));
    discount->selectAll();
    shotkit::typeText(QStringLiteral("0"));

    QLineEdit *rate = w->findChild<NumberEdit *>(QStringLiteral("adblServiceChgPercent"))->lineEdit();
    rate->setFocus();
    rate->selectAll();
    shotkit::settle();
    // The rate is taken when the user leaves the box.
    shotkit::answerNextBox(QMessageBox::Ok, QStringLiteral("refused-rate-message"));
    shotkit::typeText(QStringLiteral("9500"));
    shotkit::pressKey(QStringLiteral("Tab"));
    shotkit::settle(1500);
    shoot(QStringLiteral("refused-rate-after"));
    w->hide();
}

// The invoice printed, then the Invoicing page with the number it was given.
void printInvoice(QWidget *w)
{
    w->raise();
    w->activateWindow();
    shotkit::withHook(
        QStringLiteral("frmPrint"),
        [](QWidget *print) {
            auto *types = print->findChild<ListCombo *>(QStringLiteral("acboTypes"));
            types->SetListIndex(types->FindRow(1, QStringLiteral("Invoices")));
            shoot(print, QStringLiteral("frmPrint"));
            print->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        },
        [w] { w->findChild<QAction *>(QStringLiteral("mnuFilePrint"))->trigger(); });
    w->findChild<IndexTab *>(QStringLiteral("tabDetails"))->SetCurrTab(frmEvent::PageInvoicing);
    shoot(QStringLiteral("invoicing-after-print"));
    w->hide();
}

}  // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    shotkit::start(argc, argv);
    shotkit::openLibrary();
    RegisterEditors::RegisterForms();
    modEvents::RegisterForms();

    clsCompany company;
    company.Load();
    company.setTime1Label(QStringLiteral("Arrive:"));
    company.setTime2Label(QStringLiteral("Start:"));
    company.setTime3Label(QStringLiteral("End:"));
    company.setTime4Label(QStringLiteral("Depart:"));
    company.Save();

    clsAccount account;
    account.setAccountID(QStringLiteral("ACME"));
    account.setAccountName(QStringLiteral("Acme Widgets Incorporated"));
    account.BillToName().setFullName(QStringLiteral("Ms. Carol Diaz"));
    account.BillToAddress().setFullAddress(QStringLiteral("400 Commerce Way\nSpringfield, IL 62704"));
    account.setBillToDepartment(QStringLiteral("Accounts Payable"));
    account.setBillToPhone1(QStringLiteral("2175550142"));
    account.setBillToFax(QStringLiteral("2175550199"));
    account.setExemptNum(QStringLiteral("EX-4471"));
    account.setTerms(QStringLiteral("Net 30"));
    account.ApplyEdit();

    auto event = std::make_shared<clsEvent>();
    event->setEventName(QStringLiteral("Spring Product Launch Reception"));
    event->setEventDate(QStringLiteral("4/17/2027"));
    event->setTime1(QStringLiteral("5:00 PM"));
    event->setTime2(QStringLiteral("6:00 PM"));
    event->setTime3(QStringLiteral("9:30 PM"));
    event->setTime4(QStringLiteral("10:30 PM"));
    event->ChangeAccount(account.AccountNum());
    event->setEstCount(180);
    event->setGtyCount(165);
    event->setStatus(2);
    event->Contact().Name().setFullName(QStringLiteral("Mr. Dan Ortiz"));
    event->Contact().Address().setFullAddress(QStringLiteral("12 Lake Street\nSpringfield, IL 62702"));
    event->Contact().setPhone1(QStringLiteral("21755501231234"));
    event->Contact().setEMail(QStringLiteral("dan.ortiz@example.com"));
    event->Contact().setWebsite(QStringLiteral("www.example.com"));
    event->setContactPosition(QStringLiteral("Event Coordinator"));
    event->setClientNotes(QStringLiteral("Client would like a vegetarian option at every station."));
    event->setKitchenNotes(QStringLiteral("No nuts in any dish."));
    event->setPONmbr(QStringLiteral("PO-2027-118"));
    event->setDueDate(QStringLiteral("5/17/2027"));
    event->setInvoiceMsg(QStringLiteral("Thank you for choosing us."));
    const bool huge = argc > 2 && QLatin1String(argv[2]) == QLatin1String("--huge");
    if (huge) {
        event->setServiceChgRate(Currency::fromRaw(9000 * Currency::kScale));
        event->setServiceChgOnRental(true);
        event->ItemsOf(QLatin1Char('c'))
            ->Add(QStringLiteral("Tent"), QStringLiteral("c01"), {}, QStringLiteral("Each"), {},
                  Currency::fromRaw(100000 * Currency::kScale), 99999999.99, false);
        event->Payments().Add(QStringLiteral("Deposit"), QStringLiteral("2/1/2027"), {}, QStringLiteral("Check"), {},
                              Currency::fromRaw(1000 * Currency::kScale));
    }
    event->ApplyEdit();
    for (const auto &[what, status] :
         {std::pair{"Confirm the final guest count", "Not Started"}, std::pair{"Order ivory linens", "Completed"}}) {
        auto task = event->Tasks().Add();
        task->setDescription(QString::fromLatin1(what));
        task->setDueDate(QStringLiteral("4/10/2027"));
        task->setDueTime(QStringLiteral("9:30 AM"));
        task->setStatus(QString::fromLatin1(status));
        task->ApplyEdit();
    }
    auto loaded = std::make_shared<clsEvent>();
    loaded->Load(event->EventNum());

    shotkit::openRecord(QStringLiteral("frmEvent"), loaded, [](QWidget *w) { everyPageAndTab(w); });
    if (huge) {
        shotkit::openRecord(QStringLiteral("frmPayments"), loaded, [](QWidget *w) {
            w->raise();
            w->activateWindow();
            shoot(QStringLiteral("frmPayments"));
        });
        shotkit::openRecord(QStringLiteral("frmEvent"), loaded, [](QWidget *w) { refusal(w); });
        // The payment changed here was deleted at another desk: the save asks, No goes on
        // without it.
        loaded->Load(loaded->EventNum());
        shotkit::openRecord(QStringLiteral("frmEvent"), loaded, [loaded](QWidget *w) {
            w->raise();
            w->activateWindow();
            loaded->Payments().Item(1)->setAmount(Currency::fromRaw(1500 * Currency::kScale));
            shotkit::exec(QStringLiteral("DELETE FROM Payments"));
            shotkit::answerNextBox(QMessageBox::No, QStringLiteral("deleted-part-question"));
            w->findChild<QAction *>(QStringLiteral("mnuFileSave"))->trigger();
            w->findChild<IndexTab *>(QStringLiteral("tabDetails"))->SetCurrTab(frmEvent::PageSummary);
            shoot(QStringLiteral("deleted-part-after-no"));
            w->hide();
        });
    } else {
        OutputForms::Register();
        report::addFakePrinter(QStringLiteral("Shots"), shotkit::folder() + QStringLiteral("/jobs"));
        report::setCurrentPrinter(QStringLiteral("Shots"));
        shotkit::openRecord(QStringLiteral("frmEvent"), loaded, [](QWidget *w) { printInvoice(w); });
    }

    modCommon::g_objApp.reset();
    return 0;
}
