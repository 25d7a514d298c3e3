#pragma once

// Editors on a fresh database: g_objApp signed in as the built-in administrator (or a user
// a test signs in), the editors registered, the mail and letter calls recorded.

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "dao/Database.h"
#include "editors/RegisterEditors.h"
#include "ftora700/Passwords.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/AppError.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/SignIn.h"
#include "tests/support/TabOrderPages.h"
#include "tests/support/TestKit.h"
#include "tests/support/UserActions.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

// Records the mail and word-processor calls in place of the output part's procedures.
struct RecordingOutput {
    QStringList calls;
    bool mergeSucceeds = true;
    QString templateFile = QStringLiteral("/tmp/new.dot");
    QString dataFile = QStringLiteral("/tmp/new.dat");
    bool chooseTemplate = true;

    void install()
    {
        modForms::RegisterSendMail([this](const QString &r, const QString &s, const QString &p, const QString &n) {
            calls << QStringLiteral("MAPISendMail(%1|%2|%3|%4)").arg(r, s, p, n);
        });
        modForms::RegisterWordDocument(
            [this](const QString &text) { calls << QStringLiteral("CreateWordDocument(%1)").arg(text); });
        modForms::RegisterMailMerge({
            [this](QString &t, QString &d) {
                calls << QStringLiteral("GetTemplateFileNames");
                t = templateFile;
                d = dataFile;
                return chooseTemplate;
            },
            [](const QString &title) { return title + QStringLiteral(".dat"); },
            [this](const QString &t, const QString &d) {
                calls << QStringLiteral("CreateMergeTemplate(%1|%2)").arg(t, d);
            },
            [this](const QString &t, const QString &d) {
                calls << QStringLiteral("PerformMailMerge(%1|%2)").arg(t, d);
                return mergeSucceeds;
            },
        });
    }
    static void uninstall()
    {
        modForms::RegisterSendMail({});
        modForms::RegisterWordDocument({});
        modForms::RegisterMailMerge({});
    }
};

class EditorTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        ftora::usePasswordCostForTests();
        testkit::copyNewDatabase(folders.programFile(QStringLiteral("ftora700.mdb")));
        startApp();
        RegisterEditors::RegisterForms();
        output.install();
    }
    void TearDown() override
    {
        RecordingOutput::uninstall();
        modCommon::g_colAlarms.reset();
        modCommon::g_objApp.reset();
        testkit::AppTest::TearDown();
    }

    void startApp()
    {
        modCommon::g_objApp = std::make_shared<clsApplication>();
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
    }

    void signInWith(const QHash<QString, int> &levels) { testkit::signInWith(levels, QStringLiteral("Bob")); }

    // The database as the sqlite3 shell reads it.
    std::string db(const QString &sql)
    {
        return testkit::sqlite(folders.programFile(QStringLiteral("ftora700.mdb")), sql).toStdString();
    }

    // Opens the editor of that form name on the object, runs the hook as the user, unloads
    // the window and returns DoModal's result.
    template <class T>
    int edit(const QString &form, std::shared_ptr<T> object, const std::function<void(QWidget *)> &user,
             const std::function<void(QWidget *)> &beforeModal = {})
    {
        modals.expect(form, user);
        std::unique_ptr<QWidget> w(modForms::CreateForm(form));
        if (beforeModal)
            beforeModal(w.get());
        auto *dialog = modForms::As<clsIObjectDialog<T>>(w.get());
        dialog->SetObject(object);
        return dialog->DoModal();
    }

    RecordingOutput output;
};

// Another program writes the file: a connection of its own.
inline void otherProgram(const QString &path, const QString &sql)
{
    auto db = dao::Database::open(path);
    db->execute(sql);
}

inline const QString kChangedMeanwhile = QStringLiteral("This record was changed by another user after you opened it.");
