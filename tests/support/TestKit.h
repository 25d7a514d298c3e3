#pragma once

// The shared test kit: temporary program and XDG folders, scripted message
// boxes, input boxes and file dialogs, modal hooks by window name, a settable
// clock and a recording desktop backend. Derive from testkit::AppTest to get all
// of them for each test; every piece also works on its own.

#include "platform/shell/Desktop.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

#include <linux/capability.h>
#include <sys/types.h>

class QProcess;

namespace testkit {

// Sets an environment variable for its lifetime and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};

// A fresh program folder (FEASTORA_HOME) and XDG config and data homes, removed afterwards.
class TempFolders {
public:
    TempFolders();
    QString root() const { return m_dir.path(); }
    QString programFolder() const { return m_dir.path() + QStringLiteral("/program"); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    // A file of the program folder.
    QString programFile(const QString &name) const { return programFolder() + QLatin1Char('/') + name; }
    // Reads a whole file (empty when missing).
    static QByteArray readFile(const QString &path);
    // Writes a file, creating its folder.
    static void writeFile(const QString &path, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
    std::optional<ScopedEnv> m_home;
    std::optional<ScopedEnv> m_config;
    std::optional<ScopedEnv> m_data;
};

// Leaves the database at path as a program that died in the middle of a save leaves it: a
// writer with a cache of two pages, so that the save's pages reach the file, is killed before
// its commit, and its journal stays beside the file. Gives the journal's size (0: not done).
qint64 leaveUnfinishedSave(const QString &path);
// Leaves beside the database at path the journal of a writer killed inside its transaction
// before any page left its cache: SQLite writes the journal's header only when it syncs it to
// commit, so the header is still zero and the journal holds no save. Gives the journal's size
// (0: not done, or its header is not zero).
qint64 leaveJournalWithoutSave(const QString &path);

// Lays the folder link `<root>/pointer -> real/pointer`, so that "<root>/pointer/../A" is
// "<root>/real/A" to the system, while the name with its ".." taken out as text would be
// "<root>/A". True when laid.
bool layDotDotAfterALink(const QString &root);

// File permissions apply for the scope even to the super-user (tests run as root in
// containers): the right to pass over them leaves the effective capabilities and comes back at
// the end.
class FilePermissionsApply {
public:
    FilePermissionsApply();
    ~FilePermissionsApply();
    FilePermissionsApply(const FilePermissionsApply &) = delete;
    FilePermissionsApply &operator=(const FilePermissionsApply &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// One expected message box. Unset parts are not checked.
struct ExpectedBox {
    ExpectedBox &title(const QString &t)
    {
        m_title = t;
        return *this;
    }
    // A button group: vb::vbYesNo, vb::vbOKOnly ...
    ExpectedBox &buttons(int group)
    {
        m_buttons = group;
        return *this;
    }
    ExpectedBox &icon(int i)
    {
        m_icon = i;
        return *this;
    }
    // 1, 2 or 3.
    ExpectedBox &defaultButton(int n)
    {
        m_default = n;
        return *this;
    }
    ExpectedBox &answer(int result)
    {
        m_answer = result;
        return *this;
    }

    std::optional<QString> m_text;
    std::optional<QString> m_contains;
    std::optional<QString> m_title;
    std::optional<int> m_buttons;
    std::optional<int> m_icon;
    std::optional<int> m_default;
    std::optional<int> m_answer;  // default: the box's first button
};

// Answers message boxes from a script; a box nobody expected, a box that differs
// from the expectation, and expectations left over at verify() fail the test.
class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();

    // The next box, with exactly this text.
    ExpectedBox &expect(const QString &text);
    // The next box, with a text that contains this piece.
    ExpectedBox &expectContaining(const QString &piece);

    // Every box shown so far, expected or not.
    const QList<ui::MessageBoxRequest> &shown() const { return m_shown; }
    int pending() const { return int(m_expected.size()); }
    // Fails the test for every expectation not met, then forgets them.
    void verify();

private:
    int answer(const ui::MessageBoxRequest &request);
    std::deque<ExpectedBox> m_expected;
    QList<ui::MessageBoxRequest> m_shown;
};

// Modal windows by name: a hook runs instead of the event loop, fills controls
// and presses buttons (see click(), setText()). A modal window without a hook
// fails the test and is cancelled.
class ModalScript {
public:
    using Hook = std::function<void(QWidget *window)>;
    ModalScript();
    ~ModalScript();

    // Once, for the next window of that name (several calls queue up in order).
    void expect(const QString &windowName, Hook hook);
    // For every window of that name, any number of times.
    void always(const QString &windowName, Hook hook);

    // Names of the modal windows run so far, in order.
    const QStringList &opened() const { return m_opened; }
    void verify();

private:
    bool run(QWidget *window);
    QHash<QString, std::deque<Hook>> m_once;
    QHash<QString, Hook> m_always;
    QStringList m_opened;
};

// Input boxes answered from a queue (no value = Cancel); an unexpected box fails.
class InputBoxScript {
public:
    InputBoxScript();
    ~InputBoxScript();
    void answer(const QString &text);
    void cancel();
    const QList<ui::InputBoxRequest> &shown() const { return m_shown; }
    void verify();

private:
    std::deque<std::optional<QString>> m_answers;
    QList<ui::InputBoxRequest> m_shown;
};

// Open-file dialogs answered from a queue (no value = Cancel); an unexpected dialog fails.
class OpenFileScript {
public:
    OpenFileScript();
    ~OpenFileScript();
    void choose(const QString &path);
    void cancel();
    const QList<ui::OpenFileRequest> &shown() const { return m_shown; }
    void verify();

private:
    std::deque<std::optional<QString>> m_answers;
    QList<ui::OpenFileRequest> m_shown;
};

// Records what the program asks of the desktop instead of doing it.
class FakeShell : public desktop::Backend {
public:
    struct Call {
        QString kind;  // "open" or "start"
        QString target;  // the URL (as text) or the program
        QStringList arguments;
        QString workingDirectory;
    };

    FakeShell();
    ~FakeShell() override;

    bool openUrl(const QUrl &url) override;
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory) override;

    QList<Call> calls;
    // What the desktop answers.
    bool succeed = true;
    // The targets of the "open" calls, in order.
    QStringList opened() const;
};

// Failures that reach the run time's error reporter (a guarded slot or the
// application's last net). Each one fails the test unless the test said it
// expects failures; all are recorded. Tests that want the program's own
// reporting install it themselves (modCommon::InstallErrorReporter()).
class FailureReports {
public:
    struct Report {
        QString procedure;
        qint32 number = 0;
        QString description;
    };
    FailureReports();
    ~FailureReports();
    void expectFailures(bool expected = true) { m_expected = expected; }
    const QList<Report> &reports() const { return m_reports; }

private:
    QList<Report> m_reports;
    bool m_expected = false;
};

// Counts the beeps of refused input instead of sounding them.
class Beeps {
public:
    Beeps();
    ~Beeps();
    Beeps(const Beeps &) = delete;
    Beeps &operator=(const Beeps &) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// The clock at a fixed moment; released again at destruction.
class TestClock {
public:
    ~TestClock();
    void set(const QDateTime &when);
    void set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    void release();
};

// Finds a child by name (or the window itself); fails the test when it is missing or of another kind.
template <class T = QWidget>
T *find(QWidget *root, const QString &name)
{
    if (!root) {
        ADD_FAILURE() << "no window to look for " << name.toStdString() << " in";
        return nullptr;
    }
    T *found = root->objectName() == name ? qobject_cast<T *>(root) : nullptr;
    if (!found)
        found = root->findChild<T *>(name);
    if (!found)
        ADD_FAILURE() << root->objectName().toStdString() << " has no " << T::staticMetaObject.className() << " named "
                      << name.toStdString();
    return found;
}

// Clicks a button (or triggers an action) by name.
void click(QWidget *root, const QString &name);
// Sets the text of a line edit, text edit, combo box or spin box by name, as typing would.
void setText(QWidget *root, const QString &name, const QString &text);
QString text(QWidget *root, const QString &name);

// The steps of the Tab key that go back against the reading order of the shown window:
// "txtName -> cmdName" when Tab goes from txtName to a control that stands above it, or
// beside it on the left. Controls are compared as the containers that hold them below
// their nearest common parent, so that Tab may finish one frame before the frame beside
// it. Only visible, enabled controls that Tab reaches are walked.
QStringList tabOrderFaults(QWidget *window);
// The controls Tab reaches in the window, in its order, by name.
QStringList tabOrder(QWidget *window);

// The number of the AppError that f throws; 0 when it throws none.
int errorNumber(const std::function<void()> &f);

// The exit status of a program of the sanitizer build that met a finding (set in
// cmake/CommonConfig.cmake); no program of the system ends with it otherwise.
inline constexpr int kSanitizerExitStatus = FEASTORA_SANITIZER_EXIT_STATUS;

// Whether a program the test ran ended with exactly `expected`; `errors` is what it wrote to
// its standard error, where the test kept that. A sanitizer's status or report fails and is
// named: a program that is meant to fail must not pass with a finding.
::testing::AssertionResult exitedWith(int status, int expected, const QString &errors = {});
// The same for a finished process (a crash fails too); reads what is left of its standard error.
::testing::AssertionResult exitedWith(QProcess &process, int expected);
// The same for a forked child, from the status waitpid gave; a signal that ended it is named.
::testing::AssertionResult childExitedWith(int waitStatus, int expected);
// Whether a forked child was ended by `signal`, from the status waitpid gave; a child that ended
// by itself first fails, its exit status read as childExitedWith reads it.
::testing::AssertionResult childKilledBy(int waitStatus, int signal);

// Ends a child process the test forked, with `code`; every forked child that ends by itself
// ends here (forkChild sees to it). In the sanitizer build it first checks the child for leaks,
// as a program's end would, and a leak ends it with kSanitizerExitStatus: read the status with
// childExitedWith.
[[noreturn]] void endChild(int code);

// The exit status of a forked child whose body threw; no body of a test gives it.
inline constexpr int kChildThrewStatus = 99;

// Forks a child that runs body and ends through endChild with the code body gives. An exception
// that leaves body must not reach the test framework inside the child: it is written to the
// child's standard error and the child ends with kChildThrewStatus. Gives the child's id to the
// test (-1 when there is no child).
pid_t forkChild(const std::function<int()> &body);

// Waits up to ms for a forked child to end and gives the status waitpid gave; a child still
// running then is killed and reaped, and there is no status.
std::optional<int> reapChild(pid_t child, int ms);

// Runs f with the leak checker of the sanitizer build blind to what this thread allocates
// meanwhile: for a library call whose leak a test accepts (say why at the call), and no more.
void withoutLeakCheck(const std::function<void()> &f);

// Runs one statement through the sqlite3 shell on a database file and returns its output
// (rows on lines, columns separated by "|", null as "NULL"), trimmed. Fails the test when
// the shell cannot be run or reports an error.
QString sqlite(const QString &databaseFile, const QString &sql);

// The fixture: each test gets its own folders, scripts, recording desktop and clock.
// Everything the scripts expected must have happened by the end of the test.
class AppTest : public ::testing::Test {
protected:
    void TearDown() override;

    TempFolders folders;
    MessageBoxScript boxes;
    ModalScript modals;
    InputBoxScript inputs;
    OpenFileScript files;
    FakeShell shell;
    Beeps beeps;
    TestClock clock;
    FailureReports failures;
};

}  // namespace testkit
