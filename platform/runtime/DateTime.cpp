/*
 * Reads US-style date and time text into QDateTime values, and converts them to storage text and
 * to automation dates counted from 1899-12-30. parseDateTime tries the ISO, numeric US,
 * month-first and day-first patterns in turn. Each hands its fields and any trailing time text to
 * combine, which checks the date and parses the time through parseTime. The compiled regexes are
 * built once in patterns() and shared by all calls.
 */
#include "platform/runtime/DateTime.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const char *const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};

// 1..12 for a full or three-letter month name (any case), else 0.
int monthFromName(const QString &name)
{
    const QString n = name.toLower();
    // A name shorter than three letters never matches. A three-letter name matches the start of a
    // month, and "sept" is taken as September, so "Mar" gives 3 and "Ma" gives 0.
    if (n.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const QString full = QLatin1String(kMonths[i]);
        if (full == n || (n.size() == 3 && full.startsWith(n)) || (n == QLatin1String("sept") && i == 8))
            return i + 1;
    }
    return 0;
}

// Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    if (digits.size() > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

const QString kTimePattern =
    QStringLiteral(R"((\d{1,2})(?::(\d{1,2}))?(?::(\d{1,2})(?:\.(\d{1,3}))?)?\s*(am|pm|a|p)?\.?)");

std::optional<QTime> timeFromMatch(const QRegularExpressionMatch &m, int first)
{
    const QString hourText = m.captured(first);
    const QString minuteText = m.captured(first + 1);
    const QString secondText = m.captured(first + 2);
    const QString msText = m.captured(first + 3);
    const QString marker = m.captured(first + 4).toLower();
    // A lone number is not a time ("14"); "2 PM" is.
    if (minuteText.isEmpty() && marker.isEmpty())
        return std::nullopt;
    int hour = hourText.toInt();
    const int minute = minuteText.isEmpty() ? 0 : minuteText.toInt();
    const int second = secondText.isEmpty() ? 0 : secondText.toInt();
    // Fraction digits are padded on the right to milliseconds: ".5" is 500 ms and ".05" is 50 ms.
    const int ms = msText.isEmpty() ? 0 : msText.leftJustified(3, QLatin1Char('0')).toInt();
    if (!marker.isEmpty()) {
        // With a marker, hours above 12 are rejected ("13 PM"). 12 AM becomes 0 and 12 PM stays
        // 12, so "12:30 a" is 00:30.
        if (hour > 12)
            return std::nullopt;
        const bool pm = marker.startsWith(QLatin1Char('p'));
        if (hour == 12)
            hour = pm ? 12 : 0;
        else if (pm)
            hour += 12;
    }
    const QTime t(hour, minute, second, ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// us needs the same separator twice through \2, so "3/7-2003" fails. monthFirst and dayFirst take
// a month name of 3 to 9 letters. The last group of each pattern is any trailing time text.
struct DatePatterns {
    QRegularExpression iso{QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:(?:\s+|T)(.+))?$)")};
    QRegularExpression us{QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+(.+))?$)")};
    QRegularExpression monthFirst{QStringLiteral(R"(^([A-Za-z]{3,9})\.?\s+(\d{1,2}),?\s+(\d{4})(?:\s+(.+))?$)")};
    QRegularExpression dayFirst{QStringLiteral(R"(^(\d{1,2})[-\s]([A-Za-z]{3,9})\.?[-\s](\d{4}|\d{2})(?:\s+(.+))?$)")};
    QRegularExpression time{QStringLiteral("^") + kTimePattern + QStringLiteral("$"),
                            QRegularExpression::CaseInsensitiveOption};
};

const DatePatterns &patterns()
{
    static const DatePatterns p;
    return p;
}

std::optional<QDateTime> combine(int year, int month, int day, const QString &timeText, Qt::TimeSpec spec)
{
    // QDate rejects impossible days such as February 30, so "2/30/2003" gives nullopt rather than
    // rolling over into March.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // Empty or blank time text means midnight; any other text must parse as a time, or the whole
    // value is rejected.
    if (!timeText.trimmed().isEmpty()) {
        const auto t = vb::parseTime(timeText);
        if (!t)
            return std::nullopt;
        time = *t;
    }
    return QDateTime(date, time, spec);
}

}  // namespace

namespace vb {

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

int weekdayFrom(const QDate &d, int firstDay)
{
    // dayOfWeek runs 1 Monday to 7 Sunday, and %7+1 turns that into 1 Sunday to 7 Saturday before
    // shifting by firstDay. A Monday with firstDay 2 gives (2-2+7)%7+1 = 1.
    return (d.dayOfWeek() % 7 + 1 - firstDay + 7) % 7 + 1;
}

std::optional<QTime> parseTime(const QString &text)
{
    const auto m = patterns().time.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return timeFromMatch(m, 1);
}

std::optional<QDateTime> parseDateTime(const QString &text, Qt::TimeSpec spec)
{
    const QString t = text.trimmed().simplified();
    if (t.isEmpty())
        return std::nullopt;
    const DatePatterns &p = patterns();
    // The first pattern that matches decides, even when its date then proves invalid: "2003-02-30"
    // fails without the other patterns being tried.
    if (auto m = p.iso.match(t); m.hasMatch())
        return combine(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4), spec);
    if (auto m = p.us.match(t); m.hasMatch())
        return combine(fullYear(m.captured(4)), m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5), spec);
    if (auto m = p.monthFirst.match(t); m.hasMatch()) {
        const int month = monthFromName(m.captured(1));
        if (month == 0)
            return std::nullopt;
        return combine(m.captured(3).toInt(), month, m.captured(2).toInt(), m.captured(4), spec);
    }
    if (auto m = p.dayFirst.match(t); m.hasMatch()) {
        const int month = monthFromName(m.captured(2));
        if (month == 0)
            return std::nullopt;
        return combine(fullYear(m.captured(3)), month, m.captured(1).toInt(), m.captured(4), spec);
    }
    if (const auto time = parseTime(t))
        return QDateTime(zeroDate(), *time, spec);
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString &text)
{
    const auto dt = parseDateTime(text);
    if (!dt)
        return std::nullopt;
    return dt->date();
}

QString toStorageText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

double toOADate(const QDateTime &value)
{
    if (!value.isValid())
        return 0.0;
    // Days are counted from 1899-12-30 through daysTo, so 1900-01-01 is 2.
    const double days = static_cast<double>(zeroDate().daysTo(value.date()));
    // For 1899-12-29 06:00, days is -1 and the fraction 0.25, giving -1.25.
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before 1899-12-30 the day counts backwards but the time still runs forwards.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromOADate(double value, Qt::TimeSpec spec)
{
    if (!std::isfinite(value))
        return {};
    const double whole = std::trunc(value);
    // The fraction is taken as positive even for negative values, so -1.25 becomes day -1 at
    // 06:00.
    const double fraction = std::fabs(value - whole);
    qint64 ms = std::llround(fraction * 86400000.0);
    qint64 days = static_cast<qint64>(whole);
    // Rounding to the millisecond can reach a full day (0.9999999999 rounds to 86400000 ms); that
    // carries into the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    const QDate date = zeroDate().addDays(days);
    if (!date.isValid())
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), spec);
}

}  // namespace vb
