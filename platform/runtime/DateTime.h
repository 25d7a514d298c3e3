#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// Dates and times as the run time sees them: fixed US English text forms and
// the automation date (days since 1899-12-30, the fraction is the time of day).
// All QDateTime values here are local time without zone arithmetic; results
// do not depend on the machine's time zone.
namespace vb {

// Accepts the stored form "yyyy-MM-dd HH:mm:ss" (and "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"),
// US entry forms "M/d/yyyy", "MM/DD/YYYY", "M/d/yy", "M-d-yyyy", month names
// ("March 7, 2003", "Mar 7 2003"), each optionally followed by a time; or a time alone
// (which lands on 1899-12-30). Times: "h:nn", "h:nn:ss", with "AM"/"PM"/"A"/"P" in any case.
// With Qt::UTC the result is the wall-clock date and time as written, free of the local
// zone's daylight-saving gaps (date arithmetic on stored values uses that form).
std::optional<QDateTime> parseDateTime(const QString &text, Qt::TimeSpec spec = Qt::LocalTime);
// Date part only; a text with a time is accepted and the time dropped.
std::optional<QDate> parseDate(const QString &text);
// "h:nn AM/PM", "hh:nn:ss", "h:nn ap", "14:30", "2 PM".
std::optional<QTime> parseTime(const QString &text);

// The database's stored text: "yyyy-MM-dd HH:mm:ss".
QString toStorageText(const QDateTime &value);
// The day a time alone belongs to.
QDate zeroDate();  // 1899-12-30
// Day of the week counted from firstDay (1 Sunday ... 7 Saturday): 1 for firstDay itself.
int weekdayFrom(const QDate &d, int firstDay);

// Automation date. Negative values follow the OLE rule: the integer part counts days
// back from 1899-12-30 and the fraction still runs forward from midnight
// (-1.25 is 1899-12-29 06:00). fromOADate rounds to the millisecond; an invalid
// QDateTime gives 0.
double toOADate(const QDateTime &value);
QDateTime fromOADate(double value, Qt::TimeSpec spec = Qt::LocalTime);

}  // namespace vb
