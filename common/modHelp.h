#pragma once

class QString;
class QWidget;

namespace desktop {
class HelpViewer;
}  // namespace desktop

// Binds the help file ftora700.hlp of the program folder to the main window and
// opens its contents, its search and single topics in the help window, which
// the main window owns.
namespace modHelp {

// Keeps the owner window and sets the help file.
void InitHelp(QWidget *owner);
// Closes the help window of this program.
void CloseHelp();
void ShowHelpContext(int topic);
void ShowHelpContents();
void ShowHelpSearch();

// The topic of the "Technical Support..." commands.
constexpr int kTechnicalSupportTopic = 2640;

// The help window while it is open (nullptr otherwise).
desktop::HelpViewer *HelpWindow();
// The help file in use: the program folder's ftora700.hlp.
QString HelpFilePath();

}  // namespace modHelp
