// Printing through the report engine: documents for events, packets, the PDF export and
// every shipped report file.
#include "OutputFixture.h"

#include "ftora700/clsDocuments.h"
#include "ftora700/clsPacket.h"
#include "output/modPrint.h"

using namespace vb;

namespace {

// Loads the document into a new object; an id of 0 from documentId is passed on unchanged.
std::shared_ptr<clsDocument> document(qint64 id)
{
    auto d = std::make_shared<clsDocument>();
    d->Load(id);
    return d;
}

TEST_F(OutputTest, TheEventFormulaIsPlainDecimal)
{
    EXPECT_EQ(modPrint::EventSelectionFormula(7), QStringLiteral("{Events.EventNum} = 7"));
    EXPECT_EQ(modPrint::EventSelectionFormula(1042), QStringLiteral("{Events.EventNum} = 1042"));
}

TEST_F(OutputTest, AnExportedInvoiceShowsItsEventOnly)
{
    // A preview goes through the fixture's handler, so the only trace is the title "Invoice".
    ASSERT_TRUE(modPrint::PrintDocument(eventNums.at(0), *document(documentId("invoice.fad")), modPrint::kPreview, 1));
    EXPECT_EQ(previews, QStringList{QStringLiteral("Invoice")});
    QString path;
    ASSERT_TRUE(modPrint::ExportReportPDF(QStringLiteral("invoice.fad"),
                                          modPrint::EventSelectionFormula(eventNums.at(0)), QStringLiteral("mail.pdf"),
                                          &path));
    // The export lands in the user's application data folder, whatever output name was given.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(modCommon::GetUserAppDataDir()).absolutePath());
    const QString text = pdfText(path);
    // addEvents sets no InvoiceNum, so the number is read back from the database rather than
    // predicted.
    auto rs = db().openRecordset(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {eventNums.at(0)});
    const QString invoiceNum = rs->value(0).toString();
    ASSERT_FALSE(invoiceNum.isEmpty());
    // $1,800.00 is the salmon line (120 × 15), $2,400.00 the subtotal and total, and the balance
    // 2400 − 1000.
    for (const QString &expected :
         {QStringLiteral("Invoice ") + invoiceNum, QStringLiteral("Harbour Gala"), QStringLiteral("Grilled salmon"),
          QStringLiteral("House wine"), QStringLiteral("$1,800.00"), QStringLiteral("$2,400.00"),
          QStringLiteral("Balance due: $1,400.00"), QStringLiteral("Acme Shipping")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The selection formula limits the report to the gala, so nothing of the breakfast may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("Board Breakfast")));
    EXPECT_FALSE(text.contains(QStringLiteral("Oatmeal")));
}

TEST_F(OutputTest, AnExportThatCannotBeMadeSaysSoOnceAndReturnsFalse)
{
    struct Case {
        const char *file;
        QString formula;
        const char *output;
    };
    // The cases are a report file that does not exist, a formula with an extra clause, a report
    // name leaving the documents folder and an output name leaving the data folder.
    const Case cases[] = {
        {"missing.fad", modPrint::EventSelectionFormula(1), "mail.pdf"},
        {"invoice.fad", QStringLiteral("{Events.EventNum} = 1 OR 1=1"), "mail.pdf"},
        {"../ftora700.mdb", modPrint::EventSelectionFormula(1), "mail.pdf"},
        {"invoice.fad", modPrint::EventSelectionFormula(1), "../escape.pdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        boxes.expect(QStringLiteral("The document could not be created for sending."));
        QString path;
        EXPECT_FALSE(
            modPrint::ExportReportPDF(QString::fromLatin1(c.file), c.formula, QString::fromLatin1(c.output), &path));
        // Each case must show the message exactly once and leave the path empty.
        boxes.verify();
        EXPECT_TRUE(path.isEmpty());
    }
    // The escaping output name must not have produced a file one level up.
    EXPECT_FALSE(QFileInfo::exists(folders.dataHome() + QStringLiteral("/escape.pdf")));
}

// A document folder set relative (or the Windows way) lies inside the program
// folder, wherever the program was started from.
TEST_F(OutputTest, ARelativeDocumentFolderLiesInsideTheProgramFolder)
{
    QDir().mkpath(folders.programFile(QStringLiteral("Reports/Current")));
    ASSERT_TRUE(QFile::copy(folders.programFile(QStringLiteral("Documents/invoice.fad")),
                            folders.programFile(QStringLiteral("Reports/Current/invoice.fad"))));
    // The backslash and forward-slash spellings of the same relative folder must both find the
    // copied invoice.
    for (const char *folder : {"Reports\\Current", "Reports/Current"}) {
        SCOPED_TRACE(folder);
        modCommon::g_objApp->Options()->setDocumentPath(QString::fromLatin1(folder));
        previews.clear();
        EXPECT_TRUE(
            modPrint::PrintDocument(eventNums.at(0), *document(documentId("invoice.fad")), modPrint::kPreview, 1));
        EXPECT_EQ(previews, QStringList{QStringLiteral("Invoice")});
    }
}

TEST_F(OutputTest, PrintingWithoutAPrinterSaysSo)
{
    // Replacing the fakes leaves no current printer.
    report::clearFakePrinters();
    report::addFakePrinter(QStringLiteral("Only"), folders.root() + QStringLiteral("/jobs"));
    // A fake printer exists but none is current.
    boxes.expect(QStringLiteral("No printer is installed."));
    EXPECT_FALSE(modPrint::ExecutePrint(QString(), QStringLiteral("calwodet.far"), modPrint::kPrinter, {}, {}, 1));
    QString name;
    EXPECT_FALSE(modPrint::GetDefaultPrinterName(name));
    // Neither the failed print nor the printer query may create a job.
    EXPECT_TRUE(report::fakeJobs().isEmpty());
}

TEST_F(OutputTest, APacketPrintsEventByEventAndAFailureSkipsOnlyThatEventsRest)
{
    clsPacket packet;
    auto docs = std::make_shared<clsDocuments>();
    // The documents print in this order for each event.
    for (const char *f : {"fsheet6.fad", "invoice.fad", "proposal.fad"})
        docs->Add(document(documentId(f)));
    packet.setDocuments(docs);
    // The first "event" does not exist: its invoice number cannot be assigned.
    const qint64 missing = 99999;
    // One message box is expected for the event that does not exist; its text is not checked.
    boxes.expectContaining(QString());
    modPrint::PrintPacket(packet, {missing, eventNums.at(1)}, modPrint::kPrinter, 2);
    QStringList printed;
    for (const report::FakeJob &job : report::fakeJobs()) {
        const QString text = pdfText(job.pdfPath);
        printed << job.title
                + (text.contains(QStringLiteral("Board Breakfast")) ? QStringLiteral("@2") : QStringLiteral("@1"));
        EXPECT_EQ(job.copies, 2);
    }
    // For the missing event only the function sheet prints, and its invoice and proposal are
    // skipped; the breakfast then prints all three, each with 2 copies.
    EXPECT_EQ(printed, (QStringList{"Function Sheet@1", "Function Sheet@2", "Invoice@2", "Proposal@2"}));
}

TEST_F(OutputTest, AnInvoiceWhoseNumberCannotBeAssignedPrintsNothing)
{
    boxes.expectContaining(QString());
    // Fails before rendering, so no job reaches a fake printer.
    EXPECT_FALSE(modPrint::PrintDocument(99999, *document(documentId("invoice.fad")), modPrint::kPrinter, 1));
    EXPECT_TRUE(report::fakeJobs().isEmpty());
}

TEST_F(OutputTest, EveryShippedReportRendersToAValidPdf)
{
    clsDocuments all;
    ASSERT_TRUE(all.Load(-1));
    // The installed list is expected to hold 15 documents.
    EXPECT_EQ(all.Count(), 15);
    for (const auto &d : all) {
        SCOPED_TRACE(d->FileName().toStdString());
        // Types up to 3 and type 6 are exported for the gala with a selection formula; the rest
        // run as March 2003 reports on the current fake printer, and the PDF checked is that of
        // the last job.
        const bool event = d->DocumentType() <= 3 || d->DocumentType() == 6;
        const QString out = d->FileName() + QStringLiteral(".pdf");
        QString path;
        if (event) {
            ASSERT_TRUE(
                modPrint::ExportReportPDF(d->FileName(), modPrint::EventSelectionFormula(eventNums.at(0)), out, &path));
        } else {
            ASSERT_TRUE(modPrint::ExecutePrint(QString(), d->FileName(), modPrint::kPrinter, QDate(2003, 3, 1),
                                               QDate(2003, 3, 31), 1));
            path = report::fakeJobs().last().pdfPath;
        }
        QProcess info;
        // pdfinfo exiting with 0 and printing a page count means the file parses as a PDF.
        info.start(QStringLiteral("pdfinfo"), {path});
        ASSERT_TRUE(info.waitForFinished(30000));
        EXPECT_EQ(info.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Pages:")));
    }
}

}  // namespace
