#pragma once

#include <QString>

namespace ui {

// Gives a widget built in code the object name tests and outside checks find it by.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace ui
