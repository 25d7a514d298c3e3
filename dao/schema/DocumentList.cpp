/*
 * Reads the fixed-column document list. readDocumentList loads the file and passes its bytes to
 * parseDocumentList, which splits them into lines, decodes each line as Windows-1252 and cuts it
 * into the type, file name, description and details columns. A bad type or file name throws an
 * AppError naming the line, so no partial list is returned.
 */
#include "dao/schema/DocumentList.h"

#include "platform/runtime/Windows1252.h"

#include "platform/runtime/AppError.h"

#include <QFile>

namespace dao::schema {

namespace {

constexpr int kRecordWidth = 329;

QString column(const QString &line, int firstColumn, int width)
{
    // Columns are counted from 1, so column(line, 12, 3) reads characters 11 to 13. A line shorter
    // than that gives a shorter or empty text instead of failing.
    return line.mid(firstColumn - 1, width).trimmed();
}

// The windows open a document by its name inside the document folder, so a name
// that leads elsewhere (a folder, a drive, "..") is never stored.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    return true;
}

}  // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    return Windows1252::decode(bytes);
}

QList<DocumentListEntry> parseDocumentList(const QByteArray &bytes)
{
    QList<DocumentListEntry> entries;
    // Blank lines and an end-of-file mark after the last record are not records.
    qsizetype size = bytes.size();
    while (size > 0
           && (bytes[size - 1] == '\r' || bytes[size - 1] == '\n' || bytes[size - 1] == ' ' || bytes[size - 1] == '\t'
               || bytes[size - 1] == '\x1a'))
        --size;
    int lineNumber = 0;
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray raw = bytes.mid(pos, end - pos);
        // A CR followed by LF is one break. For "A\r\nB", end moves from the CR to the LF and pos
        // lands on "B". A lone CR or LF ends the line alone, so "\r\r" inside the data makes an
        // empty line that fails the type check.
        if (end < size && bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n')
            ++end;
        pos = end + 1;
        ++lineNumber;

        // Each byte is one character, so cutting the bytes at 329 drops everything past the
        // details column before decoding.
        const QString line = decodeWindows1252(raw.left(kRecordWidth));
        bool ok = false;
        const QString typeText = column(line, 12, 3);
        const int type = typeText.toInt(&ok);
        if (!ok)
            throw AppError(AppError::kTypeMismatch,
                           QStringLiteral("Line %1 of the document list has no document type in columns 12 to 14.")
                               .arg(lineNumber));
        const QString fileName = column(line, 15, 40);
        if (!isPlainFileName(fileName))
            throw AppError(AppError::kInvalidProcedureCall,
                           QStringLiteral("Line %1 of the document list has no plain file name in columns 15 to 54: "
                                          "\"%2\".")
                               .arg(lineNumber)
                               .arg(fileName));
        entries.append({type, fileName, column(line, 55, 20), column(line, 75, 255)});
    }
    return entries;
}

QList<DocumentListEntry> readDocumentList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("The document list '%1' cannot be read: %2").arg(path, file.errorString()));
    return parseDocumentList(file.readAll());
}

}  // namespace dao::schema
