/*
 * Checks the task list view against a new database: the fixture inserts rows into Tasks, opens a
 * view on the fake host, reads back the listed descriptions, and sets the type and priority boxes
 * by index. SetUp fixes the clock and registers a scripted editor under "frmTask", so new tasks go
 * through a modal that the test drives. TearDown removes that editor and empties the global
 * reminder list. The tests cover the first opening, the condition built from the boxes, filtering,
 * options kept across reopening, reminders, and form registration.
 */
#include "tests/views/ViewsFixture.h"

#include "common/modCommonSession.h"
#include "ftora700/clsAlarms.h"
#include "ftora700/clsTask.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ElasticPanel.h"
#include "views/RegisterViews.h"
#include "views/frmTasks.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>

namespace {

class TasksViewTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // The clock is fixed on 2026-03-05, the same day addTask uses by default, so that day is
        // "today" for the date filters and for the bound value in the expected conditions.
        clock.set(2026, 3, 5, 9, 0);
        // Any form the view opens by the name "frmTask" becomes a TestEditor<clsTask>, whatever
        // parent is passed, so scripts in modals.expect can fill in the task.
        modForms::RegisterForm(QStringLiteral("frmTask"),
                               [](QWidget *) -> QWidget * { return new TestEditor<clsTask>; });
    }
    void TearDown() override
    {
        modForms::UnregisterForm(QStringLiteral("frmTask"));
        // g_colAlarms is global and filled by ReloadAlarms and NewItem, so it is reset here to
        // keep one test's reminders out of the next.
        modCommon::g_colAlarms.reset();
        ViewsTest::TearDown();
    }
    qint64 addTask(const QString &description, const QVariant &type, const QVariant &priority, const QVariant &status,
                   const QDate &date = QDate(2026, 3, 5), const QVariant &notes = {})
    {
        // TaskDate is stored as midnight of the given day, and the other columns take QVariant so
        // a null Status or Notes can be inserted.
        db().execute(QStringLiteral("INSERT INTO Tasks (Description, Type, Priority, Status, TaskDate, Notes) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {description, type, priority, status, QDateTime(date, QTime(0, 0)), notes});
        // The auto number is the task's key, which later feeds RecordOfKey and the reminder key.
        return db().lastAutoNumber();
    }
    std::unique_ptr<frmTasks> open()
    {
        auto view = std::make_unique<frmTasks>();
        view->resize(900, 500);
        // Display is given the fake host, so every menu state the view reports lands in
        // host.calls.
        view->Display(&host);
        return view;
    }
    // Takes column 0 of every record and sorts it, so comparisons do not depend on the grid's row
    // order.
    QStringList listed(frmTasks *view)
    {
        QStringList names;
        ListPane *pane = view->Pane();
        for (int r = 0; r < pane->RecordCount(); ++r)
            names << pane->recordValue(r, 0).toString();
        names.sort();
        return names;
    }
    void only(frmTasks *view, const QList<int> &types, const QList<int> &priorities)
    {
        for (int i = 0; i < 3; ++i)
            testkit::tick(view, QStringLiteral("chkTypes_%1").arg(i),
                          std::find(types.begin(), types.end(), i) != types.end());
        for (int i = 0; i < 4; ++i)
            testkit::tick(view, QStringLiteral("chkPriorities_%1").arg(i),
                          std::find(priorities.begin(), priorities.end(), i) != priorities.end());
    }
};

}  // namespace

TEST_F(TasksViewTest, FirstOpeningListsEveryTaskOfTheSevenCodesWithTheSeventeenStates)
{
    addTask(QStringLiteral("Call"), QStringLiteral("PhoneCall"), QStringLiteral("Urgent"), QStringLiteral("Completed"));
    addTask(QStringLiteral("Meet"), QStringLiteral("Meeting"), QStringLiteral("Low"), QVariant());
    // "Odd" has type Visit, which matches none of the three type boxes, so it stays unlisted even
    // with every box checked.
    addTask(QStringLiteral("Odd"), QStringLiteral("Visit"), QStringLiteral("Low"), QStringLiteral("Open"));
    auto view = open();
    EXPECT_EQ(part<QLabel>(view.get(), "lblTitle")->text(), QStringLiteral("     Tasks"));
    // The options panel starts collapsed (0), so the summary label is the part that shows.
    EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 0);
    EXPECT_TRUE(part<QLabel>(view.get(), "lblOptions")->isVisibleTo(view.get()));
    EXPECT_EQ(part<QComboBox>(view.get(), "cboDates")->currentText(), QStringLiteral("All Dates"));
    EXPECT_EQ(listed(view.get()), (QStringList{"Call", "Meet"}));
    // With no row selected, Edit, Copy, Delete and Print are reported disabled, and the items
    // after the popup separators are hidden.
    EXPECT_EQ(host.calls,
              (QStringList{"New 1 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1", "Refresh 1 1", "Grouping 1 1",
                           "Filtering 1 1", "AutoPreview 1 1", "Customize 1 1", "PopupSeparator2 0 0",
                           "CreateAccount 0 0", "PopupSeparator3 0 0", "ComposeMail 0 0", "GoToWeb 0 0",
                           "PopupSeparator4 0 0", "WriteLetter 0 0"}));
    host.calls.clear();
    testkit::clickRecord(view->Pane()->grid(), 0);
    // Selecting a row re-enables only Edit, Copy and Delete; Print keeps its earlier state.
    EXPECT_EQ(host.calls, (QStringList{"Edit 1 1", "Copy 1 1", "Delete 1 1"}));
}

TEST_F(TasksViewTest, TheConditionOfTheBoxes)
{
    auto view = open();
    const QVariantList today = {QDate(2026, 3, 5)};
    struct Case {
        QList<int> types, priorities;  // owned: a list of braces dies with the statement that makes it
        int dates;
        bool completed;
        // Expected text together with its bound values; the default condition, with no text, is
        // expected when no type or no priority is checked.
        ListCondition where;
    };
    // Date index 0 adds no date term, 1 adds "TaskDate = ?", 2 ">=" and 3 "<="; an unticked
    // chkCompleted appends the not-completed-or-null Status test, as in the third case.
    const QList<Case> cases = {
        {{1}, {3}, 0, true, {QStringLiteral("( Type = 'Meeting' ) AND ( Priority = 'Low' )")}},
        {{0, 2},
         {0, 1},
         0,
         true,
         {QStringLiteral(
             "(Type = 'PhoneCall'  OR  Type = 'ToDo' ) AND ( Priority = 'Urgent'  OR  Priority = 'High' )")}},
        {{1},
         {3},
         2,
         false,
         {QStringLiteral("( Type = 'Meeting' ) AND ( Priority = 'Low' ) AND  TaskDate >= ? AND  (Status <> "
                         "'Completed' OR Status Is Null) "),
          today}},
        {{1}, {3}, 1, true, {QStringLiteral("( Type = 'Meeting' ) AND ( Priority = 'Low' ) AND  TaskDate = ?"), today}},
        {{1},
         {3},
         3,
         true,
         {QStringLiteral("( Type = 'Meeting' ) AND ( Priority = 'Low' ) AND  TaskDate <= ?"), today}},
        {{}, {0, 1, 2, 3}, 0, true, {}},
        {{0, 1, 2}, {}, 0, true, {}},
    };
    for (const Case &c : cases) {
        // Boxes, date and completed are set before each BuildWhere, so a case never inherits state
        // from the previous one.
        only(view.get(), c.types, c.priorities);
        testkit::choose(view.get(), QStringLiteral("cboDates"), c.dates);
        testkit::tick(view.get(), QStringLiteral("chkCompleted"), c.completed);
        EXPECT_EQ(view->BuildWhere(), c.where);
    }
}

TEST_F(TasksViewTest, NoTypeOrNoPriorityRunsNoQueryAndATaskWithoutStatusIsNotCompleted)
{
    addTask(QStringLiteral("Done"), QStringLiteral("Meeting"), QStringLiteral("Low"), QStringLiteral("Completed"));
    addTask(QStringLiteral("Blank"), QStringLiteral("Meeting"), QStringLiteral("Low"), QVariant());
    addTask(QStringLiteral("Later"), QStringLiteral("Meeting"), QStringLiteral("Low"), QStringLiteral("Open"),
            QDate(2026, 3, 9));
    auto view = open();
    int queries = 0;
    // The pane's original BuildWhere is kept and wrapped, so every query the pane runs bumps the
    // counter and still gets its real condition.
    const auto inner = view->Pane()->BuildWhere;
    view->Pane()->BuildWhere = [&] {
        ++queries;
        return inner();
    };
    only(view.get(), {}, {0, 1, 2, 3});  // each click reloads
    // The clicks inside only() have already reloaded, so counting starts here.
    queries = 0;
    testkit::tick(view.get(), QStringLiteral("chkCompleted"), false);
    view->RefreshView();
    EXPECT_EQ(listed(view.get()), QStringList());
    // With no type checked, both the refresh and the chkCompleted change leave the list empty
    // without running a query.
    EXPECT_EQ(queries, 0);
    testkit::tick(view.get(), QStringLiteral("chkCompleted"), true);
    only(view.get(), {1}, {3});
    EXPECT_EQ(listed(view.get()), (QStringList{"Blank", "Done", "Later"}));
    testkit::tick(view.get(), QStringLiteral("chkCompleted"), false);
    // "Blank" has a null Status and still counts as not completed, so only "Done" drops out.
    EXPECT_EQ(listed(view.get()), (QStringList{"Blank", "Later"}));
    testkit::choose(view.get(), QStringLiteral("cboDates"), 1);
    // Index 1 keeps tasks dated on 2026-03-05, so "Later", dated 2026-03-09, is left out; index 2
    // (on or after) brings it back.
    EXPECT_EQ(listed(view.get()), (QStringList{"Blank"}));
    testkit::choose(view.get(), QStringLiteral("cboDates"), 2);
    EXPECT_EQ(listed(view.get()), (QStringList{"Blank", "Later"}));
    EXPECT_GT(queries, 0);
}

TEST_F(TasksViewTest, FiltersAndThePanelSurviveReopeningAndBadStoredValuesGiveTheirDefaults)
{
    {
        auto view = open();
        // Expands the options panel, picks PhoneCall with Urgent and High, "Past Dates" (index 3)
        // and hides completed tasks; Unload then stores these choices.
        testkit::tick(view.get(), QStringLiteral("chkOptions"), true);
        only(view.get(), {0}, {1, 2});
        testkit::choose(view.get(), QStringLiteral("cboDates"), 3);
        testkit::tick(view.get(), QStringLiteral("chkCompleted"), false);
        view->Unload();
    }
    {
        auto view = open();
        EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 1);
        EXPECT_FALSE(part<QLabel>(view.get(), "lblOptions")->isVisibleTo(view.get()));
        EXPECT_TRUE(part<QGroupBox>(view.get(), "fraOptions_2")->isVisibleTo(view.get()));
        // Expected boxes in index order: only PhoneCall among the types, and High and Low...
        // rather High and index 2 among the priorities, matching only(view, {0}, {1, 2}).
        const int types[3] = {1, 0, 0}, priorities[4] = {0, 1, 1, 0};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(testkit::find<CheckBox>(view.get(), QStringLiteral("chkTypes_%1").arg(i))->Value(), types[i]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(testkit::find<CheckBox>(view.get(), QStringLiteral("chkPriorities_%1").arg(i))->Value(),
                      priorities[i]);
        EXPECT_EQ(part<QComboBox>(view.get(), "cboDates")->currentText(), QStringLiteral("Past Dates"));
        EXPECT_EQ(part<CheckBox>(view.get(), "chkCompleted")->Value(), 0);
    }
    // Out-of-range or unreadable stored values: date selection 7 falls back to "All Dates", "x"
    // for Meetings leaves chkTypes_1 checked, and -3 for Expanded leaves the panel collapsed.
    const QString section = QStringLiteral("Options\\Tasks");
    modCommon::SetRegistryEntry(section, QStringLiteral("DateSelection"), QStringLiteral("7"));
    modCommon::SetRegistryEntry(section, QStringLiteral("Meetings"), QStringLiteral("x"));
    modCommon::SetRegistryEntry(section, QStringLiteral("Expanded"), QStringLiteral("-3"));
    auto view = open();
    EXPECT_EQ(part<QComboBox>(view.get(), "cboDates")->currentText(), QStringLiteral("All Dates"));
    EXPECT_EQ(testkit::find<CheckBox>(view.get(), QStringLiteral("chkTypes_%1").arg(1))->Value(), 1);
    EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 0);
}

TEST_F(TasksViewTest, SavedCopiedAndDeletedTasksChangeThePendingRemindersAtOnce)
{
    const qint64 ringing = addTask(QStringLiteral("Ring"), QStringLiteral("ToDo"), QStringLiteral("High"), QVariant());
    // The reminder is due 2026-03-06 at 15:30; the time is stored on the 1899-12-30 base date, so
    // only its clock part matters.
    db().execute(QStringLiteral("UPDATE Tasks SET AlarmDate = ?, AlarmTime = ? WHERE TaskNum = ?"),
                 {QDateTime(QDate(2026, 3, 6), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(15, 30)), ringing});
    // Loads pending reminders from the table, which holds exactly this one.
    modCommon::ReloadAlarms();
    ASSERT_EQ(modCommon::g_colAlarms->Count(), 1);
    auto view = open();
    ASSERT_EQ(view->Pane()->RecordCount(), 1);

    // A new task with a reminder rings at once.
    modals.expect(QStringLiteral("frmTask"), [](QWidget *w) {
        // The object reaches TestEditor through SetObject; the script sets a reminder for
        // 2026-03-07 at 9:00 AM, applies the edit and ends the modal loop with result 1.
        auto &task = dynamic_cast<TestEditor<clsTask> *>(w)->object;
        task->setDescription(QStringLiteral("Second"));
        task->setTaskType(QStringLiteral("Meeting"));
        task->setPriority(QStringLiteral("Low"));
        task->Alarm()->setAlarmDate(QStringLiteral("3/7/2026"));
        task->Alarm()->setAlarmTime(QStringLiteral("9:00 AM"));
        task->ApplyEdit();
        ui::endModal(w, 1);
    });
    view->NewItem();
    // The new task's reminder is already in the global list once NewItem returns, with no reload
    // called by the test.
    EXPECT_EQ(modCommon::g_colAlarms->Count(), 2);
    EXPECT_EQ(view->Pane()->RecordCount(), 2);

    // A copy makes a new list, with the copy (without reminder) listed.
    const auto before = modCommon::g_colAlarms;
    view->Pane()->grid()->SelectRecord(0);
    EXPECT_TRUE(view->CopyItem());
    // The copy replaces the global reminder collection with a new object instead of changing the
    // old one in place.
    EXPECT_NE(modCommon::g_colAlarms, before);
    EXPECT_EQ(view->Pane()->RecordCount(), 3);

    // A deleted task no longer rings.
    view->Pane()->grid()->ClearSelection();
    // RecordOfKey finds the row of the task with the reminder by its key, whatever the list order.
    view->Pane()->grid()->SelectRecord(view->Pane()->RecordOfKey(ringing));
    view->DeleteItem();
    EXPECT_EQ(view->Pane()->RecordCount(), 2);
    EXPECT_EQ(modCommon::g_colAlarms->Count(), 1);
    // The deleted task's reminder key, its number followed by an asterisk, is gone.
    EXPECT_FALSE(modCommon::g_colAlarms->Exists(QStringLiteral("%1*").arg(ringing)));
}

TEST_F(TasksViewTest, TheViewIsRegisteredInPlaceOfItsStandIn)
{
    // After RegisterForms, creating "frmTasks" by name yields a real frmTasks widget, owned here
    // by the unique_ptr.
    views::RegisterForms();
    EXPECT_TRUE(modForms::IsRegistered(QStringLiteral("frmTasks")));
    EXPECT_TRUE(modForms::IsRegistered(QStringLiteral("frmCalendar")));
    std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmTasks"), nullptr));
    EXPECT_TRUE(dynamic_cast<frmTasks *>(w.get()));
}
