#pragma once

#include "common/clsIChildForm.h"

#include <QDate>
#include <QWidget>

#include <memory>

class QTimer;
class Schedule;

// The venue reservations of one day: every venue a row of a schedule, every reservation of
// an event on that day a bar in its venue's row, coloured by the event's status. A calendar
// of three months above it chooses the day. The user moves or stretches a bar to move the
// reservation (saved at once), draws a bar to start a new event there, and opens, deletes
// or prints a bar's event.
class frmReservations : public QWidget, public clsIChildForm {
    Q_OBJECT
public:
    explicit frmReservations(QWidget *parent = nullptr);
    ~frmReservations() override;

    // ---- clsIChildForm
    void Display(ViewHost *objHost) override;
    bool EditItem() override;
    bool DeleteItem() override;
    bool PrintItem() override;
    void RefreshView() override;

    // The day numbers, then the bars (the rows stay).
    void RefreshDisplay();
    // Saves the chosen day once; run when the window is unloaded.
    void Unload();

    // The calendar's selected date.
    QDate SelectedDate() const;
    static int GetScheduleDay(const QDate &date);
    static int GetScheduleMinute(const QTime &time);
    static uint StatusColor(int status);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *calEvents = nullptr;  // the calendar component's control
    Schedule *schReservations = nullptr;
    QTimer *timSchedule = nullptr;

    void InitializeView();
    void LoadViewOptions();
    void SaveViewOptions();
    void LoadSchedule();
    void LoadVenues();
    void LoadReservations();
    void RefreshCalendarDays();
    void LockRows();
    void OpenSelected();
    qint64 GetReservationNum(int row, int bar) const;
    qint64 GetEventNum(int row, int bar) const;
    int FindVenueRow(const QString &venue) const;
    bool HasSelectedBar() const;
    void ReportNoSelection();

    void calEvents_DateSelected(int year, int month, int day);
    void schReservations_BarAdded(int row, int bar);
    void schReservations_BarSelected();
    void schReservations_BarChanged(int row, int bar);
    void schReservations_MouseUp(int button);
    void timSchedule_Timer();

    ViewHost *m_objHost = nullptr;
    bool m_bLoading = false;
    bool m_bNewBarPending = false;
    bool m_bOpening = false;
    bool m_bUnloaded = false;
    // The bar the user drew, as the bar-added event named it.
    int m_iNewRow = 0;
    int m_iNewBar = 0;
};
