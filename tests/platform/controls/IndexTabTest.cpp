/*
 * Tests IndexTab, whose pipe-separated caption creates one tab and one page per part. A user click
 * first raises BeforeSwitch with the old and new index and a cancel flag, then raises Click once
 * the current tab has changed. Setting cancel keeps the tab, whether the switch comes from a click
 * or from SetCurrTab, and SetCurrTab then returns false. A disabled tab ignores user clicks but
 * can still be chosen by the program, which raises both signals unless that tab is already shown.
 */
#include "platform/controls/IndexTab.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

// Returns the centre of tab i's rectangle on the bar, used as the click point.
QPoint tabCenter(IndexTab &tab, int i)
{
    return tab.tabBar()->tabRect(i).center();
}

TEST(IndexTab, CaptionsCreateTabsAndPages)
{
    IndexTab tab;
    // Each tab caption keeps its "&" marker, and Caption() joins the tabs back into the same
    // string.
    tab.SetCaption(QStringLiteral("F&ood|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));
    EXPECT_EQ(tab.NumTabs(), 5);
    EXPECT_EQ(tab.TabCaption(1), QStringLiteral("&Bar - Beverage"));
    EXPECT_EQ(tab.CurrTab(), 0);
    ASSERT_NE(tab.Page(4), nullptr);
    EXPECT_EQ(tab.Caption(), QStringLiteral("F&ood|&Bar - Beverage|&Rental|&Labor|&Miscellaneous"));
}

TEST(IndexTab, UserClickRaisesBeforeSwitchThenClick)
{
    IndexTab tab;
    tab.SetCaption(QStringLiteral("On Premise|Off Premise"));
    tab.resize(300, 200);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QList<std::pair<int, int>> seen;
    QStringList order;
    // Click records CurrTab at the moment it fires, so "click:1" shows that Click follows the
    // switch and BeforeSwitch precedes it.
    QObject::connect(&tab, &IndexTab::BeforeSwitch, [&](int from, int to, bool *) {
        seen.append({from, to});
        order.append(QStringLiteral("before"));
    });
    QObject::connect(&tab, &IndexTab::Click, [&]() { order.append(QStringLiteral("click:%1").arg(tab.CurrTab())); });
    QTest::mouseClick(tab.tabBar(), Qt::LeftButton, {}, tabCenter(tab, 1));
    EXPECT_EQ(tab.CurrTab(), 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), std::make_pair(0, 1));
    EXPECT_EQ(order, QStringList({QStringLiteral("before"), QStringLiteral("click:1")}));
}

TEST(IndexTab, CancelKeepsTheTabAndRaisesNoClick)
{
    IndexTab tab;
    tab.SetCaption(QStringLiteral("On Premise|Off Premise"));
    tab.resize(300, 200);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    // The connected handler cancels every switch, so both the click and SetCurrTab(1) leave tab 0
    // shown.
    QObject::connect(&tab, &IndexTab::BeforeSwitch, [](int, int, bool *cancel) { *cancel = true; });
    QSignalSpy click(&tab, &IndexTab::Click);
    QTest::mouseClick(tab.tabBar(), Qt::LeftButton, {}, tabCenter(tab, 1));
    EXPECT_EQ(tab.CurrTab(), 0);
    EXPECT_EQ(tab.tabBar()->currentIndex(), 0);
    EXPECT_EQ(click.count(), 0);
    EXPECT_FALSE(tab.SetCurrTab(1));
    EXPECT_EQ(tab.CurrTab(), 0);
}

TEST(IndexTab, SwitchedOffTabsAreNotChosenByTheUserButByTheProgram)
{
    IndexTab tab;
    tab.SetCaption(QStringLiteral("Step1|Step2|Step3|Step4"));
    for (int i = 0; i < 4; ++i)
        tab.SetTabEnabled(i, false);
    tab.resize(400, 200);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QSignalSpy before(&tab, &IndexTab::BeforeSwitch);
    QSignalSpy click(&tab, &IndexTab::Click);
    // With every tab disabled, a user click on tab 2 changes nothing and raises no BeforeSwitch.
    QTest::mouseClick(tab.tabBar(), Qt::LeftButton, {}, tabCenter(tab, 2));
    EXPECT_EQ(tab.CurrTab(), 0);
    EXPECT_EQ(before.count(), 0);
    // The program can still choose disabled tab 2. This raises BeforeSwitch and Click once each,
    // and the tab stays disabled.
    EXPECT_TRUE(tab.SetCurrTab(2));
    EXPECT_EQ(tab.CurrTab(), 2);
    EXPECT_EQ(tab.tabBar()->currentIndex(), 2);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(click.count(), 1);
    EXPECT_FALSE(tab.TabEnabled(2));
    // The tab already shown raises nothing.
    EXPECT_TRUE(tab.SetCurrTab(2));
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(click.count(), 1);
}

}  // namespace
