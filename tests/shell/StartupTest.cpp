// Start-up and sign-in, one copy per user and program folder, tip of the day, about window.
#include "MainShellFixture.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"
#include "shell/ShortcutsFile.h"
#include "shell/frmAbout.h"
#include "shell/frmTips.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include <functional>

using namespace vb;

namespace {

// ---------------------------------------------------------------- sign-in

class SignInTest : public MainShellTest {
protected:
    // Stores Anna as an administrator with sign-in on, then drops the application object, so
    // modMain::Main starts from the database and shows the sign-in dialog. The tip window gets an
    // empty script whenever it opens.
    void SetUp() override
    {
        MainShellTest::SetUp();
        auto s = modCommon::g_objApp->Security();
        s->Users()->Add(QStringLiteral("Anna"), kAnnaPassword, kAnnaPassword)->setSysAdmin(1);
        s->setEnabled(true);
        s->Save();
        modCommon::g_objApp.reset();
        modals.always(QStringLiteral("frmTips"), [](QWidget *) {});
    }
    void TearDown() override
    {
        // Main makes its own frmMain; handing it to `window` lets the base TearDown deal with it
        // like a window the fixture loaded.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain"))
                window = static_cast<frmMain *>(w);
        MainShellTest::TearDown();
    }
    static bool mainWindowIsUp()
    {
        // True only for a visible frmMain; a hidden or absent one counts as not up.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain") && w->isVisible())
                return true;
        return false;
    }
    QByteArray errorLog() const
    {
        // The program's error log in the program folder, empty when nothing was logged.
        return testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")));
    }
};

TEST_F(SignInTest, CancelEndsSilently)
{
    modals.expect(QStringLiteral("frmLogin"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdCancel")); });
    // Starts as true, so the test sees Main clear it: Cancel is not a failure.
    bool failed = true;
    EXPECT_FALSE(modMain::Main(&failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(mainWindowIsUp());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(SignInTest, AWrongPasswordShowsTheLibrarysMessageAndTheRightOneNextSignsIn)
{
    const QString wrong = QStringLiteral("Tulip#Garden8");
    // The text is left to the library; only the icon and the title are fixed.
    boxes.expectContaining(QString()).icon(vbInformation).title(QStringLiteral("FEASTORA"));
    modals.expect(QStringLiteral("frmLogin"), [&](QWidget *w) {
        auto *user = testkit::find<QLineEdit>(w, QStringLiteral("txtUsername"));
        auto *password = testkit::find<QLineEdit>(w, QStringLiteral("txtPassword"));
        // Both boxes take 20 characters.
        EXPECT_EQ(user->maxLength(), 20);
        EXPECT_EQ(password->maxLength(), 20);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        testkit::setText(w, QStringLiteral("txtUsername"), QStringLiteral("Anna"));
        testkit::setText(w, QStringLiteral("txtPassword"), wrong);
        testkit::click(w, QStringLiteral("cmdOK"));
        // So far there is one box, the refusal, and the dialog is still open.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(user->text(), QStringLiteral("Anna"));  // both boxes as typed
        EXPECT_EQ(password->text(), wrong);
        // Only the password changes, and OK then signs in.
        testkit::setText(w, QStringLiteral("txtPassword"), kAnnaPassword);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_TRUE(modMain::Main());
    EXPECT_TRUE(mainWindowIsUp());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.shown().first().prompt.isEmpty());
    // The library's message must not echo the typed password.
    EXPECT_FALSE(boxes.shown().first().prompt.contains(QStringLiteral("Tulip")));
    EXPECT_TRUE(errorLog().isEmpty());  // a refused sign-in is not logged
    EXPECT_EQ(modCommon::g_objApp->CurrentUser()->UserName(), QStringLiteral("Anna"));
}

TEST_F(SignInTest, NamesAndPasswordsStopAtTwentyCharacters)
{
    modals.expect(QStringLiteral("frmLogin"), [](QWidget *w) {
        // 25 characters are set and 20 kept.
        testkit::setText(w, QStringLiteral("txtUsername"), QString(25, QLatin1Char('u')));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtUsername")).size(), 20);
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_FALSE(modMain::Main());
}

// No window of the program is kept on top of its own message boxes.
TEST_F(SignInTest, NeitherTheSplashNorTheSignInDialogIsKeptOnTop)
{
    modals.expect(QStringLiteral("frmLogin"), [](QWidget *w) {
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Every visible top-level window is checked, the splash among them.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible()) {
                EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << top->objectName().toStdString();
            }
        EXPECT_FALSE(modMain::SplashGeometry().isEmpty());  // the splash stays up beside the dialog
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_FALSE(modMain::Main());
}

TEST_F(SignInTest, AFailureWhileTheMainWindowLoadsIsShownAfterTheSplashIsGone)
{
    // The shortcuts file cannot be read: a folder stands in its place.
    QDir().mkpath(ShortcutsFile::path());
    modals.expect(QStringLiteral("frmLogin"), [](QWidget *w) {
        testkit::setText(w, QStringLiteral("txtUsername"), QStringLiteral("Anna"));
        testkit::setText(w, QStringLiteral("txtPassword"), kAnnaPassword);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    QList<bool> splashUp;
    // Each box that appears records whether the splash was still up at that moment; none may find
    // it up.
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &) {
        splashUp << !modMain::SplashGeometry().isEmpty();
        return int(vbOK);
    });
    modMain::Main();
    // The recording hook captures `splashUp` by reference, so it is replaced with one that only
    // answers OK before the list goes out of scope.
    ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(vbOK); });
    // At least one box must have appeared, or the check below would prove nothing.
    ASSERT_FALSE(splashUp.isEmpty());
    EXPECT_FALSE(splashUp.contains(true));
}

// ---------------------------------------------------------------- one copy

// The program run as a process on the folders, every box answered unattended.
QProcessEnvironment unattended(const testkit::TempFolders &folders)
{
    // Starts from the test's own environment and points the program at the temporary folders. The
    // offscreen platform needs no display, and FEASTORA_UI_AUTOANSWER lets boxes be answered with
    // nobody there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FEASTORA_HOME"), folders.programFolder());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), folders.dataHome());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1"));
    return env;
}

// The files the today page is made from, copied into `folder` (made when missing) from the
// source tree's data folder.
::testing::AssertionResult copyTodayFiles(const QString &folder)
{
    // Files are copied from the data folder under FEASTORA_SOURCE_DIR, taken from the test's
    // environment.
    const QString data = qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/");
    QDir().mkpath(folder);
    // QFile::copy does not overwrite, so a name already present in `folder` also fails the copy.
    for (const char *name : {"today.xsl", "Default Today.css", "falogo.JPG"})
        if (!QFile::copy(data + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name)))
            return ::testing::AssertionFailure() << name << " cannot be copied";
    return ::testing::AssertionSuccess();
}

// Lets the started program run until it has written its today page `page` or, with a journal,
// shown a message box (a minute at the most), waits `settleMs` more, and ends it: success when it
// was still running then.
::testing::AssertionResult ranUntilTheTodayPage(QProcess &vintra, const QString &page, const QString &journal = {},
                                                int settleMs = 0)
{
    QElapsedTimer waited;
    waited.start();
    // The loop stops after one minute, when the program ends, when the page exists, or, with a
    // journal given, when the journal holds a "msgbox" entry.
    while (waited.elapsed() < 60000 && vintra.state() == QProcess::Running && !QFile::exists(page)
           && (journal.isEmpty() || !testkit::TempFolders::readFile(journal).contains("\"msgbox\"")))
        QThread::msleep(50);
    if (settleMs > 0)
        QThread::msleep(settleMs);
    // Whether the program was running is read before the kill, because after the kill it never is.
    const bool ran = vintra.state() == QProcess::Running;
    vintra.kill();
    vintra.waitForFinished(10000);
    if (ran)
        return ::testing::AssertionSuccess();
    // The exit code and standard error of the ended program tell why it stopped.
    return ::testing::AssertionFailure() << "exit " << vintra.exitCode() << ": "
                                         << vintra.readAllStandardError().toStdString();
}

TEST(SingleInstance, ASecondStartShowsTheMessageAndEnds)
{
    // FEASTORA_BIN_DIR names the build folder of vintra; without it each process test here fails
    // at once.
    const QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra")))
        << "the program is not built beside the tests";
    testkit::TempFolders folders;
    QDir().mkpath(folders.programFolder());
    QProcessEnvironment env = unattended(folders);

    QProcess first;
    // Each copy writes its own journal, so the second copy's boxes are read apart from the
    // first's.
    env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), folders.root() + QStringLiteral("/first.jsonl"));
    first.setProcessEnvironment(env);
    first.start(bin + QStringLiteral("/vintra"), {});
    ASSERT_TRUE(first.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    const QString lock = modMain::InstanceLockPath();  // same folders as the program's
    // The second copy starts only once the first holds the lock. The wait is up to 30 seconds, and
    // it ends sooner if the first copy ends.
    while (!QFile::exists(lock) && waited.elapsed() < 30000 && first.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(lock)) << lock.toStdString();

    QProcess second;
    const QString journal = folders.root() + QStringLiteral("/second.jsonl");
    env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
    second.setProcessEnvironment(env);
    second.start(bin + QStringLiteral("/vintra"), {});
    // The refused copy must end by itself within 30 seconds with exit status 0, leaving the first
    // copy running.
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_TRUE(testkit::exitedWith(second, 0));
    EXPECT_EQ(first.state(), QProcess::Running);
    // The test ends the first copy itself; only the second had to end on its own.
    first.kill();
    first.waitForFinished(10000);

    QList<QJsonObject> boxes;
    // The journal holds one JSON object per line, and blank lines are skipped.
    for (const QByteArray &line : testkit::TempFolders::readFile(journal).split('\n'))
        if (!line.trimmed().isEmpty())
            boxes.append(QJsonDocument::fromJson(line).object());
    // Exactly one entry: an information box with OK only.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().value(QStringLiteral("type")).toString(), QStringLiteral("msgbox"));
    EXPECT_EQ(boxes.first().value(QStringLiteral("text")).toString(), QStringLiteral("FEASTORA is already running."));
    EXPECT_EQ(boxes.first().value(QStringLiteral("title")).toString(), QStringLiteral("FEASTORA"));
    EXPECT_EQ(boxes.first().value(QStringLiteral("icon")).toString(), ui::iconName(vbInformation));
    EXPECT_EQ(boxes.first().value(QStringLiteral("buttons")).toString(), ui::buttonGroupName(vbOKOnly));
    // The refused copy made no database of its own and opened no window.
    EXPECT_FALSE(testkit::TempFolders::readFile(journal).contains("\"modal\""));
}

// A database the program refuses ends the program with a failure status after
// the message that says why.
TEST(DamagedDatabase, IsRefusedWithAMessageAndAFailureStatus)
{
    const QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra")))
        << "the program is not built beside the tests";
    const struct {
        // Each case names what it lays where the database belongs, and `make` writes it.
        const char *what;
        std::function<void(const QString &path)> make;
    } cases[] = {
        {"a text file", [](const QString &path) { testkit::TempFolders::writeFile(path, "not a database"); }},
        {"a database without its catalog of fields",
         [](const QString &path) {
             // A new database whose _dao_fields table is then dropped through SQLite directly,
             // below the dao layer.
             dao::schema::createNewDatabase(path);
             sqlite3 *raw = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE _dao_fields", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(raw);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempFolders folders;
        QDir().mkpath(folders.programFolder());
        const QString database = folders.programFile(QStringLiteral("ftora700.mdb"));
        // Each case gets fresh folders, so no database or lock carries over from the other case.
        c.make(database);
        QProcessEnvironment env = unattended(folders);
        const QString journal = folders.root() + QStringLiteral("/journal.jsonl");
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
        QProcess vintra;
        vintra.setProcessEnvironment(env);
        vintra.start(bin + QStringLiteral("/vintra"), {});
        ASSERT_TRUE(vintra.waitForFinished(60000));
        // Exit status 1, after the box.
        EXPECT_TRUE(testkit::exitedWith(vintra, 1));
        const QByteArray boxes = testkit::TempFolders::readFile(journal);
        EXPECT_TRUE(boxes.contains("is not a database of this program.")) << boxes.toStdString();
        // The message must not name the internal table.
        EXPECT_FALSE(boxes.contains("_dao_fields")) << boxes.toStdString();
    }
}

// ---------------------------------------------------------------- a read-only program folder

// An office may share the program folder read-only. The folder is made so for the program
// alone: a mount namespace of its own (a user namespace too, so no privilege is needed) in
// which the folder is bound over itself read-only, so even root gets "Read-only file
// system". The start shows the today page, written among the user's own files, and no box.
TEST(ReadOnlyProgramFolder, TheStartShowsTheTodayPageAndNoBox)
{
    const QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra")))
        << "the program is not built beside the tests";
    testkit::TempFolders folders;
    ASSERT_TRUE(copyTodayFiles(folders.programFolder()));
    {
        // A database with an event dated today at midnight, so the today page has a known entry to
        // show.
        const QString path = folders.programFile(QStringLiteral("ftora700.mdb"));
        dao::schema::createNewDatabase(path);
        // db goes out of scope at the end of this block, before the folder is listed.
        const auto db = dao::Database::open(path);
        db->execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, EstCount) VALUES (?, ?, 1, 80)"),
                    {QStringLiteral("Harbour Gala"), QDateTime(QDate::currentDate(), QTime(0, 0))});
    }
    // This listing is compared at the end: the program must add no entry to its folder.
    const QStringList before = QDir(folders.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Each process started below shares this environment and its journal.
    QProcessEnvironment env = unattended(folders);
    const QString journal = folders.root() + QStringLiteral("/journal.jsonl");
    env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
    // Runs the program, or the shell's true, with the folder read-only: exit 98 when the folder
    // cannot be made so here, 97 when it could still be written (the check would prove nothing).
    const auto readOnly = [&](QProcess &process, const QString &program) {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 98; "
                                      "touch \"$1/probe\" 2>/dev/null && exit 97; exec \"$2\""),
                       QStringLiteral("sh"), folders.programFolder(), program});
    };
    QProcess probe;
    // A dry run with true. Exit 0 means the folder is read-only, 97 that it was still writable,
    // and anything else that no namespace can be made here, which skips the test.
    readOnly(probe, QStringLiteral("true"));
    ASSERT_TRUE(probe.waitForFinished(30000));
    if (probe.exitCode() != 0 && probe.exitCode() != 97)
        GTEST_SKIP() << "no mount namespace can be made here: " << probe.readAllStandardError().toStdString();
    ASSERT_EQ(probe.exitCode(), 0) << "the folder is still writable when bound read-only";

    QProcess vintra;
    readOnly(vintra, bin + QStringLiteral("/vintra"));
    ASSERT_TRUE(vintra.waitForStarted());
    // The page is written under the user's data folder, not the program folder.
    const QString page = folders.dataHome() + QStringLiteral("/FEASTORA/today.xml");
    // A box the page's write would bring comes before the page is shown.
    ASSERT_TRUE(ranUntilTheTodayPage(vintra, page, journal, 1500));

    // After the page and 1500 ms more, the journal holds no box and the page shows the event.
    const QByteArray boxes = testkit::TempFolders::readFile(journal);
    EXPECT_FALSE(boxes.contains("\"msgbox\"")) << boxes.toStdString();
    EXPECT_TRUE(testkit::TempFolders::readFile(page).contains("<name><![CDATA[Harbour Gala]]></name>"))
        << page.toStdString();
    // The folder has the same entries as before: the program wrote nothing beside the database,
    // and the probe is absent too.
    EXPECT_EQ(QDir(folders.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Two desks of an office, each a user of his own, start the program at the same instant on a
// program folder without a database: one makes it, the other waits for it, and both come up on
// it without a box.
TEST(FirstStart, TwoDesksStartingTogetherBothOpenTheNewDatabase)
{
    const QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra")))
        << "the program is not built beside the tests";
    // Three rounds, each on fresh folders, give the race between the two starts more than one
    // chance to show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testkit::TempFolders folders;
        ASSERT_TRUE(copyTodayFiles(folders.programFolder()));
        QProcess desks[2];
        QString journals[2], pages[2];
        for (int d = 0; d < 2; ++d) {
            // Each desk has its own HOME and XDG folders, so the program folder is the only thing
            // the two share.
            const QString user = folders.root() + QStringLiteral("/desk%1").arg(d);
            QProcessEnvironment env = unattended(folders);
            env.insert(QStringLiteral("HOME"), user);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), user + QStringLiteral("/config"));
            env.insert(QStringLiteral("XDG_DATA_HOME"), user + QStringLiteral("/data"));
            journals[d] = user + QStringLiteral("/journal.jsonl");
            pages[d] = user + QStringLiteral("/data/FEASTORA/today.xml");
            env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journals[d]);
            desks[d].setProcessEnvironment(env);
        }
        // Both desks are started before either is waited on, so they start as close together as
        // possible.
        for (QProcess &desk : desks)
            desk.start(bin + QStringLiteral("/vintra"), {});
        for (QProcess &desk : desks)
            ASSERT_TRUE(desk.waitForStarted());
        // Up: the Home page written; or a box, or the end.
        const auto settled = [&](int d) {
            return desks[d].state() != QProcess::Running || QFile::exists(pages[d])
                || testkit::TempFolders::readFile(journals[d]).contains("\"msgbox\"");
        };
        QElapsedTimer waited;
        waited.start();
        // The wait ends once both desks have settled, or after one minute.
        while (waited.elapsed() < 60000 && !(settled(0) && settled(1)))
            QThread::msleep(50);
        bool ran[2];
        // Whether each desk is running is read before the kill, which would end it either way.
        for (int d = 0; d < 2; ++d) {
            ran[d] = desks[d].state() == QProcess::Running;
            desks[d].kill();
            desks[d].waitForFinished(10000);
        }
        for (int d = 0; d < 2; ++d) {
            SCOPED_TRACE(d);
            EXPECT_TRUE(ran[d]) << "exit " << desks[d].exitCode() << ": "
                                << desks[d].readAllStandardError().toStdString();
            // Each desk must have been running, written its own page and shown no box.
            EXPECT_TRUE(QFile::exists(pages[d]));
            const QByteArray boxes = testkit::TempFolders::readFile(journals[d]);
            EXPECT_FALSE(boxes.contains("\"msgbox\"")) << boxes.toStdString();
        }
        // Hidden and system entries are listed too, so no stray file of the database is missed.
        QStringList databases =
            QDir(folders.programFolder())
                .entryList({QStringLiteral("*ftora700*")}, QDir::Files | QDir::Hidden | QDir::System);
        // The lock file and session markers aside; a half-made database would show.
        databases.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.")); });
        EXPECT_EQ(databases, QStringList{QStringLiteral("ftora700.mdb")});
    }
}

// A first start through a link to a file not made yet (what a program folder whose shared
// folder is not mounted looks like) makes the database where the link points and says so in a
// box that names both, then comes up; a first start without a link shows no box.
TEST(FirstStart, ThroughALinkSaysWhereItMadeTheDatabase)
{
    const QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra")))
        << "the program is not built beside the tests";
    // The test runs once with a link and once without, each pass on fresh folders.
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "through a link" : "without a link");
        testkit::TempFolders folders;
        ASSERT_TRUE(copyTodayFiles(folders.programFolder()));
        const QString name = folders.programFile(QStringLiteral("ftora700.mdb"));
        // The share path is built from the canonical root, and the expected box text names it as
        // built here.
        const QString share = QDir(folders.root()).canonicalPath() + QStringLiteral("/share");
        const QString database = linked ? share + QStringLiteral("/office.mdb") : name;
        if (linked) {
            QDir().mkpath(share);  // a mount point with nothing mounted on it
            // `name` becomes a link to a file that does not exist yet.
            ASSERT_TRUE(QFile::link(database, name));
        }
        QProcessEnvironment env = unattended(folders);
        const QString journal = folders.root() + QStringLiteral("/journal.jsonl");
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
        QProcess vintra;
        vintra.setProcessEnvironment(env);
        vintra.start(bin + QStringLiteral("/vintra"), {});
        ASSERT_TRUE(vintra.waitForStarted());
        const QString page = folders.dataHome() + QStringLiteral("/FEASTORA/today.xml");
        // No journal is passed here, so a box does not end the wait; only the page, the program's
        // end or the minute does.
        EXPECT_TRUE(ranUntilTheTodayPage(vintra, page));
        EXPECT_TRUE(QFile::exists(page));
        // The database is made as a regular file at the link's target, and the link stays a link.
        EXPECT_TRUE(QFileInfo(database).isFile() && !QFileInfo(database).isSymLink());
        EXPECT_EQ(QFileInfo(name).isSymLink(), linked);

        QList<QJsonObject> boxes;
        // Only lines with "msgbox" are parsed; other journal entries are left out.
        for (const QByteArray &line : testkit::TempFolders::readFile(journal).split('\n'))
            if (line.contains("\"msgbox\""))
                boxes.append(QJsonDocument::fromJson(line).object());
        if (!linked) {
            EXPECT_TRUE(boxes.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1);
        const QJsonObject box = boxes.first();
        // The text names the database path first and the cleaned link path second.
        EXPECT_EQ(box.value(QStringLiteral("text")).toString(),
                  QStringLiteral("There was no database at \"%1\", the file that \"%2\" links to, so a new, empty "
                                 "database has been made there.\n\n"
                                 "If your database should already be there (for example on a shared folder that is "
                                 "not mounted), close FEASTORA, make the shared folder reachable and start FEASTORA "
                                 "again.")
                      .arg(database, QDir::cleanPath(name)));
        EXPECT_EQ(box.value(QStringLiteral("title")).toString(), QStringLiteral("FEASTORA"));
        EXPECT_EQ(box.value(QStringLiteral("icon")).toString(), ui::iconName(vbInformation));
        EXPECT_EQ(box.value(QStringLiteral("buttons")).toString(), ui::buttonGroupName(vbOKOnly));
    }
}

// `pointer -> real/pointer`: a program folder named "pointer/../A" is real/A to the system. The
// program comes up on the database there (the today page shows its event), or first makes it
// there, without a box, and makes no folder A beside the link.
TEST(FirstStart, DotDotAfterAFolderLinkIsTheRealFolder)
{
    const QString bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra")))
        << "the program is not built beside the tests";
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "there already" : "made by the start");
        testkit::TempFolders folders;
        // The root is canonical, so the only link on these paths is pointer.
        const QString root = QDir(folders.root()).canonicalPath();
        const QString real = root + QStringLiteral("/real/A");
        ASSERT_TRUE(testkit::layDotDotAfterALink(root));
        ASSERT_TRUE(copyTodayFiles(real));
        const QString database = real + QStringLiteral("/ftora700.mdb");
        // Only in the first pass does the database exist beforehand, with an event named for
        // real/A.
        if (there) {
            dao::schema::createNewDatabase(database);
            dao::Database::open(database)->execute(
                QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, EstCount) VALUES (?, ?, 1, 80)"),
                {QStringLiteral("Real A Gala"), QDateTime(QDate::currentDate(), QTime(0, 0))});
        }
        QProcessEnvironment env = unattended(folders);
        // The system resolves "pointer/../A" to real/A. A purely textual clean-up would give
        // root/A instead, which the last check rules out.
        env.insert(QStringLiteral("FEASTORA_HOME"), root + QStringLiteral("/pointer/../A"));
        const QString journal = folders.root() + QStringLiteral("/journal.jsonl");
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
        QProcess vintra;
        vintra.setProcessEnvironment(env);
        vintra.start(bin + QStringLiteral("/vintra"), {});
        ASSERT_TRUE(vintra.waitForStarted());
        const QString page = folders.dataHome() + QStringLiteral("/FEASTORA/today.xml");
        EXPECT_TRUE(ranUntilTheTodayPage(vintra, page, journal));
        const QByteArray boxes = testkit::TempFolders::readFile(journal);
        EXPECT_FALSE(boxes.contains("\"msgbox\"")) << boxes.toStdString();
        EXPECT_TRUE(QFile::exists(page));
        // The event shows only when the database existed before the start.
        EXPECT_EQ(testkit::TempFolders::readFile(page).contains("<name><![CDATA[Real A Gala]]></name>"), there)
            << page.toStdString();
        EXPECT_TRUE(QFileInfo(database).isFile());
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));
    }
}

TEST(SingleInstance, OnlyAnotherCopysLockRefusesTheStart)
{
    testkit::TempFolders folders;
    QDir().mkpath(folders.root());
    // Both lock objects use the same file, as two copies on one program folder would.
    const QString path = folders.root() + QStringLiteral("/vintra.lock");
    QLockFile first(path);
    EXPECT_TRUE(modMain::LockInstance(first));
    QLockFile second(path);
    // A second lock on a file already held is refused.
    EXPECT_FALSE(modMain::LockInstance(second));

    // A lock file that cannot be made (a plain file where its folder should be) is no running copy.
    testkit::TempFolders::writeFile(folders.root() + QStringLiteral("/in the way"), "x");
    QLockFile unwritable(folders.root() + QStringLiteral("/in the way/vintra.lock"));
    // LockInstance reports a free start even though this lock is not held.
    EXPECT_TRUE(modMain::LockInstance(unwritable));
    EXPECT_FALSE(unwritable.isLocked());
}

// ---------------------------------------------------------------- tip of the day

using TipsTest = MainShellTest;

TEST_F(TipsTest, OffMeansNoWindow)
{
    // With ShowTips at 0, DoModal returns 0 without opening the tip window.
    modCommon::g_objApp->Options()->setShowTips(0);
    frmTips tips;
    EXPECT_EQ(tips.DoModal(), 0);
    EXPECT_TRUE(modals.opened().isEmpty());
}

TEST_F(TipsTest, OneTipAlwaysShowsAndClearingTheBoxTurnsTheOptionOffAtOnce)
{
    // A single tip with a CRLF line end; the label shows it without the line end.
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("TIPOFDAY.TXT")), "Only tip\r\n");
    modCommon::g_objApp->Options()->setShowTips(1);
    modals.expect(QStringLiteral("frmTips"), [](QWidget *w) {
        EXPECT_EQ(testkit::text(w, QStringLiteral("lblTipText")), QStringLiteral("Only tip"));
        // With only one tip, Next shows the same tip again.
        testkit::click(w, QStringLiteral("cmdNextTip"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("lblTipText")), QStringLiteral("Only tip"));
        EXPECT_TRUE(testkit::find<QCheckBox>(w, QStringLiteral("chkLoadTipsAtStartup"))->isChecked());
        testkit::click(w, QStringLiteral("chkLoadTipsAtStartup"));
        // Clearing the box writes 0 to the option at once, before OK.
        EXPECT_EQ(modCommon::g_objApp->Options()->ShowTips(), 0);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    frmTips tips;
    EXPECT_EQ(tips.DoModal(), 0);
}

TEST_F(TipsTest, AMissingFileExplainsItself)
{
    modCommon::g_objApp->Options()->setShowTips(1);
    modals.expect(QStringLiteral("frmTips"), [](QWidget *w) {
        // Without TIPOFDAY.TXT the label explains how to make the file, and Next keeps that text.
        EXPECT_TRUE(
            testkit::text(w, QStringLiteral("lblTipText"))
                .startsWith(QStringLiteral("That the TIPOFDAY.TXT file was not found? \n\nCreate a text file")));
        testkit::click(w, QStringLiteral("cmdNextTip"));
        EXPECT_TRUE(testkit::text(w, QStringLiteral("lblTipText")).startsWith(QStringLiteral("That the")));
    });
    frmTips tips;
    tips.DoModal();
}

// ---------------------------------------------------------------- about

using AboutTest = MainShellTest;

TEST_F(AboutTest, ShowsTheVersionsAndSaysWhenThereIsNoSystemInformation)
{
    // The major number stays as it is, the minor is padded to two digits and the revision to four:
    // 7, 0 and 12 give "7.00.0012".
    EXPECT_EQ(frmAbout::VersionText(7, 0, 12), QStringLiteral("7.00.0012"));
    modals.expect(QStringLiteral("frmAbout"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("About FEASTORA"));
        // The main version label reads 7.00.0014, the library label equals Version(), and the data
        // version label is empty.
        EXPECT_EQ(testkit::text(w, QStringLiteral("lblVersion")), QStringLiteral("7.00.0014"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("lblDLLVersion")), modCommon::g_objApp->Version());
        EXPECT_TRUE(testkit::text(w, QStringLiteral("lblDataVersion")).isEmpty());
        testkit::click(w, QStringLiteral("cmdSysInfo"));
    });
    // Without a configured system-information program, the button shows this box with OK only and
    // icon 0. It is queued before ShowAbout, which opens the dialog.
    boxes.expect(QStringLiteral("System Information Is Unavailable At This Time")).buttons(vbOKOnly).icon(0);
    modCommon::ShowAbout();
}

TEST_F(AboutTest, StartsTheConfiguredSystemInformationProgram)
{
    // A small shell script file in the program folder, registered as PATH under kSysInfoKey in the
    // machine registry.
    const QString program = folders.programFile(QStringLiteral("tools/sysinfo"));
    testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
    MachineRegistry().setValue(QString::fromLatin1(frmAbout::kSysInfoKey), QStringLiteral("PATH"), program);
    frmAbout about;
    about.StartSysInfo();
    // The start goes through the test's shell: one call, of kind start, whose target is the
    // registered program.
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls.first().kind, QStringLiteral("start"));
    EXPECT_EQ(shell.calls.first().target, program);

    // The desktop refuses: the one message.
    shell.succeed = false;
    boxes.expect(QStringLiteral("System Information Is Unavailable At This Time"));
    about.StartSysInfo();
}

}  // namespace
