/*
 * Turns the control size and options into pixel edges for every day cell and the four navigation
 * buttons. The cell pitch comes from the space left after borders, headers and padding. Leftover
 * pixels widen the first columns and rows, and the grid effect sets the inset and the gap. Cells
 * come out in the same block, row, column order as fillDays, so index k of both vectors describes
 * the same cell.
 */
#include "calendar/CalendarLayout.h"

#include "calendar/CalendarDates.h"

#include <algorithm>

namespace calendar {

Layout computeLayout(const LayoutInput &in)
{
    Layout out;
    // Clamping to one block each way keeps the divisions below away from zero.
    const int cols = std::max(1, in.cols), rows = std::max(1, in.rows);
    const int innerLeft = kBorder, innerTop = kBorder;
    const int innerRight = in.width - kBorder;
    const int wi = in.width - 2 * kBorder, hi = in.height - 2 * kBorder;

    // The caption strip is as tall as the larger of the caption text and the 20-pixel button
    // strip, and zero when neither shows.
    out.captionHeight =
        std::max(in.captionDisplay ? in.captionFontHeight + 1 : 0, in.displaySelectors ? kButtonStrip : 0);
    out.headerHeight = out.captionHeight + kDayNameStrip;
    const int hh = out.headerHeight;

    // A control too small for its headers gets empty cells rather than negative ones.
    out.cellWidth = std::max(0, (wi - in.paddingCols * (cols - 1)) / (cols * 7));
    out.cellHeight = std::max(0, (hi - in.paddingRows * (rows - 1) - rows * hh) / (rows * 6));
    const int w = out.cellWidth, h = out.cellHeight;

    // s is the inset of the first column and row from the inner edge, and d is taken off each
    // cell's pitch; a gridEffect outside 0..3 leaves both zero.
    int s = 0, d = 0;
    switch (in.gridEffect) {
    case 0:
        s = 1;
        d = 1;
        break;  // flat
    case 1:
        s = 2;
        d = 2;
        break;  // raised
    case 2:
        s = 1;
        d = 2;
        break;  // sunken
    case 3:
        s = 0;
        d = 1;
        break;  // none
    default:
        break;
    }

    // Example: width 200 and one block give an inner width of 194, so cellWidth is 27 and
    // spareCols is 194 - 189 = 5.
    out.spareCols = std::max(0, wi - 7 * cols * w - (cols - 1) * in.paddingCols);
    out.spareRows = std::max(0, hi - rows * (hh + 6 * h) - (rows - 1) * in.paddingRows);

    // Column edges: the first spare columns are a pixel wider, a 1-pixel gap
    // after every column and the padding between blocks.
    const int totalCols = 7 * cols, totalRows = 6 * rows;
    std::vector<int> colLeft(totalCols), colRight(totalCols), rowTop(totalRows), rowBottom(totalRows);
    for (int g = 0; g < totalCols; ++g) {
        // Columns with an index below spareCols take one extra pixel; the index runs over all
        // blocks, so the extra pixels land in the leftmost columns.
        const int width = std::max(0, w - d + (g < out.spareCols ? 1 : 0));
        colLeft[g] = g == 0 ? innerLeft + s : colRight[g - 1] + 1 + (g % 7 == 0 ? in.paddingCols : 0);
        colRight[g] = colLeft[g] + width;
    }
    for (int q = 0; q < totalRows; ++q) {
        const int height = std::max(0, h - d + (q < out.spareRows ? 1 : 0));
        // Each block row after the first also skips the padding and the header of its own block,
        // whose caption and day names sit above its cells.
        rowTop[q] = q == 0 ? innerTop + hh + s : rowBottom[q - 1] + 1 + (q % 6 == 0 ? in.paddingRows + hh : 0);
        rowBottom[q] = rowTop[q] + height;
    }

    out.cells.resize(static_cast<size_t>(cols) * rows * kCellsPerBlock);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 7; ++c) {
                    // Block index i * cols + j numbers blocks left to right, then down, which is
                    // the order fillDays gives its consecutive months.
                    const int index = (i * cols + j) * kCellsPerBlock + r * 7 + c;
                    const int g = j * 7 + c, q = i * 6 + r;
                    out.cells[index] = {colLeft[g], rowTop[q], colRight[g], rowBottom[q]};
                }

    // The 16-pixel-high buttons are centred in the caption, so a caption of 20 puts their top at 3
    // + 2 = 5; the year buttons sit at the outer edges and the month buttons inside them.
    const int y0 = innerTop + (out.captionHeight - 16) / 2;
    out.prevYear = {innerLeft, y0, innerLeft + 21, y0 + 16};
    out.prevMonth = {innerLeft + 24, y0, innerLeft + 40, y0 + 16};
    out.nextMonth = {innerRight - 40, y0, innerRight - 24, y0 + 16};
    out.nextYear = {innerRight - 21, y0, innerRight, y0 + 16};
    return out;
}

}  // namespace calendar
