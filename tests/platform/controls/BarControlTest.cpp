// The bar control as the main window uses it: linked tools, stand-alone run-time tools,
// the check mark, unknown names, and files dropped on the navigator.
#include "platform/controls/BarControl.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Builds one bar on a main window with a popup band, a toolbar band and a navigator band that
// holds two groups. It records the name of each clicked tool and each drop as "band:text", with an
// empty band name when the signal carries no band.
class BarControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = new BarControl(&window);
        menu = bar->addBand(QStringLiteral("mnuMainView"), QStringLiteral("View"), BarBand::Kind::Popup);
        toolbar = bar->addBand(QStringLiteral("tlbMain"), QStringLiteral("Main Toolbar"), BarBand::Kind::Toolbar);
        nav = bar->addBand(QStringLiteral("Shortcuts"), QStringLiteral("Shortcuts"), BarBand::Kind::Navigator);
        sales = nav->addGroup(QStringLiteral("Sales"), QStringLiteral("Sales"));
        apps = nav->addGroup(QStringLiteral("Applications"), QStringLiteral("Applications"));
        QObject::connect(bar, &BarControl::toolClick, [this](BarTool *t) { clicked << t->name(); });
        QObject::connect(bar, &BarControl::dataDrop, [this](BarBand *b, const QString &text) {
            dropped << (b ? b->name() : QString()) + QLatin1Char(':') + text;
        });
    }

    QMainWindow window;
    BarControl *bar = nullptr;
    BarBand *menu = nullptr;
    BarBand *toolbar = nullptr;
    BarBand *nav = nullptr;
    BarBand *sales = nullptr;
    BarBand *apps = nullptr;
    QStringList clicked;
    QStringList dropped;
};

// Two tools named "Grouping" in different bands share enabled, checked and visible state, and
// bar->tool() returns the first one added, the menu entry.
TEST_F(BarControlTest, ToolsOfOneNameStayInStepAndRunTimeEntriesStandAlone)
{
    BarTool *menuEntry = menu->addTool(QStringLiteral("Grouping"), QStringLiteral("&Grouping"));
    BarTool *button = toolbar->addTool(QStringLiteral("Grouping"), QStringLiteral("Grouping"));
    EXPECT_EQ(bar->tool(QStringLiteral("Grouping")), menuEntry);
    bar->tool(QStringLiteral("Grouping"))->setEnabled(false);
    EXPECT_FALSE(button->action()->isEnabled());
    button->setEnabled(true);
    button->setChecked(true);
    EXPECT_TRUE(menuEntry->action()->isChecked());
    EXPECT_EQ(menuEntry->caption(), QStringLiteral("&Grouping"));  // captions stay their own
    button->setVisible(false);
    EXPECT_FALSE(menuEntry->action()->isVisible());

    // These two tools share the name "Interface" but are added with the extra arguments 11000 and
    // false, and each keeps its own enabled state and tag.
    BarTool *a = menu->addTool(QStringLiteral("Interface"), QStringLiteral("A..."), 11000, false);
    BarTool *b = menu->addTool(QStringLiteral("Interface"), QStringLiteral("B..."), 11000, false);
    a->setTag(QStringLiteral("x.A"));
    b->setTag(QStringLiteral("x.B"));
    a->setEnabled(false);
    EXPECT_TRUE(b->enabled());
    EXPECT_EQ(b->tag(), QStringLiteral("x.B"));

    // Unknown names throw AppError from both lookups. A band lookup also finds a navigator group
    // by its name.
    EXPECT_THROW(bar->tool(QStringLiteral("Nothing")), AppError);
    EXPECT_THROW(bar->band(QStringLiteral("Nothing")), AppError);
    EXPECT_EQ(bar->band(QStringLiteral("Applications")), apps);
}

TEST_F(BarControlTest, AClickLeavesTheMarkToTheHandlerAndDisabledToolsDoNotClick)
{
    BarTool *t = menu->addTool(QStringLiteral("Filtering"), QStringLiteral("&Filtering"));
    // The tool is checked before the click, so the check below shows that the trigger did not
    // toggle the mark off.
    t->setChecked(true);
    t->action()->trigger();  // Qt would flip a checkable action by itself
    EXPECT_TRUE(t->checked());
    EXPECT_TRUE(t->action()->isChecked());
    // The one trigger reached toolClick exactly once.
    EXPECT_EQ(clicked, QStringList{"Filtering"});
    t->setEnabled(false);
    // Clicking a disabled tool emits nothing, and neither does clicking a separator, although the
    // separator is still found by name.
    bar->click(t);
    EXPECT_EQ(clicked.size(), 1);
    BarTool *separator = menu->addSeparator(QStringLiteral("PopupSeparator2"));
    bar->click(separator);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(bar->tool(QStringLiteral("PopupSeparator2")), separator);
}

TEST_F(BarControlTest, FilesDropOnTheNavigatorOnlyWhileItsFlagsAllowIt)
{
    window.resize(600, 500);
    window.show();
    // The navigator's drop target is found by its object name once the window is shown.
    QWidget *panel = window.findChild<QWidget *>(QStringLiteral("ShortcutsPanel"));
    ASSERT_TRUE(panel);
    nav->setCurrentGroup(apps);
    EXPECT_EQ(nav->currentGroup(), apps);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/menu card.odt")),
                  QUrl::fromLocalFile(QStringLiteral("/usr/bin/gedit"))});
    // Drops land in the middle of the Applications group's widget, the group made current above.
    const QPoint at = apps->widget()->geometry().center();
    // Sends a drag-enter and then a drop to the panel, and reports whether the drop was accepted.
    auto drop = [&] {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &enter);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &event);
        return event.isAccepted();
    };
    // Flags of 2052 without kAcceptDrops refuse the drop, and no dataDrop is emitted.
    nav->setFlags(2052);
    EXPECT_FALSE(drop());
    EXPECT_TRUE(dropped.isEmpty());
    nav->setFlags(2052 | BarBand::kAcceptDrops);
    EXPECT_TRUE(drop());
    // Each URL arrives as its own dataDrop, in the order of the mime data, as a local path, with
    // the current group as its band.
    EXPECT_EQ(dropped, (QStringList{"Applications:/tmp/menu card.odt", "Applications:/usr/bin/gedit"}));

    // Entering is accepted even where nothing may be dropped, so the moves keep coming.
    nav->setFlags(2052);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
}

TEST_F(BarControlTest, ALongCaptionIsCutToTheBarsWidthAndTheOpenViewIsMarked)
{
    // The caption is well over a hundred characters long: 53 characters of words followed by 60
    // x's.
    const QString longName =
        QStringLiteral("Quarterly catering contracts of the northern region ") + QString(60, QLatin1Char('x'));
    BarTool *events = sales->addTool(QStringLiteral("Events"), QStringLiteral("Events"));
    BarTool *shortcut = sales->addTool(longName, longName);
    window.setCentralWidget(new QWidget);
    window.resize(700, 500);
    window.show();
    // Processing events lets the layout settle before any sizes are measured.
    QCoreApplication::processEvents();

    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("Shortcuts"));
    ASSERT_TRUE(dock);
    // The dock stays under 300 pixels wide despite the long caption, and no horizontal scroll bar
    // appears.
    EXPECT_LT(dock->width(), 300);
    auto *scroll = dock->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // Group headers keep their whole caption inside the bar.
    for (const char *header : {"Sales", "Applications"}) {
        auto *button = dock->findChild<QPushButton *>(QString::fromLatin1(header));
        ASSERT_TRUE(button) << header;
        EXPECT_LE(button->width(), scroll->viewport()->width()) << header;
        // Each header button is at least as wide as its text and no wider than the scroll area's
        // viewport.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(QString::fromLatin1(header))) << header;
    }
    QToolButton *longButton = nullptr;
    // Finds the tool button shown for the long shortcut by matching its default action.
    for (QToolButton *b : dock->findChildren<QToolButton *>())
        if (b->defaultAction() == shortcut->action())
            longButton = b;
    ASSERT_TRUE(longButton);
    // The full caption stays reachable as the tooltip, while the button itself fits within the
    // viewport.
    EXPECT_EQ(longButton->toolTip(), longName);
    EXPECT_LE(longButton->width(), scroll->viewport()->width());

    // The open view's button is marked, and only that one.
    auto marked = [&] {
        QStringList names;
        for (QToolButton *b : dock->findChildren<QToolButton *>())
            if (b->property("current").toBool())
                names << b->defaultAction()->objectName();
        return names;
    };
    EXPECT_TRUE(marked().isEmpty());
    // The navigator reached through the group's parentBand() marks only the Events button, and
    // currentTool() reports that tool. Setting it to nullptr clears the mark.
    sales->parentBand()->setCurrentTool(events);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Events")});
    EXPECT_EQ(nav->currentTool(), events);
    nav->setCurrentTool(nullptr);
    EXPECT_TRUE(marked().isEmpty());
}

}  // namespace
