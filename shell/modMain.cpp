#include "shell/modMain.h"

#include "common/ProgramIcons.h"
#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "ftora700/clsApplication.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/EndSignals.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace modMain {

namespace {

QPointer<frmSplash> &splashWindow()
{
    static QPointer<frmSplash> splash;
    return splash;
}

std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Loads the main window; a window whose loading failed is taken down again.
bool loadMainWindow()
{
    auto *window = new frmMain;
    QPointer<frmMain> guard(window);
    try {
        window->Load();
    } catch (...) {
        delete guard.data();
        throw;
    }
    // For unattended checks: the editor of the event FEASTORA_OPEN_EVENT names opens as soon
    // as the main window is up, as a link of the today page would open it.
    bool numbered = false;
    const int event = qEnvironmentVariable("FEASTORA_OPEN_EVENT").toInt(&numbered);
    if (numbered && event > 0 && guard)
        QTimer::singleShot(0, window, [window, event] {
            vb::guarded(QStringLiteral("frmMain.TodayDisplayItem"), [&] { window->TodayDisplayItem(0, event); });
        });
    return guard != nullptr;
}

// A link that names a file not made yet is what a shared folder that is not mounted looks like:
// what is saved in a new database made there is out of sight once the share is mounted over it,
// so the user is told where it went.
void tellWhereTheNewDatabaseIs()
{
    const QString file = modCommon::g_objApp->newDatabaseBehindLink();
    if (file.isEmpty())
        return;
    CloseSplash();
    vb::MsgBox(QStringLiteral("There was no database at \"%1\", the file that \"%2\" links to, so a new, empty "
                              "database has been made there.\n\n"
                              "If your database should already be there (for example on a shared folder that is "
                              "not mounted), close %3, make the shared folder reachable and start %3 again.")
                   .arg(file, modCommon::g_objApp->ConnectString(), ui::applicationTitle()),
               vb::vbInformation);
}

// Initialize, signing in as often as the library asks; true when the main window is up.
bool initializeAndLoad()
{
    for (;;) {
        try {
            if (!modCommon::g_objApp->Initialize(QString()))
                return false;
            tellWhereTheNewDatabaseIs();
            return loadMainWindow();
        } catch (...) {
            if (AppError::fromCurrent().number() != AppError::kSignInRequired)
                throw;
        }
        if (!modCommon::DoLogin())
            return false;  // cancelled: the program ends without a message
    }
}

}  // namespace

QString InstanceLockPath()
{
    const QByteArray folder = QDir(Paths::programFolder()).canonicalPath().toUtf8();
    const QString id = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
    return Paths::userDataDir() + QStringLiteral("/vintra-") + id + QStringLiteral(".lock");
}

bool LockInstance(QLockFile &lock)
{
    // A lock left by a copy that died is taken over (its process is gone).
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    return lock.error() != QLockFile::LockFailedError;
}

bool TakeInstanceLock()
{
    std::unique_ptr<QLockFile> &lock = instanceLock();
    if (lock && lock->isLocked())
        return true;
    QDir().mkpath(Paths::userDataDir());
    auto candidate = std::make_unique<QLockFile>(InstanceLockPath());
    const bool start = LockInstance(*candidate);
    if (candidate->isLocked())
        lock = std::move(candidate);
    return start;
}

void SnapshotNow(const QString &name)
{
    const QString folder = qEnvironmentVariable("FEASTORA_SCREENSHOT");
    if (folder.isEmpty())
        return;
    QElapsedTimer painted;
    painted.start();
    while (painted.elapsed() < 700)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QDir().mkpath(folder);
        screen->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

void ScheduleSnapshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("FEASTORA_SCREENSHOT");
    if (folder.isEmpty())
        return;
    QTimer::singleShot(700, [folder, name] {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QDir().mkpath(folder);
            screen->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    });
}

namespace {
bool g_ending = false;
}  // namespace

void WatchEndSignals()
{
    vb::watchEndSignals([] {
        g_ending = true;
        ui::declineEveryBox();
        EndSession();
    });
}

bool Ending()
{
    return g_ending;
}

void EndSession()
{
    static int waits = 0;
    bool modal = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isModal()) {
            ui::endModal(w, 2);
            modal = true;
        }
    }
    // Their event loops return first, each caller dropping what its window held; a window
    // that will not go is given two seconds.
    if (modal && ++waits < 100) {
        QTimer::singleShot(20, QCoreApplication::instance(), &EndSession);
        return;
    }
    // Closing the main window deletes windows of its own: the list is taken first.
    QList<QPointer<frmMain>> mains;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<frmMain *>(w))
            mains.append(main);
    for (const QPointer<frmMain> &main : mains)
        if (main)
            main->close();
    // Before the event loop runs (still starting) this does nothing; the start looks at Ending().
    QCoreApplication::exit(0);
}

QRect SplashGeometry()
{
    const QPointer<frmSplash> &splash = splashWindow();
    return splash && splash->isVisible() ? splash->frameGeometry() : QRect();
}

void CloseSplash()
{
    if (QPointer<frmSplash> &splash = splashWindow())
        splash->close();
}

bool Main(bool *failed)
{
    if (failed)
        *failed = false;
    ui::installAutoAnswerFromEnvironment();
    modCommon::SetSplashHooks({&CloseSplash, &SplashGeometry});
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(ProgramIcons::ProgramIcon());
    bool loaded = false;
    try {
        auto *splash = new frmSplash;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splashWindow() = splash;
        if (!TakeInstanceLock()) {
            vb::MsgBox(ui::applicationTitle() + QStringLiteral(" is already running."), vb::vbInformation);
        } else {
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                splash->move(screen->availableGeometry().center() - splash->rect().center());
            splash->show();
            QApplication::processEvents();
            SnapshotNow(QStringLiteral("splash"));
            modCommon::g_objApp = std::make_shared<clsApplication>();
            loaded = initializeAndLoad();
        }
    } catch (...) {
        // The splash stays on top of everything: it goes first, so the message can be seen.
        CloseSplash();
        modCommon::HandleError(QStringLiteral("Main"));
        if (failed)
            *failed = true;
    }
    CloseSplash();
    return loaded;
}

}  // namespace modMain
