#pragma once

#include "platform/runtime/KeyCodes.h"

class QKeyEvent;

// The key code and shift state of a key event, from the one table of platform/runtime.
namespace VbKeys {
int keyCode(const QKeyEvent *event);
int shiftState(const QKeyEvent *event);
}  // namespace VbKeys
