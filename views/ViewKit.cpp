#include "views/ViewKit.h"

#include "ftora700/clsEvent.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Format.h"
#include "shell/modCommon.h"

#include <QDate>

namespace views {

bool RunNewEventWizard(QWidget *owner, const std::shared_ptr<clsEvent> &event)
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmNewEvent"), owner->window()));
    auto *wizard = modForms::As<clsINewEventWizard>(window.get());
    wizard->SetObject(event);
    if (wizard->DoModal() != 1)
        return false;
    if (wizard->ProceedToEventDetails()) {
        RunEditor(QStringLiteral("frmEvent"), owner, event);
        return true;
    }
    try {
        event->ApplyEdit();
    } catch (const AppError &e) {
        // A rule the wizard let through is the user's to mend, not a fault to log.
        if (e.number() != AppError::kBrokenRules)
            throw;
        modCommon::ShowBrokenRules(*event->BrokenRules());
        return false;
    }
    return true;
}

void RunPrintDialog(QWidget *owner, const QList<double> &eventNums)
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmPrint"), owner ? owner->window() : nullptr));
    auto *dialog = modForms::As<clsIPrintDialog>(window.get());
    dialog->SetEventNumCollection(eventNums);
    dialog->DoModal();
}

QString LetterText(const QDate &today, const QString &fullName, const QString &fullAddress, const QString &company)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = vb::Format(QDateTime(today, QTime(0, 0)), QStringLiteral("mmmm d, yyyy")) + crlf + crlf;
    if (!fullName.isEmpty())
        text += fullName + crlf;
    if (!company.isEmpty())
        text += company + crlf;
    if (!fullAddress.isEmpty()) {
        // Every line of the letter ends in CR LF, the address lines too.
        QString address = fullAddress;
        address.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), crlf);
        text += address + crlf;
    }
    return text + crlf + crlf;
}

}
