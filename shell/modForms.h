#pragma once

#include "platform/runtime/AppError.h"

#include <QString>
#include <QWidget>

#include <functional>

// The windows the main window opens by form name: browse views, record editors
// and dialogs that live in other parts of the program. Each part registers its
// windows at start; a name nobody registered gets its marked stand-in window
// (Placeholders.h) until the real one arrives.
namespace modForms {

using Factory = std::function<QWidget *(QWidget *parent)>;

// Registers (or replaces) the window class of a form name.
void RegisterForm(const QString &formName, Factory factory);
void UnregisterForm(const QString &formName);
bool IsRegistered(const QString &formName);

// A new window of the form, its objectName set to the form name. Throws AppError
// 429 when neither a registration nor a stand-in exists.
QWidget *CreateForm(const QString &formName, QWidget *parent = nullptr);

// The window as the interface the caller needs; AppError 13 (type mismatch) when it is not one.
template <class I>
I *As(QWidget *window)
{
    I *i = dynamic_cast<I *>(window);
    if (!i)
        throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
    return i;
}

// The printer-setup dialog: fills the printer name and returns true; false when cancelled.
using PrintSetupProcedure = std::function<bool(QString &printerName)>;
void RegisterPrintSetup(PrintSetupProcedure procedure);
bool DisplayPrinSetupDialog(QString &printerName);

// Mail through the desktop mail client and letters in the word processor: the output
// part registers its procedures; until then marked stand-ins answer.
using SendMailProcedure = std::function<void(const QString &recipient, const QString &subject,
                                             const QString &attachmentPath, const QString &attachmentName)>;
void RegisterSendMail(SendMailProcedure procedure);
void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName);
using WordDocumentProcedure = std::function<void(const QString &text)>;
void RegisterWordDocument(WordDocumentProcedure procedure);
// Opens the text as a new word-processor document.
void CreateWordDocument(const QString &text);

}
