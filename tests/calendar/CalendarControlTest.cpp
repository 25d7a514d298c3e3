// The calendar component as hosts use it: loaded from its library, created by
// its programmatic name and driven only through late-bound calls and events.
#include "calendar/CalendarLayout.h"
#include "platform/com/Ambient.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/TypeLibrary.h"
#include "platform/runtime/AppError.h"
#include "platform/settings/Settings.h"
#include "tests/support/TestKit.h"

#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Prints a QString in failed expectations as quoted text; the test framework finds this overload
// by argument-dependent lookup, since QString lives in the global namespace.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Prints a QDate in ISO form, so 15 July 2002 shows as 2002-07-15 in a failure message.
void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}

namespace {

// The programmatic name every control here is created by; registration has to have run for it to
// resolve.
const QString kProgId = QStringLiteral("ZAZIZEZE2.CalendarCtrl.1");
// The property page registered with the control, created alone in the registration test.
const QString kPageProgId = QStringLiteral("ZAZIZEZE2.CalendarPropPage.1");
// The type library's identifier, under which registration writes the TypeLib\<id>\1.0 key that the
// registration test reads.
const QString kLibGuid = QStringLiteral("{252181C0-1661-11D6-9C44-002078191AD9}");

// Property reads and writes go through the late-bound calls a host would make, never through C++
// members of the control.
QVariant get(QObject *o, const char *name)
{
    return com::getProperty(o, QLatin1String(name));
}
void set(QObject *o, const char *name, const QVariant &v)
{
    com::setProperty(o, QLatin1String(name), v);
}
// The Days collection as an object; every cell lookup below goes through it.
QObject *days(QObject *cal)
{
    return com::objectOf(get(cal, "Days"));
}
// The index may be a 1-based cell position or a date text, as the Days test shows; the result is
// null when nothing matches.
QObject *dayAt(QObject *cal, const QVariant &index)
{
    return com::objectOf(com::callMethod(days(cal), QStringLiteral("Item"), {index}));
}
// A filler cell has no date, so this gives an invalid QDate for it.
QDate dateAt(QObject *cal, int position)
{
    return get(dayAt(cal, position), "Date").toDateTime().date();
}
// The month a block shows (as its first day): cell 7 of a block always holds a day of its own month.
QDate shownMonth(QObject *cal, int block = 0)
{
    // Each block has 42 cells, so position block * 42 + 8 is the block's eighth cell. A month that
    // starts on the week's first day still gets a full leading row, so the eighth cell is never
    // leading. Example: with November 2002 in block 0, block 1 gives position 50, which holds 1
    // December 2002.
    const QDate d = dateAt(cal, block * 42 + 8);
    return QDate(d.year(), d.month(), 1);
}
// Built from the three properties; the puts in the tests keep them a valid date, so the result is
// never invalid there.
QDate selected(QObject *cal)
{
    return QDate(get(cal, "Year").toInt(), get(cal, "Month").toInt(), get(cal, "Day").toInt());
}

// Gives each test a control on its own host window, with a log of the events it fires and the
// geometry the control draws with.
class CalendarTest : public testkit::AppTest {
protected:
    // Copies the built library, named by FEASTORA_CALENDAR_LIBRARY, into a temporary program
    // folder shared by every test. An unset variable leaves an empty copy, which SetUp then
    // refuses.
    static void SetUpTestSuite()
    {
        // One copy of the library for the whole run, so it is loaded once.
        s_dir = new QTemporaryDir;
        // Inside the program folder, so registration stores the library by a path relative to that
        // folder.
        s_library = s_dir->path() + QStringLiteral("/program/libZAZIZEZE2.so");
        const QString built = qEnvironmentVariable("FEASTORA_CALENDAR_LIBRARY");
        testkit::TempFolders::writeFile(s_library, testkit::TempFolders::readFile(built));
    }
    // Deleting the temporary folder removes the copied library and everything written beside it.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        // Stops each test at once when the library copy is missing or empty.
        ASSERT_FALSE(testkit::TempFolders::readFile(s_library).isEmpty());
        // Points the program and machine folders into the temporary folder while this test runs.
        m_home.emplace("FEASTORA_HOME", s_dir->path() + QStringLiteral("/program"));
        m_machine.emplace("FEASTORA_MACHINE_DIR", s_dir->path() + QStringLiteral("/machine"));
        // Fixes today as 15 July 2002, 9:30, the date a new control selects.
        clock.set(2002, 7, 15, 9, 30);
        // Registering writes every entry to disk at once: done once for the run.
        if (!com::isRegistered(kProgId)) {
            // Only the first test to run registers. The registration test unregisters and
            // registers again, so later tests still find the entries.
            ASSERT_EQ(com::registerServer(s_library), com::kSelfRegOk);
        }
    }

    // A new control on a host window, 700 x 200.
    QObject *create(int cols = 1)
    {
        // Each new control starts with an empty event log.
        log.clear();
        // Replacing the host destroys the previous host and the control it holds. The first
        // control's test shows its library count dropping to 0 when the host goes.
        m_host = std::make_unique<QWidget>();
        auto object = com::createObject(kProgId, m_host.get());
        // From here the host window owns the control; the fixture keeps only a plain pointer to
        // it.
        QObject *cal = object.release();
        // The widget is needed to size the control and to send it mouse events.
        m_cal = qobject_cast<QWidget *>(cal);
        EXPECT_NE(m_cal, nullptr);
        // The size layoutOf reads back, so clicks land where the control draws.
        m_cal->resize(700, 200);
        set(cal, "CalendarCols", cols);
        set(cal, "PaddingCols", 4);
        return cal;
    }

    // Works out the control's geometry with the same layout function the library uses, so buttons
    // and cells are found by the control's own properties. Every property that affects the layout
    // must be read here.
    calendar::Layout layoutOf(QObject *cal)
    {
        calendar::LayoutInput in;
        in.width = m_cal->width();
        in.height = m_cal->height();
        in.cols = get(cal, "CalendarCols").toInt();
        in.rows = get(cal, "CalendarRows").toInt();
        in.paddingCols = get(cal, "PaddingCols").toInt();
        in.paddingRows = get(cal, "PaddingRows").toInt();
        in.captionDisplay = get(cal, "CaptionDisplay").toBool();
        in.displaySelectors = get(cal, "DisplaySelectors").toBool();
        in.captionFontHeight = QFontMetrics(get(cal, "Font").value<QFont>()).height();
        in.gridEffect = get(cal, "GridEffect").toInt();
        return calendar::computeLayout(in);
    }

    // Layout cells are 0-based and positions are 1-based: position 20 is cells[19].
    QPoint cellCentre(QObject *cal, int position) { return layoutOf(cal).cells[position - 1].toRect().center(); }

    void clickAt(const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(m_cal, button, {}, p);
        QTest::mouseRelease(m_cal, button, {}, p);
    }

    // What a user's double click delivers: press, release, double click, release.
    void doubleClickAt(const QPoint &p)
    {
        // The first press and release come through clickAt, so a day click or button step may
        // already happen before the double click.
        clickAt(p);
        QTest::mouseDClick(m_cal, Qt::LeftButton, {}, p);
        QTest::mouseRelease(m_cal, Qt::LeftButton, {}, p);
    }

    // Records the events by name, with their arguments.
    void record(QObject *cal)
    {
        // Each line is the event name followed by its arguments, for example "DateSelected 2003 4
        // 28".
        for (const char *name : {"MonthChanged", "YearChanged", "ViewChanged", "DateSelected", "DateDblClick"})
            com::connectEvent(cal, QLatin1String(name), m_host.get(), [this, name](QVariantList &args) {
                QString line = QLatin1String(name);
                for (const QVariant &a : args)
                    line += QLatin1Char(' ') + a.toString();
                log.append(line);
            });
    }

    // Both statics are shared by all tests and set once in SetUpTestSuite.
    static QTemporaryDir *s_dir;
    static QString s_library;
    std::optional<testkit::ScopedEnv> m_home;
    std::optional<testkit::ScopedEnv> m_machine;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host, so it dangles once create() replaces the host.
    QWidget *m_cal = nullptr;
    // Cleared by create(), and by tests before the step they check.
    QStringList log;
};

QTemporaryDir *CalendarTest::s_dir = nullptr;
QString CalendarTest::s_library;

}  // namespace

TEST_F(CalendarTest, RegisteringTwiceLeavesTheSameEntriesAndUnregisteringRemovesThem)
{
    // Gives a path only while the server is registered, so an unregistered start fails here.
    const QString ini = com::isRegistered(kProgId) ? MachineRegistry().filePath() : QString();
    ASSERT_FALSE(ini.isEmpty());
    // The registration file before a second registration, which must leave it byte for byte the
    // same.
    const QByteArray once = testkit::TempFolders::readFile(ini);
    ASSERT_EQ(com::registerServer(s_library), com::kSelfRegOk);
    EXPECT_EQ(testkit::TempFolders::readFile(ini), once);

    MachineRegistry reg;
    // Inside the program folder the library is registered by its path relative to it.
    EXPECT_EQ(
        reg.value(QStringLiteral("TypeLib\\") + kLibGuid + QStringLiteral("\\1.0"), QStringLiteral("Path")).toString(),
        QStringLiteral("libZAZIZEZE2.so"));
    // The class key's entries are checked against the values the library writes, with MiscStatus
    // compared as a number.
    EXPECT_EQ(reg.value(QStringLiteral("Classes\\{252181D0-1661-11D6-9C44-002078191AD9}"), QStringLiteral("ProgID"))
                  .toString(),
              kProgId);
    EXPECT_EQ(reg.value(QStringLiteral("Classes\\{252181D0-1661-11D6-9C44-002078191AD9}"), QStringLiteral("MiscStatus"))
                  .toUInt(),
              0x30191u);
    EXPECT_EQ(reg.value(QStringLiteral("Interface\\{252181D1-1661-11D6-9C44-002078191AD9}"), QStringLiteral("Name"))
                  .toString(),
              QStringLiteral("_DCalendar"));
    // Registering the library also registers its property page.
    EXPECT_TRUE(com::isRegistered(kPageProgId));
    const com::TypeLibraryDesc *lib = com::loadTypeLibrary(kLibGuid);
    ASSERT_NE(lib, nullptr);
    EXPECT_STREQ(lib->name, "CALENDARLib2");
    ASSERT_NE(lib->enumByName(QStringLiteral("MonthNameConstants")), nullptr);
    // Members are checked by position and by their name as the type library spells it.
    EXPECT_STREQ(lib->enumByName(QStringLiteral("enumMonthNames"))->members[1].name, "bvMonthFebuary");

    auto page = com::createObject(kPageProgId);
    EXPECT_EQ(get(page.get(), "Caption").toString(), QStringLiteral("General"));

    // Unregistering must remove every class, interface and type library key, not just the
    // control's own.
    ASSERT_EQ(com::unregisterServer(s_library), com::kSelfRegOk);
    EXPECT_FALSE(com::isTypeLibraryRegistered(kLibGuid, 1, 0));
    EXPECT_FALSE(com::isRegistered(kProgId));
    EXPECT_FALSE(com::isRegistered(kPageProgId));
    EXPECT_TRUE(reg.childPaths(QStringLiteral("Classes")).isEmpty());
    EXPECT_TRUE(reg.childPaths(QStringLiteral("Interface")).isEmpty());
    EXPECT_TRUE(reg.childPaths(QStringLiteral("TypeLib")).isEmpty());
    // Creating by name fails with error 429 once the name is gone.
    EXPECT_EQ(testkit::errorNumber([] { com::createObject(kProgId); }), 429);
    // Nothing left to remove.
    EXPECT_EQ(com::unregisterServer(s_library), com::kSelfRegTypeLibFailed);
    // Leaves the server registered for the tests that run after this one.
    EXPECT_EQ(com::registerServer(s_library), com::kSelfRegOk);
}

TEST_F(CalendarTest, ANewControlSelectsTodayButShowsJanuary1900)
{
    // The clock fixed in SetUp gives the selected date.
    QObject *cal = create();
    EXPECT_EQ(selected(cal), QDate(2002, 7, 15));
    EXPECT_EQ(shownMonth(cal), QDate(1900, 1, 1));
    // 1 January 1900 was a Monday: one leading day, and the dates are there before any paint.
    EXPECT_EQ(dateAt(cal, 1), QDate(1899, 12, 31));
    // One block of 42 cells.
    EXPECT_EQ(get(days(cal), "Count").toInt(), 42);
    // The library counts its live objects.
    auto canUnload =
        reinterpret_cast<FeastoraServerFn>(com::resolveProviderSymbol(s_library, com::kCanUnloadNowSymbol));
    ASSERT_NE(canUnload, nullptr);
    // While the control is alive, the library reports that it cannot unload; after the host goes,
    // it can.
    EXPECT_EQ(canUnload(), 1);
    m_host.reset();
    EXPECT_EQ(canUnload(), 0);
}

TEST_F(CalendarTest, DayMonthAndYearPutsKeepAValidDate)
{
    QObject *cal = create();
    record(cal);
    set(cal, "Year", 2004);
    set(cal, "Month", 2);
    set(cal, "Day", 29);
    log.clear();
    // error is 0 when the put must succeed; event names the one Changed event expected, or none.
    struct Step {
        const char *property;
        int value;
        QDate expected;
        int error;
        const char *event;
    };
    // Month and year puts shorten the day to fit the new month. A day put that does not fit is
    // refused whole.
    const Step steps[] = {
        {"Year", 2003, {2003, 2, 28}, 0, "YearChanged"},  // no 29 February in 2003
        {"Day", 29, {2003, 2, 28}, 380, nullptr},
        {"Year", 2004, {2004, 2, 28}, 0, "YearChanged"},
        {"Day", 29, {2004, 2, 29}, 0, nullptr},
        {"Year", 2000, {2000, 2, 29}, 0, "YearChanged"},  // 2000 is a leap year
        {"Year", 1900, {1900, 2, 28}, 0, "YearChanged"},  // 1900 is not
        {"Month", 1, {1900, 1, 28}, 0, "MonthChanged"},
        {"Day", 31, {1900, 1, 31}, 0, nullptr},
        {"Month", 4, {1900, 4, 30}, 0, "MonthChanged"},
        {"Day", 31, {1900, 4, 30}, 380, nullptr},
        {"Month", 13, {1900, 4, 30}, 380, nullptr},
        {"Month", 0, {1900, 4, 30}, 380, nullptr},
        {"Year", 99, {1900, 4, 30}, 380, nullptr},
        {"Year", 10000, {1900, 4, 30}, 380, nullptr},
        {"Month", 4, {1900, 4, 30}, 0, nullptr},  // unchanged: nothing happens
        {"Year", 9999, {9999, 4, 30}, 0, "YearChanged"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.property) + " " + std::to_string(s.value));
        log.clear();
        // errorNumber gives 0 when the put raises nothing.
        EXPECT_EQ(testkit::errorNumber([&] { set(cal, s.property, s.value); }), s.error);
        EXPECT_EQ(selected(cal), s.expected);
        // ViewChanged also matches "Changed", so these steps prove that puts fire no ViewChanged,
        // not even when the view moves to 9999.
        EXPECT_EQ(log.filter(QStringLiteral("Changed")), s.event ? QStringList{QLatin1String(s.event)} : QStringList{});
    }
    // The selected month is always shown.
    EXPECT_EQ(shownMonth(cal), QDate(9999, 4, 1));
    // Read-only properties.
    EXPECT_EQ(testkit::errorNumber([&] { set(cal, "Days", QVariant()); }), 383);
    // Both read-only puts raise 383, on the control and on a day alike.
    EXPECT_EQ(testkit::errorNumber([&] { set(cal, "hWnd", 5); }), 383);
    EXPECT_EQ(testkit::errorNumber([&] { set(dayAt(cal, 1), "Date", QDateTime()); }), 383);
}

TEST_F(CalendarTest, MonthPutsMoveTheViewOnlyWhenTheMonthIsNotShown)
{
    // Three blocks, so a view starting at November 2002 shows November, December and January.
    QObject *cal = create(3);
    set(cal, "Year", 2002);
    set(cal, "Month", 11);
    ASSERT_EQ(shownMonth(cal), QDate(2002, 11, 1));
    set(cal, "Month", 12);  // shown in block 1: the view stays
    EXPECT_EQ(shownMonth(cal), QDate(2002, 11, 1));
    set(cal, "Month", 1);  // January 2002 lies before the view
    EXPECT_EQ(shownMonth(cal), QDate(2002, 1, 1));
    set(cal, "Month", 3);
    // March is block 2 of a view that starts in January, so the view stays.
    EXPECT_EQ(shownMonth(cal), QDate(2002, 1, 1));
    set(cal, "Year", 2005);  // the view moves with the year
    // Block 0 keeps its month in the new year, and March stays in sight in block 2.
    EXPECT_EQ(shownMonth(cal), QDate(2005, 1, 1));
}

TEST_F(CalendarTest, DaysHoldTheThreeBlocksFromNovember2002)
{
    QObject *cal = create(3);
    set(cal, "Year", 2002);
    set(cal, "Month", 11);
    QObject *all = days(cal);
    // 3 blocks × 42 cells.
    EXPECT_EQ(get(all, "Count").toInt(), 126);
    // 1 November 2002 was a Friday, so block 0 has five leading cells, 27 to 31 October, which all
    // carry dates.
    EXPECT_EQ(dateAt(cal, 1), QDate(2002, 10, 27));
    EXPECT_EQ(dateAt(cal, 50), QDate(2002, 12, 1));  // cell 49
    // Block 2 holds January 2003, from 1 January at position 88 to the 31st at 118. The last
    // block's trailing cells carry February's first eight days.
    EXPECT_EQ(dateAt(cal, 126), QDate(2003, 2, 8));
    // In block 0 the cells after 30 November are fillers, unlike the last block's trailing cells.
    EXPECT_FALSE(get(dayAt(cal, 36), "Date").toDateTime().isValid());  // a filler has no date
    // By date text, in the program's short form; Nothing when not shown or out of range.
    EXPECT_EQ(dayAt(cal, QStringLiteral("12/1/2002")), dayAt(cal, 50));
    // Leading zeros in the date text match the same day.
    EXPECT_EQ(dayAt(cal, QStringLiteral("12/01/2002")), dayAt(cal, 50));
    EXPECT_EQ(dayAt(cal, QStringLiteral("12/25/2003")), nullptr);
    EXPECT_EQ(dayAt(cal, QStringLiteral("no date")), nullptr);
    EXPECT_EQ(dayAt(cal, 0), nullptr);
    EXPECT_EQ(dayAt(cal, 127), nullptr);
    // Dispatch by identifier: Days (25), its default member (0), Text (1).
    QVariantList none;
    // Calls by identifier must reach the same objects as calls by name.
    QObject *byId = com::objectOf(com::invoke(cal, 25, com::InvokeKind::PropertyGet, none));
    EXPECT_EQ(byId, all);
    QVariantList index{50};
    QObject *day = com::objectOf(com::invoke(all, com::kDispIdValue, com::InvokeKind::PropertyGet, index));
    EXPECT_EQ(day, dayAt(cal, 50));
    QVariantList text{7};
    // A numeric Text put by identifier reads back as the text "7".
    com::invoke(day, 1, com::InvokeKind::PropertyPut, text);
    EXPECT_EQ(get(day, "Text").toString(), QStringLiteral("7"));
    // Name lookup ignores case.
    EXPECT_EQ(com::idOfName(cal, QStringLiteral("daytextalign")), 32);
    QVariantList month{5};
    com::invoke(cal, com::idOfName(cal, QStringLiteral("Month")), com::InvokeKind::PropertyPut, month);
    EXPECT_EQ(get(cal, "Month").toInt(), 5);
    QVariantList dateValue{QDateTime()};
    // Identifier 2 is the day's Date, read-only by identifier too.
    EXPECT_EQ(testkit::errorNumber([&] { com::invoke(day, 2, com::InvokeKind::PropertyPut, dateValue); }), 383);
    // An unknown identifier raises 438.
    EXPECT_EQ(testkit::errorNumber([&] { com::invoke(cal, 999, com::InvokeKind::PropertyGet, none); }), 438);
}

TEST_F(CalendarTest, SetDayTextsWritesEveryShownDayInOneCall)
{
    QObject *cal = create(3);
    set(cal, "Year", 2002);
    set(cal, "Month", 11);
    // Gives the first and last dated cells, here 27 October 2002 and 8 February 2003.
    const QVariantList shown = com::callMethod(cal, QStringLiteral("ShownDays")).toList();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).toDateTime(), QDateTime(QDate(2002, 10, 27), QTime(0, 0)));
    EXPECT_EQ(shown.at(1).toDateTime(), QDateTime(QDate(2003, 2, 8), QTime(0, 0)));

    set(dayAt(cal, 10), "Text", QStringLiteral("old"));
    // Dates may come as QDateTime or QDate values; 1 May 2003 is not shown.
    const QVariantList dates{QDateTime(QDate(2002, 12, 1), QTime(0, 0)), QDate(2003, 2, 8), QDate(2003, 5, 1)};
    // Texts may be numbers or strings, and each is paired with the date at the same index.
    com::callMethod(cal, QStringLiteral("SetDayTexts"), {dates, QVariantList{3, QStringLiteral("12"), 9}});
    QStringList texts;
    for (int i = 1; i <= 126; ++i)
        texts << get(dayAt(cal, i), "Text").toString();
    // Position 10's "old" text must be gone too: the call replaces every day's text, clearing the
    // days it does not name.
    QStringList expected(126, QString());
    expected[49] = QStringLiteral("3");  // cell 50, 12/1/2002; a date not shown is left out
    expected[125] = QStringLiteral("12");
    EXPECT_EQ(texts, expected);

    // A refused call changes nothing.
    const struct {
        const char *why;
        QVariantList dates, texts;
    } refused[] = {
        {"more texts than dates", {QDate(2002, 12, 2)}, {1, 2}},
        {"no date", {QDate(2002, 12, 2), QStringLiteral("no date")}, {1, 2}},
    };
    // Each refused call raises 5 and must leave the texts written before it.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(testkit::errorNumber([&] {
                      com::callMethod(cal, QStringLiteral("SetDayTexts"), {r.dates, r.texts});
                  }),
                  5);
        EXPECT_EQ(get(dayAt(cal, 50), "Text").toString(), QStringLiteral("3"));
        EXPECT_EQ(get(dayAt(cal, 51), "Text").toString(), QString());
    }

    // By identifier through the type library: an empty list clears every day.
    QVariantList none{QVariantList(), QVariantList()};
    // Empty lists through the type library clear all 126 days.
    com::invoke(cal, com::idOfName(cal, QStringLiteral("SetDayTexts")), com::InvokeKind::Method, none);
    EXPECT_EQ(get(dayAt(cal, 50), "Text").toString(), QString());
    EXPECT_EQ(get(dayAt(cal, 126), "Text").toString(), QString());
}

TEST_F(CalendarTest, BlockCountsAndTheTextsAFillClears)
{
    QObject *cal = create();
    set(cal, "CalendarCols", 5);
    set(cal, "CalendarRows", 3);  // 15 blocks: refused
    EXPECT_EQ(get(cal, "CalendarRows").toInt(), 1);
    set(cal, "CalendarCols", 4);
    set(cal, "CalendarRows", 3);
    // 4 × 3 blocks give 12 × 42 = 504 cells.
    EXPECT_EQ(get(days(cal), "Count").toInt(), 504);
    // Rebuilt without a fill: every cell is empty until the next one.
    EXPECT_FALSE(get(dayAt(cal, 8), "Date").toDateTime().isValid());
    for (int bad : {0, -2})
        set(cal, "CalendarCols", bad);
    // Zero and negative column counts are not taken.
    EXPECT_EQ(get(cal, "CalendarCols").toInt(), 4);
    set(cal, "Month", 3);
    EXPECT_EQ(shownMonth(cal), QDate(2002, 3, 1));
    // The twelve blocks show twelve months in a row, from March 2002 in block 0 to February 2003
    // in block 11.
    EXPECT_EQ(shownMonth(cal, 11), QDate(2003, 2, 1));

    struct Put {
        const char *property;
        QVariant value;
        // Whether the put empties the day texts.
        bool clears;
    };
    const QFont font(QStringLiteral("Sans"), 13);
    const Put puts[] = {
        {"DayForeColor", 0x123456, true},
        {"DayForeColor2", 0x123456, true},
        {"DayBackColor", 0x123456, true},
        {"DayBackColor2", 0x123456, true},
        {"SelectionColor", 0x123456, true},
        {"WeekendColor", 0x123456, true},
        {"DayTextColor", 0x123456, true},
        {"DayFont", font, true},
        {"GridEffect", 2, true},
        {"FirstDayOfWeek", 2, true},
        {"HeaderForeColor", 0x123456, false},
        {"BackColor", 0x123456, false},
        {"ForeColor", 0x123456, false},
        {"HeaderFont", font, false},
        {"DayTextFont", font, false},
        {"CaptionAlign", 0, false},
        {"DayNameLength", 2, false},
        {"HeaderDisplay", false, false},
    };
    // The text is written again before each put, so each row is judged on its own.
    for (const Put &p : puts) {
        SCOPED_TRACE(p.property);
        set(dayAt(cal, 10), "Text", QStringLiteral("12"));
        set(cal, p.property, p.value);
        EXPECT_EQ(get(dayAt(cal, 10), "Text").toString(), p.clears ? QString() : QStringLiteral("12"));
    }
}

TEST_F(CalendarTest, NavigationButtonsStepTheViewAndTheSelection)
{
    struct Case {
        QDate start;
        const char *button;
        QDate expected;  // invalid: nothing happens
    };
    // Steps shorten the day to fit the month, as 31 January becomes 28 or 29 February. A step past
    // year 100 or 9999 does nothing.
    const Case cases[] = {
        {{2003, 1, 31}, "nextMonth", {2003, 2, 28}},
        {{2004, 1, 31}, "nextMonth", {2004, 2, 29}},
        {{2004, 3, 1}, "prevMonth", {2004, 2, 1}},
        {{2004, 3, 31}, "prevMonth", {2004, 2, 29}},
        {{2002, 12, 15}, "nextMonth", {2003, 1, 15}},
        {{2003, 1, 15}, "prevMonth", {2002, 12, 15}},
        {{2004, 2, 29}, "nextYear", {2005, 2, 28}},
        {{2004, 2, 29}, "prevYear", {2003, 2, 28}},
        {{100, 6, 1}, "prevYear", {}},
        {{9999, 12, 1}, "nextMonth", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " + c.button);
        // A fresh control for each case, so no earlier step changes the start.
        QObject *cal = create();
        set(cal, "Year", c.start.year());
        set(cal, "Month", c.start.month());
        set(cal, "Day", c.start.day());
        const calendar::Layout l = layoutOf(cal);
        const calendar::Edges r = QLatin1String(c.button) == QLatin1String("nextMonth") ? l.nextMonth
            : QLatin1String(c.button) == QLatin1String("prevMonth")                     ? l.prevMonth
            : QLatin1String(c.button) == QLatin1String("nextYear")                      ? l.nextYear
                                                                                        : l.prevYear;
        // Recording starts after the puts, so only the click's events are logged.
        record(cal);
        log.clear();
        clickAt(r.toRect().center());
        if (c.expected.isValid()) {
            EXPECT_EQ(selected(cal), c.expected);
            EXPECT_EQ(shownMonth(cal), QDate(c.expected.year(), c.expected.month(), 1));
            // Even across a year boundary, a button step fires only ViewChanged and DateSelected,
            // never MonthChanged or YearChanged.
            EXPECT_EQ(log,
                      (QStringList{QStringLiteral("ViewChanged"),
                                   QStringLiteral("DateSelected %1 %2 %3")
                                       .arg(c.expected.year())
                                       .arg(c.expected.month())
                                       .arg(c.expected.day())}));
        } else {
            EXPECT_EQ(selected(cal), c.start);
            EXPECT_TRUE(log.isEmpty());
        }
    }
}

TEST_F(CalendarTest, AHeldButtonStepsAtPressAndEvery400Milliseconds)
{
    QObject *cal = create(3);
    set(cal, "Year", 2003);
    set(cal, "Month", 1);
    set(cal, "Day", 31);
    record(cal);
    const QPoint next = layoutOf(cal).nextMonth.toRect().center();
    // The repeat timer is found by its object name.
    auto *timer = m_cal->findChild<QTimer *>(QStringLiteral("tmrRepeat"));
    ASSERT_NE(timer, nullptr);

    // The press steps at once and starts the timer.
    QTest::mousePress(m_cal, Qt::LeftButton, {}, next);  // 0 ms
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 400);
    // Emits the timer's timeout directly, so no real time passes; the comments give the time each
    // step stands for.
    QMetaObject::invokeMethod(timer, "timeout");  // 400 ms
    EXPECT_TRUE(timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout");  // 800 ms
    QTest::mouseRelease(m_cal, Qt::LeftButton, {}, next);  // 1000 ms
    EXPECT_FALSE(timer->isActive());
    // The day shortened to 28 in February stays 28 in the later months: 31 January, then 28
    // February, 28 March, 28 April.
    EXPECT_EQ(log,
              (QStringList{QStringLiteral("ViewChanged"), QStringLiteral("DateSelected 2003 2 28"),
                           QStringLiteral("ViewChanged"), QStringLiteral("DateSelected 2003 3 28"),
                           QStringLiteral("ViewChanged"), QStringLiteral("DateSelected 2003 4 28")}));
    EXPECT_EQ(shownMonth(cal), QDate(2003, 4, 1));

    // Moving off the held button ends the repeat; coming back does not restart it.
    log.clear();
    QTest::mousePress(m_cal, Qt::LeftButton, {}, next);
    QTest::mouseMove(m_cal, cellCentre(cal, 20));
    EXPECT_FALSE(timer->isActive());
    QTest::mouseMove(m_cal, next);
    EXPECT_FALSE(timer->isActive());
    QTest::mouseRelease(m_cal, Qt::LeftButton, {}, next);
    // Only the press stepped, so two entries.
    EXPECT_EQ(log.size(), 2);

    // A double click on a button steps once.
    log.clear();
    // The click sequence steps once; the double click that follows adds no step.
    doubleClickAt(next);
    EXPECT_EQ(log.filter(QStringLiteral("ViewChanged")).size(), 1);
}

TEST_F(CalendarTest, ClickingADaySelectsItAndAutoSwitchMovesTheView)
{
    struct Case {
        bool autoSwitch;
        QDate view;  // one block
        int position;  // cell clicked
        QDate expected;  // selection afterwards
        QDate shownAfter;  // month of block 0 afterwards
        QStringList events;
    };
    // May 2003 starts on a Thursday: cells 1..4 hold 27..30 April.
    const Case cases[] = {
        {true,
         {2003, 5, 10},
         2,
         {2003, 4, 28},
         {2003, 4, 1},
         {QStringLiteral("MonthChanged"), QStringLiteral("DateSelected 2003 4 28")}},
        {false, {2003, 5, 10}, 2, {2003, 4, 28}, {2003, 5, 1}, {QStringLiteral("DateSelected 2003 4 28")}},
        {true, {2003, 5, 10}, 20, {2003, 5, 16}, {2003, 5, 1}, {QStringLiteral("DateSelected 2003 5 16")}},
        // January 2003 starts on a Wednesday: cells 1..3 hold 29..31 December 2002.
        {true,
         {2003, 1, 10},
         1,
         {2002, 12, 29},
         {2002, 12, 1},
         {QStringLiteral("MonthChanged"), QStringLiteral("YearChanged"), QStringLiteral("DateSelected 2002 12 29")}},
    };
    // Each case gets a fresh control with one block.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        QObject *cal = create();
        set(cal, "AutoSwitch", c.autoSwitch);
        set(cal, "Year", c.view.year());
        set(cal, "Month", c.view.month());
        set(cal, "Day", c.view.day());
        record(cal);
        // With one block, position 2 of May 2003 is 28 April, a leading cell that carries a date.
        clickAt(cellCentre(cal, c.position));
        EXPECT_EQ(selected(cal), c.expected);
        EXPECT_EQ(shownMonth(cal), c.shownAfter);
        // Day clicks fire no ViewChanged. A view moved by AutoSwitch fires MonthChanged, and then
        // YearChanged when the year changes too, both before DateSelected.
        EXPECT_EQ(log, c.events);
    }
}

TEST_F(CalendarTest, PreSelectDateCancelAFillerAndDesignModeLeaveTheSelection)
{
    QObject *cal = create(3);
    set(cal, "Year", 2002);
    set(cal, "Month", 11);
    set(cal, "Day", 5);
    record(cal);
    QList<int> asked;
    // The arguments are year, month, day and a cancel flag passed by reference; setting the flag
    // to true refuses the selection.
    com::connectEvent(cal, QStringLiteral("PreSelectDate"), m_host.get(), [&](QVariantList &args) {
        asked = {args[0].toInt(), args[1].toInt(), args[2].toInt()};
        EXPECT_FALSE(args[3].toBool());
        args[3] = true;
    });
    // November 2002 has five leading cells, so position 20 is 15 November.
    clickAt(cellCentre(cal, 20));
    EXPECT_EQ(asked, (QList<int>{2002, 11, 15}));
    EXPECT_EQ(selected(cal), QDate(2002, 11, 5));
    // A cancelled selection fires no DateSelected.
    EXPECT_TRUE(log.isEmpty());

    // A filler of a middle block: nothing at all.
    asked.clear();
    // Position 43 is the first cell of block 1, which is a leading filler.
    clickAt(cellCentre(cal, 43));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(selected(cal), QDate(2002, 11, 5));

    // In design mode a day click does nothing; the buttons still step.
    com::setAmbientProperty(cal, QStringLiteral("UserMode"), false);
    clickAt(cellCentre(cal, 21));
    EXPECT_TRUE(asked.isEmpty());
    clickAt(layoutOf(cal).nextMonth.toRect().center());
    // The button steps 5 November to 5 December.
    EXPECT_EQ(selected(cal), QDate(2002, 12, 5));

    // A double click on a day in run mode reports the day.
    com::setAmbientProperty(cal, QStringLiteral("UserMode"), true);
    log.clear();
    // After the step, block 1 holds January 2003, with three leading fillers at 43 to 45 and 1
    // January at 46.
    doubleClickAt(cellCentre(cal, 46));
    EXPECT_TRUE(log.contains(QStringLiteral("DateDblClick 2003 1 1")));
}

TEST_F(CalendarTest, TheEnumeratorWalksAllDaysWithTheStandardCodes)
{
    QObject *cal = create();
    set(cal, "Month", 3);
    QObject *all = days(cal);
    // The enumerator is a separate object that the test owns and deletes.
    std::unique_ptr<QObject> e(com::objectOf(com::callMethod(all, QStringLiteral("_NewEnum"))));
    ASSERT_NE(e, nullptr);
    // Next takes the count wanted, an array to fill and a fetched count, the last two by
    // reference, and returns a status code.
    auto next = [](QObject *en, int count, int &fetched, QVariantList &items) {
        QVariantList args{count, QVariantList(), 0};
        const int status = com::callMethodByRef(en, QStringLiteral("Next"), args).toInt();
        items = args[1].toList();
        fetched = args[2].toInt();
        return status;
    };
    auto skip = [](QObject *en, int count) { return com::callMethod(en, QStringLiteral("Skip"), {count}).toInt(); };

    // For Each: every cell in cell order, fillers included.
    int fetched = -1, visited = 0;
    QVariantList items;
    while (next(e.get(), 1, fetched, items) == com::kStatusOk) {
        ++visited;
        EXPECT_EQ(com::objectOf(items[0]), dayAt(cal, visited));
    }
    // Every cell is walked, fillers included, one at a time.
    EXPECT_EQ(visited, 42);
    EXPECT_EQ(fetched, 0);
    // At the end, Next fills nothing and leaves the fetched count at 0.
    EXPECT_FALSE(items[0].isValid());

    com::callMethod(e.get(), QStringLiteral("Reset"));
    EXPECT_EQ(next(e.get(), 3, fetched, items), com::kStatusOk);
    EXPECT_EQ(fetched, 3);
    EXPECT_EQ(com::objectOf(items[2]), dayAt(cal, 3));
    // Without a place for the count only one item may be asked for.
    QVariantList twoWithoutCount{2, QVariantList()};
    EXPECT_EQ(com::callMethodByRef(e.get(), QStringLiteral("Next"), twoWithoutCount).toInt(),
              com::kStatusInvalidArgument);
    // After fetching three and skipping one, the position is cell 4.
    EXPECT_EQ(skip(e.get(), 1), com::kStatusOk);

    QVariantList cloneArgs{QVariant::fromValue<QObject *>(nullptr)};
    EXPECT_EQ(com::callMethodByRef(e.get(), QStringLiteral("Clone"), cloneArgs).toInt(), com::kStatusOk);
    std::unique_ptr<QObject> clone(com::objectOf(cloneArgs[0]));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(next(clone.get(), 1, fetched, items), com::kStatusOk);
    // The clone copies the position, so its first item is cell 5.
    EXPECT_EQ(com::objectOf(items[0]), dayAt(cal, 5));

    // Skipping past the end gives the false status.
    EXPECT_EQ(skip(e.get(), 100), com::kStatusFalse);
    EXPECT_EQ(next(e.get(), 2, fetched, items), com::kStatusFalse);
    EXPECT_EQ(fetched, 0);
    com::callMethod(e.get(), QStringLiteral("Reset"));
    // Skipping exactly to the end counts as a success.
    EXPECT_EQ(skip(e.get(), 42), com::kStatusOk);
}

TEST_F(CalendarTest, SavedPropertiesCarryTheVersionAndLoadShowsTheSavedMonth)
{
    QObject *cal = create(3);
    set(cal, "Year", 2003);
    set(cal, "Month", 3);
    set(cal, "Day", 7);
    set(cal, "GridEffect", 0);
    set(cal, "DayTextAlign", 1);
    set(cal, "WeekendColor", 0xFF0000);
    com::PropertyBag bag;
    // Save writes into a property bag passed as an object.
    com::callMethod(cal, QStringLiteral("Save"), {QVariant::fromValue<QObject *>(&bag)});
    ASSERT_FALSE(bag.Names().isEmpty());
    EXPECT_EQ(bag.Names().first(), QStringLiteral("_Version"));
    EXPECT_EQ(bag.Read(QStringLiteral("_Version")).toUInt(), 65536u);
    // An absent property loads as its default, as AutoSwitch does below.
    EXPECT_FALSE(bag.Contains(QStringLiteral("AutoSwitch")));  // defaults are not written
    EXPECT_EQ(bag.Read(QStringLiteral("GridEffect")).toInt(), 0);
    EXPECT_EQ(bag.Read(QStringLiteral("WeekendColor")).toUInt(), 0xFF0000u);
    // Custom properties in their order.
    const QStringList names = bag.Names();
    EXPECT_LT(names.indexOf(QStringLiteral("Day")), names.indexOf(QStringLiteral("Month")));
    EXPECT_LT(names.indexOf(QStringLiteral("CalendarCols")), names.indexOf(QStringLiteral("GridEffect")));
    EXPECT_LT(names.indexOf(QStringLiteral("DayTextAlign")), names.indexOf(QStringLiteral("WeekendColor")));

    // Creating again destroys the first control with its host; the bag keeps what was saved.
    QObject *other = create();
    com::callMethod(other, QStringLiteral("Load"), {QVariant::fromValue<QObject *>(&bag)});
    EXPECT_EQ(selected(other), QDate(2003, 3, 7));
    EXPECT_EQ(get(other, "CalendarCols").toInt(), 3);
    EXPECT_EQ(get(other, "DayTextAlign").toInt(), 1);
    EXPECT_EQ(get(other, "AutoSwitch").toBool(), true);
    // A loaded control shows the saved month, not January 1900 as a new one does.
    EXPECT_EQ(shownMonth(other), QDate(2003, 3, 1));
    EXPECT_EQ(get(days(other), "Count").toInt(), 126);

    // A bag with block counts a put would refuse loads the defaults.
    com::PropertyBag bad;
    bad.Write(QStringLiteral("CalendarCols"), 6);
    bad.Write(QStringLiteral("CalendarRows"), 6);
    // A refused combination such as 6 × 6 falls back to one block of 42 cells.
    com::callMethod(other, QStringLiteral("Load"), {QVariant::fromValue<QObject *>(&bad)});
    EXPECT_EQ(get(days(other), "Count").toInt(), 42);
}

TEST_F(CalendarTest, RedrawOffKeepsTheLastPicture)
{
    QObject *cal = create(3);
    set(cal, "Year", 2003);
    set(cal, "Month", 3);
    // grab() paints the control now, so each picture shows the state at that moment.
    const QImage before = m_cal->grab().toImage();
    set(cal, "Redraw", false);
    set(cal, "Month", 9);
    // With Redraw off, a month change leaves the picture as it was.
    EXPECT_EQ(m_cal->grab().toImage(), before);
    set(cal, "Redraw", true);
    EXPECT_NE(m_cal->grab().toImage(), before);
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Only counts; returning false lets every event reach the control.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(CalendarTest, AMonthStepWithItsDayTextsIsDrawnOnceWithTheTexts)
{
    QObject *cal = create(2);
    m_host->show();
    // The window must be exposed before paints go through the event loop.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    // Delivers the paints left from showing the window, so the counter starts from a settled
    // window.
    QCoreApplication::processEvents();
    PaintCounter counter;
    m_cal->installEventFilter(&counter);

    set(cal, "Month", 9);
    QObject *list = days(cal);
    const int count = get(list, "Count").toInt();
    for (int i = 1; i <= count; ++i)
        set(dayAt(cal, i), "Text", QString::number(i % 7 + 1));
    // Puts schedule a paint and never paint at once.
    EXPECT_EQ(counter.paints, 0);
    QCoreApplication::processEvents();
    // The month step and all 84 text puts are drawn in a single paint.
    EXPECT_EQ(counter.paints, 1);
    const QImage withTexts = m_cal->grab().toImage();
    set(dayAt(cal, 10), "Text", QString());
    // grab() shows the cleared text at once, and writing it back gives the same picture.
    EXPECT_NE(m_cal->grab().toImage(), withTexts);
    set(dayAt(cal, 10), "Text", QString::number(10 % 7 + 1));
    EXPECT_EQ(m_cal->grab().toImage(), withTexts);
    QCoreApplication::processEvents();

    // Writing the same texts again changes nothing and draws nothing.
    counter.paints = 0;
    for (int i = 1; i <= count; ++i)
        set(dayAt(cal, i), "Text", QString::number(i % 7 + 1));
    QCoreApplication::processEvents();
    // Puts that change nothing schedule no paint.
    EXPECT_EQ(counter.paints, 0);

    // All the texts in one call (a filler takes none): the picture of the same puts one by
    // one, drawn once; the same texts again draw nothing.
    QVariantList dates, texts;
    // Filler cells take no text in SetDayTexts, so their texts are cleared by puts to match.
    for (int i = 1; i <= count; ++i) {
        const QDateTime date = get(dayAt(cal, i), "Date").toDateTime();
        if (date.isValid()) {
            dates << date;
            texts << QString::number(i % 7 + 1);
        } else {
            set(dayAt(cal, i), "Text", QString());
        }
    }
    QCoreApplication::processEvents();
    const QImage byPuts = m_cal->grab().toImage();
    counter.paints = 0;
    // Clearing and then writing again still costs one paint.
    com::callMethod(cal, QStringLiteral("SetDayTexts"), {QVariantList(), QVariantList()});
    com::callMethod(cal, QStringLiteral("SetDayTexts"), {dates, texts});
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(m_cal->grab().toImage(), byPuts);
    counter.paints = 0;
    com::callMethod(cal, QStringLiteral("SetDayTexts"), {dates, texts});
    QCoreApplication::processEvents();
    // SetDayTexts with unchanged texts schedules no paint.
    EXPECT_EQ(counter.paints, 0);
    m_cal->removeEventFilter(&counter);
}

// The frame (day-name strips, grid lines, block frames, background) is kept between paints:
// every put it is drawn from shows at the next paint, and putting the old value back restores it.
TEST_F(CalendarTest, EveryPutTheFrameIsDrawnFromShowsAtTheNextPaint)
{
    const struct {
        const char *name;
        QVariant value;
    } puts[] = {{"HeaderForeColor", 0x0000FFu},
                {"DayNameLength", 2},
                {"FirstDayOfWeek", 3},
                {"GridEffect", 2},
                {"BackColor", 0x00FF00u},
                {"HeaderDisplay", false},
                {"HeaderFont", QVariant::fromValue(QFont(QStringLiteral("Serif"), 14))}};
    for (const auto &put : puts) {
        SCOPED_TRACE(put.name);
        // A fresh control for each put, so earlier puts leave no trace.
        QObject *cal = create(2);
        set(cal, "GridEffect", 0);  // flat, where the background colour shows
        set(cal, "Year", 2003);
        set(cal, "Month", 3);
        // The value read back is put again, so the restore must give the first picture exactly.
        const QVariant old = get(cal, put.name);
        const QImage before = m_cal->grab().toImage();
        set(cal, put.name, put.value);
        EXPECT_NE(m_cal->grab().toImage(), before);
        set(cal, put.name, old);
        EXPECT_EQ(m_cal->grab().toImage(), before);
    }
}

// The cells are kept as pictures between paints: every put a cell is drawn from shows at the
// next paint, and a month drawn after others looks as a new control draws it.
TEST_F(CalendarTest, EveryPutACellIsDrawnFromShowsAtTheNextPaint)
{
    const struct {
        const char *name;
        QVariant value;
    } puts[] = {{"DayFont", QVariant::fromValue(QFont(QStringLiteral("Serif"), 11))},
                {"DayTextFont", QVariant::fromValue(QFont(QStringLiteral("Serif"), 11))},
                {"DayTextColor", 0x0000FFu},
                {"SelectionColor", 0x00FF00u},
                {"DayTextAlign", 1},
                {"DayForeColor", 0x0000FFu},
                {"DayForeColor2", 0x00FFFFu},
                {"DayBackColor", 0x00FF00u},
                {"DayBackColor2", 0xFF0000u},
                {"WeekendColor", 0xFF00FFu},
                {"GridEffect", 0}};
    for (const auto &put : puts) {
        SCOPED_TRACE(put.name);
        // GridEffect 3 and a visible second day colour give every put in the list something to
        // change.
        QObject *cal = create(2);
        set(cal, "GridEffect", 3);
        set(cal, "DayBackColor2", 0xC0FFFFu);
        set(cal, "Year", 2003);
        set(cal, "Month", 3);
        set(cal, "Day", 12);
        // Some puts fill the cells anew, so the text is written before each paint.
        auto draw = [&] {
            set(dayAt(cal, 20), "Text", QStringLiteral("12"));
            return m_cal->grab().toImage();
        };
        const QVariant old = get(cal, put.name);
        const QImage before = draw();
        set(cal, put.name, put.value);
        EXPECT_NE(draw(), before);
        set(cal, put.name, old);
        EXPECT_EQ(draw(), before);
    }
}

TEST_F(CalendarTest, AMonthDrawnAfterOthersLooksAsANewControlDrawsIt)
{
    // Day numbers, texts and selections the months share, in other places and colours.
    auto show = [this](QObject *cal, int month, int day) {
        set(cal, "Day", 1);
        set(cal, "Month", month);
        set(cal, "Day", day);
        const int count = get(days(cal), "Count").toInt();
        for (int i = 1; i <= count; ++i)
            if (dateAt(cal, i).isValid())
                set(dayAt(cal, i), "Text", QString::number(dateAt(cal, i).day() % 4));
        return m_cal->grab().toImage();
    };
    for (const int grid : {0, 1}) {
        SCOPED_TRACE(grid);
        QObject *cal = create(2);
        set(cal, "GridEffect", grid);
        set(cal, "Year", 2003);
        show(cal, 2, 6);
        show(cal, 5, 7);
        show(cal, 8, 9);
        // The third month after two others, drawn with whatever cell pictures remain from them.
        const QImage afterOthers = show(cal, 3, 8);
        // Replacing the host destroys the first control; its picture is already taken.
        QObject *fresh = create(2);
        set(fresh, "GridEffect", grid);
        set(fresh, "Year", 2003);
        EXPECT_EQ(show(fresh, 3, 8), afterOthers);
    }
}
