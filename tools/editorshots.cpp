// Opens every record editor and dialog on a small sample database, page by page, and takes a
// screenshot of the screen for each (import -window root). Run under an X server with a
// window manager:  FEASTORA_HOME=<empty folder> DISPLAY=:16 editorshots <output folder>
#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/RegisterEditors.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsAlarm.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsEmployee.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsName.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsVenue.h"
#include "platform/controls/IndexTab.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "tools/ShotKit.h"

#include <QDir>
#include <QWidget>

namespace {

using shotkit::everyPage;
using shotkit::shoot;

// Opens a record window through shotkit::openRecord with everyPage as the user's steps. A window
// with a tab strip gives one shot per page, named shotName-1, shotName-2 and so on, and a window
// without one gives a single shot named shotName. beforeModal is passed on unchanged.
template <class T>
void open(const QString &form, std::shared_ptr<T> object, const QString &shotName,
          const std::function<void(QWidget *)> &beforeModal = {})
{
    shotkit::openRecord(
        form, std::move(object), [shotName](QWidget *w) { everyPage(w, shotName); }, beforeModal);
}

}  // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // The shot folder comes from the first argument, or is "shots" without one, and it is made
    // before any shot is taken.
    shotkit::start(argc, argv);
    // The shared application and its database must exist before any record object below is made or
    // saved.
    shotkit::openLibrary();
    // Registers the editor windows so that modForms::CreateForm can build them by name inside
    // openRecord.
    RegisterEditors::RegisterForms();

    auto employee = std::make_shared<clsEmployee>();
    employee->Name()->setFullName(QStringLiteral("Dr. Ann B Lee"));
    employee->Address()->setFullAddress(QStringLiteral("1 Main Street\nSuite 400\nSpringfield, IL 62701"));
    employee->setPosition(QStringLiteral("Head Chef"));
    employee->setDepartment(QStringLiteral("Kitchen"));
    employee->setEmployeeID(QStringLiteral("ABL"));
    employee->setPhone1(QStringLiteral("2175550100"));
    employee->setEMail(QStringLiteral("ann.lee@example.com"));
    employee->setDOB(QStringLiteral("3/5/1970"));
    employee->setPayRate(Currency::fromDouble(24.5));
    employee->setIsSalesperson(1);
    employee->ApplyEdit();
    open(QStringLiteral("frmEmployee"), employee, QStringLiteral("frmEmployee"));

    // The name and address objects held by the employee open in their own detail dialogs, so these
    // shots carry the values set on the employee above.
    open(QStringLiteral("frmNameDetails"), employee->Name(), QStringLiteral("frmNameDetails"));
    open(QStringLiteral("frmAddressDetails"), employee->Address(), QStringLiteral("frmAddressDetails"));

    // The venue is handed to its editor without an ApplyEdit call, unlike the employee.
    auto venue = std::make_shared<clsVenue>();
    venue->setVenueName(QStringLiteral("Grand Hall"));
    venue->setContactName(QStringLiteral("Bo Ray"));
    venue->setSeatedCapacity(220);
    venue->setStandingCapacity(400);
    venue->setRentalFee(Currency::fromDouble(1750));
    venue->Address()->setFullAddress(QStringLiteral("2 Hall Road\nRiverton, WY 82501"));
    venue->setNotes(QStringLiteral("Deliveries through the side door."));
    open(QStringLiteral("frmVenue"), venue, QStringLiteral("frmVenue"));

    auto task = std::make_shared<clsTask>();
    task->setDescription(QStringLiteral("Call the florist about the centrepieces"));
    task->setDueDate(QStringLiteral("12/20/2026"));
    task->setDueTime(QStringLiteral("9:05 AM"));
    task->Alarm()->setAlarmDate(QStringLiteral("12/20/2026"));
    task->Alarm()->setAlarmTime(QStringLiteral("08:45 AM"));
    task->setNotes(QStringLiteral("Ask for white lilies."));
    task->ApplyEdit();
    open(QStringLiteral("frmTask"), task, QStringLiteral("frmTask"));
    // The alarm object held by the task opens in its own dialog and shows the alarm date and time
    // set above.
    open(QStringLiteral("frmAlarm"), task->Alarm(), QStringLiteral("frmAlarm"));

    auto contact = std::make_shared<clsContact>();
    contact->Name()->setFullName(QStringLiteral("Mrs. Carol Dunn"));
    contact->setCompany(QStringLiteral("Dunn & Daughters Events"));
    contact->setPosition(QStringLiteral("Event Planner"));
    contact->setDepartment(QStringLiteral("Sales"));
    contact->Address()->setFullAddress(QStringLiteral("14 Elm Street\nRiverton, WY 82501"));
    contact->setPhone1(QStringLiteral("3075550123"));
    contact->setFax(QStringLiteral("3075550199"));
    contact->setEMail(QStringLiteral("carol@dunn.example"));
    contact->setWebsite(QStringLiteral("www.dunn.example"));
    contact->ApplyEdit();
    // The contact is saved first. A task is then added to its task list and saved on its own, so
    // the list has one entry when the contact editor opens.
    auto contactTask = contact->Tasks().Add();
    contactTask->setDescription(QStringLiteral("Send the menu proposal"));
    contactTask->setDueDate(QStringLiteral("12/18/2026"));
    contactTask->setDueTime(QStringLiteral("2:30 PM"));
    contactTask->setStatus(QStringLiteral("Not Started"));
    contactTask->ApplyEdit();
    open(QStringLiteral("frmContact"), contact, QStringLiteral("frmContact"));

    auto account = std::make_shared<clsAccount>();
    account->setAccountName(QStringLiteral("Dunn & Daughters"));
    account->setAccountID(QStringLiteral("DUNN"));
    account->setSalespersonID(QStringLiteral("ABL"));
    account->setTerms(QStringLiteral("Net 30"));
    account->setTaxRate(Currency::fromDouble(6.25));
    account->BillToName().setFullName(QStringLiteral("Carol Dunn"));
    // The account's contact list takes the contact saved above and a second contact saved on its
    // own, which gives the account editor two rows.
    account->Contacts().Add(contact);
    auto second = std::make_shared<clsContact>();
    second->Name()->setFullName(QStringLiteral("Ed Dunn"));
    second->setPosition(QStringLiteral("Owner"));
    second->setPhone1(QStringLiteral("3075550144"));
    second->ApplyEdit();
    account->Contacts().Add(second);
    account->ApplyEdit();
    open(QStringLiteral("frmAccount"), account, QStringLiteral("frmAccount"));

    // The item gets a category only through beforeModal below, not through a setter on the object.
    auto item = std::make_shared<clsItem>();
    item->setDescription(QStringLiteral("Bruschetta with tomato and basil"));
    item->setItemCode(QStringLiteral("APP-101"));
    item->setCost(Currency::fromDouble(1.2));
    item->setPrice(Currency::fromDouble(4.25));
    item->setTaxable(1);
    item->setDetails(QStringLiteral("Served on a slate, three pieces per guest."));
    item->setPrepNotes(QStringLiteral("Toast the bread at the last minute."));
    // beforeModal runs on the item window before the item is handed to it. The window is reached
    // through its clsICategoryEditor interface and given category a1.
    open(QStringLiteral("frmItem"), item, QStringLiteral("frmItem"),
         [](QWidget *w) { modForms::As<clsICategoryEditor>(w)->setCategory(QStringLiteral("a1")); });

    // The application object is released before main returns, while ui::Application app still
    // exists, because locals are destroyed only after the return.
    modCommon::g_objApp.reset();
    return 0;
}
