#pragma once

class SpreadGrid;

// Row operations shared by the windows' spread grids. Rows and columns count
// from 1. The moves and the delete refuse to work without a row to act on
// (AppError 9) rather than touch cells outside the grid.
namespace fpSSOCX25 {

// Suspends a grid's repainting while it lives and switches it back on however the change ends.
class ReDrawOff {
public:
    explicit ReDrawOff(SpreadGrid &grid);
    ~ReDrawOff();
    ReDrawOff(const ReDrawOff &) = delete;
    ReDrawOff &operator=(const ReDrawOff &) = delete;

private:
    SpreadGrid &m_grid;
};

// Clears every cell; the grid keeps one empty row and its column count.
void SpreadClear(SpreadGrid &grid);
// Adds an empty row at the end (repainting once).
void SpreadAppendRow(SpreadGrid &grid);
// Deletes the active row; the rows below move up and the row count falls by one.
void SpreadDeleteRow(SpreadGrid &grid);
// Swaps the active row with the row below (above) and makes column 3 of that
// row the active cell.
void SpreadMoveRowDown(SpreadGrid &grid);
void SpreadMoveRowUp(SpreadGrid &grid);
// Sets up a column for all rows: width (when > 0, in characters) and cell type:
// 1 edit cells of at most maxLength characters, 2 number cells, 3 whole-number
// cells, 5 static text; any other type leaves the cell type alone.
void SpreadSetColumn(SpreadGrid &grid, int col, int cellType, int width, int maxLength, int unused = 0);

}  // namespace fpSSOCX25
