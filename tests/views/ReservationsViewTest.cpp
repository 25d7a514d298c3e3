/*
 * Tests the reservations view by seeding venues, events and reservations through the fixture's
 * database connection and then opening a real frmReservations in the test host. Each venue becomes
 * a schedule row, and each reservation becomes a bar keyed "reservation*event". The tests drive
 * the Schedule with mouse events sent straight to its viewport, and they drive the day through
 * FakeCalendar. They read results back from the schedule, from the host's recorded toolbar states,
 * and from the database file through a separate sqlite query. Dialogs are answered through the
 * fixture's modals and boxes expectations, which must be declared before the call that opens them.
 */
#include "tests/views/FakeCalendar.h"
#include "tests/views/ViewsFixture.h"

#include "ftora700/clsEvent.h"
#include "ftora700/clsReservation.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/controls/Schedule.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Paths.h"
#include "views/RegisterViews.h"
#include "views/frmReservations.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

// The view is expected to open on this day when no day is stored, so it must match what the
// fixture's clock reports as today.
const QDate kToday(2026, 3, 5);

// Converts an hour and minute to minutes since midnight, the unit the schedule uses for bar start
// and end; for example, hm(22, 0) is 1320.
int hm(int h, int m)
{
    return h * 60 + m;
}

// Fixture shared by every reservations test; each test adds its own rows on top of the single
// account created in SetUp.
class ReservationsViewTest : public CalendarHostTest {
protected:
    void SetUp() override
    {
        CalendarHostTest::SetUp();
        // addEvent hard-codes AccountID 'ACME', so this account row has to exist before any event
        // is added.
        db().execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACME', 'Acme')"));
    }

    // Returns the new VenueNum. Venues show as schedule rows in the order they were added, so the
    // fifth venue is row 5 with venues[4] as its key.
    qint64 addVenue(const QString &name)
    {
        db().execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"), {name});
        return db().lastAutoNumber();
    }
    // Status picks the bar colour, and events default to status 1. OnPremise is written as -1,
    // which is how the stored row of a wizard-made event with OnPremise() true reads back later.
    qint64 addEvent(const QString &name, const QDate &date, int status = 1)
    {
        db().execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, AccountID, OnPremise) "
                                    "VALUES (?, ?, ?, 'ACME', -1)"),
                     {name, QDateTime(date, QTime(0, 0)), status});
        return db().lastAutoNumber();
    }
    // Block times are stored on one fixed base date, so only the time of day matters. A block
    // whose end is earlier than its start, such as 22:00 to 2:00, is shown ending on the next day.
    // Values of from and to must stay below 1440 for QTime to be valid.
    qint64 addReservation(qint64 event, qint64 venue, int from, int to)
    {
        const QDate zero(1899, 12, 30);
        db().execute(
            QStringLiteral("INSERT INTO Reservations (EventNum, VenueNum, BlockFrom, BlockTo) VALUES (?, ?, ?, ?)"),
            {event, venue, QDateTime(zero, QTime(from / 60, from % 60)), QDateTime(zero, QTime(to / 60, to % 60))});
        return db().lastAutoNumber();
    }
    // Reads the database file through its own sqlite connection instead of the view's. Rows come
    // back joined by newlines and columns by '|', and a query with no rows gives an empty string.
    QString sql(const QString &statement)
    {
        return testkit::sqlite(Paths::programFolder() + QStringLiteral("/ftora700.mdb"), statement);
    }

    // The fixed size decides how many rows and half-hour columns fit, and the scroll-position
    // checks (FirstVisibleColumn, TopRow) depend on it. Display attaches the view to the host that
    // records toolbar states and popups.
    std::unique_ptr<frmReservations> open()
    {
        auto view = std::make_unique<frmReservations>();
        view->resize(1000, 520);
        view->Display(&host);
        return view;
    }
    static FakeCalendar *calendar(frmReservations *view) { return part<FakeCalendar>(view, "calEvents"); }
    // The schedule counts days as plain integers, and this is the mapping the view itself uses. It
    // is compared with FirstDay, LastDay and the Bar*Day values.
    static int day(const QDate &date) { return frmReservations::GetScheduleDay(date); }

    // The user's mouse on the schedule.
    static void mouse(Schedule *s, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
    {
        // The global position is mapped from the viewport so the event is consistent with where
        // the schedule thinks it was clicked. sendEvent delivers it synchronously, so the view has
        // reacted by the time the helper returns.
        QMouseEvent e(type, QPointF(pos), QPointF(s->viewport()->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(s->viewport(), &e);
    }
    static void click(Schedule *s, const QPoint &pos)
    {
        mouse(s, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        // The release reports no buttons still held, matching what a real mouse sends after a left
        // click.
        mouse(s, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    static void drag(Schedule *s, const QPoint &from, const QPoint &to)
    {
        mouse(s, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Two moves, one halfway and one at the target, give the schedule motion with the button
        // held before the release, just as a real drag would.
        mouse(s, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(s, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(s, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Moves a bar by a number of minutes, to a row.
    static void moveBar(Schedule *s, int row, int bar, int minutes, int toRow)
    {
        const QPoint from = s->BarRect(row, bar).center();
        // Converts minutes to pixels by measuring on row 1 at day 0. With 30 minutes per column, a
        // value of 60 is two column widths, and negative minutes move left.
        const int dx = s->PointAt(1, 0, minutes).x() - s->PointAt(1, 0, 0).x();
        // Only the y of the target row is taken, so the bar can change venue while its horizontal
        // offset is kept.
        drag(s, from, QPoint(from.x() + dx, s->PointAt(toRow, 0, 0).y()));
    }
    // Lets the view's timer run.
    static void settle(frmReservations *view)
    {
        // Waits while timSchedule is still running, for at most 400 × 5 ms, which is two seconds.
        // A timer still active after that is left for the test's own checks to catch.
        for (int i = 0; i < 400 && part<QTimer>(view, "timSchedule")->isActive(); ++i)
            QTest::qWait(5);
    }
    // The bar of a row whose key names this reservation; 0 when none.
    static int barOf(Schedule *s, int row, qint64 reservation)
    {
        // Bar keys have the form "reservation*event", so the part before '*' identifies the
        // reservation. Bar indexes start at 1.
        for (int bar = 1; bar <= s->BarCount(row); ++bar)
            if (s->BarKey(row, bar).section(QLatin1Char('*'), 0, 0) == QString::number(reservation))
                return bar;
        return 0;
    }
    // Each state is the tool name followed by two flags, as in "Edit 0 1", taken from the host's
    // last report for that tool.
    QString lastState(const QString &tool) const { return host.LastStates({tool}).constFirst(); }
    QStringList rowTools() const
    {
        return host.LastStates(
            {QStringLiteral("Edit"), QStringLiteral("Copy"), QStringLiteral("Delete"), QStringLiteral("Print")});
    }
};

}  // namespace

// Thirty venues make the schedule taller than the view, so the scroll to the earliest bar in row
// 15 can be seen through TopRow.
TEST_F(ReservationsViewTest, BarsShowTheDaysReservationsWithStatusColoursAndTheViewScrollsToTheEarliest)
{
    QList<qint64> venues;
    for (int i = 1; i <= 30; ++i)
        venues << addVenue(QStringLiteral("Room %1").arg(i));
    const qint64 breakfast = addEvent(QStringLiteral("Breakfast"), kToday, 0);
    const qint64 gala = addEvent(QStringLiteral("Night Gala"), kToday, 2);
    const qint64 lunch = addEvent(QStringLiteral("Lunch"), kToday, 3);
    const qint64 other = addEvent(QStringLiteral("Tomorrow"), kToday.addDays(1), 4);
    // Midnight first: a start at 0:00 does not decide where the view scrolls to.
    const qint64 rBreakfast = addReservation(breakfast, venues[0], 0, hm(1, 0));
    // This block ends before it starts, so the bar runs from 22:00 on the shown day to 2:00 on the
    // next day.
    const qint64 rGala = addReservation(gala, venues[4], hm(22, 0), hm(2, 0));
    const qint64 rLunch = addReservation(lunch, venues[14], hm(10, 0), hm(14, 0));
    // This reservation belongs to the next day, so it must not appear until that day is picked in
    // the calendar.
    addReservation(other, venues[2], hm(9, 0), hm(11, 0));

    auto view = open();
    Schedule *s = part<Schedule>(view.get(), "schReservations");
    ASSERT_EQ(s->RowCount(), 30);
    EXPECT_EQ(s->RowCaption(5), QStringLiteral("Room 5"));
    EXPECT_EQ(s->RowKey(5), QString::number(venues[4]));
    // Only one day is shown at a time, so the first and last day are the same.
    EXPECT_EQ(s->FirstDay(), day(kToday));
    EXPECT_EQ(s->LastDay(), day(kToday));

    struct Expect {
        int row;
        qint64 reservation, event;
        QString text;
        uint color;
        int startDay, start, endDay, end;
    };
    // Each Expect lists the row, the key parts, the text, the colour taken from the event status,
    // and the start and end as a day plus minutes.
    const int d = day(kToday);
    const QList<Expect> bars = {
        {1, rBreakfast, breakfast, QStringLiteral("Breakfast"), 0x00FF00u, d, 0, d, hm(1, 0)},
        {5, rGala, gala, QStringLiteral("Night Gala"), 0xFFFF00u, d, hm(22, 0), d + 1, hm(2, 0)},
        {15, rLunch, lunch, QStringLiteral("Lunch"), 0x0000FFu, d, hm(10, 0), d, hm(14, 0)},
    };
    int total = 0;
    for (int row = 1; row <= s->RowCount(); ++row)
        total += s->BarCount(row);
    // Three bars in total means the next day's reservation in row 3 was left out.
    EXPECT_EQ(total, 3);
    for (const Expect &e : bars) {
        SCOPED_TRACE(e.text.toStdString());
        ASSERT_EQ(s->BarCount(e.row), 1);
        EXPECT_EQ(s->BarKey(e.row, 1), QStringLiteral("%1*%2").arg(e.reservation).arg(e.event));
        EXPECT_EQ(s->BarText(e.row, 1), e.text);
        EXPECT_EQ(s->BarColor(e.row, 1), e.color);
        EXPECT_EQ(s->BarStartDay(e.row, 1), e.startDay);
        EXPECT_EQ(s->BarStartMinute(e.row, 1), e.start);
        EXPECT_EQ(s->BarEndDay(e.row, 1), e.endDay);
        EXPECT_EQ(s->BarEndMinute(e.row, 1), e.end);
    }
    // 10:00 is column 20 of half hours: one column and one row before it show first.
    EXPECT_EQ(s->MinutesPerColumn(), 30);
    EXPECT_EQ(s->FirstVisibleColumn(), 19);
    EXPECT_EQ(s->TopRow(), 14);
    // The day numbers of the calendar.
    EXPECT_EQ(calendar(view.get())->textOf(kToday), QStringLiteral("3"));
    EXPECT_EQ(calendar(view.get())->textOf(kToday.addDays(1)), QStringLiteral("1"));
    EXPECT_EQ(calendar(view.get())->textOf(kToday.addDays(2)), QString());

    // Another day in the calendar shows that day's bars.
    calendar(view.get())->click(kToday.addDays(1));
    EXPECT_EQ(s->FirstDay(), d + 1);
    EXPECT_EQ(s->BarCount(3), 1);
    EXPECT_EQ(s->BarCount(15), 0);
}

TEST_F(ReservationsViewTest, StatusColours)
{
    // StatusColor is a fixed table for statuses 0 to 4. Statuses outside it, here 5 and -1, give
    // 0.
    const QList<std::pair<int, uint>> cases = {{0, 0x00FF00u}, {1, 0xFF0000u}, {2, 0xFFFF00u}, {3, 0x0000FFu},
                                               {4, 0x00FFFFu}, {5, 0u},        {-1, 0u}};
    for (const auto &[status, color] : cases)
        EXPECT_EQ(frmReservations::StatusColor(status), color) << status;
}

// Every cell is pre-filled with "9", so a refill that only wrote days with bookings would leave
// that stale text behind.
TEST_F(ReservationsViewTest, DayNumbersAreClearedBeforeEachRefill)
{
    const qint64 v = addVenue(QStringLiteral("Hall"));
    const qint64 e = addEvent(QStringLiteral("Gala"), kToday);
    addReservation(e, v, hm(18, 0), hm(23, 0));
    auto view = open();
    FakeCalendar *cal = calendar(view.get());
    for (FakeDay *cell : cal->cells())
        cell->setText(QStringLiteral("9"));
    db().execute(QStringLiteral("DELETE FROM Events WHERE EventNum = ?"), {e});
    // Deleting the only event removes every booking, so after the refresh every cell must be blank
    // and the bar must be gone.
    view->RefreshView();
    for (FakeDay *cell : cal->cells())
        EXPECT_EQ(cell->text(), QString()) << cell->m_date.toString().toStdString();
    EXPECT_EQ(part<Schedule>(view.get(), "schReservations")->BarCount(1), 0);
}

TEST_F(ReservationsViewTest, OpensOnTheStoredDayOrTodayAndStoresTheDayShown)
{
    struct Case {
        const char *year, *month, *day;
        QDate expected;
    };
    // The first case must run before any other case writes the registry, because the entries
    // persist from one iteration to the next. Cases with an impossible day, a fractional month or
    // a non-numeric year fall back to today. A leap day is accepted, and surrounding spaces are
    // tolerated.
    const QList<Case> cases = {
        {nullptr, nullptr, nullptr, kToday},
        {"2028", "2", "29", QDate(2028, 2, 29)},
        {"2026", "2", "31", kToday},
        {"2026", "3.5", "2", kToday},
        {"x", "2", "3", kToday},
        {" 2027", "1 ", "31", QDate(2027, 1, 31)},
    };
    const QString section = QStringLiteral("Options\\Reservations");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toString().toStdString());
        if (c.year) {
            modCommon::SetRegistryEntry(section, QStringLiteral("Year"), QString::fromLatin1(c.year));
            modCommon::SetRegistryEntry(section, QStringLiteral("Month"), QString::fromLatin1(c.month));
            modCommon::SetRegistryEntry(section, QStringLiteral("Day"), QString::fromLatin1(c.day));
        }
        auto view = open();
        EXPECT_EQ(view->SelectedDate(), c.expected);
        EXPECT_EQ(part<Schedule>(view.get(), "schReservations")->FirstDay(), day(c.expected));
    }
    auto view = open();
    calendar(view.get())->click(QDate(2026, 3, 17));
    // Unloading the view is what writes the shown day back to the registry, one entry per date
    // part.
    view->Unload();
    EXPECT_EQ(modCommon::GetRegistryEntry(section, QStringLiteral("Year"), 0).toString(), QStringLiteral("2026"));
    EXPECT_EQ(modCommon::GetRegistryEntry(section, QStringLiteral("Month"), 0).toString(), QStringLiteral("3"));
    EXPECT_EQ(modCommon::GetRegistryEntry(section, QStringLiteral("Day"), 0).toString(), QStringLiteral("17"));
}

TEST_F(ReservationsViewTest, EventsLevelAndPastDatesLockRowsAndDecideTheCommands)
{
    const qint64 v1 = addVenue(QStringLiteral("Hall"));
    addVenue(QStringLiteral("Garden"));
    const qint64 today = addEvent(QStringLiteral("Gala"), kToday);
    const qint64 past = addEvent(QStringLiteral("Old Gala"), kToday.addDays(-1));
    addReservation(today, v1, hm(10, 0), hm(12, 0));
    addReservation(past, v1, hm(10, 0), hm(12, 0));
    // Users with Events level 1, level 2, and no Events entry at all.
    addUsers({{QStringLiteral("Full"), {{QStringLiteral("Events"), 1}}},
              {QStringLiteral("Reader"), {{QStringLiteral("Events"), 2}}},
              {QStringLiteral("Nobody"), {}}});
    struct Case {
        const char *user;
        int daysBack;
        bool locked;
        QStringList selected;  // Edit, Copy, Delete, Print once a bar is selected
        bool opens, prints;
    };
    // A past day locks the rows even for the full user. Copy stays disabled with a bar selected in
    // every case. Delete needs level 1, and a user with no Events entry gets no Edit or Print.
    const QList<Case> cases = {
        {"Full", 0, false, {"Edit 1 1", "Copy 0 1", "Delete 1 1", "Print 1 1"}, true, true},
        {"Full", 1, true, {"Edit 1 1", "Copy 0 1", "Delete 1 1", "Print 1 1"}, true, true},
        {"Reader", 0, true, {"Edit 1 1", "Copy 0 1", "Delete 0 1", "Print 1 1"}, true, true},
        {"Nobody", 0, true, {"Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.user)).arg(c.daysBack).toStdString());
        signInAs(QString::fromLatin1(c.user));
        // Clearing the recorded calls makes LastStates reflect only the view opened in this
        // iteration.
        host.calls.clear();
        auto view = open();
        Schedule *s = part<Schedule>(view.get(), "schReservations");
        EXPECT_EQ(lastState(QStringLiteral("Refresh")), QStringLiteral("Refresh 1 1"));
        EXPECT_EQ(lastState(QStringLiteral("New")), QStringLiteral("New 0 1"));
        // WriteLetter is reported as "0 0", unlike the other tools.
        EXPECT_EQ(lastState(QStringLiteral("WriteLetter")), QStringLiteral("WriteLetter 0 0"));
        if (c.daysBack)
            calendar(view.get())->click(kToday.addDays(-c.daysBack));
        ASSERT_EQ(s->RowCount(), 2);
        ASSERT_EQ(s->BarCount(1), 1);
        EXPECT_EQ(s->RowLocked(1), c.locked);
        EXPECT_EQ(s->RowLocked(2), c.locked);

        // Nothing selected: the commands do nothing at all.
        EXPECT_EQ(rowTools(), (QStringList{"Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
        view->EditItem();
        view->PrintItem();
        view->DeleteItem();
        // Both reservations are still stored, so the handlers really did nothing with no bar
        // selected.
        EXPECT_EQ(sql(QStringLiteral("SELECT Count(*) FROM Reservations")), QStringLiteral("2"));

        click(s, s->BarRect(1, 1).center());
        EXPECT_EQ(s->SelectedBar(), 1);
        EXPECT_EQ(rowTools(), c.selected);
        // A locked row keeps its bar where it is.
        if (c.locked) {
            // Tries to move the bar two hours later into row 2. A locked row must keep the bar in
            // row 1 at 10:00.
            moveBar(s, 1, 1, 120, 2);
            EXPECT_EQ(s->BarCount(1), 1);
            EXPECT_EQ(s->BarStartMinute(1, 1), hm(10, 0));
        }
        // Row 1 of the shown day holds the bar of this day's event, so the editor and the print
        // must receive that event.
        const qint64 shown = c.daysBack ? past : today;
        qint64 opened = 0;
        if (c.opens)
            modals.expect(QStringLiteral("frmEvent"), [&](QWidget *w) {
                opened = dynamic_cast<TestEditor<clsEvent> *>(w)->object->EventNum();
                // Closing the modal with 2 leaves the editor without saving.
                ui::endModal(w, 2);
            });
        view->EditItem();
        EXPECT_EQ(opened, c.opens ? shown : 0);
        // The bar is clicked again before printing so that the print call finds a selected bar.
        click(s, s->BarRect(1, 1).center());
        QList<double> printed;
        if (c.prints)
            modals.expect(QStringLiteral("frmPrint"), [&](QWidget *w) {
                printed = dynamic_cast<FakePrint *>(w)->events;
                ui::endModal(w, 1);
            });
        view->PrintItem();
        // The print dialog receives event numbers as doubles; when printing is not allowed it must
        // receive nothing.
        EXPECT_EQ(printed, c.prints ? QList<double>{double(shown)} : QList<double>{});
        // Fails if any expected dialog was never shown.
        modals.verify();
    }
}

TEST_F(ReservationsViewTest, DeleteRemovesTheReservationAndResetsTheCommands)
{
    const qint64 v = addVenue(QStringLiteral("Hall"));
    const qint64 e = addEvent(QStringLiteral("Gala"), kToday);
    // Both reservations sit in the same row, so barOf finds the right bar without assuming the
    // order of the bars.
    const qint64 r1 = addReservation(e, v, hm(10, 0), hm(12, 0));
    const qint64 r2 = addReservation(e, v, hm(14, 0), hm(16, 0));
    auto view = open();
    Schedule *s = part<Schedule>(view.get(), "schReservations");
    ASSERT_EQ(s->BarCount(1), 2);
    const int bar = barOf(s, 1, r1);
    click(s, s->BarRect(1, bar).center());
    EXPECT_EQ(lastState(QStringLiteral("Delete")), QStringLiteral("Delete 1 1"));
    view->DeleteItem();
    EXPECT_EQ(sql(QStringLiteral("SELECT ReservationNum FROM Reservations")), QString::number(r2));
    EXPECT_EQ(s->BarCount(1), 1);
    EXPECT_EQ(barOf(s, 1, r2), 1);
    // After a delete the selection is cleared and every row command returns to disabled.
    EXPECT_EQ(s->SelectedBar(), 0);
    EXPECT_EQ(rowTools(), (QStringList{"Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
    // A second Delete has nothing to delete.
    view->DeleteItem();
    EXPECT_EQ(sql(QStringLiteral("SELECT Count(*) FROM Reservations")), QStringLiteral("1"));
}

TEST_F(ReservationsViewTest, ADrawnBarStartsANewEventThroughTheWizard)
{
    const qint64 hall = addVenue(QStringLiteral("Hall"));
    const qint64 garden = addVenue(QStringLiteral("Garden"));
    const qint64 e = addEvent(QStringLiteral("Gala"), kToday);
    addReservation(e, hall, hm(10, 0), hm(12, 0));
    // The possible outcomes of the wizard: cancelled, returned to the menu, returned with a
    // missing name, proceeded and saved, or proceeded and then cancelled in the editor.
    enum Answer {
        Cancel,
        ReturnToMenu,
        ReturnBrokenRule,
        Proceed,
        ProceedCancelled
    };
    struct Case {
        const char *name;
        Answer answer;
        bool stored;
    };
    const QList<Case> cases = {
        {"cancel", Cancel, false},
        {"return to main menu", ReturnToMenu, true},
        {"return with a broken rule", ReturnBrokenRule, false},
        {"proceed and save", Proceed, true},
        {"proceed and cancel", ProceedCancelled, false},
    };
    const QString eventsOfGarden =
        QStringLiteral("SELECT e.EventName, e.EventDate, e.OnPremise, r.BlockFrom, r.BlockTo FROM Events e "
                       "INNER JOIN Reservations r ON e.EventNum = r.EventNum WHERE r.VenueNum = %1")
            .arg(garden);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the events made by earlier iterations, so the Garden row starts empty each time.
        db().execute(QStringLiteral("DELETE FROM Events WHERE EventNum <> ?"), {e});
        auto view = open();
        Schedule *s = part<Schedule>(view.get(), "schReservations");
        ASSERT_EQ(s->RowKey(2), QString::number(garden));
        ASSERT_EQ(s->BarCount(2), 0);
        std::shared_ptr<clsEvent> handed;
        // The "?" marks that frmEvent never opened, so it cannot be confused with an empty query
        // result.
        QString storedBeforeSave = QStringLiteral("?");
        modals.expect(QStringLiteral("frmNewEvent"), [&](QWidget *w) {
            auto *wizard = dynamic_cast<FakeWizard *>(w);
            handed = wizard->event;
            // Leaving the name unset makes the returned event fail validation, which is why the
            // "needs a name" box is expected for this case.
            if (c.answer != ReturnBrokenRule) {
                handed->setEventName(QStringLiteral("Garden Party"));
                handed->setAccountID(QStringLiteral("ACME"));
            }
            // The proceed flag asks the wizard to go on to the event editor. The wizard is closed
            // with 2 only when cancelled.
            wizard->proceed = c.answer == Proceed || c.answer == ProceedCancelled;
            ui::endModal(w, c.answer == Cancel ? 2 : 1);
        });
        if (c.answer == Proceed || c.answer == ProceedCancelled)
            modals.expect(QStringLiteral("frmEvent"), [&](QWidget *w) {
                // Checked while the editor is open: the drawn event must not be stored yet, and it
                // is expected to be empty below.
                storedBeforeSave = sql(eventsOfGarden);
                auto *editor = dynamic_cast<TestEditor<clsEvent> *>(w);
                if (c.answer == Proceed)
                    editor->object->ApplyEdit();
                ui::endModal(w, c.answer == Proceed ? 1 : 2);
            });
        if (c.answer == ReturnBrokenRule)
            boxes.expectContaining(QStringLiteral("The event needs a name."))
                .title(QStringLiteral("Validation Failure"));

        // Draws a bar in the empty Garden row from 14:05 to 15:35 on the shown day; the new event
        // is handed a reservation from 2:00 PM to 4:00 PM.
        drag(s, s->PointAt(2, day(kToday), hm(14, 5)), s->PointAt(2, day(kToday), hm(15, 35)));
        // The drawn bar is not handled inside the mouse release; it is left for timSchedule to
        // process.
        EXPECT_TRUE(part<QTimer>(view.get(), "timSchedule")->isActive());
        // The timer works on the bar that was drawn, whatever is selected when it runs.
        s->SetSelectedBar(1, 1);
        settle(view.get());
        modals.verify();
        boxes.verify();

        ASSERT_TRUE(handed);
        // The event handed to the wizard is already filled in from the drawn bar: the shown day,
        // on premises, and one reservation in the Garden venue.
        EXPECT_EQ(handed->EventDateText(), QStringLiteral("3/5/2026"));
        EXPECT_TRUE(handed->OnPremise());
        ASSERT_EQ(handed->Reservations().Count(), 1);
        EXPECT_EQ(handed->Reservations().Item(1)->VenueNum(), garden);
        EXPECT_EQ(handed->Reservations().Item(1)->BlockFrom(), QStringLiteral("2:00 PM"));
        EXPECT_EQ(handed->Reservations().Item(1)->BlockTo(), QStringLiteral("4:00 PM"));
        if (c.answer == Proceed || c.answer == ProceedCancelled) {
            EXPECT_EQ(storedBeforeSave, QString());
        }

        if (c.stored) {
            EXPECT_EQ(sql(eventsOfGarden),
                      QStringLiteral("Garden Party|2026-03-05 00:00:00|-1|1899-12-30 14:00:00|1899-12-30 16:00:00"));
            ASSERT_EQ(s->BarCount(2), 1);
            EXPECT_EQ(s->BarText(2, 1), QStringLiteral("Garden Party"));
            EXPECT_EQ(s->BarKey(2, 1).section(QLatin1Char('*'), 1), QString::number(handed->EventNum()));
            // The day now counts both events, the original Gala and the new Garden Party.
            EXPECT_EQ(calendar(view.get())->textOf(kToday), QStringLiteral("2"));
        } else {
            EXPECT_EQ(sql(eventsOfGarden), QString());
            EXPECT_EQ(s->BarCount(2), 0);
        }
        EXPECT_EQ(s->BarCount(1), 1);
        // Whatever the wizard answered, the selection ends up cleared and the row commands are
        // disabled.
        EXPECT_EQ(rowTools(), (QStringList{"Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
    }
}

TEST_F(ReservationsViewTest, MovedOrStretchedBarsAreStoredAndARefusedSavePutsTheBarBack)
{
    const qint64 hall = addVenue(QStringLiteral("Hall"));
    const qint64 garden = addVenue(QStringLiteral("Garden"));
    const qint64 terrace = addVenue(QStringLiteral("Terrace"));
    struct Case {
        const char *name;
        int from, to;
        // The bar is moved by this many minutes into row toRow; when stretchEnd is set, its end is
        // dragged by the minutes instead.
        int minutes, toRow;  // the move
        bool stretchEnd;
        QString stored;  // event date, venue, block from, block to
        int barsLeft;  // on the shown day, in the target row
    };
    // Moving 1:00–3:00 back by 120 minutes gives 23:00–1:00, so the event date goes back one day
    // and the bar leaves the shown day. Stretching the 23:00 end by 180 minutes gives 2:00 and
    // keeps the event date.
    const QList<Case> cases = {
        {"to another row", hm(10, 0), hm(12, 0), 60, 2, false,
         QStringLiteral("2026-03-05 00:00:00|%1|1899-12-30 11:00:00|1899-12-30 13:00:00").arg(garden), 1},
        {"left across midnight", hm(1, 0), hm(3, 0), -120, 1, false,
         QStringLiteral("2026-03-04 00:00:00|%1|1899-12-30 23:00:00|1899-12-30 01:00:00").arg(hall), 0},
        {"stretched past midnight", hm(20, 0), hm(23, 0), 180, 1, true,
         QStringLiteral("2026-03-05 00:00:00|%1|1899-12-30 20:00:00|1899-12-30 02:00:00").arg(hall), 1},
    };
    const QString stored =
        QStringLiteral("SELECT e.EventDate, r.VenueNum, r.BlockFrom, r.BlockTo FROM Events e "
                       "INNER JOIN Reservations r ON e.EventNum = r.EventNum WHERE r.ReservationNum = %1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears events so that each case sees exactly one bar in row 1.
        db().execute(QStringLiteral("DELETE FROM Events"));
        const qint64 e = addEvent(QStringLiteral("Gala"), kToday);
        const qint64 r = addReservation(e, hall, c.from, c.to);
        auto view = open();
        Schedule *s = part<Schedule>(view.get(), "schReservations");
        ASSERT_EQ(s->BarCount(1), 1);
        if (c.stretchEnd) {
            const QRect bar = s->BarRect(1, 1);
            // The grip is one pixel inside the bar's right edge, so the drag resizes the end of
            // the bar instead of moving the whole bar.
            const QPoint grip(bar.right() - 1, bar.center().y());
            const int dx = s->PointAt(1, 0, c.minutes).x() - s->PointAt(1, 0, 0).x();
            drag(s, grip, QPoint(grip.x() + dx, grip.y()));
        } else {
            moveBar(s, 1, 1, c.minutes, c.toRow);
        }
        EXPECT_EQ(sql(stored.arg(r)), c.stored);
        EXPECT_EQ(s->BarCount(c.toRow), c.barsLeft);
        if (c.barsLeft) {
            EXPECT_EQ(s->BarKey(c.toRow, 1), QStringLiteral("%1*%2").arg(r).arg(e));
        }
    }

    // A venue that is gone when the bar arrives: the rules are listed and the bar goes back.
    db().execute(QStringLiteral("DELETE FROM Events"));
    const qint64 e = addEvent(QStringLiteral("Gala"), kToday);
    const qint64 r = addReservation(e, hall, hm(10, 0), hm(12, 0));
    auto view = open();
    Schedule *s = part<Schedule>(view.get(), "schReservations");
    // The Terrace venue is deleted after the view loaded, so its row is still shown but the move
    // onto it must fail validation.
    db().execute(QStringLiteral("DELETE FROM Venues WHERE VenueNum = ?"), {terrace});
    boxes.expectContaining(QStringLiteral("does not exist")).title(QStringLiteral("Validation Failure"));
    moveBar(s, 1, 1, 60, 3);
    boxes.verify();
    // The refused save leaves the stored block and venue as they were, and the bar is put back at
    // 10:00 in row 1.
    EXPECT_EQ(sql(stored.arg(r)),
              QStringLiteral("2026-03-05 00:00:00|%1|1899-12-30 10:00:00|1899-12-30 12:00:00").arg(hall));
    EXPECT_EQ(s->BarCount(3), 0);
    ASSERT_EQ(s->BarCount(1), 1);
    EXPECT_EQ(s->BarStartMinute(1, 1), hm(10, 0));
}

TEST_F(ReservationsViewTest, RightClickOpensTheContextMenuAndDoubleClickTheEvent)
{
    const qint64 v = addVenue(QStringLiteral("Hall"));
    const qint64 e = addEvent(QStringLiteral("Gala"), kToday);
    addReservation(e, v, hm(10, 0), hm(12, 0));
    auto view = open();
    Schedule *s = part<Schedule>(view.get(), "schReservations");
    const QPoint p = s->BarRect(1, 1).center();
    // A right press and release on a bar counts one popup on the host and also selects the bar.
    mouse(s, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    mouse(s, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(host.popups, 1);
    EXPECT_EQ(s->SelectedBar(), 1);
    qint64 opened = 0;
    modals.expect(QStringLiteral("frmEvent"), [&](QWidget *w) {
        opened = dynamic_cast<TestEditor<clsEvent> *>(w)->object->EventNum();
        ui::endModal(w, 2);
    });
    // A double click on the bar opens the event editor for that bar's event.
    mouse(s, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(opened, e);
}

TEST_F(ReservationsViewTest, TheViewIsRegisteredInPlaceOfItsStandIn)
{
    // After registration, the form name creates the real view class by name, with its objectName
    // set.
    views::RegisterForms();
    EXPECT_TRUE(modForms::IsRegistered(QStringLiteral("frmReservations")));
    std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmReservations"), nullptr));
    EXPECT_TRUE(dynamic_cast<frmReservations *>(w.get()));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmReservations"));
}
