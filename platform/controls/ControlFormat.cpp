/*
 * Turns dates, times and Currency values into display text through the vb runtime formatters, and
 * parses typed text back, so every control shares one set of forms. An invalid date or time
 * formats as an empty string. Each parser returns false on failure and writes its output only when
 * parsing succeeds and the output pointer is not null.
 */
#include "platform/controls/ControlFormat.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

namespace ControlFormat {

QString shortDate(const QDate &date)
{
    return date.isValid() ? vb::formatShortDate(date) : QString();
}

QString time(const QTime &t)
{
    return t.isValid() ? vb::formatTime(t) : QString();
}

QString number(Currency value, int decimals, bool thousands)
{
    // Decimals are clamped to 0..4, so a request for 6 gives four zeros after the point and -1
    // gives none.
    decimals = qBound(0, decimals, 4);
    QString fmt = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        fmt += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return vb::formatNumber(value.toDouble(), fmt);
}

QString currency(Currency value)
{
    return vb::formatCurrency(value);
}

QString plain(Currency value, int decimals)
{
    QString s = number(value, decimals, false);
    // Trailing zeros are trimmed only after a decimal point, so "1200" keeps its zeros while
    // "1234.50" becomes "1234.5" and "3.00" becomes "3".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // When trimming leaves "-0", it is shown as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

bool parseDate(const QString &text, QDate *date)
{
    const auto d = vb::parseDate(text);
    if (!d || !d->isValid())
        return false;
    if (date)
        *date = *d;
    return true;
}

bool parseTime(const QString &text, QTime *time)
{
    const auto t = vb::parseTime(text);
    if (!t || !t->isValid())
        return false;
    if (time)
        *time = *t;
    return true;
}

bool parseNumber(const QString &text, Currency *value)
{
    bool ok = false;
    const Currency c = Currency::fromString(text, &ok);
    if (ok && value)
        *value = c;
    return ok;
}

}  // namespace ControlFormat
