/*
 * Asks for one line of text through a test hook when one is set, else through Qt's input dialog,
 * and journals the question and the answer either way. An empty title is resolved before the hook
 * sees the request, and the vb wrapper turns Cancel into an empty text.
 */
#include "platform/ui/InputBox.h"

#include "platform/ui/Journal.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QJsonObject>
#include <QJsonValue>

namespace {

ui::InputBoxHook &inputBoxHook()
{
    static ui::InputBoxHook hook;
    return hook;
}

}  // namespace

namespace ui {

std::optional<QString> getText(const QString &prompt, const QString &title, const QString &defaultText)
{
    // The title is resolved here so that the hook, the dialog and the journal all see the same
    // non-empty title.
    InputBoxRequest request{prompt, title.isEmpty() ? applicationTitle() : title, defaultText};
    std::optional<QString> answer;
    if (const InputBoxHook &hook = inputBoxHook()) {
        answer = hook(request);
    } else {
        QWidget *parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, request.title, request.prompt, QLineEdit::Normal, request.defaultText, &ok);
        // ok is false on Cancel, which leaves the answer without a value instead of holding the
        // returned text.
        if (ok)
            answer = text;
    }

    QJsonObject entry;
    entry.insert(QStringLiteral("type"), QStringLiteral("inputbox"));
    entry.insert(QStringLiteral("title"), request.title);
    entry.insert(QStringLiteral("text"), request.prompt);
    entry.insert(QStringLiteral("default"), request.defaultText);
    // A null answer marks Cancel, which keeps it apart from an accepted empty entry.
    entry.insert(QStringLiteral("answer"), answer ? QJsonValue(*answer) : QJsonValue());
    writeJournal(entry);
    return answer;
}

void setInputBoxHook(InputBoxHook hook)
{
    inputBoxHook() = std::move(hook);
}

}  // namespace ui

namespace vb {

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // Both Cancel and an accepted empty entry give an empty text here.
    return ui::getText(prompt, title, defaultText).value_or(QString());
}

}  // namespace vb
