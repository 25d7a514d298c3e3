// The page layout of reports, read back from the written PDF (pdftotext, pdfinfo): every row
// of a list with money columns prints once with its figures, right-aligned, over numbered
// pages; headings stay with their rows and repeat on the pages the rows go on to, a group's
// total stays with its rows; text at a page break is in the file once; rows the layout does
// not draw itself still print.
#include "platform/report/Report.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/Format.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestKit.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using testkit::pdfPageCount;
using testkit::programOutput;

QString money(Currency c)
{
    return vb::Format(QVariant::fromValue(c), QStringLiteral("$#,##0.00"));
}

const char *kPriceList = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Price List">
<page orientation="portrait" margins="15 15 15 15"/>
<dataset name="items">SELECT Category, Description, Qty, Price, Amount FROM Items</dataset>
<pageheader><table width="100%"><tr><td><b>Harbour Feasts</b> - Price List</td><td align="right" class="small">Page {page} of {pages}</td></tr></table><hr/></pageheader>
<band dataset="items" group="Category"><groupheader><h2>{items.Category}</h2><tr><th>Item</th><th class="num">Qty</th><th class="num">Price</th><th class="num">Amount</th></tr></groupheader>
<detail><tr><td>{items.Description}</td><td class="num">{items.Qty}</td><td class="num">{items.Price|$#,##0.00}</td><td class="num">{items.Amount|$#,##0.00}</td></tr></detail>
<groupfooter><tr><td colspan="3" align="right"><i>{items.Category} total</i></td><td class="num"><i>{gsum:items.Amount|$#,##0.00}</i></td></tr></groupfooter></band>
<band><p align="right"><b>All items {sum:items.Amount|$#,##0.00}</b></p></band>
</report>)";

// The grid of a price list: groups of one to seven rows, prices from cents to hundreds of
// thousands, credits among them.
report::Rows priceGrid(int count)
{
    report::Rows rows;
    rows.columns = {QStringLiteral("Category"), QStringLiteral("Description"), QStringLiteral("Qty"),
                    QStringLiteral("Price"), QStringLiteral("Amount")};
    int group = 1, left = 1;
    for (int i = 1; i <= count; ++i) {
        if (left-- == 0) {
            ++group;
            left = group % 7;
        }
        const qint64 cents = (qint64(i) * 7919 * 7919) % 50000000 - (i % 9 == 0 ? 60000000 : 0);
        const Currency price = Currency::fromRaw(cents * 100);
        const int qty = 1 + i % 12;
        rows.rows.append({QStringLiteral("Group %1").arg(group), QStringLiteral("Dish %1").arg(i), qty,
                          QVariant::fromValue(price), QVariant::fromValue(price * qty)});
    }
    return rows;
}

struct Word {
    int page;
    double y;
    double xMax;
    QString text;
};

QList<Word> words(const QString &pdf)
{
    QList<Word> out;
    int page = 0;
    static const QRegularExpression word(
        QStringLiteral("xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (const QString &line :
         programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).split(u'\n')) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            out.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

class ReportLayout : public ::testing::Test {
protected:
    QString write(const char *xml, const report::Rows &rows)
    {
        const report::Report r(report::ReportFile::parse(xml));
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        report::writePdf(r.render([&](const report::DataSet &, const QVariantMap &) { return rows; }), path);
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ReportLayout, EveryRowOfAMoneyListPrintsOnceWithItsFiguresOnNumberedPages)
{
    const report::Rows grid = priceGrid(260);
    const QString pdf = write(kPriceList, grid);
    const QString text =
        programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const int pages = pdfPageCount(pdf);
    ASSERT_GE(pages, 4);

    // Each row: its name, quantity, price and amount on one line, once, in the grid's order.
    qsizetype last = -1;
    QMap<QString, Currency> groupTotals;
    Currency total;
    for (const QVariantList &row : grid.rows) {
        const QRegularExpression line(QStringLiteral("\\n\\s*%1\\s+%2\\s+%3\\s+%4\\n")
                                          .arg(QRegularExpression::escape(row[1].toString()), row[2].toString(),
                                               QRegularExpression::escape(money(row[3].value<Currency>())),
                                               QRegularExpression::escape(money(row[4].value<Currency>()))));
        const QRegularExpressionMatch m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << row[1].toString().toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(line.match(text, m.capturedEnd() - 1).hasMatch()) << row[1].toString().toStdString();
        EXPECT_GT(m.capturedStart(), last) << row[1].toString().toStdString();
        last = m.capturedStart();
        groupTotals[row[0].toString()] += row[4].value<Currency>();
        total += row[4].value<Currency>();
    }
    for (auto it = groupTotals.cbegin(); it != groupTotals.cend(); ++it)
        EXPECT_TRUE(
            QRegularExpression(
                QStringLiteral("\\n\\s*%1 total\\s+%2\\n").arg(it.key(), QRegularExpression::escape(money(it.value()))))
                .match(text)
                .hasMatch())
            << it.key().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("All items %1").arg(money(total))));

    // Every page is numbered out of the count the file has; no heading or column header ends
    // a page without its rows.
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages))) << p + 1;
        QStringList lines = pageTexts[p].split(u'\n');
        lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
        const QString end = lines.isEmpty() ? QString() : lines.last().simplified();
        EXPECT_FALSE(end.startsWith(QStringLiteral("Group ")) && !end.contains(QStringLiteral(" total ")))
            << end.toStdString();
        EXPECT_NE(end, QStringLiteral("Item Qty Price Amount")) << p + 1;
        // A page goes on with a group's rows under the column headings, and a group's total
        // comes with at least one of its rows.
        qsizetype firstRow = -1, firstTotal = -1;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QString line = lines[l].simplified();
            if (firstRow < 0 && line.startsWith(QStringLiteral("Dish ")))
                firstRow = l;
            if (firstTotal < 0 && line.startsWith(QStringLiteral("Group ")) && line.contains(QStringLiteral(" total ")))
                firstTotal = l;
        }
        if (firstRow < 0) {
            EXPECT_EQ(p, pages - 1) << "a page without rows before the last";
            continue;
        }
        EXPECT_EQ(lines[firstRow - 1].simplified(), QStringLiteral("Item Qty Price Amount")) << p + 1;
        EXPECT_TRUE(firstTotal < 0 || firstTotal > firstRow) << p + 1;
    }

    // The money columns are right-aligned: within a group (a table of its own) the price and
    // the amount of every row end where they end on its first row.
    QMap<QPair<int, double>, QMap<double, QString>> lines;  // words by page and height, by their right end
    for (const Word &w : words(pdf))
        lines[{w.page, w.y}].insert(w.xMax, w.text);
    QMap<QString, std::pair<double, double>> ends;
    int dishes = 0;
    for (const auto &line : std::as_const(lines)) {
        if (line.first() != QStringLiteral("Dish"))
            continue;
        const int number = line.values().at(1).toInt();
        ASSERT_GE(number, 1);
        const QString group = grid.rows.at(number - 1).at(0).toString();
        const QList<double> right = line.keys();
        const std::pair<double, double> end{right.at(right.size() - 2), right.last()};
        if (!ends.contains(group))
            ends.insert(group, end);
        EXPECT_NEAR(end.first, ends[group].first, 0.5) << "Dish " << number;
        EXPECT_NEAR(end.second, ends[group].second, 0.5) << "Dish " << number;
        ++dishes;
    }
    EXPECT_EQ(dishes, grid.rows.size());
}

// Text laid out as paragraphs (no table rows) over several pages: the paragraph at each
// page break is in the file once, on the page that shows it.
TEST_F(ReportLayout, AParagraphAtAPageBreakIsInTheFileOnce)
{
    const char *menu = R"(<report title="Menu">
<dataset name="lines">SELECT Course, Description FROM Lines</dataset>
<pageheader><b>Harbour Feasts</b> page {page} of {pages}</pageheader>
<band dataset="lines" group="Course"><groupheader><h2 align="center">{lines.Course}</h2></groupheader><detail><p align="center">{lines.Description}</p></detail></band>
</report>)";
    report::Rows rows;
    rows.columns = {QStringLiteral("Course"), QStringLiteral("Description")};
    for (int i = 1; i <= 150; ++i)
        rows.rows.append(
            {QStringLiteral("Course %1").arg(1 + i / 10), QStringLiteral("Plate number %1 of the evening").arg(i)});
    const QString pdf = write(menu, rows);
    ASSERT_GE(pdfPageCount(pdf), 3);
    const QString text = programOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Plate number %1 of the evening").arg(i)), 1) << i;
}

// Rows of plain cells are drawn by the layout; rows with markup it does not know are laid out
// as HTML. Either way every cell is printed.
TEST_F(ReportLayout, RowsOfEveryKindPrintAllTheirCells)
{
    const struct {
        const char *detail;
        const char *name;
    } cases[] = {
        {"<tr><td>{s.Name}</td><td class=\"num\">{s.Amount|$#,##0.00}</td></tr>", "plain cells"},
        {"<tr><td><b>{s.Name}</b> <i>served</i></td><td class=\"num small\">{s.Amount|$#,##0.00}</td></tr>",
         "bold, italic, small"},
        {"<tr><td colspan=\"1\" align=\"center\">{s.Name}</td><td align=\"right\">{s.Amount|$#,##0.00}</td></tr>",
         "aligned"},
        {"<tr><td style=\"color: #800\">{s.Name}</td><td>{s.Amount|$#,##0.00}</td></tr>", "a style of its own"},
        {"<tr><td><font color=\"red\">{s.Name}</font></td><td>{s.Amount|$#,##0.00}</td></tr>", "another tag"},
    };
    for (const auto &c : cases) {
        const QByteArray xml = QByteArray("<report><dataset name=\"s\">SELECT Name, Amount FROM S</dataset>"
                                          "<band dataset=\"s\"><detail>")
            + c.detail + "</detail></band></report>";
        report::Rows rows;
        rows.columns = {QStringLiteral("Name"), QStringLiteral("Amount")};
        for (int i = 1; i <= 90; ++i)
            rows.rows.append({i % 10 == 0 ? QStringLiteral("Line one of %1\nline two of %1").arg(i)
                                          : QStringLiteral("Name %1").arg(i),
                              QVariant::fromValue(Currency::fromDouble(i * 101.25))});
        const QString pdf = write(xml.constData(), rows);
        const QString text = programOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        for (const QVariantList &row : rows.rows) {
            for (const QString &part : row[0].toString().split(u'\n'))
                EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(part))), 1)
                    << c.name << ": " << part.toStdString();
            EXPECT_TRUE(text.contains(money(row[1].value<Currency>())))
                << c.name << ": " << row[0].toString().toStdString();
        }
    }
}

// However far down the page the lines before it push a heading, it prints on the page of the
// first row of its block, whether the layout draws those rows itself, lays them out as HTML
// (as one table over several pages, too) or they are paragraphs: no page ends with a heading.
TEST_F(ReportLayout, AHeadingGoesOnToTheNextPageWithTheFirstRowOfItsBlock)
{
    const char *paragraph = "<p>{f.Line}</p>";
    const char *htmlRow = "<tr><td style=\"color: #800\">{f.Line}</td></tr>";
    const struct {
        const char *name;
        const char *lead;  // the lines before the heading
        int from, to;  // their counts: the heading reaches the foot of a page among them
        const char *header;
        const char *detail;
        int rows;
    } blocks[] = {
        {"rows drawn by the layout", paragraph, 28, 44, "<tr><th>Guest</th><th class=\"num\">Amount</th></tr>",
         "<tr><td>{s.Name}</td><td class=\"num\">{s.Amount|$#,##0.00}</td></tr>", 8},
        {"rows laid out as HTML", paragraph, 28, 44, "<tr><th>Guest</th><th>Amount</th></tr>",
         "<tr><td style=\"color: #800\">{s.Name}</td><td>{s.Amount|$#,##0.00}</td></tr>", 8},
        {"a table of HTML rows over pages", paragraph, 28, 44, "<tr><th>Guest</th><th>Amount</th></tr>",
         "<tr><td style=\"color: #800\">{s.Name}</td><td>{s.Amount|$#,##0.00}</td></tr>", 70},
        {"paragraphs", paragraph, 28, 44, "", "<p>{s.Name} pays {s.Amount|$#,##0.00}</p>", 8},
        {"rows drawn by the layout after a table of HTML rows over pages", htmlRow, 98, 114,
         "<tr><th>Guest</th><th class=\"num\">Amount</th></tr>",
         "<tr><td>{s.Name}</td><td class=\"num\">{s.Amount|$#,##0.00}</td></tr>", 8},
    };
    for (const auto &b : blocks) {
        const QByteArray xml = QByteArray("<report><dataset name=\"f\">SELECT Line FROM F</dataset>"
                                          "<dataset name=\"s\">SELECT Name, Amount FROM S</dataset>"
                                          "<pageheader><b>Harbour Feasts</b> page {page} of {pages}</pageheader>"
                                          "<band dataset=\"f\"><detail>")
            + b.lead + "</detail></band><band dataset=\"s\"><groupheader><h2>Orders</h2>" + b.header
            + "</groupheader><detail>" + b.detail + "</detail></band></report>";
        const report::Report r(report::ReportFile::parse(xml));
        QList<int> onTop;  // the counts of lines before it that put the heading at a page's top
        for (int before = b.from; before <= b.to; ++before) {
            SCOPED_TRACE(std::string(b.name) + ", " + std::to_string(before) + " lines before");
            const report::Rendered out = r.render([&](const report::DataSet &d, const QVariantMap &) {
                report::Rows rows;
                if (d.name == QLatin1String("f")) {
                    rows.columns = {QStringLiteral("Line")};
                    for (int i = 1; i <= before; ++i)
                        rows.rows.append({QStringLiteral("Opening line %1").arg(i)});
                } else {
                    rows.columns = {QStringLiteral("Name"), QStringLiteral("Amount")};
                    for (int i = 1; i <= b.rows; ++i)
                        rows.rows.append(
                            {QStringLiteral("Guest %1").arg(i), QVariant::fromValue(Currency::fromDouble(i * 12.5))});
                }
                return rows;
            });
            const QString path = dir.filePath(QStringLiteral("keep.pdf"));
            report::writePdf(out, path);
            const int pages = pdfPageCount(path);
            int headings = 0;
            for (int p = 1; p <= pages; ++p) {
                QStringList lines;
                for (const QString &line : testkit::pdfPageText(path, p).split(u'\n')) {
                    if (!line.simplified().isEmpty() && !line.contains(QStringLiteral("Harbour Feasts")))
                        lines << line.simplified();
                }
                const qsizetype at = lines.indexOf(QStringLiteral("Orders"));
                if (at < 0)
                    continue;
                ++headings;
                const QString firstRow = QStringLiteral("Guest 1 ");
                EXPECT_TRUE(std::any_of(lines.begin() + at, lines.end(),
                                        [&](const QString &l) { return l.startsWith(firstRow); }))
                    << "page " << p << " of " << pages << ": the heading without its first row\n"
                    << lines.join(u'\n').toStdString();
                if (at == 0)
                    onTop << before;
            }
            EXPECT_EQ(headings, 1);
        }
        // Some counts leave the heading no room for a row under it.
        EXPECT_FALSE(onTop.isEmpty()) << b.name << ": the heading never went on to a new page";
    }
}
