#pragma once

#include "views/ListPane.h"

#include <memory>

class clsTask;
class QWidget;

// What the tasks view and the calendar's tasks list share.
namespace views {

// The task columns as designed: description, date, time, type, priority, status, owner.
std::vector<DataGridColumn> TaskColumns();
// A list of tasks: key TaskNum, the notes as preview lines, delete type 2.
ListPaneConfig TaskListConfig(const QString &layoutFile);
// Opens the task editor; after a save the pending reminders are read again (the task
// may ring now, or no longer). True when the task was saved.
bool EditTask(QWidget *owner, const std::shared_ptr<clsTask> &task);
// Copies the task with that number, then reads the reminders again.
void CopyTask(qint64 taskNum);
// Deletes the selected tasks of a list; the reminders are read again also after a
// failure, since the tasks deleted before it are gone.
void DeleteTasks(ListPane *pane);

}  // namespace views
