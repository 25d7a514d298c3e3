#include "platform/report/Printers.h"

#include "platform/runtime/AppError.h"

#include <QDialog>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace report {

namespace {

struct FakePrinter {
    PrinterEntry entry;
    QString folder;
};

struct State {
    QList<FakePrinter> fakes;
    QList<FakeJob> jobs;
    std::optional<QString> current;
    std::function<void(const Rendered &)> previewHandler;
};

State &state()
{
    static State s;
    return s;
}

const FakePrinter *fake(const QString &deviceName)
{
    for (const FakePrinter &f : state().fakes)
        if (f.entry.deviceName == deviceName)
            return &f;
    return nullptr;
}

// A window showing the pages of a report; it deletes itself when closed.
class PreviewWindow : public QDialog {
public:
    PreviewWindow(const Rendered &report, QWidget *parent) : QDialog(parent), m_report(report)
    {
        setObjectName(QStringLiteral("frmPreview"));
        setWindowTitle(report.title.isEmpty() ? QStringLiteral("Preview") : report.title);
        setAttribute(Qt::WA_DeleteOnClose);
        m_printer.setResolution(96);
        auto *view = new QPrintPreviewWidget(&m_printer, this);
        view->setObjectName(QStringLiteral("pvwPages"));
        connect(view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
            try {
                paint(m_report, *printer);
            } catch (...) {
            }
        });
        auto *close = new QPushButton(QStringLiteral("&Close"), this);
        close->setObjectName(QStringLiteral("cmdClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::close);
        auto *bar = new QHBoxLayout;
        bar->addStretch(1);
        bar->addWidget(close);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(view, 1);
        layout->addLayout(bar);
        resize(760, 900);
        view->fitToWidth();
    }

private:
    Rendered m_report;
    QPrinter m_printer;
};

}

QList<PrinterEntry> installedPrinters()
{
    QList<PrinterEntry> list;
    if (!state().fakes.isEmpty()) {
        for (const FakePrinter &f : state().fakes)
            list.append(f.entry);
        return list;
    }
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        list.append({info.printerName(), info.makeAndModel(), info.printerName()});
    return list;
}

std::optional<PrinterEntry> currentPrinter()
{
    const QList<PrinterEntry> printers = installedPrinters();
    if (state().current)
        for (const PrinterEntry &p : printers)
            if (p.deviceName == *state().current)
                return p;
    if (state().fakes.isEmpty()) {
        const QString name = QPrinterInfo::defaultPrinterName();
        for (const PrinterEntry &p : printers)
            if (p.deviceName == name)
                return p;
    }
    return std::nullopt;
}

bool setCurrentPrinter(const QString &deviceName)
{
    for (const PrinterEntry &p : installedPrinters())
        if (p.deviceName == deviceName) {
            state().current = deviceName;
            return true;
        }
    return false;
}

void printOn(const Rendered &report, const PrinterEntry &printer, int copies)
{
    copies = std::clamp(copies, 1, 100);
    if (const FakePrinter *f = fake(printer.deviceName)) {
        QDir().mkpath(f->folder);
        const QString path = QDir(f->folder).filePath(QStringLiteral("job-%1.pdf").arg(state().jobs.size() + 1, 4, 10, QLatin1Char('0')));
        writePdf(report, path);
        state().jobs.append({printer.deviceName, report.title, copies, path});
        return;
    }
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(printer.deviceName);
    if (!device.isValid())
        throw AppError(482, QStringLiteral("Printer error: the printer %1 cannot be used.").arg(printer.deviceName));
    device.setCopyCount(copies);
    paint(report, device);
}

void preview(const Rendered &report, QWidget *parent)
{
    if (state().previewHandler) {
        state().previewHandler(report);
        return;
    }
    auto *window = new PreviewWindow(report, parent);
    window->show();
    window->raise();
}

void setPreviewHandler(std::function<void(const Rendered &)> handler)
{
    state().previewHandler = std::move(handler);
}

void addFakePrinter(const QString &deviceName, const QString &folder)
{
    state().fakes.append({{deviceName, QStringLiteral("FEASTORA PDF"), QStringLiteral("FILE:")}, folder});
}

void clearFakePrinters()
{
    state().fakes.clear();
    state().jobs.clear();
    state().current.reset();
}

void reorderFakePrinters(const QStringList &deviceNames)
{
    QList<FakePrinter> ordered;
    for (const QString &name : deviceNames)
        if (const FakePrinter *f = fake(name))
            ordered.append(*f);
    for (const FakePrinter &f : std::as_const(state().fakes))
        if (!deviceNames.contains(f.entry.deviceName))
            ordered.append(f);
    state().fakes = ordered;
}

const QList<FakeJob> &fakeJobs()
{
    return state().jobs;
}

}
