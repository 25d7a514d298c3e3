/*
 * Tests modHelp, which shows topics from the help file in the program folder in a single
 * HelpViewer window whose parent is the widget given to InitHelp. SetUp copies the help file from
 * the source tree into the program folder and registers an owner widget. TearDown closes help
 * before the base fixture's cleanup. The tests check that the window is created on first use,
 * reused by contents and search, gone after CloseHelp or after its owner is deleted, and that a
 * missing file leads to an explanation in the window.
 */
#include "common/modHelp.h"
#include "platform/shell/HelpViewer.h"
#include "tests/support/TestKit.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

namespace {

class modHelpTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        // The file comes from the source folder named by an environment variable, and the test
        // stops if it cannot be copied.
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/ftora700.hlp"),
                                folders.programFile(QStringLiteral("ftora700.hlp"))));
        owner.setObjectName(QStringLiteral("frmMain"));
        modHelp::InitHelp(&owner);
    }
    void TearDown() override
    {
        modHelp::CloseHelp();
        testkit::AppTest::TearDown();
    }
    // Reads the txtTopic text of whatever help window is current.
    QString shownText() const { return testkit::text(modHelp::HelpWindow(), QStringLiteral("txtTopic")); }
    QWidget owner;
};

TEST_F(modHelpTest, HelpFileIsInTheProgramFolder)
{
    EXPECT_EQ(modHelp::HelpFilePath(), folders.programFile(QStringLiteral("ftora700.hlp")));
}

TEST_F(modHelpTest, TechnicalSupportTopic)
{
    EXPECT_EQ(modHelp::HelpWindow(), nullptr);  // opened on first use
    modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic);
    desktop::HelpViewer *viewer = modHelp::HelpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->parentWidget(), &owner);
    // The named constant opens topic 2640, the number later tests pass directly.
    EXPECT_EQ(viewer->currentTopic(), 2640);
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("Technical Support")));
    EXPECT_TRUE(shownText().contains(QStringLiteral("fa300Err.log")));
}

TEST_F(modHelpTest, ContentsAndSearchUseOneWindow)
{
    modHelp::ShowHelpContents();
    desktop::HelpViewer *viewer = modHelp::HelpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->currentTopic(), viewer->helpFile().contentsTopic());
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("FEASTORA Help")));

    modHelp::ShowHelpSearch();
    EXPECT_EQ(modHelp::HelpWindow(), viewer);
    // Before any search text is entered, every topic of the file is listed.
    EXPECT_EQ(viewer->listedTopics().size(), viewer->helpFile().topics().size());
    // Typing a word filters the list, with topic 410 first for this word, and a phrase found
    // nowhere leaves the list empty.
    testkit::setText(viewer, QStringLiteral("txtSearch"), QStringLiteral("reminder"));
    ASSERT_FALSE(viewer->listedTopics().isEmpty());
    EXPECT_EQ(viewer->listedTopics().first(), 410);
    testkit::setText(viewer, QStringLiteral("txtSearch"), QStringLiteral("no such word anywhere"));
    EXPECT_TRUE(viewer->listedTopics().isEmpty());
}

TEST_F(modHelpTest, CloseHelpClosesTheWindowAndTheOwnerTakesItAlong)
{
    modHelp::ShowHelpContents();
    ASSERT_NE(modHelp::HelpWindow(), nullptr);
    modHelp::CloseHelp();
    EXPECT_EQ(modHelp::HelpWindow(), nullptr);
    modHelp::CloseHelp();  // closing twice is harmless

    // A new owner replaces the fixture's, and deleting it takes the window with it, which
    // HelpWindow then reports as null.
    auto *main = new QWidget;
    modHelp::InitHelp(main);
    modHelp::ShowHelpContext(2640);
    ASSERT_NE(modHelp::HelpWindow(), nullptr);
    delete main;
    EXPECT_EQ(modHelp::HelpWindow(), nullptr);
}

TEST_F(modHelpTest, MissingHelpFileShowsAnExplanation)
{
    // The file that SetUp copied is removed, so the window must explain that it is missing, naming
    // the file.
    QFile::remove(folders.programFile(QStringLiteral("ftora700.hlp")));
    modHelp::ShowHelpContext(2640);
    ASSERT_NE(modHelp::HelpWindow(), nullptr);
    EXPECT_TRUE(shownText().contains(QStringLiteral("ftora700.hlp")));
}

}  // namespace
