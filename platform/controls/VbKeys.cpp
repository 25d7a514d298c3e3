/*
 * Forwards a Qt key event's key and modifiers to the runtime's overloads that take them.
 */
#include "platform/controls/VbKeys.h"

#include <QKeyEvent>

namespace VbKeys {

int keyCode(const QKeyEvent *event)
{
    return keyCode(event->key());
}

int shiftState(const QKeyEvent *event)
{
    return shiftState(event->modifiers());
}

}  // namespace VbKeys
