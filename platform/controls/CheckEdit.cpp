/*
 * Extends QCheckBox with a 0/1 Value and signals: every toggle, whether by the user or by
 * SetValue, raises Click, and CheckEdit also raises Change. Key presses raise KeyDown before the
 * usual handling.
 */
#include "platform/controls/CheckEdit.h"

#include "platform/controls/VbKeys.h"

#include <QKeyEvent>

CheckBox::CheckBox(QWidget *parent) : CheckBox(QString(), parent)
{
}

CheckBox::CheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, [this](bool) { emit Click(); });
}

void CheckBox::SetValue(int value)
{
    // Any nonzero value ticks the box, for example -1 or 2.
    setChecked(value != 0);
}

void CheckBox::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(VbKeys::keyCode(event), VbKeys::shiftState(event));
    QCheckBox::keyPressEvent(event);
}

CheckEdit::CheckEdit(QWidget *parent) : CheckEdit(QString(), parent)
{
}

CheckEdit::CheckEdit(const QString &caption, QWidget *parent) : CheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, [this](bool) { emit Change(); });
}
