// The page layout of a rendered report. The body is laid out page by page: a run of table
// rows whose cells hold plain text (with bold, italic, small and line breaks) is measured
// once with the fonts' metrics and drawn cell by cell; any other HTML is laid out as a
// small document of its own. The page count is known before the first page is drawn, so
// the header can say "Page 1 of 318".
#include "platform/report/Report.h"
#include "platform/report/ReportStyle.h"

#include "platform/runtime/AppError.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace report {

namespace {

// Reports are laid out at 96 dots per inch, as on a common screen, and scaled to the
// device, so a 9 point font prints at 9 points on any printer and on any screen.
class LayoutDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1000;
        }
    }
};

QPaintDevice *layoutDevice()
{
    static LayoutDevice device;
    return &device;
}

// ---- table cells, as the style sheet has them: 9 point text, 7.5 point grey for .small,
// 2 by 4 pixels of padding, headers bold on a grey-blue ground, .num right and unwrapped.

enum FormatBit : quint8 {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    Small = 8
};
constexpr int kFormats = 16;
constexpr double kPadX = 4;
constexpr double kPadY = 2;
const QColor kHeaderGround(0xdd, 0xe3, 0xea);
const QColor kSmallColor(0x44, 0x44, 0x44);

struct Cell {
    QString text;  // line breaks as U+2028
    QList<QPair<int, quint8>> runs;  // format changes inside the text; empty: all in `format`
    quint8 format = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool header = false;
    bool nowrap = false;
    int span = 1;
    double natural = 0;  // the widest line, without padding
};

struct Row {
    QList<Cell> cells;
    bool keptWithPrevious = false;  // a group's closing row: never the first on a page
    bool isHeader() const
    {
        return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [](const Cell &c) { return c.header; });
    }
};

// Reads a run of rows made of <tr> and <td>/<th> with plain content. Anything it does not
// know (another tag, an unknown attribute or entity) makes it give up: such rows are laid
// out as HTML.
class RowReader {
public:
    explicit RowReader(QStringView s) : m_s(s) {}

    bool read(std::vector<Row> &rows)
    {
        for (;;) {
            skipSpace();
            if (m_i >= m_s.size())
                return !rows.empty();
            Tag t;
            if (!tag(t) || t.closing || t.name != u"tr" || !t.attributes.isEmpty())
                return false;
            Row row;
            for (;;) {
                skipSpace();
                Tag c;
                if (!tag(c))
                    return false;
                if (c.closing && c.name == u"tr")
                    break;
                if (c.closing || (c.name != u"td" && c.name != u"th"))
                    return false;
                Cell cell;
                if (!cellAttributes(c, cell) || !content(c.name, cell))
                    return false;
                row.cells.append(std::move(cell));
            }
            if (row.cells.isEmpty())
                return false;
            rows.push_back(std::move(row));
        }
    }

private:
    struct Tag {
        QString name;
        bool closing = false;
        bool selfClosing = false;
        QList<QPair<QString, QString>> attributes;
    };

    void skipSpace()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }

    static bool nameChar(QChar c) { return c.isLetterOrNumber() || c == u'-'; }

    bool tag(Tag &t)
    {
        if (m_i >= m_s.size() || m_s.at(m_i) != u'<')
            return false;
        ++m_i;
        if (m_i < m_s.size() && m_s.at(m_i) == u'/') {
            t.closing = true;
            ++m_i;
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && nameChar(m_s.at(m_i)))
            ++m_i;
        t.name = m_s.mid(start, m_i - start).toString().toLower();
        if (t.name.isEmpty())
            return false;
        for (;;) {
            skipSpace();
            if (m_i >= m_s.size())
                return false;
            const QChar ch = m_s.at(m_i);
            if (ch == u'>') {
                ++m_i;
                return true;
            }
            if (ch == u'/' && m_i + 1 < m_s.size() && m_s.at(m_i + 1) == u'>') {
                m_i += 2;
                t.selfClosing = true;
                return true;
            }
            const qsizetype nameStart = m_i;
            while (m_i < m_s.size() && nameChar(m_s.at(m_i)))
                ++m_i;
            if (m_i == nameStart)
                return false;
            const QString name = m_s.mid(nameStart, m_i - nameStart).toString().toLower();
            QString value;
            skipSpace();
            if (m_i < m_s.size() && m_s.at(m_i) == u'=') {
                ++m_i;
                skipSpace();
                if (m_i >= m_s.size() || (m_s.at(m_i) != u'"' && m_s.at(m_i) != u'\''))
                    return false;
                const QChar quote = m_s.at(m_i++);
                const qsizetype end = m_s.indexOf(quote, m_i);
                if (end < 0)
                    return false;
                value = m_s.mid(m_i, end - m_i).toString();
                m_i = end + 1;
            }
            t.attributes.append({name, value});
        }
    }

    static bool cellAttributes(const Tag &t, Cell &cell)
    {
        cell.header = t.name == u"th";
        if (cell.header)
            cell.format |= Bold;
        QString classes;
        for (const auto &[name, value] : t.attributes) {
            if (name == u"class") {
                classes = value;
            } else if (name == u"align") {
                const QString v = value.trimmed().toLower();
                if (v == u"right")
                    cell.align = Qt::AlignRight;
                else if (v == u"center")
                    cell.align = Qt::AlignHCenter;
                else if (v != u"left")
                    return false;
            } else if (name == u"colspan") {
                bool ok = false;
                cell.span = value.toInt(&ok);
                if (!ok || cell.span < 1 || cell.span > 64)
                    return false;
            } else {
                return false;
            }
        }
        // The style sheet's rules come after the attributes: th is left-aligned, .num right.
        if (cell.header)
            cell.align = Qt::AlignLeft;
        for (const QString &c : classes.split(u' ', Qt::SkipEmptyParts)) {
            if (c == u"num") {
                cell.align = Qt::AlignRight;
                cell.nowrap = true;
            } else if (c == u"small") {
                cell.format |= Small;
            } else {
                return false;
            }
        }
        return true;
    }

    bool entity(QChar &out)
    {
        const qsizetype end = m_s.indexOf(u';', m_i);
        if (end < 0 || end - m_i > 10)
            return false;
        const QStringView name = m_s.mid(m_i + 1, end - m_i - 1);
        m_i = end + 1;
        if (name == u"amp")
            out = u'&';
        else if (name == u"lt")
            out = u'<';
        else if (name == u"gt")
            out = u'>';
        else if (name == u"quot")
            out = u'"';
        else if (name == u"apos")
            out = u'\'';
        else if (name == u"nbsp")
            out = QChar(0xa0);
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.mid(2).toUInt(&ok, 16)
                                                                               : name.mid(1).toUInt(&ok);
            if (!ok || code == 0 || code > 0xffff || QChar::isSurrogate(code))
                return false;
            out = QChar(code);
        } else {
            return false;
        }
        return true;
    }

    // The content of a cell up to its end tag: text with white space folded as HTML does.
    bool content(const QString &cellName, Cell &cell)
    {
        int bold = 0, italic = 0, underline = 0;
        QList<bool> spans;  // open spans: true for class="small"
        bool space = false;
        bool closed = false;
        quint8 lastFormat = 0;
        bool any = false;
        auto format = [&] {
            quint8 f = cell.format;
            if (bold > 0)
                f |= Bold;
            if (italic > 0)
                f |= Italic;
            if (underline > 0)
                f |= Underline;
            if (spans.contains(true))
                f |= Small;
            return f;
        };
        auto append = [&](QChar ch) {
            const quint8 f = format();
            if (space && !cell.text.isEmpty() && cell.text.back() != QChar::LineSeparator
                && ch != QChar::LineSeparator) {
                if (any && f != lastFormat)
                    cell.runs.append({int(cell.text.size()), f});
                cell.text += u' ';
                lastFormat = f;
                any = true;
            }
            space = false;
            if (ch == QChar::LineSeparator && !cell.text.isEmpty() && cell.text.back() == u' ')
                cell.text.chop(1);
            if (any && f != lastFormat)
                cell.runs.append({int(cell.text.size()), f});
            if (!any && f != cell.format)
                cell.runs.append({0, f});
            lastFormat = f;
            any = true;
            cell.text += ch;
        };
        while (m_i < m_s.size()) {
            const QChar ch = m_s.at(m_i);
            if (ch == u'<') {
                Tag t;
                if (!tag(t))
                    return false;
                const bool open = !t.closing;
                if (t.closing && t.name == cellName) {
                    closed = true;
                    break;
                }
                if (t.selfClosing && t.name != u"br")
                    continue;
                if (t.name == u"br") {
                    if (open)
                        append(QChar::LineSeparator);
                    continue;
                }
                if (t.name == u"span") {
                    if (open) {
                        if (t.attributes.size() > 1)
                            return false;
                        bool small = false;
                        if (t.attributes.size() == 1) {
                            if (t.attributes.first()
                                != QPair<QString, QString>(QStringLiteral("class"), QStringLiteral("small")))
                                return false;
                            small = true;
                        }
                        spans.append(small);
                    } else {
                        if (spans.isEmpty())
                            return false;
                        spans.removeLast();
                    }
                    continue;
                }
                if (!t.attributes.isEmpty())
                    return false;
                int *counter = t.name == u"b" || t.name == u"strong" ? &bold
                    : t.name == u"i" || t.name == u"em"              ? &italic
                    : t.name == u"u"                                 ? &underline
                                                                     : nullptr;
                if (!counter)
                    return false;
                *counter += open ? 1 : -1;
                if (*counter < 0)
                    return false;
                continue;
            }
            if (ch == u'&') {
                QChar decoded;
                if (!entity(decoded))
                    return false;
                append(decoded);
                continue;
            }
            ++m_i;
            if (ch.isSpace() && ch != QChar(0xa0))
                space = true;
            else
                append(ch);
        }
        if (!closed)
            return false;
        if (!cell.runs.isEmpty() && cell.runs.size() == 1 && cell.runs.first().first == 0) {
            cell.format = cell.runs.first().second;
            cell.runs.clear();
        }
        return true;
    }

    QStringView m_s;
    qsizetype m_i = 0;
};

// The fonts and line metrics of the cell formats.
class CellFonts {
public:
    CellFonts()
    {
        for (int f = 0; f < kFormats; ++f) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(f & Small ? 10 : 12);  // 7.5 and 9 points at 96 dots per inch
            font.setBold(f & Bold);
            font.setItalic(f & Italic);
            font.setUnderline(f & Underline);
            m_fonts[f] = font;
        }
    }
    const QFont &font(int f) const { return m_fonts[f]; }
    const QFontMetricsF &metrics(int f)
    {
        if (!m_metrics[f])
            m_metrics[f].emplace(m_fonts[f]);
        return *m_metrics[f];
    }
    // Lists repeat their texts (times, names, units): each is measured once.
    double width(int f, const QString &text)
    {
        auto it = m_widths[f].constFind(text);
        if (it == m_widths[f].cend())
            it = m_widths[f].insert(text, metrics(f).horizontalAdvance(text));
        return *it;
    }
    // The height and ascent of a line as the text layout makes it.
    double lineHeight(int f) { return line(f).first; }
    double ascent(int f) { return line(f).second; }

private:
    std::pair<double, double> line(int f)
    {
        if (!m_line[f]) {
            QTextLayout layout(QStringLiteral("x"), m_fonts[f]);
            layout.beginLayout();
            QTextLine l = layout.createLine();
            layout.endLayout();
            m_line[f] = {l.height(), l.ascent()};
        }
        return *m_line[f];
    }
    std::array<QFont, kFormats> m_fonts;
    std::array<std::optional<QFontMetricsF>, kFormats> m_metrics;
    std::array<std::optional<std::pair<double, double>>, kFormats> m_line;
    std::array<QHash<QString, double>, kFormats> m_widths;
};

QList<QTextLayout::FormatRange> formatRanges(const Cell &c, CellFonts &fonts)
{
    QList<QTextLayout::FormatRange> ranges;
    for (qsizetype i = 0; i < c.runs.size(); ++i) {
        const int start = c.runs.at(i).first;
        const int end = i + 1 < c.runs.size() ? c.runs.at(i + 1).first : int(c.text.size());
        QTextLayout::FormatRange r;
        r.start = start;
        r.length = end - start;
        r.format.setFont(fonts.font(c.runs.at(i).second));
        if (c.runs.at(i).second & Small)
            r.format.setForeground(kSmallColor);
        ranges.append(r);
    }
    return ranges;
}

// A cell's text laid out in lines of the width; gives the height.
double layoutCell(QTextLayout &layout, const Cell &c, double width, CellFonts &fonts)
{
    layout.setText(c.text);
    layout.setFont(fonts.font(c.format));
    if (!c.runs.isEmpty())
        layout.setFormats(formatRanges(c, fonts));
    QTextOption option(c.align);
    option.setWrapMode(c.nowrap ? QTextOption::ManualWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

bool simpleCell(const Cell &c)
{
    return c.runs.isEmpty() && !c.text.contains(QChar::LineSeparator);
}

// A run of rows: the widths of its columns over all rows, then the height of each row.
struct Table {
    std::vector<Row> rows;
    std::vector<double> widths;  // of the columns
    std::vector<double> heights;  // of the rows

    // A page may end before row r unless the row before is a heading or the row closes its
    // group.
    bool breakBefore(size_t r) const { return r == 0 || (!rows[r].keptWithPrevious && !rows[r - 1].isHeader()); }
    // The rows from r that stand or fall together: up to the next place a page may end.
    size_t unitEnd(size_t r) const
    {
        size_t s = r + 1;
        while (s < rows.size() && !breakBefore(s))
            ++s;
        return s;
    }
    double height(size_t from, size_t to) const
    {
        double h = 0;
        for (size_t i = from; i < to; ++i)
            h += heights[i];
        return h;
    }
    // The column headings a page that goes on with row r repeats: the last heading rows
    // above it, unless r is a heading itself.
    std::pair<size_t, size_t> headingsFor(size_t r) const
    {
        if (r == 0 || rows[r].isHeader())
            return {0, 0};
        size_t end = r;
        while (end > 0 && !rows[end - 1].isHeader())
            --end;
        size_t start = end;
        while (start > 0 && rows[start - 1].isHeader())
            --start;
        return {start, end};
    }

    double cellWidth(int column, int span) const
    {
        double w = 0;
        for (int i = column; i < column + span && i < int(widths.size()); ++i)
            w += widths[i];
        return w;
    }

    void measure(double width, CellFonts &fonts)
    {
        int columns = 0;
        for (const Row &r : rows) {
            int n = 0;
            for (const Cell &c : r.cells)
                n += c.span;
            columns = std::max(columns, n);
        }
        // The widest line of every cell, and of every column (cells spanning columns give
        // what they need beyond those columns to them in equal parts).
        std::vector<double> maxima(columns, 0);
        std::vector<std::pair<int, const Cell *>> spanning;
        for (Row &r : rows) {
            int column = 0;
            for (Cell &c : r.cells) {
                c.natural = naturalWidth(c, fonts);
                if (c.span == 1)
                    maxima[column] = std::max(maxima[column], std::ceil(c.natural) + 2 * kPadX);
                else
                    spanning.push_back({column, &c});
                column += c.span;
            }
        }
        spread(maxima, spanning, [](const Cell *c) { return c->natural; });
        double total = 0;
        for (double m : maxima)
            total += m;
        if (total <= width) {
            // Every cell fits on its line; the room left goes to the columns in equal parts.
            widths = maxima;
            for (double &w : widths)
                w += (width - total) / columns;
        } else {
            // Each column gets its longest word, then equal parts of the room left up to
            // its widest line, as often as room is left.
            std::vector<double> minima(columns, 0);
            for (Row &r : rows) {
                int column = 0;
                for (const Cell &c : r.cells) {
                    if (c.span == 1)
                        minima[column] = std::max(minima[column], minimumWidth(c, fonts) + 2 * kPadX);
                    column += c.span;
                }
            }
            spread(minima, spanning, [&](const Cell *c) { return minimumWidth(*c, fonts); });
            widths = minima;
            double left = width;
            for (double w : widths)
                left -= w;
            while (left > 0.01) {
                int open = 0;
                for (int i = 0; i < columns; ++i)
                    open += widths[i] < maxima[i] - 0.01;
                if (open == 0)
                    break;
                const double share = left / open;
                for (int i = 0; i < columns; ++i) {
                    if (widths[i] >= maxima[i] - 0.01)
                        continue;
                    const double add = std::min(share, maxima[i] - widths[i]);
                    widths[i] += add;
                    left -= add;
                }
            }
        }
        heights.resize(rows.size());
        QTextLayout layout;
        for (size_t i = 0; i < rows.size(); ++i) {
            double h = 0;
            int column = 0;
            for (const Cell &c : rows[i].cells) {
                const double inner = cellWidth(column, c.span) - 2 * kPadX;
                column += c.span;
                if (simpleCell(c) && (c.nowrap || c.natural <= inner + 0.01))
                    h = std::max(h, fonts.lineHeight(c.format));
                else
                    h = std::max(h, layoutCell(layout, c, inner, fonts));
            }
            heights[i] = h + 2 * kPadY;
        }
    }

    void drawRow(QPainter &p, size_t index, double y, double x0, CellFonts &fonts, int &currentFont) const
    {
        const Row &row = rows[index];
        const double h = heights[index];
        int column = 0;
        double x = x0;
        for (const Cell &c : row.cells) {
            const double w = cellWidth(column, c.span);
            column += c.span;
            if (c.header)
                p.fillRect(QRectF(x, y, w, h), kHeaderGround);
            const double inner = w - 2 * kPadX;
            if (!c.text.isEmpty()) {
                if (simpleCell(c) && (c.nowrap || c.natural <= inner + 0.01)) {
                    if (currentFont != c.format) {
                        p.setFont(fonts.font(c.format));
                        p.setPen(c.format & Small ? kSmallColor : QColor(Qt::black));
                        currentFont = c.format;
                    }
                    double tx = x + kPadX;
                    if (c.align & Qt::AlignRight)
                        tx = x + w - kPadX - c.natural;
                    else if (c.align & Qt::AlignHCenter)
                        tx = x + kPadX + (inner - c.natural) / 2;
                    p.drawText(QPointF(tx, y + kPadY + fonts.ascent(c.format)), c.text);
                } else {
                    QTextLayout layout;
                    layoutCell(layout, c, inner, fonts);
                    p.setPen(c.format & Small ? kSmallColor : QColor(Qt::black));
                    layout.draw(&p, QPointF(x + kPadX, y + kPadY));
                    currentFont = -1;
                }
            }
            x += w;
        }
    }

private:
    template <class F>
    void spread(std::vector<double> &columns, const std::vector<std::pair<int, const Cell *>> &spanning, F need)
    {
        for (const auto &[column, c] : spanning) {
            const int n = std::min<int>(c->span, int(columns.size()) - column);
            double have = 0;
            for (int i = column; i < column + n; ++i)
                have += columns[i];
            const double missing = need(c) + 2 * kPadX - have;
            if (missing > 0)
                for (int i = column; i < column + n; ++i)
                    columns[i] += missing / n;
        }
    }

    static double naturalWidth(const Cell &c, CellFonts &fonts)
    {
        if (c.runs.isEmpty()) {
            double w = 0;
            if (!c.text.contains(QChar::LineSeparator))
                return fonts.width(c.format, c.text);
            for (QStringView line : QStringView(c.text).split(QChar::LineSeparator))
                w = std::max(w, fonts.width(c.format, line.toString()));
            return w;
        }
        QTextLayout layout;
        Cell unwrapped = c;
        unwrapped.nowrap = true;
        layoutCell(layout, unwrapped, 1e6, fonts);
        double w = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            w = std::max(w, layout.lineAt(i).naturalTextWidth());
        return w;
    }

    static double minimumWidth(const Cell &c, CellFonts &fonts)
    {
        if (c.nowrap)
            return c.natural;
        double w = 0;
        const QStringList words = c.text.split(QRegularExpression(QStringLiteral("[ \\x{2028}]")), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            // Mixed formats are measured in the widest of them: a word rarely changes format.
            int f = c.format;
            for (const auto &run : c.runs)
                f |= run.second & Bold;
            w = std::max(w, fonts.width(f, word));
        }
        return w;
    }
};

// A piece of HTML laid out as a document of the page's width. It may end a page at the top
// or the bottom of any of its top-level paragraphs; a part taller than a page between two
// such places makes the document lay itself out in pages.
struct Flow {
    std::unique_ptr<QTextDocument> doc;
    double height = 0;
    QList<double> cuts;
    double leading = 0;  // the top margin of its first paragraph, kept after a table
    bool paged = false;
    bool blank = true;  // nothing to see: no text, picture, rule or framed table

    // keep: the height of the rows after the flow that its end stays with.
    Flow(const QString &html, double width, double pageHeight, double keep)
    {
        doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(layoutDevice());
        doc->setDocumentMargin(0);
        doc->setHtml(styleSheet() + html);
        doc->setTextWidth(width);
        height = doc->size().height();
        for (QTextBlock b = doc->begin(); b.isValid() && blank; b = b.next()) {
            const QString text = b.text();
            blank = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })
                && !b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        }
        for (QTextFrame *frame : doc->rootFrame()->childFrames())
            blank = blank && frame->frameFormat().border() <= 0;
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        bool first = true;
        bool afterHeading = false;  // a heading stays with what follows it
        for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
            // Empty paragraphs around tables have no place of their own.
            const QTextBlock block = it.currentBlock();
            if (it.currentFrame() || block.length() <= 1) {
                first = false;
                afterHeading = afterHeading && !it.currentFrame();
                continue;
            }
            if (first)
                leading = block.blockFormat().topMargin();
            first = false;
            const bool heading = block.blockFormat().headingLevel() > 0;
            const QRectF r = layout->blockBoundingRect(block);
            if (r.top() > 0.01 && !afterHeading)
                cuts.append(r.top());
            if (r.bottom() < height - 0.01 && !heading)
                cuts.append(r.bottom());
            afterHeading = heading;
        }
        std::sort(cuts.begin(), cuts.end());
        double previous = 0;
        for (double cut : std::as_const(cuts)) {
            paged = paged || cut - previous > pageHeight;
            previous = cut;
        }
        if (paged || height - previous > pageHeight) {
            paged = true;
            doc->setPageSize(QSizeF(width, pageHeight));
            keepHeadingsWithWhatFollows(pageHeight, keep);
            height = layout->blockBoundingRect(doc->lastBlock()).bottom();
        }
    }

private:
    // The middle of the first line of a paragraph, or of a table's first row after its column
    // headings (the second row; the first when it has one only).
    double firstLine(QTextFrame *frame, QTextBlock block) const
    {
        if (frame) {
            const auto *table = qobject_cast<QTextTable *>(frame);
            if (!table || table->rows() == 0)
                return doc->documentLayout()->frameBoundingRect(frame).center().y();
            block = table->cellAt(std::min(1, table->rows() - 1), 0).firstCursorPosition().block();
        }
        const QRectF r = doc->documentLayout()->blockBoundingRect(block);
        if (block.layout()->lineCount() == 0)
            return r.center().y();
        const QTextLine line = block.layout()->lineAt(0);
        return r.top() + line.y() + line.height() / 2;
    }

    // Laid out in pages, the document ends a page wherever the next line does not fit, after a
    // heading too. A heading whose paragraph or table (or the rows kept with the flow's end)
    // would only start on the next page goes there with it, unless it starts its page already.
    void keepHeadingsWithWhatFollows(double pageHeight, double keep)
    {
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        const auto page = [pageHeight](double y) { return int(std::floor(y / pageHeight)); };
        const auto middle = [layout](const QTextBlock &b) { return layout->blockBoundingRect(b).center().y(); };
        for (int moves = 0; moves < doc->blockCount(); ++moves) {
            QTextBlock heading;  // the first of the headings seen since the last other item
            double before = -1;  // the bottom of the item before that heading
            double bottom = -1;
            QTextBlock move;
            // Nothing is gained by moving a heading that starts its page.
            const auto movable = [&] { return before >= 0 && page(before - 0.01) == page(middle(heading)); };
            for (auto it = doc->rootFrame()->begin(); !it.atEnd() && !move.isValid(); ++it) {
                QTextFrame *frame = it.currentFrame();
                const QTextBlock block = it.currentBlock();
                if (!frame && block.length() <= 1)
                    continue;
                if (!frame && block.blockFormat().headingLevel() > 0) {
                    if (!heading.isValid()) {
                        heading = block;
                        before = bottom;
                    }
                } else if (heading.isValid()) {
                    if (page(firstLine(frame, block)) > page(middle(heading)) && movable())
                        move = heading;
                    heading = QTextBlock();
                }
                bottom = frame ? layout->frameBoundingRect(frame).bottom() : layout->blockBoundingRect(block).bottom();
            }
            if (!move.isValid() && heading.isValid() && keep > 0 && movable()) {
                const double end = layout->blockBoundingRect(doc->lastBlock()).bottom();
                if (end - page(end - 0.01) * pageHeight + keep > pageHeight + 0.01)
                    move = heading;
            }
            if (!move.isValid())
                return;
            QTextBlockFormat format = move.blockFormat();
            format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(move).setBlockFormat(format);
        }
    }
};

// What goes where: a slice of a flow [from, to) at y, or the rows [first, last) of a table
// from y down.
struct Item {
    int block = 0;
    double from = 0, to = 0;
    size_t first = 0, last = 0;
    size_t headingsFirst = 0, headingsLast = 0;  // the column headings repeated above them
    double y = 0;
};

struct Block {
    std::unique_ptr<Flow> flow;
    std::unique_ptr<Table> table;
};

class PageLayout {
public:
    PageLayout(const Rendered &report, double width, double bodyHeight) : m_width(width), m_bodyHeight(bodyHeight)
    {
        buildBlocks(report);
        paginate();
    }

    int pageCount() const { return std::max<int>(1, int(m_pages.size())); }

    void drawPage(QPainter &p, int page, double top)
    {
        if (page >= int(m_pages.size()))
            return;
        int currentFont = -1;
        for (const Item &item : m_pages[page]) {
            const Block &b = m_blocks[item.block];
            if (b.table) {
                double y = top + item.y;
                for (size_t r = item.headingsFirst; r < item.headingsLast; ++r) {
                    b.table->drawRow(p, r, y, 0, m_fonts, currentFont);
                    y += b.table->heights[r];
                }
                for (size_t r = item.first; r < item.last; ++r) {
                    b.table->drawRow(p, r, y, 0, m_fonts, currentFont);
                    y += b.table->heights[r];
                }
                continue;
            }
            p.save();
            p.translate(0, top + item.y - item.from);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, item.from, m_width, item.to - item.from);
            if (item.from > 0 || item.to < b.flow->height) {
                p.setClipRect(ctx.clip);
                // The paragraphs that end where the slice starts or start where it ends are
                // left out, not only clipped, so their text is not in the file twice.
                ctx.clip.adjust(0, 0.5, 0, -0.5);
            }
            b.flow->doc->documentLayout()->draw(&p, ctx);
            p.restore();
            currentFont = -1;
        }
    }

private:
    void buildBlocks(const Rendered &report)
    {
        QString pending;
        auto flush = [&](double keep) {
            if (pending.trimmed().isEmpty()) {
                pending.clear();
                return;
            }
            Block b;
            b.flow = std::make_unique<Flow>(pending, m_width, m_bodyHeight, keep);
            m_blocks.push_back(std::move(b));
            pending.clear();
        };
        for (const Rendered::Part &part : report.body) {
            if (!part.rows) {
                pending += part.html;
                continue;
            }
            auto table = std::make_unique<Table>();
            if (RowReader(part.html).read(table->rows)) {
                for (int r : part.keptWithPrevious)
                    if (r > 0 && r < int(table->rows.size()))
                        table->rows[r].keptWithPrevious = true;
                table->measure(m_width, m_fonts);
                // A row taller than a page is left to the document layout, which splits it.
                if (*std::max_element(table->heights.begin(), table->heights.end()) <= m_bodyHeight) {
                    flush(leadingRows(*table));
                    Block b;
                    b.table = std::move(table);
                    m_blocks.push_back(std::move(b));
                    continue;
                }
            }
            pending += tableOfRows(part.html);
        }
        flush(0);
    }

    void newPage()
    {
        m_pages.emplace_back();
        m_y = 0;
        m_top = 0;
    }

    void place(Item item)
    {
        if (m_pages.empty())
            newPage();
        item.y = m_y;
        m_pages.back().append(item);
    }

    // The first rows of a table kept with what comes before them: those up to the first place
    // a page may end (a header row and the row after it, say).
    double leadingRows(const Table &t) const { return t.height(0, t.unitEnd(0)); }

    // Goes on to a new page in the middle of table i before row r, its column headings first.
    void newPageInTable(int i, size_t r)
    {
        newPage();
        const Table &t = *m_blocks[i].table;
        const auto [first, last] = t.headingsFor(r);
        Item item;
        item.block = i;
        item.first = item.last = r;
        item.headingsFirst = first;
        item.headingsLast = last;
        place(item);
        m_y = t.height(first, last);
        m_top = m_y;
    }

    void paginate()
    {
        newPage();
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            const Block &b = m_blocks[i];
            if (b.table) {
                const Table &t = *b.table;
                for (size_t r = 0; r < t.rows.size();) {
                    // Rows that must stay together go on to the next page when they do not fit,
                    // unless they would not fit there either: then they fill the pages row by row.
                    const size_t end = t.unitEnd(r);
                    const auto [hf, hl] = t.headingsFor(r);
                    const double unit = t.height(r, end);
                    if (m_y > m_top + 0.01 && m_y + unit > m_bodyHeight + 0.01
                        && t.height(hf, hl) + unit <= m_bodyHeight + 0.01)
                        newPageInTable(int(i), r);
                    for (; r < end; ++r) {
                        if (m_y > m_top + 0.01 && m_y + t.heights[r] > m_bodyHeight + 0.01)
                            newPageInTable(int(i), r);
                        if (m_pages.back().isEmpty() || m_pages.back().back().block != int(i)) {
                            Item item;
                            item.block = int(i);
                            item.first = item.last = r;
                            place(item);
                        }
                        m_pages.back().back().last = r + 1;
                        m_y += t.heights[r];
                    }
                }
                continue;
            }
            const Flow &f = *b.flow;
            if (f.blank) {
                // Keeps its room between other things on a page; never ends or starts one.
                if (m_y > 0 && m_y + f.height <= m_bodyHeight + 0.01)
                    m_y += f.height;
                continue;
            }
            if (i > 0 && m_blocks[i - 1].table && m_y > 0)
                m_y = std::min(m_y + f.leading, m_bodyHeight);
            const double keep =
                i + 1 < m_blocks.size() && m_blocks[i + 1].table ? leadingRows(*m_blocks[i + 1].table) : 0;
            if (f.paged) {
                if (m_y > 0)
                    newPage();
                const int pages = std::max(1, f.doc->pageCount());
                for (int p = 0; p < pages; ++p) {
                    if (p > 0)
                        newPage();
                    Item item;
                    item.block = int(i);
                    item.from = p * m_bodyHeight;
                    item.to = (p + 1) * m_bodyHeight;
                    place(item);
                }
                m_y = f.height - (pages - 1) * m_bodyHeight;
                continue;
            }
            double from = 0;
            while (from < f.height - 0.01) {
                // The furthest place that fits: the end of the flow (with the rows kept with
                // it) or the top of one of its pieces.
                double to = -1;
                if (m_y + (f.height - from) + keep <= m_bodyHeight + 0.01)
                    to = f.height;
                else
                    for (qsizetype k = f.cuts.size() - 1; k >= 0 && to < 0; --k)
                        if (f.cuts[k] > from + 0.01 && m_y + f.cuts[k] - from <= m_bodyHeight + 0.01)
                            to = f.cuts[k];
                if (to < 0 && m_y == 0)
                    to = std::min(f.height, from + m_bodyHeight);  // nothing is gained by waiting
                if (to < 0) {
                    newPage();
                    continue;
                }
                Item item;
                item.block = int(i);
                item.from = from;
                item.to = to;
                place(item);
                m_y += to - from;
                from = to;
                if (from < f.height - 0.01)
                    newPage();
            }
        }
    }

    double m_width;
    double m_bodyHeight;
    CellFonts m_fonts;
    std::vector<Block> m_blocks;
    std::vector<QList<Item>> m_pages;
    double m_y = 0;
    double m_top = 0;  // what the page repeats at its top (column headings): no reason to end it
};

// The page header laid out once; the page numbers in it are replaced on each page.
class PageHeader {
public:
    PageHeader(const QString &html, double width)
    {
        m_doc.documentLayout()->setPaintDevice(layoutDevice());
        m_doc.setDocumentMargin(0);
        m_doc.setHtml(html);
        m_doc.setTextWidth(width);
        for (const QString &token : {QStringLiteral("{page}"), QStringLiteral("{pages}")}) {
            for (QTextCursor c = m_doc.find(token, 0, QTextDocument::FindCaseSensitively); !c.isNull();
                 c = m_doc.find(token, c, QTextDocument::FindCaseSensitively))
                m_numbers.append({c, token.size() == 7});
        }
        setPage(1, 1);
    }
    double height() const { return m_doc.size().height(); }
    void setPage(int page, int pages)
    {
        for (Number &n : m_numbers) {
            const QString text = QString::number(n.total ? pages : page);
            const int start = n.cursor.selectionStart();
            QTextCursor first(&m_doc);
            first.setPosition(start + 1);
            n.cursor.insertText(text, first.charFormat());
            n.cursor.setPosition(start);
            n.cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
        }
    }
    void draw(QPainter &p, double width, double height) { m_doc.drawContents(&p, QRectF(0, 0, width, height)); }

private:
    struct Number {
        QTextCursor cursor;  // selects the placeholder, then the number written over it
        bool total = false;
    };
    QTextDocument m_doc;
    QList<Number> m_numbers;
};

}  // namespace

void paint(const Rendered &report, QPagedPaintDevice &device, const QString &deviceName)
{
    device.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(report.marginsMm, QPageLayout::Millimeter);
    const int resolution = device.logicalDpiX();
    const double scale = resolution / 96.0;
    const QRectF area = device.pageLayout().paintRectPixels(resolution);
    const QRectF page(0, 0, area.width() / scale, area.height() / scale);
    const double gap = 3 * 96 / 25.4;

    std::optional<PageHeader> header;
    double headerHeight = 0;
    if (!report.headerHtml.isEmpty()) {
        header.emplace(report.headerHtml, page.width());
        headerHeight = header->height() + gap;
    }
    const double bodyHeight = std::max(page.height() - headerHeight, page.height() / 4);
    PageLayout layout(report, page.width(), bodyHeight);
    const int pages = layout.pageCount();

    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(482, QStringLiteral("Printer error: the printer %1 cannot be used.").arg(deviceName));
    painter.scale(scale, scale);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device.newPage();
        if (header) {
            header->setPage(p + 1, pages);
            header->draw(painter, page.width(), headerHeight);
        }
        layout.drawPage(painter, p, headerHeight);
    }
    painter.end();
}

void paint(const Rendered &report, QPrinter &printer)
{
    printer.setDocName(report.title);
    paint(report, printer, printer.printerName());
}

}  // namespace report
