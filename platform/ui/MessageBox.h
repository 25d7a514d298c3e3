#pragma once

#include <QString>

#include <functional>

// Message boxes with the VB constants and results. The buttons argument adds
// one button group, one icon and one default button: vbYesNo + vbQuestion +
// vbDefaultButton2.
namespace vb {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,

    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,

    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows a message box and returns the button chosen. An empty title gives the
// application title. Text lines are separated by "\n".
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = {});

}  // namespace vb

namespace ui {

// "FEASTORA": the title of every box and window that names no other.
QString applicationTitle();

// What a message box asks; handed to the test hook and written to the journal.
struct MessageBoxRequest {
    QString prompt;
    QString title;  // already resolved: never empty
    int buttons = 0;

    int buttonGroup() const { return buttons & 0x0F; }
    int icon() const { return buttons & 0x70; }
    // 0 for the first button, 1 for the second, 2 for the third.
    int defaultButtonIndex() const { return (buttons & 0x300) >> 8; }
};

// The results a button group can give, in button order (vbYesNo: 6, 7).
QList<int> possibleResults(int buttonGroup);
// Journal and diagnostic names: "YesNo", "Question", "Yes".
QString buttonGroupName(int buttonGroup);
QString iconName(int icon);
QString resultName(int result);

// A hook answers every box instead of the user (tests). It returns one of the
// results of the box's buttons. An empty function shows real boxes again.
using MessageBoxHook = std::function<int(const MessageBoxRequest &request)>;
void setMessageBoxHook(MessageBoxHook hook);
bool hasMessageBoxHook();

// The program is ending: from now on every box is answered without being shown, as by a
// user who wants nothing done (Cancel where the box has it, else No, else its one button),
// and a box still open when it is closed gives that answer too.
void declineEveryBox();
bool everyBoxDeclined();

// Unattended runs: with FEASTORA_UI_AUTOANSWER set, every box is answered with its
// default button; set to a button's name ("OK", "Yes", "No" ...), with that button where the
// box has it. Each program calls it once at its start.
void installAutoAnswerFromEnvironment();
// The answer FEASTORA_UI_AUTOANSWER set to `setting` gives a box.
int autoAnswer(const QString &setting, const MessageBoxRequest &request);

}  // namespace ui
