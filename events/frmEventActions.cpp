// The event editor's printing, mail, letter, payments, calculator, help and room-diagram commands.
#include "events/frmEvent.h"

void frmEvent::BrowseWebPage() {}
void frmEvent::CreateMailMessage() {}
void frmEvent::PrintEvent() {}
void frmEvent::mnuFileSendMail_Click() {}
void frmEvent::mnuViewPayments_Click() {}
void frmEvent::mnuViewCalculator_Click() {}
void frmEvent::mnuActionsWordLetter_Click() {}
void frmEvent::mnuActionsWordMailMerge_Click() {}
void frmEvent::mnuActionsWordNewTemplate_Click() {}
void frmEvent::mnuHelpContents_Click() {}
void frmEvent::mnuHelpSearch_Click() {}
void frmEvent::mnuHelpSupport_Click() {}
void frmEvent::mnuHelpAbout_Click() {}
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
