#include "platform/runtime/Val.h"

#include <cmath>

namespace vb {

double Val(const QString &text)
{
    // Blanks, tabs and line feeds do not stop the scan; VB drops them anywhere.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        s.append(c);
    }
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (n >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        int base = 0;
        if (kind == QLatin1Char('H'))
            base = 16;
        else if (kind == QLatin1Char('O'))
            base = 8;
        if (base != 0) {
            quint64 v = 0;
            qsizetype digits = 0;
            for (i = 2; i < n; ++i) {
                const int d = s[i].isDigit() ? s[i].digitValue()
                    : (base == 16 && s[i].toUpper() >= QLatin1Char('A') && s[i].toUpper() <= QLatin1Char('F'))
                    ? s[i].toUpper().unicode() - 'A' + 10
                    : -1;
                if (d < 0 || d >= base)
                    break;
                v = v * base + d;
                ++digits;
                // Accumulation stops once the value passes 32 bits, so the quint64 cannot overflow
                // on a long digit string.
                if (v > 0xFFFFFFFFull)
                    break;
            }
            if (digits == 0)
                return 0.0;
            // Up to four hex digits are a 16-bit integer, longer ones a 32-bit one: &HFFFF is -1.
            const bool shortForm = (base == 16 && digits <= 4) || (base == 8 && v <= 0177777);
            if (shortForm)
                return static_cast<double>(static_cast<qint16>(static_cast<quint16>(v)));
            return static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
        }
        // An & followed by anything but H or O is not a number.
        return 0.0;
    }
    QString number;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        number.append(s[i++]);
    bool anyDigit = false;
    // Only ASCII digits count, so any other Unicode digit ends the number.
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        number.append(s[i++]);
        anyDigit = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        number.append(s[i++]);
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            number.append(s[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (i < n
        && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d')
            || s[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            exponent.append(s[j++]);
        bool expDigit = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exponent.append(s[j++]);
            expDigit = true;
        }
        // An exponent letter without digits is dropped, so "1.5e" gives 1.5.
        if (expDigit)
            number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    // An overflowing value such as "1e999" gives 0 rather than infinity.
    return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace vb
