#pragma once

#include "editors/BoundControls.h"

#include <QWidget>

#include <memory>

class clsEvent;
class clsTask;
class KeyedListView;
class QPushButton;

// The event editor's tasks page: the event's tasks, edited one at a time in the task editor,
// which stores each task itself.
class EventTasksPage : public QWidget, protected BoundControls {
    Q_OBJECT
public:
    explicit EventTasksPage(QWidget *parent = nullptr);

    void setEvent(std::shared_ptr<clsEvent> event);
    // An empty list with its columns (the window is filled afresh).
    void clear();
    // The event's tasks, read again: the page shows them when it is chosen.
    void display();

private:
    void EnableTaskButtons();
    void AddTaskRow(const std::shared_ptr<clsTask> &task);
    void RefreshTaskRow(const std::shared_ptr<clsTask> &task);
    // The task the selected row stands for (null when no row is selected).
    std::shared_ptr<clsTask> SelectedTask() const;
    void cmdAddTask_Click();
    void cmdEditTask_Click();
    void cmdDeleteTask_Click();
    void lvwTasks_ColumnClick(int column);
    void lvwTasks_DblClick();

    std::shared_ptr<clsEvent> m_objThis;
    KeyedListView *lvwTasks = nullptr;
    QPushButton *cmdAddTask = nullptr;
    QPushButton *cmdEditTask = nullptr;
    QPushButton *cmdDeleteTask = nullptr;
    // The pointer at the last mouse-down on the list.
    int m_iListMouseX = 0;
    int m_iListMouseY = 0;
};
