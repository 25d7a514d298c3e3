/*
 * Tests the Schedule control, a grid of rows against time columns where each bar spans from a
 * start day and minute to an end day and minute. A fixture shows one day of three rows, the third
 * locked, and sends raw mouse events straight to the viewport to draw, move and stretch bars.
 * Helpers turn a row and minute into a point and a bar into "day:minute-day:minute" text, so
 * expectations compare as strings. Rows and bars are counted from 1, with 0 meaning none. The
 * tests check column snapping, the one-day limit, locked rows, which calls raise events, and the
 * error numbers for bad input.
 */
#include "platform/controls/Schedule.h"

#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kDay = 40000;  // any day number

// Minutes since midnight, so hm(10, 5) is 605.
int hm(int h, int m)
{
    return h * 60 + m;
}

// Day and minute of a bar's start and end, as "day:minute-day:minute".
QString times(const Schedule &s, int row, int bar)
{
    return QStringLiteral("%1:%2-%3:%4")
        .arg(s.BarStartDay(row, bar))
        .arg(s.BarStartMinute(row, bar))
        .arg(s.BarEndDay(row, bar))
        .arg(s.BarEndMinute(row, bar));
}

// Builds the same text as times from expected values, so the two can be compared.
QString span(int sd, int sm, int ed, int em)
{
    return QStringLiteral("%1:%2-%3:%4").arg(sd).arg(sm).arg(ed).arg(em);
}

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.SetDateRange(kDay, kDay);
        s.AddRow(QStringLiteral("Ballroom"), QStringLiteral("1"));
        s.AddRow(QStringLiteral("Garden"), QStringLiteral("2"));
        s.AddRow(QStringLiteral("Terrace"), QStringLiteral("3"));
        // Row 3 is locked, so its bars can be selected but not drawn, moved or stretched.
        s.SetRowLocked(3, true);
        // Wide enough for one whole day, so every time of it lies on screen.
        s.resize(s.ColumnWidth() * 50 + 200, 300);
        s.show();
    }

    void send(QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The event goes straight to the viewport with an explicit global position, so no real
        // pointer is needed.
        QMouseEvent e(type, QPointF(pos), QPointF(s.viewport()->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(s.viewport(), &e);
    }
    // A drag is a press, a move to the midpoint, a move to the end and a release. The midpoint
    // lets the control see a row crossed on the way. With escapeFirst, Escape is pressed before
    // the release.
    void drag(const QPoint &from, const QPoint &to, bool escapeFirst = false)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const QPoint mid = (from + to) / 2;
        send(QEvent::MouseMove, mid, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        if (escapeFirst)
            QTest::keyClick(&s, Qt::Key_Escape);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The day defaults to the fixture's only day.
    QPoint at(int row, int minute, int day = kDay) const { return s.PointAt(row, day, minute); }
    // A point one pixel inside the right edge of a bar, where the end is grabbed for stretching.
    QPoint endGrip(int row, int bar) const
    {
        const QRect r = s.BarRect(row, bar);
        return QPoint(r.right() - 1, r.center().y());
    }
    // A point one pixel inside the left edge, where the start is grabbed.
    QPoint startGrip(int row, int bar) const
    {
        const QRect r = s.BarRect(row, bar);
        return QPoint(r.left() + 1, r.center().y());
    }

    Schedule s;
};

TEST_F(ScheduleTest, DrawingAddsABarInColumnStepsOnUnlockedRowsOnly)
{
    struct Case {
        const char *name;
        int row, from, to;
        bool added;
        QString expected;
    };
    // The ends snap outward to whole 30-minute columns, so 10:05 to 11:35 becomes 10:00 to 12:00,
    // and a leftward drag gives the same ordered span. A drag over the whole day would end at
    // 24:00, so the end stops at 23:30 to keep the bar under a day.
    const QList<Case> cases = {
        {"rightwards", 1, hm(10, 5), hm(11, 35), true, span(kDay, hm(10, 0), kDay, hm(12, 0))},
        {"leftwards", 2, hm(15, 50), hm(14, 10), true, span(kDay, hm(14, 0), kDay, hm(16, 0))},
        {"within one column", 1, hm(8, 2), hm(8, 25), true, span(kDay, hm(8, 0), kDay, hm(8, 30))},
        {"the whole day stays under 24 hours", 2, hm(0, 5), hm(23, 55), true, span(kDay, 0, kDay, hm(23, 30))},
        {"locked row", 3, hm(10, 5), hm(12, 5), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.ClearBars();
        QStringList order;
        // Using &s as the context lets the disconnect below drop both lambdas before the next
        // case.
        QObject::connect(&s, &Schedule::BarAdded, &s,
                         [&](int row, int bar) { order << QStringLiteral("added %1 %2").arg(row).arg(bar); });
        QObject::connect(&s, &Schedule::BarSelected, &s,
                         [&](int row, int bar) { order << QStringLiteral("selected %1 %2").arg(row).arg(bar); });
        drag(at(c.row, c.from), at(c.row, c.to));
        QObject::disconnect(&s, nullptr, &s, nullptr);
        if (!c.added) {
            EXPECT_EQ(s.BarCount(c.row), 0);
            EXPECT_TRUE(order.isEmpty()) << order.join(QLatin1Char(',')).toStdString();
            continue;
        }
        ASSERT_EQ(s.BarCount(c.row), 1);
        EXPECT_EQ(times(s, c.row, 1), c.expected);
        // BarAdded comes before BarSelected, both for bar 1 of the drawn row.
        EXPECT_EQ(order,
                  (QStringList{QStringLiteral("added %1 1").arg(c.row), QStringLiteral("selected %1 1").arg(c.row)}));
        EXPECT_EQ(s.SelectedRow(), c.row);
        EXPECT_EQ(s.SelectedBar(), 1);
    }
}

TEST_F(ScheduleTest, AClickWithoutDraggingAddsNothingAndClearsTheSelection)
{
    s.AddBar(1, kDay, hm(10, 0), kDay, hm(12, 0));
    s.SetSelectedBar(1, 1);
    QSignalSpy added(&s, &Schedule::BarAdded);
    QSignalSpy cleared(&s, &Schedule::BarDeselected);
    // A press and release at one point over an empty cell draw nothing. The click only clears the
    // selected bar, raising BarDeselected once.
    send(QEvent::MouseButtonPress, at(2, hm(15, 0)), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(2, hm(15, 0)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(s.SelectedBar(), 0);
    EXPECT_EQ(s.BarCount(2), 0);
}

TEST_F(ScheduleTest, MovingAndStretchingKeepTheBarVisibleAndUnderADay)
{
    struct Case {
        const char *name;
        int startDay, start, endDay, end;
        int grip;  // 0 body, 1 start edge, 2 end edge
        int toRow, toMinute;
        int row;  // where the bar ends up
        QString expected;
    };
    const int d = kDay;
    // A move keeps the bar's length, and a move far to the left stops once only one column of it
    // is left in the day: 22:30 the day before to 0:30. Stretching one edge past the other leaves
    // one column, such as 10:00 to 10:30, and an end dragged to 23:59 snaps to midnight of the
    // next day.
    const QList<Case> cases = {
        {"move right", d, hm(10, 0), d, hm(12, 0), 0, 1, hm(11, 0), 1, span(d, hm(11, 0), d, hm(13, 0))},
        {"move to another row", d, hm(10, 0), d, hm(12, 0), 0, 2, hm(10, 0), 2, span(d, hm(10, 0), d, hm(12, 0))},
        // Row 2 lies on the way; the bar stays on the last unlocked row the pointer crossed.
        {"not onto a locked row", d, hm(10, 0), d, hm(12, 0), 0, 3, hm(10, 0), 2, span(d, hm(10, 0), d, hm(12, 0))},
        {"left across midnight", d, hm(1, 0), d, hm(3, 0), 0, 1, -60, 1, span(d - 1, hm(23, 0), d, hm(1, 0))},
        {"a column stays in range", d, hm(1, 0), d, hm(3, 0), 0, 1, -2000, 1, span(d - 1, hm(22, 30), d, hm(0, 30))},
        {"an off-grid bar keeps its minutes", d, hm(9, 15), d, hm(10, 15), 0, 1, hm(10, 15), 1,
         span(d, hm(10, 15), d, hm(11, 15))},
        {"end past the start", d, hm(10, 0), d, hm(12, 0), 2, 1, hm(6, 0), 1, span(d, hm(10, 0), d, hm(10, 30))},
        {"end to the end of the day", d, hm(10, 0), d, hm(12, 0), 2, 1, hm(23, 59), 1, span(d, hm(10, 0), d + 1, 0)},
        {"start earlier", d, hm(10, 0), d, hm(12, 0), 1, 1, hm(8, 0), 1, span(d, hm(8, 0), d, hm(12, 0))},
        {"start past the end", d, hm(10, 0), d, hm(12, 0), 1, 1, hm(20, 0), 1, span(d, hm(11, 30), d, hm(12, 0))},
        {"start of a night bar", d, hm(22, 0), d + 1, hm(2, 0), 1, 1, hm(21, 0), 1,
         span(d, hm(21, 0), d + 1, hm(2, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.ClearBars();
        s.AddBar(1, c.startDay, c.start, c.endDay, c.end, QStringLiteral("7*8"));
        s.SetBarText(1, 1, QStringLiteral("Gala"));
        QList<std::pair<int, int>> changed;
        QObject::connect(&s, &Schedule::BarChanged, &s, [&](int row, int bar) { changed.append({row, bar}); });
        // Grip 1 presses just inside the left edge, grip 2 just inside the right edge, and grip 0
        // at the middle.
        const QPoint from = c.grip == 1 ? startGrip(1, 1) : c.grip == 2 ? endGrip(1, 1) : s.BarRect(1, 1).center();
        // The pointer travels as far as the time it aims at lies from the grip.
        const int fromMinute = c.grip == 1 ? c.start : c.grip == 2 ? c.end + (c.endDay - c.startDay) * 1440 : -1;
        QPoint to = at(c.toRow, c.toMinute);
        // The x offset is measured on row 1, so only time comes from it, while the y stays the
        // target row's.
        if (c.grip != 0)
            to.setX(from.x() + (at(1, c.toMinute).x() - at(1, fromMinute).x()));
        else
            to.setX(from.x() + (at(1, c.toMinute).x() - at(1, c.start).x()));
        drag(from, to);
        QObject::disconnect(&s, nullptr, &s, nullptr);
        ASSERT_EQ(s.BarCount(c.row), 1);
        EXPECT_EQ(times(s, c.row, 1), c.expected);
        // Key and text travel with the bar to whichever row it ends on.
        EXPECT_EQ(s.BarKey(c.row, 1), QStringLiteral("7*8"));
        EXPECT_EQ(s.BarText(c.row, 1), QStringLiteral("Gala"));
        // The bar counts as moved if its span or its row changed. Only then is one BarChanged
        // expected, with the bar selected.
        const bool moved = times(s, c.row, 1) != span(c.startDay, c.start, c.endDay, c.end) || c.row != 1;
        if (moved) {
            ASSERT_EQ(changed.size(), 1);
            EXPECT_EQ(changed[0], std::make_pair(c.row, 1));
            EXPECT_EQ(s.SelectedRow(), c.row);
            EXPECT_EQ(s.SelectedBar(), 1);
        } else {
            EXPECT_TRUE(changed.isEmpty());
        }
        if (c.row != 1) {
            EXPECT_EQ(s.BarCount(1), 0);
        }
    }
}

TEST_F(ScheduleTest, EscapeCancelsAndLockedRowsOnlySelect)
{
    s.AddBar(1, kDay, hm(10, 0), kDay, hm(12, 0));
    s.AddBar(3, kDay, hm(10, 0), kDay, hm(12, 0));
    QSignalSpy changed(&s, &Schedule::BarChanged);
    QSignalSpy selected(&s, &Schedule::BarSelected);
    // Escape before the release cancels the move, so the bar keeps 10:00 to 12:00 on row 1 and
    // nothing lands on row 2.
    drag(s.BarRect(1, 1).center(), at(2, hm(15, 0)), true);
    EXPECT_EQ(times(s, 1, 1), span(kDay, hm(10, 0), kDay, hm(12, 0)));
    EXPECT_EQ(s.BarCount(2), 0);
    // On locked row 3 neither a body drag nor an end-grip drag changes the bar, and both only
    // select it.
    drag(s.BarRect(3, 1).center(), at(3, hm(15, 0)));
    drag(endGrip(3, 1), at(3, hm(15, 0)));
    EXPECT_EQ(times(s, 3, 1), span(kDay, hm(10, 0), kDay, hm(12, 0)));
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(selected.count(), 2);  // a new selection each, not again for the same bar
    EXPECT_EQ(selected.at(1), (QList<QVariant>{3, 1}));
    EXPECT_EQ(s.SelectedRow(), 3);
}

TEST_F(ScheduleTest, RightClickSelectsAndReportsTheButtonDoubleClickOpens)
{
    s.AddBar(2, kDay, hm(10, 0), kDay, hm(12, 0));
    QSignalSpy up(&s, &Schedule::MouseUp);
    QSignalSpy dbl(&s, &Schedule::BarDblClick);
    const QPoint p = s.BarRect(2, 1).center();
    // A right press and release selects the bar under it, and MouseUp's first argument is the
    // button, 2 for Qt::RightButton.
    send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(s.SelectedBar(), 1);
    EXPECT_EQ(s.SelectedRow(), 2);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up.at(0).at(0).toInt(), 2);
    // A double-click on a bar raises BarDblClick with its row and bar.
    send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0), (QList<QVariant>{2, 1}));
}

TEST_F(ScheduleTest, TheKeyboardReachesEveryBar)
{
    // Added out of time order: Right goes by time.
    s.AddBar(2, kDay, hm(15, 0), kDay, hm(16, 0));
    s.AddBar(2, kDay, hm(9, 0), kDay, hm(10, 0));
    QList<QList<QVariant>> selected;
    QObject::connect(&s, &Schedule::BarSelected, &s, [&](int row, int bar) { selected.append({row, bar}); });
    QSignalSpy opened(&s, &Schedule::BarDblClick);
    // With nothing selected, Down selects row 1, and Right on a row without bars selects nothing.
    // On row 2, Right goes to the 9:00 bar, which is bar 2 because it was added second, then to
    // bar 1 at 15:00, where it stays.
    QTest::keyClick(&s, Qt::Key_Down);
    EXPECT_EQ(s.SelectedRow(), 1);
    QTest::keyClick(&s, Qt::Key_Right);  // no bars in row 1
    QTest::keyClick(&s, Qt::Key_Down);
    QTest::keyClick(&s, Qt::Key_Right);
    QTest::keyClick(&s, Qt::Key_Right);
    QTest::keyClick(&s, Qt::Key_Right);  // stays on the last
    QTest::keyClick(&s, Qt::Key_Left);
    EXPECT_EQ(selected, (QList<QList<QVariant>>{{2, 2}, {2, 1}, {2, 2}}));
    // Return opens the selected bar, as a double-click does.
    QTest::keyClick(&s, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0), (QList<QVariant>{2, 2}));
    QTest::keyClick(&s, Qt::Key_Down);
    EXPECT_EQ(s.SelectedRow(), 3);
    // Down to row 3, which has no bars, leaves no bar selected.
    EXPECT_EQ(s.SelectedBar(), 0);
}

TEST_F(ScheduleTest, WhatTheProgramDoesRaisesNoEvent)
{
    QSignalSpy added(&s, &Schedule::BarAdded);
    QSignalSpy selected(&s, &Schedule::BarSelected);
    QSignalSpy cleared(&s, &Schedule::BarDeselected);
    QSignalSpy changed(&s, &Schedule::BarChanged);
    // Adding, selecting, retiming, removing and clearing by program raise no event at all.
    s.AddBar(1, kDay, hm(10, 0), kDay, hm(12, 0));
    s.AddBar(1, kDay, hm(13, 0), kDay, hm(14, 0));
    s.SetSelectedBar(1, 2);
    s.SetBarTimes(1, 2, kDay, hm(15, 0), kDay, hm(16, 0));
    // Removing bar 1 renumbers the bars after it, so bar 2 becomes bar 1.
    s.RemoveBar(1, 1);
    EXPECT_EQ(s.SelectedBar(), 1);  // the selection follows its bar
    s.SetSelectedBar(0, 0);
    s.ClearBars();
    EXPECT_EQ(added.count() + selected.count() + cleared.count() + changed.count(), 0);
}

TEST_F(ScheduleTest, BarsPastTheRangeAreClipped)
{
    // The range holds only kDay. The first bar is cut at its start midnight, the second at the
    // next midnight, and the third lies wholly outside, so its rectangle is empty.
    s.AddBar(1, kDay - 1, hm(22, 0), kDay, hm(2, 0));
    s.AddBar(1, kDay, hm(22, 0), kDay + 1, hm(2, 0));
    s.AddBar(1, kDay + 1, hm(1, 0), kDay + 1, hm(2, 0));
    const QRect early = s.BarRect(1, 1);
    EXPECT_EQ(early.left(), s.PointAt(1, kDay, 0).x());
    // The + 1 is needed because QRect::right is the last pixel inside the rectangle.
    EXPECT_EQ(early.right() + 1, s.PointAt(1, kDay, hm(2, 0)).x());
    const QRect late = s.BarRect(1, 2);
    EXPECT_EQ(late.left(), s.PointAt(1, kDay, hm(22, 0)).x());
    EXPECT_EQ(late.right() + 1, s.PointAt(1, kDay + 1, 0).x());
    EXPECT_TRUE(s.BarRect(1, 3).isEmpty());
    // Scrolled, the part left of the first visible column is hidden under the captions.
    s.resize(600, 300);
    QCoreApplication::processEvents();
    s.SetFirstVisibleColumn(2);
    EXPECT_EQ(s.FirstVisibleColumn(), 2);
    // After scrolling, the 0:00 to 2:00 bar is drawn from 1:00, and the part before is hidden.
    EXPECT_EQ(s.BarRect(1, 1).left(), s.PointAt(1, kDay, hm(1, 0)).x());
    EXPECT_EQ(s.BarRect(1, 1).right() + 1, s.PointAt(1, kDay, hm(2, 0)).x());
}

TEST_F(ScheduleTest, BadIndexesAndValuesAreRefused)
{
    // Runs f and returns the number of the AppError it throws, or 0 if nothing is thrown.
    const auto number = [](auto f) {
        try {
            f();
        } catch (const AppError &e) {
            return e.number();
        }
        return 0;
    };
    // Rows 0 and 4 lie outside the three rows and give 381. An end before the start, or a start
    // minute of 1440, gives 380.
    EXPECT_EQ(number([&] { s.AddBar(0, kDay, 0, kDay, 10); }), 381);
    EXPECT_EQ(number([&] { s.AddBar(4, kDay, 0, kDay, 10); }), 381);
    EXPECT_EQ(number([&] { s.AddBar(1, kDay, 600, kDay, 500); }), 380);
    EXPECT_EQ(number([&] { s.AddBar(1, kDay, 1440, kDay + 1, 10); }), 380);
    // The refused calls added no bar.
    EXPECT_EQ(s.BarCount(1), 0);
    EXPECT_EQ(number([&] { s.BarKey(1, 1); }), 381);
    // A column of 7 minutes is refused with 380, and so is a range that ends before it starts.
    EXPECT_EQ(number([&] { s.SetMinutesPerColumn(7); }), 380);
    EXPECT_EQ(number([&] { s.SetDateRange(kDay, kDay - 1); }), 380);
    EXPECT_EQ(number([&] { s.SetSelectedBar(1, 1); }), 381);
    // 60-minute columns give 24 for one day and 48 for two.
    s.SetMinutesPerColumn(60);
    EXPECT_EQ(s.ColumnCount(), 24);
    s.SetDateRange(kDay, kDay + 1);
    EXPECT_EQ(s.ColumnCount(), 48);
}

TEST_F(ScheduleTest, TopRowScrolls)
{
    for (int i = 0; i < 40; ++i)
        s.AddRow(QStringLiteral("Room %1").arg(i), QString::number(100 + i));
    // With 43 rows, a top row of 12 scrolls so that row 12 is the first shown, and PointAt follows
    // the scroll.
    s.SetTopRow(12);
    EXPECT_EQ(s.TopRow(), 12);
    // The row under the pointer at the top of the rows is row 12.
    const QPoint top = s.PointAt(12, kDay, hm(8, 0));
    send(QEvent::MouseButtonPress, top, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, top, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s.SelectedRow(), 12);
    // Row 11 lies above the shown rows, so its point is near or above the top of the viewport.
    EXPECT_LT(s.PointAt(11, kDay, 0).y(), s.viewport()->height() / 4);
    s.ClearRows();
    // Clearing the rows resets the top row to 0.
    EXPECT_EQ(s.TopRow(), 0);
}

}  // namespace
