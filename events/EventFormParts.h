#pragma once

#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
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

// A box that only shows, greyed with the window's button colour.
inline void displayOnly(QWidget *box, const QPalette &window)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->setReadOnly(true);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        p->setReadOnly(true);
    else if (auto *m = qobject_cast<MaskEdit *>(box))
        m->SetReadOnly(true);
    else if (auto *n = qobject_cast<NumberEdit *>(box))
        n->SetReadOnly(true);
    else if (auto *d = qobject_cast<DateTimeEdit *>(box))
        d->SetReadOnly(true);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, window.color(QPalette::Button));
    box->setPalette(grey);
    // Tab moves past what cannot be typed into; a click still selects the text for copying.
    box->setFocusPolicy(Qt::ClickFocus);
    for (QWidget *child : box->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::ClickFocus);
}

}  // namespace EventForms
