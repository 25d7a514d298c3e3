// The main program from its start to the main window, on a large database (100,000 events,
// 100,000 tasks, 20,000 accounts and contacts) against the same start on a new database: the
// start-up should not grow with the file. Run: build/bench/shell_startup (the ratio is printed
// last). Each start runs the program's Main in this process and takes everything down after.
#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "editors/RegisterEditors.h"
#include "events/modEvents.h"
#include "output/OutputForms.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "shell/ShellForms.h"
#include "shell/frmLogo.h"
#include "shell/modCommon.h"
#include "shell/modForms.h"
#include "shell/modMain.h"
#include "views/RegisterViews.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kEvents = 100000;
constexpr int kTasks = 100000;
constexpr int kAccounts = 20000;

struct Data {
    QTemporaryDir dir;
    QString fresh;  // program folders
    QString large;
    Data()
    {
        fresh = dir.filePath(QStringLiteral("new"));
        large = dir.filePath(QStringLiteral("large"));
        for (const QString &folder : {fresh, large}) {
            QDir().mkpath(folder);
            dao::schema::createNewDatabase(folder + QStringLiteral("/ftora700.mdb"));
        }
        auto db = dao::Database::open(large + QStringLiteral("/ftora700.mdb"), dao::OpenMode::Exclusive);
        dao::Transaction tx(*db);
        for (int i = 0; i < kAccounts; ++i) {
            db->execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES (?, ?)"),
                        {QStringLiteral("A%1").arg(i), QStringLiteral("Account number %1").arg(i)});
            db->execute(QStringLiteral("INSERT INTO Contacts (AccountNum, FirstName, LastName, [Default]) "
                                       "VALUES (?, ?, ?, -1)"),
                        {db->lastAutoNumber(), QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i)});
        }
        for (int i = 0; i < kEvents; ++i)
            db->execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, EstCount, AccountID) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("Event number %1").arg(i),
                         QDateTime(QDate(2020, 1, 1).addDays(i % 3000), QTime(0, 0)), i % 5, i % 400,
                         QStringLiteral("A%1").arg(i % kAccounts)});
        for (int i = 0; i < kTasks; ++i)
            db->execute(QStringLiteral("INSERT INTO Tasks (EventNum, Description, StartDate) VALUES (?, ?, ?)"),
                        {1 + i % kEvents, QStringLiteral("Task number %1").arg(i),
                         QDateTime(QDate(2020, 1, 1).addDays(i % 3000), QTime(0, 0))});
        tx.commit();
        db.reset();
        // A first start on each: a file the program has not closed yet is checked once.
        for (const QString &folder : {fresh, large})
            startAndClose(folder);
    }

    // Start to main window (true when it came up), then everything is taken down again.
    static bool startAndClose(const QString &folder, benchmark::State *state = nullptr)
    {
        qputenv("FEASTORA_HOME", QFile::encodeName(folder));
        const bool up = modMain::Main();
        if (state)
            state->PauseTiming();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->close();
            delete w;
        }
        QApplication::processEvents();
        modCommon::g_objApp.reset();
        if (state)
            state->ResumeTiming();
        return up;
    }
};

Data &data()
{
    static Data d;
    return d;
}

void run(benchmark::State &state, const QString &folder)
{
    for (auto _ : state)
        if (!Data::startAndClose(folder, &state))
            state.SkipWithError("the main window did not come up");
}

void BM_StartNewDatabase(benchmark::State &state) { run(state, data().fresh); }
void BM_StartLargeDatabase(benchmark::State &state) { run(state, data().large); }

BENCHMARK(BM_StartNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartLargeDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FEASTORA_UI_AUTOANSWER", "1");
    ui::Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // As the program's own main registers them.
    modForms::RegisterForm(QStringLiteral("frmLogo"), [](QWidget *parent) -> QWidget * { return new frmLogo(parent); });
    RegisterEditors::RegisterForms();
    modEvents::RegisterForms();
    ShellForms::Register();
    OutputForms::Register();
    views::RegisterForms();
    // Windows shown modally at the start (the tip of the day) are closed at once.
    ui::setModalInterceptor([](QWidget *) { return true; });
    benchmark::Initialize(&argc, argv);
    data();
    RatioReporter reporter({{"start to main window, large / new database", "BM_StartLargeDatabase/iterations:5",
                             "BM_StartNewDatabase/iterations:5"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
