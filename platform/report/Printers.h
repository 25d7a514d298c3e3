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

QList<PrinterEntry> installedPrinters();
// The current printer: the one chosen in this run, else the system's default printer,
// else none.
std::optional<PrinterEntry> currentPrinter();
// Makes the installed printer of that device name current; false when there is none.
bool setCurrentPrinter(const QString &deviceName);

// Prints on a printer; AppError 482 when the printer cannot be used.
void printOn(const Rendered &report, const PrinterEntry &printer, int copies);

// Shows a report in a preview window (frmPreview) that the user closes.
void preview(const Rendered &report, QWidget *parent = nullptr);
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
// Removes every fake printer and forgets the jobs and the current printer.
void clearFakePrinters();
// Sets the fake printers' order (device names); unknown names are ignored.
void reorderFakePrinters(const QStringList &deviceNames);
const QList<FakeJob> &fakeJobs();

}
