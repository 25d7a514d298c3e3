/*
 * Tests the help file parser and the help viewer window. HelpFile::parse reads a text whose
 * @@title, @@contents, @@topic and @@keywords header lines split it into numbered topics, and
 * search matches a key against keywords and titles. A fixture writes the same sample into its
 * program folder so that HelpViewer can load it, show the contents topic, follow links clicked in
 * its text browser, go back, list search hits and pass web links to the fake shell. The check on
 * the shipped help file reads it from the source tree named by an environment variable.
 */
#include "platform/shell/HelpFile.h"
#include "platform/shell/HelpViewer.h"
#include "tests/support/TestKit.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Clicks the link to href in the topic shown, as a user does.
void clickLink(QTextBrowser *browser, const QString &href)
{
    // Walks every fragment of every block, because a link's anchor text is a fragment whose
    // character format carries the href; the first fragment with a matching href is the one
    // clicked.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().anchorHref() != href)
                continue;
            QTextCursor middle(browser->document());
            // The click aims at the fragment's middle character, not its edge, so it stays inside
            // the anchor: for a 7-character fragment at position 10 the cursor goes to 10 + 3 =
            // 13.
            middle.setPosition(f.position() + f.length() / 2);
            // The click goes to the viewport, the widget that receives a QTextBrowser's mouse
            // events, at the centre of the cursor rectangle for that middle position.
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(middle).center());
            return;
        }
    // Reached only when no fragment carries the href; the failure is recorded and the test goes
    // on.
    ADD_FAILURE() << "no link to " << href.toStdString();
}

// Has CRLF line ends, text before the first topic, a contents topic that is not the first one, a
// topic header whose number is not numeric, and one internal link beside two external ones.
const QString kSample = QStringLiteral("@@title Sample Help\r\n"
                                       "@@contents 5\r\n"
                                       "text before any topic is ignored\r\n"
                                       "@@topic 1 First\r\n"
                                       "@@keywords alpha; beta\r\n"
                                       "<p>one</p>\r\n"
                                       "@@topic 5 Contents Page\r\n"
                                       "<p>see <a href=\"topic:2640\">support</a></p>\r\n"
                                       "<p>web: <a href=\"https://example.org/support\">site</a>, "
                                       "<a href=\"file:///etc/passwd\">file</a></p>\r\n"
                                       "@@topic x Broken header\r\n"
                                       "<p>lost</p>\r\n"
                                       "@@topic 2640 Technical Support\r\n"
                                       "@@keywords support; error log; alphabet soup\r\n"
                                       "<p>call us</p>\r\n");

TEST(HelpFile, ParsesTopicsKeywordsAndContents)
{
    const desktop::HelpFile help = desktop::HelpFile::parse(kSample);
    EXPECT_EQ(help.title(), QStringLiteral("Sample Help"));
    // Three topics, not four, because the header numbered "x" is dropped; the check on topic 5
    // shows that its body does not join the topic before it either.
    ASSERT_EQ(help.topics().size(), 3);
    EXPECT_EQ(help.contentsTopic(), 5);
    const desktop::HelpTopic *first = help.topic(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title, QStringLiteral("First"));
    EXPECT_EQ(first->keywords, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    // Each CRLF line end comes back as a single \n.
    EXPECT_EQ(first->html, QStringLiteral("<p>one</p>\n"));
    EXPECT_EQ(help.topic(5)->html.contains(QLatin1String("lost")), false);
    EXPECT_EQ(help.topic(2640)->title, QStringLiteral("Technical Support"));
    // Topics are looked up by number, not by position: number 3 has no topic even though three
    // topics exist.
    EXPECT_EQ(help.topic(3), nullptr);
}

TEST(HelpFile, SearchPutsKeywordStartsFirstAndIgnoresCase)
{
    const desktop::HelpFile help = desktop::HelpFile::parse(kSample);
    auto numbers = [&help](const QString &key) {
        QList<int> n;
        for (const desktop::HelpTopic *t : help.search(key))
            n.append(t->number);
        return n;
    };
    // Case is ignored: ALPHA matches the keyword alpha in topic 1 and the start of "alphabet soup"
    // in topic 2640.
    EXPECT_EQ(numbers(QStringLiteral("ALPHA")), (QList<int>{1, 2640}));
    EXPECT_EQ(numbers(QStringLiteral("bet")),
              (QList<int>{1, 2640}));  // "beta" starts with it, "alphabet" only holds it
    EXPECT_EQ(numbers(QStringLiteral("soup")), (QList<int>{2640}));
    EXPECT_EQ(numbers(QStringLiteral("page")), (QList<int>{5}));  // titles count too
    EXPECT_EQ(numbers(QStringLiteral("zzz")), (QList<int>{}));
    // An empty key lists every topic, here 1, 5 and 2640.
    EXPECT_EQ(numbers(QString()), (QList<int>{1, 5, 2640}));
}

TEST(HelpFile, MissingFileLoadsNothing)
{
    desktop::HelpFile help;
    // A failed load returns false and leaves the file empty, with contents topic 0.
    EXPECT_FALSE(help.load(QStringLiteral("/nonexistent/ftora700.hlp")));
    EXPECT_TRUE(help.isEmpty());
    EXPECT_EQ(help.contentsTopic(), 0);
}

// The help shipped with the program: unique numbers, every link lands on a topic,
// the technical support topic where the menus expect it.
TEST(ShippedHelp, TopicsAndLinksHoldTogether)
{
    desktop::HelpFile help;
    // FEASTORA_SOURCE_DIR must point at the source tree; when it is unset the path becomes
    // "/data/ftora700.hlp" and the test stops here.
    ASSERT_TRUE(help.load(qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/ftora700.hlp")));
    ASSERT_NE(help.topic(2640), nullptr);
    EXPECT_EQ(help.topic(2640)->title, QStringLiteral("Technical Support"));
    ASSERT_NE(help.topic(help.contentsTopic()), nullptr);
    QSet<int> numbers;
    // Matches only internal links written as href="topic:N"; external links are not checked here.
    static const QRegularExpression link(QStringLiteral("href=\"topic:(\\d+)\""));
    // The first pass collects the numbers and reports duplicates. Links are checked in a second
    // pass, so a link to a topic that comes later in the file still counts.
    for (const desktop::HelpTopic &t : help.topics()) {
        EXPECT_FALSE(numbers.contains(t.number)) << "topic " << t.number << " twice";
        numbers.insert(t.number);
        EXPECT_FALSE(t.keywords.isEmpty()) << "topic " << t.number << " has no keywords";
    }
    for (const desktop::HelpTopic &t : help.topics()) {
        for (auto it = link.globalMatch(t.html); it.hasNext();) {
            const int target = it.next().captured(1).toInt();
            EXPECT_TRUE(numbers.contains(target)) << "topic " << t.number << " links to missing topic " << target;
        }
    }
    EXPECT_GE(help.topics().size(), 15);
}

class HelpViewerTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        // Writes the sample as UTF-8 into the fixture's program folder before each test.
        testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("sample.hlp")), kSample.toUtf8());
    }
};

TEST_F(HelpViewerTest, TopicsContentsSearchLinksAndBack)
{
    desktop::HelpViewer viewer;
    ASSERT_TRUE(viewer.load(folders.programFile(QStringLiteral("sample.hlp"))));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Sample Help"));
    viewer.show();  // links are clicked where they are drawn
    // Once the window is exposed its layout exists, so cursorRect gives real coordinates for the
    // clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.showContents();
    EXPECT_EQ(viewer.currentTopic(), 5);
    auto *browser = testkit::find<QTextBrowser>(&viewer, QStringLiteral("txtTopic"));
    ASSERT_NE(browser, nullptr);
    clickLink(browser, QStringLiteral("topic:2640"));
    EXPECT_EQ(viewer.currentTopic(), 2640);
    EXPECT_TRUE(browser->toPlainText().contains(QLatin1String("call us")));
    // Back returns to the topic that was shown before the link was followed.
    testkit::click(&viewer, QStringLiteral("cmdBack"));
    EXPECT_EQ(viewer.currentTopic(), 5);

    // Typing a search narrows the list to the matching topics, and selecting a row shows that
    // topic.
    testkit::setText(&viewer, QStringLiteral("txtSearch"), QStringLiteral("support"));
    EXPECT_EQ(viewer.listedTopics(), QList<int>{2640});
    auto *list = testkit::find<QListWidget>(&viewer, QStringLiteral("lstTopics"));
    list->setCurrentRow(0);
    EXPECT_EQ(viewer.currentTopic(), 2640);

    // An unknown number puts a message in the browser instead of failing, and it makes no call to
    // the shell.
    viewer.showTopic(999);
    EXPECT_TRUE(browser->toPlainText().contains(QLatin1String("no topic 999")));
    EXPECT_TRUE(shell.calls.isEmpty());
    viewer.showContents();
    clickLink(browser, QStringLiteral("https://example.org/support"));
    clickLink(browser, QStringLiteral("file:///etc/passwd"));  // not followed
    // Only the https link reaches the shell; the file: link is not opened.
    EXPECT_EQ(shell.opened(), QStringList{QStringLiteral("https://example.org/support")});
}

TEST_F(HelpViewerTest, MissingFileSaysWhereItLooked)
{
    desktop::HelpViewer viewer;
    // Loading fails for a missing file, and the calls after it put the path that was looked at
    // into the topic text.
    EXPECT_FALSE(viewer.load(folders.programFile(QStringLiteral("ftora700.hlp"))));
    viewer.showContents();
    viewer.showTopic(2640);
    EXPECT_TRUE(testkit::text(&viewer, QStringLiteral("txtTopic")).contains(QLatin1String("ftora700.hlp")));
}

}  // namespace
