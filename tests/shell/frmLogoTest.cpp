/*
 * Tests the Home view (frmLogo) inside the main window. The fixture fixes the clock, copies three
 * data files from FEASTORA_SOURCE_DIR into the program folder, records the events and tasks views,
 * and registers the real frmLogo. Each test puts events straight into the database with addEvent,
 * shows the view, and checks three things: the text the WebBrowser holds, the commands the view
 * sets on the bar, and how links and Refresh rebuild the page. Rows added after the page is built
 * appear only when the view is displayed again or refreshed.
 */
#include "MainShellFixture.h"

#include "dao/Database.h"

#include "platform/controls/BarControl.h"
#include "platform/controls/WebBrowser.h"
#include "shell/frmLogo.h"
#include "shell/modToday.h"

#include <QFile>
#include <QImage>

namespace {

class frmLogoTest : public MainShellTest {
protected:
    void SetUp() override
    {
        MainShellTest::SetUp();
        // The clock is set to the same day that addEvent and the task insert below use, so those
        // rows are dated the day the page is built.
        clock.set(2026, 12, 15, 10, 30);
        const QString data = qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/");
        // The files are copied under their own names, so the page is built from these copies in
        // the test's program folder.
        for (const char *name : {"today.xsl", "Default Today.css", "falogo.JPG"})
            QFile::copy(data + QLatin1String(name), folders.programFile(QLatin1String(name)));
        // frmEvents and frmTasks are recorded views, so links to them have something to open, and
        // their loads and unloads land in log for later checks.
        record({QStringLiteral("frmEvents"), QStringLiteral("frmTasks")});
        // Only frmLogo is the real view; it is registered under its form name so
        // ShowChild("frmLogo") can build it.
        modForms::RegisterForm(QStringLiteral("frmLogo"),
                               [](QWidget *parent) -> QWidget * { return new frmLogo(parent); });
    }
    void TearDown() override { MainShellTest::TearDown(); }

    // Inserts an event dated 2026-12-15 whose Time1 carries only a time of day (19:00) on the
    // fixed date 1899-12-30, and returns the new row's autonumber.
    qint64 addEvent(const QString &name)
    {
        dao::Database &db = modCommon::g_objApp->database();
        db.execute(QStringLiteral(
                       "INSERT INTO Events (EventName, EventDate, Time1, Status, EstCount) VALUES (?, ?, ?, 1, 80)"),
                   {name, QDateTime(QDate(2026, 12, 15), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(19, 0))});
        return db.lastAutoNumber();
    }
    // Yields null whenever the active child is not a frmLogo, because qobject_cast returns null on
    // a type mismatch.
    frmLogo *home() { return qobject_cast<frmLogo *>(window->ActiveChild()); }
    static WebBrowser *browser(frmLogo *view) { return testkit::find<WebBrowser>(view, QStringLiteral("WebBrowser1")); }
};

TEST_F(frmLogoTest, DisplayShowsTheTodayPageAndSetsTheCommands)
{
    addEvent(QStringLiteral("Winter Gala"));
    loadMainWindow();
    window->ShowChild(QStringLiteral("frmLogo"));
    frmLogo *view = home();
    ASSERT_TRUE(view);
    // The browser points at modToday::TodayFile(), so displaying the view both writes that file
    // and loads it.
    EXPECT_EQ(browser(view)->LocationURL(), modToday::TodayFile());
    EXPECT_TRUE(browser(view)->documentText().contains(QStringLiteral("Winter Gala")));
    // These commands stay visible but disabled while Home is active; only Refresh is enabled.
    for (const char *name :
         {"New", "Edit", "Copy", "Delete", "Print", "Grouping", "Filtering", "AutoPreview", "Customize"}) {
        EXPECT_FALSE(tool(QLatin1String(name))->enabled()) << name;
        EXPECT_TRUE(tool(QLatin1String(name))->visible()) << name;
    }
    EXPECT_TRUE(tool(QStringLiteral("Refresh"))->enabled());
}

TEST_F(frmLogoTest, LinksOpenViewsAndHomeStaysLoaded)
{
    loadMainWindow();
    window->ShowChild(QStringLiteral("frmLogo"));
    frmLogo *view = home();
    ASSERT_TRUE(view);
    // followLink returns false here even though the link does act: it makes frmEvents the active
    // view.
    EXPECT_FALSE(browser(view)->followLink(QStringLiteral("fEvents")));
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmEvents"));
    // Home is not unloaded when another view replaces it; it stays among the loaded children.
    EXPECT_TRUE(window->LoadedChildren().contains(view));

    // Back home: the same view, displayed again, the page rebuilt.
    addEvent(QStringLiteral("Late Supper"));
    // The event was added while Home was hidden, so finding it in the page proves that displaying
    // the same view again rebuilds the page.
    window->ShowChild(QStringLiteral("frmLogo"));
    EXPECT_EQ(home(), view);
    EXPECT_TRUE(browser(view)->documentText().contains(QStringLiteral("Late Supper")));

    EXPECT_FALSE(browser(view)->followLink(QStringLiteral("fTasks")));
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmTasks"));
    // Unloads are deferred, so the log shows frmEvents unloaded (after frmTasks replaced it) only
    // once they are flushed.
    flushUnloads();
    EXPECT_TRUE(log.contains(QStringLiteral("frmEvents.unloaded")));
}

TEST_F(frmLogoTest, RefreshRebuildsThePage)
{
    loadMainWindow();
    window->ShowChild(QStringLiteral("frmLogo"));
    addEvent(QStringLiteral("Brunch Party"));
    // A row added after the page was built is missing until Refresh rebuilds the page.
    EXPECT_FALSE(browser(home())->documentText().contains(QStringLiteral("Brunch Party")));
    window->ClickTool(QStringLiteral("Refresh"));
    EXPECT_TRUE(browser(home())->documentText().contains(QStringLiteral("Brunch Party")));
}

TEST_F(frmLogoTest, BeforeDisplayNoLinkActs)
{
    // A frmLogo that was never displayed: a link does nothing, the browser has no location, and no
    // today file is written.
    frmLogo view;
    EXPECT_FALSE(browser(&view)->followLink(QStringLiteral("event:3")));
    EXPECT_TRUE(browser(&view)->LocationURL().isEmpty());
    EXPECT_FALSE(QFile::exists(modToday::TodayFile()));
}

// The Home view inside the main window: set FEASTORA_HOME_SCREENSHOT to keep the picture.
TEST_F(frmLogoTest, TheHomeViewInTheMainWindow)
{
    addEvent(QStringLiteral("Winter Gala"));
    addEvent(QStringLiteral("Board Dinner"));
    modCommon::g_objApp->database().execute(
        QStringLiteral("INSERT INTO Tasks (TaskDate, TaskTime, Description, Type, Priority) VALUES (?, ?, ?, ?, ?)"),
        {QDateTime(QDate(2026, 12, 15), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(15, 0)),
         QStringLiteral("Confirm flowers"), QStringLiteral("PhoneCall"), QStringLiteral("High")});
    loadMainWindow();
    // A fixed size gives the screenshot the same dimensions on every run.
    window->resize(1100, 760);
    window->ShowChild(QStringLiteral("frmLogo"));
    const QImage shot = window->grab().toImage();
    const QString keep = qEnvironmentVariable("FEASTORA_HOME_SCREENSHOT");
    // The picture is written only when FEASTORA_HOME_SCREENSHOT names a file.
    if (!keep.isEmpty())
        shot.save(keep);
    // The task inserted above on the clock's day appears on the page along with the two events.
    EXPECT_TRUE(browser(home())->documentText().contains(QStringLiteral("Confirm flowers")));
}

}  // namespace
