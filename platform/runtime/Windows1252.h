#pragma once

#include <QByteArray>
#include <QString>

// The single-byte Windows-1252 code page of the fixed-record files (document list,
// shortcuts, grid layouts). It differs from Latin-1 only in 0x80-0x9F; the five unassigned
// bytes there stand for the Latin-1 control codes of the same value.
namespace Windows1252 {

QString decode(const QByteArray &bytes);
// A character outside the code page becomes '?'.
QByteArray encode(const QString &text);

}  // namespace Windows1252
