/*
 * Commands that act on an event's contact or build merge data for it, each a thin wrapper over a
 * modCommon, modForms or EditorFrame call. The browse, mail and merge commands catch any exception
 * and report it through HandleError under the caller's procedure name. SendDocument passes that
 * name on, and WriteLetter lets errors go to its caller. The two merge commands give EditorFrame a
 * callback that writes the event's merge data into the file it names, filtered by criterion to
 * this event alone.
 */
#include "events/EventOutput.h"

#include "common/modCommon.h"
#include "common/modForms.h"
#include "editors/EditorFrame.h"
#include "ftora700/clsEvent.h"
#include "platform/runtime/Clock.h"

namespace EventOutput {

namespace {

// Builds the filter for the merge data, keeping only the row of this event's number; event number
// 42 gives "EventNum = 42".
QString criterion(const clsEvent &event)
{
    return QStringLiteral("EventNum = %1").arg(event.EventNum());
}

}  // namespace

void BrowseWebPage(clsEvent &event, const QString &procedureName)
{
    try {
        modCommon::OpenWebPage(event.Contact().Website());
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

void CreateMailMessage(clsEvent &event, const QString &procedureName)
{
    try {
        modForms::MAPISendMail(event.Contact().EMail(), QString(), QString(), QString());
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

void SendDocument(clsEvent &event, QWidget *caller, const QString &procedureName)
{
    // Nothing is caught here; the procedure name goes on to SendEventDocument with the event
    // number and the contact's address.
    modForms::SendEventDocument(event.EventNum(), event.Contact().EMail(), caller, procedureName);
}

void WriteLetter(clsEvent &event)
{
    clsEventContact &contact = event.Contact();
    // Unlike its neighbours, WriteLetter has no try block, so an error in building the letter or
    // the document reaches its caller.
    modForms::CreateWordDocument(
        modForms::LetterText(Clock::today(), contact.Name().FullName(), QString(), contact.Address().FullAddress()));
}

void MailMerge(clsEvent &event, const QString &procedureName)
{
    try {
        // The callback captures the event by reference and fills the data file EditorFrame names
        // with merge data restricted by criterion.
        EditorFrame::RunMailMerge([&event](const QString &dataFile) {
            event.CreateMergeData(dataFile, 1, true, true, QString(), criterion(event));
        });
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

void NewMergeTemplate(clsEvent &event, const QString &procedureName)
{
    try {
        EditorFrame::RunNewMergeTemplate([&event](const QString &dataFile) {
            event.CreateMergeData(dataFile, 1, true, true, QString(), criterion(event));
        });
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

}  // namespace EventOutput
