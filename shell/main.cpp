// vintra: the main program.
#include "editors/RegisterEditors.h"
#include "events/modEvents.h"
#include "output/OutputForms.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "shell/ShellForms.h"
#include "shell/frmLogo.h"
#include "shell/frmSplash.h"
#include "shell/modCommon.h"
#include "shell/modForms.h"
#include "shell/modMain.h"
#include "views/RegisterViews.h"

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    QApplication::setApplicationName(ui::applicationTitle());
    QApplication::setApplicationVersion(frmSplash::VersionText().mid(8));
    modCommon::InstallErrorReporter();
    // The views, editors and dialogs of the other subsystems register here, by form name
    // (modForms::RegisterForm), before Main; until then the main window shows their stand-ins.
    modForms::RegisterForm(QStringLiteral("frmLogo"), [](QWidget *parent) -> QWidget * { return new frmLogo(parent); });
    RegisterEditors::RegisterForms();
    modEvents::RegisterForms();
    ShellForms::Register();
    OutputForms::Register();
    views::RegisterForms();
    // The splash may close before the main window is up; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    bool failed = false;
    if (!modMain::Main(&failed))
        return failed ? 1 : 0;  // a reported failure, or a second copy or a cancelled sign-in
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
