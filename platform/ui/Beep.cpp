/*
 * Sounds the refusal beep through a replaceable hook kept in a static, else through the desktop's
 * own beep.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace ui {

namespace {

BeepHook &hook()
{
    static BeepHook h;
    return h;
}

}  // namespace

void beep()
{
    if (hook())
        hook()();
    else
        QApplication::beep();
}

void setBeepHook(BeepHook h)
{
    hook() = std::move(h);
}

}  // namespace ui
