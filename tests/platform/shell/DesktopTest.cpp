/*
 * Tests the desktop helpers: telling an address with a scheme from a plain address or path,
 * opening files and addresses, starting programs, and reading display names and icons. The
 * fixture's shell records what open and startProgram hand over, so the tests check those records
 * instead of launching anything; only the SystemBackend test reaches the real system.
 */
#include "platform/shell/Desktop.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

class DesktopTest : public testkit::AppTest {};

TEST(DesktopScheme, SchemesAndPlainAddresses)
{
    struct Case {
        const char *text;
        bool scheme;
    };
    // localhost:8080 and a drive letter followed by a colon are expected not to count as schemes,
    // while mailto: does; spaces before a scheme are allowed.
    const Case cases[] = {
        {"http://x.com", true},
        {"https://x.com/a?b", true},
        {"ftp://files.x.com", true},
        {"mailto:a@x.com", true},
        {"file:///tmp/a", true},
        {"www.x.com", false},
        {"x.com/page", false},
        {"localhost:8080", false},
        {"c:\\docs\\a.doc", false},
        {"/home/u/a.odt", false},
        {"", false},
        {"  https://x.com", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktop::hasScheme(QString::fromLatin1(c.text)), c.scheme) << c.text;
}

TEST_F(DesktopTest, OpenSendsFilesAsFileUrlsAndRefusesMissingOnes)
{
    const QString file = folders.programFile(QStringLiteral("menu card.odt"));
    testkit::TempFolders::writeFile(file, "x");
    // An existing file is passed on as a file URL, as the recorded list shows; a missing file and
    // blank text are refused before reaching the shell.
    EXPECT_TRUE(desktop::open(file));
    EXPECT_FALSE(desktop::open(folders.programFile(QStringLiteral("missing.odt"))));
    EXPECT_FALSE(desktop::open(QStringLiteral("   ")));
    EXPECT_TRUE(desktop::open(QStringLiteral("https://example.org/menu")));
    EXPECT_EQ(shell.opened(),
              (QStringList{QUrl::fromLocalFile(file).toString(), QStringLiteral("https://example.org/menu")}));
}

// Through a folder link and "..", the file the system reaches is opened.
TEST_F(DesktopTest, OpenGoesWhereTheSystemGoesThroughALinkAndDotDot)
{
    const QString root = folders.root();
    // The system resolves pointer/.. through the link into real, while collapsing the text would
    // reach the decoy at root/A.
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    const QString real = root + QStringLiteral("/real/A/menu.odt");
    testkit::TempFolders::writeFile(real, "real");
    testkit::TempFolders::writeFile(root + QStringLiteral("/A/menu.odt"), "decoy");
    EXPECT_TRUE(desktop::open(root + QStringLiteral("/pointer/../A/menu.odt")));
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(QFileInfo(QUrl(shell.opened().at(0)).toLocalFile()).canonicalFilePath(), real);
}

TEST_F(DesktopTest, ProgramsStartWithTheirArgumentListAsGiven)
{
    // Arguments containing shell syntax must arrive unchanged as separate items, so nothing
    // interprets them.
    const QStringList args{QStringLiteral("--print"), QStringLiteral("a; rm -rf b"), QStringLiteral("$(x)")};
    EXPECT_TRUE(desktop::startProgram(QStringLiteral("/usr/bin/true"), args, folders.root()));
    // An empty program name fails and records no call.
    EXPECT_FALSE(desktop::startProgram(QString()));
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls.first().arguments, args);
    EXPECT_EQ(shell.calls.first().workingDirectory, folders.root());
}

TEST_F(DesktopTest, DisplayNames)
{
    const QString launcher = folders.programFile(QStringLiteral("writer.desktop"));
    // The Name of the Desktop Entry group is expected, not the one in the action group before it
    // or the localized Name[de].
    testkit::TempFolders::writeFile(launcher,
                                    "[Desktop Action New]\nName=New Document\n"
                                    "[Desktop Entry]\nType=Application\nName[de]=Textverarbeitung\n"
                                    "Name=Writer, the word processor\n");
    const QString doc = folders.programFile(QStringLiteral("Price List.ods"));
    testkit::TempFolders::writeFile(doc, "x");
    EXPECT_EQ(desktop::fileDisplayName(launcher), QStringLiteral("Writer, the word processor"));
    EXPECT_EQ(desktop::fileDisplayName(doc), QStringLiteral("Price List.ods"));
    EXPECT_EQ(desktop::fileDisplayName(folders.programFolder()), QStringLiteral("program"));
    EXPECT_FALSE(desktop::fileIcon(doc).isNull());
}

// The system backend really hands work to the desktop; a program that does not exist fails.
TEST(SystemBackend, MissingProgramFails)
{
    desktop::SystemBackend backend;
    EXPECT_FALSE(backend.startDetached(QStringLiteral("/nonexistent/feastora-no-such-program"), {}, QString()));
}

}  // namespace
