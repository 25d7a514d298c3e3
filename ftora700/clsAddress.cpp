/*
 * Keeps a postal address in four text fields of a shared FieldStore, named by a prefix, so a
 * record and its address object read and write the same values. Setters and setAllParts turn any
 * line break of a street into the stored LF CR form, while Street and FullAddress turn it back
 * into "\n". setFullAddress splits typed text into the four parts. Lengths are checked against the
 * column limits on the stored text, where each break counts two characters.
 */
#include "ftora700/clsAddress.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsBrokenRules.h"

#include <QRegularExpression>

namespace {
const QRegularExpression &lineBreak()
{
    // One break in any of its spellings: CR LF, LF CR, LF or CR.
    static const QRegularExpression re(QStringLiteral("\r\n|\n\r|\n|\r"));
    return re;
}

// Trims every line and drops blank lines only at the ends: "\n 12 Main St \nSpringfield, IL
// 62701\n" gives "12 Main St" and "Springfield, IL 62701". A blank line in the middle stays.
QStringList lines(const QString &text)
{
    QStringList out;
    for (const QString &l : text.split(lineBreak()))
        out << l.trimmed();
    while (!out.isEmpty() && out.first().isEmpty())
        out.removeFirst();
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

struct Part {
    const char *name;
    const char *words;
    int max;
};
// Listed in the order of setAllParts' arguments, which picks out the street by index 0.
constexpr Part kParts[] = {{"Street", "street", clsAddress::kMaxStreet},
                           {"City", "city", clsAddress::kMaxCity},
                           {"State", "state", clsAddress::kMaxState},
                           {"Zip", "zip", clsAddress::kMaxZip}};

bool hasDigit(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}
}  // namespace

// An address with its own store, using unprefixed field names labelled "Address ...".
clsAddress::clsAddress() : m_store(std::make_shared<ftora::FieldStore>(fieldDefs({}, QStringLiteral("Address"))))
{
}

clsAddress::clsAddress(std::shared_ptr<ftora::FieldStore> store, QString fieldPrefix)
    : m_store(std::move(store)), m_prefix(std::move(fieldPrefix))
{
}

QList<ftora::FieldDef> clsAddress::fieldDefs(const QString &p, const QString &label)
{
    using ftora::FieldKind;
    return {{p + QStringLiteral("Street"), FieldKind::Text, kMaxStreet, label + QStringLiteral(" street")},
            {p + QStringLiteral("City"), FieldKind::Text, kMaxCity, label + QStringLiteral(" city")},
            {p + QStringLiteral("State"), FieldKind::Text, kMaxState, label + QStringLiteral(" state")},
            {p + QStringLiteral("Zip"), FieldKind::Text, kMaxZip, label + QStringLiteral(" zip")}};
}

QString clsAddress::storedStreet(const QString &street)
{
    // "1 Main\r\nSuite 2" becomes "1 Main\n\rSuite 2", which is 15 characters because the break
    // counts two.
    return street.split(lineBreak()).join(QStringLiteral("\n\r"));
}

QString clsAddress::field(const char *name) const
{
    return m_store->get(m_prefix + QLatin1String(name)).toString();
}

void clsAddress::setField(const char *name, const QString &value)
{
    m_store->set(m_prefix + QLatin1String(name), value);
}

QString clsAddress::Street() const
{
    return field("Street").split(lineBreak()).join(QLatin1Char('\n'));
}
QString clsAddress::City() const
{
    return field("City");
}
QString clsAddress::State() const
{
    return field("State");
}
QString clsAddress::Zip() const
{
    return field("Zip");
}
QString clsAddress::streetToStore(const QString &street) const
{
    // A street stored earlier with other breaks (a lone line feed) keeps its form while it is
    // not changed: today's form of it may not fit the column.
    return street == Street() ? field("Street") : storedStreet(street);
}

void clsAddress::setStreet(const QString &v)
{
    setField("Street", streetToStore(v));
}
void clsAddress::setCity(const QString &v)
{
    setField("City", v);
}
void clsAddress::setState(const QString &v)
{
    setField("State", v);
}
void clsAddress::setZip(const QString &v)
{
    setField("Zip", v);
}

void clsAddress::setAllParts(const QString &street, const QString &city, const QString &state, const QString &zip)
{
    const QString values[] = {street, city, state, zip};
    for (int i = 0; i < 4; ++i) {
        const Part &p = kParts[i];
        // The street is measured as it would be written, so two 40-character lines make 82 stored
        // characters and exceed kMaxStreet of 80. The raise stops the loop, so later parts go
        // unchecked.
        if ((i == 0 ? streetToStore(street) : values[i]).size() > p.max)
            ftora::raise(
                ftora::kErrAddress,
                QStringLiteral("The %1 can have at most %2 characters.").arg(QLatin1String(p.words)).arg(p.max));
        // Raises for a field the record lacks, before anything is written.
        field(p.name);
    }
    // Reached only when every part fits and every field exists. setStreet works out the stored
    // form again and keeps the old text for an unchanged street.
    setStreet(street);
    setCity(city);
    setState(state);
    setZip(zip);
}

void clsAddress::copyParts(const clsAddress &from)
{
    // Copies the raw stored text, with no conversion of breaks.
    for (const Part &p : kParts)
        setField(p.name, from.field(p.name));
}

QString clsAddress::FullAddress() const
{
    QStringList out;
    const QString street = Street();
    if (!street.trimmed().isEmpty())
        out << street;
    const QString city = City().trimmed(), state = State().trimmed(), zip = Zip().trimmed();
    QString last = city;
    // State and zip are already trimmed, so the filter keeps only non-blank ones. State "IL" and
    // zip "62701" give "Springfield, IL 62701", and a blank city gives "IL 62701".
    const QString stateZip =
        QStringList{state, zip}.filter(QRegularExpression(QStringLiteral("\\S"))).join(QLatin1Char(' '));
    if (!stateZip.isEmpty())
        last = last.isEmpty() ? stateZip : last + QStringLiteral(", ") + stateZip;
    if (!last.isEmpty())
        out << last;
    return out.join(QLatin1Char('\n'));
}

void clsAddress::setFullAddress(const QString &text)
{
    const QStringList ls = lines(text);
    // Both sides go through lines(), so extra spaces or blank end lines in otherwise unchanged
    // text still count as unchanged, and nothing is rewritten.
    if (ls.join(QLatin1Char('\n')) == lines(FullAddress()).join(QLatin1Char('\n')))
        return;  // the text this object composes: the parts stay as they are

    QString street, city, state, zip;
    // No lines at all clear every part. A single line is taken as the whole street and clears
    // city, state and zip.
    if (ls.size() == 1) {
        street = ls[0];
    } else if (ls.size() >= 2) {
        // Every line but the last is the street, joined by "\n" here and stored later with LF CR
        // breaks.
        street = ls.mid(0, ls.size() - 1).join(QLatin1Char('\n'));
        const QString last = ls.last();
        const int comma = last.indexOf(QLatin1Char(','));
        QStringList rest;
        // With a comma, the city is everything before the first one. After it, a last word
        // containing a digit is the zip and the words before it the state: "Springfield, IL 62701"
        // gives Springfield, IL and 62701.
        if (comma >= 0) {
            city = last.left(comma).trimmed();
            rest = last.mid(comma + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!rest.isEmpty() && hasDigit(rest.last()))
                zip = rest.takeLast();
            state = rest.join(QLatin1Char(' '));
        } else {
            rest = last.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!rest.isEmpty() && hasDigit(rest.last()))
                zip = rest.takeLast();
            // Without a comma, a state is split off only when there is a zip and at least two
            // words remain. "Springfield IL 62701" gives Springfield, IL and 62701, while
            // "Springfield IL" goes wholly to the city.
            if (rest.size() >= 2 && !zip.isEmpty())
                state = rest.takeLast();
            city = rest.join(QLatin1Char(' '));
        }
    }
    setStreet(street);
    setCity(city);
    setState(state);
    setZip(zip);
}

void clsAddress::checkRules(clsBrokenRules &rules, const QString &label) const
{
    // Measures what is stored, with breaks at two characters, against the same limits as
    // setAllParts. Each part is reported under its prefixed field name, with the caller's label in
    // the sentence.
    for (const Part &p : kParts)
        rules.Assert(
            field(p.name).size() > p.max, m_prefix + QLatin1String(p.name),
            QStringLiteral("The %1 %2 can have at most %3 characters.").arg(label, QLatin1String(p.words)).arg(p.max));
}
