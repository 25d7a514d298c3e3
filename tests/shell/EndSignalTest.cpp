// A logout, a shutdown or a plain kill sends SIGTERM or SIGHUP: the program ends as File > Exit
// ends it, asking nothing. The main window keeps its layout, the session is closed cleanly (no
// marker left, so the next start does not check the whole file), and what an open editor held
// unsaved is dropped whole. The program runs on a private X display (Xvfb with openbox) and is
// typed into with xdotool, as tests/shell/TwoDesksTest.cpp does.

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

constexpr int kStartMs = 120000;
constexpr int kStepMs = 30000;

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

bool waitFor(const std::function<bool()> &done, int ms = kStepMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (done())
            return true;
        if (waited.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
}

struct EndCase {
    const char *name;
    int signal;
    bool editorOpen;  // the event editor open (modal) with a new name typed, not saved
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class EndSignal : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override
    {
        for (const char *needed : {"Xvfb", "xdotool", "openbox"})
            if (tool(needed).isEmpty())
                GTEST_SKIP() << needed
                             << " is not installed (scripts/packages.txt lists it); the program needs a display";
        bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
        ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra"))) << "the program is not built";
        QDir().mkpath(folders.programFolder());
        database = folders.programFile(QStringLiteral("ftora700.mdb"));
        testkit::copyNewDatabase(database);
        auto db = dao::Database::open(database);
        testkit::insertRow(*db, QStringLiteral("Accounts"),
                           {{QStringLiteral("AccountID"), QStringLiteral("ACM")},
                            {QStringLiteral("AccountName"), QStringLiteral("Acme")}});
        event = testkit::insertRow(*db, QStringLiteral("Events"),
                                   {{QStringLiteral("EventName"), QStringLiteral("Spring Gala")},
                                    {QStringLiteral("AccountID"), QStringLiteral("ACM")},
                                    {QStringLiteral("EventDate"), QDateTime(QDate(2027, 3, 14), QTime(0, 0))}});
        db->execute(QStringLiteral("UPDATE Options SET ShowTips = 0"));
        db->execute(QStringLiteral("UPDATE Master SET CompanyName = 'Harbour Feasts'"));
    }
    void TearDown() override
    {
        for (QProcess *p : {&program, &windowManager, &xserver}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }

    void startDisplay()
    {
        xserver.start(tool("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        ASSERT_TRUE(xserver.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return xserver.canReadLine() || xserver.waitForReadyRead(200); }))
            << "Xvfb named no display";
        display = QLatin1Char(':') + QString::fromLatin1(xserver.readLine()).trimmed();
        windowManager.setProcessEnvironment(displayEnvironment());
        windowManager.start(tool("openbox"), {});
        ASSERT_TRUE(windowManager.waitForStarted());
        ASSERT_TRUE(waitFor([&] {
            return !xdotool({QStringLiteral("getactivewindow")}, true).contains(QLatin1String("claims not to support"));
        })) << "openbox did not come up";
    }
    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }
    QString xdotool(const QStringList &args, bool errors = false) const
    {
        QProcess p;
        p.setProcessEnvironment(displayEnvironment());
        p.start(tool("xdotool"), args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
        return QString::fromLocal8Bit(errors ? p.readAllStandardError() : p.readAllStandardOutput()).trimmed();
    }
    QString waitForWindow(const QString &title) const
    {
        QString found;
        waitFor(
            [&] {
                if (program.state() != QProcess::Running)
                    return true;
                found = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(program.processId()),
                                 QStringLiteral("--name"), title})
                            .section(QLatin1Char('\n'), 0, 0);
                return !found.isEmpty();
            },
            kStartMs);
        return found;
    }

    void startProgram(bool openEvent)
    {
        home = folders.root() + QStringLiteral("/ann");
        QDir().mkpath(home);
        QProcessEnvironment env = displayEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("FEASTORA_HOME"), folders.programFolder());
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal());
        if (openEvent)
            env.insert(QStringLiteral("FEASTORA_OPEN_EVENT"), QString::number(event));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("FEASTORA_UI_AUTOANSWER"));
        env.remove(QStringLiteral("FEASTORA_SCREENSHOT"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(bin + QStringLiteral("/vintra"), {});
        ASSERT_TRUE(program.waitForStarted());
    }
    QString journal() const { return folders.root() + QStringLiteral("/ann.jsonl"); }
    QStringList sessionMarkers() const
    {
        return QDir(folders.programFolder())
            .entryList({QStringLiteral("ftora700.mdb.s-*")}, QDir::Files | QDir::Hidden);
    }
    QString storedName() const
    {
        auto db = dao::Database::open(database);
        auto rs = db->openRecordset(QStringLiteral("SELECT EventName FROM Events WHERE EventNum = ?"), {event});
        return rs->eof() ? QString() : rs->value(0).toString();
    }

    testkit::TempFolders folders;
    QString bin, database, display, home;
    qint64 event = 0;
    QProcess xserver, windowManager, program;
};

}  // namespace

TEST_P(EndSignal, EndsAsFileExitDoesAskingNothingAndStoringNothingHalf)
{
    const EndCase c = GetParam();
    startDisplay();
    startProgram(c.editorOpen);
    ASSERT_FALSE(waitForWindow(QStringLiteral("Harbour Feasts")).isEmpty()) << "no main window";
    EXPECT_FALSE(sessionMarkers().isEmpty()) << "the running program holds no session marker";
    if (c.editorOpen) {
        const QString editor = waitForWindow(QStringLiteral("^Edit Event - Spring Gala"));
        ASSERT_FALSE(editor.isEmpty()) << "no event editor";
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
        ASSERT_TRUE(waitFor([&] { return xdotool({QStringLiteral("getactivewindow")}) == editor; }));
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")});
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Half Typed")});
        QThread::msleep(1000);  // the program takes in the typed keys
    }
    const QString layout = home + QStringLiteral("/.local/share/FEASTORA/shortcuts.dat");
    EXPECT_FALSE(QFileInfo::exists(layout));

    ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
    ASSERT_TRUE(program.waitForFinished(kStepMs)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_TRUE(QFileInfo::exists(layout)) << "the main window kept no layout";
    EXPECT_TRUE(sessionMarkers().isEmpty()) << sessionMarkers().join(QLatin1Char(' ')).toStdString();
    // Nothing was asked, and the typed name was dropped, not stored.
    EXPECT_FALSE(testkit::TempFolders::readFile(journal()).contains("\"msgbox\""))
        << testkit::TempFolders::readFile(journal()).toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("Spring Gala"));

    // The next start finds a session that ended cleanly and runs as usual.
    startProgram(false);
    EXPECT_FALSE(waitForWindow(QStringLiteral("Harbour Feasts")).isEmpty()) << "the next start failed";
    EXPECT_FALSE(testkit::TempFolders::readFile(journal()).contains("\"msgbox\""));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal,
                         ::testing::Values(EndCase{"TermWithTheMainWindow", SIGTERM, false},
                                           EndCase{"TermWithAnEditorOpen", SIGTERM, true},
                                           EndCase{"HangUpWithAnEditorOpen", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });
