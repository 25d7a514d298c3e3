/*
 * Implements the test kit's helpers: lowering the super-user's file capabilities, leaving SQLite
 * databases with journals by killing the sqlite3 shell inside a transaction, scoped environment
 * variables and folders, and scripted answers for message boxes, modal windows, input boxes and
 * open-file dialogs. Each script object installs its ui hook in its constructor and clears it in
 * its destructor. Its queue of expected answers is consumed front first as the code under test
 * asks, and verify reports what was never asked for and clears the queue. The rest drives windows
 * by object name, reads databases through the sqlite3 shell, judges exit statuses with sanitizer
 * reports in mind, and forks and reaps child processes.
 */
#include "tests/support/TestKit.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ModalRunner.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The leak checker comes with the address sanitizer: gcc says so by __SANITIZE_ADDRESS__,
// clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TESTKIT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTKIT_LEAK_CHECKER 1
#endif
#endif
#ifdef TESTKIT_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace testkit {

namespace {

std::string str(const QString &s)
{
    return s.toStdString();
}

// One line naming the box's prompt, title, button group and icon, appended to every failure about
// a message box.
std::string describe(const ui::MessageBoxRequest &r)
{
    return "box \"" + str(r.prompt) + "\" (title \"" + str(r.title) + "\", " + str(ui::buttonGroupName(r.buttonGroup()))
        + ", " + str(ui::iconName(r.icon())) + ")";
}

// The answer that does least harm when a box was not expected.
int safestAnswer(int group)
{
    const QList<int> results = ui::possibleResults(group);
    // Preference is Cancel, then No, then OK: a Yes/No/Cancel box gets Cancel, a Yes/No box gets
    // No, and a group with none of the three falls back to its first possible result.
    for (int r : {vb::vbCancel, vb::vbNo, vb::vbOK})
        if (results.contains(r))
            return r;
    return results.first();
}

}  // namespace

FilePermissionsApply::FilePermissionsApply()
{
    m_header.version = _LINUX_CAPABILITY_VERSION_3;
    // Version 3 of the header reads two data structs, capabilities 0-31 and 32-63, into m_saved;
    // when capget fails the constructor returns without trying to lower anything.
    if (syscall(SYS_capget, &m_header, m_saved) != 0)
        return;
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    // All three capabilities are below 32, so only the first word changes, and only its effective
    // set: they stay permitted, which lets the destructor's capset raise them again.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    // Recorded so that the destructor restores the saved sets only after a lowering that took
    // effect.
    m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
}

FilePermissionsApply::~FilePermissionsApply()
{
    if (m_lowered)
        syscall(SYS_capset, &m_header, m_saved);
}

namespace {

// Runs the script on the database in the sqlite3 shell, which the script's last line kills in the
// middle of its transaction: true when it was killed so.
bool killedInsideATransaction(const QString &path, const QByteArray &script)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path});
    if (!sqlite.waitForStarted())
        return false;
    // `.system` runs a shell whose parent is the sqlite3 process, so $PPID is sqlite3 itself and
    // SIGKILL ends it after the script's statements ran but before any COMMIT; closing the input
    // lets it read to the end.
    sqlite.write(script + "\n.system kill -9 $PPID\n");
    sqlite.closeWriteChannel();
    return sqlite.waitForFinished(30000) && sqlite.exitStatus() == QProcess::CrashExit;
}

}  // namespace

qint64 leaveUnfinishedSave(const QString &path)
{
    // A cache of two pages makes SQLite spill changed pages into the database file before the
    // commit; 5000 rows of 300 random bytes, about 1.5 MB, are far more than two pages.
    if (!killedInsideATransaction(path,
                                  "PRAGMA cache_size = 2;\nBEGIN;\nCREATE TABLE zz (x);\n"
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000) "
                                  "INSERT INTO zz SELECT randomblob(300) FROM c;"))
        return 0;
    // The journal's size tells the caller how much was left to roll back; 0 means the kill did not
    // happen as planned.
    return QFileInfo(path + QStringLiteral("-journal")).size();
}

bool layDotDotAfterALink(const QString &root)
{
    // Builds root/real/pointer and a link root/pointer to the relative target real/pointer, so
    // root/pointer/.. followed through the link is root/real, while taken by the text alone it is
    // root.
    return QDir().mkpath(root + QStringLiteral("/real/pointer"))
        && ::symlink("real/pointer", QFile::encodeName(root + QStringLiteral("/pointer")).constData()) == 0;
}

qint64 leaveJournalWithoutSave(const QString &path)
{
    // A single small insert, without the small cache, so the kill leaves a journal behind.
    if (!killedInsideATransaction(path, "BEGIN;\nCREATE TABLE zz (x);\nINSERT INTO zz VALUES (1);"))
        return 0;
    QFile journal(path + QStringLiteral("-journal"));
    // Only a journal whose first byte is zero counts; any other first byte, or a journal that
    // cannot be read, gives 0 like a failed kill.
    if (!journal.open(QIODevice::ReadOnly) || journal.read(1) != QByteArray(1, '\0'))
        return 0;
    return journal.size();
}

// ---------------------------------------------------------------- ScopedEnv

ScopedEnv::ScopedEnv(const char *name, const QString &value) : m_name(name)
{
    // The old value is kept only when the variable was set, so a variable set to an empty value is
    // restored as empty and an unset one is unset again.
    if (qEnvironmentVariableIsSet(name))
        m_old = qgetenv(name);
    qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        qputenv(m_name.constData(), *m_old);
    else
        qunsetenv(m_name.constData());
}

// ---------------------------------------------------------------- TempFolders

TempFolders::TempFolders()
{
    // The three folders under the temporary directory get the variables pointed at them through
    // ScopedEnv members, which restore the variables' earlier values when the object goes.
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("data"));
    m_home.emplace("FEASTORA_HOME", programFolder());
    m_config.emplace("XDG_CONFIG_HOME", configHome());
    m_data.emplace("XDG_DATA_HOME", dataHome());
}

// A missing or unreadable file gives the same empty array as an empty file.
QByteArray TempFolders::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TempFolders::writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first; an open that still fails adds a failure without stopping the
    // test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << str(path);
        return;
    }
    file.write(bytes);
}

// ---------------------------------------------------------------- MessageBoxScript

MessageBoxScript::MessageBoxScript()
{
    // The hook holds `this`, so the script must outlive every box shown; the destructor clears the
    // hook.
    ui::setMessageBoxHook([this](const ui::MessageBoxRequest &r) { return answer(r); });
}

MessageBoxScript::~MessageBoxScript()
{
    ui::setMessageBoxHook({});
}

ExpectedBox &MessageBoxScript::expect(const QString &text)
{
    // The returned entry takes further checks and a scripted answer before the box is shown.
    m_expected.emplace_back();
    m_expected.back().m_text = text;
    return m_expected.back();
}

ExpectedBox &MessageBoxScript::expectContaining(const QString &piece)
{
    m_expected.emplace_back();
    m_expected.back().m_contains = piece;
    return m_expected.back();
}

int MessageBoxScript::answer(const ui::MessageBoxRequest &r)
{
    // Every request is recorded, expected or not, so a test can inspect what was shown.
    m_shown.append(r);
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected message " << describe(r);
        return safestAnswer(r.buttonGroup());
    }
    // Expectations are matched strictly in order; one that does not match still gets consumed, and
    // its failures are added without stopping the answer.
    const ExpectedBox e = m_expected.front();
    m_expected.pop_front();
    if (e.m_text && *e.m_text != r.prompt)
        ADD_FAILURE() << "message text differs\n  expected: \"" << str(*e.m_text) << "\"\n  actual:   \""
                      << str(r.prompt) << "\"";
    if (e.m_contains && !r.prompt.contains(*e.m_contains))
        ADD_FAILURE() << "message text lacks \"" << str(*e.m_contains) << "\": " << describe(r);
    if (e.m_title && *e.m_title != r.title)
        ADD_FAILURE() << "title \"" << str(*e.m_title) << "\" expected: " << describe(r);
    if (e.m_buttons && *e.m_buttons != r.buttonGroup())
        ADD_FAILURE() << "buttons " << str(ui::buttonGroupName(*e.m_buttons)) << " expected: " << describe(r);
    if (e.m_icon && *e.m_icon != r.icon())
        ADD_FAILURE() << "icon " << str(ui::iconName(*e.m_icon)) << " expected: " << describe(r);
    // The expectation counts buttons from 1 and the request from 0: an expected default of 2
    // matches defaultButtonIndex 1.
    if (e.m_default && *e.m_default != r.defaultButtonIndex() + 1)
        ADD_FAILURE() << "default button " << *e.m_default << " expected, got " << r.defaultButtonIndex() + 1 << ": "
                      << describe(r);
    const QList<int> allowed = ui::possibleResults(r.buttonGroup());
    // Without a scripted answer the box gets the first possible result of its button group.
    if (!e.m_answer)
        return allowed.first();
    if (!allowed.contains(*e.m_answer)) {
        ADD_FAILURE() << "scripted answer " << str(ui::resultName(*e.m_answer)) << " is not a button of "
                      << describe(r);
        return safestAnswer(r.buttonGroup());
    }
    return *e.m_answer;
}

void MessageBoxScript::verify()
{
    // An expectation made by expectContaining is named by its piece of text.
    for (const ExpectedBox &e : m_expected)
        ADD_FAILURE() << "expected message box never shown: \""
                      << str(e.m_text ? *e.m_text : e.m_contains.value_or(QString())) << "\"";
    // Clearing lets TearDown call verify again after the test did, without repeating failures.
    m_expected.clear();
}

// ---------------------------------------------------------------- ModalScript

ModalScript::ModalScript()
{
    ui::setModalInterceptor([this](QWidget *w) { return run(w); });
}

ModalScript::~ModalScript()
{
    ui::setModalInterceptor({});
}

// One-shot hooks are kept per window object name and used in the order given.
void ModalScript::expect(const QString &windowName, Hook hook)
{
    m_once[windowName].push_back(std::move(hook));
}

void ModalScript::always(const QString &windowName, Hook hook)
{
    // A standing hook, used each time once the one-shot hooks for that name are used up.
    m_always.insert(windowName, std::move(hook));
}

bool ModalScript::run(QWidget *window)
{
    const QString name = window->objectName();
    m_opened.append(name);
    Hook hook;
    auto once = m_once.find(name);
    // One-shot hooks win over the standing one.
    if (once != m_once.end() && !once->empty()) {
        hook = std::move(once->front());
        once->pop_front();
    } else if (m_always.contains(name)) {
        hook = m_always.value(name);
    }
    if (!hook) {
        ADD_FAILURE() << "unexpected modal window \"" << str(name) << "\" (cancelled)";
        return true;  // handled: it stays at its starting result, cancelled
    }
    // Shown before the hook runs, because the hook drives controls, and tabChain skips widgets
    // that are not visible.
    window->show();
    hook(window);
    return true;
}

void ModalScript::verify()
{
    // Each name with hooks left gets one failure that gives their count.
    for (auto it = m_once.cbegin(); it != m_once.cend(); ++it) {
        if (!it->empty())
            ADD_FAILURE() << it->size() << " expected modal window(s) \"" << str(it.key()) << "\" never opened";
    }
    m_once.clear();
}

// ---------------------------------------------------------------- InputBoxScript

InputBoxScript::InputBoxScript()
{
    // The front answer is used in turn; an empty answer stands for Cancel, and a box with no
    // answer left is cancelled with a failure.
    ui::setInputBoxHook([this](const ui::InputBoxRequest &r) -> std::optional<QString> {
        m_shown.append(r);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected input box \"" << str(r.prompt) << "\" (cancelled)";
            return std::nullopt;
        }
        std::optional<QString> a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

InputBoxScript::~InputBoxScript()
{
    ui::setInputBoxHook({});
}

void InputBoxScript::answer(const QString &text)
{
    // Queues a text answer for the next input box.
    m_answers.emplace_back(text);
}

void InputBoxScript::cancel()
{
    // Queues a cancel for the next input box.
    m_answers.emplace_back(std::nullopt);
}

void InputBoxScript::verify()
{
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted input box answer(s) never asked for";
    m_answers.clear();
}

// ---------------------------------------------------------------- OpenFileScript

OpenFileScript::OpenFileScript()
{
    // Works like the input box hook, for open-file dialogs: a queued path, or an empty answer for
    // Cancel.
    ui::setOpenFileHook([this](const ui::OpenFileRequest &r) -> std::optional<QString> {
        m_shown.append(r);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected open-file dialog \"" << str(r.title) << "\" (cancelled)";
            return std::nullopt;
        }
        std::optional<QString> a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

OpenFileScript::~OpenFileScript()
{
    ui::setOpenFileHook({});
}

void OpenFileScript::choose(const QString &path)
{
    m_answers.emplace_back(path);
}

void OpenFileScript::cancel()
{
    m_answers.emplace_back(std::nullopt);
}

void OpenFileScript::verify()
{
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted open-file answer(s) never asked for";
    m_answers.clear();
}

// ---------------------------------------------------------------- FakeShell

Beeps::Beeps()
{
    // Beeps are only counted.
    ui::setBeepHook([this] { ++m_count; });
}

Beeps::~Beeps()
{
    ui::setBeepHook({});
}

FakeShell::FakeShell()
{
    // Every open or start the code under test asks of the desktop comes to this object and is
    // recorded.
    desktop::setBackend(this);
}

FakeShell::~FakeShell()
{
    // Cleared only while this object is still the backend, so a shell that replaced it stays in
    // place.
    if (&desktop::backend() == this)
        desktop::setBackend(nullptr);
}

bool FakeShell::openUrl(const QUrl &url)
{
    calls.append({QStringLiteral("open"), url.toString(), {}, {}});
    // The `succeed` field lets a test make every call report failure.
    return succeed;
}

bool FakeShell::startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    calls.append({QStringLiteral("start"), program, arguments, workingDirectory});
    return succeed;
}

QStringList FakeShell::opened() const
{
    QStringList targets;
    // Only the targets of open calls, in order, leaving out started programs.
    for (const Call &c : calls)
        if (c.kind == QLatin1String("open"))
            targets.append(c.target);
    return targets;
}

// ---------------------------------------------------------------- FailureReports

FailureReports::FailureReports()
{
    vb::setErrorReporter([this](const QString &procedure) {
        // The error being reported is read from the one in flight when the reporter is called.
        const AppError error = AppError::fromCurrent();
        m_reports.append({procedure, error.number(), error.description()});
        // Reports are recorded in every case; only while no failure is expected does one fail the
        // test.
        if (!m_expected)
            ADD_FAILURE() << "unhandled failure in " << str(procedure) << ": " << error.number() << " "
                          << str(error.description());
    });
}

FailureReports::~FailureReports()
{
    vb::setErrorReporter({});
}

// ---------------------------------------------------------------- TestClock

TestClock::~TestClock()
{
    // Returning the clock to real time here keeps a fixed time from reaching later tests.
    release();
}

void TestClock::set(const QDateTime &when)
{
    Clock::setFixed(when);
}

void TestClock::set(int year, int month, int day, int hour, int minute, int second)
{
    Clock::setFixed(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

void TestClock::release()
{
    Clock::reset();
}

// ---------------------------------------------------------------- driving windows

namespace {

// The named control a focus widget belongs to (the inner line edit of a kit control counts
// as the control).
QWidget *controlOf(QWidget *w, QWidget *window)
{
    // Climbs past widgets without a name or with Qt's internal "qt_" names; stops at the window,
    // or gives null when no parent is left.
    while (w && w != window && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w;
}

QList<QWidget *> tabChain(QWidget *window)
{
    // Polishing, activating the layout and handling pending layout requests first settle which
    // widgets are visible before the chain is walked.
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget *> chain;
    // Walks the focus chain once round, from the window's next widget until it comes back to the
    // window.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()
            || w->focusProxy())
            continue;
        QWidget *control = controlOf(w, window);
        // A control whose several inner widgets take focus appears once, at the first place it was
        // met.
        if (control && control != window && (chain.isEmpty() || chain.last() != control) && !chain.contains(control))
            chain.append(control);
    }
    return chain;
}

QRect rectIn(QWidget *w, QWidget *window)
{
    // Window coordinates, so that widgets under different parents compare.
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// b stands before a in reading order: above it, or on its row and to its left.
bool before(const QRect &b, const QRect &a)
{
    // With a 2-pixel tolerance: a at top 100 and b ending at 101 counts as b above a, since 101 <
    // 102.
    if (b.bottom() < a.top() + 2)
        return true;
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    // Rows 100-119 and 105-124 overlap by 119 - 105 = 14, and 28 >= 20, so they are one row.
    const bool sameRow = overlap * 2 >= std::min(a.height(), b.height());
    return sameRow && b.right() < a.left() + 2;
}

}  // namespace

QStringList tabOrder(QWidget *window)
{
    QStringList names;
    for (QWidget *w : tabChain(window))
        names << w->objectName();
    return names;
}

QStringList tabOrderFaults(QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> chain = tabChain(window);
    // Each pair of neighbours in the chain is judged once.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        QWidget *a = chain.at(i);
        QWidget *b = chain.at(i + 1);
        QList<QWidget *> pathA;
        for (QWidget *w = a; w; w = w->parentWidget())
            pathA.prepend(w);
        QList<QWidget *> pathB;
        for (QWidget *w = b; w; w = w->parentWidget())
            pathB.prepend(w);
        qsizetype common = 0;
        // Finds the first place where the two parent paths part.
        while (common < pathA.size() && common < pathB.size() && pathA.at(common) == pathB.at(common))
            ++common;
        if (common >= pathA.size() || common >= pathB.size())
            continue;  // one holds the other
        // The children of the common ancestor that hold a and b are compared, not the controls, so
        // a group box is judged by its place as a whole.
        if (before(rectIn(pathB.at(common), window), rectIn(pathA.at(common), window)))
            faults << a->objectName() + QStringLiteral(" -> ") + b->objectName();
    }
    return faults;
}

void click(QWidget *root, const QString &name)
{
    if (!root) {
        ADD_FAILURE() << "no window to click " << str(name) << " in";
        return;
    }
    // Searches the whole tree by name, buttons before actions; a disabled one is a failure and is
    // not clicked.
    if (auto *button = root->findChild<QAbstractButton *>(name)) {
        if (!button->isEnabled()) {
            ADD_FAILURE() << str(name) << " is disabled";
            return;
        }
        button->click();
        return;
    }
    if (auto *action = root->findChild<QAction *>(name)) {
        if (!action->isEnabled()) {
            ADD_FAILURE() << str(name) << " is disabled";
            return;
        }
        action->trigger();
        return;
    }
    ADD_FAILURE() << str(root->objectName()) << " has no button or action named " << str(name);
}

void setText(QWidget *root, const QString &name, const QString &value)
{
    QWidget *w = find<QWidget>(root, name);
    // Nothing is set when find gives no widget.
    if (!w)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // As typing would: the text goes through the edit's length limit and validator.
        e->setFocus();
        e->selectAll();
        e->del();
        e->insert(value);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        t->setPlainText(value);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(value);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // A fixed list selects the matching item; a text it lacks gives index -1, which clears the
        // choice.
        if (c->isEditable())
            c->setEditText(value);
        else
            c->setCurrentIndex(c->findText(value));
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
        s->setFocus();
        s->selectAll();
        // The text is typed into the spin box's own line edit, and interpretText turns it into the
        // value as leaving the field would.
        if (auto *line = s->findChild<QLineEdit *>()) {
            line->del();
            line->insert(value);
        }
        s->interpretText();
    } else if (w->metaObject()->indexOfProperty("text") >= 0) {
        // Any other widget with a text property, such as a label, gets it set directly.
        w->setProperty("text", value);
    } else {
        ADD_FAILURE() << str(name) << " takes no text";
    }
}

QString text(QWidget *root, const QString &name)
{
    QWidget *w = find<QWidget>(root, name);
    if (!w)
        return {};
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    // A widget without a text property gives an empty string.
    return w->property("text").toString();
}

QString sqlite(const QString &databaseFile, const QString &sql)
{
    QProcess p;
    // Read only, so a check cannot change the database; NULL is printed as the word so it differs
    // from an empty string.
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-batch"), QStringLiteral("-nullvalue"), QStringLiteral("NULL"),
             QStringLiteral("-readonly"), databaseFile, sql});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "sqlite3 failed on " << str(sql) << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    // Surrounding white space is trimmed; a failed run gives an empty string with a failure.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// ---------------------------------------------------------------- programs and the sanitizers

namespace {

// What an exit status tells beyond its number, for the failure that shows it.
void explainStatus(::testing::AssertionResult &failure, int status, bool child)
{
    // The status a child's throwing body ends with is explained only for forked children.
    if (status == kSanitizerExitStatus)
        failure << " (" << kSanitizerExitStatus << ": the program met a sanitizer finding)";
    else if (child && status == kChildThrewStatus)
        failure << " (" << kChildThrewStatus << ": the child's body threw; its standard error says what)";
}

std::string signalName(int signal)
{
    // For example "9 (Killed)" on a system whose libc names SIGKILL so.
    return std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

}  // namespace

::testing::AssertionResult exitedWith(int status, int expected, const QString &errors)
{
    // The first line of an address, leak or undefined-behaviour report, and their last.
    static const QRegularExpression report(QStringLiteral("(ERROR|SUMMARY): \\w+Sanitizer|: runtime error: "));
    // A report fails the run even when the exit status is the expected one.
    const bool reported = errors.contains(report);
    if (status == expected && !reported)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "exit status " << status << ", expected " << expected;
    explainStatus(failure, status, false);
    if (reported)
        failure << "; its standard error holds a sanitizer's report";
    if (!errors.isEmpty())
        failure << "\n" << str(errors);
    return failure;
}

::testing::AssertionResult exitedWith(QProcess &process, int expected)
{
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // A process still running or ended by a crash fails before any status is compared.
    if (process.state() != QProcess::NotRunning)
        return ::testing::AssertionFailure() << "the program is still running";
    if (process.exitStatus() != QProcess::NormalExit)
        return ::testing::AssertionFailure() << "the program crashed\n" << str(errors);
    return exitedWith(process.exitCode(), expected, errors);
}

::testing::AssertionResult childExitedWith(int waitStatus, int expected)
{
    // A child ended by a signal has no exit status to compare.
    if (WIFSIGNALED(waitStatus))
        return ::testing::AssertionFailure()
            << "ended by signal " << signalName(WTERMSIG(waitStatus)) << ", expected exit status " << expected;
    const int status = WEXITSTATUS(waitStatus);
    if (status == expected)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "exit status " << status << ", expected " << expected;
    explainStatus(failure, status, true);
    return failure;
}

::testing::AssertionResult childKilledBy(int waitStatus, int signal)
{
    if (WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (WIFSIGNALED(waitStatus))
        return failure << "ended by signal " << signalName(WTERMSIG(waitStatus)) << ", expected " << signalName(signal);
    const int status = WEXITSTATUS(waitStatus);
    // The child ended by itself instead of waiting for the signal.
    failure << "ended by itself with exit status " << status << " before signal " << signalName(signal) << " came";
    explainStatus(failure, status, true);
    return failure;
}

pid_t forkChild(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    // The parent gets the child's pid here, or -1 when fork failed, which reapChild rejects.
    if (child != 0)
        return child;
    // Stays the result when the body throws, so the parent can tell a throw from the body's own
    // codes.
    int code = kChildThrewStatus;
    try {
        code = body();
    } catch (...) {
        const AppError e = AppError::fromCurrent();
        std::fprintf(stderr, "a forked child's body threw error %d: %s\n", int(e.number()),
                     e.description().toLocal8Bit().constData());
    }
    // Never returns: the child must not go back into the test framework's code.
    endChild(code);
}

std::optional<int> reapChild(pid_t child, int ms)
{
    // Without a child of its own, waitpid and kill would reach every child, or every process.
    if (child <= 0)
        return std::nullopt;
    const QDeadlineTimer deadline(ms);
    int status = 0;
    for (;;) {
        // Polled without blocking every 10 ms; a wait of 500 ms checks about 50 times, and EINTR
        // just tries again.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        if (deadline.hasExpired())
            break;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    // After SIGKILL the blocking wait reaps the child so it does not stay a zombie; a timeout
    // still gives no status.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return std::nullopt;
}

void withoutLeakCheck(const std::function<void()> &f)
{
#ifdef TESTKIT_LEAK_CHECKER
    // Allocations made inside f are left out of the leak check; in other builds f simply runs.
    __lsan::ScopedDisabler disabled;
#endif
    f();
}

void endChild(int code)
{
#ifdef TESTKIT_LEAK_CHECKER
    // _exit skips the check a program gets at its end; without this one a leak in the child's
    // path would pass. The report goes to standard error, under the run's suppressions.
    if (__lsan_do_recoverable_leak_check() != 0)
        code = kSanitizerExitStatus;
#endif
    ::_exit(code);
}

// ---------------------------------------------------------------- AppTest

void AppTest::TearDown()
{
    // Each script reports whatever the test left unanswered, then clears it.
    boxes.verify();
    modals.verify();
    inputs.verify();
    files.verify();
}

int errorNumber(const std::function<void()> &f)
{
    // Gives 0 when f returns; only an AppError is caught, and any other exception reaches the
    // caller.
    try {
        f();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

}  // namespace testkit
