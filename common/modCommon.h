#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class clsApplication;
class clsAlarms;

// The services every window of the main program calls: failure reporting and
// the error log, the standard questions, per-user settings and data folder,
// desktop starts of files and web addresses, the open-file dialog, shared checks
// and texts. Also the program's shared state.
namespace modCommon {

// The one application object of the business library; set once at start.
extern std::shared_ptr<clsApplication> g_objApp;
// The pending task reminders; empty until the first load.
extern std::shared_ptr<clsAlarms> g_colAlarms;

// ---- failure reporting (call inside a catch block: they read the error in flight)

// A business error of the library is shown with its own description and not
// logged; every other failure goes to ShowUnexpectedError.
void HandleError(const QString &procedureName);
// Shows the long failure message and appends a log line. The description is
// that of the error in flight.
void ShowUnexpectedError(std::int32_t number, const QString &procedureName);
// Appends one line to fa300Err.log in the program folder; failures are ignored.
void WriteErrorLog(std::int32_t number, const QString &description, const QString &procedureName);
// The log line without its line end: #yyyy-mm-dd hh:mm:ss#,number,"description","procedure".
QString FormatErrorLogLine(const QDateTime &when, std::int32_t number, const QString &description,
                           const QString &procedureName);
// Lists the descriptions of the broken rules under "Validation Failure".
void ShowBrokenRules(const QStringList &descriptions);
// Any collection whose items (pointers) have Description(), such as the library's clsBrokenRules.
template <class Rules>
void ShowBrokenRules(const Rules &rules)
{
    QStringList descriptions;
    for (const auto &rule : rules)
        descriptions.append(rule->Description());
    ShowBrokenRules(descriptions);
}
// Makes guarded slots and the application's last net report through HandleError.
void InstallErrorReporter();
// Inside a catch block: True when the failure in flight is the library's refusal to
// overwrite what another user stored after the record was read.
bool IsChangedByAnotherUser();
// Inside a catch block: True when the failure in flight is the library's refusal to save a
// record that another user deleted after it was read.
bool IsDeletedByAnotherUser();
// Says so (the library's sentence) and asks whether to reload the record, dropping the
// user's changes (True), or to go on editing (False, the default: nothing is dropped
// unasked).
bool AskReloadChangedRecord();

// ---- standard questions

bool ConfirmDelete(const QString &prompt);
// 6 Yes, 7 No, 2 Cancel.
int AskYesNoCancel(const QString &prompt);

// ---- settings and folders

// The setting under "FEASTORA\7"; def when missing; an empty value after a reported failure.
QVariant GetRegistryEntry(const QString &section, const QString &key, const QVariant &def = {});
bool SetRegistryEntry(const QString &section, const QString &key, const QVariant &value);
// The per-user data folder, ending in "/"; created by whoever first writes into it.
QString GetUserAppDataDir();

// ---- desktop

// Performs the operation ("open") on a file, folder or address. A program is
// started with the parameters split into an argument list, never through a shell.
bool ShellExecuteFile(const QString &operation, const QString &file, const QString &parameters = {},
                      const QString &folder = {});
// Opens a web address; "http://" goes in front of an address without a scheme.
bool OpenWebPage(const QString &address);
// Closes the window as its close box would.
void CloseWindow(QWidget *window);
// The shared open-file dialog; true and the chosen path when the user chose a file.
bool ShowOpenFileDialog(const QString &title, const QString &filter, const QString &initialFolder,
                        QString *chosenPath = nullptr);

// ---- checks and texts

// Checks a date range typed in two date controls (see ValidateDateRange in modCommon.cpp for
// what a control must offer); reports the first problem, moves the focus to it, returns false.
bool ValidateDateRange(QWidget *fromDate, QWidget *toDate);
QString GetEventStatusText(int status);
QString GetAccountTypeText(int accountType);

// ---- the program's start

// The splash window, which the start-up lends the shared services while it runs: a failure
// closes it before its message shows, and the sign-in dialog stands below it. Without hooks
// (tests, or after the start) there is no splash.
struct SplashHooks {
    std::function<void()> close;
    std::function<QRect()> geometry;  // where it stands on the screen; empty when not shown
};
void SetSplashHooks(SplashHooks hooks);
const SplashHooks &Splash();

}  // namespace modCommon

// Sign-in, levels, components, the about window and the task reminders.
#include "common/modCommonSession.h"
