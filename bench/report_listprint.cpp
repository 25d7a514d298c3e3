// A list report of 10,000 events (grouped by day, as the calendar of events prints them)
// written to a PDF file through the report engine, against drawing the same rows with
// plain QPainter text calls on the same kind of device: the page header, each day's
// heading and one line per event, a new page when the page is full.
// Both sides run with the same fixed heap settings (see main) and report their page faults.
// Run: build/bench/report_listprint (the ratio is printed last).
#include "platform/report/Report.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTime>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;

const char *const kReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Calendar Of Events">
<page orientation="portrait" margins="15 15 15 15"/>
<dataset name="events">SELECT EventNum, EventName, EventDate, Time1, AccountName, GtyCount FROM Events</dataset>
<pageheader><table width="100%"><tr><td><b>Harbour Feasts</b> - Calendar Of Events</td><td align="right" class="small">Page {page} of {pages}</td></tr></table><hr/></pageheader>
<band dataset="events" group="EventDate"><groupheader><h2>{events.EventDate|dddd, mmmm d, yyyy}</h2><tr><th>Time</th><th>Event</th><th>Account</th><th class="num">Guests</th></tr></groupheader><detail><tr><td>{events.Time1|h:nn AM/PM}</td><td>{events.EventName} (#{events.EventNum})</td><td>{events.AccountName}</td><td class="num">{events.GtyCount}</td></tr></detail></band>
<band><p>{count:events} events.</p></band>
</report>)";

// 10,000 events over 250 days.
report::Rows rows()
{
    report::Rows r;
    r.columns = {QStringLiteral("EventNum"), QStringLiteral("EventName"),   QStringLiteral("EventDate"),
                 QStringLiteral("Time1"),    QStringLiteral("AccountName"), QStringLiteral("GtyCount")};
    for (int i = 0; i < kRows; ++i)
        r.rows.append({1000 + i, QStringLiteral("Wedding reception %1").arg(i),
                       QDateTime(QDate(2026, 1, 1).addDays(i / 40), QTime(0, 0)),
                       QDateTime(QDate(1899, 12, 30), QTime(8 + i % 12, (i % 4) * 15)),
                       QStringLiteral("Account %1 Catering Ltd").arg(i % 700), 50 + i % 300});
    return r;
}

// The page faults of the process so far: memory the heap took from the system afresh.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

void BM_ListPrint(benchmark::State &state)
{
    const report::Report report(report::ReportFile::parse(kReport));
    const report::Rows data = rows();
    const QString path = dir().filePath(QStringLiteral("list.pdf"));
    const long faults = pageFaults();
    for (auto _ : state) {
        const report::Rendered r = report.render([&](const report::DataSet &, const QVariantMap &) { return data; });
        report::writePdf(r, path);
        state.PauseTiming();
        const bool printed = r.bodyHtml().count(QStringLiteral("(#")) == kRows && QFileInfo(path).size() > 0;
        state.ResumeTiming();
        if (!printed) {
            state.SkipWithError("the rows were not all printed");
            break;
        }
    }
    state.counters["faults"] = benchmark::Counter(double(pageFaults() - faults), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same texts drawn line by line at fixed places; no layout beyond the line height.
void BM_PlainPainter(benchmark::State &state)
{
    const report::Rows data = rows();
    const QString path = dir().filePath(QStringLiteral("plain.pdf"));
    const long faults = pageFaults();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QPainter p(&printer);
        const double scale = printer.resolution() / 96.0;
        p.scale(scale, scale);
        const QRectF device = printer.pageLayout().paintRectPixels(printer.resolution());
        const QRectF page(0, 0, device.width() / scale, device.height() / scale);
        // 9 and 12 points at the 96 dots per inch of the scaled painter: sizes in pixels, which
        // the printer's painter does not convert to its own resolution again.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        QFont heading = font;
        heading.setPixelSize(16);
        heading.setBold(true);
        const double line = QFontMetricsF(font).height() + 4;
        const double headingLine = QFontMetricsF(heading).height() + 12;
        const double w = page.width();
        int pageNo = 1;
        double y = 0;
        auto header = [&] {
            p.setFont(font);
            p.drawText(QRectF(0, 0, w, line), Qt::AlignLeft, QStringLiteral("Harbour Feasts - Calendar Of Events"));
            p.drawText(QRectF(0, 0, w, line), Qt::AlignRight, QStringLiteral("Page %1").arg(pageNo));
            p.drawLine(QPointF(0, line + 2), QPointF(w, line + 2));
            y = line + 12;
        };
        auto room = [&](double h) {
            if (y + h > page.height()) {
                printer.newPage();
                ++pageNo;
                header();
            }
        };
        header();
        QVariant day;
        for (const QVariantList &row : data.rows) {
            if (row.at(2) != day) {
                day = row.at(2);
                room(headingLine + line);
                p.setFont(heading);
                p.drawText(QRectF(0, y, w, headingLine), Qt::AlignLeft | Qt::AlignVCenter,
                           day.toDate().toString(QStringLiteral("dddd, MMMM d, yyyy")));
                y += headingLine;
                p.setFont(font);
                p.fillRect(QRectF(0, y, w, line), QColor(0xdd, 0xe3, 0xea));
                p.drawText(QRectF(4, y, 0.15 * w, line), Qt::AlignLeft, QStringLiteral("Time"));
                p.drawText(QRectF(0.15 * w, y, 0.45 * w, line), Qt::AlignLeft, QStringLiteral("Event"));
                p.drawText(QRectF(0.6 * w, y, 0.3 * w, line), Qt::AlignLeft, QStringLiteral("Account"));
                p.drawText(QRectF(0.9 * w, y, 0.1 * w - 4, line), Qt::AlignRight, QStringLiteral("Guests"));
                y += line;
            }
            room(line);
            p.drawText(QRectF(4, y, 0.15 * w, line), Qt::AlignLeft,
                       row.at(3).toTime().toString(QStringLiteral("h:mm AP")));
            p.drawText(QRectF(0.15 * w, y, 0.45 * w, line), Qt::AlignLeft,
                       row.at(1).toString() + QStringLiteral(" (#") + row.at(0).toString() + QLatin1Char(')'));
            p.drawText(QRectF(0.6 * w, y, 0.3 * w, line), Qt::AlignLeft, row.at(4).toString());
            p.drawText(QRectF(0.9 * w, y, 0.1 * w - 4, line), Qt::AlignRight, row.at(5).toString());
            y += line;
        }
        room(line);
        p.drawText(QRectF(0, y, w, line), Qt::AlignLeft, QStringLiteral("%1 events.").arg(kRows));
        p.end();
        state.counters["pages"] = pageNo;
        state.PauseTiming();
        const bool printed = QFileInfo(path).size() > 0;
        state.ResumeTiming();
        if (!printed) {
            state.SkipWithError("nothing was printed");
            break;
        }
    }
    state.counters["faults"] = benchmark::Counter(double(pageFaults() - faults), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPrint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // The heap keeps what it takes. With the allocator's moving limits, the writer's page
    // streams (freed at the top of the heap, or grown past the mapping limit) went back to the
    // system at every page and were faulted in again, on one side more than the other depending
    // only on where its other allocations happened to lie.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    QApplication app(argc, argv);
    InitializeInterleaved(&argc, argv);
    RatioReporter reporter({{"list print / plain QPainter, 10,000 rows", "BM_ListPrint", "BM_PlainPainter"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
