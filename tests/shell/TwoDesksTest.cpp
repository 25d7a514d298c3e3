// Two copies of the program on one database, as two users at two desks share it: one
// program folder, a home of their own each. Both open the same event; a desk's save over the
// other desk's change is refused in the event editor, reload takes the other desk's event and
// going on keeps the user's typing for a later save. The copies run on a private X display
// (Xvfb with openbox) and are driven with xdotool's keys as a user would drive them.

#include "dao/Database.h"
#include "dao/Recordset.h"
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

#include <functional>

namespace {

const QString kChanged = QStringLiteral("This record was changed by another user after you opened it.");
// Each step waits for what it brings about; a desk under a sanitizer or a busy machine is slow.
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

class TwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *needed : {"Xvfb", "xdotool", "openbox"})
            if (tool(needed).isEmpty())
                GTEST_SKIP() << needed << " is not installed (scripts/packages.txt lists it); two desks need a display";
        bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
        ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra"))) << "the program is not built";
        QDir().mkpath(folders.programFolder());
        database = folders.programFile(QStringLiteral("ftora700.mdb"));
        testkit::copyNewDatabase(database);
        {
            auto db = dao::Database::open(database);
            testkit::insertRow(*db, QStringLiteral("Accounts"),
                               {{QStringLiteral("AccountID"), QStringLiteral("ACM")},
                                {QStringLiteral("AccountName"), QStringLiteral("Acme")}});
            event = testkit::insertRow(*db, QStringLiteral("Events"),
                                       {{QStringLiteral("EventName"), QStringLiteral("Spring Gala")},
                                        {QStringLiteral("AccountID"), QStringLiteral("ACM")},
                                        {QStringLiteral("EventDate"), QDateTime(QDate(2027, 3, 14), QTime(0, 0))}});
            // The tip of the day would open first and take the keys meant for the editor.
            db->execute(QStringLiteral("UPDATE Options SET ShowTips = 0"));
            // Without a company name the main window is captioned as the message boxes are.
            db->execute(QStringLiteral("UPDATE Master SET CompanyName = 'Harbour Feasts'"));
        }
        startDisplay();
    }
    void TearDown() override
    {
        // Only the processes this test started, each by its own handle.
        for (QProcess *p : {&deskA, &deskB, &windowManager, &xserver}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }

    void startDisplay()
    {
        // Xvfb picks a free display number itself and writes it to the descriptor named.
        xserver.start(tool("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        ASSERT_TRUE(xserver.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return xserver.canReadLine() || xserver.waitForReadyRead(200); }))
            << "Xvfb named no display";
        const QString number = QString::fromLatin1(xserver.readLine()).trimmed();
        ASSERT_FALSE(number.isEmpty()) << "Xvfb named no display";
        display = QLatin1Char(':') + number;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        windowManager.setProcessEnvironment(env);
        windowManager.start(tool("openbox"), {});
        ASSERT_TRUE(windowManager.waitForStarted());
        // Until openbox manages the screen, xdotool says the window manager lacks active windows.
        ASSERT_TRUE(waitFor([&] {
            return !xdotoolError({QStringLiteral("getactivewindow")}).contains(QLatin1String("claims not to support"));
        })) << "openbox did not come up";
    }

    // One desk: its own home, settings and files; the shared program folder and database.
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
        env.remove(QStringLiteral("FEASTORA_SCREENSHOT"));
        desk.setProcessEnvironment(env);
        desk.setProcessChannelMode(QProcess::ForwardedChannels);
        desk.start(bin + QStringLiteral("/vintra"), {});
        ASSERT_TRUE(desk.waitForStarted());
    }

    QString journal(const QString &user) const
    {
        return folders.root() + QLatin1Char('/') + user + QStringLiteral(".jsonl");
    }

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    // Runs xdotool on the display; its output, or its error output with `errors`.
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
    QString xdotoolError(const QStringList &args) const { return xdotool(args, true); }

    // The visible window of the desk whose title matches (a regular expression); empty when
    // none came in time.
    QString waitForWindow(const QProcess &desk, const QString &title, int ms = kStepMs) const
    {
        QString found;
        waitFor(
            [&] {
                if (desk.state() != QProcess::Running)
                    return true;
                found = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(desk.processId()), QStringLiteral("--name"),
                                 title})
                            .section(QLatin1Char('\n'), 0, 0);
                return !found.isEmpty();
            },
            ms);
        return found;
    }
    QString title(const QString &window) const { return xdotool({QStringLiteral("getwindowname"), window}); }

    // Gives the window the keyboard, then presses the keys (xdotool key names; "type:" types text).
    void keys(const QString &window, const QStringList &keyNames)
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        ASSERT_TRUE(waitFor([&] { return xdotool({QStringLiteral("getactivewindow")}) == window; }))
            << "window " << window.toStdString() << " did not take the keyboard";
        for (const QString &k : keyNames) {
            if (k.startsWith(QLatin1String("type:")))
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), k.mid(5)});
            else
                xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
        }
    }
    // Renames the event in the desk's editor and saves (the name box has the focus).
    void rename(const QString &editor, const QString &name)
    {
        keys(editor, {QStringLiteral("ctrl+a"), QStringLiteral("type:") + name, QStringLiteral("ctrl+s")});
    }

    QString storedName() const
    {
        auto db = dao::Database::open(database);
        auto rs = db->openRecordset(QStringLiteral("SELECT EventName FROM Events WHERE EventNum = ?"), {event});
        return rs->eof() ? QString() : rs->value(0).toString();
    }
    bool waitForName(const QString &name) const
    {
        return waitFor([&] { return storedName() == name; });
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
    // The conflict box of the desk: waits for it, answers it with the key and waits until the
    // journal has the answer.
    void answerConflict(const QProcess &desk, const QString &user, const QString &key, const QString &shot = {})
    {
        const qsizetype before = boxes(user).size();
        const QString box = waitForWindow(desk, QStringLiteral("^FEASTORA$"));
        ASSERT_FALSE(box.isEmpty()) << "no message on the desk of " << user.toStdString();
        if (!shot.isEmpty())
            keepScreenshot(shot);
        keys(box, {key});
        ASSERT_TRUE(waitFor([&] { return boxes(user).size() > before; })) << "the message took no answer";
        const QJsonObject shown = boxes(user).constLast();
        EXPECT_TRUE(shown.value(QStringLiteral("text")).toString().startsWith(kChanged))
            << shown.value(QStringLiteral("text")).toString().toStdString();
        EXPECT_EQ(shown.value(QStringLiteral("buttons")).toString(), QStringLiteral("YesNo"));
        EXPECT_EQ(shown.value(QStringLiteral("defaultButton")).toInt(), 2);  // No: nothing dropped unasked
        EXPECT_EQ(shown.value(QStringLiteral("answer")).toString(),
                  key == QLatin1String("y") ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    // With FEASTORA_TEST_SHOTS naming a folder, a picture of the whole display goes there.
    void keepScreenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("FEASTORA_TEST_SHOTS");
        if (folder.isEmpty() || tool("import").isEmpty())
            return;
        QDir().mkpath(folder);
        QProcess p;
        p.setProcessEnvironment(displayEnvironment());
        p.start(tool("import"), {QStringLiteral("-window"), QStringLiteral("root"), folder + QLatin1Char('/') + name});
        p.waitForFinished(20000);
    }

    testkit::TempFolders folders;
    QString bin, database, display;
    qint64 event = 0;
    QProcess xserver, windowManager, deskA, deskB;
};

}  // namespace

TEST_F(TwoDesks, TheEventEditorRefusesASaveOverTheOtherDesksChangeAndReloadsOnlyWhenAsked)
{
    const QString ann = QStringLiteral("ann"), bob = QStringLiteral("bob");
    startDesk(deskB, bob);
    startDesk(deskA, ann);
    const QString editorB = waitForWindow(deskB, QStringLiteral("^Edit Event - Spring Gala"), kStartMs);
    ASSERT_FALSE(editorB.isEmpty()) << "desk B opened no event editor";
    const QString editorA = waitForWindow(deskA, QStringLiteral("^Edit Event - Spring Gala"), kStartMs);
    ASSERT_FALSE(editorA.isEmpty()) << "desk A opened no event editor";

    // B renames the event and saves; A, still holding the event as it was, renames it too.
    rename(editorB, QStringLiteral("Winter Gala"));
    ASSERT_TRUE(waitForName(QStringLiteral("Winter Gala"))) << storedName().toStdString();
    rename(editorA, QStringLiteral("Autumn Gala"));
    // A is told and chooses to reload: B's name comes into A's editor, nothing of A's is stored.
    answerConflict(deskA, ann, QStringLiteral("y"), QStringLiteral("conflict-a.png"));
    EXPECT_TRUE(waitFor([&] {
        return title(editorA).startsWith(QStringLiteral("Edit Event - Winter Gala - Order #"));
    })) << title(editorA).toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("Winter Gala"));

    // B renames it again; A's next rename is refused again, and A goes on editing.
    rename(editorB, QStringLiteral("Summer Gala"));
    ASSERT_TRUE(waitForName(QStringLiteral("Summer Gala"))) << storedName().toStdString();
    rename(editorA, QStringLiteral("Autumn Gala"));
    answerConflict(deskA, ann, QStringLiteral("n"));
    EXPECT_EQ(storedName(), QStringLiteral("Summer Gala"));
    EXPECT_TRUE(title(editorA).startsWith(QStringLiteral("Edit Event - Winter Gala"))) << title(editorA).toStdString();

    // B puts back the name A reloaded: A's kept, still unsaved typing now saves as it is.
    rename(editorB, QStringLiteral("Winter Gala"));
    ASSERT_TRUE(waitForName(QStringLiteral("Winter Gala"))) << storedName().toStdString();
    keys(editorA, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitForName(QStringLiteral("Autumn Gala"))) << storedName().toStdString();

    EXPECT_EQ(boxes(ann).size(), 2);
    EXPECT_TRUE(boxes(bob).isEmpty());
    EXPECT_EQ(deskA.state(), QProcess::Running);
    EXPECT_EQ(deskB.state(), QProcess::Running);
}
