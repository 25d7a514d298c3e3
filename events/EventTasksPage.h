#pragma once

#include "events/EventPage.h"

class clsTask;
class KeyedListView;

// The event editor's tasks page: the event's tasks, edited one at a time in the task editor,
// which stores each task itself.
class EventTasksPage : public EventPage {
    Q_OBJECT
public:
    explicit EventTasksPage(QWidget *parent = nullptr);

    // An empty list with its columns.
    void clear() override;
    // The event's tasks, read again: the frame calls it when the page is chosen.
    void display() override;

private:
    void AddTaskRow(const std::shared_ptr<clsTask> &task);
    void RefreshTaskRow(const std::shared_ptr<clsTask> &task);
    // The task the selected row stands for (null when no row is selected).
    std::shared_ptr<clsTask> SelectedTask() const;
    void cmdAddTask_Click();
    void cmdEditTask_Click();
    void cmdDeleteTask_Click();
    void lvwTasks_ColumnClick(int column);

    RecordList m_list;
    KeyedListView *lvwTasks = nullptr;
};
