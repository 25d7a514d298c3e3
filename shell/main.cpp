// vintra: the main program.
#include "platform/runtime/Guard.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "shell/frmSplash.h"
#include "shell/modCommon.h"
#include "shell/modHelp.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace {

// The main window until its full form arrives: the caption and the Help menu.
QMainWindow *createMainWindow()
{
    auto *frmMain = new QMainWindow;
    frmMain->setObjectName(QStringLiteral("frmMain"));
    frmMain->setAttribute(Qt::WA_DeleteOnClose);
    frmMain->setWindowTitle(ui::applicationTitle());
    frmMain->resize(1024, 700);
    modHelp::InitHelp(frmMain);

    QMenu *help = frmMain->menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *contents = help->addAction(QStringLiteral("&Contents..."));
    contents->setObjectName(QStringLiteral("Help"));
    contents->setShortcut(QKeySequence::HelpContents);
    QAction *search = help->addAction(QStringLiteral("&Search..."));
    search->setObjectName(QStringLiteral("HelpSearch"));
    QAction *support = help->addAction(QStringLiteral("Technical Support..."));
    support->setObjectName(QStringLiteral("Support"));
    QObject::connect(contents, &QAction::triggered, frmMain,
                     vb::guard(QStringLiteral("frmMain.Help"), [](bool) { modHelp::ShowHelpContents(); }));
    QObject::connect(search, &QAction::triggered, frmMain,
                     vb::guard(QStringLiteral("frmMain.HelpSearch"), [](bool) { modHelp::ShowHelpSearch(); }));
    QObject::connect(support, &QAction::triggered, frmMain, vb::guard(QStringLiteral("frmMain.Support"), [](bool) {
                         modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic);
                     }));
    QObject::connect(frmMain, &QObject::destroyed, [] { modHelp::CloseHelp(); });
    return frmMain;
}

}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    QApplication::setApplicationName(ui::applicationTitle());
    QApplication::setApplicationVersion(frmSplash::VersionText().mid(8));
    modCommon::InstallErrorReporter();
    // Closing the splash early must not end the program before the main window is up.
    QApplication::setQuitOnLastWindowClosed(false);

    bool started = vb::guardedCall(QStringLiteral("Main"), [] {
        QPointer<frmSplash> splash = new frmSplash;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        QApplication::processEvents();
        // The splash stays up a moment while the program gets ready, then gives way to the main window.
        QTimer::singleShot(1500, [splash] {
            const bool ok = vb::guardedCall(QStringLiteral("Main"), [] { createMainWindow()->show(); });
            if (splash)
                splash->close();
            if (!ok) {
                QApplication::quit();  // reported already; without a main window the program ends
                return;
            }
            QApplication::setQuitOnLastWindowClosed(true);
        });
    });
    if (!started)
        return 1;
    return app.exec();
}
