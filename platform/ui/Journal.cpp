/*
 * Appends each journal entry as one compact JSON line to the file named by the environment,
 * opening the file afresh for every entry.
 */
#include "platform/ui/Journal.h"

#include <QFile>
#include <QJsonDocument>

namespace ui {

QString journalPath()
{
    return qEnvironmentVariable("FEASTORA_UI_JOURNAL");
}

void writeJournal(const QJsonObject &entry)
{
    const QString path = journalPath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact);
    line.append('\n');
    file.write(line);
}

}  // namespace ui
