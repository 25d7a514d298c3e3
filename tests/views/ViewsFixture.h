#pragma once

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "dao/Database.h"
#include "ftora700/Passwords.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/SignIn.h"
#include "tests/support/TestKit.h"
#include "tests/support/UserActions.h"
#include "views/ListViewBase.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <memory>

// Records what a view reports to its host: "New 1 1" per SetMenuItemStates call.
class FakeHost : public ViewHost {
public:
    void SetMenuItemStates(const QString &toolName, bool enabled, bool visible) override
    {
        calls << QStringLiteral("%1 %2 %3").arg(toolName).arg(int(enabled)).arg(int(visible));
    }
    void DisplayPopupMenu() override { ++popups; }
    // The last state reported for each of these tools ("Edit ?" for one never reported).
    QStringList LastStates(const QStringList &tools) const
    {
        QStringList got;
        for (const QString &tool : tools) {
            QString last = tool + QStringLiteral(" ?");
            for (const QString &call : calls)
                if (call.section(QLatin1Char(' '), 0, 0) == tool)
                    last = call;
            got << last;
        }
        return got;
    }
    QStringList calls;
    int popups = 0;
};

// A record editor of these tests: shown modally, so the scripts change the object and end it.
template <class T>
struct TestEditor : QDialog, clsIObjectDialog<T> {
    std::shared_ptr<T> object;
    void SetObject(std::shared_ptr<T> o) override { object = std::move(o); }
    int DoModal() override { return ui::runModal(this); }
};

using testkit::kUserPassword;

// A program folder with a new database, g_objApp open as the built-in administrator; the
// failure reporter of the program; mail and letters recorded.
class ViewsTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        modCommon::InstallErrorReporter();
        ftora::usePasswordCostForTests();
        testkit::copyNewDatabase(folders.programFile(QStringLiteral("ftora700.mdb")));
        startApp();
        modForms::RegisterSendMail(
            [this](const QString &to, const QString &subject, const QString &path, const QString &name) {
                mails << QStringList{to, subject, path, name};
            });
        modForms::RegisterWordDocument([this](const QString &text) { letters << text; });
    }
    void TearDown() override
    {
        modForms::RegisterSendMail({});
        modForms::RegisterWordDocument({});
        modCommon::g_objApp.reset();
        testkit::AppTest::TearDown();
    }
    void startApp()
    {
        modCommon::g_objApp = std::make_shared<clsApplication>();
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
    }
    dao::Database &db() { return modCommon::g_objApp->database(); }
    // A control of a view by its name.
    template <class T = QWidget>
    static T *part(QWidget *view, const char *name)
    {
        return testkit::find<T>(view, QLatin1String(name));
    }

    static void addUsers(const QList<QPair<QString, QHash<QString, int>>> &users) { testkit::addUsers(users); }
    static void signInAs(const QString &name)
    {
        testkit::signInAs(name, name == QLatin1String("Anna") ? testkit::kAnnaPassword : testkit::kUserPassword);
    }

    QString layoutPath(const QString &file) const { return Paths::userDataDir() + QLatin1Char('/') + file; }

    FakeHost host;
    QList<QStringList> mails;
    QStringList letters;
};
