// The calendar view stepping to the next month on 100,000 events: the control shows the new
// months, the day cells get their numbers of events and the control is drawn, against the
// months' raw query (the events per day of the days shown) through one prepared SQLite
// statement. Both sides are checked: the cells and the raw counts add up to the events shown. Run: build/bench/views_calendar (the ratio is printed last).
#include "views/ViewKit.h"

#include "bench/LibraryData.h"
#include "bench/RatioReporter.h"
#include "bench/RawSqlite.h"

#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 100000;

struct Data {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<clsApplication> app;
    Data()
    {
        // The calendar component is registered in the build's program folder.
        qputenv("FEASTORA_HOME", QByteArray(FEASTORA_BENCH_PROGRAM_DIR));
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        path = dir.filePath(QStringLiteral("ftora700.mdb"));
        app = OpenEventsDatabase(path, kRows);
    }
};

Data &data()
{
    static Data d;
    return d;
}

// The first of the month after the shown one, from January 2020 on (wrapping after 96 months).
QDate nextMonth(int step)
{
    return QDate(2020, 1, 1).addMonths(step % 96);
}

// The days the calendar's cells show and the sum of the numbers written in them.
struct FilledDays {
    QDate first, last;
    qint64 events = 0;
};

FilledDays filledDays(QWidget *calendar)
{
    FilledDays filled;
    QObject *days = com::objectOf(com::getProperty(calendar, QStringLiteral("Days")));
    const int count = days ? com::getProperty(days, QStringLiteral("Count")).toInt() : 0;
    for (int i = 1; i <= count; ++i) {
        QObject *day = com::objectOf(com::callMethod(days, QStringLiteral("Item"), {i}));
        if (!day)
            continue;
        const QDate date = com::getProperty(day, QStringLiteral("Date")).toDateTime().date();
        filled.events += com::getProperty(day, QStringLiteral("Text")).toString().toLongLong();
        if (!date.isValid())  // a cell outside the months
            continue;
        filled.first = filled.first.isValid() ? std::min(filled.first, date) : date;
        filled.last = filled.last.isValid() ? std::max(filled.last, date) : date;
    }
    return filled;
}

// The control moved to month as the view's next-month button moves it.
void showMonth(QWidget *calendar, const QDate &month)
{
    if (month.month() == 1) {
        com::setProperty(calendar, QStringLiteral("Day"), 1);
        com::setProperty(calendar, QStringLiteral("Year"), month.year());
    }
    com::setProperty(calendar, QStringLiteral("Month"), month.month());
}

QWidget *newCalendar()
{
    QWidget *calendar = views::CreateMonthCalendar(nullptr, 2);
    calendar->resize(620, 230);
    calendar->show();
    views::ShowCalendarDate(calendar, nextMonth(0));
    return calendar;
}

// The control that reads the shown days; main frees it while the application still exists.
std::unique_ptr<QWidget> g_daysCalendar;

// The first and the last day the cells show at a step: the days the reference counts. Read
// once from a control of its own.
std::pair<QDate, QDate> shownDays(int step)
{
    static std::map<int, std::pair<QDate, QDate>> known;
    auto it = known.find(step % 96);
    if (it == known.end()) {
        if (!g_daysCalendar)
            g_daysCalendar.reset(newCalendar());
        showMonth(g_daysCalendar.get(), nextMonth(step));
        const FilledDays shown = filledDays(g_daysCalendar.get());
        it = known.emplace(step % 96, std::make_pair(shown.first, shown.last)).first;
    }
    return it->second;
}

const char *const kMonthQuery = "SELECT EventDate, count(*) FROM Events WHERE EventDate >= ?1 AND EventDate <= ?2 "
                                "GROUP BY EventDate";

QByteArray storedDay(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
}

// The events of the days from and to (both shown), counted once per range for the checks.
qint64 eventsBetween(const QDate &from, const QDate &to)
{
    static std::map<std::pair<QDate, QDate>, qint64> known;
    auto it = known.find({from, to});
    if (it != known.end())
        return it->second;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(data().path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Events WHERE EventDate >= ?1 AND EventDate <= ?2", -1, &st, nullptr);
    const QByteArray a = storedDay(from), b = storedDay(to);
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
    const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return known.emplace(std::make_pair(from, to), n).first->second;
}

// The months' counts through one statement on the kept connection, prepared once as the
// program keeps its own.
void BM_RawMonth(benchmark::State &state)
{
    sqlite3 *db = RawConnection(state, data().path);
    sqlite3_stmt *st = db ? KeptStatement(state, db, kMonthQuery) : nullptr;
    int step = 0;
    if (st)
        for (auto _ : state) {
            const auto [from, to] = shownDays(++step);
            const QByteArray a = storedDay(from), b = storedDay(to);
            sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
            qint64 sum = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                sum += RawText(st, 0);
                sum += sqlite3_column_int64(st, 1) << 32;
            }
            sqlite3_reset(st);
            state.PauseTiming();
            const bool counted = (sum >> 32) == eventsBetween(from, to);
            state.ResumeTiming();
            if (!counted) {
                state.SkipWithError("wrong count of events");
                break;
            }
        }
}

// As the view does on the next-month button: the control moves a month, the view fills the
// day cells, and the event loop draws the control.
void BM_CalendarNextMonth(benchmark::State &state)
{
    data();
    std::unique_ptr<QWidget> calendar(newCalendar());
    int step = 0;
    for (auto _ : state) {
        showMonth(calendar.get(), nextMonth(++step));
        views::FillCalendarDays(calendar.get());
        // Back in the event loop: the posted drawing and clean-up run, as after a click. Outside
        // a running loop processEvents leaves the deferred deletes alone, so they are sent here.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The cells show the days the reference counts, with every event of them.
        state.PauseTiming();
        const auto [from, to] = shownDays(step);
        const FilledDays filled = filledDays(calendar.get());
        const bool shown = filled.first == from && filled.last == to && filled.events == eventsBetween(from, to);
        state.ResumeTiming();
        if (!shown) {
            std::fprintf(stderr, "cells %s to %s show %lld events; %s to %s hold %lld\n",
                         qPrintable(filled.first.toString(Qt::ISODate)), qPrintable(filled.last.toString(Qt::ISODate)),
                         filled.events, qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)),
                         eventsBetween(from, to));
            state.SkipWithError("the day cells do not show the events of the days shown");
            break;
        }
    }
}

BENCHMARK(BM_RawMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarNextMonth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    InitializeInterleaved(&argc, argv);
    data();
    RatioReporter reporter({{"calendar next month (drawn) / raw month query", "BM_CalendarNextMonth", "BM_RawMonth"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_daysCalendar.reset();
    return 0;
}
