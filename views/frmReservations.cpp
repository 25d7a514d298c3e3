/*
 * Shows one day's venue reservations on a Schedule: each venue is a row keyed by its VenueNum, and
 * each reservation is a bar keyed "ReservationNum*EventNum" and coloured by the event's status.
 * Picking a day on the calendar resets the schedule's one-day range and reloads the venues, then
 * the bars. Moving a bar saves its event at once in schReservations_BarChanged. Drawing a bar
 * records it and starts a 10 ms timer, whose handler runs the new-event wizard. m_bLoading hides
 * the bars a load adds from BarAdded, and m_bOpening hides the calendar events raised while the
 * stored day is shown.
 */
#include "views/frmReservations.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "common/modForms.h"
#include "ftora700/clsDeleter.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsQuery.h"
#include "ftora700/clsReservation.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Events.h"
#include "platform/controls/Schedule.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/WaitCursor.h"
#include "views/ListViewBase.h"
#include "views/ViewKit.h"
#include "views/ViewOptions.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The options section the chosen day is read from on opening and written to on unloading.
const QString kSection = QStringLiteral("Options\\Reservations");
// The permission area every check in this view asks about.
const QString kEvents = QStringLiteral("Events");
// Day 0 of the schedule's day numbers: 1900-01-31 is day 30.
const QDate kDayZero(1900, 1, 1);

// Turns a minute of the day into clock text. For example, 810 becomes 13:30, shown as "1:30 PM";
// only the time part of the fixed date is used.
QString timeText(int minute)
{
    return vb::Format(QDateTime(QDate(1899, 12, 30), QTime(minute / 60, minute % 60)), QStringLiteral("h:nn AM/PM"));
}

}  // namespace

frmReservations::frmReservations(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReservations"));
    calEvents = views::CreateMonthCalendar(this, 3);

    schReservations = new Schedule(this);
    schReservations->setObjectName(QStringLiteral("schReservations"));
    timSchedule = new QTimer(this);
    timSchedule->setObjectName(QStringLiteral("timSchedule"));
    // The 10 ms single run lets BarAdded return to the event loop before the drawn bar is handled.
    timSchedule->setInterval(10);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(calEvents);
    layout->addWidget(schReservations, 1);
    setTabOrder(calEvents, schReservations);

    // Calls with fewer than three arguments are dropped, not treated as a date.
    com::connectEvent(calEvents, QStringLiteral("DateSelected"), this, [this](QVariantList &args) {
        vb::guarded(QStringLiteral("frmReservations.calEvents_DateSelected"), [&] {
            if (args.size() >= 3)
                calEvents_DateSelected(args[0].toInt(), args[1].toInt(), args[2].toInt());
        });
    });
    // When the calendar shows other months, their day marks are filled in. This is skipped while
    // LoadViewOptions moves the calendar.
    com::connectEvent(calEvents, QStringLiteral("ViewChanged"), this, [this](QVariantList &) {
        vb::guarded(QStringLiteral("frmReservations.calEvents_ViewChanged"), [this] {
            if (!m_bOpening)
                RefreshCalendarDays();
        });
    });
    connect(schReservations, &Schedule::BarAdded, this,
            vb::guard(QStringLiteral("frmReservations.schReservations_BarAdded"),
                      [this](int row, int bar) { schReservations_BarAdded(row, bar); }));
    connect(schReservations, &Schedule::BarSelected, this,
            vb::guard(QStringLiteral("frmReservations.schReservations_BarSelected"),
                      [this] { schReservations_BarSelected(); }));
    connect(
        schReservations, &Schedule::BarDeselected, this,
        vb::guard(QStringLiteral("frmReservations.schReservations_BarDeselected"), [this] { ReportNoSelection(); }));
    connect(schReservations, &Schedule::BarChanged, this,
            vb::guard(QStringLiteral("frmReservations.schReservations_BarChanged"),
                      [this](int row, int bar) { schReservations_BarChanged(row, bar); }));
    connect(schReservations, &Schedule::BarDblClick, this,
            vb::guard(QStringLiteral("frmReservations.schReservations_DblClick"), [this] { OpenSelected(); }));
    connect(schReservations, &Schedule::MouseUp, this,
            vb::guard(QStringLiteral("frmReservations.schReservations_MouseUp"),
                      [this](int button) { schReservations_MouseUp(button); }));
    connect(timSchedule, &QTimer::timeout, this,
            vb::guard(QStringLiteral("frmReservations.timSchedule_Timer"), [this] { timSchedule_Timer(); }));
}

frmReservations::~frmReservations() = default;

// ---------------------------------------------------------------- opening

void frmReservations::Display(ViewHost *host)
{
    // InitializeView sets the schedule range from the stored day before the view shows. The bars
    // are read last, after the tools are set and the empty view is painted.
    m_objHost = host;
    InitializeView();
    ui::WaitCursor wait;
    show();
    // Only Refresh starts enabled; Edit, Copy, Delete and Print wait for
    // schReservations_BarSelected.
    for (const char *tool : {"New", "Edit", "Copy", "Delete", "Print"})
        m_objHost->SetMenuItemStates(QString::fromLatin1(tool), false, true);
    m_objHost->SetMenuItemStates(QStringLiteral("Refresh"), true, true);
    for (const char *tool : {"Grouping", "Filtering", "AutoPreview", "Customize"})
        m_objHost->SetMenuItemStates(QString::fromLatin1(tool), false, true);
    // These popup entries are set with false as the third argument, unlike the tools above.
    for (const char *tool : {"PopupSeparator2", "CreateAccount", "PopupSeparator3", "ComposeMail", "GoToWeb",
                             "PopupSeparator4", "WriteLetter"})
        m_objHost->SetMenuItemStates(QString::fromLatin1(tool), false, false);
    // The empty view is painted before the reservations are read; no events run meanwhile.
    repaint();
    RefreshCalendarDays();
    LoadSchedule();
}

void frmReservations::InitializeView()
{
    LoadViewOptions();
    // The schedule always covers exactly one day, the calendar's selected day.
    const int day = GetScheduleDay(SelectedDate());
    schReservations->SetDateRange(day, day);
}

void frmReservations::LoadViewOptions()
{
    // With no stored day, today is shown.
    const QDate date = views::StoredDay(kSection, Clock::today());
    // m_bOpening is set so the calendar events raised by ShowCalendarDate do not reload anything.
    // It is cleared before rethrowing, so later calendar events are not ignored for good.
    m_bOpening = true;
    try {
        views::ShowCalendarDate(calEvents, date);
    } catch (...) {
        m_bOpening = false;
        throw;
    }
    m_bOpening = false;
}

void frmReservations::SaveViewOptions()
{
    views::StoreDay(kSection, SelectedDate());
}

QDate frmReservations::SelectedDate() const
{
    return views::CalendarDate(calEvents);
}

// ---------------------------------------------------------------- helpers

int frmReservations::GetScheduleDay(const QDate &date)
{
    return int(kDayZero.daysTo(date));
}

int frmReservations::GetScheduleMinute(const QTime &time)
{
    // Seconds are dropped: 13:45:59 gives 825.
    return time.hour() * 60 + time.minute();
}

uint frmReservations::StatusColor(int status)
{
    // Maps a status to a bar colour; any other status gives 0.
    switch (status) {
    case 0:
        return 0x00FF00u;  // Proposal: green
    case 1:
        return 0xFF0000u;  // Booked - No Contract: blue
    case 2:
        return 0xFFFF00u;  // Booked - With Contract: cyan
    case 3:
        return 0x0000FFu;  // Cancelled: red
    case 4:
        return 0x00FFFFu;  // Executed: yellow
    default:
        return 0;
    }
}

qint64 frmReservations::GetReservationNum(int row, int bar) const
{
    const QString key = schReservations->BarKey(row, bar);
    // For the key "120*45" this gives 120. An empty key, as on a drawn bar not yet stored, gives
    // 0.
    return key.isEmpty() ? 0 : key.section(QLatin1Char('*'), 0, 0).toLongLong();
}

qint64 frmReservations::GetEventNum(int row, int bar) const
{
    const QString key = schReservations->BarKey(row, bar);
    // Takes everything after the first '*': "120*45" gives 45.
    return key.isEmpty() ? 0 : key.section(QLatin1Char('*'), 1).toLongLong();
}

int frmReservations::FindVenueRow(const QString &venue) const
{
    // Rows are numbered from 1 and compared by key text; 0 means the venue has no row.
    for (int row = 1; row <= schReservations->RowCount(); ++row)
        if (schReservations->RowKey(row) == venue)
            return row;
    return 0;
}

bool frmReservations::HasSelectedBar() const
{
    const int row = schReservations->SelectedRow();
    const int bar = schReservations->SelectedBar();
    // Rejects selection numbers outside the schedule, such as the 0, 0 that DeleteItem leaves.
    return row >= 1 && row <= schReservations->RowCount() && bar >= 1 && bar <= schReservations->BarCount(row);
}

void frmReservations::ReportNoSelection()
{
    // Does nothing until Display has set the host.
    if (!m_objHost)
        return;
    for (const char *tool : {"Edit", "Copy", "Delete", "Print"})
        m_objHost->SetMenuItemStates(QString::fromLatin1(tool), false, true);
}

// ---------------------------------------------------------------- loading

void frmReservations::LoadSchedule()
{
    // The venue rows must exist first, because FindVenueRow places each bar by its venue's row
    // key.
    LoadVenues();
    LoadReservations();
}

void frmReservations::LoadVenues()
{
    // An empty where reads every venue. If the query fails to open, the schedule is left with no
    // rows.
    schReservations->ClearRows();
    clsQuery query;
    query.setSource(QStringLiteral("Venues"));
    query.setWhere(QString());
    query.Fields().Add(QStringLiteral("VenueNum"), QStringLiteral("Venue Number"), QString(), 0);
    query.Fields().Add(QStringLiteral("VenueName"), QStringLiteral("Venue Name"), QString(), 0);
    if (!query.Open())
        return;
    while (!query.BOF() && !query.IsEOF()) {
        const int row = schReservations->AddRow(query.Fields().Item("VenueName").Value().toString());
        schReservations->SetRowKey(row, QString::number(query.Fields().Item("VenueNum").Value().toLongLong()));
        query.MoveNext();
    }
}

void frmReservations::LoadReservations()
{
    try {
        // Set while bars are added, so schReservations_BarAdded ignores the load's own bars.
        m_bLoading = true;
        schReservations->ClearBars();
        // The day numbers are turned back into dates: day 0 becomes 1900-01-01.
        const QDate from = kDayZero.addDays(schReservations->FirstDay());
        const QDate to = kDayZero.addDays(schReservations->LastDay());
        clsQuery query;
        query.setSource(QStringLiteral("Events INNER JOIN Reservations ON Events.EventNum = Reservations.EventNum"));
        query.setWhere(QStringLiteral("EventDate BETWEEN ? AND ?"), {from, to});
        const char *fields[][2] = {{"EventName", "Event Name"},
                                   {"EventDate", "Event Date"},
                                   {"Status", "Status"},
                                   {"ReservationNum", "Reservation Number"},
                                   {"Events.EventNum", "Event Number"},
                                   {"VenueNum", "VenueNum"},
                                   {"BlockFrom", "Block From"},
                                   {"BlockTo", "Block To"}};
        for (const auto &f : fields)
            query.Fields().Add(QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), QString(), 0);
        int earliest = 0;
        int earliestRow = 0;
        if (query.Open()) {
            const clsQueryFields &q = query.Fields();
            for (; !query.BOF() && !query.IsEOF(); query.MoveNext()) {
                const int row = FindVenueRow(QString::number(q.Item("VenueNum").Value().toLongLong()));
                const QVariant blockFrom = q.Item("BlockFrom").Value();
                const QVariant blockTo = q.Item("BlockTo").Value();
                const QDateTime eventDate = q.Item("EventDate").Value().toDateTime();
                // A reservation of a venue without a row, or without its times, has no place.
                if (!row || blockFrom.isNull() || blockTo.isNull() || !eventDate.isValid())
                    continue;
                const int start = GetScheduleMinute(blockFrom.toDateTime().time());
                const int end = GetScheduleMinute(blockTo.toDateTime().time());
                const int day = GetScheduleDay(eventDate.date());
                // A block that ends before it starts runs past midnight.
                const int endDay = end < start ? day + 1 : day;
                // The key carries both numbers, for example "120*45", for GetReservationNum and
                // GetEventNum.
                const QString key = QString::number(q.Item("ReservationNum").Value().toLongLong()) + QLatin1Char('*')
                    + QString::number(q.Item("Events.EventNum").Value().toLongLong());
                const int bar = schReservations->AddBar(row, day, start, endDay, end, key);
                schReservations->SetBarText(row, bar, q.Item("EventName").Value().toString());
                schReservations->SetBarColor(row, bar, StatusColor(q.Item("Status").Value().toInt()));
                // Earliest 0 stands for none yet, so a bar starting at midnight never sets it.
                if (earliest == 0 || start < earliest) {
                    earliest = start;
                    earliestRow = row;
                }
            }
        }
        m_bLoading = false;
        // Rows are locked only after the bars are in place.
        LockRows();
        // The earliest bar a column in from the left and a row down from the top; halves of
        // a column go to the even column.
        const int unit = schReservations->MinutesPerColumn();
        // Rounds the earliest start to a column. With 30 minutes a column, 8:15 (495) gives column
        // 16 with rest 15; the half stays on even column 16, and the first visible column is 15.
        // 8:45 (525) gives odd column 17, which rounds up to 18, and the first visible column is
        // 17.
        int column = earliest / unit;
        const int rest = earliest % unit;
        if (2 * rest > unit || (2 * rest == unit && column % 2 == 1))
            ++column;
        schReservations->SetFirstVisibleColumn(column >= 1 ? column - 1 : 0);
        // Row 1 stays on top; any later row is shown one row below the top.
        if (earliestRow)
            schReservations->SetTopRow(earliestRow >= 2 ? earliestRow - 1 : earliestRow);
    } catch (...) {
        // Cleared on failure too, otherwise every bar the user draws later would be ignored.
        m_bLoading = false;
        modCommon::HandleError(QStringLiteral("frmReservations.LoadReservations"));
    }
    // The reload took the selection with it.
    if (!m_bNewBarPending)
        ReportNoSelection();
}

void frmReservations::LockRows()
{
    // Bars can be changed only at permission level 1 and on a day that is today or later.
    const bool locked = modCommon::GetUserPermission(kEvents) != 1 || SelectedDate() < Clock::today();
    for (int row = 1; row <= schReservations->RowCount(); ++row)
        schReservations->SetRowLocked(row, locked);
}

void frmReservations::RefreshCalendarDays()
{
    views::FillCalendarDays(calEvents);
}

void frmReservations::RefreshDisplay()
{
    // Keeps the venue rows; RefreshView also reloads them.
    RefreshCalendarDays();
    LoadReservations();
}

void frmReservations::RefreshView()
{
    RefreshCalendarDays();
    LoadSchedule();
}

// ---------------------------------------------------------------- calendar

void frmReservations::calEvents_DateSelected(int year, int month, int day)
{
    // While LoadViewOptions shows the stored day, InitializeView sets the range instead.
    if (m_bOpening)
        return;
    const QDate date(year, month, day);
    // An impossible date from the calendar is ignored.
    if (!date.isValid())
        return;
    schReservations->SetDateRange(GetScheduleDay(date), GetScheduleDay(date));
    LoadSchedule();
}

// ---------------------------------------------------------------- schedule

void frmReservations::schReservations_BarAdded(int row, int bar)
{
    if (m_bLoading)
        return;
    // Only the last bar drawn before the timer fires is remembered.
    m_bNewBarPending = true;
    m_iNewRow = row;
    m_iNewBar = bar;
    timSchedule->start();
}

void frmReservations::schReservations_BarSelected()
{
    // Edit and Print are enabled unless the level is 3; Delete is enabled only at level 1. Nothing
    // is reported while a drawn bar is pending.
    if (m_bNewBarPending || !m_objHost)
        return;
    const int level = modCommon::GetUserPermission(kEvents);
    m_objHost->SetMenuItemStates(QStringLiteral("Edit"), level != 3, true);
    m_objHost->SetMenuItemStates(QStringLiteral("Delete"), level == 1, true);
    m_objHost->SetMenuItemStates(QStringLiteral("Print"), level != 3, true);
}

void frmReservations::schReservations_MouseUp(int button)
{
    // Button 2 opens the host's popup menu.
    if (button == 2 && m_objHost)
        m_objHost->DisplayPopupMenu();
}

void frmReservations::schReservations_BarChanged(int row, int bar)
{
    // Decides whether the bars are read again at the end to match what is stored.
    bool reload = false;
    try {
        ui::WaitCursor wait;
        const qint64 eventNum = GetEventNum(row, bar);
        const qint64 reservationNum = GetReservationNum(row, bar);
        auto event = std::make_shared<clsEvent>();
        // The whole event is loaded and edited; only its date and this one reservation change.
        event->Load(eventNum);
        event->BeginEdit();
        const int startDay = schReservations->BarStartDay(row, bar);
        // The event date is the bar's start day at midnight.
        event->setEventDate(QDateTime(kDayZero.addDays(startDay), QTime(0, 0)));
        // The reservation is found in the event's collection by its number followed by '*'.
        auto reservation = event->Reservations().Item(QString::number(reservationNum) + QLatin1Char('*'));
        reservation->setVenueNum(schReservations->RowKey(row).toLongLong());
        reservation->setBlockFrom(timeText(schReservations->BarStartMinute(row, bar)));
        // The end day follows from the times: a block that ends before it starts runs past midnight.
        reservation->setBlockTo(timeText(schReservations->BarEndMinute(row, bar)));
        // Going on editing after another user's change keeps the bar where the user put it.
        const views::SaveOutcome outcome =
            views::SaveEdited(*event, QStringLiteral("frmReservations.schReservations_BarChanged"));
        // Refused and Reload read the bars again. KeepEditing leaves the bar where it is.
        reload = outcome == views::SaveOutcome::Refused || outcome == views::SaveOutcome::Reload;
        if (outcome == views::SaveOutcome::Saved) {
            // The key is rebuilt with the number the event has after saving.
            schReservations->SetBarKey(
                row, bar, QString::number(reservationNum) + QLatin1Char('*') + QString::number(event->EventNum()));
            // Moved to another day, the reservation is no longer one of this day's.
            if (startDay != schReservations->FirstDay()) {
                reload = true;
                RefreshCalendarDays();
            }
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmReservations.schReservations_BarChanged"));
        // After any error the bars are read again, so none is left at a time that was not stored.
        reload = true;
    }
    // A refused change would leave the bar at a time that was never stored.
    if (reload)
        LoadReservations();
}

void frmReservations::timSchedule_Timer()
{
    // Runs once for each drawn bar.
    timSchedule->stop();
    const int row = m_iNewRow;
    const int bar = m_iNewBar;
    // Removes the drawn bar only if it is still there and still has no key, so a bar from a load
    // is never removed.
    const auto removeDrawnBar = [&] {
        if (row >= 1 && row <= schReservations->RowCount() && bar >= 1 && bar <= schReservations->BarCount(row)
            && schReservations->BarKey(row, bar).isEmpty())
            schReservations->RemoveBar(row, bar);
    };
    try {
        // If the drawn bar is no longer there, for example after a reload, nothing is created.
        if (row < 1 || row > schReservations->RowCount() || bar < 1 || bar > schReservations->BarCount(row)) {
            m_bNewBarPending = false;
            return;
        }
        // The new event starts on the bar's day, on premise, with one reservation of the row's
        // venue from the bar's start to its end.
        auto event = std::make_shared<clsEvent>();
        {
            ui::WaitCursor wait;
            const qint64 venueNum = schReservations->RowKey(row).toLongLong();
            const QDate date = kDayZero.addDays(schReservations->BarStartDay(row, bar));
            event->setEventDate(QDateTime(date, QTime(0, 0)));
            event->setOnPremise(true);
            event->Reservations().Add(venueNum, timeText(schReservations->BarStartMinute(row, bar)),
                                      timeText(schReservations->BarEndMinute(row, bar)));
        }
        // The wizard's window is owned here and destroyed when the method leaves.
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmNewEvent"), this->window()));
        auto *wizard = modForms::As<clsINewEventWizard>(window.get());
        wizard->SetObject(event);
        // A result of 1 means the wizard finished; any other result removes the drawn bar.
        if (wizard->DoModal() == 1) {
            bool stored = true;
            // Either the event editor takes the event on, or the event is stored here.
            if (wizard->ProceedToEventDetails()) {
                views::RunEditor(QStringLiteral("frmEvent"), this, event);
            } else {
                // As the events view does: the event the user finished is kept.
                try {
                    event->ApplyEdit();
                } catch (const AppError &e) {
                    // Only broken rules are handled here. Any other error goes to the outer
                    // handler, which reports it and removes the drawn bar.
                    if (e.number() != AppError::kBrokenRules)
                        throw;
                    stored = false;
                    modCommon::ShowBrokenRules(*event->BrokenRules());
                    removeDrawnBar();
                }
            }
            // Reloading replaces the drawn bar with the stored reservation's bar and its key.
            if (stored) {
                RefreshCalendarDays();
                LoadSchedule();
            }
        } else {
            removeDrawnBar();
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmReservations.timSchedule_Timer"));
        removeDrawnBar();
    }
    // Reached after success, cancel or error; only the early return at the range check skips it.
    m_bNewBarPending = false;
    m_iNewRow = m_iNewBar = 0;
    ReportNoSelection();
}

// ---------------------------------------------------------------- commands

void frmReservations::OpenSelected()
{
    // Needs a selected bar and a permission level other than 3.
    if (!HasSelectedBar() || modCommon::GetUserPermission(kEvents) == 3)
        return;
    auto event =
        views::LoadRecord<clsEvent>(GetEventNum(schReservations->SelectedRow(), schReservations->SelectedBar()));
    views::RunEditor(QStringLiteral("frmEvent"), this, event);
    // The event may have changed, so the day marks and bars are read again; the rows stay.
    RefreshDisplay();
}

bool frmReservations::EditItem()
{
    OpenSelected();
    return false;
}

bool frmReservations::DeleteItem()
{
    // Only permission level 1 can delete.
    if (!HasSelectedBar() || modCommon::GetUserPermission(kEvents) != 1)
        return false;
    const int row = schReservations->SelectedRow();
    const int bar = schReservations->SelectedBar();
    clsDeleter deleter;
    // The reservation is deleted by its number, then its bar is removed without reloading, and the
    // selection is cleared.
    deleter.Delete(clsDeleter::Reservation, GetReservationNum(row, bar));
    schReservations->RemoveBar(row, bar);
    schReservations->SetSelectedBar(0, 0);
    ReportNoSelection();
    return false;
}

bool frmReservations::PrintItem()
{
    if (!HasSelectedBar() || modCommon::GetUserPermission(kEvents) == 3)
        return false;
    const qint64 eventNum = GetEventNum(schReservations->SelectedRow(), schReservations->SelectedBar());
    // The print dialog receives the event's number as a double in a one-item list.
    views::RunPrintDialog(this, {double(eventNum)});
    return false;
}

// ---------------------------------------------------------------- unload

void frmReservations::Unload()
{
    // Both closeEvent and DeferredDelete lead here; the flag makes the second call do nothing.
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    // Stopping the timer keeps a pending drawn bar from being handled after unload.
    timSchedule->stop();
    vb::guarded(QStringLiteral("frmReservations.Form_Unload"), [this] { SaveViewOptions(); });
}

bool frmReservations::event(QEvent *event)
{
    // A window deleted without being closed still saves its day.
    if (event->type() == QEvent::DeferredDelete)
        Unload();
    return QWidget::event(event);
}

void frmReservations::closeEvent(QCloseEvent *event)
{
    Unload();
    QWidget::closeEvent(event);
}
