#pragma once

#include <QString>

#include <functional>

class QWidget;

// Shows a window modally and returns its result once it is hidden: 1 for OK or
// saved, 2 for cancelled (the result a window starts with). A window sets its
// result with setModalResult() or endModal(); a QDialog's accept() gives 1 and
// reject() 2.
//
// In tests a hook registered for the window's objectName runs instead of the
// event loop: the window is shown, the hook fills its controls and presses its
// buttons, and the window is hidden afterwards if the hook left it open.
namespace ui {

int runModal(QWidget *window);

void setModalResult(QWidget *window, int result);
int modalResult(const QWidget *window);
// Sets the result and hides the window, which ends runModal().
void endModal(QWidget *window, int result);

using ModalHook = std::function<void(QWidget *window)>;
// Hooks by window name; an empty hook removes the name.
void setModalHook(const QString &windowName, ModalHook hook);
void clearModalHooks();
// Asked when no hook is registered for the window's name; returns true when it
// handled the window (tests use it to refuse windows they did not expect).
using ModalInterceptor = std::function<bool(QWidget *window)>;
void setModalInterceptor(ModalInterceptor interceptor);

}  // namespace ui
