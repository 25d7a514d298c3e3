#include "platform/runtime/Format.h"

namespace vb {

QString toText(const QVariant &value)
{
    return value.toString();
}

QString Format(const QVariant &value, const QString &format)
{
    Q_UNUSED(format);
    return toText(value);
}

QString formatDateTime(const QDateTime &value, const QString &format)
{
    return Format(value, format);
}

QString formatNumber(double value, const QString &format)
{
    return Format(value, format);
}

QString formatString(const QString &value, const QString &mask)
{
    return Format(value, mask);
}

QString formatShortDate(const QDate &date)
{
    return date.isValid() ? QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year()) : QString();
}

QString formatTime(const QTime &time, const QString &format)
{
    return Format(QDateTime(QDate(1899, 12, 30), time), format);
}

QString formatCurrency(const Currency &amount)
{
    return Format(QVariant::fromValue(amount), QStringLiteral("Currency"));
}

}
