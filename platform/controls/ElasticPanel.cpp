/*
 * Two small window widgets. A panel whose back colour and twip height the window sets, and an
 * arrow toggle that acts like a 0/1 check box and raises Change on every toggle.
 */
#include "platform/controls/ElasticPanel.h"

#include "platform/runtime/Twips.h"

ElasticPanel::ElasticPanel(QWidget *parent) : QFrame(parent)
{
    // Without autoFill the Window colour set in SetBackColor would not be painted.
    setAutoFillBackground(true);
    // BackColor starts as the style's window colour.
    m_back = palette().color(QPalette::Window);
}

void ElasticPanel::SetBackColor(const QColor &color)
{
    m_back = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void ElasticPanel::SetHeightTwips(int twips)
{
    m_twips = twips;
    setFixedHeight(vb::twipsToPixels(twips));
}

ArrowCheck::ArrowCheck(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setArrowType(Qt::RightArrow);
    setAutoFillBackground(true);
    // toggled fires for both clicks and setChecked, so program changes also turn the arrow and
    // raise Change.
    connect(this, &QToolButton::toggled, this, [this](bool on) {
        setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        emit Change();
    });
}

void ArrowCheck::SetValue(int value)
{
    // Any non-zero value checks the button; setting the current state again does not toggle it, so
    // no Change is raised.
    setChecked(value != 0);
}

void ArrowCheck::SetBackColor(const QColor &color)
{
    m_back = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}
