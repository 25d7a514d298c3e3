/*
 * Provides the fixture the shell tests share. MainShellTest copies a new database into the program
 * folder, starts the global clsApplication, and registers form factories by name, so the shell
 * opens the views and dialogs defined here instead of its own. RecordingView writes each call it
 * gets into the fixture's log, so a test can assert the order in which the main window loaded,
 * displayed, drove and unloaded a view. Every name the fixture registers goes into m_registered.
 * TearDown deletes the main window and delivers deferred deletes before it unregisters those names
 * and drops the global application and alarm list.
 */
#pragma once

#include "common/clsIChildForm.h"
#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "ftora700/Passwords.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/controls/BarControl.h"
#include "platform/runtime/AppError.h"
#include "platform/ui/ModalRunner.h"
#include "shell/ShellForms.h"
#include "shell/frmMain.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/SignIn.h"
#include "tests/support/TestKit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// A browse view that writes every call it gets into a shared log ("frmEvents.Display",
// "frmEvents.EnableGrouping(1)", "frmEvents.unloaded") and turns its command tools on.
class RecordingView : public QWidget, public clsIChildForm {
public:
    // The constructor logs "<name>.loaded" and the destructor logs "<name>.unloaded", so the log
    // shows each view's lifetime. The log pointer must outlive the view; TearDown makes sure of
    // this by flushing deferred deletes while the fixture's log still exists.
    RecordingView(QString name, QStringList *log, QWidget *parent)
        : QWidget(parent), m_name(std::move(name)), m_log(log)
    {
        m_log->append(m_name + QStringLiteral(".loaded"));
    }
    ~RecordingView() override { m_log->append(m_name + QStringLiteral(".unloaded")); }

    void Display(ViewHost *host) override
    {
        m_log->append(m_name + QStringLiteral(".Display"));
        // Each listed tool gets true for both SetMenuItemStates flags, so a test can trigger it
        // and then find the matching entry in the log.
        for (const char *tool : {"New", "Edit", "Copy", "Delete", "Grouping", "Filtering", "AutoPreview", "GoToWeb"})
            host->SetMenuItemStates(QString::fromLatin1(tool), true, true);
        show();
    }
    bool NewItem() override { return note("NewItem"); }
    bool EditItem() override { return note("EditItem"); }
    bool CopyItem() override
    {
        // The call is logged before the throw, so a test that sets failCopy sees "CopyItem" in the
        // log and then AppError 91 reaching the caller.
        note("CopyItem");
        if (failCopy)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        return true;
    }
    bool DeleteItem() override { return note("DeleteItem"); }
    void GoToWeb() override { note("GoToWeb"); }
    void EnableGrouping(bool on) override { note(on ? "EnableGrouping(1)" : "EnableGrouping(0)"); }
    void EnableFiltering(bool on) override { note(on ? "EnableFiltering(1)" : "EnableFiltering(0)"); }
    QVariant EnableAutoPreview(bool on) override
    {
        note(on ? "EnableAutoPreview(1)" : "EnableAutoPreview(0)");
        return {};
    }

    // A test sets this to make every later CopyItem throw after logging.
    bool failCopy = false;

private:
    // Builds the entry "<name>.<what>" and always returns true, so every item command reports
    // success.
    bool note(const char *what)
    {
        m_log->append(m_name + QLatin1Char('.') + QString::fromLatin1(what));
        return true;
    }
    QString m_name;
    QStringList *m_log;
};

// The Home view for tests that do not look at it: it loads nothing and, like an empty view,
// leaves every document command off.
class QuietHomeView : public QWidget, public clsIChildForm {
public:
    using QWidget::QWidget;
    void Display(ViewHost *host) override
    {
        // The document commands get (false, true) and the popup entries below get (false, false),
        // so a test that ignores the Home view starts with every document command off.
        for (const char *name :
             {"New", "Edit", "Copy", "Delete", "Print", "Refresh", "Grouping", "Filtering", "AutoPreview", "Customize"})
            host->SetMenuItemStates(QString::fromLatin1(name), false, true);
        for (const char *name : {"PopupSeparator2", "CreateAccount", "PopupSeparator3", "ComposeMail", "GoToWeb",
                                 "PopupSeparator4", "WriteLetter"})
            host->SetMenuItemStates(QString::fromLatin1(name), false, false);
        show();
    }
};

// A window of another subsystem opened by form name: it keeps the object, shows a text about
// it in lblDescription and closes with cmdClose (result 2).
template <class T>
class StandInDialog : public QDialog, public clsIObjectDialog<T> {
public:
    // describe may be empty. DoModal then shows an empty description, as it also does when
    // SetObject was never called.
    StandInDialog(std::function<QString(const T &)> describe, QWidget *parent)
        : QDialog(parent), m_describe(std::move(describe))
    {
        lblDescription = new QLabel(this);
        lblDescription->setObjectName(QStringLiteral("lblDescription"));
        auto *close = new QPushButton(QStringLiteral("&Close"), this);
        close->setObjectName(QStringLiteral("cmdClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(lblDescription);
        layout->addWidget(close);
    }
    void SetObject(std::shared_ptr<T> object) override { m_object = std::move(object); }
    int DoModal() override
    {
        // The text is built when the window opens, not in SetObject, so it shows the object as it
        // stands at DoModal time.
        lblDescription->setText(m_object && m_describe ? m_describe(*m_object) : QString());
        return ui::runModal(this);
    }

private:
    QLabel *lblDescription;
    std::function<QString(const T &)> m_describe;
    std::shared_ptr<T> m_object;
};

// A program folder with a new database, g_objApp signed in (the built-in administrator
// while sign-in is off), a quiet Home view, and recording views registered for the names a
// test asks for.
class MainShellTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        // The error reporter and the low password cost come first. The new database file must be
        // copied before startApp's clsApplication::Initialize opens it.
        modCommon::InstallErrorReporter();
        ftora::usePasswordCostForTests();
        testkit::copyNewDatabase(folders.programFile(QStringLiteral("ftora700.mdb")));
        ShellForms::Register();
        // Registered after ShellForms::Register and recorded in m_registered, so TearDown removes
        // it along with the names a test adds.
        modForms::RegisterForm(QStringLiteral("frmLogo"),
                               [](QWidget *parent) -> QWidget * { return new QuietHomeView(parent); });
        m_registered.append(QStringLiteral("frmLogo"));
        startApp();
    }

    // Order matters here. The window goes first, then DeferredDelete events are delivered so views
    // destroyed later still write ".unloaded" into a live log, and only then are the form names
    // and globals cleared.
    void TearDown() override
    {
        // window is a QPointer, so it is null if the window has already deleted itself; the delete
        // is skipped in that case.
        if (window)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString &name : std::as_const(m_registered))
            modForms::UnregisterForm(name);
        modCommon::g_colAlarms.reset();
        modCommon::g_objApp.reset();
        testkit::AppTest::TearDown();
    }

    void startApp()
    {
        modCommon::g_objApp = std::make_shared<clsApplication>();
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
        // Tips are switched off after every start so that no tip window opens during a test.
        modCommon::g_objApp->Options()->setShowTips(0);
    }

    // A new run signed in as that user (sign-in switched on).
    void signInAs(const QString &name, const QString &password)
    {
        testkit::signInAs(name, password);
        modCommon::g_objApp->Options()->setShowTips(0);
    }

    void record(const QStringList &formNames)
    {
        for (const QString &name : formNames) {
            // Each factory captures this and writes into the fixture's log, so the views it makes
            // must be destroyed before the fixture is.
            modForms::RegisterForm(
                name, [this, name](QWidget *parent) -> QWidget * { return new RecordingView(name, &log, parent); });
            m_registered.append(name);
        }
    }

    // Registers a stand-in for a record window of another subsystem.
    template <class T>
    void standIn(const QString &formName, std::function<QString(const T &)> describe = {})
    {
        modForms::RegisterForm(
            formName, [describe](QWidget *parent) -> QWidget * { return new StandInDialog<T>(describe, parent); });
        m_registered.append(formName);
    }

    frmMain *loadMainWindow()
    {
        // The pointer is kept in a QPointer so TearDown can tell whether the window still exists.
        // Load runs right after construction, before the test touches the window.
        window = new frmMain;
        window->Load();
        return window;
    }

    // Delivers pending deferred deletes so that views closed with deleteLater are destroyed now
    // and their ".unloaded" entries appear before the test reads the log.
    void flushUnloads() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The main window's bar of menus, toolbars and navigator.
    BarControl *bar() { return testkit::find<BarControl>(window, QStringLiteral("abrMain")); }
    // Both helpers go through bar(), which looks for "abrMain" under window, so loadMainWindow
    // must run first.
    BarTool *tool(const QString &name) { return bar()->tool(name); }
    QStringList captionsOf(const QString &band)
    {
        QStringList captions;
        for (BarTool *t : bar()->band(band)->tools())
            captions.append(t->caption());
        return captions;
    }

    // The call log that every RecordingView writes into, in the order the calls happen.
    QStringList log;
    QPointer<frmMain> window;

private:
    QStringList m_registered;
};

using testkit::kAnnaPassword;
using testkit::kUserPassword;
