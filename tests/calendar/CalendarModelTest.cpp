/*
 * Checks the month-grid builder and the pixel layout of a multi-month calendar control. fillDays
 * takes a starting year and month, a block count and a first weekday, and gives 42 cells per
 * block, each tagged as a leading, own-month, trailing or filler cell. toDate and weekday let the
 * tests check every dated cell against its column. computeLayout turns a LayoutInput of control
 * size, block grid and caption settings into rectangles for cells and navigation buttons, and
 * hand-worked numbers pin its results.
 */
#include "calendar/CalendarDates.h"
#include "calendar/CalendarLayout.h"

#include <gtest/gtest.h>

using namespace calendar;

namespace {

// One month shown alone. The fields give where its three runs of days fall in the 42 cells, so the
// loop below can derive every cell's expected day from them.
struct MonthCase {
    int year, month, firstDayOfWeek;
    int firstOwnCell;  // cell of day 1
    int leadingFrom;  // day number in cell 0 (of the month before)
    int trailingFrom;  // first cell of the month after
    int trailingUpTo;  // day number in cell 41
};

class MonthCells : public ::testing::TestWithParam<MonthCase> {};

}  // namespace

TEST_P(MonthCells, OneBlockHoldsLeadingOwnAndTrailingDays)
{
    const MonthCase c = GetParam();
    // A single block always has 6 rows of 7 cells, whatever the month's length or where day 1
    // falls.
    const auto cells = fillDays({c.year, c.month}, 1, c.firstDayOfWeek);
    ASSERT_EQ(cells.size(), 42u);
    const YearMonth prev = YearMonth{c.year, c.month}.plus(-1), next = YearMonth{c.year, c.month}.plus(1);
    for (int i = 0; i < 42; ++i) {
        const Cell &cell = cells[i];
        SCOPED_TRACE(i);
        if (i < c.firstOwnCell) {
            EXPECT_EQ(cell.kind, Leading);
            EXPECT_EQ(cell.month, prev.month);
            EXPECT_EQ(cell.year, prev.year);
            // Leading days count up to the end of the previous month: March 2003 with Sunday first
            // puts 23 to 28 February in cells 0 to 5.
            EXPECT_EQ(cell.day, c.leadingFrom + i);
        } else if (i < c.trailingFrom) {
            EXPECT_EQ(cell.kind, OwnMonth);
            EXPECT_EQ(cell.month, c.month);
            EXPECT_EQ(cell.day, i - c.firstOwnCell + 1);
        } else {
            EXPECT_EQ(cell.kind, Trailing);
            EXPECT_EQ(cell.month, next.month);
            EXPECT_EQ(cell.day, i - c.trailingFrom + 1);
        }
        // Every date cell sits in the column of its weekday.
        const QDate date = toDate(cell);
        ASSERT_TRUE(date.isValid());
        // Weekdays run from 1 for Sunday to 7 for Saturday, the same numbering as firstDayOfWeek:
        // 1 March 2003 has weekday 7, and with Sunday first (7 - 1 + 7) % 7 = 6 is its cell.
        EXPECT_EQ((weekday(date.year(), date.month(), date.day()) - c.firstDayOfWeek + 7) % 7, i % 7);
    }
    // Pins the length of the trailing run apart from trailingFrom.
    EXPECT_EQ(cells[41].day, c.trailingUpTo);
}

// 1 March 2003 is a Saturday, 1 June 2003 a Sunday.
INSTANTIATE_TEST_SUITE_P(March2003AndJune2003, MonthCells,
                         ::testing::Values(MonthCase{2003, 3, 1, 6, 23, 37, 5},  // Sunday first
                                           MonthCase{2003, 3, 2, 5, 24, 36, 6},  // Monday first
                                           MonthCase{2003, 6, 1, 7, 25, 37, 5},  // a whole leading row
                                           MonthCase{2003, 6, 2, 6, 26, 36, 6},
                                           MonthCase{2004, 2, 1, 7, 25, 36, 6},  // leap February
                                           MonthCase{2009, 2, 1, 7, 25, 35, 7}));  // 28 days from the 2nd row

TEST(CalendarDates, ThreeBlocksFromNovember2002)
{
    // With three blocks only the first gets leading days and only the last gets trailing days.
    // Cells between months become Filler with year, month and day 0. 1 December 2002 is a Sunday,
    // so block 1 opens with a whole Filler row (cells 42 to 48) before day 1 at cell 49.
    const auto cells = fillDays({2002, 11}, 3, 1);
    ASSERT_EQ(cells.size(), 126u);
    struct Expect {
        int cell, year, month, day, kind;
    };
    const Expect expected[] = {
        {0, 2002, 10, 27, Leading},   {4, 2002, 10, 31, Leading},   {5, 2002, 11, 1, OwnMonth},
        {34, 2002, 11, 30, OwnMonth}, {35, 0, 0, 0, Filler},        {41, 0, 0, 0, Filler},
        {42, 0, 0, 0, Filler},        {48, 0, 0, 0, Filler},        {49, 2002, 12, 1, OwnMonth},
        {79, 2002, 12, 31, OwnMonth}, {80, 0, 0, 0, Filler},        {86, 0, 0, 0, Filler},
        {87, 2003, 1, 1, OwnMonth},   {117, 2003, 1, 31, OwnMonth}, {118, 2003, 2, 1, Trailing},
        {125, 2003, 2, 8, Trailing},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.cell);
        const Cell &c = cells[e.cell];
        EXPECT_EQ(c.year, e.year);
        EXPECT_EQ(c.month, e.month);
        EXPECT_EQ(c.day, e.day);
        EXPECT_EQ(c.kind, e.kind);
    }
    // A Filler cell maps to an invalid QDate.
    EXPECT_FALSE(toDate(cells[35]).isValid());
    EXPECT_EQ(toDate(cells[49]), QDate(2002, 12, 1));
}

TEST(CalendarDates, TwelveBlocksFromMayEndWithMayOfTheNextYear)
{
    // Twelve blocks from May 2002 end with April 2003, whose trailing days spill into May 2003.
    const auto cells = fillDays({2002, 5}, 12, 1);
    EXPECT_EQ(cells.back().kind, Trailing);
    EXPECT_EQ(cells.back().year, 2003);
    EXPECT_EQ(cells.back().month, 5);
}

TEST(CalendarDates, ValidityLeapYearsAndFirstDays)
{
    struct Case {
        int month, day, year;
        bool valid;
    };
    // Gregorian leap rules apply (2000 leaps, 1900 does not), and only years 100 to 9999 pass.
    const Case cases[] = {{2, 29, 2004, true},  {2, 29, 2003, false}, {2, 29, 2000, true},  {2, 29, 1900, false},
                          {4, 31, 2003, false}, {4, 30, 2003, true},  {13, 1, 2003, false}, {0, 1, 2003, false},
                          {1, 0, 2003, false},  {12, 31, 9999, true}, {1, 1, 10000, false}, {1, 1, 100, true},
                          {12, 31, 99, false}};
    for (const Case &c : cases)
        EXPECT_EQ(isValidDate(c.month, c.day, c.year), c.valid) << c.month << "/" << c.day << "/" << c.year;
    // A first day outside 1..7 counts modulo 7 and never moves the month out of its row.
    for (int first : {-6, 0, 8, 15})
        EXPECT_EQ(firstDayOffset(3, 2003, first), firstDayOffset(3, 2003, ((first % 7) + 7) % 7));
}

TEST(CalendarLayout, WorkedExampleAt700By200)
{
    LayoutInput in;
    in.width = 700;
    in.height = 200;
    in.cols = 3;
    in.rows = 1;
    in.paddingCols = 4;
    in.captionFontHeight = 13;
    in.gridEffect = 0;  // flat
    // Three blocks side by side in one block row.
    const Layout l = computeLayout(in);
    EXPECT_EQ(l.captionHeight, 20);
    EXPECT_EQ(l.headerHeight, 40);
    EXPECT_EQ(l.cellWidth, 32);
    EXPECT_EQ(l.spareCols, 14);
    EXPECT_EQ(l.cellHeight, 25);
    EXPECT_EQ(l.spareRows, 4);
    ASSERT_EQ(l.cells.size(), 126u);
    struct Expect {
        int cell;
        Edges edges;
    };
    // Edges are left, top, right, bottom. Cells sit 1 pixel apart inside a block and 1 +
    // paddingCols = 5 apart between blocks, so cell 6 ends at 234 and cell 42 starts at 239. The
    // first spareRows = 4 rows are 25 pixels tall and the last two are 24, so cell 28 spans 148 to
    // 172.
    const Expect expected[] = {
        {0, {4, 44, 36, 69}},     {1, {37, 44, 69, 69}},    {6, {202, 44, 234, 69}},    {42, {239, 44, 271, 69}},
        {48, {437, 44, 469, 69}}, {84, {474, 44, 505, 69}}, {90, {666, 44, 697, 69}},   {7, {4, 70, 36, 95}},
        {21, {4, 122, 36, 147}},  {28, {4, 148, 36, 172}},  {41, {202, 173, 234, 197}}, {125, {666, 173, 697, 197}},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.cell);
        EXPECT_EQ(l.cells[e.cell], e.edges);
    }
    // 14 columns of 32 pixels, 7 of 31.
    int wide = 0, narrow = 0;
    // Width is right minus left. The wide columns are those of the first two blocks, and the third
    // block's columns are 31 wide, so cell 84 spans 474 to 505.
    for (int c = 0; c < 7; ++c)
        for (int b = 0; b < 3; ++b)
            (l.cells[b * 42 + c].width() == 32 ? wide : narrow) += 1;
    EXPECT_EQ(wide, 14);
    EXPECT_EQ(narrow, 7);
    // The year buttons are 21 wide and the month buttons 16. They are mirrored, so nextYear ends
    // on 697, the same right edge as the last cell.
    EXPECT_EQ(l.prevYear, (Edges{3, 5, 24, 21}));
    EXPECT_EQ(l.prevMonth, (Edges{27, 5, 43, 21}));
    EXPECT_EQ(l.nextMonth, (Edges{657, 5, 673, 21}));
    EXPECT_EQ(l.nextYear, (Edges{676, 5, 697, 21}));
}

TEST(CalendarLayout, CaptionStripAndBlockRows)
{
    struct Case {
        bool caption, selectors;
        int fontHeight, ch, buttonTop;
    };
    // No caption and no selectors: the buttons sit 8 pixels above the inner top.
    const Case cases[] = {
        {true, true, 13, 20, 5}, {false, false, 13, 0, -5}, {true, true, 30, 31, 10}, {true, false, 13, 14, 2}};
    for (const Case &c : cases) {
        LayoutInput in;
        in.width = 300;
        in.height = 400;
        in.rows = 2;
        in.captionDisplay = c.caption;
        in.displaySelectors = c.selectors;
        in.captionFontHeight = c.fontHeight;
        const Layout l = computeLayout(in);
        // The caption strip height depends on font height and on the selectors. Font 13 gives 20
        // with selectors and 14 without, and no caption gives 0.
        EXPECT_EQ(l.captionHeight, c.ch);
        EXPECT_EQ(l.prevYear.top, c.buttonTop);
        // The second block row starts PaddingRows + HH + 1 below the bottom of the block above.
        EXPECT_EQ(l.cells[42].top, l.cells[35].bottom + 1 + in.paddingRows + l.headerHeight);
    }
}

TEST(CalendarLayout, TooSmallControlGetsEmptyCellsNotNegativeOnes)
{
    LayoutInput in;
    in.width = 20;
    in.height = 30;
    in.cols = 4;
    in.rows = 3;
    // 4 by 3 blocks need far more than 20 by 30 pixels. The cell size clamps to 0, and every
    // rectangle keeps a non-negative width and height.
    const Layout l = computeLayout(in);
    EXPECT_EQ(l.cellWidth, 0);
    EXPECT_EQ(l.cellHeight, 0);
    for (const Edges &e : l.cells) {
        EXPECT_GE(e.width(), 0);
        EXPECT_GE(e.height(), 0);
    }
}
