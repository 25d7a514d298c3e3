#pragma once

#include "platform/runtime/Currency.h"

#include <QDate>
#include <QString>
#include <QTime>

// The few display forms and parsers the controls need, in one place so that
// every control shows dates, times and money the same way.
namespace ControlFormat {
QString shortDate(const QDate &date);  // M/d/yyyy
QString time(const QTime &time);  // h:mm AM/PM
QString currency(Currency value);  // $#,##0.00
// A fixed-point number with the given decimals, optional thousands separators.
QString number(Currency value, int decimals, bool thousands = false);
// Plain text of a value for editing: "1234.5", "-3".
QString plain(Currency value, int decimals);

// Dates in the forms people type: 12/14/2026, 12-14-26, 2026-12-14, "Dec 14, 2026".
bool parseDate(const QString &text, QDate *date);
// Times: "2:05 PM", "02:05 pm", "14:05", "2p", "2:05:30 AM".
bool parseTime(const QString &text, QTime *time);
// A number as typed or shown: "1234.5", "-3", "$1,234.56", "(12.00)".
bool parseNumber(const QString &text, Currency *value);
}  // namespace ControlFormat
