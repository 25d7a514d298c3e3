#pragma once

#include "platform/report/Report.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The installed printers and the program's current printer, which the print dialogs
// choose and every later print job uses. Tests install fake printers instead: while one
// exists the system's printers are not listed, and each job is written as a PDF file.
namespace report {

struct PrinterEntry {
    QString deviceName;
    QString driverName;
    QString port;
    bool operator==(const PrinterEntry &) const = default;
};

// The printer that writes a PDF file the user names, as the desktop's print dialogs offer
// one: listed after the installed printers, so a computer without a printer can still
// print to a file.
inline constexpr auto kPdfFilePrinter = "Print to File (PDF)";
bool isPdfFilePrinter(const PrinterEntry &printer);

// The installed printers, then the PDF file printer.
QList<PrinterEntry> installedPrinters();
// The current printer: the one chosen in this run, else the system's default printer, else
// the PDF file printer when no printer is installed, else none.
std::optional<PrinterEntry> currentPrinter();
// Makes the printer of that device name current; false when there is none.
bool setCurrentPrinter(const QString &deviceName);

// Prints on a printer; AppError 482 when the printer cannot be used. The PDF file printer
// asks for the file name first (the proposed name is the report's title): false when the
// user cancels, AppError 75 when the file cannot be written.
bool printOn(const Rendered &report, const PrinterEntry &printer, int copies, QWidget *dialogParent = nullptr);
// Asks for a file name and writes the report there as PDF; false when the user cancels.
bool saveAsPdf(const Rendered &report, const QString &dialogTitle, QWidget *dialogParent = nullptr);

// Shows a report in a preview window (frmPreview) that the user closes: its tools print on a
// printer of the list, save a PDF file, turn the pages and zoom.
void preview(const Rendered &report, QWidget *parent = nullptr);
// The preview window itself, shown and not waited for (preview() without a test handler).
QWidget *openPreviewWindow(const Rendered &report, QWidget *parent = nullptr);
// Tests: previews go here instead of a window (an empty handler restores the window).
void setPreviewHandler(std::function<void(const Rendered &)> handler);

// ---- fake printers for tests
struct FakeJob {
    QString printer;
    QString title;
    int copies = 0;
    QString pdfPath;
};
// Adds a fake printer whose jobs are written as numbered PDF files into the folder.
void addFakePrinter(const QString &deviceName, const QString &folder);
// Removes every fake printer and forgets the jobs and the current printer; the system's
// printers are listed again.
void clearFakePrinters();
// Leaves the system's printers out, as on a computer without a printer.
void hideSystemPrinters();
// Sets the fake printers' order (device names); unknown names are ignored.
void reorderFakePrinters(const QStringList &deviceNames);
const QList<FakeJob> &fakeJobs();

}  // namespace report
