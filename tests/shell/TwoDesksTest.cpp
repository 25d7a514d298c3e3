// Two copies of the program on one database, as two users at two desks share it: one
// program folder, a home of their own each. Both open the same event; the second desk's save
// over the first one's change is refused in the event editor, and its reload choice works.
// The copies run on a virtual X display (Xvfb) and are driven with xdotool as a user would.

#include "dao/Database.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

const QString kChanged = QStringLiteral("This record was changed by another user after you opened it.");

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

class TwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
        ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra"))) << "the program is not built";
        ASSERT_FALSE(tool("Xvfb").isEmpty()) << "Xvfb is missing (scripts/install-deps installs it)";
        ASSERT_FALSE(tool("xdotool").isEmpty()) << "xdotool is missing (scripts/install-deps installs it)";
        QDir().mkpath(folders.programFolder());
        database = folders.programFile(QStringLiteral("ftora700.mdb"));
        testkit::copyNewDatabase(database);
        {
            auto db = dao::Database::open(database);
            db->execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACM', 'Acme')"));
            db->execute(QStringLiteral("INSERT INTO Events (EventName, AccountID, EventDate) VALUES (?, 'ACM', ?)"),
                        {QStringLiteral("Spring Gala"), QDateTime(QDate(2027, 3, 14), QTime(0, 0))});
            event = db->lastAutoNumber();
        }
        startDisplay();
    }
    void TearDown() override
    {
        for (QProcess *p : {&deskA, &deskB, &windowManager, &xserver}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }

    void startDisplay()
    {
        // Xvfb picks a free display itself and names it on its output.
        xserver.start(tool("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                     QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                     QStringLiteral("tcp")});
        ASSERT_TRUE(xserver.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!xserver.canReadLine() && waited.elapsed() < 20000)
            xserver.waitForReadyRead(200);
        const QString number = QString::fromLatin1(xserver.readLine()).trimmed();
        ASSERT_FALSE(number.isEmpty()) << "Xvfb named no display";
        display = QLatin1Char(':') + number;
        if (!tool("openbox").isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            windowManager.setProcessEnvironment(env);
            windowManager.start(tool("openbox"), {});
            QThread::msleep(500);
        }
    }

    // One desk: its own home, settings and files; the shared program folder.
    void startDesk(QProcess &desk, const QString &user)
    {
        const QString home = folders.root() + QLatin1Char('/') + user;
        QDir().mkpath(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("FEASTORA_HOME"), folders.programFolder());
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal(user));
        env.insert(QStringLiteral("FEASTORA_OPEN_EVENT"), QString::number(event));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("FEASTORA_UI_AUTOANSWER"));
        desk.setProcessEnvironment(env);
        desk.start(bin + QStringLiteral("/vintra"), {});
        ASSERT_TRUE(desk.waitForStarted());
    }

    QString journal(const QString &user) const { return folders.root() + QLatin1Char('/') + user + QStringLiteral(".jsonl"); }

    QString xdotool(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(tool("xdotool"), args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // The first visible window of the desk whose title matches (a regular expression).
    QString waitForWindow(const QProcess &desk, const QString &title, int ms = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms && desk.state() == QProcess::Running) {
            const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(desk.processId()), QStringLiteral("--name"), title});
            if (!ids.isEmpty())
                return ids.split(QLatin1Char('\n')).first();
            QThread::msleep(200);
        }
        return {};
    }

    // Gives the window the keyboard, then presses the keys (xdotool key names).
    void keys(const QString &window, const QStringList &keyNames)
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QThread::msleep(300);
        for (const QString &k : keyNames) {
            if (k.startsWith(QLatin1String("type:")))
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), k.mid(5)});
            else
                xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
            QThread::msleep(150);
        }
    }

    QString storedName() { return testkit::sqlite(database, QStringLiteral("SELECT EventName FROM Events")); }

    bool waitForName(const QString &name, int ms = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            if (storedName() == name)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    QList<QJsonObject> boxes(const QString &user) const
    {
        QList<QJsonObject> out;
        for (const QByteArray &line : testkit::TempFolders::readFile(journal(user)).split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String("msgbox"))
                out << o;
        }
        return out;
    }

    testkit::TempFolders folders;
    QString bin, database, display;
    qint64 event = 0;
    QProcess xserver, windowManager, deskA, deskB;
};

} // namespace

TEST_F(TwoDesks, TheEventEditorTellsOfAnotherDesksChangeAndReloadsOnlyWhenAsked)
{
    startDesk(deskA, QStringLiteral("ann"));
    const QString editorA = waitForWindow(deskA, QStringLiteral("^Edit Event"));
    ASSERT_FALSE(editorA.isEmpty()) << "desk A opened no event editor";
    startDesk(deskB, QStringLiteral("bob"));
    const QString editorB = waitForWindow(deskB, QStringLiteral("^Edit Event"));
    ASSERT_FALSE(editorB.isEmpty()) << "desk B opened no event editor";

    // B renames the event and saves (the name box has the focus when the editor opens).
    keys(editorB, {QStringLiteral("ctrl+a"), QStringLiteral("type:Winter Gala"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(waitForName(QStringLiteral("Winter Gala"))) << storedName().toStdString();

    // A, still holding the event as it was, renames it too: the save is refused.
    keys(editorA, {QStringLiteral("ctrl+a"), QStringLiteral("type:Autumn Gala"), QStringLiteral("ctrl+s")});
    QString box = waitForWindow(deskA, QStringLiteral("^FEASTORA$"));
    ASSERT_FALSE(box.isEmpty()) << "no message on desk A";
    keys(box, {QStringLiteral("n")});   // go on editing
    QThread::msleep(500);
    EXPECT_EQ(storedName(), QStringLiteral("Winter Gala"));

    // Saving again, A chooses to reload: B's name comes in, and A's next change saves.
    keys(editorA, {QStringLiteral("ctrl+s")});
    box = waitForWindow(deskA, QStringLiteral("^FEASTORA$"));
    ASSERT_FALSE(box.isEmpty()) << "no second message on desk A";
    keys(box, {QStringLiteral("y")});
    QThread::msleep(500);
    keys(editorA, {QStringLiteral("End"), QStringLiteral("type: (A)"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitForName(QStringLiteral("Winter Gala (A)"))) << storedName().toStdString();

    const QList<QJsonObject> shownA = boxes(QStringLiteral("ann"));
    ASSERT_EQ(shownA.size(), 2);
    for (const QJsonObject &b : shownA) {
        EXPECT_TRUE(b.value(QStringLiteral("text")).toString().startsWith(
            kChanged + QStringLiteral(" Your changes to this event were not saved.")))
            << b.value(QStringLiteral("text")).toString().toStdString();
        EXPECT_EQ(b.value(QStringLiteral("buttons")).toString(), QStringLiteral("YesNo"));
    }
    EXPECT_EQ(shownA.at(0).value(QStringLiteral("result")).toInt(), 7);
    EXPECT_EQ(shownA.at(1).value(QStringLiteral("result")).toInt(), 6);
    EXPECT_TRUE(boxes(QStringLiteral("bob")).isEmpty());
    EXPECT_EQ(deskA.state(), QProcess::Running);
    EXPECT_EQ(deskB.state(), QProcess::Running);
}
