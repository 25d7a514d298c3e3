// The event editor's printing, mail, letters, payments, calculator, help and room-diagram commands.
#include "events/frmEvent.h"

#include "common/ReportEditFailure.h"
#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "common/modForms.h"
#include "events/EventInvoicingPage.h"
#include "events/EventLocationPage.h"
#include "events/EventOutput.h"
#include "events/frmPayments.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Desktop.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QMenu>
#include <QStandardPaths>

namespace {

// The calculator of this computer: the program the machine registrations name, else one
// of the desktop calculators that is installed.
QString calculatorProgram()
{
    // A path stored with spaces around it is trimmed. A missing or empty value falls through to
    // the search below.
    const QString named =
        MachineRegistry().value(QStringLiteral("Programs\\Calculator"), QStringLiteral("Path")).toString().trimmed();
    if (!named.isEmpty())
        return named;
    // The names are tried in this order, and the first one found on the executable search path
    // wins. If none is found the result is an empty string, which mnuViewCalculator_Click reports
    // as a failure.
    for (const char *candidate : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

}  // namespace

bool frmEvent::SaveBeforeOutput(const QString &question, const QString &procedureName)
{
    // A number still being typed in a focused box goes into the event first, so that IsDirty below
    // sees it.
    NumberEdit::CommitFocused();
    // Users whose Events permission is not 1, and events with no changes, go on without a
    // question.
    if (modCommon::GetUserPermission(QStringLiteral("Events")) != 1 || !m_objThis->IsDirty())
        return true;
    // Answering No still goes on to output, leaving unsaved edits in the window. Only a failed
    // save stops the command.
    if (vb::MsgBox(question, vb::vbYesNo | vb::vbInformation) != vb::vbYes)
        return true;
    try {
        m_objThis->ApplyEdit();
    } catch (...) {
        if (IsConflict())
            ReloadAfterConflict(procedureName);
        else
            modCommon::ReportEditFailure(procedureName, *m_objThis);
        return false;
    }
    // From now on DoModal answers 1, because an event was saved while the window was open.
    m_iResult = 1;
    return true;
}

// Printing and sending read the stored event: one never stored has nothing to give them.
bool frmEvent::StoredForOutput(const QString &done)
{
    if (!m_objThis->IsNew())
        return true;
    // The done text completes the sentence, so "printed" gives "...before it can be printed."
    vb::MsgBox(QStringLiteral("This event must be saved before it can be %1.").arg(done),
               vb::vbOKOnly | vb::vbInformation);
    return false;
}

void frmEvent::PrintEvent()
{
    const QString name = procedure(QStringLiteral("mnuFilePrint"));
    try {
        if (!SaveBeforeOutput(
                QStringLiteral("This event has changed.  Do you want to save the changes before printing?"), name))
            return;
        if (!StoredForOutput(QStringLiteral("printed")))
            return;
        // The print window is owned here and freed when the block ends, even when DoModal or
        // ShowInvoiceNumber throws.
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmPrint"), this));
        auto *dialog = modForms::As<clsIPrintDialog>(window.get());
        // The print window takes a collection of event numbers; this editor passes only its own.
        dialog->SetEventNumCollection({double(m_objThis->EventNum())});
        dialog->DoModal();
        ShowInvoiceNumber();
    } catch (...) {
        modCommon::HandleError(name);
    }
}

void frmEvent::ShowInvoiceNumber()
{
    // The number is read from the stored event before the invoicing page redraws it, so the page
    // shows the new value.
    m_objThis->ReadInvoiceNumber();
    m_invoicing->displayInvoiceNumber();
}

void frmEvent::mnuFileSendMail_Click()
{
    const QString name = procedure(QStringLiteral("mnuFileSendMail"));
    try {
        if (!SaveBeforeOutput(
                QStringLiteral("This event has changed.  Do you want to save the changes before sending?"), name))
            return;
        if (!StoredForOutput(QStringLiteral("sent")))
            return;
    } catch (...) {
        modCommon::HandleError(name);
        return;
    }
    // The sending runs outside the try block and gets the procedure name itself. The invoice
    // refresh after it is guarded on its own, under the same name.
    EventOutput::SendDocument(*m_objThis, this, name);
    vb::guarded(name, [this] { ShowInvoiceNumber(); });
}

void frmEvent::mnuViewPayments_Click()
{
    try {
        frmPayments dialog(this);
        dialog.SetObject(m_objThis);
        // A dialog result of 1 keeps the payment changes in the event's payment list; any other
        // result rolls them back.
        if (dialog.DoModal() == 1)
            m_objThis->Payments().ApplyEdit();
        else
            m_objThis->Payments().CancelEdit();
    } catch (...) {
        // Nothing half done stays in the event.
        vb::guarded(procedure(QStringLiteral("mnuViewPayments")), [this] { m_objThis->Payments().CancelEdit(); });
        // The rollback runs first, inside its own guard, so a failure of the rollback does not
        // stop this report.
        modCommon::HandleError(procedure(QStringLiteral("mnuViewPayments")));
    }
}

void frmEvent::mnuViewCalculator_Click()
{
    const QString program = calculatorProgram();
    // An empty program name and a start that fails are reported with the same message.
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
    // Errors are reported under mnuActionsMailMerge and mnuActionsNewTemplate, names that differ
    // from these methods' names.
    EventOutput::MailMerge(*m_objThis, procedure(QStringLiteral("mnuActionsMailMerge")));
}

void frmEvent::mnuActionsWordNewTemplate_Click()
{
    EventOutput::NewMergeTemplate(*m_objThis, procedure(QStringLiteral("mnuActionsNewTemplate")));
}

// ---------------------------------------------------------------- room diagrams

void frmEvent::mnuRoomViewer_Click()
{
    // New, Open and Attach all need Events permission 1. Without it only About stays enabled.
    const bool full = modCommon::GetUserPermission(QStringLiteral("Events")) == 1;
    const QString file = GetRoomViewerFile();
    // On premise a diagram belongs to a reservation, so one must be selected.
    const bool target = !m_objThis->OnPremise() || m_location->reservationSelected();
    // New is offered only while no diagram is attached and Open only while one is. Attach is
    // offered in both cases and replaces the file that is there.
    mnuRoomViewerNew->setEnabled(file.isEmpty() && full && target);
    mnuRoomViewerOpen->setEnabled(!file.isEmpty() && full);
    mnuRoomViewerAttach->setEnabled(full && target);
    mnuRoomViewerAbout->setEnabled(true);
}

void frmEvent::mnuRoomViewerNew_Click()
{
    // The command acts only in the state the menu offers it in.
    mnuRoomViewer_Click();
    if (!mnuRoomViewerNew->isEnabled())
        return;
    clsRoomViewerDiagram objDiagram;
    const QDateTime eventDate = m_objThis->EventDate();
    // The name is eight date digits for the event date followed by six digits for the current time
    // (nn is minutes). An event without a valid date gets only the six time digits.
    const QString name = (eventDate.isValid() ? vb::formatDateTime(eventDate, QStringLiteral("yyyymmdd")) : QString())
        + vb::formatDateTime(Clock::now(), QStringLiteral("hhnnss"));
    // A folder written the Windows way or relative is taken inside the program folder, never
    // wherever the program happens to be started from.
    QString folder = modCommon::g_objApp->Options()->DocumentPath();
    // Backslashes become slashes so that QDir splits a path written the Windows way.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // QDir::filePath returns an absolute folder unchanged, so only a relative folder ends up under
    // the program folder.
    const QString path = QDir(QDir(Paths::programFolder()).filePath(folder)).filePath(name);
    const auto account = m_objThis->Account();
    // Create hands back the file it made: a name taken in the same second gets "-2".
    const QString made = objDiagram.Create(path, m_objThis->EventName(), account ? account->AccountName() : QString(),
                                           m_objThis->EventDateText(), m_objThis->Time1());
    // The file that was made is attached to the event or, on premise, to the selected reservation.
    AttachRoomViewerFile(made);
}

void frmEvent::mnuRoomViewerOpen_Click()
{
    mnuRoomViewer_Click();
    if (!mnuRoomViewerOpen->isEnabled())
        return;
    clsRoomViewerDiagram objDiagram;
    objDiagram.Open(GetRoomViewerFile());
}

void frmEvent::mnuRoomViewerAttach_Click()
{
    mnuRoomViewer_Click();
    if (!mnuRoomViewerAttach->isEnabled())
        return;
    QString path;
    if (!modCommon::ShowOpenFileDialog(QStringLiteral("Attach Room Viewer Diagram"),
                                       QStringLiteral("Room Viewer Diagrams (*.rv4)|*.rv4|All Files (*.*)|*.*"),
                                       QString(), &path))
        return;
    // A cancelled file dialog returns false above, so nothing is attached.
    AttachRoomViewerFile(path);
}

void frmEvent::mnuRoomViewerAbout_Click()
{
    // With no room viewer application object, the command does nothing.
    if (m_objRoomViewerApp)
        m_objRoomViewerApp->ShowAbout();
}

QString frmEvent::GetRoomViewerFile()
{
    // Off premise the diagram belongs to the event itself. On premise it belongs to the selected
    // reservation, and having no selection gives an empty name, which the menu treats as no
    // diagram.
    if (!m_objThis->OnPremise())
        return m_objThis->RoomViewerFile();
    const auto reservation = m_location->selectedReservation();
    return reservation ? reservation->RoomViewerFile() : QString();
}

void frmEvent::AttachRoomViewerFile(const QString &path)
{
    if (!m_objThis->OnPremise()) {
        m_objThis->setRoomViewerFile(path);
        return;
    }
    // On premise the location page attaches the file to its selected reservation.
    m_location->attachDiagram(path);
}

std::unique_ptr<clsRoomViewerApp> frmEvent::CreateRoomViewerApp()
{
    return std::make_unique<clsRoomViewerApp>();
}
