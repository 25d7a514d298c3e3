// The event editor's printing, mail, letters, payments, calculator, help and room-diagram commands.
#include "events/frmEvent.h"

#include "events/EventOutput.h"
#include "events/frmPayments.h"
#include "ftora700/clsEvent.h"
#include "platform/runtime/Guard.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "shell/ReportEditFailure.h"
#include "shell/modCommon.h"
#include "shell/modCommonSession.h"
#include "shell/modForms.h"
#include "shell/modHelp.h"

#include <QStandardPaths>

namespace {

// The calculator of this computer: the program the machine registrations name, else one
// of the desktop calculators that is installed.
QString calculatorProgram()
{
    const QString named =
        MachineRegistry().value(QStringLiteral("Programs\\Calculator"), QStringLiteral("Path")).toString().trimmed();
    if (!named.isEmpty())
        return named;
    for (const char *candidate : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

}

bool frmEvent::SaveBeforeOutput(const QString &question, const QString &procedureName)
{
    if (modCommon::GetUserPermission(QStringLiteral("Events")) != 1 || !m_objThis->IsDirty())
        return true;
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbInformation) != vb::vbYes)
        return true;
    try {
        m_objThis->ApplyEdit();
    } catch (...) {
        modCommon::ReportEditFailure(procedureName, *m_objThis);
        return false;
    }
    m_iResult = 1;
    return true;
}

void frmEvent::PrintEvent()
{
    const QString name = procedure(QStringLiteral("mnuFilePrint"));
    try {
        if (!SaveBeforeOutput(
                QStringLiteral("This event has changed.  Do you want to save the changes before printing?"), name))
            return;
        // An event never stored has nothing to print.
        if (m_objThis->IsNew())
            return;
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmPrint"), this));
        auto *dialog = modForms::As<clsIPrintDialog>(window.get());
        dialog->SetEventNumCollection({double(m_objThis->EventNum())});
        dialog->DoModal();
    } catch (...) {
        modCommon::HandleError(name);
    }
}

void frmEvent::mnuFileSendMail_Click()
{
    const QString name = procedure(QStringLiteral("mnuFileSendMail"));
    try {
        if (!SaveBeforeOutput(
                QStringLiteral("This event has changed.  Do you want to save the changes before sending?"), name))
            return;
        if (m_objThis->IsNew())
            return;
    } catch (...) {
        modCommon::HandleError(name);
        return;
    }
    EventOutput::SendDocument(*m_objThis, this, name);
}

void frmEvent::mnuViewPayments_Click()
{
    try {
        frmPayments dialog(this);
        dialog.SetPermissionArea(QStringLiteral("Events"));
        dialog.SetObject(m_objThis);
        if (dialog.DoModal() == 1)
            m_objThis->Payments().ApplyEdit();
        else
            m_objThis->Payments().CancelEdit();
    } catch (...) {
        // Nothing half done stays in the event.
        vb::guarded(procedure(QStringLiteral("mnuViewPayments")), [this] { m_objThis->Payments().CancelEdit(); });
        modCommon::HandleError(procedure(QStringLiteral("mnuViewPayments")));
    }
}

void frmEvent::mnuViewCalculator_Click()
{
    const QString program = calculatorProgram();
    if (program.isEmpty() || !desktop::startProgram(program))
        vb::MsgBox(QStringLiteral("Calculator application could not be started."), vb::vbOKOnly | vb::vbInformation);
}

void frmEvent::BrowseWebPage()
{
    EventOutput::BrowseWebPage(*m_objThis, procedure(QStringLiteral("BrowseWebPage")));
}

void frmEvent::CreateMailMessage()
{
    EventOutput::CreateMailMessage(*m_objThis, procedure(QStringLiteral("CreateMailMessage")));
}

void frmEvent::mnuActionsWordLetter_Click()
{
    EventOutput::WriteLetter(*m_objThis);
}

void frmEvent::mnuActionsWordMailMerge_Click()
{
    EventOutput::MailMerge(*m_objThis, procedure(QStringLiteral("mnuActionsMailMerge")));
}

void frmEvent::mnuActionsWordNewTemplate_Click()
{
    EventOutput::NewMergeTemplate(*m_objThis, procedure(QStringLiteral("mnuActionsNewTemplate")));
}

void frmEvent::mnuHelpContents_Click()
{
    modHelp::ShowHelpContents();
}

void frmEvent::mnuHelpSearch_Click()
{
    modHelp::ShowHelpSearch();
}

void frmEvent::mnuHelpSupport_Click()
{
    modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic);
}

void frmEvent::mnuHelpAbout_Click()
{
    modCommon::ShowAbout();
}
void frmEvent::mnuRoomViewer_Click() {}
void frmEvent::mnuRoomViewerNew_Click() {}
void frmEvent::mnuRoomViewerOpen_Click() {}
void frmEvent::mnuRoomViewerAttach_Click() {}
void frmEvent::mnuRoomViewerAbout_Click() {}

bool frmEvent::IsReservationSelected()
{
    return false;
}

QString frmEvent::GetRoomViewerFile()
{
    return {};
}

void frmEvent::AttachRoomViewerFile(const QString &path)
{
    Q_UNUSED(path);
}

std::unique_ptr<clsRoomViewerApp> frmEvent::CreateRoomViewerApp()
{
    return std::make_unique<clsRoomViewerApp>();
}
