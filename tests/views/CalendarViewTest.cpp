/*
 * Tests of the calendar view: the day it opens on, the event counts in its day cells, the event
 * and task lists for the chosen day, the row tools for the focused control and the Events level,
 * and where New, Print and Delete go. They also check that task edits reload the pending reminders
 * at once. The fixture builds on CalendarHostTest and its FakeCalendar. The task editor is
 * replaced by a TestEditor that exposes the task object. The global alarm collection is reset
 * after each test.
 */
#include "tests/views/FakeCalendar.h"
#include "tests/views/ViewsFixture.h"

#include "common/modCommonSession.h"
#include "ftora700/clsAlarms.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsTask.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/runtime/Clock.h"
#include "views/frmCalendar.h"

#include <QDialog>
#include <QFont>
#include <QTest>
#include <QTreeView>

#include <vector>

namespace {
class CalendarViewTest : public CalendarHostTest {
protected:
    void SetUp() override
    {
        CalendarHostTest::SetUp();
        // Each frmTask opened by the view is a TestEditor<clsTask>, so a modal handler can reach
        // the task through its object.
        registerForm("frmTask", [](QWidget *) -> QWidget * { return new TestEditor<clsTask>; });
    }
    void TearDown() override
    {
        // g_colAlarms is a global. It is reset before the base teardown so the next test does not
        // find reminders left from this one.
        modCommon::g_colAlarms.reset();
        CalendarHostTest::TearDown();
    }
    qint64 addEvent(const QString &name, const QDate &date)
    {
        // Events get Status 1 and a midnight time, so they count on their day.
        db().execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status) VALUES (?, ?, 1)"),
                     {name, QDateTime(date, QTime(0, 0))});
        return db().lastAutoNumber();
    }
    qint64 addTask(const QString &description, const QDate &date)
    {
        db().execute(
            QStringLiteral("INSERT INTO Tasks (Description, TaskDate, Type, Priority) VALUES (?, ?, 'ToDo', 'Low')"),
            {description, QDateTime(date, QTime(0, 0))});
        return db().lastAutoNumber();
    }
    std::unique_ptr<frmCalendar> open()
    {
        auto view = std::make_unique<frmCalendar>();
        // The size is set before Display so the view lays out its calendar and lists at this size.
        view->resize(1000, 600);
        view->Display(&host);
        return view;
    }
    // The calEvents control, which the tests drive as a FakeCalendar.
    static FakeCalendar *calendar(frmCalendar *view) { return part<FakeCalendar>(view, "calEvents"); }
    static QDate shown(frmCalendar *view) { return view->SelectedDate(); }
    // Gives a control the focus as a user's click would.
    static void focus(frmCalendar *view, QWidget *w)
    {
        // A widget in a hidden or inactive window gets no focus-in event from setFocus. The view
        // is shown and made active first, and processEvents lets the focus handlers run before the
        // states are read.
        view->show();
        QApplication::setActiveWindow(view);
        w->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    QStringList rowTools() const
    {
        // The last state the host recorded for each of the five row tools, in this order.
        return host.LastStates({QStringLiteral("New"), QStringLiteral("Edit"), QStringLiteral("Copy"),
                                QStringLiteral("Delete"), QStringLiteral("Print")});
    }
};

}  // namespace

TEST_F(CalendarViewTest, OpensOnTheStoredDayOrOnToday)
{
    struct Case {
        const char *year, *month, *day;
        QDate expected;
    };
    // The first case expects March 5 2026 when nothing is stored, which shows the fixture's today.
    // April 31, a year that is not a number and month 13 all fall back to today. The leap day
    // February 29 2028 is accepted.
    const QList<Case> cases = {
        {nullptr, nullptr, nullptr, QDate(2026, 3, 5)},  // nothing stored yet
        {"2028", "2", "29", QDate(2028, 2, 29)},
        {"2026", "4", "31", QDate(2026, 3, 5)},
        {"x", "2", "3", QDate(2026, 3, 5)},
        {"2027", "13", "1", QDate(2026, 3, 5)},
        {"2026", "12", "31", QDate(2026, 12, 31)},
    };
    const QString section = QStringLiteral("Options\\Calendar");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toString().toStdString());
        // Only the first case stores nothing, because it runs before any entry is written. Each
        // later case overwrites all three entries.
        if (c.year) {
            modCommon::SetRegistryEntry(section, QStringLiteral("Year"), QString::fromLatin1(c.year));
            modCommon::SetRegistryEntry(section, QStringLiteral("Month"), QString::fromLatin1(c.month));
            modCommon::SetRegistryEntry(section, QStringLiteral("Day"), QString::fromLatin1(c.day));
        }
        auto view = open();
        EXPECT_EQ(shown(view.get()), c.expected);
        EXPECT_EQ(part<QLabel>(view.get(), "lblTitle")->text(), QStringLiteral("     Calendar"));
    }
    // Closing stores the day shown.
    auto view = open();
    // Clicking March 17 and then unloading stores the shown day as "17" and its month as "3".
    calendar(view.get())->click(QDate(2026, 3, 17));
    view->Unload();
    EXPECT_EQ(modCommon::GetRegistryEntry(section, QStringLiteral("Day"), 0).toString(), QStringLiteral("17"));
    EXPECT_EQ(modCommon::GetRegistryEntry(section, QStringLiteral("Month"), 0).toString(), QStringLiteral("3"));
}

TEST_F(CalendarViewTest, DayCellsShowTheNumberOfEventsAndNothingStaysAfterTheMonthsMove)
{
    addEvent(QStringLiteral("Gala"), QDate(2026, 3, 5));
    addEvent(QStringLiteral("Lunch"), QDate(2026, 3, 5));
    addEvent(QStringLiteral("Ball"), QDate(2026, 3, 20));
    addEvent(QStringLiteral("Fair"), QDate(2026, 4, 2));
    addEvent(QStringLiteral("Fete"), QDate(2026, 5, 10));
    // Two months are shown. The last row of days reaches into May, so May 2 has a cell and May 10
    // does not, which textOf reports as "<not shown>".
    addEvent(QStringLiteral("Trailing"), QDate(2026, 5, 2));  // a trailing day of the second month
    auto view = open();
    FakeCalendar *cal = calendar(view.get());
    EXPECT_EQ(cal->textOf(QDate(2026, 3, 5)), QStringLiteral("2"));
    EXPECT_EQ(cal->textOf(QDate(2026, 3, 6)), QString());
    EXPECT_EQ(cal->textOf(QDate(2026, 3, 20)), QStringLiteral("1"));
    EXPECT_EQ(cal->textOf(QDate(2026, 4, 2)), QStringLiteral("1"));
    EXPECT_EQ(cal->textOf(QDate(2026, 5, 2)), QStringLiteral("1"));
    EXPECT_EQ(cal->textOf(QDate(2026, 5, 10)), QStringLiteral("<not shown>"));

    // Moving one month keeps the day number, so the selected date goes from March 5 to April 5.
    cal->moveMonths(1);  // April and May
    EXPECT_EQ(shown(view.get()), QDate(2026, 4, 5));
    EXPECT_EQ(cal->textOf(QDate(2026, 4, 2)), QStringLiteral("1"));
    EXPECT_EQ(cal->textOf(QDate(2026, 5, 10)), QStringLiteral("1"));
    // Counting every cell that has text proves that no March count survives the move. Exactly the
    // three April and May days must have numbers.
    int numbered = 0;
    for (FakeDay *d : cal->cells()) {
        if (d->m_text.isEmpty())
            continue;
        ++numbered;
        EXPECT_TRUE(d->m_date == QDate(2026, 4, 2) || d->m_date == QDate(2026, 5, 2) || d->m_date == QDate(2026, 5, 10))
            << d->m_date.toString().toStdString();
    }
    EXPECT_EQ(numbered, 3);
}

// Both lists are filtered to the selected day. A day with no rows empties both lists, and March 9
// then shows only its task.
TEST_F(CalendarViewTest, ADayWithRowsThenADayWithoutEmptiesBothLists)
{
    addEvent(QStringLiteral("Gala"), QDate(2026, 3, 5));
    addTask(QStringLiteral("Call"), QDate(2026, 3, 5));
    addTask(QStringLiteral("Later"), QDate(2026, 3, 9));
    auto view = open();
    EXPECT_EQ(view->EventsPane()->RecordCount(), 1);
    EXPECT_EQ(view->TasksPane()->RecordCount(), 1);
    EXPECT_EQ(view->EventsPane()->grid()->objectName(), QStringLiteral("dbgEvents"));
    EXPECT_EQ(view->TasksPane()->grid()->objectName(), QStringLiteral("dbgTasks"));
    calendar(view.get())->click(QDate(2026, 3, 6));
    EXPECT_EQ(view->EventsPane()->RecordCount(), 0);
    EXPECT_EQ(view->TasksPane()->RecordCount(), 0);
    calendar(view.get())->click(QDate(2026, 3, 9));
    EXPECT_EQ(view->TasksPane()->RecordCount(), 1);
    EXPECT_EQ(view->TasksPane()->recordValue(0, 0).toString(), QStringLiteral("Later"));
    // The selected date's text uses a two-digit month and day, unlike the M/D/YYYY texts
    // elsewhere.
    EXPECT_EQ(view->SelectedDateText(), QStringLiteral("03/09/2026"));
}

TEST_F(CalendarViewTest, RowToolsFollowTheActiveControlAndTheEventsLevel)
{
    addEvent(QStringLiteral("Gala"), QDate(2026, 3, 5));
    addTask(QStringLiteral("Call"), QDate(2026, 3, 5));
    addUsers({{QStringLiteral("Full"), {{QStringLiteral("Events"), 1}}},
              {QStringLiteral("Reader"), {{QStringLiteral("Events"), 2}}},
              {QStringLiteral("Nobody"), {}}});
    struct Case {
        const char *user;
        QStringList calendar, events, tasks;
    };
    // The calendar is focused after the tasks list: New stays as that list left it.
    const QList<Case> cases = {
        {"Full",
         {"New 1 1", "Edit 1 1", "Copy 1 1", "Delete 0 1", "Print 1 1"},
         {"New 1 1", "Edit 1 1", "Copy 1 1", "Delete 1 1", "Print 1 1"},
         {"New 1 1", "Edit 1 1", "Copy 1 1", "Delete 1 1", "Print 1 1"}},
        {"Reader",
         {"New 1 1", "Edit 1 1", "Copy 0 1", "Delete 0 1", "Print 1 1"},
         {"New 0 1", "Edit 1 1", "Copy 0 1", "Delete 0 1", "Print 1 1"},
         {"New 1 1", "Edit 1 1", "Copy 1 1", "Delete 1 1", "Print 1 1"}},
        {"Nobody",
         {"New 1 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"},
         {"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"},
         {"New 1 1", "Edit 1 1", "Copy 1 1", "Delete 1 1", "Print 0 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        signInAs(QString::fromLatin1(c.user));
        host.calls.clear();
        auto view = open();
        // Before any row is selected, every tool reports 0, whatever the user's level.
        EXPECT_EQ(rowTools(), (QStringList{"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
        // Both lists get a selected row before the focus moves, so each list has a row its tools
        // can act on.
        view->EventsPane()->grid()->SelectRecord(0);
        view->TasksPane()->grid()->SelectRecord(0);
        // Focus on the tasks list makes CalendarActive false. The tools then follow that list, not
        // the Events level.
        focus(view.get(), view->TasksPane()->grid()->view());
        EXPECT_FALSE(view->CalendarActive());
        EXPECT_EQ(rowTools(), c.tasks);
        focus(view.get(), part(view.get(), "calEvents"));
        EXPECT_TRUE(view->CalendarActive());
        EXPECT_EQ(rowTools(), c.calendar);
        focus(view.get(), view->EventsPane()->grid()->view());
        EXPECT_EQ(rowTools(), c.events);
        // A reload of the other list reports the same states.
        host.calls.clear();
        // LoadTasksGrid runs while the events list has the focus. The states it reports must still
        // be the events list's states.
        view->LoadTasksGrid();
        EXPECT_EQ(rowTools(), c.events);
    }
}

// Without rights to events, New on the calendar opens the task editor. The new task's due date is
// the selected day, 3/5/2026.
TEST_F(CalendarViewTest, NewOnTheCalendarMakesATaskOnTheDayWithoutTheRightToEvents)
{
    addUsers({{QStringLiteral("Reader"), {{QStringLiteral("Events"), 2}}}});
    signInAs(QStringLiteral("Reader"));
    auto view = open();
    focus(view.get(), part(view.get(), "calEvents"));
    QString due;
    modals.expect(QStringLiteral("frmTask"), [&](QWidget *w) {
        due = dynamic_cast<TestEditor<clsTask> *>(w)->object->DueDate();
        // Result 2 closes the editor; nothing in this test depends on a saved task.
        ui::endModal(w, 2);
    });
    view->NewItem();
    EXPECT_EQ(due, QStringLiteral("3/5/2026"));
}

// The wizard is handed the selected day as the event date. It ends with 1 but leaves the event
// incomplete, so a Validation Failure box listing the problems is shown and no event is added.
TEST_F(CalendarViewTest, NewEventFromTheWizardThatBreaksARuleListsTheRules)
{
    auto view = open();
    focus(view.get(), part(view.get(), "calEvents"));
    QString date;
    modals.expect(QStringLiteral("frmNewEvent"), [&](QWidget *w) {
        date = dynamic_cast<FakeWizard *>(w)->event->EventDateText();
        ui::endModal(w, 1);
    });
    boxes.expectContaining(QStringLiteral("The following problems have been found:"))
        .title(QStringLiteral("Validation Failure"));
    view->NewItem();
    EXPECT_EQ(date, QStringLiteral("3/5/2026"));
    EXPECT_EQ(view->EventsPane()->RecordCount(), 0);
}

// With no event selected, Print shows only the information box. Once an event is selected, Print
// hands its number over even while the tasks list has the focus.
TEST_F(CalendarViewTest, PrintAsksForAnEventAndPrintsTheSelectedEventsFromAnyControl)
{
    const qint64 gala = addEvent(QStringLiteral("Gala"), QDate(2026, 3, 5));
    addTask(QStringLiteral("Call"), QDate(2026, 3, 5));
    auto view = open();
    boxes.expect(QStringLiteral("Please select an event to print")).icon(vb::vbInformation);
    view->PrintItem();
    view->EventsPane()->grid()->SelectRecord(0);
    view->TasksPane()->grid()->SelectRecord(0);
    focus(view.get(), view->TasksPane()->grid()->view());
    QList<double> printed;
    modals.expect(QStringLiteral("frmPrint"), [&](QWidget *w) {
        printed = dynamic_cast<FakePrint *>(w)->events;
        ui::endModal(w, 2);
    });
    view->PrintItem();
    // The print form receives event numbers as doubles, so the auto number is compared as one.
    EXPECT_EQ(printed, QList<double>{double(gala)});
}

TEST_F(CalendarViewTest, DeletingEventsRefillsTheNumbersAndTheCalendarDeletesNothing)
{
    addEvent(QStringLiteral("Gala"), QDate(2026, 3, 5));
    addEvent(QStringLiteral("Lunch"), QDate(2026, 3, 5));
    auto view = open();
    FakeCalendar *cal = calendar(view.get());
    ASSERT_EQ(cal->textOf(QDate(2026, 3, 5)), QStringLiteral("2"));
    view->EventsPane()->grid()->SelectRecord(0);
    // The second argument adds record 1 to the selection, so both events are selected.
    view->EventsPane()->grid()->SelectRecord(1, true);
    focus(view.get(), part(view.get(), "calEvents"));
    // With the calendar focused, Delete removes nothing, and both events stay listed.
    view->DeleteItem();
    EXPECT_EQ(view->EventsPane()->RecordCount(), 2);
    focus(view.get(), view->EventsPane()->grid()->view());
    // With the events list focused, Delete removes both selected events. The count on March 5
    // disappears and the table is left empty.
    view->DeleteItem();
    EXPECT_EQ(view->EventsPane()->RecordCount(), 0);
    EXPECT_EQ(cal->textOf(QDate(2026, 3, 5)), QString());
    EXPECT_EQ(db().openRecordset(QStringLiteral("SELECT Count(*) FROM Events"))->value(0).toInt(), 0);
}

TEST_F(CalendarViewTest, TaskChangesChangeThePendingRemindersAtOnce)
{
    const qint64 ringing = addTask(QStringLiteral("Ring"), QDate(2026, 3, 5));
    // The reminder is for March 6 at 15:30. AlarmTime holds only a time, on the base day
    // 1899-12-30.
    db().execute(QStringLiteral("UPDATE Tasks SET AlarmDate = ?, AlarmTime = ? WHERE TaskNum = ?"),
                 {QDateTime(QDate(2026, 3, 6), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(15, 30)), ringing});
    // ReloadAlarms fills g_colAlarms from the tasks, and the one task with a reminder gives one
    // pending entry.
    modCommon::ReloadAlarms();
    ASSERT_EQ(modCommon::g_colAlarms->Count(), 1);
    auto view = open();
    focus(view.get(), view->TasksPane()->grid()->view());
    view->TasksPane()->grid()->SelectRecord(0);

    // An opened task given a later reminder.
    modals.expect(QStringLiteral("frmTask"), [](QWidget *w) {
        auto &task = dynamic_cast<TestEditor<clsTask> *>(w)->object;
        task->Alarm()->setAlarmDate(QStringLiteral("3/8/2026"));
        task->ApplyEdit();
        // ApplyEdit followed by result 1 makes the view save the task. The collection must show
        // the new date straight after EditItem, at Item(1), the only entry.
        ui::endModal(w, 1);
    });
    view->EditItem();
    ASSERT_EQ(modCommon::g_colAlarms->Count(), 1);
    EXPECT_EQ(modCommon::g_colAlarms->Item(1)->AlarmDate(), QStringLiteral("3/8/2026"));

    // A copy of the shared pointer. A reload that builds a new collection is seen as a different
    // pointer.
    const auto before = modCommon::g_colAlarms;
    view->TasksPane()->grid()->SelectRecord(0);
    view->CopyItem();
    EXPECT_NE(modCommon::g_colAlarms, before);
    EXPECT_EQ(view->TasksPane()->RecordCount(), 2);

    // The copy added a second row, so the selection is cleared and the original is found again by
    // its key, not by position.
    view->TasksPane()->grid()->ClearSelection();
    view->TasksPane()->grid()->SelectRecord(view->TasksPane()->RecordOfKey(ringing));
    view->DeleteItem();
    EXPECT_EQ(view->TasksPane()->RecordCount(), 1);
    // After the original is deleted, no reminder is left, so the copied task added no pending
    // reminder.
    EXPECT_EQ(modCommon::g_colAlarms->Count(), 0);
}
