#pragma once

// Copies of the program itself, started as a user starts them: a private X display (Xvfb with
// openbox), one program folder and database shared by every copy, a home of their own for each
// user, and xdotool's keys to drive them. The tests that end the program or run two desks on
// one database derive from testkit::DesksTest.

#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace testkit {

// Each step waits for what it brings about; a copy under a sanitizer or on a busy machine is
// slow, and its start slower.
constexpr int kDeskStartMs = 120000;
constexpr int kDeskStepMs = 30000;

// Where the event editor, at its first size, shows the event's name box.
constexpr QPoint kEventNameBox(333, 101);

// The path of a program on PATH; empty when it is not installed.
QString tool(const char *name);

// Polls until done() holds; false when ms passed first.
bool waitFor(const std::function<bool()> &done, int ms = kDeskStepMs);

class DesksTest : public ::testing::Test {
protected:
    // Skips without the display's tools; else a program folder whose new database holds the
    // account Acme and its event "Spring Gala" (3/14/2027), and the display.
    void SetUp() override;
    // Ends what the test started, each by its own handle: the desks, then the display; Xvfb is
    // asked to end, so that it takes its socket and lock file away.
    void TearDown() override;

    // One desk of the user: its own home, settings and journal of boxes; the shared program
    // folder and database. With openEvent the editor of the event opens at once.
    void startDesk(QProcess &desk, const QString &user, bool openEvent = true);
    QString journal(const QString &user) const;
    // The message boxes the user's desk showed, in order, as its journal has them.
    QList<QJsonObject> boxes(const QString &user) const;

    // Runs xdotool on the display; its output, or its error output with `errors`.
    QString xdotool(const QStringList &args, bool errors = false) const;
    // The visible window of the desk whose title matches (a regular expression); empty when
    // none came in time or the desk ended.
    QString waitForWindow(const QProcess &desk, const QString &title, int ms = kDeskStepMs) const;
    QString title(const QString &window) const;
    // Gives the window the keyboard, then presses the keys (xdotool key names; "type:" types
    // text).
    void keys(const QString &window, const QStringList &keyNames) const;
    // Clicks the point of the window (from its top left corner) with the left button.
    void click(const QString &window, const QPoint &at) const;
    // What the box at that point of the window holds, as a user copies it: a click into it,
    // Ctrl+A, Ctrl+C, and the clipboard read with xclip.
    QString copiedText(const QString &window, const QPoint &at) const;
    // Waits until the box at that point of the window holds the text; false, and the text it
    // held last, when it never did.
    ::testing::AssertionResult shows(const QString &window, const QPoint &at, const QString &text) const;
    // With FEASTORA_TEST_SHOTS naming a folder, a picture of the whole display goes there.
    void keepScreenshot(const QString &name) const;

    // The event's name as stored.
    QString storedName() const;

    TempFolders folders;
    QString bin, database, display;
    qint64 event = 0;

private:
    void makeDatabase();
    void startDisplay();
    QProcessEnvironment displayEnvironment() const;

    QProcess m_xserver, m_windowManager;
    QList<QProcess *> m_desks;
};

}  // namespace testkit
