/*
 * Runs the program's reports to a PDF file, the preview or a printer, and fills the packet and
 * printer combo boxes. Every run goes through render, which finds the report's document type in
 * the document list and loads the file from the configured document folder. It then sets the
 * FromDate and ToDate parameters and the selection formula, and renders with rows that
 * clsReportRows fetches for that type. The printer helpers read and set the report module's
 * current printer.
 */
#include "output/modPrint.h"

#include "common/fpList20.h"
#include "common/modCommon.h"
#include "common/modDatabase.h"
#include "common/modForms.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsPacket.h"
#include "ftora700/clsReportRows.h"
#include "platform/controls/ListCombo.h"
#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace modPrint {

namespace {

void reportUnexpected(const QString &procedure)
{
    // Only the error number is passed to ShowUnexpectedError, not its description.
    modCommon::ShowUnexpectedError(AppError::fromCurrent().number(), procedure);
}

// The document of a report file: its type decides the right the rows need.
int documentTypeOf(const QString &reportFile)
{
    clsDocuments documents;
    documents.Load(-1);
    // The match ignores case, so "Invoice.rpt" finds "invoice.rpt"; a file that is not listed ends
    // the run with error 53.
    for (const auto &d : documents)
        if (d->FileName().compare(reportFile, Qt::CaseInsensitive) == 0)
            return d->DocumentType();
    throw AppError(53, QStringLiteral("The report file %1 is not in the document list.").arg(reportFile));
}

// The report file in the document folder; a name with a folder or ".." is refused.
QString reportPath(const QString &reportFile)
{
    if (!clsDocument::IsValidFileName(reportFile))
        throw AppError(52, QStringLiteral("Bad file name: \"%1\".").arg(reportFile));
    // A folder written the Windows way or relative lies inside the program folder, as the
    // event editor's diagrams do, never wherever the program was started from.
    QString folder = modCommon::g_objApp->Options()->DocumentPath();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(QDir(Paths::programFolder()).filePath(folder)).filePath(reportFile);
}

report::Rows rowsFor(int documentType, const report::DataSet &dataSet, const QVariantMap &parameters)
{
    QVariantMap values;
    // Each QDate parameter becomes a QDateTime at 00:00 of that day; other values pass through
    // unchanged.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        values.insert(it.key(),
                      it.value().userType() == QMetaType::QDate ? QVariant(QDateTime(it.value().toDate(), QTime(0, 0)))
                                                                : it.value());
    clsReportRows rows(documentType);
    rows.Open(dataSet.sql, values);
    report::Rows out;
    out.columns = rows.Columns();
    out.rows = rows.Rows();
    return out;
}

// Loads, sets up and renders a report as the report control would run it.
report::Rendered render(const QString &selectionFormula, const QString &reportFile, const QDate &fromDate,
                        const QDate &toDate)
{
    const int type = documentTypeOf(reportFile);
    report::Report r(report::ReportFile::load(reportPath(reportFile)));
    QDate from = fromDate;
    QDate to = toDate;
    // Both dates become today only when both are missing; a single missing date passes as it is.
    // Exports and document prints pass neither, so they run for today.
    if (from.isNull() && to.isNull())
        from = to = Clock::today();
    r.setParameter(report::dateParameter(QStringLiteral("FromDate"), from));
    r.setParameter(report::dateParameter(QStringLiteral("ToDate"), to));
    r.setSelectionFormula(selectionFormula);
    // Every data set of the report is fetched through rowsFor with the captured document type.
    return r.render([type](const report::DataSet &d, const QVariantMap &p) { return rowsFor(type, d, p); });
}

}  // namespace

QString EventSelectionFormula(qint64 eventNum)
{
    return QStringLiteral("{Events.EventNum} = ") + QString::number(eventNum);
}

bool ExportReportPDF(const QString &reportFile, const QString &selectionFormula, const QString &outputFile,
                     QString *writtenPath)
{
    try {
        // The output name is checked like a report name, so it stays inside the per-user folder.
        if (!clsDocument::IsValidFileName(outputFile))
            throw AppError(52, QStringLiteral("Bad file name: \"%1\".").arg(outputFile));
        const report::Rendered rendered = render(selectionFormula, reportFile, {}, {});
        const QString folder = modCommon::GetUserAppDataDir();
        // The per-user folder may not exist yet on a first export.
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(outputFile);
        report::writePdf(rendered, path);
        if (writtenPath)
            *writtenPath = path;
        return true;
    } catch (...) {
        const AppError e = AppError::fromCurrent();
        // The failure is logged with its number and text, but the user sees only a general
        // message.
        modCommon::WriteErrorLog(e.number(), e.description(), QStringLiteral("ExportReportPDF"));
        vb::MsgBox(QStringLiteral("The document could not be created for sending."), vb::vbExclamation);
        return false;
    }
}

bool ExecutePrint(const QString &selectionFormula, const QString &reportFile, int destination, const QDate &fromDate,
                  const QDate &toDate, int copies)
{
    try {
        std::optional<report::PrinterEntry> printer;
        // The printer is checked before rendering, so a missing printer costs no report work.
        if (destination == kPrinter) {
            printer = report::currentPrinter();
            if (!printer) {
                vb::MsgBox(QStringLiteral("No printer is installed."), vb::vbExclamation);
                return false;
            }
        }
        const report::Rendered rendered = render(selectionFormula, reportFile, fromDate, toDate);
        if (destination == kPrinter)
            return report::printOn(rendered, *printer, copies);
        report::preview(rendered, QApplication::activeWindow());
        return true;
    } catch (...) {
        reportUnexpected(QStringLiteral("ExecutePrint"));
        return false;
    }
}

bool PrintDocument(qint64 eventNum, const clsDocument &document, int destination, int copies)
{
    const QString formula = EventSelectionFormula(eventNum);
    // Invoices get their number assigned first; if that fails, nothing is printed and the result
    // is false.
    if (document.DocumentType() == clsDocument::Invoice && !modDatabase::AssignInvoiceNumber(eventNum))
        return false;
    return ExecutePrint(formula, document.FileName(), destination, {}, {}, copies);
}

void PrintPacket(const clsPacket &packet, const QList<qint64> &eventNums, int destination, int copies)
{
    try {
        // A failed document stops the rest of the packet for that event only; the next event
        // starts again from the first document.
        for (qint64 eventNum : eventNums)
            for (const auto &document : *packet.Documents())
                if (!PrintDocument(eventNum, *document, destination, copies))
                    break;
    } catch (...) {
        reportUnexpected(QStringLiteral("PrintPacket"));
    }
}

void LoadPacketsCombo(std::shared_ptr<clsPackets> &packets, ListCombo &combo)
{
    try {
        combo.Clear();
        combo.SetText(QString());
        packets = std::make_shared<clsPackets>();
        packets->Load();
        for (const auto &packet : *packets)
            combo.AddItem(clsPackets::KeyOf(packet->PacketId()) + QStringLiteral("\t\t") + packet->Name());
        if (combo.ListCount() > 0)
            combo.SetListIndex(0);
    } catch (...) {
        reportUnexpected(QStringLiteral("LoadPacketsCombo"));
    }
}

void LoadPrintersCombo(ListCombo &combo)
{
    combo.Clear();
    combo.SetText(QString());
    for (const report::PrinterEntry &p : report::installedPrinters())
        combo.AddItem(p.deviceName);
    if (combo.ListCount() > 0) {
        // No entry stays selected unless the current printer's device name is found in column 0.
        combo.SetListIndex(-1);
        if (const auto current = report::currentPrinter())
            fpList20::SelectListItem(combo, 0, current->deviceName);
    }
}

bool GetDefaultPrinterName(QString &printerName)
{
    try {
        const auto current = report::currentPrinter();
        if (!current)
            return false;
        printerName = current->deviceName;
        return true;
    } catch (...) {
        reportUnexpected(QStringLiteral("GetDefaultPrinterName"));
        return false;
    }
}

bool DisplayPrinSetupDialog(QString &printerName)
{
    try {
        if (!modForms::DisplayPrinSetupDialog(printerName))
            return false;
        return GetDefaultPrinterName(printerName);
    } catch (...) {
        // An error numbered kCancel, like a cancelled setup, returns false without a message.
        if (AppError::fromCurrent().number() != AppError::kCancel)
            reportUnexpected(QStringLiteral("DisplayPrinSetupDialog"));
        return false;
    }
}

bool ShowPrinterSetup(QString &printerName)
{
    QPrinter printer;
    if (const auto current = report::currentPrinter())
        printer.setPrinterName(current->deviceName);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("dlgPrintSetup"));
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    if (ui::runModal(&dialog) != 1)
        return false;
    // The dialog's own file printer stands for ours.
    report::setCurrentPrinter(printer.outputFormat() == QPrinter::PdfFormat
                                  ? QString::fromLatin1(report::kPdfFilePrinter)
                                  : printer.printerName());
    // The name is read back from the report module, so it is the printer that was actually made
    // current.
    return GetDefaultPrinterName(printerName);
}

}  // namespace modPrint
