/*
 * Reads view settings back from modCommon's registry entries and falls back to the default
 * whenever the stored text is missing or does not parse; a day is written as three whole numbers.
 */
#include "views/ViewOptions.h"

#include "common/modCommon.h"

namespace views {

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("M/d/yyyy"));
}

QDate StoredDate(const QString &section, const QString &key, const QDate &def)
{
    // The default goes in as text in the same form, so a missing entry reads back as the default
    // date.
    const QString text = modCommon::GetRegistryEntry(section, key, DateText(def)).toString().trimmed();
    const QDate date = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return date.isValid() ? date : def;
}

int StoredNumber(const QString &section, const QString &key, int def, int low, int high)
{
    bool ok = false;
    const int n = modCommon::GetRegistryEntry(section, key, def).toString().trimmed().toInt(&ok);
    // Example: a stored " 12 " with low 1 and high 10 trims to 12, lies outside the range and
    // gives def.
    return ok && n >= low && n <= high ? n : def;
}

QDate StoredDay(const QString &section, const QDate &def)
{
    bool ok[3] = {false, false, false};
    const auto part = [&](const char *key, int partDef, bool *partOk) {
        return modCommon::GetRegistryEntry(section, QLatin1String(key), partDef).toString().trimmed().toInt(partOk);
    };
    const int y = part("Year", def.year(), &ok[0]);
    const int m = part("Month", def.month(), &ok[1]);
    const int d = part("Day", def.day(), &ok[2]);
    // Each part falls back alone only when missing; one part that does not parse, or Month 13,
    // sends the whole day back to def.
    const QDate date(y, m, d);
    // What is stored may be no date at all, or none the calendar shows.
    if (!ok[0] || !ok[1] || !ok[2] || !date.isValid() || y < 100 || y > 9999)
        return def;
    return date;
}

void StoreDay(const QString &section, const QDate &date)
{
    modCommon::SetRegistryEntry(section, QStringLiteral("Year"), date.year());
    modCommon::SetRegistryEntry(section, QStringLiteral("Month"), date.month());
    modCommon::SetRegistryEntry(section, QStringLiteral("Day"), date.day());
}

}  // namespace views
