#pragma once

#include "platform/controls/DateTimeEdit.h"

#include <QLabel>
#include <QString>

namespace EventForms {

// A caption whose access key moves the focus to its control; named when tests or code look it up.
inline QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

// A time box showing hours and minutes the way the event windows show times.
inline DateTimeEdit *timeEdit(QWidget *parent, const char *name)
{
    auto *edit = new DateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDisplayFormat(QStringLiteral("h:nn ap"));
    return edit;
}

}
