// The report engine: the accepted selection formulas and date parameters, the bands filled
// from rows, and the PDF it writes (read back with pdftotext and pdfinfo).
#include "platform/report/Report.h"
#include "platform/report/Printers.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestKit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using testkit::programOutput;

// The invoice-shaped report most tests share. A key on Events.EventNum lets a selection formula
// feed prmEventNum to the event query. One band prints the event name. A band grouped by Category
// prints each line and a subtotal per group. A closing band prints the grand sum, the row count
// and the FromDate parameter in m/d/yyyy form.
const char *kInvoiceLike = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Test Invoice">
  <key table="Events" field="EventNum"/>
  <dataset name="event">PARAMETERS prmEventNum Long; SELECT EventName FROM Events WHERE EventNum = prmEventNum</dataset>
  <dataset name="lines">SELECT Category, Description, Amount FROM Lines</dataset>
  <pageheader><b>Harbour Feasts</b> page {page} of {pages}</pageheader>
  <band dataset="event"><h1>{event.EventName}</h1></band>
  <band dataset="lines" group="Category">
    <groupheader><h2>{lines.Category}</h2><tr><th>Item</th><th>Amount</th></tr></groupheader>
    <detail><tr><td>{lines.Description}</td><td>{lines.Amount|$#,##0.00}</td></tr></detail>
    <groupfooter><tr><td>Subtotal {lines.Category}</td><td>{gsum:lines.Amount|$#,##0.00}</td></tr></groupfooter>
  </band>
  <band><p>Total due {sum:lines.Amount|$#,##0.00} for {count:lines} lines from {param:prmFromDate|m/d/yyyy}</p></band>
</report>)";

// Returns a row source that appends the parameters of each data-set query to *asked, so a test can
// count the queries and see what was bound. The pointer is captured by value, so the caller's list
// must outlive the source.
report::RowSource rowsOf(QList<QVariantMap> *asked)
{
    return [asked](const report::DataSet &d, const QVariantMap &params) {
        asked->append(params);
        report::Rows r;
        if (d.name == QLatin1String("event")) {
            r.columns = {QStringLiteral("EventName")};
            // The event name holds markup and an ampersand. The render test checks that the HTML
            // escapes them, and the PDF test checks that pdftotext still shows them as plain
            // characters.
            r.rows = {{QStringLiteral("Gala <b>& Dinner</b>")}};
        } else {
            r.columns = {QStringLiteral("Category"), QStringLiteral("Description"), QStringLiteral("Amount")};
            // Three lines in two categories, Food first. Food sums to 1,300.00 (1200.5 + 99.5),
            // Bar to 300.00, and all lines to 1,600.00. These are the figures the render and PDF
            // tests look for.
            r.rows = {
                {QStringLiteral("Food"), QStringLiteral("Salmon"), QVariant::fromValue(Currency::fromDouble(1200.5))},
                {QStringLiteral("Food"), QStringLiteral("Salad"), QVariant::fromValue(Currency::fromDouble(99.5))},
                {QStringLiteral("Bar"), QStringLiteral("Wine"), QVariant::fromValue(Currency::fromDouble(300))}};
        }
        return r;
    };
}

TEST(ReportParameters, DatesAreWrittenWithoutLeadingZerosAndReadBackExactly)
{
    struct Case {
        QDate date;
        const char *from;
        const char *to;
    };
    // The dates cover one-digit and two-digit months and days, so the expected strings show that
    // neither part is padded with a zero.
    const Case cases[] = {
        {QDate(2003, 3, 5), "FromDate;Date(2003, 3, 5);True", "ToDate;Date(2003, 3, 5);True"},
        {QDate(2003, 3, 12), "FromDate;Date(2003, 3, 12);True", "ToDate;Date(2003, 3, 12);True"},
        {QDate(2026, 12, 31), "FromDate;Date(2026, 12, 31);True", "ToDate;Date(2026, 12, 31);True"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(report::dateParameter(QStringLiteral("FromDate"), c.date), QString::fromLatin1(c.from));
        EXPECT_EQ(report::dateParameter(QStringLiteral("ToDate"), c.date), QString::fromLatin1(c.to));
        // Only the ToDate string is read back here; the second member of the returned pair is the
        // date.
        EXPECT_EQ(report::parseDateParameter(QString::fromLatin1(c.to)).second, c.date);
    }
}

TEST(ReportParameters, AnythingElseIsRefused)
{
    // Each string differs from an accepted one in a single way: zero-padded parts, no spaces after
    // the commas, a day that does not exist (February 30), a name other than FromDate, False
    // instead of True, a trailing space, Now() instead of a literal date, or nothing at all.
    for (const char *text :
         {"FromDate;Date(2003, 03, 05);True", "FromDate;Date(2003,3,5);True", "FromDate;Date(2003, 2, 30);True",
          "Other;Date(2003, 3, 5);True", "FromDate;Date(2003, 3, 5);False", "FromDate;Date(2003, 3, 5);True ",
          "FromDate;Now();True", ""}) {
        try {
            report::parseDateParameter(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const AppError &e) {
            // A refusal must be an AppError with this number; any other exception type escapes the
            // catch and fails the test.
            EXPECT_EQ(e.number(), 20553) << text;
        }
    }
}

TEST(ReportFormula, OnlyTheKeyOfTheFileIsAccepted)
{
    const report::ReportFile file = report::ReportFile::parse(kInvoiceLike);
    // An empty formula is accepted and gives 0; the one accepted form, "{Events.EventNum} = n",
    // gives n.
    EXPECT_EQ(report::checkSelectionFormula(file, QString()), 0);
    EXPECT_EQ(report::checkSelectionFormula(file, QStringLiteral("{Events.EventNum} = 7")), 7);
    EXPECT_EQ(report::checkSelectionFormula(file, QStringLiteral("{Events.EventNum} = 1042")), 1042);
    // Each refused formula breaks that exact form: a leading zero, missing spaces, an extra
    // clause, a sign, another table or field, an eleven-digit number, or a field without braces
    // and table.
    for (const char *formula :
         {"{Events.EventNum} = 07", "{Events.EventNum}=7", "{Events.EventNum} = 7 OR 1=1", "{Events.EventNum} = -7",
          "{Accounts.AccountNum} = 7", "{Events.Status} = 1", "{Events.EventNum} = 99999999999", "EventNum = 7"}) {
        EXPECT_THROW(report::checkSelectionFormula(file, QString::fromLatin1(formula)), AppError) << formula;
    }
    // A file without a key element refuses even a well-formed formula.
    const report::ReportFile noKey = report::ReportFile::parse("<report><band>x</band></report>");
    EXPECT_THROW(report::checkSelectionFormula(noKey, QStringLiteral("{Events.EventNum} = 7")), AppError);
}

TEST(ReportFile, BrokenFilesAreRefusedWithTheirReason)
{
    // Each text breaks the file in another way: a wrong root element, a band over an undeclared
    // data set, an empty query, labels with nine columns, an unknown element, and unclosed XML.
    for (const char *xml :
         {"<other/>", "<report><band dataset=\"nothing\">x</band></report>",
          "<report><dataset name=\"a\"></dataset></report>", "<report><labels dataset=\"a\" columns=\"9\"/></report>",
          "<report><unknown/></report>", "<report><band>"}) {
        try {
            // The path is only used in the message, which must begin with the bare file name, not
            // its folder.
            report::ReportFile::parse(xml, QStringLiteral("/x/bad.far"));
            ADD_FAILURE() << "accepted " << xml;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), 31037) << xml;
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("bad.far is not a report file"))) << xml;
        }
    }
    // Loading a file that does not exist throws as well; its number is not checked.
    EXPECT_THROW(report::ReportFile::load(QStringLiteral("/nonexistent/missing.fad")), AppError);
}

// A report file past the size limit is refused before it is read, however
// sound its content.
TEST(ReportFile, AFileAboveTheSizeLimitIsRefused)
{
    QTemporaryDir dir;
    const QByteArray report = "<report><band>x</band></report>";
    const struct {
        const char *name;
        qint64 commentSize;
        bool loads;
    } cases[] = {
        {"small.far", 10, true},
        {"padded.far", report::ReportFile::kMaxFileSize, false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The markup stays valid XML with the comment added, so only the file's size can make load
        // refuse it.
        f.write(report + "<!--" + QByteArray(c.commentSize, 'x') + "-->");
        f.close();
        try {
            report::ReportFile::load(path);
            EXPECT_TRUE(c.loads) << c.name;
        } catch (const AppError &e) {
            EXPECT_FALSE(c.loads) << c.name;
            EXPECT_EQ(e.number(), 31037) << c.name;
            // Only padded.far is meant to reach the catch, so the exact message is written for it:
            // the size rounded to 8.0 MB and the limit.
            EXPECT_EQ(e.description(),
                      QStringLiteral("padded.far is not a report file: at 8.0 MB it is larger than "
                                     "the 8 MB a report file may have."));
        }
    }
}

TEST(ReportRender, BandsAreFilledWithEscapedValuesGroupsAndSums)
{
    report::Report r(report::ReportFile::parse(kInvoiceLike));
    // The formula's 12 must reach the event query as prmEventNum. The FromDate parameter must be
    // readable by the closing band as {param:prmFromDate}.
    r.setSelectionFormula(QStringLiteral("{Events.EventNum} = 12"));
    r.setParameter(QStringLiteral("FromDate;Date(2003, 3, 5);True"));
    QList<QVariantMap> asked;
    const report::Rendered out = r.render(rowsOf(&asked));
    // One query per data set, event and lines; the bands that print sums and counts must not query
    // again.
    ASSERT_EQ(asked.size(), 2);
    // The first recorded query is the event's, the only one that declares prmEventNum.
    EXPECT_EQ(asked.first().value(QStringLiteral("prmEventNum")).toLongLong(), 12);
    // The markup in the event name must come out as entities, never as live tags.
    EXPECT_TRUE(out.bodyHtml().contains(QStringLiteral("Gala &lt;b&gt;&amp; Dinner&lt;/b&gt;")));
    EXPECT_FALSE(out.bodyHtml().contains(QStringLiteral("<b>& Dinner")));
    EXPECT_TRUE(out.bodyHtml().contains(QStringLiteral("Subtotal Food</td><td>$1,300.00")));
    EXPECT_TRUE(out.bodyHtml().contains(QStringLiteral("Subtotal Bar</td><td>$300.00")));
    EXPECT_TRUE(out.bodyHtml().contains(QStringLiteral("Total due $1,600.00 for 3 lines from 3/5/2003")));
    // Rows keep the order the source gave them in.
    EXPECT_LT(out.bodyHtml().indexOf(QStringLiteral("Salmon")), out.bodyHtml().indexOf(QStringLiteral("Wine")));
    // Each group is one table: its heading row, its lines and its total.
    EXPECT_EQ(out.bodyHtml().count(QStringLiteral("<table")), 2);
    // Two groups give two tables, each repeating the column heading row.
    EXPECT_EQ(out.bodyHtml().count(QStringLiteral("<th>Item</th>")), 2);
}

// A band over a data set heads its rows: without rows it prints no header (no heading left
// over nothing), but still its footer, which may count or sum them.
TEST(ReportRender, ABandWithoutRowsPrintsItsFooterButNoHeader)
{
    const report::Report r(report::ReportFile::parse(
        "<report><dataset name=\"p\">SELECT Amount FROM P</dataset><band dataset=\"p\"><groupheader><h2>Payments</h2>"
        "<tr><th>Amount</th></tr></groupheader><detail><tr><td>{p.Amount|$#,##0.00}</td></tr></detail>"
        "<groupfooter><tr><td>{count:p} payments, {sum:p.Amount|$#,##0.00}</td></tr></groupfooter></band>"
        "<band><p>Thank you</p></band></report>"));
    const struct {
        int rows;
        bool header;
        const char *footer;
    } cases[] = {{0, false, "0 payments, $0.00"}, {1, true, "1 payments, $12.50"}, {2, true, "2 payments, $37.50"}};
    for (const auto &c : cases) {
        // The lambda reads c by reference; this is sound only because render calls it right away,
        // within this loop pass.
        const QString html = r.render([&](const report::DataSet &, const QVariantMap &) {
                                  report::Rows rows;
                                  rows.columns = {QStringLiteral("Amount")};
                                  for (int i = 1; i <= c.rows; ++i)
                                      rows.rows.append({QVariant::fromValue(Currency::fromDouble(i * 12.5))});
                                  return rows;
                              }).bodyHtml();
        // The group header, both the heading and the column row, appears only when there are rows.
        // The footer and the closing band print in every case.
        EXPECT_EQ(html.contains(QStringLiteral("<h2>Payments</h2>")), c.header) << c.rows;
        EXPECT_EQ(html.contains(QStringLiteral("<th>Amount</th>")), c.header) << c.rows;
        EXPECT_TRUE(html.contains(QString::fromLatin1(c.footer))) << c.rows;
        EXPECT_TRUE(html.contains(QStringLiteral("Thank you"))) << c.rows;
    }
}

TEST(ReportRender, LabelsFillAGridRowByRow)
{
    report::Report r(report::ReportFile::parse("<report><dataset name=\"c\">SELECT Name FROM C</dataset><labels "
                                               "dataset=\"c\" columns=\"3\">{c.Name}</labels></report>"));
    const report::Rendered out = r.render([](const report::DataSet &, const QVariantMap &) {
        report::Rows rows;
        rows.columns = {QStringLiteral("Name")};
        // Seven names in three columns fill rows of 3, 3 and 1.
        for (int i = 1; i <= 7; ++i)
            rows.rows.append({QStringLiteral("Guest %1").arg(i)});
        return rows;
    });
    // Three rows of the grid, and one cell per name: the last row is not padded with empty cells.
    // Cells are counted by "<td " because they carry attributes.
    EXPECT_EQ(out.bodyHtml().count(QStringLiteral("<tr>")), 3);
    EXPECT_EQ(out.bodyHtml().count(QStringLiteral("<td ")), 7);
}

// `pointer -> real/pointer`: a PDF saved as "pointer/../A/out.pdf" lands in real/A, where the
// system goes, and nothing is made in an A beside the link.
TEST(ReportPdf, ANameWithDotDotAfterAFolderLinkIsSavedWhereTheSystemGoes)
{
    QTemporaryDir dir;
    // The canonical path resolves any link in the temporary folder itself, so the paths compared
    // below are the ones the system uses.
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/A")));
    report::Report r(report::ReportFile::parse(kInvoiceLike));
    QList<QVariantMap> asked;
    // The system follows pointer to real/pointer and then goes up, so the file lands in real/A.
    // Collapsing ".." in the text of the path would give root/A instead.
    report::writePdf(r.render(rowsOf(&asked)), root + QStringLiteral("/pointer/../A/out.pdf"));
    EXPECT_EQ(testkit::pdfPageCount(root + QStringLiteral("/real/A/out.pdf")), 1);
    // Exactly one file in real/A, so no temporary or side file is left next to the PDF.
    EXPECT_EQ(QDir(root + QStringLiteral("/real/A")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));
}

TEST(ReportPdf, TheWrittenFileHoldsThePagesWithTheirHeader)
{
    QTemporaryDir dir;
    report::Report r(report::ReportFile::parse(kInvoiceLike));
    QList<QVariantMap> asked;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    report::writePdf(r.render(rowsOf(&asked)), path);
    const QString text =
        programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // pdftotext shows the escaped event name as its original characters.
    EXPECT_TRUE(text.contains(QStringLiteral("Gala <b>& Dinner</b>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("page 1 of 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("$1,600.00")));
    EXPECT_EQ(testkit::pdfPageCount(path), 1);
    // Nothing but the PDF is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Printers, FakePrintersAreListedChosenByNameAndWriteTheirJobs)
{
    QTemporaryDir dir;
    // The fake printers, their jobs and the current printer are shared state. Clearing them at the
    // start and end keeps tests from seeing each other's printers.
    report::clearFakePrinters();
    report::addFakePrinter(QStringLiteral("Front Desk"), dir.filePath(QStringLiteral("a")));
    report::addFakePrinter(QStringLiteral("Kitchen"), dir.filePath(QStringLiteral("b")));
    // Adding printers does not make any of them current.
    EXPECT_FALSE(report::currentPrinter().has_value());
    EXPECT_TRUE(report::setCurrentPrinter(QStringLiteral("Kitchen")));
    // An unknown name returns false and leaves Kitchen current, as checked after the reorder.
    EXPECT_FALSE(report::setCurrentPrinter(QStringLiteral("Nowhere")));
    // Reordering changes the order installedPrinters lists, not the current choice.
    report::reorderFakePrinters({QStringLiteral("Kitchen"), QStringLiteral("Front Desk")});
    EXPECT_EQ(report::installedPrinters().first().deviceName, QStringLiteral("Kitchen"));
    EXPECT_EQ(report::currentPrinter()->deviceName, QStringLiteral("Kitchen"));
    report::Report r(report::ReportFile::parse(kInvoiceLike));
    QList<QVariantMap> asked;
    // Three copies make one fake job that records the count. Its PDF is written in Kitchen's
    // folder "b".
    report::printOn(r.render(rowsOf(&asked)), *report::currentPrinter(), 3);
    ASSERT_EQ(report::fakeJobs().size(), 1);
    EXPECT_EQ(report::fakeJobs().first().copies, 3);
    EXPECT_EQ(report::fakeJobs().first().title, QStringLiteral("Test Invoice"));
    EXPECT_TRUE(QFileInfo(report::fakeJobs().first().pdfPath).absolutePath().endsWith(QStringLiteral("/b")));
    report::clearFakePrinters();
}

}  // namespace

namespace {

// Renders the invoice report with a single Food group of the given number of dishes, priced 1, 2,
// … up to that number. 400 lines run to more than two pages; 3 lines fit on one.
report::Rendered longReport(int lines)
{
    report::Report r(report::ReportFile::parse(kInvoiceLike));
    return r.render([lines](const report::DataSet &d, const QVariantMap &) {
        report::Rows rows;
        if (d.name == QLatin1String("event")) {
            rows.columns = {QStringLiteral("EventName")};
            rows.rows = {{QStringLiteral("Long Gala")}};
        } else {
            rows.columns = {QStringLiteral("Category"), QStringLiteral("Description"), QStringLiteral("Amount")};
            for (int i = 1; i <= lines; ++i)
                rows.rows.append({QStringLiteral("Food"), QStringLiteral("Dish %1").arg(i),
                                  QVariant::fromValue(Currency::fromDouble(i))});
        }
        return rows;
    });
}

template <class T>
T *child(QWidget *w, const char *name)
{
    return testkit::find<T>(w, QString::fromLatin1(name));
}

}  // namespace

TEST(PreviewWindow, TurnsThePagesAndZooms)
{
    report::clearFakePrinters();
    std::unique_ptr<QWidget> w(report::openPreviewWindow(longReport(400)));
    // Widgets are looked up by object name, so renaming one in the preview window breaks these
    // lookups.
    auto *view = child<QPrintPreviewWidget>(w.get(), "pvwPages");
    const int pages = view->pageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(child<QLabel>(w.get(), "lblPages")->text(), QStringLiteral("of %1").arg(pages));
    EXPECT_EQ(child<QSpinBox>(w.get(), "txtPage")->value(), 1);
    // On the first page the previous-page button is off; on the last page the next-page button is
    // off.
    EXPECT_FALSE(child<QPushButton>(w.get(), "cmdPreviousPage")->isEnabled());
    testkit::click(w.get(), QStringLiteral("cmdNextPage"));
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(child<QSpinBox>(w.get(), "txtPage")->value(), 2);
    testkit::click(w.get(), QStringLiteral("cmdLastPage"));
    EXPECT_EQ(view->currentPage(), pages);
    EXPECT_FALSE(child<QPushButton>(w.get(), "cmdNextPage")->isEnabled());
    // Setting the page box alone must move the view.
    child<QSpinBox>(w.get(), "txtPage")->setValue(2);
    EXPECT_EQ(view->currentPage(), 2);
    testkit::click(w.get(), QStringLiteral("cmdFirstPage"));
    EXPECT_EQ(view->currentPage(), 1);

    auto *zoom = child<QComboBox>(w.get(), "cboZoom");
    // The window opens fitted to the page width.
    EXPECT_EQ(zoom->currentText(), QStringLiteral("Page Width"));
    // A zoom chosen by the keyboard: Home, then Down to it.
    const auto chooseZoom = [zoom](int index) {
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(zoom, Qt::Key_Down);
    };
    const int hundred = zoom->findText(QStringLiteral("100%"));
    ASSERT_GE(hundred, 0);
    chooseZoom(hundred);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
    // Zoom steps are 0.25: one step in from 1.0 gives 1.25, and the box follows with "125%". Two
    // steps out give 0.75.
    testkit::click(w.get(), QStringLiteral("cmdZoomIn"));
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.25);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("125%"));
    testkit::click(w.get(), QStringLiteral("cmdZoomOut"));
    testkit::click(w.get(), QStringLiteral("cmdZoomOut"));
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 0.75);
    const int whole = zoom->findText(QStringLiteral("Whole Page"));
    chooseZoom(whole);
    // "Whole Page" switches the view to fitting the whole page rather than to a factor.
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
}

TEST(PreviewWindow, PrintsOnTheChosenPrinterAndSavesAPdfFile)
{
    QTemporaryDir dir;
    report::clearFakePrinters();
    // Both fake printers write into the same folder, so only the job's printer name tells them
    // apart.
    report::addFakePrinter(QStringLiteral("Front Desk"), dir.filePath(QStringLiteral("jobs")));
    report::addFakePrinter(QStringLiteral("Kitchen"), dir.filePath(QStringLiteral("jobs")));
    std::unique_ptr<QWidget> w(report::openPreviewWindow(longReport(3)));
    auto *printers = child<QComboBox>(w.get(), "cboPrinter");
    QStringList listed;
    for (int i = 0; i < printers->count(); ++i)
        listed << printers->itemText(i);
    // The installed printers are listed in order, with the PDF file printer last.
    EXPECT_EQ(listed, (QStringList{"Front Desk", "Kitchen", QString::fromLatin1(report::kPdfFilePrinter)}));
    // Index 1 is Kitchen; printing on it must also make it the current printer.
    printers->setCurrentIndex(1);
    testkit::click(w.get(), QStringLiteral("cmdPrint"));
    ASSERT_EQ(report::fakeJobs().size(), 1);
    EXPECT_EQ(report::fakeJobs().first().printer, QStringLiteral("Kitchen"));
    EXPECT_EQ(report::currentPrinter()->deviceName, QStringLiteral("Kitchen"));

    // The file printer and Save as PDF ask for the name; a cancelled name writes nothing.
    QList<std::optional<QString>> answers = {std::nullopt, dir.filePath(QStringLiteral("printed.pdf")),
                                             dir.filePath(QStringLiteral("saved"))};
    QStringList titles;
    // The hook stands in for the save dialog and takes the next answer on each call. The first
    // file print is cancelled, the second writes printed.pdf, and Save as PDF is given "saved",
    // which must come out as saved.pdf.
    ui::setSaveFileHook([&](const ui::SaveFileRequest &r) {
        titles << r.title;
        // The dialog is offered the report's title with ".pdf" as the file name.
        EXPECT_EQ(QFileInfo(r.initialPath).fileName(), QStringLiteral("Test Invoice.pdf"));
        return answers.takeFirst();
    });
    printers->setCurrentIndex(2);
    testkit::click(w.get(), QStringLiteral("cmdPrint"));
    testkit::click(w.get(), QStringLiteral("cmdPrint"));
    testkit::click(w.get(), QStringLiteral("cmdSavePdf"));
    // An empty hook stops the answers from applying beyond this test.
    ui::setSaveFileHook({});
    EXPECT_EQ(titles, (QStringList{"Print to File", "Print to File", "Save as PDF"}));
    // The file printer and Save as PDF add no fake job, so the count stays at the one from
    // Kitchen.
    EXPECT_EQ(report::fakeJobs().size(), 1);
    for (const char *name : {"printed.pdf", "saved.pdf"})
        EXPECT_TRUE(
            programOutput(QStringLiteral("pdftotext"), {dir.filePath(QString::fromLatin1(name)), QStringLiteral("-")})
                .contains(QStringLiteral("Long Gala")))
            << name;
    report::clearFakePrinters();
}

TEST(Printers, WithoutAnyPrinterThePdfFilePrinterIsCurrent)
{
    report::clearFakePrinters();
    // With no fake and no system printers, only the PDF file printer is listed, and it becomes
    // current by itself.
    report::hideSystemPrinters();
    ASSERT_EQ(report::installedPrinters().size(), 1);
    EXPECT_TRUE(report::isPdfFilePrinter(report::installedPrinters().first()));
    ASSERT_TRUE(report::currentPrinter().has_value());
    EXPECT_TRUE(report::isPdfFilePrinter(*report::currentPrinter()));
    report::clearFakePrinters();
}

namespace {

// A folder of its own file system: a small tmpfs where the tests may mount one (as root),
// else a folder of the temporary one.
class SmallDisk {
public:
    // m_path is built from m_dir, which works because m_dir is declared first and so is
    // constructed first. Without root the mount is not tried, and m_mounted stays false.
    explicit SmallDisk(const QString &size) : m_path(m_dir.path())
    {
        if (geteuid() == 0)
            m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                                QStringLiteral("size=%1").arg(size).toLatin1().constData())
                == 0;
    }
    ~SmallDisk()
    {
        // The body runs before m_dir is destroyed. So the tmpfs is detached, or the owner's write
        // right is given back, before QTemporaryDir removes the folder.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool mounted() const { return m_mounted; }
    QString file(const char *name) const { return QDir(m_path).filePath(QString::fromLatin1(name)); }
    // No more writing into the folder: the file system read only, or the folder's rights.
    void makeReadOnly()
    {
        if (m_mounted) {
            // Remounting with MS_RDONLY keeps the files readable but refuses new writes. ASSERT_EQ
            // in a void function returns on failure.
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr),
                      0);
        } else {
            // Without a mount, dropping the write right on the folder stops files from being
            // created or renamed in it.
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    QStringList entries() const { return QDir(m_path).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

// Writes with the file size capped, as a full disk refuses the bytes beyond what it holds.
void writeCapped(const report::Rendered &report, const QString &path, rlim_t cap)
{
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. With the signal
    // ignored, the write fails with an error instead, and writePdf has to report it.
    const auto before = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered; the old hard limit stays, so the old soft limit can be put
    // back.
    const rlimit capped{cap, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &capped);
    try {
        report::writePdf(report, path);
    } catch (...) {
        // The limit and the signal handler are restored before rethrowing, so the caller's check
        // of the error runs without the cap.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, before);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, before);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a missing file compares unequal to any
    // real contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A disk that fills while the file is written, and a folder that cannot be written: the PDF
// that was there stays whole and readable, nothing else is left, and the message names the file.
TEST(ReportPdf, AFailedWriteKeepsTheFileThatWasThereAndSaysWhichFile)
{
    const report::Rendered good = longReport(3);
    // 2000 dishes make a PDF too large for the 96k disk, or for a cap at the size of the small
    // file.
    const report::Rendered large = longReport(2000);
    enum Failure {
        FullDisk,
        CappedFile,
        ReadOnlyFolder
    };
    for (const Failure failure : {FullDisk, CappedFile, ReadOnlyFolder}) {
        // The trace gives the failure as a number: 0 full disk, 1 capped file, 2 read-only folder.
        SCOPED_TRACE(int(failure));
        SmallDisk disk(QStringLiteral("96k"));
        if (failure == FullDisk && !disk.mounted())
            continue;  // only root mounts a small disk; the capped file stands for it then
        const QString path = disk.file("Gala.pdf");
        // The first write must succeed; it leaves the readable PDF that the failed write has to
        // keep.
        report::writePdf(good, path);
        const QByteArray before = contents(path);
        ASSERT_GT(before.size(), 0);
        // If no AppError is thrown, number stays 0, and the check below fails.
        int number = 0;
        QString message;
        try {
            switch (failure) {
            case FullDisk:
                report::writePdf(large, path);
                break;
            case CappedFile:
                // Capping at the old file's size means the large PDF cannot be written in full.
                writeCapped(large, path, rlim_t(before.size()));
                break;
            case ReadOnlyFolder:
                // The folder is made read-only only after the good file is in it.
                disk.makeReadOnly();
                report::writePdf(large, path);
                break;
            }
        } catch (const AppError &e) {
            number = e.number();
            message = e.description();
        }
        EXPECT_EQ(number, 75);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        // A failed file write must be reported as a file error, not a printer error.
        EXPECT_FALSE(message.contains(QStringLiteral("Printer error"))) << message.toStdString();
        EXPECT_TRUE(message.contains(failure == ReadOnlyFolder ? QStringLiteral("cannot be written to")
                                                               : QStringLiteral("could not be written in full")))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("The file that was there is kept as it was.")))
            << message.toStdString();
        EXPECT_EQ(contents(path), before);
        // Gala.pdf is the only file left, so no partial or temporary file remains.
        EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("Gala.pdf")});
        // The kept file is still the small report, whose last dish is Dish 3.
        EXPECT_TRUE(
            programOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("Dish 3")));
    }
}
