/*
 * Folds or unfolds an options strip according to its expand button, setting colours, visibility
 * and the panel height.
 */
#include "views/OptionsPanel.h"

#include "platform/controls/ElasticPanel.h"
#include "platform/runtime/Twips.h"

#include <QLabel>
#include <QLayout>
#include <QPalette>

namespace views {

void ArrangeOptionsPanel(ElasticPanel *panel, ArrowCheck *chkOptions, QWidget *fraOptions, QLabel *lblOptions)
{
    // Any value of the button other than 1 counts as folded.
    const bool expanded = chkOptions->Value() == 1;
    const QColor back = panel->palette().color(expanded ? QPalette::Button : QPalette::Dark);
    panel->SetBackColor(back);
    chkOptions->SetBackColor(back);
    fraOptions->setVisible(expanded);
    lblOptions->setVisible(!expanded);
    // A panel without a layout counts a top margin of 0; the pixel height is converted to twips
    // before the 90 or 60 twips are added.
    const int top = panel->layout() ? panel->layout()->contentsMargins().top() : 0;
    if (expanded)
        panel->SetHeightTwips(vb::pixelsToTwips(top + fraOptions->sizeHint().height()) + 90);
    else
        panel->SetHeightTwips(vb::pixelsToTwips(top + chkOptions->sizeHint().height()) + 60);
}

}  // namespace views
