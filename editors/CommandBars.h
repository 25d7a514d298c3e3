#pragma once

#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The menus and toolbar of the windows that edit one record (the record editors, the event
// editor and the payments dialog).
namespace CommandBars {

struct Bars {
    QVBoxLayout *layout;
    QMenuBar *menuBar;  // mnuBar
    QToolBar *toolBar;  // text beside small icons
};
// The window's layout with the menu bar above it and the toolbar first in it.
Bars addBars(QWidget *window, const char *toolBarName);

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption);
QMenu *addMenu(QMenu *parent, const char *name, const QString &caption);
// A menu item that runs f; a failure is reported under procedureName.
QAction *addCommand(QWidget *window, QMenu *menu, const char *name, const QString &caption,
                    const QString &procedureName, std::function<void()> f);

struct Tool {
    const char *key;
    const char *caption;  // short, beside the icon
    const char *tip;
    QStyle::StandardPixmap icon;
};
QAction *addTool(QWidget *window, QToolBar *bar, const Tool &tool);

// Help with Contents, Search, Obtaining Technical Support (supportName) and About, each
// reported under "<form>.<item name>".
QMenu *addHelpMenu(QWidget *window, QMenuBar *bar, const QString &formName, const char *supportName,
                   const QString &searchCaption = QStringLiteral("&Search For Help On..."));

}  // namespace CommandBars
