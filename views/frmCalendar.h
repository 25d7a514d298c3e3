#pragma once

#include "views/ListViewBase.h"

class QSplitter;

// Two months of the calendar component with the number of events in each day cell, and
// the events and tasks of the selected day. Commands go to the control that last took
// the focus: the calendar, the events list or the tasks list.
class frmCalendar : public ListViewBase {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget *parent = nullptr);

    bool NewItem() override;
    bool CopyItem() override;
    bool DeleteItem() override;
    bool PrintItem() override;
    void Customize() override;
    // The day numbers, then both lists.
    void LoadResultsGrid() override;

    void RefreshCalendarDays();
    void LoadEventsGrid();
    void LoadTasksGrid();
    // The selected day as MM/dd/yyyy, read from the calendar.
    QString SelectedDateText() const;
    QDate SelectedDate() const;

    ListPane *EventsPane() const { return Pane(0); }
    ListPane *TasksPane() const { return Pane(1); }
    bool CalendarActive() const { return m_calendarActive; }

protected:
    void LoadViewOptions() override;
    void SaveViewOptions() override;
    void OpenSelected(ListPane *pane) override;
    bool ToolEnabled(const QString &tool) const override;
    void PaneFocused(ListPane *pane) override;

private:
    QWidget *calEvents = nullptr;  // the calendar component's control

    void CalendarFocused();
    void CreateEvent();
    void CreateTask();
    void CopyEvent();
    void loadPane(ListPane *pane);

    bool m_calendarActive = true;
    // Off until a list takes the focus.
    bool m_newEnabled = false;
};
