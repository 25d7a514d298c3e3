#include "platform/runtime/Currency.h"

#include "platform/runtime/AppError.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Round half to even at the fourth decimal, after clearing the noise of
// the binary representation (2.675 must count as 2.675, not 2.67499999).
std::int64_t roundBankers(double scaled)
{
    // Beyond the 64-bit range (or not a number at all) the run time reports an overflow.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775807.0)
        throw AppError(6, QStringLiteral("Overflow"));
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

}  // namespace

Currency Currency::fromDouble(double value)
{
    return fromRaw(roundBankers(value * kScale));
}

Currency Currency::fromString(const QString &text, bool *ok)
{
    // Optional parentheses (negative) or one sign, an optional dollar sign on either
    // side of the sign, digits with thousands commas, an optional fraction.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:\(\s*\$?\s*(?<pwhole>\d[\d,]*)?(?:\.(?<pfrac>\d*))?\s*\)|(?<sign1>[-+])?\s*\$?\s*(?<sign2>[-+])?\s*(?<whole>\d[\d,]*)?(?:\.(?<frac>\d*))?)\s*$)"));
    auto fail = [&] {
        if (ok)
            *ok = false;
        return Currency();
    };
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return fail();
    const bool parenthesized = text.trimmed().startsWith(QLatin1Char('('));
    const QString sign1 = m.captured(QStringLiteral("sign1"));
    const QString sign2 = m.captured(QStringLiteral("sign2"));
    if (!sign1.isEmpty() && !sign2.isEmpty())
        return fail();
    const bool negative = parenthesized || sign1 == QLatin1String("-") || sign2 == QLatin1String("-");
    QString whole = m.captured(parenthesized ? QStringLiteral("pwhole") : QStringLiteral("whole"));
    QString frac = m.captured(parenthesized ? QStringLiteral("pfrac") : QStringLiteral("frac"));
    whole.remove(QLatin1Char(','));
    if (whole.isEmpty() && frac.isEmpty())
        return fail();
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const std::int64_t wholeValue = whole.isEmpty() ? 0 : whole.toLongLong();
    if (whole.size() > 15 || wholeValue > std::numeric_limits<std::int64_t>::max() / kScale)
        return fail();
    std::int64_t raw = wholeValue * kScale;
    std::int64_t fracRaw = 0;
    // Digits past the fourth decimal round half to even like every other conversion.
    if (frac.size() > 4) {
        const QString rest = frac.mid(4);
        frac = frac.left(4);
        fracRaw = frac.toLongLong();
        const bool aboveHalf = rest[0] > QLatin1Char('5')
            || (rest[0] == QLatin1Char('5') && rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
        const bool exactlyHalf = rest[0] == QLatin1Char('5') && !aboveHalf;
        if (aboveHalf || (exactlyHalf && (fracRaw % 2) == 1))
            ++fracRaw;
    } else {
        fracRaw = frac.leftJustified(4, QLatin1Char('0')).toLongLong();
    }
    if (__builtin_add_overflow(raw, fracRaw, &raw))
        return fail();
    if (ok)
        *ok = true;
    return fromRaw(negative ? -raw : raw);
}

QString Currency::toString() const
{
    // Through unsigned: the most negative value has no positive twin.
    const std::uint64_t absRaw = m_raw < 0 ? std::uint64_t(0) - std::uint64_t(m_raw) : std::uint64_t(m_raw);
    QString s = QString::number(absRaw / kScale);
    const std::uint64_t frac = absRaw % kScale;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return m_raw < 0 ? QLatin1Char('-') + s : s;
}

void Currency::raiseOverflow()
{
    throw AppError(6, QStringLiteral("Overflow"));
}

Currency Currency::operator*(double factor) const
{
    return fromRaw(roundBankers(static_cast<double>(m_raw) * factor));
}

Currency Currency::operator/(double divisor) const
{
    if (divisor == 0.0)
        throw AppError(11, QStringLiteral("Division by zero"));
    return fromRaw(roundBankers(static_cast<double>(m_raw) / divisor));
}
