#include "platform/controls/ControlFormat.h"

#include <QLocale>
#include <QRegularExpression>

namespace ControlFormat {

QString shortDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString time(const QTime &t)
{
    if (!t.isValid())
        return {};
    int h = t.hour() % 12;
    if (h == 0)
        h = 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString number(Currency value, int decimals, bool thousands)
{
    decimals = qBound(0, decimals, 4);
    std::int64_t raw = value.raw();
    const bool negative = raw < 0;
    if (negative)
        raw = -raw;
    // Round half away from zero at the shown decimals, as a display does.
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    raw = (raw + unit / 2) / unit;
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const std::int64_t whole = raw / scale;
    const std::int64_t frac = raw % scale;
    QString w = QString::number(whole);
    if (thousands) {
        for (qsizetype i = w.size() - 3; i > 0; i -= 3)
            w.insert(i, QLatin1Char(','));
    }
    QString s = w;
    if (decimals > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    if (negative && (whole != 0 || frac != 0))
        s.prepend(QLatin1Char('-'));
    return s;
}

QString currency(Currency value)
{
    QString s = number(value, 2, true);
    if (s.startsWith(QLatin1Char('-')))
        return QStringLiteral("($%1)").arg(s.mid(1));
    return QLatin1Char('$') + s;
}

QString plain(Currency value, int decimals)
{
    QString s = number(value, decimals, false);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

bool parseDate(const QString &text, QDate *date)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})[/\\-.](\\d{1,2})[/\\-.](\\d{2}|\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
    QDate d;
    if (auto m = mdy.match(t); m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            y += y < 30 ? 2000 : 1900;  // the run time's two-digit year window
        d = QDate(y, m.captured(1).toInt(), m.captured(2).toInt());
    } else if (auto m2 = ymd.match(t); m2.hasMatch()) {
        d = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    } else {
        const QLocale c(QLocale::English, QLocale::UnitedStates);
        for (const QString &fmt : {QStringLiteral("MMM d, yyyy"), QStringLiteral("MMMM d, yyyy"),
                                   QStringLiteral("MMM d yyyy"), QStringLiteral("d MMM yyyy")}) {
            d = c.toDate(t, fmt);
            if (d.isValid())
                break;
        }
    }
    if (!d.isValid())
        return false;
    if (date)
        *date = d;
    return true;
}

bool parseTime(const QString &text, QTime *time)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})(?::(\\d{2}))?(?::(\\d{2}))?\\s*([AaPp])?\\.?\\s*[Mm]?\\.?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int min = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ap = m.captured(4).toUpper();
    if (!ap.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        if (ap == QLatin1String("A"))
            h = h == 12 ? 0 : h;
        else
            h = h == 12 ? 12 : h + 12;
    } else if (m.captured(2).isEmpty()) {
        return false;  // a lone number is not a time
    }
    const QTime t(h, min, sec);
    if (!t.isValid())
        return false;
    if (time)
        *time = t;
    return true;
}

bool parseNumber(const QString &text, Currency *value)
{
    bool ok = false;
    const Currency c = Currency::fromString(text, &ok);
    if (ok && value)
        *value = c;
    return ok;
}

}
