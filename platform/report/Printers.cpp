/*
 * Lists the printers, keeps the program's current printer, prints or saves reports as PDF and
 * shows a preview window. Every function shares one State: the fake printers, their recorded jobs,
 * the chosen device name, the preview handler and the flag that hides the system's printers. While
 * a fake printer exists, only fakes are listed, and printOn writes each job as a numbered PDF file
 * and records it instead of using a QPrinter. The PDF file printer comes last in every list and
 * leads to saveAsPdf. preview() gives the report to a test handler when one is set, else it opens
 * a PreviewWindow whose Print and Save buttons call printOn and saveAsPdf and show any error in a
 * message box.
 */
#include "platform/report/Printers.h"

#include "platform/runtime/AppError.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The entry that installedPrinters lists for a fake, and the folder its jobs are written into.
struct FakePrinter {
    PrinterEntry entry;
    QString folder;
};

struct State {
    QList<FakePrinter> fakes;
    QList<FakeJob> jobs;
    // Kept as a device name and looked up again in installedPrinters on each use, so a name that
    // is no longer listed falls back to the default printer.
    std::optional<QString> current;
    std::function<void(const Rendered &)> previewHandler;
    bool systemPrintersHidden = false;
};

State &state()
{
    // A function-local static, built on first use; it lives until the program ends.
    static State s;
    return s;
}

// Returns a pointer into state().fakes. It holds only until that list changes through
// addFakePrinter, clearFakePrinters or reorderFakePrinters. With duplicate names the first fake
// wins.
const FakePrinter *fake(const QString &deviceName)
{
    for (const FakePrinter &f : state().fakes)
        if (f.entry.deviceName == deviceName)
            return &f;
    return nullptr;
}

// isPdfFilePrinter compares all three fields. Fake printers use the same driver and port, so only
// the device name tells them apart from this entry.
PrinterEntry pdfFileEntry()
{
    return {QString::fromLatin1(kPdfFilePrinter), QStringLiteral("FEASTORA PDF"), QStringLiteral("FILE:")};
}

// A file name made of the report's title, without characters a file name cannot hold.
QString proposedFileName(const Rendered &report)
{
    QString name = report.title.trimmed();
    // Backslash, slash, colon, star, question mark, double quote, angle brackets, pipe and control
    // characters become spaces. For example "Sales 1/2: Q3" becomes "Sales 1 2  Q3", which
    // simplified() turns into "Sales 1 2 Q3", giving "Sales 1 2 Q3.pdf".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral(" "));
    name = name.simplified();
    // A name that is empty after cleaning or starts with a dot, such as "..", is replaced by
    // "Report".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Report");
    return name + QStringLiteral(".pdf");
}

QString proposedPath(const Rendered &report)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Uses the home folder when the system reports no Documents folder, or when that path is not
    // an existing folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(proposedFileName(report));
}

// A window showing the pages of a report, with the tools to print them, save them as a PDF
// file, go from page to page and zoom; it deletes itself when closed.
class PreviewWindow : public QDialog {
public:
    PreviewWindow(const Rendered &report, QWidget *parent) : QDialog(parent), m_report(report)
    {
        setObjectName(QStringLiteral("frmPreview"));
        setWindowTitle(report.title.isEmpty() ? QStringLiteral("Preview") : report.title);
        setAttribute(Qt::WA_DeleteOnClose);
        // This QPrinter only feeds the preview. printOn prints on its own HighResolution QPrinter.
        m_printer.setResolution(96);
        m_view = new QPrintPreviewWidget(&m_printer, this);
        m_view->setObjectName(QStringLiteral("pvwPages"));
        // The preview widget asks for a repaint on every refresh. Swallowing exceptions keeps a
        // failed paint inside this slot, so the page stays blank.
        connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
            try {
                paint(m_report, *printer);
            } catch (...) {
            }
        });

        auto *print = button("cmdPrint", QStringLiteral("&Print"), QStringLiteral("document-print"));
        m_printers = new QComboBox(this);
        m_printers->setObjectName(QStringLiteral("cboPrinter"));
        m_printers->setToolTip(QStringLiteral("Printer"));
        const std::optional<PrinterEntry> current = currentPrinter();
        for (const PrinterEntry &p : installedPrinters())
            m_printers->addItem(p.deviceName);
        // The current printer comes from the same list, so it is normally found. A name that is
        // not found gives index -1, which leaves no selection.
        if (current)
            m_printers->setCurrentIndex(m_printers->findText(current->deviceName));
        auto *save = button("cmdSavePdf", QStringLiteral("Save as P&DF..."), QStringLiteral("document-save-as"));

        m_first = button("cmdFirstPage", QString(), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward);
        m_previous = button("cmdPreviousPage", QString(), QStringLiteral("go-previous"), QStyle::SP_MediaSeekBackward);
        m_page = new QSpinBox(this);
        m_page->setObjectName(QStringLiteral("txtPage"));
        m_page->setToolTip(QStringLiteral("Page"));
        m_pages = new QLabel(this);
        m_pages->setObjectName(QStringLiteral("lblPages"));
        m_next = button("cmdNextPage", QString(), QStringLiteral("go-next"), QStyle::SP_MediaSeekForward);
        m_last = button("cmdLastPage", QString(), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward);
        m_first->setToolTip(QStringLiteral("First Page"));
        m_previous->setToolTip(QStringLiteral("Previous Page"));
        m_next->setToolTip(QStringLiteral("Next Page"));
        m_last->setToolTip(QStringLiteral("Last Page"));

        m_zoom = new QComboBox(this);
        m_zoom->setObjectName(QStringLiteral("cboZoom"));
        m_zoom->setToolTip(QStringLiteral("Zoom"));
        // The item data drives Zoom: 0 fits the page width, -1 fits the whole page, and a positive
        // value is a percentage.
        m_zoom->addItem(QStringLiteral("Page Width"), 0);
        m_zoom->addItem(QStringLiteral("Whole Page"), -1);
        for (int percent : kZoomSteps)
            m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
        auto *zoomOut = button("cmdZoomOut", QString(), QStringLiteral("zoom-out"));
        auto *zoomIn = button("cmdZoomIn", QString(), QStringLiteral("zoom-in"));
        // Without the desktop's pictures the signs say what the buttons do.
        if (zoomOut->icon().isNull())
            zoomOut->setText(QStringLiteral("\u2212"));
        if (zoomIn->icon().isNull())
            zoomIn->setText(QStringLiteral("+"));
        zoomOut->setToolTip(QStringLiteral("Zoom Out"));
        zoomIn->setToolTip(QStringLiteral("Zoom In"));
        auto *close = new QPushButton(QStringLiteral("&Close"), this);
        close->setObjectName(QStringLiteral("cmdClose"));

        auto *bar = new QHBoxLayout;
        bar->addWidget(print);
        bar->addWidget(m_printers);
        bar->addWidget(save);
        bar->addSpacing(12);
        for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, m_page, m_pages, m_next, m_last})
            bar->addWidget(w);
        bar->addSpacing(12);
        bar->addWidget(zoomOut);
        bar->addWidget(m_zoom);
        bar->addWidget(zoomIn);
        bar->addStretch(1);
        bar->addWidget(close);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(m_view, 1);

        connect(close, &QPushButton::clicked, this, &QDialog::close);
        connect(print, &QPushButton::clicked, this, [this] { Print(); });
        connect(save, &QPushButton::clicked, this, [this] { SavePdf(); });
        connect(m_first, &QPushButton::clicked, this, [this] { GoTo(1); });
        // GoTo clamps the page, so Previous on page 1 stays on page 1.
        connect(m_previous, &QPushButton::clicked, this, [this] { GoTo(m_view->currentPage() - 1); });
        connect(m_next, &QPushButton::clicked, this, [this] { GoTo(m_view->currentPage() + 1); });
        connect(m_last, &QPushButton::clicked, this, [this] { GoTo(m_view->pageCount()); });
        // UpdatePageTools sets this spin box itself. The m_updating guard keeps those changes from
        // calling GoTo again.
        connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
            if (!m_updating)
                GoTo(page);
        });
        connect(m_zoom, &QComboBox::activated, this, [this](int index) { Zoom(m_zoom->itemData(index).toInt()); });
        connect(zoomIn, &QPushButton::clicked, this, [this] { Step(+1); });
        connect(zoomOut, &QPushButton::clicked, this, [this] { Step(-1); });
        connect(m_view, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageTools(); });

        resize(820, 900);
        // Fitting the width before the first render means the first UpdatePageTools selects "Page
        // Width".
        m_view->fitToWidth();
        m_view->updatePreview();
        UpdatePageTools();
    }

private:
    // Must stay in ascending order: Step starts from the last entry as the largest and the first
    // as the smallest.
    static constexpr int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

    // Uses the desktop theme's icon, else the style's fallback icon; SP_CustomBase means no
    // fallback. autoDefault is off so that no toolbar button becomes the dialog's default button.
    QPushButton *button(const char *name, const QString &caption, const QString &theme,
                        QStyle::StandardPixmap fallback = QStyle::SP_CustomBase)
    {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (QIcon::hasThemeIcon(theme))
            b->setIcon(QIcon::fromTheme(theme));
        else if (fallback != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(fallback));
        b->setAutoDefault(false);
        return b;
    }

    void GoTo(int page)
    {
        const int pages = m_view->pageCount();
        // An empty preview has no page to go to.
        if (pages < 1)
            return;
        m_view->setCurrentPage(std::clamp(page, 1, pages));
        UpdatePageTools();
    }

    // percent 0: the page's width; -1: the whole page.
    void Zoom(int percent)
    {
        if (percent == 0)
            m_view->fitToWidth();
        else if (percent < 0)
            m_view->fitInView();
        else
            m_view->setZoomFactor(percent / 100.0);
        UpdatePageTools();
    }

    // Finds the nearest step strictly beyond the current rounded percentage. At 110% going up, the
    // candidate starts at 400, is lowered to 125, and 125 is the result. Going down it starts at
    // 25 and rises through 50 and 75 to 100. At 400% going up nothing is larger, so the zoom stays
    // at 400.
    void Step(int direction)
    {
        const int now = int(std::lround(m_view->zoomFactor() * 100));
        int next = direction > 0 ? kZoomSteps[std::size(kZoomSteps) - 1] : kZoomSteps[0];
        for (int percent : kZoomSteps)
            if (direction > 0 ? percent > now && percent < next : percent < now && percent > next)
                next = percent;
        Zoom(next);
    }

    void UpdatePageTools()
    {
        m_updating = true;
        const int pages = m_view->pageCount();
        const int page = m_view->currentPage();
        // With no pages the range is 0..0, otherwise 1..pages. setValue clamps the page into this
        // range.
        m_page->setRange(pages > 0 ? 1 : 0, std::max(pages, 0));
        m_page->setValue(page);
        m_page->setEnabled(pages > 1);
        m_pages->setText(QStringLiteral("of %1").arg(pages));
        m_first->setEnabled(page > 1);
        m_previous->setEnabled(page > 1);
        m_next->setEnabled(page < pages);
        m_last->setEnabled(page < pages);
        // The two fit modes map to items 0 and 1. Otherwise the rounded percentage is looked up in
        // the item data: a factor of 1.1 gives 110, which no item has, so the index is -1.
        const int zoomIndex = m_view->zoomMode() == QPrintPreviewWidget::FitToWidth ? 0
            : m_view->zoomMode() == QPrintPreviewWidget::FitInView
            ? 1
            : m_zoom->findData(int(std::lround(m_view->zoomFactor() * 100)));
        if (zoomIndex >= 0) {
            m_zoom->setCurrentIndex(zoomIndex);
        } else {
            // With no item selected, the placeholder shows the actual percentage, for example
            // "110%".
            m_zoom->setCurrentIndex(-1);
            m_zoom->setPlaceholderText(QStringLiteral("%1%").arg(std::lround(m_view->zoomFactor() * 100)));
        }
        m_updating = false;
    }

    void Print()
    {
        // The name is matched against a fresh list. A printer that has disappeared since the
        // window opened leaves chosen empty, and the AppError 482 below is raised.
        const QString name = m_printers->currentText();
        std::optional<PrinterEntry> chosen;
        for (const PrinterEntry &p : installedPrinters())
            if (p.deviceName == name)
                chosen = p;
        try {
            if (!chosen)
                throw AppError(482, QStringLiteral("No printer is installed."));
            // The choice becomes current before printing, so later jobs use it even when this
            // print fails.
            setCurrentPrinter(name);
            printOn(m_report, *chosen, 1, this);
        } catch (...) {
            // catch(...) takes any exception; the message box shows the description that
            // AppError::fromCurrent() gives for it.
            vb::MsgBox(AppError::fromCurrent().description(), vb::vbExclamation);
        }
    }

    void SavePdf()
    {
        try {
            // A cancelled dialog returns false, which is ignored here.
            saveAsPdf(m_report, QStringLiteral("Save as PDF"), this);
        } catch (...) {
            vb::MsgBox(AppError::fromCurrent().description(), vb::vbExclamation);
        }
    }

    // A copy held for the window's lifetime, because paintRequested paints it again on every
    // preview refresh.
    Rendered m_report;
    QPrinter m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QComboBox *m_printers = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_previous = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pages = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_last = nullptr;
    QComboBox *m_zoom = nullptr;
    bool m_updating = false;
};

}  // namespace

bool isPdfFilePrinter(const PrinterEntry &printer)
{
    return printer == pdfFileEntry();
}

QList<PrinterEntry> installedPrinters()
{
    QList<PrinterEntry> list;
    // Fake printers replace the system's printers. The hidden flag only matters while there are no
    // fakes.
    if (!state().fakes.isEmpty()) {
        for (const FakePrinter &f : state().fakes)
            list.append(f.entry);
    } else if (!state().systemPrintersHidden) {
        for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
            list.append({info.printerName(), info.makeAndModel(), info.printerName()});
    }
    // Always appended, so the list is never empty.
    list.append(pdfFileEntry());
    return list;
}

std::optional<PrinterEntry> currentPrinter()
{
    const QList<PrinterEntry> printers = installedPrinters();
    if (state().current)
        for (const PrinterEntry &p : printers)
            if (p.deviceName == *state().current)
                return p;
    // The system's default printer is consulted only while the system's printers are the ones
    // being listed.
    if (state().fakes.isEmpty() && !state().systemPrintersHidden) {
        const QString name = QPrinterInfo::defaultPrinterName();
        for (const PrinterEntry &p : printers)
            if (p.deviceName == name)
                return p;
    }
    // A size of 1 means only the PDF file printer is in the list.
    if (printers.size() == 1)
        return printers.first();  // nothing but the PDF file printer
    return std::nullopt;
}

bool setCurrentPrinter(const QString &deviceName)
{
    for (const PrinterEntry &p : installedPrinters())
        if (p.deviceName == deviceName) {
            // Set only for a listed device, so an unknown name leaves the current printer
            // unchanged.
            state().current = deviceName;
            return true;
        }
    return false;
}

bool saveAsPdf(const Rendered &report, const QString &dialogTitle, QWidget *dialogParent)
{
    ui::SaveFileRequest request;
    request.parent = dialogParent;
    request.title = dialogTitle;
    request.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    request.initialPath = proposedPath(report);
    request.suffix = QStringLiteral("pdf");
    // Holds no value when the user cancels the dialog.
    const std::optional<QString> path = ui::getSaveFileName(request);
    if (!path)
        return false;
    // Errors from writePdf go on to the caller.
    writePdf(report, *path);
    return true;
}

bool printOn(const Rendered &report, const PrinterEntry &printer, int copies, QWidget *dialogParent)
{
    // The copy count is not used for a PDF file.
    if (isPdfFilePrinter(printer))
        return saveAsPdf(report, QStringLiteral("Print to File"), dialogParent);
    // Counts outside 1..100 are pulled in: 0 becomes 1 and 250 becomes 100.
    copies = std::clamp(copies, 1, 100);
    if (const FakePrinter *f = fake(printer.deviceName)) {
        QDir().mkpath(f->folder);
        const QString path = QDir(f->folder).filePath(
            QStringLiteral("job-%1.pdf").arg(state().jobs.size() + 1, 4, 10, QLatin1Char('0')));
        writePdf(report, path);
        // One PDF file is written however many copies are asked for; the clamped count is only
        // recorded.
        state().jobs.append({printer.deviceName, report.title, copies, path});
        return true;
    }
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(printer.deviceName);
    // Fails when no printer of that name can be opened.
    if (!device.isValid())
        throw AppError(482, QStringLiteral("Printer error: the printer %1 cannot be used.").arg(printer.deviceName));
    device.setCopyCount(copies);
    paint(report, device);
    return true;
}

void preview(const Rendered &report, QWidget *parent)
{
    // Checked on each call; an empty handler is false here, so the window is used again.
    if (state().previewHandler) {
        state().previewHandler(report);
        return;
    }
    openPreviewWindow(report, parent);
}

QWidget *openPreviewWindow(const Rendered &report, QWidget *parent)
{
    // WA_DeleteOnClose deletes the window when it is closed, so the returned pointer must not be
    // used after that.
    auto *window = new PreviewWindow(report, parent);
    window->show();
    window->raise();
    return window;
}

void setPreviewHandler(std::function<void(const Rendered &)> handler)
{
    state().previewHandler = std::move(handler);
}

void addFakePrinter(const QString &deviceName, const QString &folder)
{
    // Duplicate names are not checked; fake() finds the first fake with a name.
    state().fakes.append({{deviceName, QStringLiteral("FEASTORA PDF"), QStringLiteral("FILE:")}, folder});
}

void clearFakePrinters()
{
    state().fakes.clear();
    state().jobs.clear();
    state().current.reset();
    // Also clears the hidden flag, so the system's printers are listed again.
    state().systemPrintersHidden = false;
}

void hideSystemPrinters()
{
    state().systemPrintersHidden = true;
}

// For fakes A, B, C and names [C, X, A] the result is C, A, B: listed names come first in that
// order, unknown X is skipped, and the rest keep their old order.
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

// A reference into the shared state: it stays valid, but its contents change with later jobs and
// with clearFakePrinters.
const QList<FakeJob> &fakeJobs()
{
    return state().jobs;
}

}  // namespace report
