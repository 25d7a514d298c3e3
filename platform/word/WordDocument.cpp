/*
 * Builds and merges word-processor documents as single-file OpenDocument text, written by
 * QXmlStreamWriter into a byte array. letter and newTemplate put their paragraphs between
 * startDocument and endDocument, which open and close office:document, office:body and
 * office:text. merge leaves the template untouched and runs scan over the same bytes several
 * times: once up to office:text, once per record for the body, and once for the rest. Every
 * failure, from an unreadable file to broken XML, leaves as an AppError through fail.
 */
#include "platform/word/WordDocument.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Csv.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace word {

namespace {

const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
// The paragraph style of the page break between merged records.
const QString kBreakStyle = QStringLiteral("FeastoraRecordBreak");

// Every error of this file is thrown from here as kInvalidProcedureCall, carrying the sentence the
// user sees.
[[noreturn]] void fail(const QString &sentence)
{
    throw AppError(AppError::kInvalidProcedureCall, sentence);
}

// Text into the current element: line breaks, tabs and runs of blanks as OpenDocument
// writes them (a plain run of blanks would shrink to one).
void writeText(QXmlStreamWriter &w, const QString &text)
{
    // run collects plain characters so that they are written in one call; flush must come before
    // every element, or text and elements would be out of order.
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            w.writeCharacters(run);
        run.clear();
    };
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A CR directly before an LF is dropped, so CR LF gives one line-break; a lone CR or a
        // lone LF each gives one.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            flush();
            w.writeEmptyElement(kText, QStringLiteral("line-break"));
        } else if (c == QLatin1Char('\t')) {
            flush();
            w.writeEmptyElement(kText, QStringLiteral("tab"));
        } else if (c == QLatin1Char(' ')) {
            int count = 1;
            while (i + 1 < n && text.at(i + 1) == QLatin1Char(' ')) {
                ++count;
                ++i;
            }
            // One blank after a word stands as itself; the others (and blanks after an
            // element or at the start) as text:s.
            if (!run.isEmpty()) {
                run += c;
                --count;
            }
            // Example: "a   b" writes "a " as text, then text:s with c="2", then "b"; a single
            // leading blank gives a text:s without c.
            if (count > 0) {
                flush();
                w.writeEmptyElement(kText, QStringLiteral("s"));
                if (count > 1)
                    w.writeAttribute(kText, QStringLiteral("c"), QString::number(count));
            }
        } else if (c.unicode() < 0x20) {
            // Other control characters cannot stand in XML.
        } else {
            run += c;
        }
    }
    flush();
}

void startDocument(QXmlStreamWriter &w)
{
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeNamespace(kOffice, QStringLiteral("office"));
    w.writeNamespace(kStyle, QStringLiteral("style"));
    w.writeNamespace(kText, QStringLiteral("text"));
    w.writeNamespace(kFo, QStringLiteral("fo"));
    w.writeStartElement(kOffice, QStringLiteral("document"));
    w.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
    w.writeAttribute(kOffice, QStringLiteral("mimetype"), QStringLiteral("application/vnd.oasis.opendocument.text"));
    w.writeStartElement(kOffice, QStringLiteral("body"));
    w.writeStartElement(kOffice, QStringLiteral("text"));
}

// out must be the array the writer was built on; it holds the whole document only after
// writeEndDocument, which is why the return comes last.
QByteArray endDocument(QXmlStreamWriter &w, QByteArray &out)
{
    w.writeEndElement();  // text
    w.writeEndElement();  // body
    w.writeEndElement();  // document
    w.writeEndDocument();
    return out;
}

bool isText(const QXmlStreamReader &r, const char *name)
{
    return r.namespaceUri() == kText && r.name() == QLatin1String(name);
}
bool isOffice(const QXmlStreamReader &r, const char *name)
{
    return r.namespaceUri() == kOffice && r.name() == QLatin1String(name);
}

// Children of office:text that a document has once, before its paragraphs.
bool isPreamble(const QXmlStreamReader &r)
{
    // Any element whose local name ends in -decls counts, in any namespace, as do office:forms and
    // text:tracked-changes; merge writes these with the first record only.
    return r.name().endsWith(QLatin1String("-decls")) || isOffice(r, "forms") || isText(r, "tracked-changes");
}

// Reads the whole template, calling f at every token; a broken template is refused.
void scan(const QByteArray &document, const std::function<void(QXmlStreamReader &)> &f)
{
    // f gets each token up to the end or the first error, so it may already have written output
    // for the part before a broken spot when the exception is thrown.
    QXmlStreamReader r(document);
    while (!r.atEnd()) {
        r.readNext();
        if (r.hasError())
            break;
        f(r);
    }
    if (r.hasError())
        fail(QStringLiteral("The template is not a document that can be merged (%1 at line %2).")
                 .arg(r.errorString())
                 .arg(r.lineNumber()));
}

// A paragraph style whose only property is a page break before it; merge adds it to the automatic
// styles and gives it to the empty paragraph between records.
void writeBreakStyle(QXmlStreamWriter &w)
{
    w.writeStartElement(kStyle, QStringLiteral("style"));
    w.writeAttribute(kStyle, QStringLiteral("name"), kBreakStyle);
    w.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    w.writeEmptyElement(kStyle, QStringLiteral("paragraph-properties"));
    w.writeAttribute(kFo, QStringLiteral("break-before"), QStringLiteral("page"));
    w.writeEndElement();
}

}  // namespace

QByteArray letter(const QString &text)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    startDocument(w);
    QString normal = text;
    // CR LF and then any lone CR become LF, so "a\r\nb\rc" gives three paragraphs; an empty text
    // or a trailing newline gives an empty paragraph, because split keeps empty parts.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &line : normal.split(QLatin1Char('\n'))) {
        w.writeStartElement(kText, QStringLiteral("p"));
        writeText(w, line);
        w.writeEndElement();
    }
    return endDocument(w, out);
}

QByteArray newTemplate(const QStringList &columns, const QString &dataName)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    startDocument(w);
    // database-name and table-name both take dataName, and the shown text is the column name in
    // angle brackets, which the writer escapes; an empty column list gives an empty body.
    for (const QString &column : columns) {
        w.writeStartElement(kText, QStringLiteral("p"));
        w.writeStartElement(kText, QStringLiteral("database-display"));
        w.writeAttribute(kText, QStringLiteral("database-name"), dataName);
        w.writeAttribute(kText, QStringLiteral("table-name"), dataName);
        w.writeAttribute(kText, QStringLiteral("table-type"), QStringLiteral("table"));
        w.writeAttribute(kText, QStringLiteral("column-name"), column);
        w.writeCharacters(QLatin1Char('<') + column + QLatin1Char('>'));
        w.writeEndElement();
        w.writeEndElement();
    }
    return endDocument(w, out);
}

MergeData readMergeData(const QString &dataFile)
{
    QFile f(dataFile);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The merge data file %1 could not be read: %2").arg(dataFile, f.errorString()));
    QList<QStringList> rows = csv::parse(QString::fromUtf8(f.readAll()));
    // A first row whose fields are all blank counts as no header, for example a file that starts
    // with an empty line or with ",,".
    if (rows.isEmpty() || rows.first().join(QString()).trimmed().isEmpty())
        fail(QStringLiteral("The merge data file %1 has no line of field names.").arg(dataFile));
    MergeData data;
    data.columns = rows.takeFirst();
    data.records = rows;
    return data;
}

QByteArray merge(const QByteArray &templateDocument, const MergeData &data)
{
    if (data.records.isEmpty())
        fail(QStringLiteral("The merge data holds no record to merge."));
    // Lookup ignores case and outer blanks, so a header " Name" and a field "name " meet under
    // "name"; with duplicate headers the later column wins, because insert replaces the earlier
    // entry.
    QHash<QString, int> column;
    for (int i = 0; i < data.columns.size(); ++i)
        column.insert(data.columns.at(i).trimmed().toLower(), i);

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    bool sawBody = false;

    // The part before the body, with the page-break style added to the automatic styles.
    bool styleWritten = false;
    // depth counts open elements, with the root at 1, so depth 2 is a direct child of
    // office:document.
    int depth = 0;
    scan(templateDocument, [&](QXmlStreamReader &r) {
        if (sawBody)
            return;
        if (r.isStartElement()) {
            ++depth;
            // When no automatic-styles element has come yet, one that holds only the break style
            // is written just before whichever of master-styles and body opens first.
            if (depth == 2 && !styleWritten && (isOffice(r, "master-styles") || isOffice(r, "body"))) {
                w.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
                writeBreakStyle(w);
                w.writeEndElement();
                styleWritten = true;
            }
            w.writeCurrentToken(r);
            // Once office:text is written, the lambda ignores the rest of this pass, but scan
            // still reads to the end, so a broken template fails here before any body is written.
            if (isOffice(r, "text"))
                sawBody = true;
            return;
        }
        if (r.isEndElement()) {
            // An existing automatic-styles gets the break style as its last child; the test comes
            // before depth drops, so depth 2 still refers to that element.
            if (depth == 2 && isOffice(r, "automatic-styles") && !styleWritten) {
                writeBreakStyle(w);
                styleWritten = true;
            }
            --depth;
        }
        if (!r.isEndDocument())
            w.writeCurrentToken(r);
    });
    if (!sawBody)
        fail(QStringLiteral("The template has no text to merge."));

    // The body once per record.
    for (int record = 0; record < data.records.size(); ++record) {
        const QStringList &values = data.records.at(record);
        // Each record after the first is preceded by an empty paragraph in the break style, so 3
        // records give 2 page breaks.
        if (record > 0) {
            w.writeEmptyElement(kText, QStringLiteral("p"));
            w.writeAttribute(kText, QStringLiteral("style-name"), kBreakStyle);
        }
        int inside = -1;  // depth below office:text, -1 before it
        int skip = 0;  // > 0 while inside a field or a preamble left out
        // inside is -1 until office:text starts, then counts the depth below it, and is -2 once it
        // ends; the tags of office:text itself are never written in this pass, because the first
        // and last passes write them.
        scan(templateDocument, [&](QXmlStreamReader &r) {
            if (inside < 0) {
                if (r.isStartElement() && isOffice(r, "text"))
                    inside = 0;
                return;
            }
            if (inside == -2)
                return;
            if (r.isStartElement()) {
                ++inside;
                if (skip > 0) {
                    ++skip;
                    return;
                }
                // Direct preamble children of office:text are written with the first record only,
                // so the repeated bodies do not declare them again.
                if (inside == 1 && isPreamble(r) && record > 0) {
                    skip = 1;
                    return;
                }
                // The field is replaced by the record's value as text, and its own content is
                // skipped. An unknown column, or a record with fewer values than there are
                // columns, gives an empty string, since value returns one when out of range.
                if (isText(r, "database-display")) {
                    const QString name = r.attributes().value(kText, QStringLiteral("column-name")).toString();
                    const int i = column.value(name.trimmed().toLower(), -1);
                    writeText(w, i >= 0 ? values.value(i) : QString());
                    skip = 1;
                    return;
                }
                w.writeCurrentToken(r);
                return;
            }
            if (r.isEndElement()) {
                if (inside == 0) {  // the end of office:text
                    inside = -2;
                    return;
                }
                --inside;
                if (skip > 0) {
                    --skip;
                    return;
                }
                w.writeCurrentToken(r);
                return;
            }
            if (skip == 0)
                w.writeCurrentToken(r);
        });
    }

    // The rest after the body.
    bool after = false;
    // Copies from the end tag of office:text, which this pass writes itself, through the rest of
    // the template, EndDocument included.
    scan(templateDocument, [&](QXmlStreamReader &r) {
        if (!after) {
            if (r.isEndElement() && isOffice(r, "text")) {
                after = true;
                w.writeCurrentToken(r);
            }
            return;
        }
        w.writeCurrentToken(r);
    });
    return out;
}

QStringList mergeFields(const QByteArray &document)
{
    QStringList names;
    // Every database-display counts, duplicates and nested ones included; a missing column-name
    // attribute gives an empty name.
    scan(document, [&](QXmlStreamReader &r) {
        if (r.isStartElement() && isText(r, "database-display"))
            names << r.attributes().value(kText, QStringLiteral("column-name")).toString();
    });
    return names;
}

}  // namespace word
