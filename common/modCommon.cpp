/*
 * Shared services for the windows: failure reporting, standard questions, settings, desktop
 * launching, date-range checks and status texts. Failures are read from the exception in flight
 * through AppError::fromCurrent, so the reporting and the changed/deleted helpers are called
 * inside catch blocks. Library errors are shown as their own text; every other failure gets an
 * unexpected-error box and one line appended to the log file in the program folder. The splash
 * window is reached only through hooks that SetSplashHooks stores, and each reporting function
 * swallows its own exceptions so that a report never fails its caller.
 */
#include "common/modCommon.h"

#include "ftora700/LibraryErrors.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Desktop.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include <exception>

using namespace vb;

namespace modCommon {

std::shared_ptr<clsApplication> g_objApp;
std::shared_ptr<clsAlarms> g_colAlarms;

namespace {

// Appended to in the program folder, one line for each unexpected failure.
const QString kLogFileName = QStringLiteral("fa300Err.log");

// The description of the error in flight; empty outside a catch block.
QString currentDescription()
{
    // Checking for an exception first lets this be called outside a catch block; it then gives an
    // empty text.
    if (!std::current_exception())
        return {};
    return AppError::fromCurrent().description();
}

std::int32_t currentNumber()
{
    return AppError::fromCurrent().number();
}

// A failure while the program starts must not be reported under the splash window, and a
// program that seems to hang behind it looks dead: the splash goes first. The sign-in
// dialog's own boxes open above the dialog, and the splash stays beside it.
void closeSplashForFailure()
{
    // Does nothing while a modal dialog is active, or when no close hook has been set.
    if (!QApplication::activeModalWidget() && Splash().close)
        Splash().close();
}

void showUnexpected(std::int32_t number, const QString &description, const QString &procedureName)
{
    // Restores the default cursor so that a wait cursor does not stay over the message box.
    ui::restoreDefaultCursor();
    closeSplashForFailure();
    const QString message = QStringLiteral("An error has ocurred in this application.\n"
                                           "Please record the following information for technical support.\n"
                                           "\n")
        + description + QStringLiteral("\nError number: ") + QString::number(number) + QLatin1Char('\n');
    MsgBox(message, vbInformation);
    // The log line is written only after the user has closed the box.
    WriteErrorLog(number, description, procedureName);
}

// One failure stays one line.
QString oneLine(QString text)
{
    // CR and LF each become one space, so "a\r\nb" becomes "a  b" with two spaces.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The text a date control holds: its Value, text or date property, whichever it has.
QVariant dateControlValue(const QWidget *control)
{
    // The first valid property wins, in the order Value, text, date.
    for (const char *name : {"Value", "text", "date"}) {
        const QVariant v = control->property(name);
        if (v.isValid())
            return v;
    }
    return {};
}

bool isEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    const int type = v.metaType().id();
    // A date or date-time counts as present; any other value counts as empty when its text is
    // blank or only spaces.
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return false;
    return v.toString().trimmed().isEmpty();
}

QDate dateOf(const QVariant &v)
{
    const int type = v.metaType().id();
    if (type == QMetaType::QDate)
        return v.toDate();
    if (type == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Text that parseDate cannot read throws a type mismatch, which ValidateDateRange lets through
    // to its caller.
    if (const std::optional<QDate> d = parseDate(v.toString()))
        return *d;
    throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
}

bool isProgram(const QFileInfo &info)
{
    static const QStringList programSuffixes = {QString(), QStringLiteral("sh"), QStringLiteral("appimage"),
                                                QStringLiteral("bin"), QStringLiteral("run")};
    // A file must have execute permission and no suffix, or sh, appimage, bin or run in any case.
    // Any other file, even an executable one, is opened with the desktop's default program.
    return info.isFile() && info.isExecutable() && programSuffixes.contains(info.suffix().toLower());
}

}  // namespace

// ---------------------------------------------------------------- failure reporting

void HandleError(const QString &procedureName)
{
    try {
        const AppError error = AppError::fromCurrent();
        // Library errors are shown as plain messages and are not logged. The description is passed
        // on only while an exception is actually in flight.
        if (AppError::isLibraryError(error.number())) {
            closeSplashForFailure();
            MsgBox(error.description(), vbInformation);
        } else
            showUnexpected(error.number(), std::current_exception() ? error.description() : QString(), procedureName);
    } catch (...) {
        // Reporting must never fail the caller.
    }
}

void ShowUnexpectedError(std::int32_t number, const QString &procedureName)
{
    try {
        showUnexpected(number, currentDescription(), procedureName);
    } catch (...) {
    }
}

QString FormatErrorLogLine(const QDateTime &when, std::int32_t number, const QString &description,
                           const QString &procedureName)
{
    // Midnight to the second: a clock at 00:00:00.500 is midnight too.
    const QTime t = when.time();
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    // The line has the form #stamp#,number,"description","procedure", with the time left out when
    // it is exactly midnight to the second.
    const QString stamp = Format(when, midnight ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    return QLatin1Char('#') + stamp + QStringLiteral("#,") + QString::number(number) + QStringLiteral(",\"")
        + oneLine(description) + QStringLiteral("\",\"") + oneLine(procedureName) + QLatin1Char('"');
}

void WriteErrorLog(std::int32_t number, const QString &description, const QString &procedureName)
{
    try {
        // The file is opened anew for each line; when it cannot be opened, the line is dropped
        // without a message.
        QFile log(Paths::programFolder() + QLatin1Char('/') + kLogFileName);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString line = FormatErrorLogLine(Clock::now(), number, description, procedureName);
        // Lines end in CRLF and are written as UTF-8.
        log.write((line + QStringLiteral("\r\n")).toUtf8());
    } catch (...) {
        // The line is lost; the user has already seen the message.
    }
}

void ShowBrokenRules(const QStringList &descriptions)
{
    try {
        QString text = QStringLiteral("The following problems have been found:\n\n");
        // Each rule text gets its own line under the heading.
        for (const QString &description : descriptions)
            text += description + QLatin1Char('\n');
        MsgBox(text, vbInformation, QStringLiteral("Validation Failure"));
    } catch (...) {
    }
}

void InstallErrorReporter()
{
    // Sends the runtime's failure reports to HandleError.
    setErrorReporter([](const QString &procedureName) { HandleError(procedureName); });
}

// ---------------------------------------------------------------- standard questions

bool ConfirmDelete(const QString &prompt)
{
    // True only for Yes; No or closing the box counts as false.
    return MsgBox(prompt, vbYesNo + vbQuestion) == vbYes;
}

int AskYesNoCancel(const QString &prompt)
{
    // Returns the box's own result: vbYes, vbNo or vbCancel.
    return MsgBox(prompt, vbYesNoCancel + vbQuestion);
}

bool IsChangedByAnotherUser()
{
    // Rethrows the exception being handled so its type can be tested. This must be called inside a
    // catch block, because a bare rethrow with no exception in flight terminates the program. The
    // number is the object-defined base plus the library's code.
    try {
        throw;
    } catch (const AppError &e) {
        return e.number() == AppError::kObjectDefinedBase + ftora::kErrChangedMeanwhile;
    } catch (...) {
        return false;
    }
}

bool IsDeletedByAnotherUser()
{
    try {
        throw;
    } catch (const AppError &e) {
        return e.number() == AppError::kObjectDefinedBase + ftora::kErrDeletedMeanwhile;
    } catch (...) {
        return false;
    }
}

bool AskReloadChangedRecord()
{
    // Stays empty when the exception is not an AppError, leaving only the question.
    QString sentence;
    try {
        throw;
    } catch (const AppError &e) {
        sentence = e.description();
    } catch (...) {
    }
    // The second button, No, is the default, so pressing Enter keeps the user's edits.
    return MsgBox(sentence
                      + QStringLiteral("\n\nDo you want to reload the record with the other user's changes? Your own "
                                       "changes will be lost.\nChoose No to go on editing."),
                  vbYesNo + vbExclamation + vbDefaultButton2)
        == vbYes;
}

// ---------------------------------------------------------------- settings and folders

QVariant GetRegistryEntry(const QString &section, const QString &key, const QVariant &def)
{
    try {
        // On failure the error is reported and an invalid QVariant is returned, not def.
        return SettingsStore().value(section, key, def);
    } catch (...) {
        ShowUnexpectedError(currentNumber(), QStringLiteral("GetRegistryEntry"));
        return {};
    }
}

bool SetRegistryEntry(const QString &section, const QString &key, const QVariant &value)
{
    try {
        // The value is stored as text, so readers get a string back.
        SettingsStore().setValue(section, key, toText(value));
        return true;
    } catch (...) {
        ShowUnexpectedError(currentNumber(), QStringLiteral("SetRegistryEntry"));
        return false;
    }
}

QString GetUserAppDataDir()
{
    // The trailing slash lets callers append a file name directly.
    return Paths::userDataDir() + QLatin1Char('/');
}

// ---------------------------------------------------------------- desktop

bool ShellExecuteFile(const QString &operation, const QString &file, const QString &parameters, const QString &folder)
{
    // An empty operation means open; operations are compared in lower case.
    const QString op = operation.trimmed().isEmpty() ? QStringLiteral("open") : operation.trimmed().toLower();
    const QString target = file.trimmed();
    if (target.isEmpty())
        return false;
    if (desktop::hasScheme(target))
        return op == QLatin1String("open") && desktop::openUrl(QUrl(target, QUrl::TolerantMode));

    QFileInfo info(QDir::fromNativeSeparators(target));
    // A relative name is resolved against folder when one is given.
    if (info.isRelative() && !folder.isEmpty())
        info = QFileInfo(QDir(QDir::fromNativeSeparators(folder)), info.filePath());
    if (!info.exists())
        return false;
    // The working folder is the given folder, or else the file's own folder.
    const QString workingDir =
        folder.isEmpty() ? Paths::folderOfName(info.filePath()) : QDir::fromNativeSeparators(folder);

    // As named: absoluteFilePath would drop a ".." after a folder link by text.
    const QString name = Paths::absoluteName(info.filePath());
    if (op == QLatin1String("open")) {
        // Only programs receive the parameters, split as a shell would split them; other files
        // open with their default program and the parameters are ignored.
        if (isProgram(info))
            return desktop::startProgram(name, QProcess::splitCommand(parameters), workingDir);
        return desktop::openUrl(QUrl::fromLocalFile(name));
    }
    // Explore works only on folders; every other operation returns false.
    if (op == QLatin1String("explore") && info.isDir())
        return desktop::openUrl(QUrl::fromLocalFile(name));
    return false;
}

bool OpenWebPage(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return false;
    if (!desktop::hasScheme(text))
        return ShellExecuteFile(QStringLiteral("open"), QStringLiteral("http://") + text);
    // An address from the data opens as a web page and nothing else.
    const QString scheme = QUrl(text).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return ShellExecuteFile(QStringLiteral("open"), text);
}

void CloseWindow(QWidget *window)
{
    if (window)
        window->close();
}

bool ShowOpenFileDialog(const QString &title, const QString &filter, const QString &initialFolder, QString *chosenPath)
{
    try {
        // getOpenFileName gives nothing when the user cancels; chosenPath may be null when only
        // the yes/no answer is wanted.
        const std::optional<QString> chosen = ui::getOpenFileName({title, filter, initialFolder, true});
        if (!chosen)
            return false;
        if (chosenPath)
            *chosenPath = *chosen;
        return true;
    } catch (...) {
        ShowUnexpectedError(currentNumber(), QStringLiteral("ShowOpenFileDialog"));
        return false;
    }
}

// ---------------------------------------------------------------- checks and texts

// A date control offers its value as a "Value", "text" or "date" property: an empty
// text means no date; a QDate, QDateTime or date text is a date.
bool ValidateDateRange(QWidget *fromDate, QWidget *toDate)
{
    // Missing controls throw rather than return false, since no control could take the focus.
    if (!fromDate || !toDate)
        throw AppError(AppError::kObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set"));
    const QVariant from = dateControlValue(fromDate);
    if (isEmptyValue(from)) {
        MsgBox(QStringLiteral("'From Date' parameter is missing."), vbInformation);
        fromDate->setFocus();
        return false;
    }
    const QVariant to = dateControlValue(toDate);
    if (isEmptyValue(to)) {
        MsgBox(QStringLiteral("'To Date' parameter is missing."), vbInformation);
        toDate->setFocus();
        return false;
    }
    // Runs only when both dates are present; equal dates pass. A date text that cannot be read
    // throws from dateOf.
    if (dateOf(to) < dateOf(from)) {
        MsgBox(QStringLiteral("'From' date must be earlier than 'To' date."), vbInformation);
        fromDate->setFocus();
        return false;
    }
    return true;
}

QString GetEventStatusText(int status)
{
    // Any status outside 0 to 4 gives an empty text.
    switch (status) {
    case 0:
        return QStringLiteral("Proposal");
    case 1:
        return QStringLiteral("Booked - No Contract");
    case 2:
        return QStringLiteral("Booked - With Contract");
    case 3:
        return QStringLiteral("Canceled");
    case 4:
        return QStringLiteral("Executed");
    default:
        return {};
    }
}

QString GetAccountTypeText(int accountType)
{
    switch (accountType) {
    case 0:
        return QStringLiteral("Corporate");
    case 1:
        return QStringLiteral("Social");
    default:
        return {};
    }
}

namespace {

SplashHooks &splashHooks()
{
    // A function-local static, made at first use, so the hooks exist before any other static
    // object asks for them.
    static SplashHooks hooks;
    return hooks;
}

}  // namespace

void SetSplashHooks(SplashHooks hooks)
{
    // Replaces every hook at once; a hook left out of hooks becomes unset.
    splashHooks() = std::move(hooks);
}

const SplashHooks &Splash()
{
    return splashHooks();
}

}  // namespace modCommon
