/*
 * Checks WebBrowser by writing an XML page, its XSLT style sheet, a CSS colour scheme and a PNG
 * picture into a temporary folder whose name has a blank and a non-ASCII letter, then navigating
 * to it. SetUp lays the files in order (style sheet, scheme, picture, page) and then connects the
 * BeforeNavigate2 handler. The handler records every URL the browser asks about in `asked` and
 * cancels it when `cancelAll` is set. Tests that change `folder` reuse `write` and `writePage`,
 * since `path` always joins onto the current folder. The transform is checked against the external
 * xsltproc tool, and the folder-link tests check that ".." is resolved by the file system.
 */
#include "platform/controls/WebBrowser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

// Readable failure messages for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Turns the `page` root into HTML: a stylesheet link from `@css`, an h1 from `@title`, an img from
// `@logo`, and one linked paragraph per `item` child. Tests read the title as the first fragment
// of the first block.
const char *kStyle = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/page">
<html><head><link rel="stylesheet" type="text/css" href="{@css}"/></head>
<body>
<h1 class="title"><xsl:value-of select="@title"/></h1>
<img src="{@logo}"/>
<xsl:for-each select="item">
<p><a href="{@href}"><xsl:value-of select="."/></a></p>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
)";

class WebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test body from running, so no test runs against a missing
        // folder.
        ASSERT_TRUE(dir.isValid());
        // A folder name with a blank and a letter outside ASCII, as program folders may have.
        folder = dir.path() + QStringLiteral("/Prog Fïles");
        ASSERT_TRUE(QDir().mkpath(folder));
        write(QStringLiteral("page.xsl"), kStyle);
        write(QStringLiteral("Blue Scheme.css"), ".title { color: #1a4f8b; font-weight: bold; }\n");
        // The picture's format comes from the ".png" extension passed to save.
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(path(QStringLiteral("logo.png"))));
        // The title carries "&" and non-ASCII letters, so escaping and UTF-8 must both survive the
        // transform. The first test expects it back as "Grüße & more".
        writePage(QStringLiteral("Grüße & more"));
        connect();
    }

    // Joins the parts as text only, without normalising, so a ".." written into `folder` reaches
    // the browser unchanged.
    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        // Truncate makes a rewrite of an existing file in a reused folder replace all of its old
        // bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    void writePage(const QString &title, const QString &css = {})
    {
        // Title and CSS path are HTML-escaped because they land in XML attributes. With no `css`,
        // the scheme is named by its absolute path, which contains a blank. The three items give a
        // relative link, an `event:` link and a web link.
        QString xml =
            QStringLiteral("<?xml version='1.0'?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"page.xsl\" ?>\r\n"
                           "<page title=\"%1\" css=\"%2\" logo=\"./logo.png\">\r\n"
                           "<item href=\"fSection\">Section</item>\r\n"
                           "<item href=\"event:12\">Event twelve</item>\r\n"
                           "<item href=\"http://example.com/\">Away</item>\r\n"
                           "</page>\r\n")
                .arg(title.toHtmlEscaped(),
                     (css.isEmpty() ? path(QStringLiteral("Blue Scheme.css")) : css).toHtmlEscaped());
        // The XML declaration names no encoding, so UTF-8 is what a parser assumes.
        write(QStringLiteral("page.xml"), xml.toUtf8());
    }

    void connect()
    {
        // Connected once per fixture. With `cancelAll` false every navigation goes ahead. The
        // recorded URL is the one the browser resolved, for example a file URL for the relative
        // "fSection".
        QObject::connect(&browser, &WebBrowser::BeforeNavigate2, [this](const QString &url, bool *cancel) {
            asked << url;
            *cancel = cancelAll;
        });
    }

    // Removes itself with all files when the fixture is destroyed.
    QTemporaryDir dir;
    // Folder of the current page; some tests reassign it between pages.
    QString folder;
    WebBrowser browser;
    // URLs passed to BeforeNavigate2, in the order they were asked.
    QStringList asked;
    bool cancelAll = false;
};

TEST_F(WebBrowserTest, ShowsAnXmlFileThroughItsStyleSheetWithCssAndPicture)
{
    // A plain file path is accepted. The same plain path is what BeforeNavigate2 receives and what
    // LocationURL returns.
    ASSERT_TRUE(browser.Navigate(path(QStringLiteral("page.xml")))) << browser.lastError().toStdString();
    EXPECT_EQ(asked, QStringList{path(QStringLiteral("page.xml"))});
    EXPECT_EQ(browser.LocationURL(), path(QStringLiteral("page.xml")));
    EXPECT_EQ(browser.documentText().trimmed(), QStringLiteral("Grüße & more\nSection\nEvent twelve\nAway"));

    // The colour scheme named by an absolute path with a blank in it was applied.
    QTextDocument *doc = browser.view()->document();
    const QTextCharFormat title = doc->begin().begin().fragment().charFormat();
    EXPECT_EQ(title.foreground().color(), QColor(0x1a, 0x4f, 0x8b));
    // GE rather than EQ, since a heavier weight also satisfies "bold".
    EXPECT_GE(title.fontWeight(), int(QFont::Bold));

    // The picture was found relative to the page.
    const QVariant logo = doc->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("./logo.png")));
    // Looked up by the same relative URL the page names; a valid value means an image was found
    // beside the page.
    EXPECT_TRUE(logo.isValid());
}

TEST_F(WebBrowserTest, TheTransformationIsTheOneXsltprocMakes)
{
    const QString xml = path(QStringLiteral("page.xml"));
    ASSERT_TRUE(browser.Navigate(xml));
    QProcess xsltproc;
    // Arguments are the style sheet first, then the XML file. The tool must be on the PATH.
    xsltproc.start(QStringLiteral("xsltproc"), {path(QStringLiteral("page.xsl")), xml});
    ASSERT_TRUE(xsltproc.waitForFinished(30000));
    ASSERT_EQ(xsltproc.exitCode(), 0) << xsltproc.readAllStandardError().toStdString();
    const QByteArray expected = xsltproc.readAllStandardOutput();
    // Both the rendered source and the static transform must match the tool's output byte for
    // byte.
    EXPECT_EQ(browser.documentHtml().toUtf8(), expected);
    EXPECT_EQ(WebBrowser::transformFile(xml), expected);
}

TEST_F(WebBrowserTest, LinksResolveAgainstThePageAndAskBeforeNavigating)
{
    ASSERT_TRUE(browser.Navigate(path(QStringLiteral("page.xml"))));
    // A relative href is resolved against the page's folder into a file URL. Non-file schemes are
    // expected unchanged.
    const QString section = QUrl::fromLocalFile(path(QStringLiteral("fSection"))).toString();
    EXPECT_EQ(browser.links(),
              (QStringList{section, QStringLiteral("event:12"), QStringLiteral("http://example.com/")}));

    cancelAll = true;
    asked.clear();
    for (const QString &href :
         {QStringLiteral("fSection"), QStringLiteral("event:12"), QStringLiteral("http://example.com/")})
        EXPECT_FALSE(browser.followLink(href));
    EXPECT_EQ(asked, (QStringList{section, QStringLiteral("event:12"), QStringLiteral("http://example.com/")}));
    // Cancelled navigations leave the page as it was.
    EXPECT_EQ(browser.LocationURL(), path(QStringLiteral("page.xml")));
    EXPECT_TRUE(browser.documentText().startsWith(QStringLiteral("Grüße")));
}

TEST_F(WebBrowserTest, AClickOnALinkRaisesTheEventToo)
{
    // The widget must be sized and shown so the text is laid out and the click lands on it.
    browser.resize(500, 400);
    browser.show();
    ASSERT_TRUE(browser.Navigate(path(QStringLiteral("page.xml"))));
    cancelAll = true;
    asked.clear();

    QTextDocument *doc = browser.view()->document();
    const QTextCursor found = doc->find(QStringLiteral("Event twelve"));
    ASSERT_FALSE(found.isNull());
    QTextCursor at(doc);
    // Two characters into the link text, so the click falls inside the anchor rather than on its
    // edge.
    at.setPosition(found.selectionStart() + 2);
    const QPoint point = browser.view()->cursorRect(at).center();
    QTest::mouseClick(browser.view()->viewport(), Qt::LeftButton, {}, point);
    // Lets any queued handling of the click run before `asked` is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, QStringList{QStringLiteral("event:12")});
    EXPECT_EQ(browser.LocationURL(), path(QStringLiteral("page.xml")));
}

TEST_F(WebBrowserTest, AboutBlankEmptiesThePage)
{
    ASSERT_TRUE(browser.Navigate(path(QStringLiteral("page.xml"))));
    // Navigating away from a loaded page to about:blank must also succeed and clear the links.
    EXPECT_TRUE(browser.Navigate(QStringLiteral("about:blank")));
    EXPECT_EQ(browser.documentText(), QString());
    EXPECT_EQ(browser.LocationURL(), QStringLiteral("about:blank"));
    EXPECT_TRUE(browser.links().isEmpty());
}

TEST_F(WebBrowserTest, WhatCannotBeShownGivesAFailurePageNotACrash)
{
    write(QStringLiteral("broken.xml"), "<?xml version='1.0'?>\n<page><open></page>\n");
    write(QStringLiteral("plain.xml"), "<?xml version='1.0'?>\n<page/>\n");
    write(QStringLiteral("badstyle.xml"),
          "<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/xsl\" href=\"missing.xsl\"?><page/>\n");
    // Counts NavigateError emissions across all cases.
    QSignalSpy errors(&browser, &WebBrowser::NavigateError);
    const struct {
        QString url;
        const char *expected;
    } cases[] = {
        {path(QStringLiteral("broken.xml")), "not a well-formed XML document"},
        {path(QStringLiteral("plain.xml")), "names no XSLT style sheet"},
        {path(QStringLiteral("badstyle.xml")), "cannot be read"},
        {path(QStringLiteral("nothing.xml")), "cannot be found"},
        {QStringLiteral("http://example.com/"), "Only pages on this computer"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(browser.Navigate(c.url)) << c.url.toStdString();
        EXPECT_TRUE(browser.lastError().contains(QLatin1String(c.expected))) << browser.lastError().toStdString();
        EXPECT_TRUE(browser.documentText().startsWith(QStringLiteral("This page cannot be shown")));
    }
    // Exactly one NavigateError per failed navigation.
    EXPECT_EQ(errors.count(), int(std::size(cases)));
    // After a failure a good page shows again.
    EXPECT_TRUE(browser.Navigate(QUrl::fromLocalFile(path(QStringLiteral("page.xml"))).toString()));
    EXPECT_TRUE(browser.lastError().isEmpty());
}

}  // namespace

namespace {

// The colour scheme is named by a plain path; characters a web address reads as
// its own (fragment, query, escapes) are still part of the folder name.
TEST_F(WebBrowserTest, TheSchemeIsFoundWhateverTheFolderIsCalled)
{
    // Each name holds characters with their own meaning in a URL: "#", "?", "&", "%", brackets and
    // braces.
    for (const char *name : {"Menus #2", "Q&A? yes", "100% Catering", "Bar [x] {y}"}) {
        SCOPED_TRACE(name);
        // Each round uses a new folder; `path` and `writePage` follow it.
        folder = dir.path() + QLatin1Char('/') + QString::fromUtf8(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        write(QStringLiteral("page.xsl"), kStyle);
        write(QStringLiteral("Blue Scheme.css"), ".title { color: #1a4f8b; }\n");
        writePage(QStringLiteral("Title"));
        ASSERT_TRUE(browser.Navigate(path(QStringLiteral("page.xml")))) << browser.lastError().toStdString();
        const QTextCharFormat title = browser.view()->document()->begin().begin().fragment().charFormat();
        EXPECT_EQ(title.foreground().color(), QColor(0x1a, 0x4f, 0x8b));
    }
}

// A scheme named by a full path with ".." after a link to a folder is read where the system
// goes (`pointer -> real/pointer`: "pointer/../A" is real/A), not where the text would lead.
TEST_F(WebBrowserTest, ASchemeNamedWithDotDotAfterAFolderLinkIsReadWhereTheSystemGoes)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/real/A")));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/real/pointer")));
    // The link's relative target resolves from the link's own folder, so "pointer" leads to
    // real/pointer, and "pointer/../A" leads to real/A.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/pointer"), dir.path() + QStringLiteral("/pointer")));
    const QString css = dir.path() + QStringLiteral("/pointer/../A/Blue Scheme.css");
    // The copy goes through the link, so the scheme lands in real/A. No A sits beside the link, so
    // a lexically shortened path finds nothing and the colour would stay unset.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("Blue Scheme.css")), css));
    writePage(QStringLiteral("Title"), css);
    ASSERT_TRUE(browser.Navigate(path(QStringLiteral("page.xml")))) << browser.lastError().toStdString();
    const QTextCharFormat title = browser.view()->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(title.foreground().color(), QColor(0x1a, 0x4f, 0x8b));
}

// A page whose folder is named with ".." after a link to a folder (`pointer -> real/pointer`, so
// "pointer/../A" is real/A) is read where the system goes, and so are the style sheet, the colour
// scheme and the picture it names beside itself; a page in an A beside the link, where the text
// would lead, is not shown.
TEST_F(WebBrowserTest, APageNamedWithDotDotAfterAFolderLinkIsReadWhereTheSystemGoes)
{
    // Canonical, so the paths built here and the one compared at the end contain no link of the
    // temporary folder itself.
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/pointer")));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/pointer"), root + QStringLiteral("/pointer")));
    // Two pages: real/A, where the system goes, with a blue scheme, and A, where the text leads,
    // with a red one. Each page is titled with its folder.
    for (const char *where : {"real/A", "A"}) {
        folder = root + QLatin1Char('/') + QLatin1String(where);
        ASSERT_TRUE(QDir().mkpath(folder));
        write(QStringLiteral("page.xsl"), kStyle);
        write(QStringLiteral("Blue Scheme.css"),
              qstrcmp(where, "A") == 0 ? ".title { color: #ff0000; }\n" : ".title { color: #1a4f8b; }\n");
        // The scheme is named relative to the page, so it must be found beside whichever page was
        // read.
        writePage(QLatin1String(where), QStringLiteral("Blue Scheme.css"));
    }
    QFile::remove(root + QStringLiteral("/A/logo.png"));
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The picture exists only in real/A.
    ASSERT_TRUE(logo.save(root + QStringLiteral("/real/A/logo.png")));
    const QString page = root + QStringLiteral("/pointer/../A/page.xml");
    ASSERT_TRUE(browser.Navigate(page)) << browser.lastError().toStdString();
    const QTextFragment title = browser.view()->document()->begin().begin().fragment();
    // The title "real/A" shows which of the two pages was read.
    EXPECT_EQ(title.text(), QStringLiteral("real/A"));
    EXPECT_EQ(title.charFormat().foreground().color(), QColor(0x1a, 0x4f, 0x8b));
    const QVariant picture =
        browser.view()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("./logo.png")));
    EXPECT_FALSE(picture.toByteArray().isEmpty());
    // A link beside the page is named after the page's folder as written.
    browser.followLink(QStringLiteral("other.xml"));
    ASSERT_FALSE(asked.isEmpty());
    // The asked URL keeps "pointer/../A" as written instead of the resolved real/A.
    EXPECT_EQ(QUrl(asked.last()).toLocalFile(), root + QStringLiteral("/pointer/../A/other.xml"));
}

}  // namespace
