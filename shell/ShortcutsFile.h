#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// shortcuts.dat in the user's data folder: the paths of the navigator's Applications group,
// one 255-byte Windows-1252 record per path, cut or padded with blanks.
namespace ShortcutsFile {

constexpr int kRecordSize = 255;

QString path();
QByteArray records(const QStringList &paths);
// Whole records only, blanks dropped at both ends.
QStringList parse(const QByteArray &bytes);

}  // namespace ShortcutsFile
