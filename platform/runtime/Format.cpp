/*
 * Implements the run time's Format, turning a value and a format string into text. Format resolves
 * named formats first. It then uses traitsOf to see which placeholder characters the format holds
 * and sends the value to one of three engines: text masks (applyMask), date tokens (tokenizeDate,
 * then formatDateTokens) or number patterns (parseNumberPattern, then applyNumberPattern on a
 * digit-string Decimal). Values are coerced to the kind that engine needs, so numbers can be
 * formatted as automation dates and dates as numbers. Number formats take up to three ';' sections
 * for positive, negative and zero; masks take a second section for empty text.
 */
#include "platform/runtime/Format.h"

#include "platform/runtime/DateTime.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char *const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Callers pass month 1..12 and dayOfWeek 1 Monday..7 Sunday, as QDate gives them.
QString monthName(int month, bool full)
{
    const QString name = QLatin1String(kMonthNames[month - 1]);
    return full ? name : name.left(3);
}

QString dayName(int dayOfWeek, bool full)
{
    const QString name = QLatin1String(kDayNames[dayOfWeek - 1]);
    return full ? name : name.left(3);
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Splits a format into its ';' sections; escaped and quoted semicolons stay.
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    // Quotes are copied with their contents, and a backslash keeps the next character, so both
    // stay in the section for the later tokenizers: '0;"a;b"' gives two sections, the second
    // '"a;b"'.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (quoted) {
            current += c;
            if (c == QLatin1Char('"'))
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            current += c;
        } else if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            current += c;
            current += format[++i];
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is always added, so a format without ';' gives one section and '0;' gives
    // two, the second empty.
    sections << current;
    return sections;
}

// What the characters of a format ask for, escapes and quotes skipped.
struct FormatTraits {
    bool stringPlaceholders = false;  // @ &
    bool caseOrFill = false;  // < > !
    bool digitPlaceholders = false;  // 0 # and E+
    // Set by any of d m y h n s w q c t a p outside quotes and escapes.
    bool dateTokens = false;
};

FormatTraits traitsOf(const QString &format)
{
    FormatTraits t;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            // The escaped character is skipped, so '\d' is not a date token.
            ++i;
            continue;
        }
        // Matching is on the lowered character, so 'D' or 'H' set dateTokens just as 'd' or 'h'
        // do.
        switch (c.toLower().unicode()) {
        case '@':
        case '&':
            t.stringPlaceholders = true;
            break;
        case '<':
        case '>':
        case '!':
            t.caseOrFill = true;
            break;
        case '0':
        case '#':
            t.digitPlaceholders = true;
            break;
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 'n':
        case 's':
        case 'w':
        case 'q':
        case 'c':
        case 't':
        case 'a':
        case 'p':
            t.dateTokens = true;
            break;
        default:
            break;
        }
    }
    return t;
}

// ---------------------------------------------------------------- numbers

// A non-negative decimal as digit strings; integer part without leading zeros.
struct Decimal {
    // whole is empty for values below one; fraction holds the digits after the point and may be
    // empty.
    QString whole;
    QString fraction;

    bool isZero() const
    {
        for (QChar c : whole + fraction)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// |value| with the fifteen significant digits the run time works with, so that
// 2.675 counts as 2.675 and rounds to 2.68.
Decimal decimalOf(double value)
{
    Decimal d;
    // The sign is dropped here; callers carry it separately.
    value = std::fabs(value);
    // Zero, infinities and NaN all give the empty decimal, that is zero.
    if (value == 0.0 || !std::isfinite(value)) {
        d.whole = QString();
        return d;
    }
    // Fifteen significant digits, one before the point and 14 after: 2.675 gives
    // "2.67500000000000e+00", so the mantissa is "267500000000000" and the exponent 0.
    const QString e = QString::number(value, 'e', 14);  // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    const QString mantissa = e.left(ePos).remove(QLatin1Char('.'));
    const int exponent = e.mid(ePos + 1).toInt();
    // wholeDigits is how many mantissa digits go before the point. For 0.00123 (1.23e-03) it is
    // -2, which means two zeros after the point before the mantissa.
    const int wholeDigits = exponent + 1;
    if (wholeDigits <= 0) {
        d.fraction = QString(-wholeDigits, QLatin1Char('0')) + mantissa;
    } else if (wholeDigits >= mantissa.size()) {
        // Large values are padded with zeros: 1e20 keeps 15 mantissa digits and adds six zeros.
        d.whole = mantissa + QString(wholeDigits - mantissa.size(), QLatin1Char('0'));
    } else {
        d.whole = mantissa.left(wholeDigits);
        d.fraction = mantissa.mid(wholeDigits);
    }
    // Trimming leading zeros and trailing fraction zeros turns 2.675 into whole "2" and fraction
    // "675".
    while (d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    while (d.fraction.endsWith(QLatin1Char('0')))
        d.fraction.chop(1);
    return d;
}

Decimal decimalOf(const Currency &value)
{
    const std::int64_t raw = value.raw();
    // The most negative raw value has no positive twin; go through unsigned.
    const std::uint64_t absRaw = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    Decimal d;
    // Raw counts ten-thousandths, so raw -12345 gives whole "1" and fraction "2345". Below one
    // unit, whole stays empty, as in decimalOf(double).
    d.whole = absRaw / 10000 ? QString::number(absRaw / 10000) : QString();
    d.fraction = QString::number(absRaw % 10000).rightJustified(4, QLatin1Char('0'));
    while (d.fraction.endsWith(QLatin1Char('0')))
        d.fraction.chop(1);
    return d;
}

// Multiplies by 10^places (negative places divide).
void shiftPoint(Decimal &d, int places)
{
    // Positive places move fraction digits into whole, padding with zeros: whole "1" and fraction
    // "5" shifted by 2 give whole "150". Negative places pad whole on the left and move its last
    // digits into fraction: "12" shifted by -3 gives fraction "012".
    if (places > 0) {
        const QString moved = d.fraction.left(places).leftJustified(places, QLatin1Char('0'));
        d.whole += moved;
        d.fraction = d.fraction.mid(places);
    } else if (places < 0) {
        const int n = -places;
        const QString padded = d.whole.rightJustified(n, QLatin1Char('0'));
        d.fraction = padded.right(n) + d.fraction;
        d.whole = padded.left(padded.size() - n);
    }
    // Leading zeros from the padding are trimmed, so whole stays empty for values below one.
    while (d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
}

// Rounds half away from zero to the given number of decimals; fraction gets exactly that many digits.
void roundTo(Decimal &d, int decimals)
{
    if (d.fraction.size() <= decimals) {
        d.fraction = d.fraction.leftJustified(decimals, QLatin1Char('0'));
        return;
    }
    // Only the first dropped digit decides. 2.675 to two places becomes 2.68, and 0.995 becomes
    // 1.00 through the carry below.
    const bool up = d.fraction[decimals] >= QLatin1Char('5');
    QString digits = d.whole + d.fraction.left(decimals);
    if (up) {
        qsizetype i = digits.size() - 1;
        // The carry runs through trailing nines; when every digit was 9, a new leading 1 is added.
        while (i >= 0 && digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    d.whole = digits.left(digits.size() - decimals);
    d.fraction = digits.right(decimals);
    while (d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
}

struct NumToken {
    enum Kind {
        Digit,
        Point,
        Percent,
        Exponent,
        Literal
    } kind;
    QChar ch;  // '0' or '#' for Digit; 'E'/'e' for Exponent
    QChar sign;  // '+' or '-' for Exponent
    QString text;  // Literal
};

// scaleThousands counts the commas after the last integer placeholder, each of which divides by
// 1000; grouping is set by a comma between integer placeholders.
struct NumberPattern {
    QList<NumToken> tokens;
    bool grouping = false;
    int scaleThousands = 0;
    bool percent = false;
};

NumberPattern parseNumberPattern(const QString &section)
{
    NumberPattern p;
    QList<NumToken> &t = p.tokens;
    bool seenPoint = false;
    bool seenExponent = false;
    QList<qsizetype> commaPositions;  // token index a comma would have had
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            t.append({NumToken::Literal, {}, {}, QString(section[++i])});
        } else if (c == QLatin1Char('"')) {
            // An unclosed quote runs to the end of the section.
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            t.append({NumToken::Literal, {}, {}, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            t.append({NumToken::Digit, c, {}, {}});
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExponent) {
            seenPoint = true;
            t.append({NumToken::Point, c, {}, {}});
        } else if (c == QLatin1Char(',') && !seenPoint && !seenExponent) {
            commaPositions.append(t.size());
        } else if (c == QLatin1Char('%')) {
            p.percent = true;
            t.append({NumToken::Percent, c, {}, QStringLiteral("%")});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !seenExponent && i + 1 < section.size()
                   && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            // Reached only for the first E or e that is followed by + or -; any other E is a
            // literal.
            seenExponent = true;
            t.append({NumToken::Exponent, c, section[i + 1], {}});
            ++i;
        } else {
            t.append({NumToken::Literal, {}, {}, QString(c)});
        }
    }
    // A comma between integer digit placeholders groups thousands; commas right
    // after the last integer placeholder divide by a thousand each.
    qsizetype lastIntDigit = -1;
    qsizetype firstDigit = -1;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (t[k].kind == NumToken::Point || t[k].kind == NumToken::Exponent)
            break;
        if (t[k].kind == NumToken::Digit) {
            lastIntDigit = k;
            if (firstDigit < 0)
                firstDigit = k;
        }
    }
    // In '#,##0' the comma sits at token 1, between digits 0 and 3, so it groups. In '0,,' both
    // commas sit at token 1, after the last digit at 0, so the value is divided by a million. A
    // comma before the first placeholder is dropped.
    for (qsizetype pos : commaPositions) {
        if (firstDigit >= 0 && pos > firstDigit && pos <= lastIntDigit)
            p.grouping = true;
        else if (lastIntDigit >= 0 && pos > lastIntDigit)
            ++p.scaleThousands;
    }
    return p;
}

// Formats |d| with one section. Returns the text and whether the shown value is zero.
QString applyNumberPattern(Decimal d, const NumberPattern &p, bool *shownZero)
{
    // A copy, because a '#' may be inserted below.
    QList<NumToken> tokens = p.tokens;
    // No integer placeholder: the integer digits still show, right before the point.
    {
        bool anyInt = false, anyPlaceholder = false;
        qsizetype pointAt = -1;
        for (qsizetype k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind == NumToken::Point) {
                pointAt = k;
                break;
            }
            if (tokens[k].kind == NumToken::Exponent)
                break;
            if (tokens[k].kind == NumToken::Digit)
                anyInt = true;
        }
        for (const NumToken &tk : tokens)
            if (tk.kind == NumToken::Digit || tk.kind == NumToken::Point)
                anyPlaceholder = true;
        // '.00' gets a '#' before the point, so 5.25 shows "5.25" and 0.25 shows ".25".
        if (!anyInt && pointAt >= 0)
            tokens.insert(pointAt, {NumToken::Digit, QLatin1Char('#'), {}, {}});
        if (!anyPlaceholder) {
            // Only literals: the format is shown as it stands.
            QString out;
            for (const NumToken &tk : tokens)
                out += tk.text;
            if (shownZero)
                *shownZero = d.isZero();
            return out;
        }
    }

    // Placeholders are split by part: before the point, after it, and after the exponent marker.
    QList<QChar> intPlaces, fracPlaces, expPlaces;
    int part = 0;  // 0 integer, 1 fraction, 2 exponent
    for (const NumToken &tk : tokens) {
        if (tk.kind == NumToken::Point)
            part = 1;
        else if (tk.kind == NumToken::Exponent)
            part = 2;
        else if (tk.kind == NumToken::Digit)
            (part == 0 ? intPlaces : part == 1 ? fracPlaces : expPlaces).append(tk.ch);
    }

    // Percent multiplies by 100 and thousand-scaling divides, both on the digit strings and before
    // rounding, so no binary error enters.
    if (p.percent)
        shiftPoint(d, 2);
    if (p.scaleThousands > 0)
        shiftPoint(d, -3 * p.scaleThousands);

    int exponent = 0;
    const bool scientific =
        std::any_of(tokens.begin(), tokens.end(), [](const NumToken &tk) { return tk.kind == NumToken::Exponent; });
    // The point is moved so that the integer part fills the integer placeholders, and exponent
    // records the move. 1234.5 with '0.00E+00' has firstSignificant 4, wantWhole 1 and exponent 3,
    // giving 1.2345, rounded to 1.23, then "E+03".
    if (scientific && !d.isZero()) {
        // Shift so that the integer part has as many digits as there are integer placeholders.
        const int wantWhole = std::max<int>(1, intPlaces.size());
        int firstSignificant;  // position of the first non-zero digit relative to the point
        if (!d.whole.isEmpty()) {
            firstSignificant = d.whole.size();
        } else {
            // Below one, firstSignificant is minus the count of leading fraction zeros: 0.00123
            // gives -2, so the exponent is -3 for one integer place.
            qsizetype z = 0;
            while (z < d.fraction.size() && d.fraction[z] == QLatin1Char('0'))
                ++z;
            firstSignificant = -static_cast<int>(z);
        }
        exponent = firstSignificant - wantWhole;
        shiftPoint(d, -exponent);
        roundTo(d, fracPlaces.size());
        // The carry added a whole digit, so one more shift and a second rounding follow: 9.996
        // with '0.00E+00' becomes "1.00E+01".
        if (d.whole.size() > wantWhole) {  // 9.99 rounded up to 10.0
            shiftPoint(d, -1);
            ++exponent;
            roundTo(d, fracPlaces.size());
        }
    } else {
        roundTo(d, fracPlaces.size());
    }
    // shownZero reflects the rounded value, so -0.004 with '0.00' counts as zero.
    if (shownZero)
        *shownZero = d.isZero();

    QString whole = d.whole;
    const qsizetype firstZero = intPlaces.indexOf(QLatin1Char('0'));
    // Zeros pad from the first '0' placeholder rightwards: '#00' forces at least two digits and
    // '0##' three.
    const qsizetype minDigits = firstZero < 0 ? 0 : intPlaces.size() - firstZero;
    if (whole.size() < minDigits)
        whole = whole.rightJustified(minDigits, QLatin1Char('0'));

    // Fraction: '#' places drop trailing zeros, '0' places always show.
    qsizetype lastShown = -1;
    // Fraction digits show up to the last place that is non-zero or a '0' placeholder. With
    // '0.0##', 1.5 shows "1.5" and 1.25 shows "1.25".
    for (qsizetype j = 0; j < fracPlaces.size(); ++j)
        if (d.fraction[j] != QLatin1Char('0') || fracPlaces[j] == QLatin1Char('0'))
            lastShown = j;

    QString expDigits;
    if (scientific) {
        expDigits = QString::number(std::abs(exponent));
        const qsizetype firstExpZero = expPlaces.indexOf(QLatin1Char('0'));
        const qsizetype minExp = firstExpZero < 0 ? 0 : expPlaces.size() - firstExpZero;
        // The exponent gets at least one digit, even with only '#' placeholders.
        expDigits = expDigits.rightJustified(std::max<qsizetype>(minExp, 1), QLatin1Char('0'));
    }

    QString out;
    const qsizetype P = intPlaces.size();
    const qsizetype L = whole.size();
    // offset is how many whole digits outnumber the integer placeholders. The first placeholder
    // prints all of those extra digits, so none are lost: 12345 with '#0' prints "12345".
    const qsizetype offset = L - P;
    qsizetype intIndex = 0, fracIndex = 0, expIndex = 0;
    part = 0;
    auto emitWholeDigit = [&](qsizetype i) {
        // A comma goes before each digit that leaves a multiple of three digits after it, so
        // 1234567 prints "1,234,567".
        if (p.grouping && i > 0 && (L - i) % 3 == 0)
            out += QLatin1Char(',');
        out += whole[i];
    };
    for (const NumToken &tk : tokens) {
        switch (tk.kind) {
        case NumToken::Digit:
            if (part == 0) {
                const qsizetype k = intIndex++;
                if (k == 0) {
                    for (qsizetype i = 0; i <= offset && i < L; ++i)
                        emitWholeDigit(i);
                } else if (k + offset >= 0) {
                    emitWholeDigit(k + offset);
                }
            } else if (part == 1) {
                const qsizetype j = fracIndex++;
                if (j <= lastShown)
                    out += d.fraction[j];
            } else {
                const qsizetype k = expIndex++;
                // The exponent digits follow the same overflow rule as the integer part.
                const qsizetype eOffset = expDigits.size() - expPlaces.size();
                if (k == 0) {
                    for (qsizetype i = 0; i <= eOffset && i < expDigits.size(); ++i)
                        out += expDigits[i];
                } else if (k + eOffset >= 0) {
                    out += expDigits[k + eOffset];
                }
            }
            break;
        case NumToken::Point:
            part = 1;
            out += QLatin1Char('.');
            break;
        case NumToken::Exponent:
            part = 2;
            out += tk.ch;
            // A minus always shows for a negative exponent; a plus shows only with 'E+'.
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (tk.sign == QLatin1Char('+'))
                out += QLatin1Char('+');
            break;
        case NumToken::Percent:
        case NumToken::Literal:
            out += tk.text;
            break;
        }
    }
    return out;
}

QString formatDecimal(const Decimal &d, bool negative, const QString &format)
{
    const QStringList sections = splitSections(format);
    // The first section is always applied, even when another section is used, to learn whether the
    // value rounds to zero.
    const NumberPattern first = parseNumberPattern(sections[0]);
    bool shownZero = false;
    const QString text = applyNumberPattern(d, first, &shownZero);
    // A negative amount that rounds to zero is shown as zero, without sign or parentheses.
    if (negative && shownZero)
        negative = false;
    // A zero value takes a non-empty third section. The test is on the unrounded value, so 0.004
    // still uses the first or second section.
    if (d.isZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return applyNumberPattern(d, parseNumberPattern(sections[2]), nullptr);
    // A negative value takes a non-empty second section, which supplies its own sign or
    // parentheses; otherwise '-' is put before the first section's text.
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        return applyNumberPattern(d, parseNumberPattern(sections[1]), nullptr);
    return negative ? QLatin1Char('-') + text : text;
}

// ---------------------------------------------------------------- dates

struct DateToken {
    enum Kind {
        Literal,
        Day,
        Month,
        Minute,
        Year,
        Hour,
        Second,
        Weekday,
        Week,
        Quarter,
        DayOfYear,
        GeneralDate,
        LongTime,
        AmPm
    } kind;
    // The run length, capped per kind; what it selects differs by kind (d through dddddd give six
    // forms).
    int count = 0;
    QString text;  // Literal text, or the AM and PM texts separated by '/'
};

QList<DateToken> tokenizeDate(const QString &format)
{
    QList<DateToken> tokens;
    // Adjacent literal pieces merge into one token.
    auto literal = [&](const QString &s) {
        if (!tokens.isEmpty() && tokens.last().kind == DateToken::Literal)
            tokens.last().text += s;
        else
            tokens.append({DateToken::Literal, 0, s});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QString rest = format.mid(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < format.size())
                literal(QString(format[i + 1]));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            literal(format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        // The AM/PM forms are checked before single letters, since the 'm' in 'am/pm' would
        // otherwise become a month. The texts keep the case written, so 'am/pm' prints "am" or
        // "pm".
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            tokens.append({DateToken::AmPm, 0, rest.left(2) + QLatin1Char('/') + rest.mid(3, 2)});
            i += 5;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            tokens.append({DateToken::AmPm, 0, rest.left(1) + QLatin1Char('/') + rest.mid(2, 1)});
            i += 3;
            continue;
        }
        // 'ampm' always prints upper case.
        if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
            tokens.append({DateToken::AmPm, 0, QStringLiteral("AM/PM")});
            i += 4;
            continue;
        }
        // "ap": the time edits' short marker, "am"/"pm" in the case written.
        if (rest.startsWith(QLatin1String("ap"), Qt::CaseInsensitive)) {
            const bool upper = rest[0].isUpper();
            tokens.append({DateToken::AmPm, 0, upper ? QStringLiteral("AM/PM") : QStringLiteral("am/pm")});
            i += 2;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // A run of one letter in any case forms one token, so 'MMM' is a three-letter month.
        while (i + run < format.size() && format[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd':
            tokens.append({DateToken::Day, int(std::min<qsizetype>(run, 6)), {}});
            break;
        case 'm':
            tokens.append({DateToken::Month, int(std::min<qsizetype>(run, 4)), {}});
            break;
        case 'n':
            tokens.append({DateToken::Minute, int(std::min<qsizetype>(run, 2)), {}});
            break;
        case 'y':
            // 'yyy' splits into a two-digit year and the day of year. A single 'y' is the day of
            // year, 'yy' a two-digit year, and four or more a four-digit year.
            if (run >= 3 && run < 4) {
                tokens.append({DateToken::Year, 2, {}});
                tokens.append({DateToken::DayOfYear, 1, {}});
            } else {
                tokens.append(
                    {run == 1 ? DateToken::DayOfYear : DateToken::Year, int(std::min<qsizetype>(run, 4)), {}});
            }
            break;
        case 'h':
            tokens.append({DateToken::Hour, int(std::min<qsizetype>(run, 2)), {}});
            break;
        case 's':
            tokens.append({DateToken::Second, int(std::min<qsizetype>(run, 2)), {}});
            break;
        case 'w':
            // One 'w' is the weekday number; two or more give the week of the year.
            tokens.append({run >= 2 ? DateToken::Week : DateToken::Weekday, int(run), {}});
            break;
        case 'q':
            tokens.append({DateToken::Quarter, 1, {}});
            break;
        case 'c':
            tokens.append({DateToken::GeneralDate, 1, {}});
            break;
        case 't':
            // Five t's mean the long time, and a longer run is cut at five so the rest is read
            // again; fewer t's print as written.
            if (run >= 5) {
                tokens.append({DateToken::LongTime, 5, {}});
                run = 5;
            } else {
                literal(format.mid(i, run));
            }
            break;
        default:
            literal(format.mid(i, run));
            break;
        }
        i += run;
    }
    // "m" right after an hour, or right before seconds, means minutes.
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        // Only m and mm are candidates. Literals in between are skipped, so 'h:m' and 'm:ss' both
        // give minutes while 'mmm' stays a month name.
        if (tokens[k].kind != DateToken::Month || tokens[k].count > 2)
            continue;
        qsizetype prev = k - 1;
        while (prev >= 0 && tokens[prev].kind == DateToken::Literal)
            --prev;
        qsizetype next = k + 1;
        while (next < tokens.size() && tokens[next].kind == DateToken::Literal)
            ++next;
        if ((prev >= 0 && tokens[prev].kind == DateToken::Hour)
            || (next < tokens.size() && tokens[next].kind == DateToken::Second))
            tokens[k].kind = DateToken::Minute;
    }
    return tokens;
}

// Declared ahead because generalDate and formatDateTokens call each other.
QString formatDateTokens(const QDateTime &value, const QString &format, int firstDay = 1);

// A date of 1899-12-30 shows only the time, midnight shows only the date, and anything else shows
// both, as in "3/7/2003 2:05:09 PM".
QString generalDate(const QDateTime &v)
{
    const bool noTime = v.time() == QTime(0, 0);
    if (v.date() == vb::zeroDate())
        return formatDateTokens(v, QStringLiteral("h:nn:ss AM/PM"));
    if (noTime)
        return vb::formatShortDate(v.date());
    return vb::formatShortDate(v.date()) + QLatin1Char(' ') + formatDateTokens(v, QStringLiteral("h:nn:ss AM/PM"));
}

QString formatDateTokens(const QDateTime &value, const QString &format, int firstDay)
{
    if (!value.date().isValid() || !value.time().isValid())
        return {};
    const QList<DateToken> tokens = tokenizeDate(format);
    // Any AM/PM token switches every hour token to the 12-hour clock: 'h AM/PM' at 00:30 shows "12
    // AM".
    const bool twelveHour =
        std::any_of(tokens.begin(), tokens.end(), [](const DateToken &t) { return t.kind == DateToken::AmPm; });
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    for (const DateToken &tk : tokens) {
        switch (tk.kind) {
        case DateToken::Literal:
            out += tk.text;
            break;
        case DateToken::Day:
            switch (tk.count) {
            case 1:
                out += QString::number(d.day());
                break;
            case 2:
                out += twoDigits(d.day());
                break;
            case 3:
                // dayOfWeek gives 1 Monday..7 Sunday, which indexes kDayNames directly.
                out += dayName(d.dayOfWeek(), false);
                break;
            case 4:
                out += dayName(d.dayOfWeek(), true);
                break;
            case 5:
                out += vb::formatShortDate(d);
                break;
            // Six or more d's give the long date form.
            default:
                out += formatDateTokens(value, QStringLiteral("dddd, mmmm d, yyyy"));
                break;
            }
            break;
        case DateToken::Month:
            switch (tk.count) {
            case 1:
                out += QString::number(d.month());
                break;
            case 2:
                out += twoDigits(d.month());
                break;
            case 3:
                out += monthName(d.month(), false);
                break;
            default:
                out += monthName(d.month(), true);
                break;
            }
            break;
        case DateToken::Minute:
            out += tk.count == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            break;
        case DateToken::Second:
            out += tk.count == 1 ? QString::number(t.second()) : twoDigits(t.second());
            break;
        case DateToken::Hour: {
            int h = t.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += tk.count == 1 ? QString::number(h) : twoDigits(h);
            break;
        }
        case DateToken::Year:
            // Year tokens carry a count of 2 or 4; four pads with zeros, so year 45 prints "0045".
            out += tk.count == 2 ? twoDigits(d.year() % 100)
                                 : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case DateToken::DayOfYear:
            out += QString::number(d.dayOfYear());
            break;
        case DateToken::Weekday:
            out += QString::number(vb::weekdayFrom(d, firstDay));
            break;
        case DateToken::Week: {
            // Week 1 holds January 1; weeks start on the first day of the week.
            const int jan1 = vb::weekdayFrom(QDate(d.year(), 1, 1), firstDay) - 1;
            // With firstDay 1 and January 1 on a Wednesday, jan1 is 3, so January 5 gives
            // (4+3)/7+1 = week 2.
            out += QString::number((d.dayOfYear() - 1 + jan1) / 7 + 1);
            break;
        }
        case DateToken::Quarter:
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case DateToken::GeneralDate:
            out += generalDate(value);
            break;
        case DateToken::LongTime:
            out += formatDateTokens(value, QStringLiteral("h:nn:ss AM/PM"));
            break;
        case DateToken::AmPm: {
            const qsizetype slash = tk.text.indexOf(QLatin1Char('/'));
            // Before noon the text left of the slash is used, from noon on the text to its right:
            // 'a/p' at 12:00 gives "p".
            out += t.hour() < 12 ? tk.text.left(slash) : tk.text.mid(slash + 1);
            break;
        }
        }
    }
    return out;
}

// ---------------------------------------------------------------- text masks

QString applyMask(QString value, const QString &mask)
{
    struct Tok {
        bool placeholder;
        bool blank;  // '@' shows a blank when no character is left, '&' nothing
        QString text;
    };
    QList<Tok> tokens;
    // '!' fills the placeholders from the left instead of from the right.
    bool leftToRight = false;
    // The last '<' or '>' wins for the whole value.
    int caseMode = 0;  // -1 lower, 1 upper
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                tokens.append({false, false, QString(mask[++i])});
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            tokens.append({false, false, mask.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            tokens.append({true, c == QLatin1Char('@'), {}});
        } else if (c == QLatin1Char('!')) {
            leftToRight = true;
        } else if (c == QLatin1Char('<')) {
            caseMode = -1;
        } else if (c == QLatin1Char('>')) {
            caseMode = 1;
        } else {
            tokens.append({false, false, QString(c)});
        }
    }
    // Case applies to the value before placing, so it also reaches characters beyond the
    // placeholders.
    if (caseMode < 0)
        value = value.toLower();
    else if (caseMode > 0)
        value = value.toUpper();

    qsizetype places = 0;
    for (const Tok &t : tokens)
        if (t.placeholder)
            ++places;
    if (places == 0) {
        // Only literals and flags: the value itself, then the literals.
        QString out = value;
        for (const Tok &t : tokens)
            out += t.text;
        return out;
    }
    const qsizetype n = value.size();
    QString out;
    qsizetype k = 0;
    for (const Tok &t : tokens) {
        if (!t.placeholder) {
            out += t.text;
            continue;
        }
        const qsizetype place = k++;
        // 'abcd' with '!@@' gives "a", then "bcd".
        if (leftToRight) {
            // Filled from the left; characters beyond the last place go with it rather than being lost.
            if (place < n)
                out += place == places - 1 ? value.mid(place) : QString(value[place]);
            else if (t.blank)
                out += QLatin1Char(' ');
        } else {
            // Filled from the right; characters beyond the first place go with it.
            const qsizetype index = place - (places - n);
            // Value 'abc' with '@@@@@' has index = place - 2, so places 0 and 1 are blanks and the
            // result is "  abc". With '@@' and 'abcd', place 0 takes "abc".
            if (place == 0 && index > 0)
                out += value.left(index + 1);
            else if (index >= 0)
                out += value[index];
            else if (t.blank)
                out += QLatin1Char(' ');
        }
    }
    return out;
}

QString formatMask(const QString &value, const QString &format)
{
    const QStringList sections = splitSections(format);
    // An empty value uses a second section when there is one: '@@@;"none"' shows "none".
    if (value.isEmpty() && sections.size() >= 2)
        return applyMask(value, sections[1]);
    return applyMask(value, sections[0]);
}

// ---------------------------------------------------------------- values

bool isDateValue(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

QDateTime dateTimeOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        // A date alone means midnight; a time alone sits on 1899-12-30, the automation zero.
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(vb::zeroDate(), v.toTime());
    default:
        return v.toDateTime();
    }
}

}  // namespace

bool vb::isNumberValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        // Currency is a registered custom type, so it is compared by type rather than by an id in
        // the switch.
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

namespace {

// A numeric value as a decimal; booleans count -1 and 0 as in the run time.
Decimal decimalOfValue(const QVariant &v, bool *negative)
{
    // negative must point to a flag; every branch writes it.
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        *negative = c.raw() < 0;
        return decimalOf(c);
    }
    switch (v.metaType().id()) {
    // True counts as -1: the negative flag is set and the magnitude is 1.
    case QMetaType::Bool:
        *negative = v.toBool();
        return decimalOf(v.toBool() ? 1.0 : 0.0);
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qlonglong n = v.toLongLong();
        *negative = n < 0;
        Decimal d;
        // Integers go through their decimal text, so large values keep every digit instead of
        // passing through double; the minus sign goes into negative.
        d.whole = n == 0 ? QString() : QString::number(n).remove(QLatin1Char('-'));
        return d;
    }
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong n = v.toULongLong();
        *negative = false;
        Decimal d;
        d.whole = n == 0 ? QString() : QString::number(n);
        return d;
    }
    default: {
        const double x = v.toDouble();
        *negative = x < 0;
        return decimalOf(x);
    }
    }
}

// A text that is a number as a whole ("1,234.5", " -3 ", "$12.00").
std::optional<QVariant> numberFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The money form comes first: commas, '$', signs and parentheses for negative are accepted by
    // Currency::fromString.
    const Currency c = Currency::fromString(t, &ok);
    if (ok && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // Keep exact decimals when the text fits the money scale.
        const QString plain = QString(t).remove(QLatin1Char(',')).remove(QLatin1Char('$'));
        const qsizetype dot = plain.indexOf(QLatin1Char('.'));
        // More than four decimals would be rounded by Currency, so such texts fall back to double:
        // "1.23456" becomes a double and "1.2345" stays exact. A parenthesized text always keeps
        // the Currency value.
        const bool fits = dot < 0 || plain.size() - dot - 1 <= 4 || plain.endsWith(QLatin1Char(')'));
        if (fits)
            return QVariant::fromValue(c);
    }
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return QVariant(d);
    return std::nullopt;
}

// Positive amounts as "$1,234.50"; negatives take the parentheses of the second section.
const QString kCurrencyFormat = QStringLiteral("$#,##0.00;($#,##0.00)");

// Named formats: the US forms.
std::optional<QString> namedNumberFormat(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("currency"))
        return kCurrencyFormat;
    if (n == QLatin1String("fixed"))
        return QStringLiteral("0.00");
    if (n == QLatin1String("standard"))
        return QStringLiteral("#,##0.00");
    if (n == QLatin1String("percent"))
        return QStringLiteral("0.00%");
    if (n == QLatin1String("scientific"))
        return QStringLiteral("0.00E+00");
    return std::nullopt;
}

std::optional<QString> namedDateFormat(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("long date"))
        return QStringLiteral("dddd, mmmm d, yyyy");
    if (n == QLatin1String("medium date"))
        return QStringLiteral("dd-mmm-yy");
    if (n == QLatin1String("short date"))
        return QStringLiteral("m/d/yyyy");
    if (n == QLatin1String("long time"))
        return QStringLiteral("h:nn:ss AM/PM");
    if (n == QLatin1String("medium time"))
        return QStringLiteral("hh:nn AM/PM");
    if (n == QLatin1String("short time"))
        return QStringLiteral("hh:nn");
    return std::nullopt;
}

std::optional<QDateTime> dateFromValue(const QVariant &v)
{
    if (isDateValue(v))
        return dateTimeOf(v);
    // Numbers count as automation dates, so 2.5 is 1900-01-01 12:00.
    if (vb::isNumberValue(v))
        return vb::fromOADate(v.toDouble());
    if (v.metaType().id() == QMetaType::QString)
        return vb::parseDateTime(v.toString());
    return std::nullopt;
}

// The value as a number for a number format; dates count as automation dates.
std::optional<QVariant> numberFromValue(const QVariant &v)
{
    if (vb::isNumberValue(v))
        return v;
    // Dates become automation dates, so '0.00' on 1900-01-01 12:00 shows "2.50".
    if (isDateValue(v))
        return QVariant(vb::toOADate(dateTimeOf(v)));
    if (v.metaType().id() == QMetaType::QString)
        return numberFromText(v.toString());
    return std::nullopt;
}

QString doubleText(double v, int precision)
{
    // Zero, including negative zero, prints "0".
    if (v == 0.0)
        return QStringLiteral("0");
    // 'g' with 15 digits for doubles (7 for floats) drops trailing zeros and switches to exponent
    // form for very large or very small magnitudes.
    QString s = QString::number(v, 'g', precision);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E+20, 1.5e-07 -> 1.5E-07
        QString mantissa = s.left(e);
        QString exponent = s.mid(e + 1);
        const QChar sign = exponent[0];
        exponent = exponent.mid(1).rightJustified(2, QLatin1Char('0'));
        s = mantissa + QLatin1Char('E') + sign + exponent;
    }
    return s;
}

}  // namespace

namespace vb {

QString toText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return doubleText(value.toDouble(), 15);
    case QMetaType::Float:
        return doubleText(value.toFloat(), 7);
    case QMetaType::QDate:
        return formatShortDate(value.toDate());
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        // Times and date-times use the general date form, so a time alone shows only the time.
        return generalDate(dateTimeOf(value));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString Format(const QVariant &value, const QString &format, int firstDayOfWeek)
{
    // A first day outside 1..7 falls back to 1, Sunday.
    const int firstDay = firstDayOfWeek >= 1 && firstDayOfWeek <= 7 ? firstDayOfWeek : 1;
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return toText(value);

    // Names are matched on the trimmed, lowered format before any character analysis.
    const QString name = format.trimmed().toLower();
    if (name == QLatin1String("general date")) {
        const auto dt = dateFromValue(value);
        return dt ? generalDate(*dt) : toText(value);
    }
    if (name == QLatin1String("general number")) {
        const auto n = numberFromValue(value);
        // General number keeps Currency exact and turns everything else into a double, so integers
        // print through doubleText with 15 digits.
        return n ? toText(n->metaType() == QMetaType::fromType<Currency>() ? *n : QVariant(n->toDouble()))
                 : toText(value);
    }
    if (name == QLatin1String("yes/no") || name == QLatin1String("true/false") || name == QLatin1String("on/off")) {
        const auto n = numberFromValue(value);
        if (!n)
            return toText(value);
        bool negative = false;
        // Any non-zero number is true. The words come from the format as written, so "Yes/No"
        // keeps its case; a non-numeric text falls back to toText.
        const bool isTrue = !decimalOfValue(*n, &negative).isZero();
        const QStringList words = format.trimmed().split(QLatin1Char('/'));
        return isTrue ? words.value(0) : words.value(1);
    }
    // Named formats recurse with their pattern, which is not itself a name, so the recursion stops
    // after one step.
    if (const auto named = namedNumberFormat(name))
        return Format(value, *named, firstDay);
    if (const auto named = namedDateFormat(name))
        return Format(value, *named, firstDay);

    const FormatTraits traits = traitsOf(format);
    // A mask is chosen when '@' or '&' appears, or when '<', '>' or '!' appear without any digit
    // placeholders or date letters.
    if (traits.stringPlaceholders || (traits.caseOrFill && !traits.digitPlaceholders && !traits.dateTokens))
        return formatMask(toText(value), format);

    // Dates with a date format; numbers with a number format; a text takes
    // whichever it can be read as, and stays as it is when it cannot.
    const bool dateFormat = traits.dateTokens && !traits.digitPlaceholders;
    // A date value takes the date path even with digit placeholders if date letters appear too; a
    // number with a pure date format is read as an automation date.
    if (dateFormat || (isDateValue(value) && traits.dateTokens)) {
        if (const auto dt = dateFromValue(value))
            return formatDateTokens(*dt, format, firstDay);
        // A value that cannot be read as a date keeps its plain text.
        return toText(value);
    }
    // Otherwise the number path is taken; a text that is not a number comes back unchanged through
    // toText.
    if (const auto n = numberFromValue(value)) {
        bool negative = false;
        const Decimal d = decimalOfValue(*n, &negative);
        return formatDecimal(d, negative, format);
    }
    return toText(value);
}

QString formatDateTime(const QDateTime &value, const QString &format)
{
    // Goes through Format, so named formats and sections apply.
    return Format(value, format);
}

QString formatNumber(double value, const QString &format)
{
    return Format(value, format);
}

QString formatString(const QString &value, const QString &mask)
{
    // Always a mask, whatever characters the format holds.
    return formatMask(value, mask);
}

QString formatShortDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Month and day without padding and the year padded to four digits: "3/7/2003".
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime &time, const QString &format)
{
    if (!time.isValid())
        return {};
    // The time is placed on 1899-12-30, so Format's date path treats it as a time alone.
    return Format(QDateTime(zeroDate(), time), format);
}

QString formatCurrency(const Currency &amount)
{
    bool negative = amount.raw() < 0;
    // Same sections as the "currency" named format: -1234.5 shows "($1,234.50)".
    return formatDecimal(decimalOf(amount), negative, kCurrencyFormat);
}

}  // namespace vb
