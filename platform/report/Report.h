#pragma once

#include "platform/report/ReportFile.h"

#include <QDate>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QTextDocument;

namespace report {

// The rows of one data set: column names and values.
struct Rows {
    QStringList columns;
    QList<QVariantList> rows;
    int column(const QString &name) const;
};

// Runs a data set's statement with the parameter values (EventNum, FromDate, ToDate, as
// they apply). The engine never opens the database: its caller hands it rows.
using RowSource = std::function<Rows(const DataSet &dataSet, const QVariantMap &parameters)>;

// A report ready to print: the page header and the body as HTML, and the page setup. The
// body is kept in pieces: HTML, and runs of table rows ("<tr>...</tr>" one after another)
// that print as one table of the full width.
struct Rendered {
    struct Part {
        QString html;
        bool rows = false;
        // Rows of a run (by their place in it) that stay on the page of the row before them:
        // the closing rows of a group, such as its total.
        QList<int> keptWithPrevious;
    };
    QString title;
    QString headerHtml;
    QList<Part> body;
    bool landscape = false;
    QMarginsF marginsMm;

    // The body as one HTML document, each run of rows in its table.
    QString bodyHtml() const;
};

// One run of a report file: the selection formula and the two date parameters are set as
// the report control takes them and checked here; render() asks the row source for the
// data sets and fills the bands.
class Report {
public:
    explicit Report(ReportFile file);

    const ReportFile &file() const { return m_file; }
    // "" or "{Key.Field} = n" (see checkSelectionFormula).
    void setSelectionFormula(const QString &formula);
    // "FromDate;Date(2003, 3, 5);True" and the like (see parseDateParameter).
    void setParameter(const QString &text);
    QVariantMap parameters() const { return m_parameters; }

    Rendered render(const RowSource &source) const;

private:
    ReportFile m_file;
    QVariantMap m_parameters;
};

// Lays out a rendered report on the printer's pages: the page header (with {page} and
// {pages}) on top of every page, the body flowing below it, page by page. Rows made of
// plain cells are measured and drawn directly; other HTML is laid out as a document.
void paint(const Rendered &report, QPrinter &printer);
void paint(const Rendered &report, QPagedPaintDevice &device, const QString &deviceName);
// Writes a PDF file: the whole file is made in memory and written beside the target, which it
// replaces only when every byte is on the disk. AppError 75, naming the file, when it cannot
// be written; a file that was there stays as it was.
void writePdf(const Rendered &report, const QString &path);

}  // namespace report
