#pragma once

#include "common/modPrintLists.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class ListCombo;
class clsDocument;
class clsPacket;
class clsPackets;

// Printing through the report engine: documents for events, reports for a date range,
// PDF export for mail, packets, and the printer lists. Destinations: 0 preview, 1 printer.
namespace modPrint {

constexpr int kPreview = 0;
constexpr int kPrinter = 1;

// "{Events.EventNum} = 1042".
QString EventSelectionFormula(qint64 eventNum);

// Runs the report for the event into a PDF file of that name in the per-user data folder
// and gives its path. A failure shows "The document could not be created for sending."
// once and returns false.
bool ExportReportPDF(const QString &reportFile, const QString &selectionFormula, const QString &outputFile,
                     QString *writtenPath = nullptr);
// Runs a report file of the document folder to the preview or the current printer. Both
// dates null: today for both. Failures are shown and logged under "ExecutePrint"; false also
// when the user cancels the file name of the PDF file printer.
bool ExecutePrint(const QString &selectionFormula, const QString &reportFile, int destination, const QDate &fromDate,
                  const QDate &toDate, int copies);
// One document for one event; an invoice first gets the event's invoice number and is not
// printed when that fails.
bool PrintDocument(qint64 eventNum, const clsDocument &document, int destination, int copies);
// Every document of the packet for each event in turn; a failed document skips the rest of
// the packet for that event only.
void PrintPacket(const clsPacket &packet, const QList<qint64> &eventNums, int destination, int copies);

void LoadPacketsCombo(std::shared_ptr<clsPackets> &packets, ListCombo &combo);
// One row per installed printer (its device name); the current printer's row selected.
void LoadPrintersCombo(ListCombo &combo);
bool GetDefaultPrinterName(QString &printerName);
// The printer-setup dialog; false when cancelled or when no printer is current afterwards.
bool DisplayPrinSetupDialog(QString &printerName);

// The printer-setup dialog behind modForms::RegisterPrintSetup: Qt's print dialog whose
// chosen printer becomes the current one.
bool ShowPrinterSetup(QString &printerName);

}  // namespace modPrint
