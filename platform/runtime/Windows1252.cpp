/*
 * Converts between Windows-1252 bytes and QString one unit at a time. Bytes outside 0x80-0x9F keep
 * their value as the code point, and those inside that range go through the kHigh table, which
 * encode searches in reverse.
 */
#include "platform/runtime/Windows1252.h"

#include <array>

namespace Windows1252 {

namespace {

// Indexed by the byte minus 0x80: entry i is the character for byte 0x80 + i.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text.append(u >= 0x80 && u <= 0x9F ? QChar(kHigh[u - 0x80]) : QChar(u));
    }
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        char byte = '?';
        // A linear search of the 32 entries; a character that is not found keeps the '?'.
        for (size_t i = 0; i < kHigh.size(); ++i)
            if (kHigh[i] == u)
                byte = char(0x80 + i);
        bytes.append(byte);
    }
    return bytes;
}

}  // namespace Windows1252
