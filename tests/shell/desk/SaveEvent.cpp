// A desk that saves an event with its lines the way the event editor does (the business object's
// ApplyEdit; a failure reported as the editor reports it), for tests that run it on a disk that
// fails (tests/support/FailingWrites.h). The program folder is FEASTORA_HOME; boxes are answered
// as FEASTORA_UI_AUTOANSWER says and written to FEASTORA_UI_JOURNAL.
//
//   feastora_saveevent new              makes an account and an event with two lines
//   feastora_saveevent <n> <snapshot>   adds lines to event n, changes its name, and saves it
//
// Before the save it prints "operations before the save: <count>" (the failing disk's count).
// When the save fails it copies the database and its journal to the folder <snapshot>, as they
// are then, lifts the fault (room made on the disk) and saves once more, as a user presses Save
// again. Ends with 0 when the first save stored the event, 1 when only the second did, 2 when
// neither, 3 when the database could not be opened.

#include "common/modCommon.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsEvent.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

#include <dlfcn.h>

namespace {

// What the failing disk offers, when it is preloaded.
long failingDiskCount()
{
    using Count = long (*)();
    const auto count = reinterpret_cast<Count>(::dlsym(RTLD_DEFAULT, "feastora_failwrite_count"));
    return count ? count() : -1;
}

void liftTheFault()
{
    using Lift = void (*)();
    if (const auto lift = reinterpret_cast<Lift>(::dlsym(RTLD_DEFAULT, "feastora_failwrite_lift")))
        lift();
}

Currency dollars(int n)
{
    return Currency::fromRaw(std::int64_t(n) * Currency::kScale);
}

// The editor's save: broken rules listed, every other failure reported by the program's handler.
bool save(clsEvent &event)
{
    try {
        event.ApplyEdit();
        return true;
    } catch (const AppError &e) {
        if (e.number() == AppError::kBrokenRules)
            modCommon::ShowBrokenRules(*event.BrokenRules());
        else
            modCommon::HandleError(QStringLiteral("frmEvent.mnuFileSave"));
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmEvent.mnuFileSave"));
    }
    return false;
}

void snapshot(const QString &folder)
{
    QDir().mkpath(folder);
    const QString database = Paths::programFolder() + QStringLiteral("/ftora700.mdb");
    for (const char *companion : {"", "-journal", "-wal"}) {
        const QString from = database + QLatin1String(companion);
        const QString to = folder + QStringLiteral("/ftora700.mdb") + QLatin1String(companion);
        QFile::remove(to);
        if (QFile::exists(from))
            QFile::copy(from, to);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installAutoAnswerFromEnvironment();
    modCommon::InstallErrorReporter();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString snapshotFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::shared_ptr<clsEvent> event;
    try {
        modCommon::g_objApp = std::make_shared<clsApplication>();
        if (!modCommon::g_objApp->Initialize(QString()))
            return 3;
        event = std::make_shared<clsEvent>();
        if (which == QLatin1String("new")) {
            clsAccount account;
            account.setAccountID(QStringLiteral("ACME"));
            account.setAccountName(QStringLiteral("Acme Widgets"));
            account.ApplyEdit();
            event->setEventName(QStringLiteral("Spring Gala"));
            event->setEventDate(QStringLiteral("3/14/2027"));
            event->ChangeAccount(account.AccountNum());
            event->FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, dollars(4), 10, 0);
            event->BeverageItems().Add(QStringLiteral("Wine"), QStringLiteral("bz"), {}, {}, {}, dollars(20), 3, 1);
        } else {
            event->Load(which.toLongLong());
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("Main"));
        return 3;
    }
    if (which != QLatin1String("new")) {
        event->setEventName(QStringLiteral("Autumn Gala"));
        event->FoodItems().Add(QStringLiteral("Bread"), QStringLiteral("az"), {}, {}, {}, dollars(2), 40, 0);
        event->RentalItems().Add(QStringLiteral("Tent"), QStringLiteral("cz"), {}, {}, {}, dollars(300), 1, 1);
    }
    std::printf("operations before the save: %ld\n", failingDiskCount());
    std::fflush(stdout);
    if (save(*event))
        return 0;
    if (!snapshotFolder.isEmpty())
        snapshot(snapshotFolder);
    liftTheFault();
    return save(*event) ? 1 : 2;
}
