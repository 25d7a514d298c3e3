// Settings, folders, desktop starts and the open-file dialog of modCommon.
#include "common/modCommon.h"
#include "platform/runtime/AppError.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace vb;

namespace {

// AppTest supplies the members used below. shell records what would be opened or started and can
// be told to fail, folders gives temporary paths, boxes holds the message boxes expected in turn,
// and files scripts the answers of the open-file dialog.
class ServicesTest : public testkit::AppTest {};

// ---------------------------------------------------------------- OpenWebPage

TEST_F(ServicesTest, OpenWebPageForms)
{
    struct Case {
        const char *address;
        const char *opened;  // nullptr: nothing is opened
    };
    const Case cases[] = {
        {"www.x.com", "http://www.x.com"},
        {"  www.x.com/menu  ", "http://www.x.com/menu"},
        {"https://x.com", "https://x.com"},
        {"http://x.com/a?b=c", "http://x.com/a?b=c"},
        {"HTTPS://X.COM/", "https://x.com/"},
        {"localhost:8080/today", "http://localhost:8080/today"},
        {"", nullptr},
        {"   ", nullptr},
        {"file:///etc/passwd", nullptr},
        {"mailto:sales@x.com", nullptr},
        {"ftp://files.x.com", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // calls is cleared for each case, so the isEmpty check in the else branch sees only the
        // current address.
        shell.calls.clear();
        EXPECT_EQ(modCommon::OpenWebPage(QString::fromLatin1(c.address)), c.opened != nullptr);
        if (c.opened) {
            EXPECT_EQ(shell.opened(), QStringList{QString::fromLatin1(c.opened)});
        } else {
            EXPECT_TRUE(shell.calls.isEmpty());
        }
    }
}

// When the desktop refuses, OpenWebPage returns false after exactly one call. Its result is
// therefore the desktop's answer, not only its own checks on the text.
TEST_F(ServicesTest, OpenWebPageReportsWhatTheDesktopAnswers)
{
    shell.succeed = false;
    EXPECT_FALSE(modCommon::OpenWebPage(QStringLiteral("www.x.com")));
    EXPECT_EQ(shell.calls.size(), 1);
}

// ---------------------------------------------------------------- ShellExecuteFile

// A name with ".." after a folder link opens what the system reaches there, not the file the text
// would name with the ".." taken out.
TEST_F(ServicesTest, ShellExecuteOpensWhatTheSystemReachesThroughALinkAndDotDot)
{
    const QString root = folders.root();
    // pointer is a folder link. The system resolves pointer/.. to root/real, while the decoy sits
    // at root/A, where removing pointer/.. from the text would point.
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    const QString real = root + QStringLiteral("/real/A/menu.odt");
    testkit::TempFolders::writeFile(real, "real");
    testkit::TempFolders::writeFile(root + QStringLiteral("/A/menu.odt"), "decoy");
    EXPECT_TRUE(modCommon::ShellExecuteFile(QStringLiteral("open"), root + QStringLiteral("/pointer/../A/menu.odt")));
    EXPECT_TRUE(modCommon::ShellExecuteFile(QStringLiteral("open"), QStringLiteral("menu.odt"), QString(),
                                            root + QStringLiteral("/pointer/../A")));
    // Both forms must reach the real file once the target is resolved: the full path, and the bare
    // name with a folder. Neither may reach the decoy.
    ASSERT_EQ(shell.calls.size(), 2);
    for (const auto &call : shell.calls)
        EXPECT_EQ(QFileInfo(QUrl(call.target).toLocalFile()).canonicalFilePath(), real) << call.target.toStdString();
}

// Documents are opened as file URLs, either from a full path or from a name plus a folder. An
// executable file is started directly with its arguments, in its own folder.
TEST_F(ServicesTest, ShellExecuteOpensDocumentsAndStartsPrograms)
{
    const QString doc = folders.programFile(QStringLiteral("Letters/Thank you.odt"));
    testkit::TempFolders::writeFile(doc, "x");
    const QString script = folders.programFile(QStringLiteral("tools/report"));
    testkit::TempFolders::writeFile(script, "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(modCommon::ShellExecuteFile(QStringLiteral("open"), doc));
    EXPECT_TRUE(modCommon::ShellExecuteFile(QStringLiteral("open"), QStringLiteral("Thank you.odt"), QString(),
                                            folders.programFile(QStringLiteral("Letters"))));
    // The argument text is split at spaces, and the quoted Main Hall stays one argument. ;rm and
    // -rf reach the script as ordinary list items.
    EXPECT_TRUE(modCommon::ShellExecuteFile(QStringLiteral("open"), script,
                                            QStringLiteral("--from 1/1/2003 \"Main Hall\" ;rm -rf"), QString()));
    // A missing file, a verb other than open, and an empty name each return false and make no
    // call, so only three calls are recorded.
    EXPECT_FALSE(modCommon::ShellExecuteFile(QStringLiteral("open"), folders.programFile(QStringLiteral("gone.odt"))));
    EXPECT_FALSE(modCommon::ShellExecuteFile(QStringLiteral("print"), doc));
    EXPECT_FALSE(modCommon::ShellExecuteFile(QStringLiteral("open"), QString()));

    ASSERT_EQ(shell.calls.size(), 3);
    EXPECT_EQ(shell.calls.at(0).target, QUrl::fromLocalFile(doc).toString());
    EXPECT_EQ(shell.calls.at(1).target, QUrl::fromLocalFile(doc).toString());
    EXPECT_EQ(shell.calls.at(2).kind, QStringLiteral("start"));
    EXPECT_EQ(shell.calls.at(2).target, script);
    EXPECT_EQ(shell.calls.at(2).arguments,
              (QStringList{QStringLiteral("--from"), QStringLiteral("1/1/2003"), QStringLiteral("Main Hall"),
                           QStringLiteral(";rm"), QStringLiteral("-rf")}));
    EXPECT_EQ(shell.calls.at(2).workingDirectory, folders.programFile(QStringLiteral("tools")));
}

// ---------------------------------------------------------------- settings

TEST_F(ServicesTest, RegistryEntriesRoundTripAsText)
{
    // A value not yet stored comes back as the default 7, unchanged. Stored values come back as
    // text: true reads as True and 5 reads as 5. Section and key names match without regard to
    // case.
    EXPECT_EQ(modCommon::GetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("FromDate"), 7),
              QVariant(7));
    EXPECT_TRUE(modCommon::SetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("FromDate"),
                                            QStringLiteral("1/1/2003")));
    EXPECT_TRUE(modCommon::SetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("Expanded"), true));
    EXPECT_TRUE(modCommon::SetRegistryEntry(QStringLiteral("Options\\Contacts"), QStringLiteral("CurrentTab"), 5));
    EXPECT_EQ(modCommon::GetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("FromDate")).toString(),
              QStringLiteral("1/1/2003"));
    EXPECT_EQ(modCommon::GetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("Expanded")).toString(),
              QStringLiteral("True"));
    EXPECT_EQ(modCommon::GetRegistryEntry(QStringLiteral("options\\contacts"), QStringLiteral("currenttab")).toString(),
              QStringLiteral("5"));
}

TEST_F(ServicesTest, UnwritableSettingsAreReportedAndLogged)
{
    // The settings folder would have to be made inside a plain file.
    testkit::TempFolders::writeFile(folders.root() + QStringLiteral("/blocker"), "x");
    // XDG_CONFIG_HOME points below a plain file, so the settings store cannot be written.
    // SetRegistryEntry returns false, shows the general error box and appends a CR LF line to
    // fa300Err.log in the program folder, naming SetRegistryEntry as the procedure.
    testkit::ScopedEnv config("XDG_CONFIG_HOME", folders.root() + QStringLiteral("/blocker/config"));
    boxes.expectContaining(QStringLiteral("An error has ocurred in this application.")).icon(vbInformation);
    EXPECT_FALSE(
        modCommon::SetRegistryEntry(QStringLiteral("Options\\Today"), QStringLiteral("Layout"), QStringLiteral("x")));
    const QString log =
        QString::fromUtf8(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log"))));
    EXPECT_TRUE(log.endsWith(QStringLiteral(",\"SetRegistryEntry\"\r\n"))) << log.toStdString();
}

TEST_F(ServicesTest, UserAppDataDirEndsInOneSlashAndIsNotCreated)
{
    // The path is the data home, the application folder and exactly one slash, and the call does
    // not create that folder. A trailing slash on XDG_DATA_HOME still gives a single slash.
    EXPECT_EQ(modCommon::GetUserAppDataDir(), folders.dataHome() + QStringLiteral("/FEASTORA/"));
    EXPECT_FALSE(QDir(folders.dataHome() + QStringLiteral("/FEASTORA")).exists());
    testkit::ScopedEnv data("XDG_DATA_HOME", folders.dataHome() + QStringLiteral("/"));
    EXPECT_EQ(modCommon::GetUserAppDataDir(), folders.dataHome() + QStringLiteral("/FEASTORA/"));
}

// ---------------------------------------------------------------- open-file dialog

TEST_F(ServicesTest, OpenFileDialogGivesThePathOrFalseWithoutAMessage)
{
    const QString dif = folders.programFile(QStringLiteral("docs.dif"));
    testkit::TempFolders::writeFile(dif, "x");
    // The dialog stub answers two showings in order: the first picks the .dif file and the second
    // is cancelled.
    files.choose(dif);
    files.cancel();
    QString chosen;
    // The filter is written as description | pattern pairs; the second call shows the bar works
    // with or without spaces around it. Cancelling returns false and leaves chosen empty.
    EXPECT_TRUE(modCommon::ShowOpenFileDialog(QStringLiteral("Document Installation"),
                                              QStringLiteral("Document Information Files (*.dif) | *.dif"), QString(),
                                              &chosen));
    EXPECT_EQ(chosen, dif);
    chosen.clear();
    EXPECT_FALSE(modCommon::ShowOpenFileDialog(QStringLiteral("Word Templates"),
                                               QStringLiteral("Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"),
                                               folders.programFolder(), &chosen));
    EXPECT_TRUE(chosen.isEmpty());
    // The first showing requires the file to exist, and the second starts in the program folder it
    // was given.
    ASSERT_EQ(files.shown().size(), 2);
    EXPECT_TRUE(files.shown().at(0).mustExist);
    EXPECT_EQ(files.shown().at(1).initialFolder, folders.programFolder());
}

TEST_F(ServicesTest, SharedStateStartsEmpty)
{
    // Both shared pointers are null until some code sets them.
    EXPECT_EQ(modCommon::g_objApp, nullptr);
    EXPECT_EQ(modCommon::g_colAlarms, nullptr);
}

}  // namespace
