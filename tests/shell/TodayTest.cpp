/*
 * Tests of the today page. modToday::ShowToday reads the day's events and tasks from the database
 * and writes an XML file that names a stylesheet and a colour scheme; a WebBrowser then shows that
 * file. TodayTest fixes the clock at 10:30 on 15 December 2026, seeds rows through `insert`, and
 * checks the exact bytes, well-formedness with xmllint, the query plan with SQLite, and the
 * rendered page against xsltproc. TodayLinks routes every navigation through HandleTodayLink to a
 * FakeHost that records the commands it is given. TodayOptions drives frmTodayOptions through the
 * Options\Today registry entries.
 */
#include "common/modCommon.h"
#include "dao/Database.h"
#include "ftora700/Session.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsQuery.h"
#include "platform/controls/WebBrowser.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Paths.h"
#include "shell/clsITodayHost.h"
#include "shell/frmTodayOptions.h"
#include "shell/modToday.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/TestKit.h"
#include "tests/support/UserActions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVariantMap>

#include <sqlite3.h>

namespace {

QDateTime day(int y, int m, int d)
{
    // Midnight of the given date, for the date columns.
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
QDateTime timeOfDay(int h, int m)
{
    // The date part is fixed at 30 December 1899, so only the hour and minute carry meaning, as in
    // the time columns.
    return QDateTime(QDate(1899, 12, 30), QTime(h, m));
}

// Records what the today page asks of its host.
class FakeHost : public clsITodayHost {
public:
    void TodayDisplaySection(std::int32_t sectionType, QObject *) override
    {
        // The call is recorded before any throw, so a failing host still shows which section was
        // asked for.
        calls << QStringLiteral("section %1").arg(sectionType);
        if (fail)
            throw AppError(AppError::kObjectDefinedBase + 1903, QStringLiteral("The view cannot be shown."));
    }
    std::int32_t TodayDisplayItem(std::int32_t itemType, std::int32_t key) override
    {
        calls << QStringLiteral("item %1 %2").arg(itemType).arg(key);
        // Every item request gets back 2.
        return 2;
    }
    QStringList calls;
    bool fail = false;
};

std::string show(const QByteArray &bytes)
{
    // Failure output shows each CRLF as the literal text \r\n followed by a real newline, so the
    // line ends can be seen and compared.
    return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n\n")).toStdString();
}

class TodayTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        modCommon::InstallErrorReporter();
        // At 10:30 the greeting is Morning, and the day windows count from the 15th.
        clock.set(2026, 12, 15, 10, 30);
        // The program folder must exist before the page files are copied into it; head() points
        // the stylesheet and css there.
        ASSERT_TRUE(QDir().mkpath(folders.programFolder()));
        modCommon::g_objApp = std::make_shared<clsApplication>();
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
        // The shipped page files, as the program folder has them.
        const QString data = qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/");
        for (const char *name : {"today.xsl", "Default Today.css"})
            ASSERT_TRUE(QFile::copy(data + QLatin1String(name), folders.programFile(QLatin1String(name))));
    }

    void TearDown() override
    {
        // The shared application is dropped before the base teardown runs.
        modCommon::g_objApp.reset();
        testkit::AppTest::TearDown();
    }

    qint64 insert(const char *table, const QVariantMap &values)
    {
        // Returns the new row's id, which the expected XML uses in its id attributes.
        return testkit::insertRow(modCommon::g_objApp->database(), QLatin1String(table), values);
    }

    qint64 gala()
    {
        // An event on the premises (OnPremise -1) with a due date before today and nothing paid;
        // the expected XML gives it paymentNeeded="-1". Its reservation makes Grand Hall its
        // location.
        const qint64 event = insert("Events",
                                    {{"EventName", "Gala"},
                                     {"EventDate", day(2026, 12, 15)},
                                     {"Time1", timeOfDay(18, 30)},
                                     {"Status", 1},
                                     {"DueDate", day(2026, 12, 10)},
                                     {"PaidInFull", 0},
                                     {"OnPremise", -1},
                                     {"EstCount", 120},
                                     {"GtyCount", 110}});
        const qint64 hall = insert("Venues", {{"VenueName", "Grand Hall"}});
        insert("Reservations", {{"EventNum", event}, {"VenueNum", hall}});
        return event;
    }
    qint64 picnic()
    {
        // An event away from the premises: its location is the delivery location. It has no due
        // date and no GtyCount.
        return insert("Events",
                      {{"EventName", "Picnic"},
                       {"EventDate", day(2026, 12, 15)},
                       {"Time1", timeOfDay(11, 15)},
                       {"Status", 0},
                       {"OnPremise", 0},
                       {"DeliverToLocation", "Riverside Park"},
                       {"EstCount", 40}});
    }
    qint64 task()
    {
        // The task is Completed and still expected on the page.
        return insert("Tasks",
                      {{"TaskDate", day(2026, 12, 15)},
                       {"TaskTime", timeOfDay(9, 0)},
                       {"Description", "Call florist"},
                       {"Type", "PhoneCall"},
                       {"Priority", "High"},
                       {"Status", "Completed"}});
    }

    QString head(const QString &greeting = QStringLiteral("Morning"), const QString &logo = QString()) const
    {
        const QString p = folders.programFolder();
        // The opening every page shares: the XML declaration, a stylesheet instruction and the
        // `today` element with greeting, css and logo attributes, each line ending in CRLF. With
        // the defaults, greeting="Morning" and logo="".
        return QStringLiteral("<?xml version='1.0'?>\r\n"
                              "<?xml-stylesheet type=\"text/xsl\" href=\"%1/today.xsl\" ?>\r\n"
                              "<today greeting=\"%2\" css=\"%1/Default Today.css\" logo=\"%3\">\r\n")
            .arg(p, greeting, logo);
    }
    // The closing tag is followed by one empty CRLF line.
    static QString tail() { return QStringLiteral("</today>\r\n\r\n"); }

    // The file ShowToday writes; every one must be well-formed XML.
    QByteArray written()
    {
        // Without a browser, ShowToday only writes the file. The xmllint check makes every call of
        // written() also a well-formedness test.
        modToday::ShowToday(nullptr);
        EXPECT_EQ(xmllint(modToday::TodayFile()), QString());
        return testkit::TempFolders::readFile(modToday::TodayFile());
    }

    // xmllint's verdict on a file: "" when it is well formed.
    static QString xmllint(const QString &path)
    {
        QProcess p;
        // With --noout, xmllint prints nothing for a well-formed file and reports faults on stderr
        // with a nonzero exit code.
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        // A 30-second limit keeps a hung tool from stalling the suite; the text returned then
        // fails the comparison.
        if (!p.waitForFinished(30000))
            return QStringLiteral("xmllint did not finish");
        return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
    }
};

TEST_F(TodayTest, NoRowsGivesTheBareDocument)
{
    // With no rows there is neither an events nor a tasks element, only the head and the tail.
    EXPECT_EQ(written(), (head() + tail()).toUtf8()) << show(written());
}

// The page goes among the user's own files and the browser is sent there; the program folder,
// which may be a read-only share, is not written to.
TEST_F(TodayTest, ThePageIsWrittenAmongTheUsersFilesAndNotIntoTheProgramFolder)
{
    gala();
    const auto listing = [&] {
        // Hidden entries are listed too, so a hidden file written into the folder would also fail
        // the comparison.
        return QDir(folders.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList before = listing();
    WebBrowser browser;
    modToday::ShowToday(&browser);
    // The page lives in the data home under FEASTORA, and the browser's location is that same
    // path.
    const QString page = folders.dataHome() + QStringLiteral("/FEASTORA/today.xml");
    EXPECT_EQ(modToday::TodayFile(), page);
    EXPECT_TRUE(testkit::TempFolders::readFile(page).contains("<name><![CDATA[Gala]]></name>"));
    EXPECT_EQ(browser.LocationURL(), page);
    EXPECT_TRUE(browser.documentText().contains(QStringLiteral("Gala")));
    EXPECT_EQ(listing(), before);
}

// The window's events are looked up in the index of their dates, not read through the index
// of their states, which holds nearly every event of the years gone by.
TEST_F(TodayTest, TheEventsAreLookedUpByTheirDates)
{
    clsQuery query;
    // A window of 3 days. The statement text is translated into SQLite's dialect as the
    // application's database would run it.
    modToday::PrepareEventsQuery(query, 3);
    const QString sql = ftora::database().translate(query.StatementText());
    // A separate, read-only connection is opened so the plan can be asked for without the
    // application's own connection.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(ftora::database().path()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    // Stand-ins for the engine's functions: a plan depends on their names and their being
    // deterministic, not on what they compute.
    static const QRegularExpression call(QStringLiteral("\\b(dao_\\w+)\\("));
    for (const QRegularExpressionMatch &m : call.globalMatch(sql)) {
        // Each dao_ function found is registered with any number of arguments (-1) and returns its
        // last argument. A name found twice is simply registered again.
        auto last = [](sqlite3_context *c, int n, sqlite3_value **v) {
            if (n > 0)
                sqlite3_result_value(c, v[n - 1]);
        };
        sqlite3_create_function_v2(raw, m.captured(1).toUtf8().constData(), -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, last, nullptr, nullptr, nullptr);
    }
    sqlite3_stmt *st = nullptr;
    // EXPLAIN QUERY PLAN does not run the query; each row describes one step, with its text in
    // column 3.
    const QByteArray explain = "EXPLAIN QUERY PLAN " + sql.toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(raw, explain.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    QStringList plan;
    while (sqlite3_step(st) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(raw);
    // Both date bounds must be used on the EventDate index, a range search rather than a scan.
    EXPECT_TRUE(plan.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("USING INDEX Events.EventDate (EventDate>? AND EventDate<?)")))
        << plan.join(QLatin1Char('\n')).toStdString();
}

// A window of fewer than no days reaches back to today.
TEST_F(TodayTest, AWindowBeforeTodayListsItsEvents)
{
    insert("Events", {{"EventName", "Yesterday"}, {"EventDate", day(2026, 12, 14)}, {"Status", 1}});
    insert("Events", {{"EventName", "Today"}, {"EventDate", day(2026, 12, 15)}, {"Status", 2}});
    insert("Events", {{"EventName", "Closed"}, {"EventDate", day(2026, 12, 15)}, {"Status", 4}});
    clsQuery query;
    // With -1 the window covers the 14th and the 15th. The status-4 event is left out, as in the
    // default listing, and the names come back in date order.
    modToday::PrepareEventsQuery(query, -1);
    QStringList names;
    for (query.Open(); !query.IsEOF(); query.MoveNext())
        names << query.Fields().Item("EventName").Value().toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Yesterday"), QStringLiteral("Today")}));
}

TEST_F(TodayTest, AnEventOnThePremisesListsItsVenues)
{
    // Status 3, status 4 and the 16th all fall outside the default one-day listing, so only the
    // gala is expected.
    const qint64 id = gala();
    // Neither a cancelled nor an executed event, nor one tomorrow, is listed by default.
    insert("Events", {{"EventName", "Lunch"}, {"EventDate", day(2026, 12, 15)}, {"Status", 3}});
    insert("Events", {{"EventName", "Done"}, {"EventDate", day(2026, 12, 15)}, {"Status", 4}});
    insert("Events", {{"EventName", "Brunch"}, {"EventDate", day(2026, 12, 16)}, {"Status", 1}});
    // Dates are M/D/YYYY and event times are lower-case "6:30 pm". A reserved venue's location
    // element is followed by a CRLF before </locations>; a delivery location is not.
    const QString expected = head()
        + QStringLiteral("<events>\r\n"
                         "<event id=\"%1\" date=\"12/15/2026\" time=\"6:30 pm\" estCount=\"120\" gtyCount=\"110\" "
                         "paymentNeeded=\"-1\">\r\n"
                         "<name><![CDATA[Gala]]></name>\r\n"
                         "<locations><location><![CDATA[Grand Hall]]></location>\r\n</locations>\r\n"
                         "</event>\r\n"
                         "</events>\r\n")
              .arg(id)
        + tail();
    EXPECT_EQ(written(), expected.toUtf8()) << show(written());
}

TEST_F(TodayTest, AnEventElsewhereListsItsDeliveryLocation)
{
    const qint64 id = picnic();
    // No due date: whether payment is needed cannot be told.
    const QString expected = head()
        + QStringLiteral("<events>\r\n"
                         "<event id=\"%1\" date=\"12/15/2026\" time=\"11:15 am\" estCount=\"40\" gtyCount=\"0\" "
                         "paymentNeeded=\"\">\r\n"
                         "<name><![CDATA[Picnic]]></name>\r\n"
                         "<locations><location><![CDATA[Riverside Park]]></location></locations>\r\n"
                         "</event>\r\n"
                         "</events>\r\n")
              .arg(id)
        + tail();
    EXPECT_EQ(written(), expected.toUtf8()) << show(written());
}

TEST_F(TodayTest, AnEventWithNoPlaceHasAnEmptyLocationsElement)
{
    // On the premises with no room reserved; elsewhere with no delivery location.
    const qint64 inHouse = insert("Events",
                                  {{"EventName", "Tasting"},
                                   {"EventDate", day(2026, 12, 15)},
                                   {"Time1", timeOfDay(9, 0)},
                                   {"Status", 2},
                                   {"OnPremise", -1}});
    const qint64 away = insert("Events",
                               {{"EventName", "Drop-off"},
                                {"EventDate", day(2026, 12, 15)},
                                {"Time1", timeOfDay(10, 0)},
                                {"Status", 0},
                                {"OnPremise", 0},
                                {"DeliverToLocation", ""}});
    const QByteArray bytes = written();
    for (const qint64 id : {inHouse, away}) {
        const QByteArray event = QStringLiteral("<event id=\"%1\"").arg(id).toUtf8();
        // Each event is found by its id attribute. The first <locations> after it must be empty
        // and end the event.
        const qsizetype at = bytes.indexOf(event);
        ASSERT_GE(at, 0) << show(bytes);
        const QByteArray empty("<locations></locations>\r\n</event>\r\n");
        EXPECT_EQ(bytes.mid(bytes.indexOf("<locations>", at), empty.size()), empty) << show(bytes);
    }
}

TEST_F(TodayTest, TasksOfTheWindowAreListedWhateverTheirStatus)
{
    const qint64 id = task();
    // The 17th lies outside the default window of one day.
    insert("Tasks", {{"TaskDate", day(2026, 12, 17)}, {"Description", "Later"}, {"Type", "ToDo"}});
    // Task times keep seconds and upper-case "9:00:00 AM", unlike event times. Status is not
    // written at all.
    QString expected = head()
        + QStringLiteral(
              "<tasks>\r\n"
              "<task id=\"%1\" date=\"12/15/2026\" time=\"9:00:00 AM\" type=\"PhoneCall\" priority=\"High\">\r\n"
              "<![CDATA[Call florist]]>\r\n"
              "</task>\r\n"
              "</tasks>\r\n")
              .arg(id)
        + tail();
    EXPECT_EQ(written(), expected.toUtf8()) << show(written());

    // Three days of tasks reach the 17th.
    modCommon::SetRegistryEntry(QStringLiteral("Options\\Today"), QStringLiteral("Task Days"), 3);
    EXPECT_TRUE(written().contains("<![CDATA[Later]]>"));
}

TEST_F(TodayTest, TheGreetingFollowsTheHour)
{
    const struct {
        int hour, minute;
        const char *greeting;
    } cases[] = {{0, 0, "Morning"},     {11, 59, "Morning"}, {12, 0, "Afternoon"},
                 {17, 59, "Afternoon"}, {18, 0, "Evening"},  {23, 59, "Evening"}};
    for (const auto &c : cases) {
        clock.set(2026, 12, 15, c.hour, c.minute);
        EXPECT_EQ(modToday::GetGreeting(), QLatin1String(c.greeting)) << c.hour << ":" << c.minute;
        // The greeting also reaches the page's greeting attribute.
        EXPECT_EQ(written(), (head(QLatin1String(c.greeting)) + tail()).toUtf8());
    }
}

TEST_F(TodayTest, TheLogoIsTheFirstPictureFoundInItsOrder)
{
    EXPECT_EQ(modToday::GetLogoFile(), QString());
    const struct {
        const char *file;
        const char *expected;
    } cases[] = {{"ftora.bmp", "/ftora.bmp"},
                 {"falogo.JPG", "/falogo.JPG"},
                 {"falogo.GIF", "/falogo.GIF"},
                 {"falogo.BMP", "/falogo.BMP"}};
    for (const auto &c : cases) {
        // An empty file counts.
        testkit::TempFolders::writeFile(folders.programFile(QLatin1String(c.file)), QByteArray());
        EXPECT_EQ(modToday::GetLogoFile(), QLatin1String(c.expected));
    }
    // The page's logo attribute carries the full path of the chosen file.
    EXPECT_EQ(written(),
              (head(QStringLiteral("Morning"), folders.programFile(QStringLiteral("falogo.BMP"))) + tail()).toUtf8());
}

TEST_F(TodayTest, AnyTextGivesAWellFormedDocument)
{
    // A program folder whose name needs escaping in an attribute.
    const QString odd = folders.root() + QStringLiteral("/A&B \"q\" <x?>");
    ASSERT_TRUE(QDir().mkpath(odd));
    for (const char *name : {"today.xsl", "Default Today.css"})
        ASSERT_TRUE(
            QFile::copy(folders.programFile(QLatin1String(name)), odd + QLatin1Char('/') + QLatin1String(name)));
    // With FEASTORA_HOME pointing at that folder, the newly initialized application finds the
    // copied page files and the logo there.
    testkit::ScopedEnv home("FEASTORA_HOME", odd);
    modCommon::g_objApp = std::make_shared<clsApplication>();
    ASSERT_TRUE(modCommon::g_objApp->Initialize(folders.programFile(QStringLiteral("ftora700.mdb"))));
    testkit::TempFolders::writeFile(odd + QStringLiteral("/falogo.JPG"), QByteArray());

    // "]]>" cannot stand inside CDATA, non-ASCII letters must come out as UTF-8, and \x01 is not
    // an XML character. The expected bytes show that character dropped.
    const QString name = QStringLiteral("Fish ]]> & Chips <Café> \"Zoë\"\x01");
    insert("Events",
           {{"EventName", name},
            {"EventDate", day(2026, 12, 15)},
            {"Status", 1},
            {"OnPremise", 0},
            {"DeliverToLocation", "Pier ]]]]> 9"}});
    insert("Tasks",
           {{"TaskDate", day(2026, 12, 15)}, {"Description", "Order ]]> crème & <brûlée>"}, {"Type", "A&\"B\""}});
    const QByteArray bytes = written();
    // "]]>" is split across two CDATA sections, ending the first after "]]" and starting the
    // second with ">". The delivery location's "]]]]>" tests brackets that repeat.
    EXPECT_TRUE(bytes.contains("<name><![CDATA[Fish ]]]]><![CDATA[> & Chips <Caf\xc3\xa9> \"Zo\xc3\xab\"]]></name>"))
        << show(bytes);
    // Attribute text escapes & and ".
    EXPECT_TRUE(bytes.contains("type=\"A&amp;&quot;B&quot;\"")) << show(bytes);
    EXPECT_EQ(xmllint(modToday::TodayFile()), QString());

    // The page shows what was stored, the browser finding style sheet, scheme and logo in that folder.
    WebBrowser browser;
    modToday::ShowToday(&browser);
    EXPECT_EQ(browser.lastError(), QString());
    const QString text = browser.documentText();
    // The view shows the stored text once more, apart from the dropped control character.
    EXPECT_TRUE(text.contains(QStringLiteral("Fish ]]> & Chips <Café> \"Zoë\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pier ]]]]> 9"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Order ]]> crème & <brûlée>"))) << text.toStdString();
}

TEST_F(TodayTest, XsltprocShowsTheSamePageAsTheView)
{
    gala();
    picnic();
    task();
    WebBrowser browser;
    modToday::ShowToday(&browser);
    ASSERT_EQ(browser.LocationURL(), modToday::TodayFile());
    EXPECT_EQ(xmllint(modToday::TodayFile()), QString());

    QProcess xsltproc;
    // xsltproc applies the shipped stylesheet to the written file. Its HTML must match byte for
    // byte what the view shows for the same file.
    xsltproc.start(QStringLiteral("xsltproc"),
                   {folders.programFile(QStringLiteral("today.xsl")), modToday::TodayFile()});
    ASSERT_TRUE(xsltproc.waitForFinished(30000));
    ASSERT_EQ(xsltproc.exitCode(), 0) << xsltproc.readAllStandardError().toStdString();
    const QByteArray html = xsltproc.readAllStandardOutput();
    EXPECT_EQ(browser.documentHtml().toUtf8(), html);
    QTextDocument outside;
    outside.setHtml(QString::fromUtf8(html));
    // QTextDocument puts U+FFFC where an image stands in its plain text, so those characters are
    // removed before comparing.
    EXPECT_EQ(browser.documentText(), outside.toPlainText().remove(QChar::ObjectReplacementCharacter));

    // What a reader of the day needs is on it.
    const QString text = browser.documentText();
    // "9:00 am" shows that the stylesheet reformats the task's stored "9:00:00 AM". "Payment due"
    // comes from the gala's overdue, unpaid state.
    for (const char *piece : {"Good Morning", "Gala", "6:30 pm", "Grand Hall", "120", "110", "Payment due", "Picnic",
                              "11:15 am", "Riverside Park", "Call florist", "9:00 am", "PhoneCall", "High"})
        EXPECT_TRUE(text.contains(QLatin1String(piece))) << piece << "\n" << text.toStdString();
}

TEST_F(TodayTest, AFailedWriteIsReportedAndTheBrowserStaysWhereItWas)
{
    WebBrowser browser;
    modToday::ShowToday(&browser);
    ASSERT_EQ(browser.LocationURL(), modToday::TodayFile());
    // A folder where the page should be: the file cannot be replaced.
    ASSERT_TRUE(QFile::remove(modToday::TodayFile()));
    ASSERT_TRUE(QDir().mkpath(modToday::TodayFile()));
    gala();
    boxes.expectContaining(QStringLiteral("Path/File access error"));
    // The browser is moved away first, so the test can see that a failed write does not send it
    // back to the page.
    browser.Navigate(QStringLiteral("about:blank"));
    modToday::ShowToday(&browser);
    EXPECT_EQ(browser.LocationURL(), QStringLiteral("about:blank"));
    EXPECT_TRUE(QFileInfo(modToday::TodayFile()).isDir());
    // The error is also logged in the program folder, naming modToday.ShowToday.
    EXPECT_TRUE(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")))
                    .contains("modToday.ShowToday"));
}

class TodayLinks : public TodayTest {
protected:
    void SetUp() override
    {
        TodayTest::SetUp();
        event = gala();
        taskId = task();
        // A true result from HandleTodayLink cancels the navigation. The handler is connected
        // before ShowToday, so the page's own load passes through it and must be let through, as
        // the ASSERT checks.
        QObject::connect(&browser, &WebBrowser::BeforeNavigate2, [this](const QString &url, bool *cancel) {
            *cancel = modToday::HandleTodayLink(&browser, url, &host);
        });
        modToday::ShowToday(&browser);
        ASSERT_EQ(browser.LocationURL(), modToday::TodayFile());
    }
    QString page(const char *word) const
    {
        // A link word is written bare and resolves beside the page.
        return QUrl::fromLocalFile(QFileInfo(modToday::TodayFile()).dir().filePath(QLatin1String(word))).toString();
    }

    WebBrowser browser;
    FakeHost host;
    qint64 event = 0, taskId = 0;
};

TEST_F(TodayLinks, ThePageCarriesTheCommandLinks)
{
    const QStringList links = browser.links();
    // The four command words, plus one event link and one task link carrying the row ids seeded in
    // SetUp.
    for (const QString &link : {page("fRefresh"), page("fOptions"), page("fEvents"), page("fTasks"),
                                QStringLiteral("event:%1").arg(event), QStringLiteral("task:%1").arg(taskId)})
        EXPECT_TRUE(links.contains(link)) << link.toStdString() << " not in " << links.join(u' ').toStdString();
}

TEST_F(TodayLinks, LinkWordsBecomeHostCommandsAndNothingElseLoads)
{
    const struct {
        QString url;
        const char *call;  // "" = nothing happens
    } cases[] = {
        {page("fEvents"), "section 0"},
        {QStringLiteral("file:///somewhere/else/fEvents"), "section 0"},
        {page("FEVENTS"), ""},
        {page("fTasks"), "section 5"},
        {QStringLiteral("event:%1").arg(event), "item 0 %1"},
        {QStringLiteral("event:abc"), ""},
        {QStringLiteral("event:0"), ""},
        {QStringLiteral("event:-4"), ""},
        {QStringLiteral("task:%1").arg(taskId), "item 5 %1"},
        {QStringLiteral("task:"), ""},
        {QStringLiteral("http://example.com"), ""},
        {QStringLiteral("mailto:someone@example.com"), ""},
        {folders.programFile(QStringLiteral("Default Today.css")), ""},
    };
    for (const auto &c : cases) {
        host.calls.clear();
        // Navigate returns false when the handler cancels, and the location stays on the page for
        // every case.
        EXPECT_FALSE(browser.Navigate(c.url)) << c.url.toStdString();
        QStringList expected;
        QString call = QString::fromLatin1(c.call);
        // The id is filled in from the URL's kind: the task id for task: links and the event id
        // otherwise.
        if (call.contains(QLatin1String("%1")))
            call = call.arg(c.url.contains(QLatin1String("task:")) ? taskId : event);
        if (!call.isEmpty())
            expected << call;
        EXPECT_EQ(host.calls, expected) << c.url.toStdString();
        EXPECT_EQ(browser.LocationURL(), modToday::TodayFile()) << c.url.toStdString();
    }
    // Nothing went to the desktop either.
    EXPECT_TRUE(shell.calls.isEmpty());

    // A click on a link of the page goes the same way.
    host.calls.clear();
    // followLink takes the bare word as written on the page.
    EXPECT_FALSE(browser.followLink(QStringLiteral("fTasks")));
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("section 5")});
}

TEST_F(TodayLinks, OnlyBlankAndTheGeneratedPageLoad)
{
    EXPECT_TRUE(browser.Navigate(QStringLiteral("about:blank")));
    EXPECT_EQ(browser.documentText(), QString());
    EXPECT_TRUE(browser.Navigate(modToday::TodayFile()));
    EXPECT_TRUE(browser.documentText().contains(QStringLiteral("Gala")));
    // The page's own name in other letter case is let through too.
    EXPECT_FALSE(modToday::HandleTodayLink(&browser, modToday::TodayFile().toUpper(), &host));
    EXPECT_TRUE(modToday::HandleTodayLink(&browser, QStringLiteral("ABOUT:BLANK"), &host));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(TodayLinks, RefreshRebuildsThePage)
{
    insert(
        "Events",
        {{"EventName", "Late Supper"}, {"EventDate", day(2026, 12, 15)}, {"Time1", timeOfDay(21, 0)}, {"Status", 1}});
    EXPECT_FALSE(browser.documentText().contains(QStringLiteral("Late Supper")));
    EXPECT_FALSE(browser.followLink(QStringLiteral("fRefresh")));
    EXPECT_TRUE(browser.documentText().contains(QStringLiteral("Late Supper")));
    // Refresh rewrites the file as well as the view.
    EXPECT_TRUE(testkit::TempFolders::readFile(modToday::TodayFile()).contains("Late Supper"));
}

TEST_F(TodayLinks, OptionsRebuildThePageOnlyAfterOk)
{
    // The 16th is beyond the default window; the second entry of the day list brings it in.
    insert("Events", {{"EventName", "Brunch"}, {"EventDate", day(2026, 12, 16)}, {"Status", 1}});
    modals.expect(QStringLiteral("frmTodayOptions"), [](QWidget *w) {
        testkit::choose(w, QStringLiteral("cboEventDays"), 1);
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    // Cancel leaves the options, and so the page, as they were.
    EXPECT_FALSE(browser.followLink(QStringLiteral("fOptions")));
    EXPECT_FALSE(browser.documentText().contains(QStringLiteral("Brunch")));

    modals.expect(QStringLiteral("frmTodayOptions"), [](QWidget *w) {
        testkit::choose(w, QStringLiteral("cboEventDays"), 1);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_FALSE(browser.followLink(QStringLiteral("fOptions")));
    EXPECT_TRUE(browser.documentText().contains(QStringLiteral("Brunch")));
    // Each fOptions click opened the dialog exactly once.
    EXPECT_EQ(modals.opened(), (QStringList{QStringLiteral("frmTodayOptions"), QStringLiteral("frmTodayOptions")}));
}

TEST_F(TodayLinks, AFailingHostIsReportedAndTheNavigationStaysCancelled)
{
    host.fail = true;
    // The host's AppError message is shown in a box. The navigation stays cancelled, so the
    // browser remains on the page.
    boxes.expect(QStringLiteral("The view cannot be shown."));
    EXPECT_FALSE(browser.followLink(QStringLiteral("fEvents")));
    EXPECT_EQ(browser.LocationURL(), modToday::TodayFile());
}

TEST(TodayParse, LinkIds)
{
    const struct {
        const char *url, *prefix;
        int expected;
    } cases[] = {{"event:12", "event:", 12}, {"x-event:7", "event:", 7},         {"event:abc", "event:", 0},
                 {"event:", "event:", 0},    {"event:0", "event:", 0},           {"task:3", "event:", 0},
                 {"event: 5 ", "event:", 5}, {"event:99999999999", "event:", 0}, {"EVENT:4", "event:", 0},
                 {"event:2.5", "event:", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(modToday::ParseLinkId(QLatin1String(c.url), QLatin1String(c.prefix)), c.expected) << c.url;
}

// ---- the options dialog

class TodayOptions : public testkit::AppTest {
protected:
    static QString get(const char *key)
    {
        // Both helpers use the Options\Today key that the dialog and modToday read.
        return modCommon::GetRegistryEntry(QStringLiteral("Options\\Today"), QLatin1String(key)).toString();
    }
    static void set(const char *key, const QVariant &v)
    {
        modCommon::SetRegistryEntry(QStringLiteral("Options\\Today"), QLatin1String(key), v);
    }

    struct Shown {
        QString eventDays, taskDays, style;
        QStringList styles;
    };
    // Opens the dialog, notes what it shows, then presses the button.
    Shown run(const QString &button, int *result = nullptr)
    {
        Shown shown;
        // The hook is queued before DoModal, which blocks while the dialog is open. It records the
        // boxes before pressing the button, so the values are those shown on opening.
        modals.expect(QStringLiteral("frmTodayOptions"), [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Options"));
            shown.eventDays = testkit::find<QComboBox>(w, QStringLiteral("cboEventDays"))->currentText();
            shown.taskDays = testkit::find<QComboBox>(w, QStringLiteral("cboTaskDays"))->currentText();
            auto *style = testkit::find<QComboBox>(w, QStringLiteral("cboStyle"));
            shown.style = style->currentIndex() < 0 ? QStringLiteral("<none>") : style->currentText();
            for (int i = 0; i < style->count(); ++i)
                shown.styles << style->itemText(i);
            testkit::click(w, button);
        });
        frmTodayOptions dialog;
        const int r = dialog.DoModal();
        if (result)
            *result = r;
        return shown;
    }
};

TEST_F(TodayOptions, WithNothingStoredShowsOneDayAndTheDefaultScheme)
{
    int result = 0;
    const Shown shown = run(QStringLiteral("cmdOK"), &result);
    // OK returns 1 (Cancel returns 2, as CancelChangesNothing shows).
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown.eventDays, QStringLiteral("1"));
    EXPECT_EQ(shown.taskDays, QStringLiteral("1"));
    EXPECT_EQ(shown.style, QStringLiteral("Default Today"));
    // With nothing stored, the schemes offered are kModToday::kDefaultCssAvailable split at '|'.
    EXPECT_EQ(shown.styles, QString::fromLatin1(modToday::kDefaultCssAvailable).split(QLatin1Char('|')));
    // OK stores even what was not changed.
    EXPECT_EQ(get("Event Days"), QStringLiteral("1"));
    EXPECT_EQ(get("Task Days"), QStringLiteral("1"));
    EXPECT_EQ(get("CSS"), QStringLiteral("Default Today"));
}

TEST_F(TodayOptions, DayCountsOutsideTheListShowAndSaveAsOne)
{
    // A stored 0 leaves no entry selected, and OK stores 0 again.
    const struct {
        const char *stored, *shown, *saved;
    } cases[] = {{"9", "1", "1"},   {"0", "", "0"},  {"-2", "1", "1"},
                 {"abc", "1", "1"}, {"7", "7", "7"}, {"3", "3", "3"}};
    for (const auto &c : cases) {
        set("Event Days", QLatin1String(c.stored));
        set("Task Days", QLatin1String(c.stored));
        const Shown shown = run(QStringLiteral("cmdOK"));
        EXPECT_EQ(shown.eventDays, QLatin1String(c.shown)) << c.stored;
        EXPECT_EQ(shown.taskDays, QLatin1String(c.shown)) << c.stored;
        EXPECT_EQ(get("Event Days"), QLatin1String(c.saved)) << c.stored;
        EXPECT_EQ(get("Task Days"), QLatin1String(c.saved)) << c.stored;
    }
}

TEST_F(TodayOptions, SchemesComeFromTheAvailableListInItsOrder)
{
    set("CSSAvailable", QStringLiteral("Blue|Green Day|Red"));
    set("CSS", QStringLiteral("Green Day"));
    const Shown shown = run(QStringLiteral("cmdOK"));
    // The offered schemes come from CSSAvailable in their stored order, and the stored CSS is
    // selected.
    EXPECT_EQ(shown.styles, (QStringList{QStringLiteral("Blue"), QStringLiteral("Green Day"), QStringLiteral("Red")}));
    EXPECT_EQ(shown.style, QStringLiteral("Green Day"));
    EXPECT_EQ(get("CSS"), QStringLiteral("Green Day"));

    // A stored scheme that is not offered selects none, and OK leaves it stored.
    set("CSS", QStringLiteral("Purple"));
    EXPECT_EQ(run(QStringLiteral("cmdOK")).style, QStringLiteral("<none>"));
    EXPECT_EQ(get("CSS"), QStringLiteral("Purple"));

    // Empty pieces stay entries.
    set("CSSAvailable", QStringLiteral("A||B|"));
    // The empty middle piece stays as an entry, while the trailing '|' adds none.
    EXPECT_EQ(run(QStringLiteral("cmdCancel")).styles,
              (QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")}));
}

TEST_F(TodayOptions, CancelChangesNothing)
{
    set("Event Days", 4);
    set("CSS", QStringLiteral("Blue"));
    set("CSSAvailable", QStringLiteral("Blue|Red"));
    int result = 0;
    modals.expect(QStringLiteral("frmTodayOptions"), [](QWidget *w) {
        // The changes are made in the dialog and then cancelled. Task Days was never stored and
        // must stay empty.
        testkit::choose(w, QStringLiteral("cboEventDays"), 6);
        testkit::choose(w, QStringLiteral("cboStyle"), 1);
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    frmTodayOptions dialog;
    result = dialog.DoModal();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(get("Event Days"), QStringLiteral("4"));
    EXPECT_EQ(get("CSS"), QStringLiteral("Blue"));
    EXPECT_EQ(get("Task Days"), QString());
}

}  // namespace

namespace {

// The page as the Home view shows it: two events and a task, in every scheme the
// options offer. Set FEASTORA_TODAY_SCREENSHOT to a folder to keep the pictures.
TEST_F(TodayTest, TheHomePageRendersInEveryOfferedScheme)
{
    gala();
    picnic();
    task();
    const QString data = qEnvironmentVariable("FEASTORA_SOURCE_DIR") + QStringLiteral("/data/");
    const QString keep = qEnvironmentVariable("FEASTORA_TODAY_SCREENSHOT");
    ASSERT_TRUE(QFile::copy(data + QStringLiteral("falogo.JPG"), folders.programFile(QStringLiteral("falogo.JPG"))));
    // Each offered scheme gets its own page, picture and colour checks.
    for (const QString &scheme : QString::fromLatin1(modToday::kDefaultCssAvailable).split(QLatin1Char('|'))) {
        SCOPED_TRACE(scheme.toStdString());
        const QString css = scheme + QStringLiteral(".css");
        // QFile::copy does not overwrite, and SetUp already copied Default Today.css, so any
        // earlier copy is removed first.
        QFile::remove(folders.programFile(css));
        ASSERT_TRUE(QFile::copy(data + css, folders.programFile(css)));
        const QString rules = QString::fromUtf8(testkit::TempFolders::readFile(data + css));
        auto colourOf = [&](const char *selector) {
            // Takes the first lower-case #rrggbb background-color inside the selector's rule
            // block, as written in the scheme file.
            const QRegularExpression re(QLatin1String(selector)
                                        + QStringLiteral(R"( \{[^}]*background-color: (#[0-9a-f]{6}))"));
            return QColor(re.match(rules).captured(1));
        };
        modCommon::SetRegistryEntry(QStringLiteral("Options\\Today"), QStringLiteral("CSS"), scheme);

        WebBrowser browser;
        // A fixed size keeps the pixel positions below inside the page.
        browser.resize(900, 640);
        browser.show();
        modToday::ShowToday(&browser);
        ASSERT_EQ(browser.lastError(), QString());
        const QImage shot = browser.grab().toImage();
        if (!keep.isEmpty())
            shot.save(keep + QLatin1Char('/') + scheme + QStringLiteral(".png"));
        // The logo opens the banner, the page's own colour is below the lists.
        const QString logo = folders.programFile(QStringLiteral("falogo.JPG"));
        EXPECT_TRUE(browser.documentHtml().contains(QStringLiteral("src=\"%1\"").arg(logo)));
        // And the picture is found from the page's own folder.
        const QVariant picture = browser.view()->document()->resource(QTextDocument::ImageResource, QUrl(logo));
        EXPECT_FALSE(picture.typeId() == QMetaType::QByteArray
                         ? QImage::fromData(picture.toByteArray()).isNull()
                         : picture.value<QPixmap>().isNull() && picture.value<QImage>().isNull());
        // Both top corners sit in the banner; the middle of the bottom edge shows the page
        // background.
        EXPECT_EQ(shot.pixelColor(8, 8), colourOf("td.banner"));
        EXPECT_EQ(shot.pixelColor(shot.width() - 8, 8), colourOf("td.banner"));
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 3), colourOf("body.page"));
    }
}

}  // namespace
