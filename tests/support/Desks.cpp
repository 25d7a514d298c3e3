/*
 * Runs the real program against a private X display for tests that derive from DesksTest. SetUp
 * checks the display tools, finds the built program through FEASTORA_BIN_DIR, fills a fresh
 * database, then starts Xvfb and openbox. startDesk launches one copy per user with its own home
 * and journal; the other helpers drive windows through xdotool and read text back through the
 * clipboard with xclip. Everything that talks to the display uses the display name set by
 * startDisplay, so it has to run after SetUp. The event number kept by makeDatabase is what
 * startDesk opens and storedName reads back.
 */
#include "tests/support/Desks.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "tests/support/SampleDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

namespace testkit {

QString tool(const char *name)
{
    // QStandardPaths::findExecutable searches PATH and returns an empty string when nothing is
    // found, which SetUp reads as not installed.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// done() is tried before the clock is checked, so a condition that already holds returns true even
// with ms of 0. Polls come about every 100 ms plus the time done() itself takes, so the default
// 30000 ms gives at most about 300 tries.
bool waitFor(const std::function<bool()> &done, int ms)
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

void DesksTest::SetUp()
{
    // A skip here keeps the test body from running; TearDown then finds nothing running and stops
    // nothing.
    for (const char *needed : {"Xvfb", "xdotool", "openbox"})
        if (tool(needed).isEmpty())
            GTEST_SKIP() << needed << " is not installed (scripts/packages.txt lists it); the program needs a display";
    bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
    ASSERT_TRUE(!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/vintra"))) << "the program is not built";
    // A failed ASSERT inside a helper returns only from that helper, so this wrapper is what stops
    // SetUp.
    ASSERT_NO_FATAL_FAILURE(makeDatabase());
    ASSERT_NO_FATAL_FAILURE(startDisplay());
}

void DesksTest::TearDown()
{
    // Desks come first, then the window manager, then Xvfb, so the display goes away last.
    QList<QProcess *> started = m_desks;
    started << &m_windowManager << &m_xserver;
    for (QProcess *p : started) {
        if (p->state() == QProcess::NotRunning)
            continue;
        // Xvfb removes its socket and lock file only when it is asked to end, not when killed.
        if (p == &m_xserver) {
            p->terminate();
            // If Xvfb has not ended within 10 s of being asked, it falls through to kill like the
            // others.
            if (p->waitForFinished(10000))
                continue;
        }
        p->kill();
        p->waitForFinished(10000);
    }
}

void DesksTest::makeDatabase()
{
    QDir().mkpath(folders.programFolder());
    database = folders.programFile(QStringLiteral("ftora700.mdb"));
    copyNewDatabase(database);
    auto db = dao::Database::open(database);
    insertRow(*db, QStringLiteral("Accounts"),
              {{QStringLiteral("AccountID"), QStringLiteral("ACM")},
               {QStringLiteral("AccountName"), QStringLiteral("Acme")}});
    // The returned number is the event's key: startDesk passes it as FEASTORA_OPEN_EVENT, and
    // storedName looks it up as EventNum.
    event = insertRow(*db, QStringLiteral("Events"),
                      {{QStringLiteral("EventName"), QStringLiteral("Spring Gala")},
                       {QStringLiteral("AccountID"), QStringLiteral("ACM")},
                       {QStringLiteral("EventDate"), QDateTime(QDate(2027, 3, 14), QTime(0, 0))}});
    // The tip of the day would open first and take the keys meant for the editor.
    db->execute(QStringLiteral("UPDATE Options SET ShowTips = 0"));
    // Without a company name the main window is captioned as the message boxes are.
    db->execute(QStringLiteral("UPDATE Master SET CompanyName = 'Harbour Feasts'"));
}

void DesksTest::startDisplay()
{
    // Xvfb picks a free display number itself and writes it to the descriptor named. Without
    // -noreset it resets when its last client leaves: an xdotool poll that ends while openbox is
    // still connecting would take openbox's display away.
    m_xserver.start(tool("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                     QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(m_xserver.waitForStarted());
    // canReadLine comes first because the line may already be buffered; otherwise each poll blocks
    // up to 200 ms for output.
    ASSERT_TRUE(waitFor([&] { return m_xserver.canReadLine() || m_xserver.waitForReadyRead(200); }))
        << "Xvfb named no display";
    // The first line on standard output is the display number that -displayfd 1 makes Xvfb write.
    const QString number = QString::fromLatin1(m_xserver.readLine()).trimmed();
    ASSERT_FALSE(number.isEmpty()) << "Xvfb named no display";
    // A number such as 7 becomes ":7", the form DISPLAY takes.
    display = QLatin1Char(':') + number;
    m_windowManager.setProcessEnvironment(displayEnvironment());
    // Into a file, not a pipe nobody reads: what openbox says is shown when it fails.
    const QString windowManagerLog = folders.root() + QStringLiteral("/openbox.log");
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.setStandardOutputFile(windowManagerLog);
    m_windowManager.start(tool("openbox"), {});
    ASSERT_TRUE(m_windowManager.waitForStarted());
    // Until openbox manages the screen, xdotool says the window manager lacks active windows.
    // An openbox that ended will never manage it: no use waiting on.
    bool ended = false;
    const bool up = waitFor([&] {
        // waitForFinished(0) catches an exit that state() has not seen yet.
        ended = m_windowManager.state() == QProcess::NotRunning || m_windowManager.waitForFinished(0);
        return ended
            || !xdotool({QStringLiteral("getactivewindow")}, true).contains(QLatin1String("claims not to support"));
    });
    // Read after the wait, so both failure messages below can show what openbox logged.
    const std::string said = TempFolders::readFile(windowManagerLog).trimmed().toStdString();
    ASSERT_FALSE(ended) << "openbox ended (exit code " << m_windowManager.exitCode()
                        << ") before it managed the display; it said: " << said;
    ASSERT_TRUE(up) << "openbox did not come up; it said: " << said;
}

QProcessEnvironment DesksTest::displayEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

void DesksTest::startDesk(QProcess &desk, const QString &user, bool openEvent)
{
    // The user name is also the folder name, e.g. user "front" gets "<root>/front" as its home.
    const QString home = folders.root() + QLatin1Char('/') + user;
    QDir().mkpath(home);
    QProcessEnvironment env = displayEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    // Every desk shares this program folder, and so the database made in makeDatabase.
    env.insert(QStringLiteral("FEASTORA_HOME"), folders.programFolder());
    env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal(user));
    if (openEvent)
        env.insert(QStringLiteral("FEASTORA_OPEN_EVENT"), QString::number(event));
    // Forces the X11 backend so the program opens its windows on the Xvfb display named in
    // DISPLAY.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Every box waits for the keys of the test, as for a user's.
    env.remove(QStringLiteral("FEASTORA_UI_AUTOANSWER"));
    env.remove(QStringLiteral("FEASTORA_SCREENSHOT"));
    desk.setProcessEnvironment(env);
    // The program's output goes straight into the test's own output.
    desk.setProcessChannelMode(QProcess::ForwardedChannels);
    // A QProcess started again is kept only once, so TearDown handles it once.
    if (!m_desks.contains(&desk))
        m_desks << &desk;
    desk.start(bin + QStringLiteral("/vintra"), {});
    ASSERT_TRUE(desk.waitForStarted());
}

QString DesksTest::journal(const QString &user) const
{
    // For user "front" the journal is "<root>/front.jsonl", beside that user's home folder.
    return folders.root() + QLatin1Char('/') + user + QStringLiteral(".jsonl");
}

QList<QJsonObject> DesksTest::boxes(const QString &user) const
{
    QList<QJsonObject> out;
    // Blank or malformed lines give an empty object, whose type is not "msgbox", so they are
    // skipped.
    for (const QByteArray &line : TempFolders::readFile(journal(user)).split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("type")).toString() == QLatin1String("msgbox"))
            out << o;
    }
    return out;
}

QString DesksTest::xdotool(const QStringList &args, bool errors) const
{
    QProcess p;
    p.setProcessEnvironment(displayEnvironment());
    p.start(tool("xdotool"), args);
    // An xdotool that hangs past 20 s is killed; whatever it printed up to then is still returned.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(errors ? p.readAllStandardError() : p.readAllStandardOutput()).trimmed();
}

QString DesksTest::waitForWindow(const QProcess &desk, const QString &title, int ms) const
{
    QString found;
    waitFor(
        [&] {
            // A desk that has ended stops the wait at once; found is empty then, because no
            // earlier poll found a window.
            if (desk.state() != QProcess::Running)
                return true;
            // Only the first window id of the search is kept when several visible windows match.
            found =
                xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), QString::number(desk.processId()), QStringLiteral("--name"), title})
                    .section(QLatin1Char('\n'), 0, 0);
            return !found.isEmpty();
        },
        ms);
    return found;
}

QString DesksTest::title(const QString &window) const
{
    return xdotool({QStringLiteral("getwindowname"), window});
}

void DesksTest::keys(const QString &window, const QStringList &keyNames) const
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // Both sides are trimmed xdotool output, so the comparison is of window ids alone.
    ASSERT_TRUE(waitFor([&] { return xdotool({QStringLiteral("getactivewindow")}) == window; }))
        << "window " << window.toStdString() << " did not take the keyboard";
    for (const QString &k : keyNames) {
        // "type:Gala" types "Gala", 20 ms between keys; any other entry is one key chord, with
        // held modifiers cleared first.
        if (k.startsWith(QLatin1String("type:")))
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), k.mid(5)});
        else
            xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
    }
}

void DesksTest::click(const QString &window, const QPoint &at) const
{
    // An empty key list only activates the window and waits until it has the keyboard.
    keys(window, {});
    // The point is taken relative to the window, and the click follows the move in the same
    // xdotool run.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QString DesksTest::copiedText(const QString &window, const QPoint &at) const
{
    click(window, at);
    keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    QProcess p;
    p.setProcessEnvironment(displayEnvironment());
    p.start(tool("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    // Unlike xdotool output, the clipboard text is not trimmed, so shows compares it exactly.
    return QString::fromUtf8(p.readAllStandardOutput());
}

::testing::AssertionResult DesksTest::shows(const QString &window, const QPoint &at, const QString &text) const
{
    QString copied;
    // Each poll copies anew; copied keeps the last attempt so the failure can show it.
    if (waitFor([&] { return (copied = copiedText(window, at)) == text; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box shows \"" << copied.toStdString() << "\", not \""
                                         << text.toStdString() << '"';
}

void DesksTest::keepScreenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("FEASTORA_TEST_SHOTS");
    // Without the folder variable or ImageMagick's import tool, no picture is taken and nothing
    // fails.
    if (folder.isEmpty() || tool("import").isEmpty())
        return;
    QDir().mkpath(folder);
    QProcess p;
    p.setProcessEnvironment(displayEnvironment());
    p.start(tool("import"), {QStringLiteral("-window"), QStringLiteral("root"), folder + QLatin1Char('/') + name});
    p.waitForFinished(20000);
}

QString DesksTest::storedName() const
{
    // Opens the database anew on each call, so the result is what is stored at that moment.
    auto db = dao::Database::open(database);
    auto rs = db->openRecordset(QStringLiteral("SELECT EventName FROM Events WHERE EventNum = ?"), {event});
    // An event that no longer exists gives an empty string.
    return rs->eof() ? QString() : rs->value(0).toString();
}

}  // namespace testkit
