/*
 * Drives a spread grid through its property-and-action interface: each operation first sets the
 * block it works on (Col, Col2, Row, Row2 and, for swaps, the destination), then sets Action,
 * which acts on those properties. ReDrawOff turns repainting off for the length of a multi-step
 * change and back on in its destructor, also when an exception leaves early. Row counts go through
 * plusOne, so an int at its limit raises AppError 6 instead of wrapping round.
 */
#include "common/fpSSOCX25.h"

#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/AppError.h"

#include <limits>

namespace fpSSOCX25 {

namespace {

constexpr std::int32_t kOverflow = 6;

int plusOne(int value, int step)
{
    if ((step > 0 && value == std::numeric_limits<int>::max())
        || (step < 0 && value == std::numeric_limits<int>::min()))
        throw AppError(kOverflow, QStringLiteral("Overflow"));
    return value + step;
}

void moveRow(SpreadGrid &grid, int step, const char *procedure)
{
    const int active = grid.ActiveRow();
    // The row must lie inside the grid and have a neighbour in the direction of the step. With
    // MaxRows 5, moving row 5 down or row 1 up throws 9 before any cell changes.
    const bool fits = active >= 1 && active <= grid.MaxRows() && (step > 0 ? active < grid.MaxRows() : active > 1);
    if (!fits)
        throw AppError(AppError::kSubscriptOutOfRange,
                       step > 0 ? QStringLiteral("There is no row below the active row to move it to.")
                                : QStringLiteral("There is no row above the active row to move it to."),
                       QString::fromLatin1(procedure));
    const int target = plusOne(active, step);
    // Built only after the checks, so a refused move leaves repainting as it was.
    ReDrawOff off(grid);
    // Swaps the whole active row, columns 1 to MaxCols, with the target row starting at column 1.
    grid.SetCol(1);
    grid.SetCol2(grid.MaxCols());
    grid.SetRow(active);
    grid.SetRow2(active);
    grid.SetDestCol(1);
    grid.SetDestRow(target);
    grid.SetAction(SpreadGrid::ActionSwap);
    // The active cell moves to column 3 of the target row, so it follows the moved row.
    grid.SetCol(3);
    grid.SetRow(target);
    grid.SetAction(SpreadGrid::ActionActivateCell);
}

}  // namespace

ReDrawOff::ReDrawOff(SpreadGrid &grid) : m_grid(grid)
{
    m_grid.SetReDraw(false);
}

ReDrawOff::~ReDrawOff()
{
    m_grid.SetReDraw(true);
}

void SpreadClear(SpreadGrid &grid)
{
    grid.SetCol(1);
    grid.SetCol2(grid.MaxCols());
    grid.SetRow(1);
    grid.SetRow2(grid.MaxRows());
    // Block mode is switched on only around Clear, so the whole 1..MaxCols x 1..MaxRows block is
    // cleared and later settings are not taken as a block.
    grid.SetBlockMode(true);
    grid.SetAction(SpreadGrid::ActionClear);
    grid.SetBlockMode(false);
    grid.SetMaxRows(1);
}

void SpreadAppendRow(SpreadGrid &grid)
{
    ReDrawOff off(grid);
    grid.SetMaxRows(plusOne(grid.MaxRows(), 1));
}

void SpreadDeleteRow(SpreadGrid &grid)
{
    const int active = grid.ActiveRow();
    // A row outside 1..MaxRows throws 9 before the grid is touched.
    if (active < 1 || active > grid.MaxRows())
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("There is no active row to delete."),
                       QStringLiteral("SpreadDeleteRow"));
    ReDrawOff off(grid);
    grid.SetRow(active);
    grid.SetAction(SpreadGrid::ActionDeleteRow);
    // The row count is lowered after the delete action has moved the rows below up.
    grid.SetMaxRows(plusOne(grid.MaxRows(), -1));
}

void SpreadMoveRowDown(SpreadGrid &grid)
{
    moveRow(grid, 1, "SpreadMoveRowDown");
}

void SpreadMoveRowUp(SpreadGrid &grid)
{
    moveRow(grid, -1, "SpreadMoveRowUp");
}

void SpreadSetColumn(SpreadGrid &grid, int col, int cellType, int width, int maxLength, int unused)
{
    Q_UNUSED(unused);
    // Row -1 is used here and in the type setters so that the settings cover every row of the
    // column.
    grid.SetRow(-1);
    grid.SetCol(col);
    // A width of 0 or less keeps the current width.
    if (width > 0)
        grid.SetColWidth(col, double(width));
    switch (cellType) {
    case 1:
        grid.SetTypeEdit(col, -1, maxLength);
        break;
    case 2:
        grid.SetCellType(col, -1, SpreadGrid::CellTypeFloat);
        break;
    case 3:
        grid.SetCellType(col, -1, SpreadGrid::CellTypeInteger);
        break;
    case 5:
        grid.SetCellType(col, -1, SpreadGrid::CellTypeStaticText);
        break;
    // Type 4 and any other unlisted value fall here and change nothing.
    default:
        break;
    }
}

}  // namespace fpSSOCX25
