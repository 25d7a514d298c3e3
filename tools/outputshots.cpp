// Opens the mail and search dialogs on a new database and takes a screenshot of the screen
// for each (import -window root). Run under an X server with a window manager:
//   FEASTORA_HOME=<folder holding Docs500.txt and Documents/> DISPLAY=:17 outputshots <output folder>
#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsSearch.h"
#include "output/OutputForms.h"
#include "output/frmSelectDocument.h"
#include "output/frmSendMail.h"
#include "platform/controls/ColumnList.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "tools/ShotKit.h"

#include <QDir>
#include <QRadioButton>
#include <QWidget>

#include <functional>

using shotkit::shoot;
using shotkit::withHook;

// Takes the shots in a fixed order: search, document choice, then mail. Each withHook call gets
// the form name, a hook that receives the form's widget to shoot and drive it, and a lambda that
// opens it with DoModal.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    shotkit::start(argc, argv);
    shotkit::openLibrary();
    // The output forms are registered before CreateForm looks frmSearch up by name.
    OutputForms::Register();

    auto search = std::make_shared<clsSearch>();
    // The search object is loaded with "A" before the form exists. The same shared object is later
    // handed to the dialog through SetObject.
    search->Load(QStringLiteral("A"));
    std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmSearch")));
    withHook(
        QStringLiteral("frmSearch"),
        [](QWidget *w) {
            shoot(w, QStringLiteral("frmSearch-1"));
            // Between is clicked before both values are filled, so the second shot shows the range
            // form of the search.
            w->findChild<QRadioButton *>(QStringLiteral("optBetween"))->click();
            w->findChild<MaskEdit *>(QStringLiteral("amskValue1"))->SetText(QStringLiteral("03/01/2003"));
            w->findChild<MaskEdit *>(QStringLiteral("amskValue2"))->SetText(QStringLiteral("03/31/2003"));
            shoot(w, QStringLiteral("frmSearch-2"));
            w->hide();
        },
        [&] {
            auto *d = modForms::As<clsIObjectDialog<clsSearch>>(w.get());
            d->SetObject(search);
            d->DoModal();
        });

    frmSelectDocument select;
    withHook(
        QStringLiteral("frmSelectDocument"),
        [](QWidget *w) {
            shoot(w, QStringLiteral("frmSelectDocument-1"));
            auto *types = w->findChild<ListCombo *>(QStringLiteral("acboTypes"));
            // FindRow looks for Invoices in column 1 of the types combo, and that row becomes the
            // selection for the second shot.
            types->SetListIndex(types->FindRow(1, QStringLiteral("Invoices")));
            shoot(w, QStringLiteral("frmSelectDocument-2"));
            w->hide();
        },
        [&] { select.DoModal(); });

    frmSendMail mail;
    mail.setMailTo(QStringLiteral("ann.lee@example.com"));
    mail.setCCList(QStringLiteral("events@example.com"));
    mail.setSubject(QStringLiteral("Your catering order"));
    mail.setMessage(QStringLiteral("Dear Ann,\n\nthe menu for March 7 is attached.\n\nBest regards"));
    withHook(
        QStringLiteral("frmSendMail"),
        [](QWidget *w) {
            shoot(w, QStringLiteral("frmSendMail"));
            // Every hook here ends by hiding its dialog after its last shot.
            w->hide();
        },
        [&] { mail.DoModal(); });

    // Resetting the global application object here releases it while mail, select, the search form
    // and app still exist, before main's locals are destroyed.
    modCommon::g_objApp.reset();
    return 0;
}
