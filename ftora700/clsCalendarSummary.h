#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

// The entry of one day of the calendar: how many events fall on it.
class clsCalendarDay {
public:
    clsCalendarDay(const QDate &date, int count) : m_date(date), m_text(count) {}
    QDate Date() const { return m_date; }
    QDate DayDate() const { return m_date; }
    // The number the day cell shows.
    int Text() const { return m_text; }

private:
    QDate m_date;
    int m_text = 0;
};

// The days of a summary that have an entry, keyed by their date.
class clsCalendarDays {
public:
    int Count() const { return int(m_days.size()); }
    // By a date or its M/d/yyyy text; a day without an entry is the not-found error.
    const clsCalendarDay &Item(const QVariant &key) const;
    bool Exists(const QDate &date) const { return m_days.contains(date); }
    // The entries in date order.
    auto begin() const { return m_days.cbegin(); }
    auto end() const { return m_days.cend(); }

private:
    friend class clsCalendarSummary;
    QMap<QDate, clsCalendarDay> m_days;
};

// How many events fall on each day of a range, as the calendar's day cells show them. A
// day counts the events whose date is that day (whatever their status), exactly the rows
// the calendar's events list shows for it.
class clsCalendarSummary {
public:
    // One grouped read of the events from first to last (both included).
    void Load(const QDate &first, const QDate &last);
    const clsCalendarDays &Days() const { return m_days; }

private:
    clsCalendarDays m_days;
};
