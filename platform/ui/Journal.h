#pragma once

#include <QJsonObject>
#include <QString>

// When FEASTORA_UI_JOURNAL names a file, every message box, input box, file
// dialog and modal window is appended to it as one JSON line, so outside
// checks can follow what the user was asked and answered.
namespace ui {

// The journal file, or an empty text when journaling is off. Read at every call,
// so a test can switch it on and off with the environment.
QString journalPath();

// Appends one line; failures to write are ignored (the journal never gets in the way).
void writeJournal(const QJsonObject &entry);

}  // namespace ui
