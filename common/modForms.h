#pragma once

#include "platform/runtime/AppError.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>

// The windows the main window opens by form name: browse views, record editors
// and dialogs that live in other parts of the program. Each part registers its
// windows at start; a name nobody registered cannot be opened (error 429).
namespace modForms {

using Factory = std::function<QWidget *(QWidget *parent)>;

// Registers (or replaces) the window class of a form name.
void RegisterForm(const QString &formName, Factory factory);
void UnregisterForm(const QString &formName);
bool IsRegistered(const QString &formName);

// A new window of the form, its objectName set to the form name. Throws AppError
// 429 when nobody registered the name.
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

// Mail through the desktop mail client, letters and merges in the word processor: the output
// part registers its procedures. A call nobody registered raises error 429.
using SendMailProcedure = std::function<void(const QString &recipient, const QString &subject,
                                             const QString &attachmentPath, const QString &attachmentName)>;
void RegisterSendMail(SendMailProcedure procedure);
void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName);
// The send-a-document sequence of the event editor and the payments dialog: the user chooses
// a document, it is exported for the event and mailed; failures are reported under the
// caller's procedure name.
using SendDocumentProcedure =
    std::function<void(qint64 eventNum, const QString &recipient, QWidget *caller, const QString &procedureName)>;
void RegisterSendDocument(SendDocumentProcedure procedure);
void SendEventDocument(qint64 eventNum, const QString &recipient, QWidget *caller, const QString &procedureName);

// The opening of a letter: the date ("July 15, 2002"), a blank line, the name, the company and
// the address (each left out with its line end when empty), then two line ends. Every line ends
// in CR LF, the address lines too, whichever break they came with (a stored street breaks with
// LF CR, a composed address with LF).
QString LetterText(const QDate &today, const QString &fullName, const QString &company, const QString &fullAddress);

using WordDocumentProcedure = std::function<void(const QString &text)>;
void RegisterWordDocument(WordDocumentProcedure procedure);
// Opens the text as a new word-processor document.
void CreateWordDocument(const QString &text);

// Merge templates and mail merges (see output/modMSWord.h for what each one does).
struct MailMergeProcedures {
    std::function<bool(QString &templateFile, QString &dataFile)> getTemplateFileNames;
    std::function<QString(const QString &templateTitle)> getMergeDataFileName;
    std::function<void(const QString &templateFile, const QString &dataFile)> createMergeTemplate;
    std::function<bool(const QString &templateFile, const QString &dataFile)> performMailMerge;
};
void RegisterMailMerge(MailMergeProcedures procedures);
bool GetTemplateFileNames(QString &templateFile, QString &dataFile);
QString GetMergeDataFileName(const QString &templateTitle);
void CreateMergeTemplate(const QString &templateFile, const QString &dataFile);
bool PerformMailMerge(const QString &templateFile, const QString &dataFile);

}  // namespace modForms
