#include "shell/modToday.h"

#include "common/modCommon.h"
#include "ftora700/clsQuery.h"
#include "platform/controls/WebBrowser.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Paths.h"
#include "shell/clsITodayHost.h"
#include "shell/frmTodayOptions.h"

#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamWriter>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace modToday {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString section()
{
    return QString::fromLatin1(kSection);
}

QString setting(const char *key, const char *def)
{
    return modCommon::GetRegistryEntry(section(), QString::fromLatin1(key), QString::fromLatin1(def)).toString();
}

int daySetting(const char *key)
{
    return modCommon::GetRegistryEntry(section(), QString::fromLatin1(key), 1).toInt();
}

// The query's date window, today through today + days (back to it for fewer than none): its
// condition and its two dates. A plain range, which the engine looks up in the column's index.
QString dateWindow(const char *column)
{
    return QStringLiteral(" %1 >= ? AND %1 <= ?").arg(QString::fromLatin1(column));
}
QVariantList dateWindowValues(int days)
{
    const QDate today = Clock::today(), other = Clock::now().addDays(days).date();
    return {std::min(today, other), std::max(today, other)};
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : vb::toText(value);
}

// XML 1.0 allows no control characters but tab, line feed and carriage return,
// no lone surrogates and not U+FFFE/U+FFFF: they are left out.
QString xmlChars(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D))
            continue;
        out += c;
    }
    return out;
}

// The page's writer: no indenting of its own, the page's line ends where the layout has them.
class PageWriter {
public:
    explicit PageWriter(QString *out) : m_w(out) {}

    void lineEnd() { m_w.writeCharacters(kLineEnd); }
    void start(const char *name) { m_w.writeStartElement(QLatin1String(name)); }
    void attribute(const char *name, const QString &value) { m_w.writeAttribute(QLatin1String(name), xmlChars(value)); }
    // A start tag with its attributes in order, and a line end.
    void start(const char *name, std::initializer_list<std::pair<const char *, QString>> attributes)
    {
        start(name);
        for (const auto &[attributeName, value] : attributes)
            attribute(attributeName, value);
        lineEnd();
    }
    // Closes the start tag even when nothing follows, so an empty element keeps its end tag.
    void end()
    {
        m_w.writeCharacters(QString());
        m_w.writeEndElement();
    }
    // The writer splits a "]]>" across two sections.
    void cdata(const QString &text) { m_w.writeCDATA(xmlChars(text)); }
    void textElement(const char *name, const QString &text)
    {
        start(name);
        cdata(text);
        end();
    }
    // The writer takes an instruction's data as it is: its pseudo-attributes are escaped here.
    void styleSheet(const QString &href)
    {
        QString value = xmlChars(href);
        value.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        value.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        value.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        value.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        m_w.writeProcessingInstruction(QStringLiteral("xml-stylesheet"),
                                       QStringLiteral("type=\"text/xsl\" href=\"%1\" ").arg(value));
    }

private:
    QXmlStreamWriter m_w;
};

// A section element of the page: start tag and line end, the rows, end tag and line end.
template <class Row, class WriteRow>
void section(PageWriter &w, const char *name, const QList<Row> &rows, WriteRow writeRow)
{
    w.start(name);
    w.lineEnd();
    for (const Row &row : rows)
        writeRow(row);
    w.end();
    w.lineEnd();
}

void writeEvents(PageWriter &w, const QList<TodayEvent> &events)
{
    section(w, "events", events, [&w](const TodayEvent &e) {
        w.start("event",
                {{"id", e.id},
                 {"date", e.date},
                 {"time", e.time},
                 {"estCount", e.estCount},
                 {"gtyCount", e.gtyCount},
                 {"paymentNeeded", e.paymentNeeded}});
        w.textElement("name", e.name);
        w.lineEnd();
        w.start("locations");
        for (const QString &location : e.locations) {
            w.textElement("location", location);
            // Only the reserved venues end their lines.
            if (e.onPremise)
                w.lineEnd();
        }
        w.end();
        w.lineEnd();
        w.end();
        w.lineEnd();
    });
}

void writeTasks(PageWriter &w, const QList<TodayTask> &tasks)
{
    section(w, "tasks", tasks, [&w](const TodayTask &t) {
        w.start("task", {{"id", t.id}, {"date", t.date}, {"time", t.time}, {"type", t.type}, {"priority", t.priority}});
        w.cdata(t.description);
        w.lineEnd();
        w.end();
        w.lineEnd();
    });
}

}  // namespace

// The page is rewritten on every showing, so it goes with the user's own files: the program
// folder may be a read-only share.
QString TodayFile()
{
    return Paths::userDataDir() + QStringLiteral("/today.xml");
}

QString GetGreeting()
{
    const int hour = Clock::now().time().hour();
    if (hour < 12)
        return QStringLiteral("Morning");
    if (hour < 18)
        return QStringLiteral("Afternoon");
    return QStringLiteral("Evening");
}

QStringList GetEventLocations(std::int32_t eventNum, bool onPremise, const QString &deliveryLocation)
{
    QStringList out;
    if (onPremise) {
        clsQuery query;
        query.setSource(QStringLiteral(
            " (Events e INNER JOIN Reservations r ON e.EventNum = r.EventNum) INNER JOIN Venues v ON r.VenueNum = "
            "v.VenueNum"));
        query.Fields().Add(QStringLiteral("v.VenueName"), QStringLiteral("VenueName"), QString(), 0);
        query.setWhere(QStringLiteral(" e.EventNum = ?"), {eventNum});
        if (query.Open()) {
            for (; !query.IsEOF(); query.MoveNext())
                out << text(query.Fields().Item(QStringLiteral("v.VenueName")).Value());
        }
    } else if (!deliveryLocation.isEmpty()) {
        out << deliveryLocation;
    }
    return out;
}

void PrepareEventsQuery(clsQuery &query, int days)
{
    query.setSource(QStringLiteral("Events"));
    const struct {
        const char *field;
        const char *display;
    } fields[] = {{"EventNum", "id"},
                  {"EventName", "name"},
                  {"EventDate", "date"},
                  {"Time1", "time"},
                  {"estCount", "estCount"},
                  {"gtyCount", "gtyCount"},
                  {"OnPremise", "OnPremise"},
                  {"DeliverToLocation", "DeliverToLocation"},
                  {" DueDate <= Now() AND PaidInFull=0 as paymentNeeded", "paymentNeeded"}};
    for (const auto &f : fields)
        query.Fields().Add(QString::fromLatin1(f.field), QString::fromLatin1(f.display), QString(), 0);
    // The window's dates are the narrow part. Knowing nothing of the data, the engine would take
    // the states' index instead (a few values over every year of events): the unary plus keeps
    // it off that index.
    query.setWhere(dateWindow("EventDate") + QStringLiteral(" AND ") + QStringLiteral(" +Status IN (0, 1, 2) ")
                       + QStringLiteral(" ORDER BY EventDate, Time1"),
                   dateWindowValues(days));
}

std::optional<QList<TodayEvent>> GetEvents()
{
    // Events are added whole, so a failure part way still leaves a well-formed section.
    std::optional<QList<TodayEvent>> events;
    try {
        clsQuery query;
        PrepareEventsQuery(query, daySetting("Event Days") - 1);
        if (!query.Open())
            return std::nullopt;
        events.emplace();
        const clsQueryFields &f = query.Fields();
        for (; !query.IsEOF(); query.MoveNext()) {
            const QVariant eventNum = f.Item("EventNum").Value();
            const QVariant time = f.Item("Time1").Value();
            const QVariant onPremise = f.Item("OnPremise").Value();
            TodayEvent e;
            e.id = text(eventNum);
            e.date = text(f.Item("EventDate").Value());
            e.time = time.isNull() ? QString() : vb::Format(time, QStringLiteral("h:nn am/pm"));
            e.estCount = text(f.Item("estCount").Value());
            e.gtyCount = text(f.Item("gtyCount").Value());
            e.paymentNeeded = text(f.Item(f.Count()).Value());
            e.name = text(f.Item("EventName").Value());
            e.onPremise = !onPremise.isNull() && onPremise.toInt() != 0;
            e.locations = GetEventLocations(eventNum.toInt(), e.onPremise, text(f.Item("DeliverToLocation").Value()));
            events->append(e);
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modToday.GetEvents"));
    }
    return events;
}

std::optional<QList<TodayTask>> GetTasks()
{
    std::optional<QList<TodayTask>> tasks;
    try {
        const int days = daySetting("Task Days") - 1;
        clsQuery query;
        query.setSource(QStringLiteral("Tasks"));
        for (const char *field : {"TaskNum", "TaskDate", "TaskTime", "Description", "Type", "Priority"})
            query.Fields().Add(QString::fromLatin1(field), QString::fromLatin1(field), QString(), 0);
        query.setWhere(dateWindow("TaskDate") + QStringLiteral("  ORDER BY TaskDate, TaskTime"),
                       dateWindowValues(days));
        if (!query.Open())
            return std::nullopt;
        tasks.emplace();
        const clsQueryFields &f = query.Fields();
        for (; !query.IsEOF(); query.MoveNext()) {
            tasks->append({text(f.Item("TaskNum").Value()), text(f.Item("TaskDate").Value()),
                           text(f.Item("TaskTime").Value()), text(f.Item("Type").Value()),
                           text(f.Item("Priority").Value()), text(f.Item("Description").Value())});
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modToday.GetTasks"));
    }
    return tasks;
}

QString GetLogoFile()
{
    const QString folder = Paths::programFolder();
    for (const char *name : {"/falogo.BMP", "/falogo.GIF", "/falogo.JPG", "/ftora.bmp"}) {
        // Any file counts, even an empty one; a failed test means "not there".
        const QFileInfo info(folder + QString::fromLatin1(name));
        if (info.isFile())
            return QString::fromLatin1(name);
    }
    return {};
}

std::int32_t ParseLinkId(const QString &url, const QString &prefix)
{
    const qsizetype at = url.indexOf(prefix, 0, Qt::CaseSensitive);
    if (at < 0)
        return 0;
    const QString rest = url.mid(at + prefix.size()).trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(rest, &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Whole numbers round half to even; numbers beyond a record key's range name no record.
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(rounded);
}

void NavigateTo(WebBrowser *browser, const QString &fileName)
{
    browser->Navigate(Paths::userDataDir() + fileName);
}

QString BuildToday()
{
    const QString folder = Paths::programFolder();
    const QString layout = folder + QLatin1Char('/') + setting("Layout", "today") + QStringLiteral(".xsl");
    const QString css = folder + QLatin1Char('/') + setting("CSS", kDefaultCss) + QStringLiteral(".css");
    // The page is not in the program folder, so the logo is named by its full path as the
    // style sheets are.
    QString logo = GetLogoFile();
    if (!logo.isEmpty())
        logo.prepend(folder);

    // The page's declaration has single quotes and names no encoding, unlike the writer's own.
    QString xml = QStringLiteral("<?xml version='1.0'?>") + kLineEnd;
    PageWriter w(&xml);
    w.styleSheet(layout);
    w.lineEnd();
    w.start("today", {{"greeting", GetGreeting()}, {"css", css}, {"logo", logo}});
    if (const auto events = GetEvents())
        writeEvents(w, *events);
    if (const auto tasks = GetTasks())
        writeTasks(w, *tasks);
    w.end();
    w.lineEnd();
    return xml;
}

void ShowToday(WebBrowser *browser)
{
    try {
        const QString document = BuildToday() + kLineEnd;
        QString error;
        if (!Paths::writeFileAtomically(TodayFile(), document.toUtf8(), &error))
            throw AppError(75, QStringLiteral("Path/File access error: %1").arg(error));
        if (browser)
            NavigateTo(browser, QStringLiteral("/today.xml"));
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modToday.ShowToday"));
    }
}

bool HandleTodayLink(WebBrowser *browser, const QString &url, clsITodayHost *host)
{
    if (url == QLatin1String("about:blank"))
        return false;
    try {
        if (url.compare(TodayFile(), Qt::CaseInsensitive) == 0)
            return false;
        if (url.endsWith(QLatin1String("fEvents"))) {
            if (host)
                host->TodayDisplaySection(kItemEvents, nullptr);
        } else if (url.contains(QLatin1String("event:"))) {
            const std::int32_t id = ParseLinkId(url, QStringLiteral("event:"));
            if (id >= 1 && host)
                host->TodayDisplayItem(kItemEvents, id);
        } else if (url.endsWith(QLatin1String("fTasks"))) {
            if (host)
                host->TodayDisplaySection(kItemTasks, nullptr);
        } else if (url.contains(QLatin1String("task:"))) {
            const std::int32_t id = ParseLinkId(url, QStringLiteral("task:"));
            if (id >= 1 && host)
                host->TodayDisplayItem(kItemTasks, id);
        } else if (url.endsWith(QLatin1String("fRefresh"))) {
            ShowToday(browser);
        } else if (url.endsWith(QLatin1String("fOptions"))) {
            frmTodayOptions dialog(browser ? browser->window() : nullptr);
            if (dialog.DoModal() == 1)
                ShowToday(browser);
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modToday.HandleTodayLink"));
    }
    return true;
}

}  // namespace modToday
