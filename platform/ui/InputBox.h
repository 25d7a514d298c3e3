#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ui {

struct InputBoxRequest {
    QString prompt;
    QString title;  // already resolved: never empty
    QString defaultText;
};

// Asks for one line of text; no value when the user cancels.
std::optional<QString> getText(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

// Tests answer input boxes instead of the user (no value = Cancel).
using InputBoxHook = std::function<std::optional<QString>(const InputBoxRequest &request)>;
void setInputBoxHook(InputBoxHook hook);

}  // namespace ui

namespace vb {

// As the run time has it: Cancel gives an empty text.
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

}  // namespace vb
