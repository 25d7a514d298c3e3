#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class WebBrowser;
class clsQuery;
class clsITodayHost;

// The today page: today.xml in the user's data folder, built from the day's events
// and tasks and shown through its style sheet in the Home view's browser. The
// page's links come back here before the browser follows them and become
// commands of the host (open a view or a record, refresh, options).
namespace modToday {

inline constexpr const char *kSection = "Options\\Today";
// The colour schemes shipped in the program folder, offered while "CSSAvailable" is not set.
inline constexpr const char *kDefaultCss = "Default Today";
inline constexpr const char *kDefaultCssAvailable = "Default Today|Midnight Today|Garden Today|Harvest Today";
inline constexpr std::int32_t kItemEvents = 0;
inline constexpr std::int32_t kItemTasks = 5;

// Builds the document, writes today.xml and sends the browser there. Failures
// are reported; the browser then stays where it was.
void ShowToday(WebBrowser *browser);
// Called for every navigation the browser is about to make; true cancels it.
// Only "about:blank" and the generated page load; the page's link words are
// carried out through the host.
bool HandleTodayLink(WebBrowser *browser, const QString &url, clsITodayHost *host);

// The whole today.xml as it is written (CR LF line ends, UTF-8 when encoded).
QString BuildToday();
QString GetGreeting();

// One event of the page: its attribute texts, its name and where it is held.
struct TodayEvent {
    QString id, date, time, estCount, gtyCount, paymentNeeded, name;
    bool onPremise = false;
    QStringList locations;
};
// One task of the page: its attribute texts and its description.
struct TodayTask {
    QString id, date, time, type, priority, description;
};
// The rows of the page's window; nullopt when the query could not be opened. A failure part way
// is reported and leaves the rows read before it.
std::optional<QList<TodayEvent>> GetEvents();
// Sets query to the events GetEvents reads, those of days from today on.
void PrepareEventsQuery(clsQuery &query, int days);
std::optional<QList<TodayTask>> GetTasks();
// The reserved venues of an event held on the premises, else its delivery location if any.
QStringList GetEventLocations(std::int32_t eventNum, bool onPremise, const QString &deliveryLocation);
// "/falogo.BMP" and the like, relative to the program folder; "" when there is no logo.
QString GetLogoFile();
// The whole number right after the first prefix in the URL, or 0.
std::int32_t ParseLinkId(const QString &url, const QString &prefix);
// fileName begins with "/" and names a file of the user's data folder.
void NavigateTo(WebBrowser *browser, const QString &fileName);
// The path of the generated page, in the user's data folder.
QString TodayFile();

}  // namespace modToday
