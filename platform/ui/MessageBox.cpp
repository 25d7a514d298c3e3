/*
 * Answers VB-style message boxes and journals each one. MsgBox decodes the buttons argument
 * through MessageBoxRequest and then picks the answer in a fixed order: the decline flag first,
 * then a test hook whose answer is forced into the box's possible results, then a real QMessageBox
 * built by showRealBox. The hook and the decline flag are process-wide. Once the flag is set,
 * nothing here clears it, and it also overrides a real box that is still open when the flag is
 * set. The name helpers map VB numbers to the texts used by the journal and the auto-answer
 * setting.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/Journal.h"

#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

namespace {

ui::MessageBoxHook &messageBoxHook()
{
    static ui::MessageBoxHook hook;
    return hook;
}

// Read both before a box is shown and again after a real box closes.
bool g_declineEveryBox = false;

// Cancel where offered, else No, else the first button: YesNoCancel gives Cancel, YesNo gives No,
// and AbortRetryIgnore gives Abort. possibleResults never returns an empty list, so first() has an
// element.
int declinedAnswer(const QList<int> &results)
{
    if (results.contains(vb::vbCancel))
        return vb::vbCancel;
    if (results.contains(vb::vbNo))
        return vb::vbNo;
    return results.first();
}

// Every result that possibleResults can give is listed here; any other number maps to NoButton.
QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case vb::vbOK:
        return QMessageBox::Ok;
    case vb::vbCancel:
        return QMessageBox::Cancel;
    case vb::vbAbort:
        return QMessageBox::Abort;
    case vb::vbRetry:
        return QMessageBox::Retry;
    case vb::vbIgnore:
        return QMessageBox::Ignore;
    case vb::vbYes:
        return QMessageBox::Yes;
    case vb::vbNo:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Any value other than the four icon constants, including 0, gives no icon.
QMessageBox::Icon messageIcon(int icon)
{
    switch (icon) {
    case vb::vbCritical:
        return QMessageBox::Critical;
    case vb::vbQuestion:
        return QMessageBox::Question;
    case vb::vbExclamation:
        return QMessageBox::Warning;
    case vb::vbInformation:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

bool anyWindowKeptOnTop()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

int showRealBox(const ui::MessageBoxRequest &request)
{
    const QList<int> results = ui::possibleResults(request.buttonGroup());
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(messageIcon(request.icon()), request.title, request.prompt, QMessageBox::NoButton, parent);
    // A box must never open under a window of the program: when one is kept on top, so is
    // the box.
    if (anyWindowKeptOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QList<QAbstractButton *> buttons;
    for (int result : results)
        buttons.append(box.addButton(standardButton(result)));
    // Clamped to the last button, so a default index of 2 (vbDefaultButton3) on a two-button box
    // gives index 1.
    const int defaultIndex = qMin(request.defaultButtonIndex(), int(buttons.size()) - 1);
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(defaultIndex)));
    // Escape means Cancel where there is one, OK on a box with OK alone.
    if (results.contains(vb::vbCancel))
        box.setEscapeButton(buttons.at(results.indexOf(vb::vbCancel)));
    else if (results.size() == 1)
        box.setEscapeButton(buttons.first());
    box.exec();
    // Checked after exec, so a box that was still open when the decline began answers as declined,
    // whichever button closed it.
    if (g_declineEveryBox)
        return declinedAnswer(results);
    // clickedButton is null when the box closed without a button, which gives -1 here.
    const int index = buttons.indexOf(box.clickedButton());
    if (index >= 0)
        return results.at(index);
    // Closed without a button: the escape answer, else the default one.
    return results.contains(vb::vbCancel) ? vb::vbCancel : results.at(defaultIndex);
}

}  // namespace

namespace vb {

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    ui::MessageBoxRequest request;
    request.prompt = prompt;
    request.title = title.isEmpty() ? ui::applicationTitle() : title;
    request.buttons = buttons;

    // The answers this box's buttons allow; they drive declining and also validate a hook's
    // answer.
    const QList<int> allowed = ui::possibleResults(request.buttonGroup());
    int answer;
    if (g_declineEveryBox) {
        answer = declinedAnswer(allowed);
    } else if (const ui::MessageBoxHook &hook = messageBoxHook()) {
        answer = hook(request);
        // A hook answer the box could not give becomes Cancel where the box has it, else the first
        // button. For example, vbYes on an OKCancel box yields vbCancel.
        if (!allowed.contains(answer))
            answer = allowed.contains(vbCancel) ? vbCancel : allowed.first();
    } else {
        answer = showRealBox(request);
    }

    QJsonObject entry;
    entry.insert(QStringLiteral("type"), QStringLiteral("msgbox"));
    entry.insert(QStringLiteral("title"), request.title);
    entry.insert(QStringLiteral("icon"), ui::iconName(request.icon()));
    entry.insert(QStringLiteral("buttons"), ui::buttonGroupName(request.buttonGroup()));
    // Journaled one-based, so vbDefaultButton2 appears as 2.
    entry.insert(QStringLiteral("defaultButton"), request.defaultButtonIndex() + 1);
    entry.insert(QStringLiteral("text"), request.prompt);
    entry.insert(QStringLiteral("answer"), ui::resultName(answer));
    entry.insert(QStringLiteral("result"), answer);
    ui::writeJournal(entry);
    return answer;
}

}  // namespace vb

namespace ui {

QString applicationTitle()
{
    return QStringLiteral("FEASTORA");
}

// Any value but the five group constants, including vbOKOnly, gives the single OK button.
QList<int> possibleResults(int buttonGroup)
{
    using namespace vb;
    switch (buttonGroup) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

QString buttonGroupName(int buttonGroup)
{
    using namespace vb;
    switch (buttonGroup) {
    case vbOKCancel:
        return QStringLiteral("OKCancel");
    case vbAbortRetryIgnore:
        return QStringLiteral("AbortRetryIgnore");
    case vbYesNoCancel:
        return QStringLiteral("YesNoCancel");
    case vbYesNo:
        return QStringLiteral("YesNo");
    case vbRetryCancel:
        return QStringLiteral("RetryCancel");
    default:
        return QStringLiteral("OKOnly");
    }
}

QString iconName(int icon)
{
    using namespace vb;
    switch (icon) {
    case vbCritical:
        return QStringLiteral("Critical");
    case vbQuestion:
        return QStringLiteral("Question");
    case vbExclamation:
        return QStringLiteral("Exclamation");
    case vbInformation:
        return QStringLiteral("Information");
    default:
        return QStringLiteral("None");
    }
}

// Any other number is named by its digits, so the journal still records it.
QString resultName(int result)
{
    using namespace vb;
    switch (result) {
    case vbOK:
        return QStringLiteral("OK");
    case vbCancel:
        return QStringLiteral("Cancel");
    case vbAbort:
        return QStringLiteral("Abort");
    case vbRetry:
        return QStringLiteral("Retry");
    case vbIgnore:
        return QStringLiteral("Ignore");
    case vbYes:
        return QStringLiteral("Yes");
    case vbNo:
        return QStringLiteral("No");
    default:
        return QString::number(result);
    }
}

void setMessageBoxHook(MessageBoxHook hook)
{
    messageBoxHook() = std::move(hook);
}

bool hasMessageBoxHook()
{
    return bool(messageBoxHook());
}

void declineEveryBox()
{
    g_declineEveryBox = true;
}

bool everyBoxDeclined()
{
    return g_declineEveryBox;
}

// Compares the setting, ignoring case, with the names of this box's buttons. A setting that names
// none of them, such as "Yes" on an OKOnly box, gives the default button; a default index beyond
// the buttons falls back to the first button, not the last as the real box does.
int autoAnswer(const QString &setting, const MessageBoxRequest &request)
{
    const QList<int> results = possibleResults(request.buttonGroup());
    for (int result : results)
        if (resultName(result).compare(setting, Qt::CaseInsensitive) == 0)
            return result;
    return results.value(request.defaultButtonIndex(), results.first());
}

// An unset or empty variable leaves any installed hook untouched; otherwise the current hook is
// replaced with one that captures the setting.
void installAutoAnswerFromEnvironment()
{
    const QString setting = qEnvironmentVariable("FEASTORA_UI_AUTOANSWER");
    if (setting.isEmpty())
        return;
    setMessageBoxHook([setting](const MessageBoxRequest &request) { return autoAnswer(setting, request); });
}

}  // namespace ui
