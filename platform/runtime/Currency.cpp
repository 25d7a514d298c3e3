#include "platform/runtime/Currency.h"

#include <cmath>

namespace {

// Round half to even at the fourth decimal, after clearing the noise of
// the binary representation (2.675 must count as 2.675, not 2.67499999).
std::int64_t roundBankers(double scaled)
{
    const double cleaned = std::round(scaled * 1000.0) / 1000.0;
    const double floorV = std::floor(cleaned);
    const double diff = cleaned - floorV;
    double result;
    if (diff > 0.5)
        result = floorV + 1.0;
    else if (diff < 0.5)
        result = floorV;
    else
        result = std::fmod(floorV, 2.0) == 0.0 ? floorV : floorV + 1.0;
    return static_cast<std::int64_t>(result);
}

}

Currency Currency::fromDouble(double value)
{
    return fromRaw(roundBankers(value * kScale));
}

Currency Currency::fromString(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    t.remove(QLatin1Char(','));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    auto allDigits = [](const QString &s) {
        for (QChar c : s)
            if (!c.isDigit())
                return false;
        return true;
    };
    if ((whole.isEmpty() && frac.isEmpty()) || !allDigits(whole) || !allDigits(frac) || whole.size() > 14) {
        if (ok)
            *ok = false;
        return {};
    }
    std::int64_t raw = whole.isEmpty() ? 0 : whole.toLongLong() * kScale;
    // Digits past the fourth decimal round half to even like every other conversion.
    if (frac.size() > 4) {
        const double rest = QStringLiteral("0.%1").arg(frac.mid(4)).toDouble();
        frac = frac.left(4);
        std::int64_t fracRaw = frac.toLongLong();
        if (rest > 0.5 || (rest == 0.5 && (fracRaw % 2) == 1))
            ++fracRaw;
        raw += fracRaw;
    } else {
        raw += frac.leftJustified(4, QLatin1Char('0')).toLongLong();
    }
    if (ok)
        *ok = true;
    return fromRaw(negative ? -raw : raw);
}

QString Currency::toString() const
{
    const std::int64_t absRaw = m_raw < 0 ? -m_raw : m_raw;
    QString s = QString::number(absRaw / kScale);
    std::int64_t frac = absRaw % kScale;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return m_raw < 0 ? QLatin1Char('-') + s : s;
}

Currency Currency::operator*(double factor) const
{
    return fromRaw(roundBankers(static_cast<double>(m_raw) * factor));
}

Currency Currency::operator/(double divisor) const
{
    return fromRaw(roundBankers(static_cast<double>(m_raw) / divisor));
}
