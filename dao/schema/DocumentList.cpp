#include "dao/schema/DocumentList.h"

#include "platform/runtime/AppError.h"

#include <QFile>

namespace dao::schema {

namespace {

constexpr int kRecordWidth = 329;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned
// bytes keep their Latin-1 control code.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString column(const QString &line, int firstColumn, int width)
{
    return line.mid(firstColumn - 1, width).trimmed();
}

}  // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return out;
}

QList<DocumentListEntry> parseDocumentList(const QByteArray &bytes)
{
    QList<DocumentListEntry> entries;
    // Blank lines and an end-of-file mark after the last record are not records.
    qsizetype size = bytes.size();
    while (size > 0 && (bytes[size - 1] == '\r' || bytes[size - 1] == '\n' || bytes[size - 1] == ' '
                        || bytes[size - 1] == '\t' || bytes[size - 1] == '\x1a'))
        --size;
    int lineNumber = 0;
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray raw = bytes.mid(pos, end - pos);
        if (end < size && bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n')
            ++end;
        pos = end + 1;
        ++lineNumber;

        const QString line = decodeWindows1252(raw.left(kRecordWidth));
        bool ok = false;
        const QString typeText = column(line, 12, 3);
        const int type = typeText.toInt(&ok);
        if (!ok)
            throw AppError(AppError::kTypeMismatch,
                           QStringLiteral("Line %1 of the document list has no document type in columns 12 to 14.")
                               .arg(lineNumber));
        entries.append({type, column(line, 15, 40), column(line, 55, 20), column(line, 75, 255)});
    }
    return entries;
}

QList<DocumentListEntry> readDocumentList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("The document list '%1' cannot be read: %2")
                               .arg(path, file.errorString()));
    return parseDocumentList(file.readAll());
}

}  // namespace dao::schema
