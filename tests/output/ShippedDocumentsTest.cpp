// The shipped documents and reports as the client reads them (pdftotext, page by page): the
// company's header prints only what is stored, the calendar of events counts its guests and
// events in plain words, and page breaks keep headings and the closing figures together.
#include "OutputFixture.h"

#include "output/modPrint.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFile.h"
#include "platform/runtime/Currency.h"
#include "tests/support/PdfPages.h"

#include <QRegularExpression>

#include <QTemporaryDir>
#include <algorithm>

namespace {

QString sourceFile(const QString &name)
{
    return qEnvironmentVariable("FEASTORA_SOURCE_DIR", QStringLiteral(FEASTORA_TEST_SOURCE_DIR))
        + QStringLiteral("/data/Documents/") + name;
}

// The pages of a PDF as text, each read on its own, each line with its runs of blanks made one.
QStringList pagesOf(const QString &pdf)
{
    const int count = testkit::pdfPageCount(pdf);
    EXPECT_GT(count, 0) << pdf.toStdString();
    QStringList pages;
    for (int n = 1; n <= count; ++n) {
        QStringList lines;
        for (const QString &line : testkit::pdfPageText(pdf, n).split(QLatin1Char('\n')))
            lines << line.simplified();
        pages << lines.join(QLatin1Char('\n'));
    }
    return pages;
}

// The pages (1-based) on which a line starting with the text stands.
QList<int> pagesWith(const QStringList &pages, const QString &start)
{
    QList<int> found;
    const QRegularExpression line(QStringLiteral("(^|\\n)%1").arg(QRegularExpression::escape(start)));
    for (int i = 0; i < pages.size(); ++i)
        if (line.match(pages.at(i)).hasMatch())
            found << i + 1;
    return found;
}

// Rows for a shipped event document without a database: one event with n lines of food and
// two payments.
report::RowSource documentRows(int lines)
{
    return [lines](const report::DataSet &d, const QVariantMap &) {
        report::Rows r;
        const auto money = [](qint64 dollars) {
            return QVariant::fromValue(Currency::fromRaw(dollars * Currency::kScale));
        };
        if (d.name == QLatin1String("company")) {
            r.columns = {QStringLiteral("CompanyName"), QStringLiteral("AddressLines"), QStringLiteral("ContactLines")};
            r.rows = {{QStringLiteral("Harbour Feasts"), QStringLiteral("1 Quay Street\r\nPortsmouth, NH 03801"),
                       QStringLiteral("Phone (603) 555-0100\r\n")}};
        } else if (d.name == QLatin1String("event")) {
            r.columns = {QStringLiteral("EventName"),  QStringLiteral("EventNum"),   QStringLiteral("InvoiceNum"),
                         QStringLiteral("FoodTotal"),  QStringLiteral("SubTotal"),   QStringLiteral("TotalDue"),
                         QStringLiteral("PaidAmount"), QStringLiteral("BalanceDue"), QStringLiteral("ClientNotes")};
            r.rows = {{QStringLiteral("Harbour Gala"), 7, QStringLiteral("1042"), money(lines * 10), money(lines * 10),
                       money(lines * 10), money(30), money(lines * 10 - 30), QStringLiteral("Quiet music")}};
        } else if (d.name == QLatin1String("lines")) {
            r.columns = {QStringLiteral("Category"),     QStringLiteral("Description"), QStringLiteral("Qty"),
                         QStringLiteral("UOM"),          QStringLiteral("Price"),       QStringLiteral("Amount"),
                         QStringLiteral("CategoryTotal")};
            for (int i = 1; i <= lines; ++i)
                r.rows.append({QStringLiteral("Food"), QStringLiteral("Dish %1").arg(i), 1, QStringLiteral("Each"),
                               money(10), money(10), money(lines * 10)});
        } else if (d.name == QLatin1String("payments")) {
            r.columns = {QStringLiteral("Type"), QStringLiteral("Method"), QStringLiteral("Amount")};
            r.rows = {{QStringLiteral("Payment"), QStringLiteral("Check"), money(10)},
                      {QStringLiteral("Payment"), QStringLiteral("Check"), money(20)}};
        }
        return r;
    };
}

// An ordinary event's lines: n lines of food, then a few of each other category, each
// category with its total; two payments or none; no invoice message.
const struct {
    const char *category;
    const char *line;  // the description of its lines, numbered
    int count;  // 0: the number of food lines asked for
} kCategories[] = {{"Food", "Dish", 0},
                   {"Beverage", "Drink", 4},
                   {"Rental", "Chair", 3},
                   {"Labor", "Server", 2},
                   {"Miscellaneous", "Extra", 2}};

report::RowSource eventRows(int foodLines, bool payments = true)
{
    return [foodLines, payments](const report::DataSet &d, const QVariantMap &parameters) {
        const auto money = [](qint64 dollars) {
            return QVariant::fromValue(Currency::fromRaw(dollars * Currency::kScale));
        };
        if (d.name != QLatin1String("lines") && d.name != QLatin1String("payments")) {
            report::Rows r = documentRows(foodLines)(d, parameters);
            // The charge summary names each category with its figure.
            if (d.name == QLatin1String("event")) {
                r.columns << QStringLiteral("BeverageTotal") << QStringLiteral("RentalTotal")
                          << QStringLiteral("LaborTotal") << QStringLiteral("MiscTotal");
                r.rows.first() << money(40) << money(30) << money(20) << money(20);
            }
            return r;
        }
        report::Rows r;
        if (d.name == QLatin1String("payments")) {
            r.columns = {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Method"),
                         QStringLiteral("Amount")};
            if (payments)
                r.rows = {{QDate(2003, 3, 1), QStringLiteral("Payment"), QStringLiteral("Check"), money(10)},
                          {QDate(2003, 3, 2), QStringLiteral("Payment"), QStringLiteral("Check"), money(20)}};
            return r;
        }
        r.columns = {QStringLiteral("Category"),     QStringLiteral("Description"), QStringLiteral("Qty"),
                     QStringLiteral("UOM"),          QStringLiteral("Price"),       QStringLiteral("Amount"),
                     QStringLiteral("CategoryTotal")};
        for (const auto &c : kCategories) {
            const int n = c.count ? c.count : foodLines;
            for (int i = 1; i <= n; ++i)
                r.rows.append({QString::fromLatin1(c.category),
                               QStringLiteral("%1 %2").arg(QLatin1String(c.line)).arg(i), 1, QStringLiteral("Each"),
                               money(10), money(10), money(n * 10)});
        }
        return r;
    };
}

}  // namespace

// However many lines push them down the page, the charge summary's heading prints on the page
// of its rows, and the figures from the subtotal to the balance due print on one page.
TEST(ShippedDocuments, PageBreaksKeepTheChargeSummaryWithItsHeadingAndTheBalanceWithTheSubtotal)
{
    QTemporaryDir dir;
    const struct {
        const char *file;
        QStringList together;  // the starts of lines that must stand on one page
    } documents[] = {
        {"fsheet6.fad",
         {QStringLiteral("Charge summary"), QStringLiteral("Food $"), QStringLiteral("Subtotal"),
          QStringLiteral("Total $")}},
        {"invoice.fad",
         {QStringLiteral("Subtotal"), QStringLiteral("Total $"), QStringLiteral("Payments received"),
          QStringLiteral("Balance due:")}},
    };
    for (const auto &d : documents) {
        const report::Report r(report::ReportFile::load(sourceFile(QString::fromLatin1(d.file))));
        int pagesSeen = 0;
        for (int lines = 1; lines <= 70; ++lines) {
            SCOPED_TRACE(std::string(d.file) + ", " + std::to_string(lines) + " lines");
            const QString path = dir.filePath(QStringLiteral("doc.pdf"));
            report::writePdf(r.render(documentRows(lines)), path);
            const QStringList pages = pagesOf(path);
            pagesSeen = std::max(pagesSeen, int(pages.size()));
            QList<int> where;
            for (const QString &start : d.together) {
                const QList<int> on = pagesWith(pages, start);
                ASSERT_EQ(on.size(), 1) << start.toStdString() << "\n"
                                        << pages.join(QStringLiteral("\n----\n")).toStdString();
                where << on.first();
            }
            EXPECT_EQ(where, QList<int>(where.size(), where.first()))
                << pages.join(QStringLiteral("\n---- page break ----\n")).toStdString();
            // Every line of the order prints once.
            EXPECT_EQ(pagesWith(pages, QStringLiteral("Dish %1 ").arg(lines)).size(), 1);
        }
        EXPECT_GE(pagesSeen, 2) << d.file << ": the lines never reached a second page";
    }
}

// Over every length of an ordinary event's lines, the pages of each document with lines hold
// more than the letterhead; a heading prints on the page of its column headings and at least
// one of its lines, so no page ends with a heading; every category's total prints on a page
// with at least one of its lines; and a page that goes on with the lines of a table starts
// them under its column headings. An invoice of an event without payments has no payments
// block at all.
TEST(ShippedDocuments, EveryPageHoldsLinesUnderTheirHeadingsAndNoHeadingOrTotalStandsAlone)
{
    QTemporaryDir dir;
    const QStringList letterhead = {QStringLiteral("Harbour Feasts"), QStringLiteral("1 Quay Street"),
                                    QStringLiteral("Portsmouth, NH 03801"), QStringLiteral("Phone (603) 555-0100")};
    const QRegularExpression pageNumber(QStringLiteral("Page \\d+ of \\d+"));
    const QRegularExpression itemLine(
        QStringLiteral("^(?:(Dish|Drink|Chair|Server|Extra) (\\d+)|3/(\\d+)/2003 Payment) "));
    const QRegularExpression totalLine(QStringLiteral("^(Food|Beverage|Rental|Labor|Miscellaneous) total "));
    const QStringList headings = {QStringLiteral("Description Qty Unit Price Amount"),
                                  QStringLiteral("Date Type Method Reference Amount")};
    QStringList titles = {QStringLiteral("Payments")};  // the headings of the blocks
    for (const auto &c : kCategories)
        titles << QString::fromLatin1(c.category);
    const struct {
        const char *file;
        bool payments;
        int paymentLines;  // the payments the document prints
    } documents[] = {
        {"invoice.fad", true, 2},
        {"invoice.fad", false, 0},
        {"proposal.fad", true, 0},
        {"fsheet6.fad", true, 0},
    };
    for (const auto &d : documents) {
        const report::Report r(report::ReportFile::load(sourceFile(QString::fromLatin1(d.file))));
        int pagesSeen = 0, continued = 0;
        QList<int> paymentsOnTop;  // the line counts that put the payments at the top of a page
        for (int lines = 1; lines <= 80; ++lines) {
            SCOPED_TRACE(std::string(d.file) + (d.payments ? ", " : ", no payments, ") + std::to_string(lines)
                         + " food lines");
            const QString path = dir.filePath(QStringLiteral("doc.pdf"));
            report::writePdf(r.render(eventRows(lines, d.payments)), path);
            const QStringList pages = pagesOf(path);
            pagesSeen = std::max(pagesSeen, int(pages.size()));
            const std::string all = pages.join(QStringLiteral("\n---- page break ----\n")).toStdString();
            int items = 0;
            QStringList titled;  // the headings printed
            for (int p = 0; p < pages.size(); ++p) {
                // The page without its letterhead.
                QStringList body;
                for (QString line : pages.at(p).split(QLatin1Char('\n'))) {
                    for (const QString &piece : letterhead)
                        line.remove(piece);
                    line.remove(pageNumber);
                    line = line.simplified();
                    if (!line.isEmpty())
                        body << line;
                }
                ASSERT_FALSE(body.isEmpty()) << "page " << p + 1 << " is empty\n" << all;
                QStringList seen;  // the line words of the page so far
                bool first = true;
                for (qsizetype l = 0; l < body.size(); ++l) {
                    if (titles.contains(body.at(l))) {
                        titled << body.at(l);
                        EXPECT_TRUE(l + 2 < body.size() && headings.contains(body.at(l + 1))
                                    && itemLine.match(body.at(l + 2)).hasMatch())
                            << body.at(l).toStdString() << " on page " << p + 1 << " without a line of its block\n"
                            << all;
                        if (body.at(l) == QLatin1String("Payments") && l == 0)
                            paymentsOnTop << lines;
                    }
                    const QRegularExpressionMatch item = itemLine.match(body.at(l));
                    if (item.hasMatch()) {
                        ++items;
                        if (!item.captured(1).isEmpty())
                            seen << item.captured(1);
                        if (first) {
                            EXPECT_TRUE(l > 0 && headings.contains(body.at(l - 1)))
                                << "page " << p + 1 << " goes on without its headings\n"
                                << all;
                            // A page that starts with a later line of a table goes on with it.
                            continued += (item.captured(2) + item.captured(3)).toInt() > 1;
                        }
                        first = false;
                    }
                    const QRegularExpressionMatch total = totalLine.match(body.at(l));
                    if (total.hasMatch()) {
                        const int at = int(
                            std::find_if(std::begin(kCategories), std::end(kCategories),
                                         [&](const auto &c) { return total.captured(1) == QLatin1String(c.category); })
                            - std::begin(kCategories));
                        EXPECT_TRUE(seen.contains(QLatin1String(kCategories[at].line)))
                            << total.captured(1).toStdString() << " total on page " << p + 1 << " without its lines\n"
                            << all;
                    }
                }
            }
            // Every line prints once: the food lines, eleven others and the payments; every
            // category once under its heading, the payments' heading only over payments.
            EXPECT_EQ(items, lines + 11 + d.paymentLines) << all;
            QStringList expected = titles.mid(1);
            if (d.paymentLines > 0)
                expected << QStringLiteral("Payments");
            titled.sort();
            expected.sort();
            EXPECT_EQ(titled, expected) << all;
            EXPECT_EQ(pages.join(QLatin1Char('\n')).contains(headings.at(1)), d.paymentLines > 0) << all;
        }
        EXPECT_GE(pagesSeen, 3) << d.file;
        EXPECT_GT(continued, 0) << d.file << ": no table ever went on to a new page";
        // Some counts leave no room under the payments' heading for a payment: it goes on to
        // the next page with them.
        EXPECT_EQ(!paymentsOnTop.isEmpty(), d.paymentLines > 0)
            << d.file << ": the payments started a page at " << paymentsOnTop.size() << " counts";
    }
}

namespace {

class ShippedDocumentsDb : public OutputTest {
protected:
    // The text of a document printed for the first event, page by page joined.
    QString printed(const char *file)
    {
        QString path;
        EXPECT_TRUE(modPrint::ExportReportPDF(QString::fromLatin1(file),
                                              modPrint::EventSelectionFormula(eventNums.at(0)),
                                              QStringLiteral("header.pdf"), &path))
            << file;
        return path.isEmpty() ? QString() : pagesOf(path).join(QLatin1Char('\n'));
    }
};

}  // namespace

// The header of every event document prints the parts of the company's address and contacts
// that are stored, and no separator or caption for a part that is not.
TEST_F(ShippedDocumentsDb, TheCompanyHeaderPrintsOnlyThePartsThatAreStored)
{
    const struct {
        const char *street, *city, *state, *zip, *phone, *email;
        QStringList shown;  // pieces of the header, each within one line
    } companies[] = {
        {"", "", "", "", "", "", {QStringLiteral("Harbour Feasts")}},
        {"1 Quay Street",
         "Portsmouth",
         "NH",
         "03801",
         "6035550100",
         "desk@harbour.test",
         {QStringLiteral("1 Quay Street"), QStringLiteral("Portsmouth, NH 03801"),
          QStringLiteral("Phone (603) 555-0100"), QStringLiteral("desk@harbour.test")}},
        {"",
         "Portsmouth",
         "",
         "",
         "",
         "desk@harbour.test",
         {QStringLiteral("Portsmouth"), QStringLiteral("desk@harbour.test")}},
        {"1 Quay Street", "", "NH", "03801", "", "", {QStringLiteral("1 Quay Street"), QStringLiteral("NH 03801")}},
        {"", "", "", "", "6035550100", "", {QStringLiteral("Phone (603) 555-0100")}},
    };
    for (const auto &c : companies) {
        SCOPED_TRACE(std::string(c.street) + "|" + c.city + "|" + c.state + "|" + c.zip + "|" + c.phone);
        db().execute(QStringLiteral(
                         "UPDATE Master SET CompanyName = 'Harbour Feasts', Street = ?, City = ?, State = ?, Zip = ?, "
                         "Phone1 = ?, EMail = ?, Website = ''"),
                     {QString::fromLatin1(c.street), QString::fromLatin1(c.city), QString::fromLatin1(c.state),
                      QString::fromLatin1(c.zip), QString::fromLatin1(c.phone), QString::fromLatin1(c.email)});
        for (const char *file :
             {"invoice.fad", "proposal.fad", "fsheet6.fad", "menu.fad", "cogspi.fad", "faxcover.fad"}) {
            const QString text = printed(file);
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString &piece : c.shown)
                EXPECT_TRUE(text.contains(piece)) << file << ": \"" << piece.toStdString() << "\" in\n"
                                                  << text.toStdString();
            // A city without a state or zip, or none, leaves no comma behind; no phone, no caption.
            EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                     [](const QString &l) { return l.startsWith(QLatin1Char(',')); }))
                << file << "\n"
                << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Portsmouth,")), *c.city && *c.state) << file << "\n"
                                                                                         << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Phone")), *c.phone != 0) << file << "\n" << text.toStdString();
        }
    }
}

// The calendar of events shows the guaranteed guests, or the expected ones where none are
// guaranteed; it and the sales by venue count their events in words that agree with the number.
TEST_F(ShippedDocumentsDb, TheCalendarShowsTheGuestsExpectedWhenNoneAreGuaranteedAndTheReportsCountTheirEventsInWords)
{
    db().execute(QStringLiteral("INSERT INTO Events (AccountID, EventName, EventDate, EstCount, GtyCount, SubTotal) "
                                "VALUES ('ACME', 'Quiet Supper', #3/8/2003#, 85, 0, 850.5)"));
    const qint64 supper = db().lastAutoNumber();
    db().execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Harbour Hall')"));
    const qint64 hall = db().lastAutoNumber();
    for (const qint64 event : {eventNums.at(0), supper})
        db().execute(QStringLiteral("INSERT INTO Reservations (EventNum, VenueNum) VALUES (?, ?)"), {event, hall});
    const struct {
        const char *file;
        QDate from, to;
        QStringList lines;
    } ranges[] = {
        {"calwodet.far",
         QDate(2003, 3, 8),
         QDate(2003, 3, 8),
         {QStringLiteral("Quiet Supper (#%1) Acme Shipping 85").arg(supper), QStringLiteral("1 event.")}},
        {"calwodet.far",
         QDate(2003, 3, 7),
         QDate(2003, 3, 8),
         {QStringLiteral("Harbour Gala (#%1) Acme Shipping 180").arg(eventNums.at(0)),
          QStringLiteral("Quiet Supper (#%1) Acme Shipping 85").arg(supper), QStringLiteral("2 events.")}},
        {"calwodet.far", QDate(2003, 3, 1), QDate(2003, 3, 2), {QStringLiteral("0 events.")}},
        {"byvenue.far", QDate(2003, 3, 8), QDate(2003, 3, 8), {QStringLiteral("All venues: $850.50 (1 event)")}},
        {"byvenue.far",
         QDate(2003, 3, 7),
         QDate(2003, 3, 8),
         {QStringLiteral("Venue total $3,250.50"), QStringLiteral("All venues: $3,250.50 (2 events)")}},
    };
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.file + (" " + r.from.toString(Qt::ISODate).toStdString()));
        const qsizetype jobs = report::fakeJobs().size();
        ASSERT_TRUE(
            modPrint::ExecutePrint(QString(), QString::fromLatin1(r.file), modPrint::kPrinter, r.from, r.to, 1));
        ASSERT_EQ(report::fakeJobs().size(), jobs + 1);
        const QStringList lines =
            pagesOf(report::fakeJobs().last().pdfPath).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        for (const QString &expected : r.lines)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(expected); }))
                << expected.toStdString() << " in\n"
                << lines.join(QLatin1Char('\n')).toStdString();
    }
}
