// vintra: the main program.
#include "common/modCommon.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "shell/ProgramForms.h"
#include "shell/frmSplash.h"
#include "shell/modMain.h"

#include <QTimer>

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    QApplication::setApplicationName(ui::applicationTitle());
    QApplication::setApplicationVersion(frmSplash::VersionText().mid(8));
    modCommon::InstallErrorReporter();
    // Every window is registered by form name before Main.
    ProgramForms::Register();
    // The splash may close before the main window is up; that must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    modMain::WatchEndSignals();
    bool failed = false;
    if (!modMain::Main(&failed))
        return failed ? 1 : 0;  // a reported failure, or a second copy or a cancelled sign-in
    QApplication::setQuitOnLastWindowClosed(true);
    if (modMain::Ending())
        QTimer::singleShot(0, &app, &modMain::EndSession);
    return app.exec();
}
