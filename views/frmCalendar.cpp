/*
 * Builds the calendar view: a two-month calendar control, the tasks list beside it and the events
 * list below, both lists filtered to the day selected on the calendar. Selecting a day reloads
 * both lists, changing the shown months refills the day counts, and the stored day is put back
 * when options load. The control that last took the focus decides the active pane and the tool
 * states through m_calendarActive and m_newEnabled. Commands go to events or tasks by the active
 * pane, and each change to events refills the day counts as well as the events list.
 */
#include "views/frmCalendar.h"

#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsTask.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "views/TaskList.h"
#include "views/ViewKit.h"
#include "views/ViewOptions.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The registry section that keeps the selected day between sessions.
const QString kSection = QStringLiteral("Options\\Calendar");

ToolRule rule(const char *tool, bool visible, ToolRule::Need need, bool selection)
{
    return ToolRule(QString::fromLatin1(tool), visible, need, selection);
}

ListPaneConfig tasksList()
{
    ListPaneConfig c = views::TaskListConfig(QStringLiteral("CalTasks.glo"));
    using R = ToolRule;
    // Any tool rules TaskListConfig set are replaced by these.
    c.tools = WithoutPeopleTools({rule("New", true, R::On, false), rule("Edit", true, R::On, true),
                                  rule("Copy", true, R::On, true), rule("Delete", true, R::On, true),
                                  rule("Print", true, R::Off, false), rule("Refresh", true, R::On, false),
                                  rule("Grouping", true, R::Off, false), rule("Filtering", true, R::Off, false),
                                  rule("AutoPreview", true, R::On, false), rule("Customize", true, R::On, false)});
    return c;
}

}  // namespace

frmCalendar::frmCalendar(QWidget *parent)
    : ListViewBase(QStringLiteral("frmCalendar"), QStringLiteral("     Calendar"), parent)
{
    // splDays stacks splTop, holding the calendar and then the tasks grid, over the events grid;
    // the second part of each splitter takes the extra space.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splDays"));
    auto *top = new QSplitter(Qt::Horizontal, split);
    top->setObjectName(QStringLiteral("splTop"));

    calEvents = views::CreateMonthCalendar(top, 2);
    calEvents->setMinimumWidth(440);
    // Opening puts the stored day part by part, and the lists and day numbers are read
    // once after it, not at every part.
    com::connectEvent(calEvents, QStringLiteral("DateSelected"), this, [this](QVariantList &) {
        vb::guarded(QStringLiteral("frmCalendar.calEvents_DateSelected"), [this] {
            if (m_bLoading)
                return;
            // The grids read the selected day from the calendar itself.
            LoadEventsGrid();
            LoadTasksGrid();
        });
    });
    com::connectEvent(calEvents, QStringLiteral("ViewChanged"), this, [this](QVariantList &) {
        vb::guarded(QStringLiteral("frmCalendar.calEvents_ViewChanged"), [this] {
            // A change of the months shown refills the day counts only; the lists depend on the
            // selected day, not on the months in view.
            if (!m_bLoading)
                RefreshCalendarDays();
        });
    });

    // Each pane is created with a splitter as parent and then placed in order by the addWidget
    // calls below.
    ListPane *events = AddPane(views::EventListConfig(QStringLiteral("CalEvents.glo")), split);
    ListPane *tasks = AddPane(tasksList(), top);
    events->grid()->setObjectName(QStringLiteral("dbgEvents"));
    tasks->grid()->setObjectName(QStringLiteral("dbgTasks"));
    top->addWidget(calEvents);
    top->addWidget(tasks->grid());
    top->setStretchFactor(1, 1);
    split->addWidget(top);
    split->addWidget(events->grid());
    split->setStretchFactor(1, 1);
    body()->addWidget(split, 1);
    // Events are the active pane at start.
    SetActivePane(events);

    // The day goes in as a bound parameter, read from the calendar each time a list loads.
    events->BuildWhere = [this] { return ListCondition(QStringLiteral("EventDate = ?"), {SelectedDate()}); };
    tasks->BuildWhere = [this] { return ListCondition(QStringLiteral("TaskDate = ?"), {SelectedDate()}); };
    events->TransformField(QStringLiteral("Status"), [](const QVariant &value) -> QVariant {
        // A null status stays null, unlike the accounts type, which becomes an empty string.
        return value.isNull() ? QVariant() : QVariant(modCommon::GetEventStatusText(value.toInt()));
    });

    // The active control is the one that last took the focus, whatever part of it holds
    // the focus; menus and other windows taking it change nothing.
    WatchFocus([this](QWidget *now) {
        // The checks run calendar, events, tasks, and the first match wins.
        if (Within(calEvents, now))
            CalendarFocused();
        else if (Within(EventsPane()->grid(), now))
            PaneFocused(EventsPane());
        else if (Within(TasksPane()->grid(), now))
            PaneFocused(TasksPane());
    });
}

// ---------------------------------------------------------------- the calendar

QDate frmCalendar::SelectedDate() const
{
    return views::CalendarDate(calEvents);
}

QString frmCalendar::SelectedDateText() const
{
    // Month first with leading zeros, whatever the machine's date settings.
    return SelectedDate().toString(QStringLiteral("MM/dd/yyyy"));
}

void frmCalendar::LoadViewOptions()
{
    // A missing or unusable stored day selects today.
    views::ShowCalendarDate(calEvents, views::StoredDay(kSection, Clock::today()));
}

void frmCalendar::SaveViewOptions()
{
    // Writes the selected day as three numbers under Options\Calendar.
    views::StoreDay(kSection, SelectedDate());
}

void frmCalendar::RefreshCalendarDays()
{
    try {
        views::FillCalendarDays(calEvents);
    } catch (...) {
        // The cells are cleared already, so no old number stays behind.
        modCommon::HandleError(QStringLiteral("frmCalendar.RefreshCalendarDays"));
    }
}

// ---------------------------------------------------------------- lists

void frmCalendar::loadPane(ListPane *pane)
{
    try {
        // The wait cursor lasts only through the load; a failure empties the grid so no rows of
        // another day remain, and then reports.
        ui::WaitCursor wait;
        pane->LoadResultsGrid();
    } catch (...) {
        pane->EmptyGrid();
        modCommon::HandleError(QStringLiteral("frmCalendar.LoadResultsGrid"));
    }
    // Tool states are sent only when a host is attached.
    if (Host())
        ReportToolStates();
}

void frmCalendar::LoadEventsGrid()
{
    loadPane(EventsPane());
}

void frmCalendar::LoadTasksGrid()
{
    loadPane(TasksPane());
}

void frmCalendar::LoadResultsGrid()
{
    // Day counts come first, then the two lists; each step reports its own failure, so one failing
    // does not stop the others.
    RefreshCalendarDays();
    LoadEventsGrid();
    LoadTasksGrid();
}

// ---------------------------------------------------------------- states

void frmCalendar::CalendarFocused()
{
    // Calendar focus makes the events pane active, so commands that go by the active pane act on
    // events; New keeps its last state.
    if (m_calendarActive)
        return;
    m_calendarActive = true;
    SetActivePane(EventsPane());
    if (Host())
        ReportToolStates();
}

void frmCalendar::PaneFocused(ListPane *pane)
{
    // Nothing changes when that pane is already active and the calendar was not.
    if (!m_calendarActive && pane == ActivePane())
        return;
    m_calendarActive = false;
    SetActivePane(pane);
    // New stays as the last list left it while the calendar has the focus.
    m_newEnabled = pane == TasksPane() || Permission(EventsPane()) == 1;
    if (Host())
        ReportToolStates();
}

bool frmCalendar::ToolEnabled(const QString &tool) const
{
    // Checked in order: New from the stored flag, Print against the events pane whatever is
    // active, Delete off while the calendar is active, five view tools always on, and the rest by
    // Allowed(tool).
    if (tool == QLatin1String("New"))
        return m_newEnabled;
    if (tool == QLatin1String("Print"))
        return Allowed(tool, EventsPane());
    if (m_calendarActive && tool == QLatin1String("Delete"))
        return false;
    for (const char *always : {"Refresh", "Grouping", "Filtering", "AutoPreview", "Customize"})
        if (tool == QLatin1String(always))
            return true;
    return Allowed(tool);
}

// ---------------------------------------------------------------- commands

bool frmCalendar::NewItem()
{
    // With the calendar active the events pane is active too, so New makes an event when the
    // events permission is 1 and a task otherwise.
    if (ActivePane() == EventsPane() && Permission(EventsPane()) == 1)
        CreateEvent();
    else
        CreateTask();
    return false;
}

void frmCalendar::CreateEvent()
{
    try {
        auto event = std::make_shared<clsEvent>();
        // The new event starts on the selected day, given as month-first text.
        event->setEventDate(SelectedDateText());
        if (!views::RunNewEventWizard(this, event))
            return;
        // Counts and events reload only when the wizard says the event may have been stored.
        RefreshCalendarDays();
        LoadEventsGrid();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmCalendar.CreateEvent"));
    }
}

void frmCalendar::CreateTask()
{
    try {
        auto task = std::make_shared<clsTask>();
        task->setDueDate(SelectedDateText());
        if (views::EditTask(this, task))
            LoadTasksGrid();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmCalendar.CreateTask"));
    }
}

void frmCalendar::OpenSelected(ListPane *pane)
{
    if (!pane->HasSelection())
        return;
    if (pane == TasksPane()) {
        // Tasks open without the permission check that events get; the list reloads when EditTask
        // reports true.
        if (views::EditTask(this, views::LoadRecord<clsTask>(pane->FirstSelectedKey())))
            LoadTasksGrid();
        return;
    }
    if (Permission(pane) == 3)
        return;
    // The event is read afresh; a save (1) refills the counts and the events list.
    if (views::RunEditor(QStringLiteral("frmEvent"), this, views::LoadRecord<clsEvent>(pane->FirstSelectedKey()))
        == 1) {
        RefreshCalendarDays();
        LoadEventsGrid();
    }
}

bool frmCalendar::CopyItem()
{
    // Tasks are copied only when the tasks list was focused last; with the calendar active, Copy
    // acts on the selected event.
    if (!m_calendarActive && ActivePane() == TasksPane()) {
        if (Allowed(QStringLiteral("Copy"), TasksPane())) {
            views::CopyTask(TasksPane()->FirstSelectedKey());
            LoadTasksGrid();
        }
        return false;
    }
    CopyEvent();
    return false;
}

void frmCalendar::CopyEvent()
{
    if (!Allowed(QStringLiteral("Copy"), EventsPane()))
        return;
    // Counts refresh after the copy as well as the events list, since the copy is another event.
    views::LoadRecord<clsEvent>(EventsPane()->FirstSelectedKey())->Copy(true);
    RefreshCalendarDays();
    LoadEventsGrid();
}

bool frmCalendar::DeleteItem()
{
    // The calendar itself has nothing to delete.
    if (m_calendarActive || !Allowed(QStringLiteral("Delete")))
        return false;
    if (ActivePane() == TasksPane()) {
        views::DeleteTasks(TasksPane());
        return false;
    }
    // Tasks go to DeleteTasks; events go through the pane here so the counts are refreshed
    // afterwards, on success and failure alike.
    try {
        EventsPane()->DeleteSelected();
    } catch (...) {
        // Events deleted before the failure are gone from the day numbers too.
        RefreshCalendarDays();
        throw;
    }
    RefreshCalendarDays();
    return false;
}

bool frmCalendar::PrintItem()
{
    ListPane *events = EventsPane();
    if (!events->HasSelection()) {
        // Printing always uses the events list, whichever pane is active.
        vb::MsgBox(QStringLiteral("Please select an event to print"), vb::vbInformation);
        return false;
    }
    // A pane permission of 3 skips the dialog without a message.
    if (Permission(events) != 3)
        views::RunPrintDialog(this, events->GetSelectedKeys());
    return false;
}

void frmCalendar::Customize()
{
    // Customize does nothing while the calendar is active.
    if (!m_calendarActive)
        ListViewBase::Customize();
}
