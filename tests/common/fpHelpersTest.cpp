/*
 * Tests two sets of helpers. fpList20::SelectListItem picks a row of a ListCombo or ColumnList by
 * the text in one column, and the fpSSOCX25 helpers move, delete, clear, append and set up rows
 * and columns of a SpreadGrid. SpreadRowsTest builds a grid with ten columns and four rows. Column
 * 6 is a combo box and column 10 is gray, set with row -1; the checks on rows 2 and 3 show this
 * reaches the whole column. Rows 1 to 3 hold numbers in column 1 and letters in column 3, and
 * column3 reads that column back so a test can compare the whole order at once.
 */
#include "common/fpList20.h"
#include "common/fpSSOCX25.h"
#include "platform/controls/ColumnList.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Each row is a file name, a tab, then a title. The rows at indexes 1 and 3 share the title
// Invoice, so a search in column 1 finds two rows.
void fillDocuments(ListControl &list)
{
    list.AddItem(QStringLiteral("func.rpt\tFunction Sheet"));
    list.AddItem(QStringLiteral("inv.rpt\tInvoice"));
    list.AddItem(QStringLiteral("prop.rpt\tProposal"));
    list.AddItem(QStringLiteral("inv2.rpt\tInvoice"));
}

// The combo shows column 1 as its text. Searching column 0 for prop.rpt moves the index from 0 to
// 2, shows Proposal and raises Click once.
TEST(SelectListItem, ExactHitSelectsTheRowAndRaisesThePick)
{
    ListCombo combo;
    combo.SetTextColumn(1);
    fillDocuments(combo);
    combo.SetListIndex(0);
    // The spy is made after SetListIndex(0), so it counts only the Click raised by SelectListItem.
    QSignalSpy click(&combo, &ListCombo::Click);
    fpList20::SelectListItem(combo, 0, QStringLiteral("prop.rpt"));
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_EQ(combo.Text(), QStringLiteral("Proposal"));
    EXPECT_EQ(click.count(), 1);
}

TEST(SelectListItem, MissKeepsThePreviousSelection)
{
    struct Case {
        int column;
        QString text;
    };
    // A partial text, a text of another column, and a text no row holds.
    const Case misses[] = {{0, QStringLiteral("prop")}, {0, QStringLiteral("Proposal")}, {1, QStringLiteral("Menu")}};
    // Each miss gets a fresh combo at index 1. An unchanged index and no Click show that the
    // search neither cleared nor moved the selection. prop misses because only whole texts match,
    // and Proposal misses because it sits in column 1, not column 0.
    for (const Case &c : misses) {
        ListCombo combo;
        fillDocuments(combo);
        combo.SetListIndex(1);
        QSignalSpy click(&combo, &ListCombo::Click);
        fpList20::SelectListItem(combo, c.column, c.text);
        EXPECT_EQ(combo.ListIndex(), 1) << c.text.toStdString();
        EXPECT_EQ(click.count(), 0) << c.text.toStdString();
    }
}

// The default search ignores case and stops at the first Invoice, at index 1. Once case counts,
// proposal matches no row, so the index stays at 1.
TEST(SelectListItem, SeveralHitsSelectTheFirstAndListsWorkToo)
{
    ColumnList list;
    fillDocuments(list);
    fpList20::SelectListItem(list, 1, QStringLiteral("invoice"));
    EXPECT_EQ(list.ListIndex(), 1);
    // Case is the control's own setting.
    list.SetSearchIgnoreCase(false);
    fpList20::SelectListItem(list, 1, QStringLiteral("proposal"));
    EXPECT_EQ(list.ListIndex(), 1);
}

class SpreadRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetMaxCols(10);
        grid.SetMaxRows(4);
        grid.SetTypeComboBox(6, -1, QStringLiteral("Each\tDozen"));
        grid.SetBackColor(10, -1, Qt::lightGray);
        for (int r = 1; r <= 3; ++r) {
            grid.SetText(1, r, QString::number(r * 10));
            grid.SetText(3, r, QString(QChar(u'@' + r)));  // A, B, C
        }
    }
    QStringList column3() const
    {
        QStringList out;
        for (int r = 1; r <= grid.MaxRows(); ++r)
            out.append(grid.GetText(3, r));
        return out;
    }
    SpreadGrid grid;
};

TEST_F(SpreadRowsTest, MoveDownSwapsWithTheRowBelowAndActivatesColumnThree)
{
    // Rows 2 "A" and 3 "B", active row 2.
    grid.SetText(3, 2, QStringLiteral("A"));
    grid.SetText(3, 3, QStringLiteral("B"));
    // The active cell starts at column 5, row 2. Moving the row down swaps both column 3 and the
    // column 1 numbers 20 and 30. The active cell follows the row to row 3 but moves to column 3.
    // The row count stays 4, ReDraw is true afterwards and EditMode is never raised.
    grid.SetActiveCell(5, 2);
    QSignalSpy edit(&grid, &SpreadGrid::EditMode);
    fpSSOCX25::SpreadMoveRowDown(grid);
    EXPECT_EQ(grid.GetText(3, 2), QStringLiteral("B"));
    EXPECT_EQ(grid.GetText(3, 3), QStringLiteral("A"));
    EXPECT_EQ(grid.GetText(1, 2), QStringLiteral("30"));
    EXPECT_EQ(grid.GetText(1, 3), QStringLiteral("20"));
    EXPECT_EQ(grid.ActiveCol(), 3);
    EXPECT_EQ(grid.ActiveRow(), 3);
    EXPECT_TRUE(grid.ReDraw());
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(edit.count(), 0);
    // Column settings stay where they are.
    EXPECT_EQ(grid.CellType(6, 2), SpreadGrid::CellTypeComboBox);
    EXPECT_EQ(grid.BackColor(10, 3), QColor(Qt::lightGray));
}

// From row 3, B in row 2 and C in row 3 change places. The active cell goes to row 2, column 3,
// and row 4 stays empty.
TEST_F(SpreadRowsTest, MoveUpSwapsWithTheRowAbove)
{
    grid.SetActiveCell(1, 3);
    fpSSOCX25::SpreadMoveRowUp(grid);
    EXPECT_EQ(column3(), QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QString()}));
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(grid.ActiveCol(), 3);
}

TEST_F(SpreadRowsTest, MovesPastTheEdgesAndDeleteWithoutARowAreRefused)
{
    // Moving row 1 up and moving the last row, row 4, down both throw AppError. Column 3 keeps its
    // order and ReDraw is still true afterwards.
    grid.SetActiveCell(3, 1);
    EXPECT_THROW(fpSSOCX25::SpreadMoveRowUp(grid), AppError);
    grid.SetActiveCell(3, 4);
    EXPECT_THROW(fpSSOCX25::SpreadMoveRowDown(grid), AppError);
    EXPECT_EQ(column3(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString()}));
    EXPECT_TRUE(grid.ReDraw());

    SpreadGrid empty;
    empty.SetMaxCols(4);
    empty.SetMaxRows(0);
    // try/catch is used here instead of EXPECT_THROW so the error number can be checked. A grid
    // with no rows has no active row to delete, and its row count must stay 0.
    try {
        fpSSOCX25::SpreadDeleteRow(empty);
        FAIL() << "deleted without an active row";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::kSubscriptOutOfRange);
    }
    EXPECT_EQ(empty.MaxRows(), 0);
}

TEST_F(SpreadRowsTest, DeleteRemovesTheActiveRow)
{
    // Deleting row 2 drops B and moves C up. MaxRows falls from 4 to 3, so the new row 3 is the
    // old empty row 4.
    grid.SetActiveCell(3, 2);
    fpSSOCX25::SpreadDeleteRow(grid);
    EXPECT_EQ(grid.MaxRows(), 3);
    EXPECT_EQ(column3(), QStringList({QStringLiteral("A"), QStringLiteral("C"), QString()}));
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(SpreadRowsTest, ClearLeavesOneEmptyRowAndTheColumns)
{
    // SpreadClear empties every cell of the ten columns and cuts the grid to one row. The row left
    // over keeps column 6's combo box type, and block mode is off afterwards. Appending then adds
    // an empty row 2.
    fpSSOCX25::SpreadClear(grid);
    EXPECT_EQ(grid.MaxRows(), 1);
    EXPECT_EQ(grid.MaxCols(), 10);
    for (int c = 1; c <= 10; ++c)
        EXPECT_TRUE(grid.IsCellEmpty(c, 1)) << c;
    EXPECT_EQ(grid.CellType(6, 1), SpreadGrid::CellTypeComboBox);
    EXPECT_FALSE(grid.BlockMode());
    fpSSOCX25::SpreadAppendRow(grid);
    EXPECT_EQ(grid.MaxRows(), 2);
    EXPECT_TRUE(grid.IsCellEmpty(3, 2));
}

TEST_F(SpreadRowsTest, SetColumnSetsWidthAndTypeForAllRows)
{
    struct Case {
        int type;
        int width;
        int maxLength;
        int expectedType;
        double expectedWidth;
    };
    // The type codes are 1 edit, 2 float, 3 integer and 5 static text. Type 4 leaves the combo box
    // and sets only the width. Type 2 given width 0 ends with width 9, while the other types keep
    // the width they are given.
    const Case cases[] = {
        {1, 15, 30, SpreadGrid::CellTypeEdit, 15},    {2, 0, 0, SpreadGrid::CellTypeFloat, 9},
        {3, 7, 0, SpreadGrid::CellTypeInteger, 7},    {5, 9, 0, SpreadGrid::CellTypeStaticText, 9},
        {4, 12, 0, SpreadGrid::CellTypeComboBox, 12},  // type 4 changes only the width
    };
    for (const Case &c : cases) {
        SpreadGrid g;
        g.SetMaxCols(7);
        g.SetMaxRows(3);
        g.SetTypeComboBox(6, -1, QStringLiteral("Cash\tCheck"));
        // The same call sets the type in all three rows. For type 1 it also sets the max length 30
        // on the rows; row 2 is checked.
        fpSSOCX25::SpreadSetColumn(g, 6, c.type, c.width, c.maxLength, 0);
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(g.CellType(6, r), c.expectedType) << c.type;
        EXPECT_EQ(g.ColWidth(6), c.expectedWidth) << c.type;
        if (c.type == 1) {
            EXPECT_EQ(g.formatOf(6, 2).maxLength, 30);
        }
    }
}

}  // namespace
