#pragma once

#include "platform/runtime/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The one place that turns values into text. Implements the VB format strings
// the system uses, always in US English whatever the machine's locale:
//   dates/times  "mm/dd/yyyy", "MM/DD/YYYY", "mmmm d, yyyy", "yyyymmdd", "hhnnss",
//                "mm/dd/yyyy hh:nn:ss am/pm", "h:nn AM/PM", "hh:nn AM/PM", "h:nn ap",
//                named "General Date", "Long Date", "Medium Date", "Short Date",
//                "Long Time", "Medium Time", "Short Time"
//   numbers      "#,##0", "#,###", "#0", "0.000", "0.0", "00", "0000", "$#,##0.00",
//                sections separated by ";", named "Currency", "Fixed", "Standard",
//                "General Number", "Percent", "Yes/No", "True/False", "On/Off"
//   text masks   "@", "&", "!", "<", ">", "\x" and literals, e.g. "!(@@@) @@@ - @@@@ ext. @@@@@"
// An empty format gives the value's plain text (as CStr would); a null value gives "".
//
// Details worth knowing:
// - "ap" (the time edits' marker) shows "am"/"pm"; "AP" shows "AM"/"PM".
// - "m" right after an hour or right before seconds means minutes ("hh:mm").
// - Numbers round half away from zero on their 15 significant digits (2.675 -> "2.68");
//   Currency values are formatted from their exact decimal. A negative value that rounds
//   to zero shows as zero, without sign or parentheses.
// - Text masks fill from the right unless "!" is given; "@" shows a blank where no
//   character is left, "&" nothing. Characters beyond the placeholders are kept.
// - A text value is read as a date or number when the format asks for one; a text
//   that cannot be read so comes back unchanged.
namespace vb {

// firstDayOfWeek counts "w" and "ww": 1 Sunday (also 0, the system's) ... 7 Saturday.
QString Format(const QVariant &value, const QString &format = {}, int firstDayOfWeek = 1);

// CStr: the plain text of a value (dates "M/d/yyyy h:mm:ss AM", numbers shortest form, ...).
QString toText(const QVariant &value);

QString formatDateTime(const QDateTime &value, const QString &format);
QString formatNumber(double value, const QString &format);
QString formatString(const QString &value, const QString &mask);

// "M/d/yyyy".
QString formatShortDate(const QDate &date);
// A time of day with a VB time format; the default is the system's "h:nn AM/PM".
QString formatTime(const QTime &time, const QString &format = QStringLiteral("h:nn AM/PM"));
// "$#,##0.00"; negative amounts in parentheses: "($1,234.50)".
QString formatCurrency(const Currency &amount);

// A value of a number type (Currency and Boolean count as numbers); text never does.
bool isNumberValue(const QVariant &v);

}  // namespace vb
