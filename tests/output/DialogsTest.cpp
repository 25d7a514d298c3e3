// The print, report and packet dialogs driven by control names.
#include "OutputFixture.h"

#include "ftora700/clsOptions.h"
#include "ftora700/clsPacket.h"
#include "output/frmPacket.h"
#include "output/frmPackets.h"
#include "output/frmPrint.h"
#include "output/frmReports.h"
#include "output/modPrint.h"
#include "platform/controls/ColumnList.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace vb;

namespace {

// Looks up the ListCombo with the given object name inside the dialog, so the tests can reach a
// control by the name the form gives it.
ListCombo *combo(QWidget *w, const char *name)
{
    return testkit::find<ListCombo>(w, QString::fromLatin1(name));
}

// Selects the first row whose text in the given column equals the text. The assertion fails the
// test but returns only from this helper, so the hook that called it goes on with the old
// selection.
void choose(QWidget *w, const char *name, int column, const QString &text)
{
    ListCombo *c = combo(w, name);
    const int row = c->FindRow(column, text);
    ASSERT_GE(row, 0) << text.toStdString();
    c->SetListIndex(row);
}

// Returns the text in the given column of the selected row. It returns an empty string when no row
// is selected (ListIndex below zero), which is how the tests tell that no document was chosen.
QString chosen(QWidget *w, const char *name, int column)
{
    ListCombo *c = combo(w, name);
    return c->ListIndex() < 0 ? QString() : c->ColText(c->ListIndex(), column);
}

// Opens the print dialog the way the program does, by form name through modForms. The dialog is
// then driven through its clsIPrintDialog interface rather than through the frmPrint class.
class PrintDialogTest : public OutputTest {
protected:
    // Opened by name, as the views and the event editor open it.
    void runPrint(const QList<qint64> &events, testkit::ModalScript::Hook hook)
    {
        // The unique_ptr owns the window, so it is destroyed when runPrint returns, even when an
        // assertion returns early.
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmPrint")));
        ASSERT_NE(qobject_cast<frmPrint *>(window.get()), nullptr);
        auto *dialog = modForms::As<clsIPrintDialog>(window.get());
        // SetEventNumCollection takes doubles, so each event number is converted. The order of the
        // list is kept, and the order test below relies on that.
        QList<double> numbers;
        for (qint64 n : events)
            numbers << double(n);
        dialog->SetEventNumCollection(numbers);
        // The hook must be registered before DoModal, because it runs while the modal loop is open
        // and is the only thing that closes the dialog. DoModal is expected to return 0 however
        // the hook left it.
        modals.expect(QStringLiteral("frmPrint"), std::move(hook));
        EXPECT_EQ(dialog->DoModal(), 0);
    }
};

TEST_F(PrintDialogTest, PreviewIsOfferedForOneEventOnlyAndNeverForPackets)
{
    // With a single event, Preview starts enabled while Printer is checked. Choosing the packet
    // type turns Preview off and choosing Invoices turns it back on, so the check depends on the
    // selected type.
    runPrint({eventNums.at(0)}, [](QWidget *w) {
        auto *preview = testkit::find<QRadioButton>(w, QStringLiteral("optPreview"));
        EXPECT_TRUE(preview->isEnabled());
        EXPECT_TRUE(testkit::find<QRadioButton>(w, QStringLiteral("optPrinter"))->isChecked());
        EXPECT_EQ(combo(w, "acboPrinters")->Text(), QStringLiteral("Front Desk"));
        choose(w, "acboTypes", 1, QStringLiteral("Document Packets"));
        EXPECT_FALSE(preview->isEnabled());
        choose(w, "acboTypes", 1, QStringLiteral("Invoices"));
        EXPECT_TRUE(preview->isEnabled());
        testkit::click(w, QStringLiteral("optPreview"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // The preview run ends in the preview handler, not in a print job. So the first run adds only
    // this "Invoice" entry, and both jobs counted below come from the second run.
    EXPECT_EQ(previews, QStringList{QStringLiteral("Invoice")});
    // With every event given, Preview is disabled from the start. OK is pressed with the type and
    // document the dialog chose by itself.
    runPrint(eventNums, [](QWidget *w) {
        EXPECT_FALSE(testkit::find<QRadioButton>(w, QStringLiteral("optPreview"))->isEnabled());
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    ASSERT_EQ(report::fakeJobs().size(), 2);
    // No default function sheet: the first of the type by description.
    EXPECT_EQ(report::fakeJobs().at(0).title, QStringLiteral("Cost Of Goods Report"));
}

TEST_F(PrintDialogTest, EachEventIsPrintedInTheOrderItWasGiven)
{
    // The events are given second first. The two jobs must come out in that order, which the event
    // names found in each job's PDF show. Cancel follows OK so that the dialog is closed if OK
    // left it open.
    runPrint({eventNums.at(1), eventNums.at(0)}, [](QWidget *w) {
        choose(w, "acboTypes", 1, QStringLiteral("Proposals"));
        testkit::click(w, QStringLiteral("cmdOK"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    ASSERT_EQ(report::fakeJobs().size(), 2);
    EXPECT_TRUE(pdfText(report::fakeJobs().at(0).pdfPath).contains(QStringLiteral("Board Breakfast")));
    EXPECT_TRUE(pdfText(report::fakeJobs().at(1).pdfPath).contains(QStringLiteral("Harbour Gala")));
}

TEST_F(PrintDialogTest, TheDefaultDocumentIsChosenByFileNameAndOkWithoutARowPrintsNothing)
{
    auto options = modCommon::g_objApp->Options();
    // Each case sets the default invoice document, opens the dialog and reads which invoice row is
    // chosen. With "invoice.fad" that row is chosen by its file name. An empty default falls back
    // to the same row. A default naming a file that is not listed leaves no row chosen.
    struct Case {
        const char *defaultInvoice;
        const char *expected;  // file name of the chosen row, "" for none
    };
    // The proposal is the only document of its type; the default invoice decides the invoices.
    const Case cases[] = {{"invoice.fad", "invoice.fad"}, {"", "invoice.fad"}, {"gone.fad", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defaultInvoice);
        options->setDefaultInvoiceDocument(QString::fromLatin1(c.defaultInvoice));
        runPrint({eventNums.at(0)}, [&](QWidget *w) {
            choose(w, "acboTypes", 1, QStringLiteral("Invoices"));
            EXPECT_EQ(chosen(w, "acboDocuments", 1), QString::fromLatin1(c.expected));
            // Only the case with no chosen row presses OK. The details label must then be empty,
            // and the press must print nothing.
            if (!*c.expected) {
                EXPECT_EQ(testkit::find<QLabel>(w, QStringLiteral("lblDetails"))->text(), QString());
                testkit::click(w, QStringLiteral("cmdOK"));
            }
            testkit::click(w, QStringLiteral("cmdCancel"));
        });
    }
    // No case produces a job: the first two cancel, and the third presses OK with no document
    // chosen.
    EXPECT_TRUE(report::fakeJobs().isEmpty());
}

TEST_F(PrintDialogTest, ThePrinterIsChosenByNameAfterTheListChanged)
{
    // Reordering the fake printers while the dialog is open puts Kitchen in the first row. The job
    // and the current printer both ending up as Kitchen shows that the choice is kept by name, not
    // by row position.
    runPrint({eventNums.at(1)}, [&](QWidget *w) {
        // The list changes under the open dialog: the row shown first is now another printer.
        report::reorderFakePrinters({QStringLiteral("Kitchen"), QStringLiteral("Front Desk")});
        choose(w, "acboPrinters", 0, QStringLiteral("Kitchen"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    ASSERT_EQ(report::fakeJobs().size(), 1);
    EXPECT_EQ(report::fakeJobs().first().printer, QStringLiteral("Kitchen"));
    EXPECT_EQ(report::currentPrinter()->deviceName, QStringLiteral("Kitchen"));
}

class ReportsDialogTest : public OutputTest {
protected:
    // Loads the document by the id of its file name and hands it to frmReports through
    // clsIObjectDialog. This is the same object-dialog path the reports view uses.
    void runReports(const char *fileName, testkit::ModalScript::Hook hook)
    {
        auto d = std::make_shared<clsDocument>();
        d->Load(documentId(fileName));
        // Opened by name, as the reports view opens it.
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmReports")));
        ASSERT_NE(qobject_cast<frmReports *>(window.get()), nullptr);
        auto *dialog = modForms::As<clsIObjectDialog<clsDocument>>(window.get());
        dialog->SetObject(d);
        modals.expect(QStringLiteral("frmReports"), std::move(hook));
        EXPECT_EQ(dialog->DoModal(), 0);
    }
    // Finds a date control of the reports dialog by its object name.
    static DateTimeEdit *date(QWidget *w, const char *name)
    {
        return testkit::find<DateTimeEdit>(w, QString::fromLatin1(name));
    }
};

TEST_F(ReportsDialogTest, ALabelsReportHasNoDateRangeAndRunsForToday)
{
    // The clock is fixed so that the dates the dialog fills in, and the report's date range, are
    // predictable.
    clock.set(2003, 3, 7, 9);
    // A labels report opens with both date fields disabled and empty. OK still runs exactly one
    // job, titled by the report.
    runReports("mailnoac.far", [](QWidget *w) {
        EXPECT_EQ(combo(w, "acboTypes")->Text(), QStringLiteral("Labels"));
        EXPECT_EQ(chosen(w, "acboDocuments", 1), QStringLiteral("mailnoac.far"));
        for (const char *name : {"adatFromDate", "adatToDate"}) {
            EXPECT_FALSE(date(w, name)->isEnabled()) << name;
            EXPECT_TRUE(date(w, name)->IsEmpty()) << name;
        }
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    ASSERT_EQ(report::fakeJobs().size(), 1);
    EXPECT_EQ(report::fakeJobs().first().title, QStringLiteral("Mail Labels-Contacts"));
}

TEST_F(ReportsDialogTest, ASalesReportWithoutAnEndDateRunsNothing)
{
    clock.set(2003, 3, 1, 9);
    // The box is queued before the dialog opens because it appears inside the hook, on the first
    // OK press, while To Date is still empty.
    boxes.expect(QStringLiteral("'To Date' parameter is missing.")).icon(vbInformation);
    runReports("calwodet.far", [](QWidget *w) {
        // From Date defaults to the fixed clock's day, 2003-03-01, and To Date starts empty.
        EXPECT_EQ(date(w, "adatFromDate")->Date(), QDate(2003, 3, 1));
        EXPECT_TRUE(date(w, "adatToDate")->IsEmpty());
        testkit::click(w, QStringLiteral("cmdOK"));
        // After the refused OK the dialog is still open. Setting To Date to 2003-03-31 and
        // pressing OK again gives the single job, whose PDF prints the range as "3/1/2003 to
        // 3/31/2003".
        date(w, "adatToDate")->SetDate(QDate(2003, 3, 31));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    ASSERT_EQ(report::fakeJobs().size(), 1);
    const QString text = pdfText(report::fakeJobs().first().pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Harbour Gala"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Board Breakfast")));
    EXPECT_TRUE(text.contains(QStringLiteral("3/1/2003 to 3/31/2003")));
}

class PacketsTest : public OutputTest {
protected:
    // Lists each stored packet document as "Name:FileName=SortOrder", sorted by packet name and
    // then sort order, for example "Wedding:proposal.fad=1".
    QStringList storedPackets()
    {
        QStringList out;
        auto rs = db().openRecordset(
            QStringLiteral("SELECT p.Name, d.FileName, pd.SortOrder FROM (Packets AS p INNER JOIN PacketDocuments AS "
                           "pd ON p.PacketId = pd.PacketId) "
                           "INNER JOIN Documents AS d ON pd.DocumentId = d.DocumentId ORDER BY p.Name, pd.SortOrder"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toString() + QLatin1Char(':') + rs->value(1).toString() + QLatin1Char('=')
                    + rs->value(2).toString();
        return out;
    }
    static ColumnList *list(QWidget *w, const char *name)
    {
        return testkit::find<ColumnList>(w, QString::fromLatin1(name));
    }
    // Selects exactly the rows whose description (column 2) is in the list and clears the
    // selection on every other row.
    static void highlight(ColumnList *l, const QStringList &descriptions)
    {
        for (int i = 0; i < l->ListCount(); ++i)
            l->SetSelected(i, descriptions.contains(l->ColText(i, 2)));
    }
    // frmPackets is shown with ui::runModal instead of a DoModal interface. The hook registered
    // here is what closes it.
    void runPackets(testkit::ModalScript::Hook hook)
    {
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmPackets")));
        modals.expect(QStringLiteral("frmPackets"), std::move(hook));
        ui::runModal(window.get());
    }
};

TEST_F(PacketsTest, ANewPacketKeepsItsDocumentsInTheOrderTheyWereAdded)
{
    // frmPacket opens from inside the frmPackets hook when cmdNew is clicked, so its script has to
    // be queued before runPackets starts.
    modals.expect(QStringLiteral("frmPacket"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Document Packet"));
        ColumnList *available = list(w, "alstAvailable");
        EXPECT_FALSE(testkit::find<QPushButton>(w, QStringLiteral("cmdAdd"))->isEnabled());
        EXPECT_FALSE(testkit::find<QPushButton>(w, QStringLiteral("cmdRemove"))->isEnabled());
        QStringList headings;
        // Rows with "0" in column 0 are group headings, shown red and bold. These are the four
        // expected in order.
        for (int i = 0; i < available->ListCount(); ++i)
            if (available->ColText(i, 0) == QLatin1String("0")) {
                headings << available->ColText(i, 2);
                EXPECT_EQ(available->ItemForeColor(i), QColor(255, 0, 0));
                EXPECT_TRUE(available->ItemBold(i));
            }
        EXPECT_EQ(headings, (QStringList{"Event Sheets", "Invoices", "Proposals", "Other"}));
        // Reports are never offered.
        EXPECT_LT(available->FindRow(2, QStringLiteral("Sales By Venue")), 0);
        testkit::setText(w, QStringLiteral("txtPacketName"), QStringLiteral("Wedding"));
        testkit::setText(w, QStringLiteral("txtPacketDescription"), QStringLiteral("Everything for a wedding"));
        available->SetListIndex(available->FindRow(2, QStringLiteral("Proposal")));
        // The highlight includes the Invoices heading together with the Proposal row. Adding it
        // must leave the heading in the available list and move only Proposal, so the selected
        // list ends with two rows.
        highlight(available, {QStringLiteral("Proposal"), QStringLiteral("Invoices")});
        testkit::click(w, QStringLiteral("cmdAdd"));
        available->SetListIndex(available->FindRow(2, QStringLiteral("Function Sheet 6")));
        highlight(available, {QStringLiteral("Function Sheet 6")});
        testkit::click(w, QStringLiteral("cmdAdd"));
        EXPECT_GE(available->FindRow(2, QStringLiteral("Invoices")), 0);
        ColumnList *selected = list(w, "alstSelected");
        ASSERT_EQ(selected->ListCount(), 2);
        EXPECT_EQ(selected->ColText(0, 2), QStringLiteral("Proposal"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    runPackets([](QWidget *w) {
        EXPECT_FALSE(testkit::find<QPushButton>(w, QStringLiteral("cmdEdit"))->isEnabled());
        testkit::click(w, QStringLiteral("cmdNew"));
        // After the new packet is saved, it is selected at index 0 and its description fills the
        // label, which enables Delete.
        EXPECT_EQ(list(w, "alstPackets")->ListIndex(), 0);
        EXPECT_EQ(testkit::find<QLabel>(w, QStringLiteral("lblDescription"))->text(),
                  QStringLiteral("Everything for a wedding"));
        EXPECT_TRUE(testkit::find<QPushButton>(w, QStringLiteral("cmdDelete"))->isEnabled());
        testkit::click(w, QStringLiteral("cmdClose"));
    });
    EXPECT_EQ(storedPackets(), (QStringList{"Wedding:proposal.fad=1", "Wedding:fsheet6.fad=2"}));
    // The sqlite3 command-line tool reads the database file directly and lists sort orders in
    // insertion order (PacketDocumentId). This checks that the rows were stored as 1 and 2, not
    // only returned that way by the ORDER BY in storedPackets. The process gets 30 seconds.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {folders.programFile(QStringLiteral("ftora700.mdb")),
                  QStringLiteral("SELECT SortOrder FROM PacketDocuments ORDER BY PacketDocumentId")});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"1", "2"}));
}

TEST_F(PacketsTest, AnEmptyNameIsListedAndNothingChanges)
{
    // The validation box is matched by part of its text and by its title.
    boxes.expectContaining(QStringLiteral("The packet needs a name.")).title(QStringLiteral("Validation Failure"));
    modals.expect(QStringLiteral("frmPacket"), [](QWidget *w) {
        testkit::setText(w, QStringLiteral("txtPacketDescription"), QStringLiteral("No name"));
        // OK with an empty name leaves the packet dialog open with the typed description intact.
        // Only Cancel closes it.
        testkit::click(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtPacketDescription")), QStringLiteral("No name"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    runPackets([](QWidget *w) {
        testkit::click(w, QStringLiteral("cmdNew"));
        // Nothing is listed after the cancelled new packet, and the table count confirms that
        // nothing was stored.
        EXPECT_EQ(list(w, "alstPackets")->ListCount(), 0);
        testkit::click(w, QStringLiteral("cmdClose"));
    });
    auto rs = db().openRecordset(QStringLiteral("SELECT Count(*) FROM Packets"));
    EXPECT_EQ(rs->value(0).toInt(), 0);
}

TEST_F(PacketsTest, DeleteAsksAndNoKeepsThePacket)
{
    // The packet is saved through clsPacket before the dialog opens, so the list starts with one
    // row.
    clsPacket packet;
    packet.setName(QStringLiteral("Corporate"));
    auto docs = std::make_shared<clsDocuments>();
    auto invoice = std::make_shared<clsDocument>();
    invoice->Load(documentId("invoice.fad"));
    docs->Add(invoice);
    packet.setDocuments(docs);
    packet.Save();
    // The two boxes are answered in the order they are queued. The first Delete is answered No and
    // keeps the packet, the second is answered Yes and removes it.
    boxes.expect(QStringLiteral("Delete the selected packet?")).buttons(vbYesNo).icon(vbQuestion).answer(vbNo);
    boxes.expect(QStringLiteral("Delete the selected packet?")).answer(vbYes);
    runPackets([](QWidget *w) {
        EXPECT_EQ(list(w, "alstPackets")->ListCount(), 1);
        testkit::click(w, QStringLiteral("cmdDelete"));
        EXPECT_EQ(list(w, "alstPackets")->ListCount(), 1);
        testkit::click(w, QStringLiteral("cmdDelete"));
        EXPECT_EQ(list(w, "alstPackets")->ListCount(), 0);
        EXPECT_FALSE(testkit::find<QPushButton>(w, QStringLiteral("cmdDelete"))->isEnabled());
        testkit::click(w, QStringLiteral("cmdClose"));
    });
    EXPECT_TRUE(storedPackets().isEmpty());
}

// A computer without a printer: the print dialog offers the PDF file printer, and the preview
// window saves the same invoice as a PDF file.
TEST_F(PrintDialogTest, WithoutAPrinterAnInvoiceIsSavedAsPdfFromThePrintDialogAndThePreview)
{
    // With the fake printers cleared and the system printers hidden, the PDF file printer is the
    // only one the dialog can offer.
    report::clearFakePrinters();
    report::hideSystemPrinters();
    const QString fromDialog = folders.root() + QStringLiteral("/Invoice from the dialog.pdf");
    const QString fromPreview = folders.root() + QStringLiteral("/Invoice from the preview");
    QList<ui::SaveFileRequest> asked;
    // The save hook records each request. It answers the dialog's request with a full .pdf path
    // and the preview's request with a path without an extension, which the check below expects to
    // gain ".pdf".
    ui::setSaveFileHook([&](const ui::SaveFileRequest &r) -> std::optional<QString> {
        asked << r;
        return asked.size() == 1 ? fromDialog : fromPreview;
    });
    auto chooseInvoice = [](QWidget *w) {
        choose(w, "acboTypes", 1, QStringLiteral("Invoices"));
        choose(w, "acboDocuments", 1, QStringLiteral("invoice.fad"));
    };
    runPrint({eventNums.at(0)}, [&](QWidget *w) {
        chooseInvoice(w);
        EXPECT_EQ(chosen(w, "acboPrinters", 0), QString::fromLatin1(report::kPdfFilePrinter));
        EXPECT_TRUE(testkit::find<QRadioButton>(w, QStringLiteral("optPrinter"))->isChecked());
        testkit::click(w, QStringLiteral("cmdOK"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    ASSERT_EQ(asked.size(), 1);
    // The suggested file name comes from the document type: "Invoice.pdf".
    EXPECT_EQ(QFileInfo(asked.first().initialPath).fileName(), QStringLiteral("Invoice.pdf"));

    // With the preview handler emptied, the preview appears as a visible frmPreview top-level
    // window, which is looked up below.
    report::setPreviewHandler({});
    runPrint({eventNums.at(0)}, [&](QWidget *w) {
        chooseInvoice(w);
        testkit::click(w, QStringLiteral("optPreview"));
        testkit::click(w, QStringLiteral("cmdOK"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    QWidget *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPreview") && w->isVisible())
            preview = w;
    ASSERT_TRUE(preview);
    EXPECT_EQ(testkit::find<QComboBox>(preview, QStringLiteral("cboPrinter"))->currentText(),
              QString::fromLatin1(report::kPdfFilePrinter));
    testkit::click(preview, QStringLiteral("cmdSavePdf"));
    preview->close();
    // The hook captures locals by reference, so it is cleared before they go out of scope and
    // before later tests ask for a file.
    ui::setSaveFileHook({});
    ASSERT_EQ(asked.size(), 2);

    // The invoice number of the first event must appear in both PDF files, so it is read from the
    // database rather than written into the test.
    auto rs = db().openRecordset(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {eventNums.at(0)});
    const QString invoiceNum = rs->value(0).toString();
    ASSERT_FALSE(invoiceNum.isEmpty());
    for (const QString &file : {fromDialog, fromPreview + QStringLiteral(".pdf")}) {
        SCOPED_TRACE(file.toStdString());
        const QString text = pdfText(file);
        for (const QString &expected : {QStringLiteral("Invoice ") + invoiceNum, QStringLiteral("Harbour Gala"),
                                        QStringLiteral("Grilled salmon"), QStringLiteral("Balance due: $1,400.00")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    // Both outputs went to files, so no fake print job is recorded.
    EXPECT_TRUE(report::fakeJobs().isEmpty());
}

TEST_F(PrintDialogTest, CancellingTheFileNameOfThePdfPrinterPrintsNothingAndSaysNothing)
{
    // With the PDF file printer current, printing asks for a file name. The hook cancels that
    // request by returning no path.
    report::setCurrentPrinter(QString::fromLatin1(report::kPdfFilePrinter));
    int asked = 0;
    ui::setSaveFileHook([&](const ui::SaveFileRequest &) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    });
    // ExecutePrint returns false when the file name is cancelled. It asks exactly once and records
    // no job.
    EXPECT_FALSE(modPrint::ExecutePrint(QString(), QStringLiteral("calwodet.far"), modPrint::kPrinter, {}, {}, 1));
    ui::setSaveFileHook({});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(report::fakeJobs().isEmpty());
}

}  // namespace
