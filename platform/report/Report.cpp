#include "platform/report/Report.h"
#include "platform/report/ReportStyle.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

namespace report {

int Rows::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// The value of a placeholder as escaped HTML; a line break in a value shows as one. A carriage
// return and a line feed next to each other are one break in either order: addresses of older
// databases join their two lines with a line feed and a carriage return.
QString html(const QVariant &value, const QString &format)
{
    const QString text = format.isEmpty() ? vb::toText(value) : vb::Format(value, format);
    const QString escaped = text.toHtmlEscaped();
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        out += QStringLiteral("<br/>");
        const QChar other = c == u'\r' ? u'\n' : u'\r';
        if (i + 1 < escaped.size() && escaped.at(i + 1) == other)
            ++i;
    }
    return out;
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
    QList<const QVariantList *> group;  // rows of the current group
};

QString lowered(const QString &s)
{
    return s.toLower();
}

// A piece of markup with its placeholders looked up once, so a band filled for every row
// does not search the markup, the data sets or the columns again.
struct Template {
    struct Placeholder {
        enum Kind {
            Keep,
            Text,
            Field,
            GroupSum
        };
        QString before;  // the markup up to the placeholder
        Kind kind = Keep;
        QString text;  // Keep: the placeholder as written; Text: the filled value
        QString format;
        const Rows *rows = nullptr;
        int column = -1;
        bool ofBand = false;  // a field of the band's own row
    };
    QList<Placeholder> placeholders;
    QString tail;
};

Template compile(const QString &markup, const Context &c)
{
    static const QRegularExpression token(QStringLiteral("\\{([^{}<>]+)\\}"));
    Template t;
    qsizetype last = 0;
    auto it = token.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Template::Placeholder p;
        p.before = markup.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        QString body = m.captured(1);
        const qsizetype bar = body.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            p.format = unescaped(body.mid(bar + 1));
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
        const auto rows = c.sets->constFind(lowered(set));
        const Rows *found = rows == c.sets->cend() ? nullptr : &*rows;
        const int column = found ? found->column(field) : -1;
        if (kind == QLatin1String("param")) {
            p.kind = Template::Placeholder::Text;
            p.text = html(c.parameters->value(set), p.format);
        } else if (kind == QLatin1String("count")) {
            p.kind = Template::Placeholder::Text;
            p.text = html(found ? int(found->rows.size()) : 0, p.format);
        } else if (kind == QLatin1String("sum")) {
            Currency total;
            if (column >= 0)
                for (const QVariantList &row : found->rows)
                    total += money(row.value(column));
            p.kind = Template::Placeholder::Text;
            p.text = html(QVariant::fromValue(total), p.format);
        } else if (kind == QLatin1String("gsum")) {
            p.kind = Template::Placeholder::GroupSum;
            p.column = found ? column : -1;
        } else if (kind.isEmpty() && !field.isEmpty()) {
            p.kind = Template::Placeholder::Field;
            p.rows = found;
            p.column = column;
            p.ofBand = lowered(set) == lowered(c.currentSet);
        } else {
            // Not a placeholder of ours ({page} is filled when the pages are laid out).
            p.text = m.captured(0);
        }
        t.placeholders.append(p);
    }
    t.tail = markup.mid(last);
    return t;
}

QString fill(const Template &t, const Context &c)
{
    QString out;
    for (const Template::Placeholder &p : t.placeholders) {
        out += p.before;
        switch (p.kind) {
        case Template::Placeholder::Keep:
        case Template::Placeholder::Text:
            out += p.text;
            break;
        case Template::Placeholder::Field:
            if (p.column < 0)
                out += html(QVariant(), p.format);
            else if (p.ofBand && c.currentRow)
                out += html(c.currentRow->value(p.column), p.format);
            else
                out += html(p.rows->rows.isEmpty() ? QVariant() : p.rows->rows.first().value(p.column), p.format);
            break;
        case Template::Placeholder::GroupSum: {
            Currency total;
            if (p.column >= 0)
                for (const QVariantList *row : c.group)
                    total += money(row->value(p.column));
            out += html(QVariant::fromValue(total), p.format);
            break;
        }
        }
    }
    out += t.tail;
    return out;
}

QString fill(const QString &markup, const Context &c)
{
    return fill(compile(markup, c), c);
}

// Joins rendered pieces: table rows ("<tr>...") that follow each other go into one run of
// rows (one table of the full width); whatever stands before the first row of a piece
// stays outside. The rows of a closing piece are marked to stay with the row before them.
class Assembler {
public:
    explicit Assembler(QList<Rendered::Part> &out) : m_out(out) {}
    ~Assembler() { flush(); }
    void add(const QString &piece, bool closing = false)
    {
        const qsizetype row = piece.indexOf(QStringLiteral("<tr"));
        if (row < 0) {
            if (!piece.trimmed().isEmpty()) {
                flush();
                m_out.append({piece, false, {}});
            }
            return;
        }
        if (!piece.left(row).trimmed().isEmpty()) {
            flush();
            m_out.append({piece.left(row), false, {}});
        }
        const QString rows = piece.mid(row);
        static const QRegularExpression start(QStringLiteral("<tr[\\s/>]"), QRegularExpression::CaseInsensitiveOption);
        for (auto it = start.globalMatch(rows); it.hasNext(); it.next()) {
            if (closing)
                m_closing.append(m_count);
            ++m_count;
        }
        m_rows += rows;
    }

private:
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        m_out.append({m_rows, true, m_closing});
        m_rows.clear();
        m_closing.clear();
        m_count = 0;
    }
    QList<Rendered::Part> &m_out;
    QString m_rows;
    QList<int> m_closing;
    int m_count = 0;
};

void renderSection(const Section &s, Context c, QList<Rendered::Part> &body)
{
    if (s.dataSet.isEmpty()) {
        body.append({fill(s.groupHeader, c) + fill(s.detail, c) + fill(s.groupFooter, c), false, {}});
        return;
    }
    const Rows &rows = c.sets->value(lowered(s.dataSet));
    c.currentSet = s.dataSet;
    if (s.kind == Section::Labels) {
        const Template detail = compile(s.detail, c);
        QString out = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\">");
        for (qsizetype i = 0; i < rows.rows.size(); ++i) {
            if (i % s.columns == 0)
                out += QStringLiteral("<tr>");
            c.currentRow = &rows.rows.at(i);
            out += QStringLiteral("<td width=\"%1%\" valign=\"top\" height=\"96\">").arg(100 / s.columns)
                + fill(detail, c) + QStringLiteral("</td>");
            if (i % s.columns == s.columns - 1 || i == rows.rows.size() - 1)
                out += QStringLiteral("</tr>");
        }
        out += QStringLiteral("</table>");
        body.append({out, false, {}});
        return;
    }
    const Template header = compile(s.groupHeader, c);
    const Template detail = compile(s.detail, c);
    const Template footer = compile(s.groupFooter, c);
    Assembler out(body);
    if (s.groupField.isEmpty()) {
        // Header and footer once, around all rows.
        c.group.clear();
        for (const QVariantList &row : rows.rows)
            c.group.append(&row);
        c.currentRow = rows.rows.isEmpty() ? nullptr : &rows.rows.first();
        // A header heads rows: with none there is nothing to head. The footer still prints, as
        // it may sum up or count them.
        if (!rows.rows.isEmpty())
            out.add(fill(header, c));
        for (const QVariantList &row : rows.rows) {
            c.currentRow = &row;
            out.add(fill(detail, c));
        }
        c.currentRow = rows.rows.isEmpty() ? nullptr : &rows.rows.last();
        out.add(fill(footer, c), true);
        return;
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
        out.add(fill(header, c));
        for (qsizetype k = i; k < j; ++k) {
            c.currentRow = &rows.rows.at(k);
            out.add(fill(detail, c));
        }
        c.currentRow = &rows.rows.at(j - 1);
        out.add(fill(footer, c), true);
        out.add(QStringLiteral("<p></p>"));
        i = j;
    }
}

}  // namespace

Report::Report(ReportFile file) : m_file(std::move(file))
{
}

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
    r.headerHtml = styleSheet() + fill(m_file.pageHeader, c);
    for (const Section &s : m_file.sections)
        renderSection(s, c, r.body);
    return r;
}

QString Rendered::bodyHtml() const
{
    QString out = styleSheet();
    for (const Part &p : body)
        out += p.rows ? tableOfRows(p.html) : p.html;
    return out;
}

void writePdf(const Rendered &report, const QString &path)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The page size a PDF printer would take, so files and printed pages agree.
        const QPageLayout page = QPrinter(QPrinter::HighResolution).pageLayout();
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("FEASTORA"));
        writer.setTitle(report.title);
        writer.setResolution(1200);
        writer.setPageLayout(page);
        paint(report, writer, path);
    }
    // Named as written: absoluteFilePath would drop a ".." after a folder link by text.
    const QString name = QDir::toNativeSeparators(Paths::absoluteName(path));
    const auto outcome = [&path] {
        return QFileInfo::exists(path) ? QStringLiteral("The file that was there is kept as it was.")
                                       : QStringLiteral("No file was saved.");
    };
    // The system's own word for the failure (a full disk, a read-only folder), not Qt's summary.
    const auto reason = [](const QSaveFile &file) { return errno != 0 ? qt_error_string(errno) : file.errorString(); };
    QSaveFile file(Paths::saveFileName(path));
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75,
                       QStringLiteral("The file %1 cannot be saved: it or its folder cannot be written to (%2). %3")
                           .arg(name, reason(file), outcome()));
    errno = 0;
    if (file.write(pdf.data()) != pdf.size() || !file.commit()) {
        const QString why = reason(file);
        file.cancelWriting();
        throw AppError(75,
                       QStringLiteral("The file %1 could not be written in full (%2); the disk may be full. %3")
                           .arg(name, why, outcome()));
    }
}

}  // namespace report
