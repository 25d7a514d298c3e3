/*
 * Writes one record as a CSV line and splits CSV text back into records of fields. The writer
 * quotes only the fields that need it. The parser is a single pass over the characters, with a
 * flag for being inside quotes.
 */
#include "platform/runtime/Csv.h"

namespace csv {

QString line(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        const bool quote = f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\r'))
            || f.contains(QLatin1Char('\n'));
        if (quote) {
            QString q = f;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QList<QStringList> parse(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool pending = false;  // something of the current record has been read
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one literal quote, so "a""b" reads as a"b.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote starts quoting anywhere in a field and the text before it is kept, so x"y,z"
        // reads as the single field xy,z.
        if (c == QLatin1Char('"')) {
            quoted = true;
            pending = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            pending = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break, and a lone CR or LF also ends the record.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
            pending = false;
        } else {
            field += c;
            pending = true;
        }
    }
    // Text that ends with a break leaves pending false, so no empty record is added after it;
    // "a,b" without a break still yields [a, b].
    if (pending) {
        record << field;
        records << record;
    }
    return records;
}

}  // namespace csv
