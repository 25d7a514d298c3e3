/*
 * Keeps a name-to-factory table for windows and one slot for each output procedure, which the part
 * that owns it fills at start. Callers open a window or run a procedure through this namespace. An
 * unknown name or an empty slot raises AppError 429, except the printer setup, which just answers
 * false. LetterText is the one result computed here.
 */
#include "common/modForms.h"

#include "platform/runtime/Format.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace modForms {

namespace {

QHash<QString, Factory> &factories()
{
    // A function-local static is built on its first use, so registrations work in whatever order
    // the parts run them.
    static QHash<QString, Factory> map;
    return map;
}

PrintSetupProcedure &printSetup()
{
    static PrintSetupProcedure procedure;
    return procedure;
}

SendMailProcedure &sendMail()
{
    static SendMailProcedure procedure;
    return procedure;
}

WordDocumentProcedure &wordDocument()
{
    static WordDocumentProcedure procedure;
    return procedure;
}

SendDocumentProcedure &sendDocument()
{
    static SendDocumentProcedure procedure;
    return procedure;
}

MailMergeProcedures &mailMerge()
{
    static MailMergeProcedures procedures;
    return procedures;
}

// A window or procedure of a part that is not in the program.
[[noreturn]] void cannotCreateObject()
{
    throw AppError(429, QStringLiteral("ActiveX component can't create object"));
}

// Calling an empty std::function would throw std::bad_function_call; this turns that case into the
// 429 the callers expect.
template <class F>
const F &registered(const F &procedure)
{
    if (!procedure)
        cannotCreateObject();
    return procedure;
}

}  // namespace

void RegisterForm(const QString &formName, Factory factory)
{
    // An empty factory removes the name, so IsRegistered never reports a name that cannot build a
    // window.
    if (factory)
        factories().insert(formName, std::move(factory));
    else
        factories().remove(formName);
}

void UnregisterForm(const QString &formName)
{
    factories().remove(formName);
}

bool IsRegistered(const QString &formName)
{
    return factories().contains(formName);
}

QWidget *CreateForm(const QString &formName, QWidget *parent)
{
    QWidget *window = nullptr;
    // value() returns a copy of the factory. A factory that returns null raises the same 429 as an
    // unknown name.
    if (const Factory factory = factories().value(formName))
        window = factory(parent);
    if (!window)
        cannotCreateObject();
    // Each window is stamped with its form name, whichever factory made it.
    window->setObjectName(formName);
    return window;
}

void RegisterPrintSetup(PrintSetupProcedure procedure)
{
    printSetup() = std::move(procedure);
}

bool DisplayPrinSetupDialog(QString &printerName)
{
    // Without a registered printer setup there is nothing to choose.
    if (const PrintSetupProcedure procedure = printSetup())
        return procedure(printerName);
    return false;
}

void RegisterSendMail(SendMailProcedure procedure)
{
    sendMail() = std::move(procedure);
}

void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName)
{
    registered(sendMail())(recipient, subject, attachmentPath, attachmentName);
}

void RegisterSendDocument(SendDocumentProcedure procedure)
{
    sendDocument() = std::move(procedure);
}

void SendEventDocument(qint64 eventNum, const QString &recipient, QWidget *caller, const QString &procedureName)
{
    registered(sendDocument())(eventNum, recipient, caller, procedureName);
}

void RegisterWordDocument(WordDocumentProcedure procedure)
{
    wordDocument() = std::move(procedure);
}

void CreateWordDocument(const QString &text)
{
    registered(wordDocument())(text);
}

QString LetterText(const QDate &today, const QString &fullName, const QString &company, const QString &fullAddress)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = vb::Format(QDateTime(today, QTime(0, 0)), QStringLiteral("mmmm d, yyyy")) + crlf + crlf;
    if (!fullName.isEmpty())
        text += fullName + crlf;
    if (!company.isEmpty())
        text += company + crlf;
    if (!fullAddress.isEmpty()) {
        // Alternatives match left to right: "\r\n" first, so a CR LF is not turned into CR CR LF;
        // "\n\r" before "\n", so "A\n\rB" becomes "A\r\nB" and not "A\r\n\rB".
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\n"));
        text += QString(fullAddress).replace(lineBreak, crlf) + crlf;
    }
    // The extra pair of CR LF leaves a blank line after the address block, ready for the body.
    return text + crlf + crlf;
}

void RegisterMailMerge(MailMergeProcedures procedures)
{
    mailMerge() = std::move(procedures);
}

bool GetTemplateFileNames(QString &templateFile, QString &dataFile)
{
    // Each mail-merge member is checked on its own, so a half-filled struct raises 429 only for
    // the procedures that are missing.
    return registered(mailMerge().getTemplateFileNames)(templateFile, dataFile);
}

QString GetMergeDataFileName(const QString &templateTitle)
{
    return registered(mailMerge().getMergeDataFileName)(templateTitle);
}

void CreateMergeTemplate(const QString &templateFile, const QString &dataFile)
{
    registered(mailMerge().createMergeTemplate)(templateFile, dataFile);
}

bool PerformMailMerge(const QString &templateFile, const QString &dataFile)
{
    return registered(mailMerge().performMailMerge)(templateFile, dataFile);
}

}  // namespace modForms
