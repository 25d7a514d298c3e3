#include "views/ViewOptions.h"

#include "shell/modCommon.h"

namespace views {

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("M/d/yyyy"));
}

QDate StoredDate(const QString &section, const QString &key, const QDate &def)
{
    const QString text = modCommon::GetRegistryEntry(section, key, DateText(def)).toString().trimmed();
    const QDate date = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return date.isValid() ? date : def;
}

int StoredNumber(const QString &section, const QString &key, int def, int low, int high)
{
    bool ok = false;
    const int n = modCommon::GetRegistryEntry(section, key, def).toString().trimmed().toInt(&ok);
    return ok && n >= low && n <= high ? n : def;
}

}
