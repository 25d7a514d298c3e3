#include "views/ViewKit.h"

#include "platform/runtime/Format.h"

#include <QDate>

namespace views {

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
