/*
 * Builds the calendar control's modal about dialog and its property page. The dialog shows an icon
 * painted in code, with two lines of text beside it and an OK button that accepts it. The property
 * page holds only a note, because the control has nothing to set on it.
 */
#include "calendar/CalendarAbout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace calendar {
namespace {

// The control's icon: a small month sheet.
QPixmap controlIcon()
{
    // Drawn at a fixed 32 by 32 on a transparent ground, so only the painted sheet shows around
    // the label.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(3, 5, 25, 23);
    // The filled strip is the sheet's title band, one pixel inside the outline on the left and
    // top.
    p.fillRect(4, 6, 24, 6, QColor(0, 0, 128));
    // The dots form 4 rows of 5, at a 4-pixel step across and a 3-pixel step down; the first dot
    // sits at (6, 14).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            p.fillRect(6 + c * 4, 14 + r * 3, 2, 2, Qt::black);
    return pm;
}

}  // namespace

void showAboutBox(QWidget *parent)
{
    // The dialog lives on the stack: exec() blocks until it closes, and every widget parented to
    // it goes with it on return.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgAbout"));
    dialog.setWindowTitle(QStringLiteral("About Calendar Control"));
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPointSize(8);
    dialog.setFont(small);
    auto *icon = new QLabel(&dialog);
    icon->setPixmap(controlIcon());
    auto *text = new QVBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("Calendar Control, Version 1.0"), &dialog));
    text->addWidget(new QLabel(QStringLiteral("A month calendar for FEASTORA."), &dialog));
    auto *row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(text, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    // The button gets its own object name so it can be found by name, apart from its text.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    dialog.exec();
}

// The page only shows a note and a stretch below it, so the text stays at the top when the page
// grows.
CCalendarPropPage::CCalendarPropPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CCalendarPropPage"));
    setWindowTitle(caption());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The calendar has no properties to set on this page."), this));
    layout->addStretch();
}

}  // namespace calendar
