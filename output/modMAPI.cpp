/*
 * Sends mail through the platform mail backend. A file-wide flag records an open session, so
 * MAPISignOn asks the backend once per run until ResetSession clears it. SendEventDocument chains
 * the document chooser, a PDF export and MAPISendMail, which sends through a per-user Outbox
 * folder.
 */
#include "output/modMAPI.h"

#include "common/modCommon.h"
#include "ftora700/clsDocument.h"
#include "output/frmSelectDocument.h"
#include "output/modPrint.h"
#include "platform/mail/Mail.h"
#include "platform/runtime/AppError.h"
#include "platform/ui/WaitCursor.h"

#include <QDir>

namespace modMAPI {

namespace {
bool g_signedOn = false;
}  // namespace

bool MAPISignOn()
{
    try {
        if (!g_signedOn) {
            // A refused sign-on becomes error 32003 for HandleError, and the flag stays false, so
            // the next call tries again.
            if (!mail::backend().signOn())
                throw AppError(32003, QStringLiteral("No mail program can be used on this computer."));
            g_signedOn = true;
        }
        return true;
    } catch (...) {
        modCommon::HandleError(QStringLiteral("MAPISignOn"));
        return false;
    }
}

void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName)
{
    if (!MAPISignOn())
        return;
    // The handler is replaced on every send; the message file it receives is turned into an
    // exception, so HandleError reports it under the same name as a failure of send itself.
    mail::setLateFailureHandler([](const QString &messageFile) {
        try {
            throw mail::handOffFailed(messageFile);
        } catch (...) {
            modCommon::HandleError(QStringLiteral("MAPISendMail"));
        }
    });
    try {
        mail::Message m;
        m.to = recipient;
        m.subject = subject;
        if (!attachmentPath.isEmpty()) {
            m.attachmentPath = attachmentPath;
            m.attachmentName = attachmentName;
        }
        mail::send(m, QDir(modCommon::GetUserAppDataDir()).filePath(QStringLiteral("Outbox")));
    } catch (...) {
        modCommon::HandleError(QStringLiteral("MAPISendMail"));
    }
}

void SendEventDocument(qint64 eventNum, const QString &recipient, QWidget *caller, const QString &procedureName)
{
    try {
        frmSelectDocument chooser(caller);
        if (chooser.DoModal() != 1)
            return;
        const auto document = chooser.Document();
        QString path;
        bool exported = false;
        {
            // The wait cursor lasts only for the export and is gone before the mail message comes
            // up.
            ui::WaitCursor wait;
            exported = modPrint::ExportReportPDF(document->FileName(), modPrint::EventSelectionFormula(eventNum),
                                                 QStringLiteral("mail.pdf"), &path);
        }
        // A failed export has already been reported by ExportReportPDF, so nothing is sent.
        if (exported)
            MAPISendMail(recipient, QStringLiteral("Catering"), path, document->Description() + QStringLiteral(".pdf"));
    } catch (...) {
        modCommon::HandleError(procedureName);
    }
}

void ResetSession()
{
    g_signedOn = false;
}

}  // namespace modMAPI
