#pragma once

#include <functional>

// The short warning sound of input that is refused (a key a mask does not take, a text a
// list does not hold). It goes through a replaceable hook, so tests can hear it.
namespace ui {

void beep();

// A hook sounds every beep instead of the desktop (tests); an empty one puts the desktop's
// back.
using BeepHook = std::function<void()>;
void setBeepHook(BeepHook hook);

}  // namespace ui
