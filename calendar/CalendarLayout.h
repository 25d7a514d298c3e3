#pragma once

#include <QRect>

#include <vector>

// Where the month calendar puts its blocks, cells and navigation buttons.
// Rectangles keep the right and bottom edges exclusive (left + width),
// so they are held as edges rather than as QRect.
namespace calendar {

struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect toRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const Edges &) const = default;
};

inline constexpr int kBorder = 3;
inline constexpr int kButtonStrip = 20;
inline constexpr int kDayNameStrip = 20;

struct LayoutInput {
    int width = 0, height = 0;  // of the painted area
    int cols = 1, rows = 1;  // blocks
    int paddingCols = 2, paddingRows = 2;
    bool captionDisplay = true;
    bool displaySelectors = true;
    int captionFontHeight = 0;  // text height of the caption font
    int gridEffect = 1;
};

struct Layout {
    int captionHeight = 0;  // CH
    int headerHeight = 0;  // HH = CH + day-name strip
    int cellWidth = 0, cellHeight = 0;  // pitch W, H
    int spareCols = 0, spareRows = 0;
    std::vector<Edges> cells;  // cell order: block, week row, column
    Edges prevYear, prevMonth, nextMonth, nextYear;
};

Layout computeLayout(const LayoutInput &in);

}  // namespace calendar
