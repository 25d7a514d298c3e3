#include "platform/report/Report.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/Format.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUuid>

namespace report {

int Rows::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// The value of a placeholder as escaped HTML; a line break in a value shows as one.
QString html(const QVariant &value, const QString &format)
{
    const QString text = format.isEmpty() ? vb::toText(value) : vb::Format(value, format);
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    return escaped;
}

// A format text as it stands in the file (the markup was read with its text escaped).
QString unescaped(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

Currency money(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Currency::fromDouble(d) : Currency();
}

struct Context {
    const QHash<QString, Rows> *sets = nullptr;
    const QVariantMap *parameters = nullptr;
    QString currentSet;
    const QVariantList *currentRow = nullptr;
    QList<const QVariantList *> group;   // rows of the current group
};

QString lowered(const QString &s)
{
    return s.toLower();
}

QVariant fieldValue(const Context &c, const QString &set, const QString &field)
{
    const auto it = c.sets->constFind(lowered(set));
    if (it == c.sets->cend())
        return {};
    const int col = it->column(field);
    if (col < 0)
        return {};
    if (c.currentRow && lowered(set) == lowered(c.currentSet))
        return c.currentRow->value(col);
    return it->rows.isEmpty() ? QVariant() : it->rows.first().value(col);
}

QString fill(const QString &markup, const Context &c)
{
    static const QRegularExpression token(QStringLiteral("\\{([^{}<>]+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = token.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += markup.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        QString body = m.captured(1);
        QString format;
        const qsizetype bar = body.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            format = unescaped(body.mid(bar + 1));
            body = body.left(bar);
        }
        QString kind;
        const qsizetype colon = body.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            kind = body.left(colon).trimmed();
            body = body.mid(colon + 1);
        }
        const QString set = body.section(QLatin1Char('.'), 0, 0).trimmed();
        const QString field = body.section(QLatin1Char('.'), 1).trimmed();
        if (kind == QLatin1String("param")) {
            out += html(c.parameters->value(set), format);
        } else if (kind == QLatin1String("count")) {
            const auto rows = c.sets->constFind(lowered(set));
            out += html(rows == c.sets->cend() ? 0 : int(rows->rows.size()), format);
        } else if (kind == QLatin1String("sum") || kind == QLatin1String("gsum")) {
            Currency total;
            const auto rows = c.sets->constFind(lowered(set));
            if (rows != c.sets->cend()) {
                const int col = rows->column(field);
                if (col >= 0) {
                    if (kind == QLatin1String("gsum")) {
                        for (const QVariantList *row : c.group)
                            total += money(row->value(col));
                    } else {
                        for (const QVariantList &row : rows->rows)
                            total += money(row.value(col));
                    }
                }
            }
            out += html(QVariant::fromValue(total), format);
        } else if (kind.isEmpty() && !field.isEmpty()) {
            out += html(fieldValue(c, set, field), format);
        } else {
            // Not a placeholder of ours ({page} is filled when the pages are laid out).
            out += m.captured(0);
        }
    }
    out += markup.mid(last);
    return out;
}

// Joins rendered pieces: table rows ("<tr>...") that follow each other go into one table of
// the full width; whatever stands before the first row of a piece stays outside.
class Assembler {
public:
    void add(const QString &piece)
    {
        const qsizetype row = piece.indexOf(QStringLiteral("<tr"));
        if (row < 0) {
            if (!piece.trimmed().isEmpty()) {
                flush();
                m_out += piece;
            }
            return;
        }
        if (!piece.left(row).trimmed().isEmpty()) {
            flush();
            m_out += piece.left(row);
        }
        m_rows += piece.mid(row);
    }
    QString result()
    {
        flush();
        return m_out;
    }

private:
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        m_out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\">") + m_rows + QStringLiteral("</table>");
        m_rows.clear();
    }
    QString m_out;
    QString m_rows;
};

QString renderSection(const Section &s, Context c)
{
    if (s.dataSet.isEmpty())
        return fill(s.groupHeader, c) + fill(s.detail, c) + fill(s.groupFooter, c);
    const Rows &rows = c.sets->value(lowered(s.dataSet));
    c.currentSet = s.dataSet;
    if (s.kind == Section::Labels) {
        QString out = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\">");
        for (qsizetype i = 0; i < rows.rows.size(); ++i) {
            if (i % s.columns == 0)
                out += QStringLiteral("<tr>");
            c.currentRow = &rows.rows.at(i);
            out += QStringLiteral("<td width=\"%1%\" valign=\"top\" height=\"96\">").arg(100 / s.columns)
                   + fill(s.detail, c) + QStringLiteral("</td>");
            if (i % s.columns == s.columns - 1 || i == rows.rows.size() - 1)
                out += QStringLiteral("</tr>");
        }
        out += QStringLiteral("</table>");
        return out;
    }
    Assembler out;
    if (s.groupField.isEmpty()) {
        // Header and footer once, around all rows.
        c.group.clear();
        for (const QVariantList &row : rows.rows)
            c.group.append(&row);
        c.currentRow = rows.rows.isEmpty() ? nullptr : &rows.rows.first();
        out.add(fill(s.groupHeader, c));
        for (const QVariantList &row : rows.rows) {
            c.currentRow = &row;
            out.add(fill(s.detail, c));
        }
        c.currentRow = rows.rows.isEmpty() ? nullptr : &rows.rows.last();
        out.add(fill(s.groupFooter, c));
        return out.result();
    }
    const int groupCol = rows.column(s.groupField);
    qsizetype i = 0;
    while (i < rows.rows.size()) {
        const QVariant key = groupCol >= 0 ? rows.rows.at(i).value(groupCol) : QVariant();
        c.group.clear();
        qsizetype j = i;
        while (j < rows.rows.size() && (groupCol < 0 || rows.rows.at(j).value(groupCol) == key))
            c.group.append(&rows.rows.at(j++));
        c.currentRow = &rows.rows.at(i);
        out.add(fill(s.groupHeader, c));
        for (qsizetype k = i; k < j; ++k) {
            c.currentRow = &rows.rows.at(k);
            out.add(fill(s.detail, c));
        }
        c.currentRow = &rows.rows.at(j - 1);
        out.add(fill(s.groupFooter, c));
        out.add(QStringLiteral("<p></p>"));
        i = j;
    }
    return out.result();
}

const QString kStyle = QStringLiteral(
    "<style>body { font-family: 'DejaVu Sans'; font-size: 9pt; } h1 { font-size: 15pt; } h2 { font-size: 12pt; }"
    " table { border-collapse: collapse; } td, th { padding: 2px 4px; } th { background: #dde3ea; text-align: left; }"
    " .num { text-align: right; white-space: nowrap; } .small { font-size: 7.5pt; color: #444; }</style>");

}

Report::Report(ReportFile file) : m_file(std::move(file)) {}

void Report::setSelectionFormula(const QString &formula)
{
    const qint64 key = checkSelectionFormula(m_file, formula);
    if (key > 0)
        m_parameters.insert(QStringLiteral("prm") + m_file.keyField, key);
    else
        m_parameters.remove(QStringLiteral("prm") + m_file.keyField);
}

void Report::setParameter(const QString &text)
{
    const auto [name, date] = parseDateParameter(text);
    m_parameters.insert(QStringLiteral("prm") + name, date);
}

Rendered Report::render(const RowSource &source) const
{
    QHash<QString, Rows> sets;
    for (const DataSet &d : m_file.dataSets)
        sets.insert(lowered(d.name), source(d, m_parameters));
    Context c;
    c.sets = &sets;
    c.parameters = &m_parameters;
    Rendered r;
    r.title = m_file.title;
    r.landscape = m_file.landscape;
    r.marginsMm = m_file.marginsMm;
    r.headerHtml = kStyle + fill(m_file.pageHeader, c);
    QString body = kStyle;
    for (const Section &s : m_file.sections)
        body += renderSection(s, c);
    r.bodyHtml = body;
    return r;
}


void paint(const Rendered &report, QPrinter &printer)
{
    printer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(report.marginsMm, QPageLayout::Millimeter);
    printer.setDocName(report.title);
    // The documents are laid out at 96 dots per inch, as on screen, and scaled to the device,
    // so a 9 point font prints at 9 points on any printer resolution.
    const double scale = printer.resolution() / 96.0;
    const QRectF device = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF page(0, 0, device.width() / scale, device.height() / scale);
    const double gap = 3 * 96 / 25.4;

    auto header = [&](int pageNo, int pages) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDocumentMargin(0);
        QString h = report.headerHtml;
        h.replace(QStringLiteral("{page}"), QString::number(pageNo));
        h.replace(QStringLiteral("{pages}"), QString::number(pages));
        doc->setHtml(h);
        doc->setTextWidth(page.width());
        return doc;
    };
    const double headerHeight = report.headerHtml.isEmpty() ? 0 : header(1, 1)->size().height() + gap;
    const double bodyHeight = std::max(page.height() - headerHeight, page.height() / 4);

    QTextDocument body;
    body.setDocumentMargin(0);
    body.setHtml(report.bodyHtml);
    body.setPageSize(QSizeF(page.width(), bodyHeight));
    const int pages = std::max(1, body.pageCount());

    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(482, QStringLiteral("Printer error: the printer %1 cannot be used.").arg(printer.printerName()));
    painter.scale(scale, scale);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        if (headerHeight > 0)
            header(p + 1, pages)->drawContents(&painter, QRectF(0, 0, page.width(), headerHeight));
        painter.save();
        painter.translate(0, headerHeight - p * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, p * bodyHeight, page.width(), bodyHeight);
        painter.setClipRect(ctx.clip);
        body.documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    painter.end();
}

void writePdf(const Rendered &report, const QString &path)
{
    const QFileInfo target(path);
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temp);
        printer.setCreator(QStringLiteral("FEASTORA"));
        paint(report, printer);
    }
    QFile::remove(path);
    if (!QFileInfo::exists(temp) || !QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw AppError(75, QStringLiteral("The file %1 cannot be written.").arg(target.fileName()));
    }
}

}
