#pragma once

#include "platform/ui/OkCancelRow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// Pages of label and control rows.
namespace EditorLayout {

inline const QString kPhoneMask = QStringLiteral("(###) ###-#### ext #####");
inline const QString kFaxMask = QStringLiteral("(###) ###-####");

// A grid on the page with the labels' column kept narrow.
inline QGridLayout *grid(QWidget *page)
{
    auto *g = new QGridLayout(page);
    g->setColumnStretch(1, 1);
    return g;
}

// One row: the label in column col, the control spanning span columns beside it.
inline void row(QGridLayout *g, int r, QWidget *labelOrButton, QWidget *control, int col = 0, int span = 1)
{
    if (labelOrButton)
        g->addWidget(labelOrButton, r, col, Qt::AlignLeft | Qt::AlignVCenter);
    g->addWidget(control, r, col + 1, 1, span);
}

namespace detail {

inline void collectInLayoutOrder(QLayout *layout, QList<QWidget *> &out)
{
    QList<QLayoutItem *> items;
    for (int i = 0; i < layout->count(); ++i)
        items.append(layout->itemAt(i));
    if (auto *g = qobject_cast<QGridLayout *>(layout)) {
        // A grid reads row by row, each row from left to right.
        std::stable_sort(items.begin(), items.end(), [g](QLayoutItem *a, QLayoutItem *b) {
            int ra, ca, rb, cb, span;
            g->getItemPosition(g->indexOf(a), &ra, &ca, &span, &span);
            g->getItemPosition(g->indexOf(b), &rb, &cb, &span, &span);
            return ra != rb ? ra < rb : ca < cb;
        });
    }
    for (QLayoutItem *item : items) {
        if (QWidget *w = item->widget()) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                out.append(w);
            if (w->layout())
                collectInLayoutOrder(w->layout(), out);
        } else if (QLayout *inner = item->layout()) {
            collectInLayoutOrder(inner, out);
        }
    }
}

}  // namespace detail

// Sets the tab order of the window to the order in which its layouts read: grids row by
// row, boxes in their order, the controls inside a frame or page where the frame stands.
inline void tabInReadingOrder(QWidget *window)
{
    if (!window->layout())
        return;
    QList<QWidget *> order;
    detail::collectInLayoutOrder(window->layout(), order);
    QList<QWidget *> unique;
    for (QWidget *w : std::as_const(order))
        if (!unique.contains(w))
            unique.append(w);
    for (qsizetype i = 0; i + 1 < unique.size(); ++i)
        QWidget::setTabOrder(unique.at(i), unique.at(i + 1));
}

// The small dialogs' body: their frame of parts above "&OK" (the default button) and "&Cancel".
inline void partsDialog(QDialog *dialog, QWidget *frame, QPushButton **ok, QPushButton **cancel)
{
    const ui::OkCancelRow buttons = ui::okCancelRow(dialog);
    *ok = buttons.ok;
    *cancel = buttons.cancel;
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(frame);
    layout->addLayout(buttons.layout);
}

}  // namespace EditorLayout
