#pragma once

#include <QString>

class QWidget;

// Mail through the desktop mail client: one session for the run, messages shown to the user
// in the client before they are sent.
namespace modMAPI {

// Opens the run's mail session once; false after a reported failure.
bool MAPISignOn();
// A new message to the recipient ("Unknown" when empty) with the subject and, when a path is
// given, the file attached under the name. Failures go to HandleError "MAPISendMail".
void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName);

// The send-a-document sequence: the user chooses a document, it is exported for the event and
// mailed to the recipient with the subject "Catering". Failures go to HandleError under the
// caller's procedure name.
void SendEventDocument(qint64 eventNum, const QString &recipient, QWidget *caller, const QString &procedureName);

// Tests: forget the run's session.
void ResetSession();

}  // namespace modMAPI
