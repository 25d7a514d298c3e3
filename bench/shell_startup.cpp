// The main program from its start to the main window, on a large database (100,000 events,
// 100,000 tasks, 20,000 accounts and contacts) against the same start on a new database: the
// start-up should not grow with the file. Run: build/bench/shell_startup (the ratio is printed
// last). Each start is a process of its own that runs what the program's main runs up to the
// main window (the windows registered the same way), then closes everything and ends. The
// repetitions of the two run interleaved.
#include "common/modCommon.h"
#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "shell/ProgramForms.h"
#include "shell/modMain.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>

namespace {

constexpr int kEvents = 100000;
constexpr int kTasks = 100000;
constexpr int kAccounts = 20000;

QString g_self;

// Starts the program in a process of its own on the database in folder; true when the main
// window came up.
bool startOnce(const QString &folder)
{
    return QProcess::execute(g_self, {QStringLiteral("--start"), folder}) == 0;
}

struct Data {
    QTemporaryDir dir;
    QString fresh;  // program folders
    QString large;
    Data()
    {
        // The starts keep their settings and instance lock here.
        for (const char *base : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(base, QFile::encodeName(dir.filePath(QString::fromLatin1(base))));
        fresh = dir.filePath(QStringLiteral("new"));
        large = dir.filePath(QStringLiteral("large"));
        for (const QString &folder : {fresh, large}) {
            QDir().mkpath(folder);
            dao::schema::createNewDatabase(folder + QStringLiteral("/ftora700.mdb"));
        }
        // Years of business up to a month before today: the today page has as little to show
        // as on the new database, so what differs is the size of the file.
        const QDate last = QDate::currentDate().addMonths(-1);
        auto day = [&](int i, int spread) { return QDateTime(last.addDays(-(i % spread)), QTime(0, 0)); };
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
                        {QStringLiteral("Event number %1").arg(i), day(i, 9000), i % 5, i % 400,
                         QStringLiteral("A%1").arg(i % kAccounts)});
        for (int i = 0; i < kTasks; ++i)
            db->execute(QStringLiteral("INSERT INTO Tasks (EventNum, Description, TaskDate) VALUES (?, ?, ?)"),
                        {1 + i % kEvents, QStringLiteral("Task number %1").arg(i), day(i, 9000)});
        tx.commit();
        db.reset();
        // A first start on each: a file the program has not closed yet is checked once.
        for (const QString &folder : {fresh, large})
            startOnce(folder);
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
        if (!startOnce(folder))
            state.SkipWithError("the main window did not come up");
}

void BM_StartNewDatabase(benchmark::State &state)
{
    run(state, data().fresh);
}
void BM_StartLargeDatabase(benchmark::State &state)
{
    run(state, data().large);
}

BENCHMARK(BM_StartNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartLargeDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

// One start: the program's main up to the main window, then everything taken down.
int startProgram(int argc, char **argv, const char *folder)
{
    qputenv("FEASTORA_HOME", folder);
    ui::Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // As the program's own main sets it up.
    QApplication::setApplicationName(ui::applicationTitle());
    modCommon::InstallErrorReporter();
    ProgramForms::Register();
    // Windows shown modally at the start (the tip of the day) are closed at once.
    ui::setModalInterceptor([](QWidget *) { return true; });
    const bool up = modMain::Main();
    // Closing one window may take others with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows)
        if (w)
            w->close();
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    QApplication::processEvents();
    modCommon::g_objApp.reset();
    return up ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FEASTORA_UI_AUTOANSWER", "1");
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return startProgram(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    // The two starts take turns (see InitializeInterleaved).
    InitializeInterleaved(&argc, argv, 6);
    data();
    RatioReporter reporter({{"start to main window, large / new database", "BM_StartLargeDatabase/iterations:10",
                             "BM_StartNewDatabase/iterations:10", false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
