// The dialect's date functions and date arithmetic as SQLite functions: the clock (Date, Now,
// Time), conversions to dates, date parts, DateAdd, DateDiff, DateSerial, TimeSerial, Format.
#include "dao/Functions_p.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

#include <limits>

namespace dao::detail::sqlfn {

namespace {

void fnDate(Ctx *ctx, int, Val **)
{
    // The clock's day at midnight, pinned to UTC so that only the date carries.
    resultDate(ctx, QDateTime(Clock::today(), QTime(0, 0), Qt::UTC));
}
void fnNow(Ctx *ctx, int, Val **)
{
    QDateTime now = Clock::now();
    // Milliseconds are dropped by rebuilding the time from hour, minute and second: 10:15:30.742
    // becomes 10:15:30.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    resultDate(ctx, now);
}
void fnTime(Ctx *ctx, int, Val **)
{
    const QTime t = Clock::now().time();
    // The time of day sits on vb::zeroDate(), so the value holds only a time; milliseconds are
    // dropped as in fnNow.
    resultDate(ctx, QDateTime(vb::zeroDate(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC));
}

void fnDatePlus(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    QDateTime d;
    double days = 0;
    if (!dateValue(a[0], &d) || !number(a[1], &days)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' + '%2'").arg(text(a[0]), text(a[1])));
        return;
    }
    // The days are added through the numeric serial form, so fractions add time: 1.5 adds a day
    // and twelve hours.
    resultDate(ctx, vb::fromOADate(vb::toOADate(d) + days, Qt::UTC));
}

void fnDateDiffDays(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    QDateTime x, y;
    if (!dateValue(a[0], &x) || !dateValue(a[1], &y)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' - '%2'").arg(text(a[0]), text(a[1])));
        return;
    }
    // The result is the first date minus the second in days, with fractions: 12:00 minus 06:00 on
    // the same day gives 0.25.
    sqlite3_result_double(ctx, vb::toOADate(x) - vb::toOADate(y));
}

void fnTimeValue(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (!dateValue(a[0], &d)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' is not a time").arg(text(a[0])));
        return;
    }
    // Only the time part is kept, placed on the zero date.
    resultDate(ctx, QDateTime(vb::zeroDate(), d.time(), Qt::UTC));
}

// A stored date as text, in the general date form; other values as they are.
void fnDateText(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    // Only text that fastDate reads as a date is reformatted; numbers and any other text pass
    // through text().
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT && fastDate(rawText(a[0]), &d))
        resultText(ctx, vb::Format(d, QStringLiteral("General Date")));
    else
        resultText(ctx, text(a[0]));
}
void fnCDate(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    convertTo(ctx, dbDate, a[0]);
}
void fnDateValue(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (!dateValue(a[0], &d)) {
        fail(ctx, errConversion, QStringLiteral("'%1' is not a date").arg(text(a[0])));
        return;
    }
    // Only the date part is kept, at midnight.
    resultDate(ctx, QDateTime(d.date(), QTime(0, 0), Qt::UTC));
}

// Shared by the date-part functions. On failure it has already reported the type mismatch, so
// callers just return.
bool argDate(Ctx *ctx, Val *v, QDateTime *d)
{
    if (!dateValue(v, d)) {
        fail(ctx, errTypeMismatch, QStringLiteral("'%1' is not a date").arg(text(v)));
        return false;
    }
    return true;
}

// The day of the week counted from the first day given (1 Sunday ... 7 Saturday; 0 or none: Sunday).
int firstDayOf(Val *v)
{
    // A missing argument (nullptr) or an SQL null gives Sunday.
    if (!v || isNull(v))
        return 1;
    const int f = sqlite3_value_int(v);
    // Values outside 1..7, such as 0 or 8, also fall back to Sunday.
    return f >= 1 && f <= 7 ? f : 1;
}
int weekday(const QDate &d, Val *firstDay)
{
    return vb::weekdayFrom(d, firstDayOf(firstDay));
}
// The first day of the week on or before a date.
QDate weekStart(const QDate &d, Val *firstDay)
{
    // Weekday 1 is the first day of the week, so the result steps back weekday minus 1 days: a
    // Wednesday with Sunday first is weekday 4 and goes back 3 days.
    return d.addDays(-(weekday(d, firstDay) - 1));
}

// Part selects the field: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second, 6 weekday, matching
// dao_year through dao_weekday in the registration.
template <int Part>
void fnPart(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(1)
    QDateTime d;
    if (!argDate(ctx, a[0], &d))
        return;
    int v = 0;
    switch (Part) {
    case 0:
        v = d.date().year();
        break;
    case 1:
        v = d.date().month();
        break;
    case 2:
        v = d.date().day();
        break;
    case 3:
        v = d.time().hour();
        break;
    case 4:
        v = d.time().minute();
        break;
    case 5:
        v = d.time().second();
        break;
    case 6:
        // Only the weekday reads an optional second argument, since dao_weekday is registered with
        // one and with two.
        v = weekday(d.date(), argc > 1 ? a[1] : nullptr);
        break;
    }
    sqlite3_result_int(ctx, v);
}

// Interval codes are compared case-insensitively; "d", "y" and "w" all add days, and "q" adds
// three months. addMonths and addYears clamp to the month's end, so January 31 plus one "m" gives
// the last day of February. An unknown code sets ok to false.
QDateTime addInterval(const QString &interval, qint64 n, const QDateTime &d, bool *ok)
{
    *ok = true;
    const QString i = interval.toLower();
    if (i == QLatin1String("yyyy"))
        return d.addYears(int(n));
    if (i == QLatin1String("q"))
        return d.addMonths(int(n * 3));
    if (i == QLatin1String("m"))
        return d.addMonths(int(n));
    if (i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w"))
        return d.addDays(n);
    if (i == QLatin1String("ww"))
        return d.addDays(n * 7);
    if (i == QLatin1String("h"))
        return d.addSecs(n * 3600);
    if (i == QLatin1String("n"))
        return d.addSecs(n * 60);
    if (i == QLatin1String("s"))
        return d.addSecs(n);
    *ok = false;
    return {};
}

void fnDateAdd(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(3)
    QDateTime d;
    qint64 n = 0;
    // The count must be whole and within the 32-bit range; either failed check ends the call
    // early.
    if (!toWhole(ctx, a[1], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n)
        || !argDate(ctx, a[2], &d))
        return;
    bool ok = false;
    // The interval is checked last, so a bad count or date is reported before a bad interval.
    const QDateTime r = addInterval(text(a[0]), n, d, &ok);
    if (!ok) {
        fail(ctx, errInvalidArgument, QStringLiteral("DateAdd interval '%1'").arg(text(a[0])));
        return;
    }
    resultDate(ctx, r);
}

// Counts boundaries crossed, not time elapsed: for "yyyy", December 31, 2023 to January 1, 2024
// gives 1. An optional fourth argument sets the first day of the week.
void fnDateDiff(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(3)
    Val *firstDay = argc > 3 ? a[3] : nullptr;
    QDateTime x, y;
    if (!argDate(ctx, a[1], &x) || !argDate(ctx, a[2], &y))
        return;
    const QString i = text(a[0]).toLower();
    qint64 r = 0;
    if (i == QLatin1String("yyyy")) {
        r = y.date().year() - x.date().year();
    } else if (i == QLatin1String("q")) {
        // Each date becomes year times 4 plus its quarter index: March 2024 is 2024*4+0 and April
        // is 2024*4+1, so the difference is 1.
        r = (y.date().year() * 4 + (y.date().month() - 1) / 3) - (x.date().year() * 4 + (x.date().month() - 1) / 3);
    } else if (i == QLatin1String("m")) {
        r = (y.date().year() * 12 + y.date().month()) - (x.date().year() * 12 + x.date().month());
    } else if (i == QLatin1String("d") || i == QLatin1String("y")) {
        r = x.date().daysTo(y.date());
    } else if (i == QLatin1String("w")) {
        // Whole weeks of elapsed days, truncated toward zero: 13 days gives 1, and -13 gives -1.
        r = x.date().daysTo(y.date()) / 7;
    } else if (i == QLatin1String("ww")) {
        // first days of the week crossed
        r = weekStart(x.date(), firstDay).daysTo(weekStart(y.date(), firstDay)) / 7;
    } else if (i == QLatin1String("h") || i == QLatin1String("n") || i == QLatin1String("s")) {
        // Each moment becomes whole units since 1899-12-30, with its time truncated to the unit
        // first: 10:59:59 to 11:00:00 on the same day gives 1 hour. 86400/unit is the number of
        // units per day.
        const qint64 unit = i == QLatin1String("h") ? 3600 : i == QLatin1String("n") ? 60 : 1;
        const qint64 xs = x.time().msecsSinceStartOfDay() / 1000 / unit
            + qint64(QDate(1899, 12, 30).daysTo(x.date())) * (86400 / unit);
        const qint64 ys = y.time().msecsSinceStartOfDay() / 1000 / unit
            + qint64(QDate(1899, 12, 30).daysTo(y.date())) * (86400 / unit);
        r = ys - xs;
    } else {
        fail(ctx, errInvalidArgument, QStringLiteral("DateDiff interval '%1'").arg(text(a[0])));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

void fnDatePart(Ctx *ctx, int argc, Val **a)
{
    NULL_GUARD(2)
    Val *firstDay = argc > 2 ? a[2] : nullptr;
    QDateTime d;
    if (!argDate(ctx, a[1], &d))
        return;
    const QString i = text(a[0]).toLower();
    int r = 0;
    // "y" is the day of the year and "w" the weekday. For "ww" with Sunday first: January 1, 2024
    // is a Monday, so its week starts on December 31, 2023; January 7 starts its own week, 7 days
    // later, giving week 2.
    if (i == QLatin1String("yyyy"))
        r = d.date().year();
    else if (i == QLatin1String("q"))
        r = (d.date().month() - 1) / 3 + 1;
    else if (i == QLatin1String("m"))
        r = d.date().month();
    else if (i == QLatin1String("y"))
        r = d.date().dayOfYear();
    else if (i == QLatin1String("d"))
        r = d.date().day();
    else if (i == QLatin1String("w"))
        r = weekday(d.date(), firstDay);
    else if (i == QLatin1String("ww"))  // the week holding January 1 is the first
        r = int(weekStart(QDate(d.date().year(), 1, 1), firstDay).daysTo(weekStart(d.date(), firstDay)) / 7) + 1;
    else if (i == QLatin1String("h"))
        r = d.time().hour();
    else if (i == QLatin1String("n"))
        r = d.time().minute();
    else if (i == QLatin1String("s"))
        r = d.time().second();
    else {
        fail(ctx, errInvalidArgument, QStringLiteral("DatePart interval '%1'").arg(text(a[0])));
        return;
    }
    sqlite3_result_int(ctx, r);
}

void fnDateSerial(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(3)
    qint64 y = 0, m = 0, d = 0;
    if (!toWhole(ctx, a[0], -32768, 32767, &y) || !toWhole(ctx, a[1], -32768, 32767, &m)
        || !toWhole(ctx, a[2], -32768, 32767, &d))
        return;
    // Two-digit years are widened: 0–29 go to the 2000s and 30–99 to the 1900s, so 24 gives 2024
    // and 95 gives 1995.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // Months and days out of range roll over from January 1: (2024, 14, 0) adds 13 months to reach
    // February 1, 2025, then -1 day to give January 31, 2025.
    const QDate base = QDate(int(y), 1, 1).addMonths(int(m - 1)).addDays(d - 1);
    resultDate(ctx, QDateTime(base, QTime(0, 0), Qt::UTC));
}

void fnTimeSerial(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(3)
    qint64 h = 0, m = 0, s = 0;
    if (!toWhole(ctx, a[0], -32768, 32767, &h) || !toWhole(ctx, a[1], -32768, 32767, &m)
        || !toWhole(ctx, a[2], -32768, 32767, &s))
        return;
    // All parts are summed into seconds from midnight of the zero date, so overflow moves the
    // date: 25 hours gives the next day at 01:00.
    resultDate(ctx, QDateTime(vb::zeroDate(), QTime(0, 0), Qt::UTC).addSecs(h * 3600 + m * 60 + s));
}

void fnFormat(Ctx *ctx, int argc, Val **a)
{
    // Only a null value gives null; a null format argument is passed on as an empty format.
    if (isNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QVariant v;
    // Integers and floats are passed as numbers. Any other type is read as raw text, which becomes
    // a date if fastDate recognises it and stays text otherwise.
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_INTEGER:
        v = sqlite3_value_int64(a[0]);
        break;
    case SQLITE_FLOAT:
        v = sqlite3_value_double(a[0]);
        break;
    default: {
        const QString t = rawText(a[0]);
        QDateTime d;
        if (fastDate(t, &d))
            v = d;
        else
            v = t;
    }
    }
    resultText(
        ctx, vb::Format(v, argc > 1 && !isNull(a[1]) ? text(a[1]) : QString(), firstDayOf(argc > 2 ? a[2] : nullptr)));
}

}  // namespace

void registerDateFunctions(sqlite3 *db)
{
    // Registering one name with several argument counts makes trailing arguments optional:
    // dao_datediff takes 3 to 5, dao_datepart 2 to 4, dao_format 1 to 3 and dao_weekday 1 or 2.
    registerScalars(db,
                    {
                        {"dao_date", 0, fnDate, false},
                        {"dao_now", 0, fnNow, false},
                        {"dao_time", 0, fnTime, false},
                        {"dao_dateplus", 2, fnDatePlus, true},
                        {"dao_datediff_days", 2, fnDateDiffDays, true},
                        {"dao_timevalue", 1, fnTimeValue, true},
                        {"dao_weekday", 2, fnPart<6>, true},
                        {"dao_datediff", 4, fnDateDiff, true},
                        {"dao_datediff", 5, fnDateDiff, true},
                        {"dao_datepart", 3, fnDatePart, true},
                        {"dao_datepart", 4, fnDatePart, true},
                        {"dao_datetext", 1, fnDateText, true},
                        {"dao_cdate", 1, fnCDate, true},
                        {"dao_datevalue", 1, fnDateValue, true},
                        {"dao_year", 1, fnPart<0>, true},
                        {"dao_month", 1, fnPart<1>, true},
                        {"dao_day", 1, fnPart<2>, true},
                        {"dao_hour", 1, fnPart<3>, true},
                        {"dao_minute", 1, fnPart<4>, true},
                        {"dao_second", 1, fnPart<5>, true},
                        {"dao_weekday", 1, fnPart<6>, true},
                        {"dao_dateadd", 3, fnDateAdd, true},
                        {"dao_datediff", 3, fnDateDiff, true},
                        {"dao_datepart", 2, fnDatePart, true},
                        {"dao_dateserial", 3, fnDateSerial, true},
                        {"dao_timeserial", 3, fnTimeSerial, true},
                        {"dao_format", 1, fnFormat, true},
                        {"dao_format", 2, fnFormat, true},
                        {"dao_format", 3, fnFormat, true},
                    });
}

}  // namespace dao::detail::sqlfn
