#pragma once

class ElasticPanel;
class ArrowCheck;
class QLabel;
class QWidget;

namespace views {

// Shows or folds an options panel by its expand button: expanded, the panel and the button
// take the button-face colour (system colour 15), the frame shows and the panel is as high
// as the frame's bottom plus 90 twips; folded, both take the workspace colour (system
// colour 12), the frame hides and the panel is the button's height plus 60 twips. The hint
// shows only while the panel is folded.
void ArrangeOptionsPanel(ElasticPanel *panel, ArrowCheck *chkOptions, QWidget *fraOptions, QLabel *lblOptions);

}  // namespace views
