// The calendar view stepping to the next month on 100,000 events: the control shows the new
// months, the day cells get their numbers of events and the control is drawn, against the
// months' raw query (the events per day of the days shown) through a plain prepared SQLite
// statement. Run: build/bench/views_calendar (the ratio is printed last).
#include "views/ViewKit.h"

#include "bench/LibraryData.h"
#include "bench/RatioReporter.h"

#include "platform/com/ComponentRegistry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <sqlite3.h>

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

// The days two month blocks show: six weeks each, from the Monday on or before the first.
std::pair<QDate, QDate> shownDays(const QDate &first)
{
    const QDate from = first.addDays(1 - first.dayOfWeek());
    const QDate second = first.addMonths(1);
    return {from, second.addDays(1 - second.dayOfWeek()).addDays(41)};
}

void BM_RawMonth(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(data().path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    int step = 0;
    for (auto _ : state) {
        const auto [from, to] = shownDays(nextMonth(++step));
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT EventDate, count(*) FROM Events WHERE EventDate >= ?1 AND EventDate <= ?2 "
                           "GROUP BY EventDate",
                           -1, &st, nullptr);
        const QByteArray a = from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        const QByteArray b = to.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1();
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            sum += sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        if (sum == 0)
            state.SkipWithError("no events counted");
    }
    sqlite3_close(db);
}

// As the view does on the next-month button: the control moves a month, the view fills the
// day cells, and the event loop draws the control.
void BM_CalendarNextMonth(benchmark::State &state)
{
    data();
    std::unique_ptr<QWidget> calendar(views::CreateMonthCalendar(nullptr, 2));
    calendar->resize(620, 230);
    calendar->show();
    views::ShowCalendarDate(calendar.get(), nextMonth(0));
    int step = 0;
    for (auto _ : state) {
        const QDate month = nextMonth(++step);
        if (month.month() == 1) {
            com::setProperty(calendar.get(), QStringLiteral("Day"), 1);
            com::setProperty(calendar.get(), QStringLiteral("Year"), month.year());
        }
        com::setProperty(calendar.get(), QStringLiteral("Month"), month.month());
        views::FillCalendarDays(calendar.get());
        // Back in the event loop: the posted drawing and clean-up run, as after a click. Outside
        // a running loop processEvents leaves the deferred deletes alone, so they are sent here.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

BENCHMARK(BM_RawMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarNextMonth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    RatioReporter reporter({{"calendar next month (drawn) / raw month query", "BM_CalendarNextMonth", "BM_RawMonth"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
