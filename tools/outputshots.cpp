// Opens the mail and search dialogs on a new database and takes a screenshot of the screen
// for each (import -window root). Run under an X server with a window manager:
//   FEASTORA_HOME=<folder holding Docs500.txt and Documents/> DISPLAY=:17 outputshots <output folder>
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
#include "shell/clsIObjectDialog.h"
#include "shell/modCommon.h"
#include "shell/modForms.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

QString g_out;

void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(QWidget *w, const QString &name)
{
    w->raise();
    w->activateWindow();
    settle();
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s\n", qPrintable(file));
}

// Runs the window's DoModal with the steps instead of the user, then closes it.
void withHook(const QString &form, const std::function<void(QWidget *)> &steps, const std::function<void()> &doModal)
{
    ui::setModalHook(form, [steps](QWidget *w) {
        steps(w);
        w->hide();
    });
    doModal();
    ui::setModalHook(form, {});
}

}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(g_out);
    modCommon::InstallErrorReporter();
    modCommon::g_objApp = std::make_shared<clsApplication>();
    modCommon::g_objApp->Initialize(QString());
    OutputForms::Register();

    auto search = std::make_shared<clsSearch>();
    search->Load(QStringLiteral("A"));
    std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmSearch")));
    withHook(QStringLiteral("frmSearch"),
             [](QWidget *w) {
                 shoot(w, QStringLiteral("frmSearch-1"));
                 w->findChild<QRadioButton *>(QStringLiteral("optBetween"))->click();
                 w->findChild<MaskEdit *>(QStringLiteral("amskValue1"))->SetText(QStringLiteral("03/01/2003"));
                 w->findChild<MaskEdit *>(QStringLiteral("amskValue2"))->SetText(QStringLiteral("03/31/2003"));
                 shoot(w, QStringLiteral("frmSearch-2"));
             },
             [&] {
                 auto *d = modForms::As<clsIObjectDialog<clsSearch>>(w.get());
                 d->SetObject(search);
                 d->DoModal();
             });

    frmSelectDocument select;
    withHook(QStringLiteral("frmSelectDocument"),
             [](QWidget *w) {
                 shoot(w, QStringLiteral("frmSelectDocument-1"));
                 auto *types = w->findChild<ListCombo *>(QStringLiteral("acboTypes"));
                 types->SetListIndex(types->FindRow(1, QStringLiteral("Invoices")));
                 shoot(w, QStringLiteral("frmSelectDocument-2"));
             },
             [&] { select.DoModal(); });

    frmSendMail mail;
    mail.setMailTo(QStringLiteral("ann.lee@example.com"));
    mail.setCCList(QStringLiteral("events@example.com"));
    mail.setSubject(QStringLiteral("Your catering order"));
    mail.setMessage(QStringLiteral("Dear Ann,\n\nthe menu for March 7 is attached.\n\nBest regards"));
    withHook(QStringLiteral("frmSendMail"), [](QWidget *w) { shoot(w, QStringLiteral("frmSendMail")); },
             [&] { mail.DoModal(); });

    modCommon::g_objApp.reset();
    return 0;
}
