/*
 * Shared parts of the task lists: the designed columns, a pane configuration keyed by TaskNum, and
 * edit, copy and delete helpers that reload the pending reminders with ReloadAlarms after changing
 * tasks.
 */
#include "views/TaskList.h"

#include "common/modCommonSession.h"
#include "ftora700/clsTask.h"
#include "views/ViewKit.h"

namespace views {

std::vector<DataGridColumn> TaskColumns()
{
    const auto column = [](const char *field, const char *caption, int width, int align, const char *format = "") {
        return DataGridColumn{QString::fromLatin1(field),
                              QString::fromLatin1(caption),
                              width,
                              true,
                              align,
                              QString::fromLatin1(format),
                              20};
    };
    // Date and time columns are right-aligned (align 1); text columns are left-aligned.
    return {column("Description", "Description", 240, 0),
            column("TaskDate", "Task Date", 100, 1, "mm/dd/yyyy"),
            column("TaskTime", "Task Time", 100, 1, "h:nn am/pm"),
            column("Type", "Type", 100, 0),
            column("Priority", "Priority", 100, 0),
            column("Status", "Status", 100, 0),
            column("Owner", "Owner", 120, 0)};
}

ListPaneConfig TaskListConfig(const QString &layoutFile)
{
    // No area is set, so the view treats the list as permission level 1 unless a rule names its
    // own area; tools stays empty, so every tool is off and hidden until the caller fills in the
    // rules.
    ListPaneConfig c;
    c.source = QStringLiteral("Tasks");
    c.keyField = QStringLiteral("TaskNum");
    c.keyCaption = QStringLiteral("Task #");
    c.previewField = QStringLiteral("Notes");
    c.layoutFile = layoutFile;
    c.deleteType = 2;
    c.columns = TaskColumns();
    return c;
}

bool EditTask(QWidget *owner, const std::shared_ptr<clsTask> &task)
{
    // Only a result of 1 from the editor counts as a save; any other result leaves the reminders
    // unread.
    if (RunEditor(QStringLiteral("frmTask"), owner, task) != 1)
        return false;
    modCommon::ReloadAlarms();
    return true;
}

void CopyTask(qint64 taskNum)
{
    LoadRecord<clsTask>(taskNum)->Copy();
    modCommon::ReloadAlarms();
}

void DeleteTasks(ListPane *pane)
{
    try {
        // The reminders are reloaded on both paths, and a failure is rethrown for the caller to
        // report.
        pane->DeleteSelected();
    } catch (...) {
        modCommon::ReloadAlarms();
        throw;
    }
    modCommon::ReloadAlarms();
}

}  // namespace views
