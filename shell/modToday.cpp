#include "shell/modToday.h"

#include "ftora700/clsQuery.h"
#include "platform/controls/WebBrowser.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Paths.h"
#include "shell/clsITodayHost.h"
#include "shell/frmTodayOptions.h"
#include "shell/modCommon.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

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

// The query's date window: today through today + days, in the form the query's dialect reads.
QString dateWindow(const char *column, int days)
{
    const QDateTime now = Clock::now();
    return QStringLiteral(" %1 BETWEEN #%2# AND #%3#")
        .arg(QString::fromLatin1(column), vb::Format(QDateTime(Clock::today(), QTime(0, 0)), QStringLiteral("yyyy-mm-dd")),
             vb::Format(now.addDays(days), QStringLiteral("yyyy-mm-dd")));
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : vb::toText(value);
}

QString attribute(const char *name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(name), AttributeText(value));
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

}

QString CData(const QString &text)
{
    // "]]>" would end the section early: it is split across two sections.
    QString body = xmlChars(text);
    body.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + body + QStringLiteral("]]>");
}

QString AttributeText(const QString &text)
{
    QString out = xmlChars(text);
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    // Not needed in an element's attribute, but a "?>" would end the style-sheet instruction.
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

QString TodayFile()
{
    return Paths::programFolder() + QStringLiteral("/today.xml");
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

QString GetEventLocations(std::int32_t eventNum, bool onPremise, const QString &deliveryLocation)
{
    QString out;
    if (onPremise) {
        clsQuery query;
        query.setSource(QStringLiteral(
            " (Events e INNER JOIN Reservations r ON e.EventNum = r.EventNum) INNER JOIN Venues v ON r.VenueNum = "
            "v.VenueNum"));
        query.Fields().Add(QStringLiteral("v.VenueName"), QStringLiteral("VenueName"), QString(), 0);
        query.setWhere(QStringLiteral(" e.EventNum = %1").arg(eventNum));
        if (query.Open()) {
            for (; !query.IsEOF(); query.MoveNext())
                out += QStringLiteral("<location>") + CData(text(query.Fields().Item(QStringLiteral("v.VenueName")).Value()))
                    + QStringLiteral("</location>") + kLineEnd;
        }
    } else if (!deliveryLocation.isEmpty()) {
        out = QStringLiteral("<location>") + CData(deliveryLocation) + QStringLiteral("</location>");
    }
    return out;
}

QString GetEvents()
{
    // Events are added whole, so a failure part way still leaves a well-formed section.
    QString events;
    bool any = false;
    try {
        const int days = daySetting("Event Days") - 1;
        clsQuery query;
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
        query.setWhere(dateWindow("EventDate", days) + QStringLiteral(" AND ") + QStringLiteral(" Status IN (0, 1, 2) ")
                       + QStringLiteral(" ORDER BY EventDate, Time1"));
        if (!query.Open())
            return {};
        any = true;
        const clsQueryFields &f = query.Fields();
        for (; !query.IsEOF(); query.MoveNext()) {
            const QVariant eventNum = f.Item("EventNum").Value();
            const QVariant time = f.Item("Time1").Value();
            QString event = QStringLiteral("<event") + attribute("id", text(eventNum))
                + attribute("date", text(f.Item("EventDate").Value()))
                + attribute("time", time.isNull() ? QString() : vb::Format(time, QStringLiteral("h:nn am/pm")))
                + attribute("estCount", text(f.Item("estCount").Value()))
                + attribute("gtyCount", text(f.Item("gtyCount").Value()))
                + attribute("paymentNeeded", text(f.Item(f.Count()).Value())) + QStringLiteral(">") + kLineEnd;
            event += QStringLiteral("<name>") + CData(text(f.Item("EventName").Value())) + QStringLiteral("</name>")
                + kLineEnd;
            const QVariant onPremise = f.Item("OnPremise").Value();
            event += QStringLiteral("<locations>")
                + GetEventLocations(eventNum.toInt(), !onPremise.isNull() && onPremise.toInt() != 0,
                                    text(f.Item("DeliverToLocation").Value()))
                + QStringLiteral("</locations>") + kLineEnd;
            event += QStringLiteral("</event>") + kLineEnd;
            events += event;
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modToday.GetEvents"));
    }
    if (!any)
        return {};
    return QStringLiteral("<events>") + kLineEnd + events + QStringLiteral("</events>") + kLineEnd;
}

QString GetTasks()
{
    QString tasks;
    bool any = false;
    try {
        const int days = daySetting("Task Days") - 1;
        clsQuery query;
        query.setSource(QStringLiteral("Tasks"));
        for (const char *field : {"TaskNum", "TaskDate", "TaskTime", "Description", "Type", "Priority"})
            query.Fields().Add(QString::fromLatin1(field), QString::fromLatin1(field), QString(), 0);
        query.setWhere(dateWindow("TaskDate", days) + QStringLiteral("  ORDER BY TaskDate, TaskTime"));
        if (!query.Open())
            return {};
        any = true;
        const clsQueryFields &f = query.Fields();
        for (; !query.IsEOF(); query.MoveNext()) {
            QString task = QStringLiteral("<task") + attribute("id", text(f.Item("TaskNum").Value()))
                + attribute("date", text(f.Item("TaskDate").Value())) + attribute("time", text(f.Item("TaskTime").Value()))
                + attribute("type", text(f.Item("Type").Value()))
                + attribute("priority", text(f.Item("Priority").Value())) + QStringLiteral(">") + kLineEnd;
            task += CData(text(f.Item("Description").Value())) + kLineEnd;
            task += QStringLiteral("</task>") + kLineEnd;
            tasks += task;
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modToday.GetTasks"));
    }
    if (!any)
        return {};
    return QStringLiteral("<tasks>") + kLineEnd + tasks + QStringLiteral("</tasks>") + kLineEnd;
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
    browser->Navigate(Paths::programFolder() + fileName);
}

QString BuildToday()
{
    const QString folder = Paths::programFolder();
    const QString layout = folder + QLatin1Char('/') + setting("Layout", "today") + QStringLiteral(".xsl");
    const QString css = folder + QLatin1Char('/') + setting("CSS", kDefaultCss) + QStringLiteral(".css");
    QString logo = GetLogoFile();
    if (!logo.isEmpty())
        logo.prepend(QLatin1Char('.'));

    QString xml = QStringLiteral("<?xml version='1.0'?>") + kLineEnd;
    xml += QStringLiteral("<?xml-stylesheet") + attribute("type", QStringLiteral("text/xsl")) + attribute("href", layout)
        + QStringLiteral(" ?>") + kLineEnd;
    const QString greeting = GetGreeting();
    xml += QStringLiteral("<today") + attribute("greeting", greeting) + attribute("css", css) + attribute("logo", logo)
        + QStringLiteral(">") + kLineEnd;
    xml += GetEvents();
    xml += GetTasks();
    xml += QStringLiteral("</today>") + kLineEnd;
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

}
