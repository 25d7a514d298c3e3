/*
 * Reads the XML report format into a ReportFile and checks it, and parses the two texts a run is
 * given: a selection formula and a date parameter. load() refuses a missing, unreadable or
 * oversized file before parse() walks the children of <report> with one QXmlStreamReader. Band and
 * header contents are kept as markup text through innerMarkup(), and only after every element is
 * read are the data set names that sections use checked against the declared sets. Every failure
 * is thrown as an AppError with its code.
 */
#include "platform/report/ReportFile.h"

#include "platform/runtime/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace report {

namespace {

constexpr int kNotAReportFile = 31037;
constexpr int kFormulaError = 20515;
constexpr int kParameterError = 20553;

// Names only the file's name, not its folder, in the message.
[[noreturn]] void invalid(const QString &path, const QString &why)
{
    throw AppError(kNotAReportFile, QStringLiteral("%1 is not a report file: %2").arg(QFileInfo(path).fileName(), why));
}

// The inner content of the current element as text: child elements are written back as
// they stand, so a band's HTML can be written straight into the file.
QString innerMarkup(QXmlStreamReader &xml)
{
    QString out;
    // Starts at depth 1 because the reader stands on the element's start tag; it returns after
    // reading that element's end tag, which is not written out. The reader unescapes text and
    // attribute values, so they are escaped again here; an empty element such as <br/> comes back
    // as <br></br>, and comments are dropped.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            out += QLatin1Char('<') + xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                out += QLatin1Char(' ') + a.name().toString() + QStringLiteral("=\"")
                    + a.value().toString().toHtmlEscaped() + QLatin1Char('"');
            out += QLatin1Char('>');
            break;
        }
        case QXmlStreamReader::EndElement:
            // The end tag that brings depth to 0 is the element's own.
            if (--depth > 0)
                out += QStringLiteral("</") + xml.name().toString() + QLatin1Char('>');
            break;
        case QXmlStreamReader::Characters:
            out += xml.text().toString().toHtmlEscaped();
            break;
        case QXmlStreamReader::EntityReference:
            out += QLatin1Char('&') + xml.name().toString() + QLatin1Char(';');
            break;
        default:
            break;
        }
    }
    return out;
}

QMarginsF parseMargins(const QString &text, const QString &path)
{
    // Four numbers, 0 to 100 each, given to QMarginsF in its order: left, top, right, bottom. "10
    // 20 10" has three parts and is refused.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        invalid(path, QStringLiteral("page margins need four numbers"));
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toDouble(&ok);
        if (!ok || v[i] < 0 || v[i] > 100)
            invalid(path, QStringLiteral("page margins need four numbers"));
    }
    return QMarginsF(v[0], v[1], v[2], v[3]);
}

Section parseBand(QXmlStreamReader &xml, const QString &path)
{
    Section s;
    s.dataSet = xml.attributes().value(QLatin1String("dataset")).toString();
    s.groupField = xml.attributes().value(QLatin1String("group")).toString();
    // A band holds either HTML directly or the three parts of a grouped band.
    QString direct;
    // innerMarkup() reads each child up to its own end tag, so any end tag seen at this level is
    // the band's own.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("groupheader"))
                s.groupHeader = innerMarkup(xml);
            else if (name == QLatin1String("detail"))
                s.detail = innerMarkup(xml);
            else if (name == QLatin1String("groupfooter"))
                s.groupFooter = innerMarkup(xml);
            else {
                // Plain HTML inside the band: read it as the band's detail.
                direct += QLatin1Char('<') + name;
                for (const QXmlStreamAttribute &a : xml.attributes())
                    direct += QLatin1Char(' ') + a.name().toString() + QStringLiteral("=\"")
                        + a.value().toString().toHtmlEscaped() + QLatin1Char('"');
                direct += QLatin1Char('>') + innerMarkup(xml) + QStringLiteral("</") + name + QLatin1Char('>');
            }
        } else if (token == QXmlStreamReader::Characters) {
            direct += xml.text().toString().toHtmlEscaped();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Loose HTML is used only when there is no <detail>; beside a <detail> it is dropped.
    if (s.detail.isEmpty())
        s.detail = direct;
    if (!s.groupField.isEmpty() && s.dataSet.isEmpty())
        invalid(path, QStringLiteral("a grouped band needs a data set"));
    return s;
}

}  // namespace

const DataSet *ReportFile::dataSet(const QString &name) const
{
    for (const DataSet &d : dataSets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

ReportFile ReportFile::load(const QString &path)
{
    QFile file(path);
    // Checked before opening, so a missing file gives 53 rather than 75.
    if (!file.exists())
        throw AppError(53, QStringLiteral("File not found: %1").arg(QFileInfo(path).fileName()));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75,
                       QStringLiteral("The report file %1 cannot be read: %2")
                           .arg(QFileInfo(path).fileName(), file.errorString()));
    // The size is checked before anything is read: a 9 MB file is refused as "at 9.0 MB it is
    // larger than the 8 MB".
    if (file.size() > kMaxFileSize)
        invalid(path,
                QStringLiteral("at %1 MB it is larger than the %2 MB a report file may have.")
                    .arg(QString::number(double(file.size()) / (1024 * 1024), 'f', 1))
                    .arg(kMaxFileSize / (1024 * 1024)));
    return parse(file.readAll(), path);
}

ReportFile ReportFile::parse(const QByteArray &bytes, const QString &path)
{
    ReportFile r;
    r.path = path;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
        invalid(path, QStringLiteral("the file does not start with <report>"));
    r.title = xml.attributes().value(QLatin1String("title")).toString();
    // Each branch must read its element up to its end tag (skipCurrentElement, readElementText or
    // innerMarkup), so that the next call finds the next sibling; the loop stops at </report> or
    // at an XML error.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("page")) {
            r.landscape = a.value(QLatin1String("orientation")) == QLatin1String("landscape");
            if (a.hasAttribute(QLatin1String("margins")))
                r.marginsMm = parseMargins(a.value(QLatin1String("margins")).toString(), path);
            xml.skipCurrentElement();
        } else if (name == QLatin1String("key")) {
            r.keyTable = a.value(QLatin1String("table")).toString();
            r.keyField = a.value(QLatin1String("field")).toString();
            if (r.keyTable.isEmpty() || r.keyField.isEmpty())
                invalid(path, QStringLiteral("the key needs a table and a field"));
            xml.skipCurrentElement();
        } else if (name == QLatin1String("dataset")) {
            DataSet d;
            d.name = a.value(QLatin1String("name")).toString();
            d.sql = xml.readElementText().trimmed();
            // dataSet() compares names case-insensitively, so "Lines" after "lines" counts as a
            // duplicate.
            if (d.name.isEmpty() || d.sql.isEmpty() || r.dataSet(d.name))
                invalid(path, QStringLiteral("every data set needs its own name and a statement"));
            r.dataSets.append(d);
        } else if (name == QLatin1String("pageheader")) {
            r.pageHeader = innerMarkup(xml);
        } else if (name == QLatin1String("band")) {
            r.sections.append(parseBand(xml, path));
        } else if (name == QLatin1String("labels")) {
            Section s;
            s.kind = Section::Labels;
            s.dataSet = a.value(QLatin1String("dataset")).toString();
            bool ok = false;
            s.columns = a.value(QLatin1String("columns")).toInt(&ok);
            if (!ok || s.columns < 1 || s.columns > 6 || s.dataSet.isEmpty())
                invalid(path, QStringLiteral("labels need a data set and 1 to 6 columns"));
            s.detail = innerMarkup(xml);
            r.sections.append(s);
        } else {
            invalid(path, QStringLiteral("unknown element <%1>").arg(name));
        }
    }
    // Malformed XML ends the loop above; the error is reported here.
    if (xml.hasError())
        invalid(path, xml.errorString());
    // Checked after the loop, so a data set may be declared after the bands that use it.
    for (const Section &s : std::as_const(r.sections))
        if (!s.dataSet.isEmpty() && !r.dataSet(s.dataSet))
            invalid(path, QStringLiteral("no data set named %1").arg(s.dataSet));
    return r;
}

qint64 checkSelectionFormula(const ReportFile &file, const QString &formula)
{
    // An empty formula selects no key and returns 0.
    if (formula.isEmpty())
        return 0;
    // Exactly one space on each side of "=", and a number without leading zeros:
    // "{Events.EventNum} = 05" is refused.
    static const QRegularExpression form(QStringLiteral("^\\{(\\w+)\\.(\\w+)\\} = ([1-9][0-9]{0,9})$"));
    const QRegularExpressionMatch m = form.match(formula);
    // Table and field must match the file's key exactly, case included; a file without a key
    // refuses every formula that is not empty.
    if (m.hasMatch() && file.hasKey() && m.captured(1) == file.keyTable && m.captured(2) == file.keyField) {
        const qint64 n = m.captured(3).toLongLong();
        // Ten digits can pass the pattern but still exceed qint32: 3000000000 is refused.
        if (n <= std::numeric_limits<qint32>::max())
            return n;
    }
    throw AppError(kFormulaError,
                   QStringLiteral("Error in formula: the selection \"%1\" is not accepted.").arg(formula));
}

std::pair<QString, QDate> parseDateParameter(const QString &text)
{
    // Month and day have one or two digits with no leading zero, and the year has four digits
    // starting at 1.
    static const QRegularExpression form(
        QStringLiteral("^(FromDate|ToDate);Date\\(([1-9][0-9]{3}), ([1-9][0-9]?), ([1-9][0-9]?)\\);True$"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // The pattern accepts Date(2003, 2, 30); QDate rejects it, so it throws below.
        if (d.isValid())
            return {m.captured(1), d};
    }
    throw AppError(kParameterError, QStringLiteral("Invalid parameter field value: \"%1\".").arg(text));
}

QString dateParameter(const QString &name, const QDate &date)
{
    // Writes the form parseDateParameter reads: ("ToDate", 2003-03-05) gives "ToDate;Date(2003, 3,
    // 5);True".
    return QStringLiteral("%1;Date(%2, %3, %4);True").arg(name).arg(date.year()).arg(date.month()).arg(date.day());
}

}  // namespace report
