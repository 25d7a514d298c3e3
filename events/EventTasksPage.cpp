// The event editor's tasks page.
#include "events/EventTasksPage.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/ListColumns.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsTask.h"
#include "platform/controls/KeyedListView.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"

#include <QHBoxLayout>

namespace {

// Shows a due time in the list's "h:nn AM/PM" form when vb::parseTime can read it, so 14:05 shows
// as "2:05 PM"; text it cannot read is shown as stored.
QString taskTime(const QString &time)
{
    const auto t = vb::parseTime(time);
    return t ? vb::formatTime(*t, QStringLiteral("h:nn AM/PM")) : time;
}

// The date, time and status columns of a task's row; the time as given.
void showTaskColumns(KeyedListView *list, int row, const clsTask &task, const QString &time)
{
    list->SetSubItem(row, 1, task.DueDate());
    list->SetSubItem(row, 2, time);
    list->SetSubItem(row, 3, task.Status());
}

// Opens the task editor on a task of this event, its New command hidden; its result.
int editTask(QWidget *parent, const std::shared_ptr<clsTask> &task)
{
    // The form is owned here and destroyed when this function returns, after its modal run has
    // ended. The New command is turned off only when the form offers clsIEnableNew.
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmTask"), parent));
    if (auto *enableNew = dynamic_cast<clsIEnableNew *>(window.get()))
        enableNew->EnableNew(false);
    auto *editor = modForms::As<clsIObjectDialog<clsTask>>(window.get());
    editor->SetObject(task);
    // The page treats a result of 1 as accepted; on any other result it adds or refreshes no row.
    return editor->DoModal();
}

}  // namespace

EventTasksPage::EventTasksPage(QWidget *parent) : EventPage("fraTasks", parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The add button has the same tooltip as the add buttons of the selection grids.
    m_list = recordList(
        l, "lvwTasks",
        {"cmdAddTask", QStringLiteral("Add..."), QStringLiteral("Add Item"), [this] { cmdAddTask_Click(); }},
        {"cmdEditTask", QStringLiteral("Edit..."), QStringLiteral("Edit Task"), [this] { cmdEditTask_Click(); }},
        {"cmdDeleteTask", QStringLiteral("Delete"), QStringLiteral("Delete Task"), [this] { cmdDeleteTask_Click(); }});
    lvwTasks = m_list.list;
    connect(lvwTasks, &KeyedListView::ColumnClick, this,
            vb::guard(procedure(QStringLiteral("lvwTasks_ColumnClick")),
                      [this](int column) { lvwTasks_ColumnClick(column); }));
}

void EventTasksPage::clear()
{
    // The rows are cleared and the task columns set again before enableButtons, so the buttons
    // match a list with no rows and no selection.
    lvwTasks->ClearItems();
    ListColumns::SetTaskColumns(lvwTasks);
    m_list.enableButtons();
}

void EventTasksPage::display()
{
    lvwTasks->ClearItems();
    // Positions run from 1 to Count, the form that Item and KeyAt take.
    clsTasks &tasks = m_objThis->Tasks();
    for (int i = 1; i <= tasks.Count(); ++i) {
        const auto &task = tasks.Item(i);
        // A task not stored yet has no number, so its row has no key.
        const QString key = task->TaskNum() > 0 ? QString::number(task->TaskNum()) + QLatin1Char('*') : QString();
        const int row = lvwTasks->AddItem(key, task->Description());
        showTaskColumns(lvwTasks, row, *task, taskTime(task->DueTime()));
        // The row finds its task by the task's key in the event's list, whatever the sort order.
        lvwTasks->SetTag(row, tasks.KeyAt(i));
    }
    ListColumns::FitColumn(lvwTasks, 4);
}

// Builds the row for a task just added. The time is shown as the editor left it, without taskTime,
// and the row gets no key. It is tagged only when PositionOf finds the task (a position above 0);
// otherwise SelectedTask returns null for it.
void EventTasksPage::AddTaskRow(const std::shared_ptr<clsTask> &task)
{
    clsTasks &tasks = m_objThis->Tasks();
    const int position = tasks.PositionOf(task.get());
    const int row = lvwTasks->AddItem(QString(), task->Description());
    showTaskColumns(lvwTasks, row, *task, task->DueTime());
    if (position > 0)
        lvwTasks->SetTag(row, tasks.KeyAt(position));
    ListColumns::FitColumn(lvwTasks, 4);
}

void EventTasksPage::RefreshTaskRow(const std::shared_ptr<clsTask> &task)
{
    // The edited task is taken to be the selected row's, since cmdEditTask_Click edits the
    // selection. With no row selected (index 0 or below) nothing changes.
    const int row = lvwTasks->SelectedIndex();
    if (row <= 0)
        return;
    lvwTasks->SetItemText(row, task->Description());
    showTaskColumns(lvwTasks, row, *task, taskTime(task->DueTime()));
    ListColumns::FitColumn(lvwTasks, 4);
}

std::shared_ptr<clsTask> EventTasksPage::SelectedTask() const
{
    const int row = lvwTasks->SelectedIndex();
    if (row <= 0)
        return nullptr;
    // An untagged row, or a tag no longer in the event's list, gives null.
    const QString key = lvwTasks->Tag(row).toString();
    clsTasks &tasks = m_objThis->Tasks();
    return !key.isEmpty() && tasks.Exists(key) ? tasks.Item(key) : nullptr;
}

void EventTasksPage::cmdAddTask_Click()
{
    try {
        // The task joins the event's list before it is edited. If the editor is not accepted, the
        // task is removed again by its position, so a cancelled add leaves the list as it was.
        // Errors are reported under "frmEvent.cmdAddTask".
        clsTasks &tasks = m_objThis->Tasks();
        const auto task = tasks.Add();
        if (editTask(this, task) != 1) {
            tasks.Remove(tasks.PositionOf(task.get()));
            return;
        }
        AddTaskRow(task);
        // Alarms are reloaded after every accepted add, edit or delete.
        modCommon::ReloadAlarms();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmEvent.cmdAddTask"));
    }
}

void EventTasksPage::cmdEditTask_Click()
{
    const auto task = SelectedTask();
    if (!task)
        return;
    if (editTask(this, task) != 1)
        return;
    RefreshTaskRow(task);
    modCommon::ReloadAlarms();
}

void EventTasksPage::cmdDeleteTask_Click()
{
    const auto task = SelectedTask();
    if (!task)
        return;
    if (!modCommon::ConfirmDelete(QStringLiteral("Delete the selected Task?")))
        return;
    clsTasks &tasks = m_objThis->Tasks();
    // The task leaves the event's list first. Nothing changes the selection between the two calls,
    // so SelectedIndex still names the task's row.
    tasks.Remove(tasks.PositionOf(task.get()));
    lvwTasks->RemoveItem(lvwTasks->SelectedIndex());
    m_list.enableButtons();
    modCommon::ReloadAlarms();
}

void EventTasksPage::lvwTasks_ColumnClick(int column)
{
    // ColumnClick counts columns from 1 and sort keys from 0, so a click on column 2 sorts by key
    // 1. Every click flips the order, even on a column that was not sorted before.
    lvwTasks->SetSortKey(column - 1);
    lvwTasks->SetSortOrder(lvwTasks->SortOrder() == KeyedListView::SortAscending ? KeyedListView::SortDescending
                                                                                 : KeyedListView::SortAscending);
    lvwTasks->SetSorted(true);
}
