#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>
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

// The small dialogs' body: their frame of parts above "&OK" (the default button) and "&Cancel".
inline void partsDialog(QDialog *dialog, QWidget *frame, QPushButton **ok, QPushButton **cancel)
{
    *ok = new QPushButton(QStringLiteral("&OK"), dialog);
    (*ok)->setObjectName(QStringLiteral("cmdOK"));
    (*ok)->setDefault(true);
    *cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    (*cancel)->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, dialog);
    buttons->addButton(*ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(*cancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(frame);
    layout->addWidget(buttons);
}

}
