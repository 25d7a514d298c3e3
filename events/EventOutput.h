#pragma once

#include <QString>

class clsEvent;
class QWidget;

// The output commands the event editor and the payments dialog share. Each reports its own
// failures under the procedure name it is given (HandleError).
namespace EventOutput {

// The contact's website in the browser.
void BrowseWebPage(clsEvent &event, const QString &procedureName);
// A new message to the contact, nothing else filled in.
void CreateMailMessage(clsEvent &event, const QString &procedureName);
// The user chooses a document; it is exported for the event and mailed to the contact.
void SendDocument(clsEvent &event, QWidget *caller, const QString &procedureName);
// A letter to the contact: the date, the name and the address.
void WriteLetter(clsEvent &event);
// A merge of a chosen template with the event's merge data.
void MailMerge(clsEvent &event, const QString &procedureName);
// A new merge template over the event's merge data.
void NewMergeTemplate(clsEvent &event, const QString &procedureName);

}  // namespace EventOutput
