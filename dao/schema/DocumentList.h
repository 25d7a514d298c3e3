#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The document list file: one template per line in fixed columns of
// single-byte Windows-1252 text (columns 12-14 type, 15-54 file name,
// 55-74 description, 75-329 details; 1-11 are not read).
namespace dao::schema {

struct DocumentListEntry {
    int documentType = 0;
    QString fileName;
    QString description;
    QString details;

    bool operator==(const DocumentListEntry &) const = default;
};

// Lines end at CR, CR LF or LF; a break after the last line adds no record.
// A line whose type columns hold no whole number (an empty line among them)
// throws AppError 13 naming the line; a file name that is empty or not a plain
// name (a folder, a drive, "." or "..") throws AppError 5 naming the line.
QList<DocumentListEntry> parseDocumentList(const QByteArray &bytes);
// Throws AppError 53 when the file cannot be read.
QList<DocumentListEntry> readDocumentList(const QString &path);

QString decodeWindows1252(const QByteArray &bytes);

}  // namespace dao::schema
