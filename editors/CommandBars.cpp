/*
 * Builds the menu bar, toolbar and menus of the record windows. addBars gives the window its
 * top-level layout, so it must run before anything else sets one, and returns the pieces for the
 * caller to fill. Menu commands run their function through vb::guard with the window as connection
 * context; tools get no command here, so the caller connects each tool's action.
 */
#include "editors/CommandBars.h"

#include "common/modCommon.h"
#include "common/modHelp.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Guard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace CommandBars {

Bars addBars(QWidget *window, const char *toolBarName)
{
    auto *layout = new QVBoxLayout(window);
    // No top margin, so the toolbar sits right under the menu bar; 6 pixels on the other sides.
    layout->setContentsMargins(6, 0, 6, 6);
    auto *menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("mnuBar"));
    // setMenuBar puts the bar above every item of the layout, outside its margins.
    layout->setMenuBar(menuBar);
    auto *toolBar = new QToolBar(window);
    toolBar->setObjectName(QString::fromLatin1(toolBarName));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setIconSize(QSize(16, 16));
    layout->addWidget(toolBar);
    return {layout, menuBar, toolBar};
}

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *m = bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

QMenu *addMenu(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

QAction *addCommand(QWidget *window, QMenu *menu, const char *name, const QString &caption,
                    const QString &procedureName, std::function<void()> f)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, window, vb::guard(procedureName, std::move(f)));
    return a;
}

QAction *addTool(QWidget *window, QToolBar *bar, const Tool &tool)
{
    // The icon comes from the window's style; the caption shows beside it because addBars set that
    // button style.
    QAction *a = bar->addAction(window->style()->standardIcon(tool.icon), QString::fromLatin1(tool.caption));
    a->setObjectName(QString::fromLatin1(tool.key));
    a->setToolTip(QString::fromLatin1(tool.tip));
    // A tool button takes no focus: a number still being typed is taken before its command,
    // as a click anywhere else would take it.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
        QObject::connect(button, &QToolButton::pressed, window, [] { NumberEdit::CommitFocused(); });
    return a;
}

QMenu *addHelpMenu(QWidget *window, QMenuBar *bar, const QString &formName, const char *supportName,
                   const QString &searchCaption)
{
    // proc lives only for this call, so formName is taken by reference; "mnuHelpAbout" gives
    // "<form>.mnuHelpAbout".
    const auto proc = [&](const char *name) { return formName + QLatin1Char('.') + QString::fromLatin1(name); };
    QMenu *help = addMenu(bar, "mnuHelp", QStringLiteral("&Help"));
    addCommand(window, help, "mnuHelpContents", QStringLiteral("&Contents..."), proc("mnuHelpContents"),
               [] { modHelp::ShowHelpContents(); });
    addCommand(window, help, "mnuHelpSearch", searchCaption, proc("mnuHelpSearch"), [] { modHelp::ShowHelpSearch(); });
    // supportName is both the item's object name and the last part of its reported name.
    addCommand(window, help, supportName, QStringLiteral("&Obtaining Technical Support..."), proc(supportName),
               [] { modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic); });
    help->addSeparator();
    addCommand(window, help, "mnuHelpAbout", QStringLiteral("&About FEASTORA..."), proc("mnuHelpAbout"),
               [] { modCommon::ShowAbout(); });
    return help;
}

}  // namespace CommandBars
