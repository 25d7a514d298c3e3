#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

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

}
