/*
 * records and parse convert between paths and blank-padded records of kRecordSize bytes; path
 * gives the file's place in the user's data folder.
 */
#include "shell/ShortcutsFile.h"

#include "common/modCommon.h"
#include "platform/runtime/Windows1252.h"

namespace ShortcutsFile {

QString path()
{
    return modCommon::GetUserAppDataDir() + QStringLiteral("shortcuts.dat");
}

QByteArray records(const QStringList &paths)
{
    QByteArray bytes;
    for (const QString &p : paths) {
        QByteArray record = Windows1252::encode(p).left(kRecordSize);
        // A 10-byte path gets 245 blanks; a longer one loses every byte after the 255th.
        record.append(QByteArray(kRecordSize - record.size(), ' '));
        bytes.append(record);
    }
    return bytes;
}

QStringList parse(const QByteArray &bytes)
{
    QStringList paths;
    // 600 bytes give two records and the last 90 bytes are ignored; a record of blanks only gives
    // an empty string.
    for (qsizetype at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const QString record = Windows1252::decode(bytes.mid(at, kRecordSize));
        qsizetype start = 0;
        qsizetype end = record.size();
        while (start < end && record.at(start) == QLatin1Char(' '))
            ++start;
        while (end > start && record.at(end - 1) == QLatin1Char(' '))
            --end;
        paths.append(record.mid(start, end - start));
    }
    return paths;
}

}  // namespace ShortcutsFile
