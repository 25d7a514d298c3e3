// The event editor's tasks page: its list, the task editor opened from it, sorting, and the
// reminder list rebuilt after a change.

#include "tests/events/EventEditorFixture.h"

#include "editors/ListColumns.h"
#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsAlarms.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsTask.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using testkit::click;
using testkit::find;

// Each test starts with the ACME account stored and its AccountNum kept in acme, the test clock
// fixed and the event forms registered. The helpers build a stored event with tasks, open the
// Tasks page and read the list's columns.
class EventTasksTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        modEvents::RegisterForms();
        modCommon::InstallErrorReporter();
        // The clock is fixed so that the run does not depend on the real time; every due date the
        // tests use lies after it.
        clock.set(2026, 12, 14, 10, 0, 0);
        // The account is created through clsAccount rather than SQL, so its AccountNum is at hand
        // for ChangeAccount below.
        clsAccount a;
        a.setAccountID(QStringLiteral("ACME"));
        a.setAccountName(QStringLiteral("Acme Widgets"));
        a.ApplyEdit();
        acme = a.AccountNum();
    }
    // A stored event with tasks (description, due date, due time, status), loaded afresh.
    std::shared_ptr<clsEvent> storedEvent(const QList<QStringList> &tasks)
    {
        // The event is saved before its tasks are added, so each task's ApplyEdit stores it
        // against an event that already has its EventNum.
        clsEvent e;
        e.setEventName(QStringLiteral("Spring Gala"));
        e.setEventDate(QStringLiteral("3/14/2027"));
        EXPECT_TRUE(e.ChangeAccount(acme));
        e.ApplyEdit();
        // Each entry needs four strings in the order description, due date, due time, status, read
        // with at(), so a shorter entry cannot be used.
        for (const QStringList &t : tasks) {
            auto task = e.Tasks().Add();
            task->setDescription(t.at(0));
            task->setDueDate(t.at(1));
            task->setDueTime(t.at(2));
            task->setStatus(t.at(3));
            task->ApplyEdit();
        }
        // A fresh object read back from the database, so the editor shows the tasks as they were
        // stored; a time given as "14:05" then appears as "2:05 PM".
        auto loaded = std::make_shared<clsEvent>();
        loaded->Load(e.EventNum());
        return loaded;
    }
    static KeyedListView *list(QWidget *w) { return find<KeyedListView>(w, QStringLiteral("lvwTasks")); }
    // Notes is chosen first so that Tasks is newly selected even when it is already the current
    // page; the list is filled only on that selection.
    static void showTasks(QWidget *w)
    {
        testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageNotes);
        testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageTasks);
    }
    // Rows are counted from 1. A sub of 0 reads the row's own text and any other value reads a
    // sub-item, so column(l, 2) gives the Task Time cells.
    static QStringList column(KeyedListView *l, int sub)
    {
        QStringList texts;
        for (int row = 1; row <= l->ListItemCount(); ++row)
            texts << (sub == 0 ? l->ItemText(row) : l->SubItem(row, sub));
        return texts;
    }
    static bool enabled(QWidget *w, const char *name)
    {
        return find<QWidget>(w, QString::fromLatin1(name))->isEnabled();
    }
    // A marker reminder list: replaced when the reminders are reloaded.
    std::shared_ptr<clsAlarms> markReminders()
    {
        auto marker = std::make_shared<clsAlarms>();
        modCommon::g_colAlarms = marker;
        return marker;
    }

    qint64 acme = 0;
};

TEST_F(EventTasksTest, ThePageListsTheTasksWhenItIsSelected)
{
    auto event = storedEvent(
        {{"Call florist", "3/1/2027", "14:05", "Not Started"}, {"Order linen", "3/2/2027", "9:30 AM", "Completed"}});
    open(event, [&](QWidget *w) {
        auto *l = list(w);
        EXPECT_EQ(l->ListItemCount(), 0);  // filled when the page is chosen
        EXPECT_EQ(l->ColumnHeaderCount(), 4);
        EXPECT_EQ(QStringList(
                      {l->ColumnHeaderText(1), l->ColumnHeaderText(2), l->ColumnHeaderText(3), l->ColumnHeaderText(4)}),
                  (QStringList{"Description", "Task Date", "Task Time", "Status"}));
        showTasks(w);
        ASSERT_EQ(l->ListItemCount(), 2);
        EXPECT_EQ(column(l, 0), (QStringList{"Call florist", "Order linen"}));
        EXPECT_EQ(column(l, 1), (QStringList{"3/1/2027", "3/2/2027"}));
        EXPECT_EQ(column(l, 2), (QStringList{"2:05 PM", "9:30 AM"}));
        EXPECT_EQ(column(l, 3), (QStringList{"Not Started", "Completed"}));
        // A row read from the stored event is keyed by its TaskNum followed by an asterisk, so
        // task 7 has the key "7*".
        EXPECT_EQ(l->ItemKey(1), QString::number(event->Tasks().Item(1)->TaskNum()) + QLatin1Char('*'));
        EXPECT_TRUE(enabled(w, "cmdAddTask"));
        // Edit stays off until a row is selected; Add needs no selection.
        EXPECT_FALSE(enabled(w, "cmdEditTask"));
        EXPECT_EQ(find<QPushButton>(w, QStringLiteral("cmdAddTask"))->toolTip(), QStringLiteral("Add Item"));
        showTasks(w);  // chosen again: read again, not doubled
        EXPECT_EQ(l->ListItemCount(), 2);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(EventTasksTest, AddingATaskSavesItThroughTheTaskEditorAndReloadsTheReminders)
{
    auto event = storedEvent({});
    // The expectations are met in the order the editors open: the first Add is cancelled, and the
    // second fills in the task and saves it.
    modals.expect(QStringLiteral("frmTask"), [](QWidget *t) {
        // The task editor opened from the event hides its New command.
        EXPECT_FALSE(find<QAction>(t, QStringLiteral("mnuFileNew"))->isVisible());
        click(t, QStringLiteral("mnuFileCloseNoSave"));
    });
    modals.expect(QStringLiteral("frmTask"), [](QWidget *t) {
        testkit::into(t, "txtDescription", QStringLiteral("Confirm menu"));
        testkit::into(t, "adatDueDate", QStringLiteral("3/10/2027"));
        testkit::into(t, "adatDueTime", QStringLiteral("4:45 pm"));
        click(t, QStringLiteral("mnuFileSaveClose"));
    });
    open(event, [&](QWidget *w) {
        showTasks(w);
        auto marker = markReminders();
        // Cancelling leaves the list, the event's tasks and the reminder list object untouched.
        click(w, QStringLiteral("cmdAddTask"));  // cancelled
        EXPECT_EQ(list(w)->ListItemCount(), 0);
        EXPECT_EQ(event->Tasks().Count(), 0);
        EXPECT_EQ(modCommon::g_colAlarms, marker);
        click(w, QStringLiteral("cmdAddTask"));  // saved
        auto *l = list(w);
        ASSERT_EQ(l->ListItemCount(), 1);
        EXPECT_EQ(l->ItemText(1), QStringLiteral("Confirm menu"));
        // A row added through the editor carries an empty key, unlike the rows loaded with the
        // event.
        EXPECT_EQ(l->ItemKey(1), QString());
        // Right after the save, the time cell shows whatever the new task holds; only after the
        // page is read again does it show "4:45 PM" for the typed "4:45 pm".
        EXPECT_EQ(l->SubItem(1, 2), event->Tasks().Item(1)->DueTime());
        EXPECT_NE(modCommon::g_colAlarms, marker);
        showTasks(w);
        EXPECT_EQ(l->SubItem(1, 2), QStringLiteral("4:45 PM"));
        // The task editor stored the task; the event's own list of tasks has changed.
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
    // The task is in the database and tied to this event even though the event itself was closed
    // without saving; db() returns the row's fields joined by a bar.
    EXPECT_EQ(db(QStringLiteral("SELECT Description, EventNum FROM Tasks")),
              QStringLiteral("Confirm menu|%1").arg(event->EventNum()).toStdString());
}

TEST_F(EventTasksTest, SortedRowsStillEditAndDeleteTheirOwnTask)
{
    auto event = storedEvent({{"Call florist", "3/1/2027", "14:05", "Not Started"},
                              {"Order linen", "3/2/2027", "9:30 AM", "Completed"},
                              {"Book band", "2/20/2027", "11:00 AM", "In Progress"}});
    // The TaskNum of "Book band", used to check that its row stays in the database until the event
    // is saved.
    const QString band = QString::number(event->Tasks().Item(3)->TaskNum());
    modals.expect(QStringLiteral("frmTask"), [](QWidget *t) {
        EXPECT_EQ(testkit::text(t, QStringLiteral("txtDescription")), QStringLiteral("Order linen"));
        testkit::into(t, "txtDescription", QStringLiteral("Order white linen"));
        testkit::into(t, "adatDueTime", QStringLiteral("10:15 am"));
        click(t, QStringLiteral("mnuFileSaveClose"));
    });
    open(event, [&](QWidget *w) {
        showTasks(w);
        auto *l = list(w);
        testkit::clickColumn(l, 2);  // "Task Date", descending (compared as text)
        EXPECT_EQ(column(l, 1), (QStringList{"3/2/2027", "3/1/2027", "2/20/2027"}));
        testkit::clickColumn(l, 2);
        EXPECT_EQ(column(l, 1), (QStringList{"2/20/2027", "3/1/2027", "3/2/2027"}));
        // As text, "Not Started" sorts above "In Progress" and "In Progress" above "Completed", so
        // descending order shows them in that sequence.
        testkit::clickColumn(l, 4);  // "Status", descending
        EXPECT_EQ(column(l, 3), (QStringList{"Not Started", "In Progress", "Completed"}));

        testkit::clickRow(l, 3);  // "Order linen"
        EXPECT_TRUE(enabled(w, "cmdEditTask"));
        auto marker = markReminders();
        click(w, QStringLiteral("cmdEditTask"));
        EXPECT_EQ(l->ItemText(3), QStringLiteral("Order white linen"));
        EXPECT_EQ(l->SubItem(3, 2), QStringLiteral("10:15 AM"));
        // Row numbers follow the shown order while Tasks().Item follows the stored order, so row 3
        // after sorting is the event's second task.
        EXPECT_EQ(event->Tasks().Item(2)->Description(), QStringLiteral("Order white linen"));
        EXPECT_NE(modCommon::g_colAlarms, marker);

        testkit::clickRow(l, 2);  // "Book band"
        // Answering No keeps all three tasks.
        boxes.expect(QStringLiteral("Delete the selected Task?")).buttons(vb::vbYesNo).answer(vb::vbNo);
        click(w, QStringLiteral("cmdDeleteTask"));
        EXPECT_EQ(event->Tasks().Count(), 3);
        boxes.expect(QStringLiteral("Delete the selected Task?")).answer(vb::vbYes);
        click(w, QStringLiteral("cmdDeleteTask"));
        EXPECT_EQ(column(l, 0), (QStringList{"Call florist", "Order white linen"}));
        EXPECT_EQ(event->Tasks().Count(), 2);
        // The deleted task stays in the table until the event is saved; the count after closing
        // shows it is gone by then.
        EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Tasks WHERE TaskNum = %1").arg(band)), "1");
        click(w, QStringLiteral("mnuFileSave"));
        click(w, QStringLiteral("mnuFileClose"));
    });
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Tasks WHERE TaskNum = %1").arg(band)), "0");
    // The edited description and the time typed as "10:15 am" reach the table once the event is
    // saved.
    EXPECT_EQ(db(QStringLiteral("SELECT Description, TaskTime FROM Tasks WHERE Description LIKE 'Order%'")),
              "Order white linen|1899-12-30 10:15:00");
}

TEST_F(EventTasksTest, ADoubleClickBelowTheRowsOpensNothing)
{
    auto event = storedEvent({{"Call florist", "3/1/2027", "14:05", "Not Started"}});
    open(event, [&](QWidget *w) {
        showTasks(w);
        auto *l = list(w);
        QWidget *vp = l->treeWidget()->viewport();
        // A point near the bottom edge, under the only row, where HitTest finds no row.
        const QPoint below(l->itemCenter(1).x(), l->height() - 5);
        ASSERT_EQ(l->HitTest(below), 0);
        // A press comes before each double click, as it would from a real mouse.
        QTest::mousePress(vp, Qt::LeftButton, {}, vp->mapFrom(l, below));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFrom(l, below));  // an unexpected editor would fail the test
        // A task editor is expected only from here on, so exactly one opens, from the double click
        // on the row.
        modals.expect(QStringLiteral("frmTask"), [](QWidget *t) { click(t, QStringLiteral("mnuFileCloseNoSave")); });
        const QPoint row = vp->mapFrom(l, l->itemCenter(1));
        QTest::mousePress(vp, Qt::LeftButton, {}, row);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, row);
        EXPECT_EQ(modals.opened().count(QStringLiteral("frmTask")), 1);
        // Deleting the last row leaves nothing for Edit and Delete.
        testkit::clickRow(l, 1);
        boxes.expect(QStringLiteral("Delete the selected Task?")).answer(vb::vbYes);
        click(w, QStringLiteral("cmdDeleteTask"));
        EXPECT_EQ(l->ListItemCount(), 0);
        EXPECT_FALSE(enabled(w, "cmdEditTask"));
        EXPECT_FALSE(enabled(w, "cmdDeleteTask"));
        // The deletion changed the event, so closing asks whether to save it.
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(EventTasksTest, TheColumnsShareTheWidthTheListHasOnceItShowsAndStatusShowsItsTexts)
{
    auto event = storedEvent({{"Call florist", "3/1/2027", "14:05", "Not Started"}});
    open(event, [&](QWidget *w) {
        w->resize(1100, 700);  // wider than any guess made while the editor was prepared
        showTasks(w);
        auto *l = list(w);
        QTreeWidget *tree = l->treeWidget();
        const QAbstractItemView *view = tree;
        const int available = tree->viewport()->width();
        ASSERT_GT(available, 700);
        // Task Date and Task Time each take a fifth of the viewport width, truncated: a 1000-pixel
        // viewport gives 200 each. ColumnWidth counts columns from 1, while sizeHintForColumn
        // counts from 0.
        EXPECT_EQ(l->ColumnWidth(2), int(0.2 * available));
        EXPECT_EQ(l->ColumnWidth(3), int(0.2 * available));
        // Status gets what its text needs from Description; together they keep their shares.
        EXPECT_GE(l->ColumnWidth(4), view->sizeHintForColumn(3));
        EXPECT_GE(l->ColumnWidth(4), int(0.1 * available));
        // Description and Status together keep half plus a tenth of the width: with 1000 pixels,
        // 500 + 100 = 600, allowing one pixel for rounding.
        EXPECT_NEAR(l->ColumnWidth(1) + l->ColumnWidth(4), int(0.5 * available) + int(0.1 * available), 1);
        // A longer status typed later widens the column again.
        l->SetSubItem(1, 3, QStringLiteral("Waiting for the florist's answer"));
        // FitColumn widens Status again for the longer text; Description gives way but keeps at
        // least half its share, 250 of 1000.
        ListColumns::FitColumn(l, 4);
        EXPECT_GE(l->ColumnWidth(4), view->sizeHintForColumn(3));
        EXPECT_GE(l->ColumnWidth(1), int(0.5 * available) / 2);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

}  // namespace
