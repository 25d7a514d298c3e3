#include "events/EventOutput.h"

#include "editors/EditorFrame.h"
#include "editors/OutputCalls.h"
#include "ftora700/clsEvent.h"
#include "output/modMAPI.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/MessageBox.h"
#include "shell/modCommon.h"

#include <QFileInfo>

namespace EventOutput {

namespace {

QString criterion(const clsEvent &event)
{
    return QStringLiteral("EventNum = %1").arg(event.EventNum());
}

}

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
        modMAPI::MAPISendMail(event.Contact().EMail(), QString(), QString(), QString());
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

void SendDocument(clsEvent &event, QWidget *caller, const QString &procedureName)
{
    modMAPI::SendEventDocument(event.EventNum(), event.Contact().EMail(), caller, procedureName);
}

void WriteLetter(clsEvent &event)
{
    clsEventContact &contact = event.Contact();
    OutputCalls::CreateWordDocument(
        EditorFrame::LetterText(contact.Name().FullName(), QString(), contact.Address().FullAddress()));
}

void MailMerge(clsEvent &event, const QString &procedureName)
{
    try {
        QString chosen;
        if (!modCommon::ShowOpenFileDialog(QStringLiteral("Select Merge Document"),
                                           QStringLiteral("Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"),
                                           Paths::programFolder() + QStringLiteral("/Documents"), &chosen))
            return;
        const QString dataFile = OutputCalls::GetMergeDataFileName(QFileInfo(chosen).fileName());
        event.CreateMergeData(dataFile, 1, true, true, QString(), criterion(event));
        if (!OutputCalls::PerformMailMerge(chosen, dataFile))
            vb::MsgBox(QStringLiteral("Could not perform mail merge."), vb::vbOKOnly | vb::vbInformation);
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

void NewMergeTemplate(clsEvent &event, const QString &procedureName)
{
    try {
        QString templateFile, dataFile;
        if (!OutputCalls::GetTemplateFileNames(templateFile, dataFile))
            return;
        event.CreateMergeData(dataFile, 1, true, true, QString(), criterion(event));
        OutputCalls::CreateMergeTemplate(templateFile, dataFile);
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

}
