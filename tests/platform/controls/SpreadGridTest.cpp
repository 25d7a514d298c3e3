/*
 * Drives a SpreadGrid through Qt's test helpers and checks its cell values, its events and what
 * its table view paints. The fixture builds a grid of 7 columns and 3 rows: column 1 is hidden,
 * column 2 is a combo with two choices, column 3 holds dates, columns 4 and 6 are edit cells
 * capped at 3 and 30 characters, and column 7 is a two-decimal number from 0 to 1,000,000. The
 * fixture then shows the grid and focuses its view so that key clicks reach it. Helpers make a
 * cell active, open its editor with F2 and type into it. Tests compare the grid's getters, signals
 * caught by QSignalSpy or lambdas, and the model data. Grid calls take 1-based columns and rows,
 * while the Qt model and view use 0-based indexes.
 */
#include "platform/controls/SpreadGrid.h"
#include "platform/controls/VbKeys.h"
#include "platform/runtime/AppError.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace {

// A grid laid out like the payments grid.
class SpreadGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setObjectName(QStringLiteral("spsPayments"));
        grid.SetMaxCols(7);
        grid.SetMaxRows(3);
        // A row of -1 applies a setting to the whole column; the tests use the same convention
        // with a column of -1 for a whole row.
        grid.SetColHidden(1, true);
        grid.SetTypeComboBox(2, -1, QStringLiteral("Payment\tDeposit"));
        grid.SetTypeDate(3, -1, QDate(1990, 1, 1), QDate(2100, 12, 31));
        grid.SetTypeEdit(4, -1, 3);
        grid.SetTypeEdit(6, -1, 30);
        grid.SetTypeFloat(7, -1, 2, 0, 1000000, true);
        grid.resize(700, 250);
        grid.show();
        // Mouse clicks at cell centres and the width checks need a laid-out, visible view, so the
        // test stops if the window never becomes exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Focus goes to the inner table view so that QTest::keyClick on it is handled like a
        // user's key press.
        grid.view()->setFocus();
    }

    // Makes the cell active, presses F2 on the view, then finds the editor by its object name. It
    // returns nullptr when no editor opened, and LockedAndStaticCellsOpenNoEditor relies on that.
    QWidget *openEditor(int col, int row)
    {
        grid.SetActiveCell(col, row);
        QTest::keyClick(grid.view(), Qt::Key_F2);
        return grid.view()->findChild<QWidget *>(QStringLiteral("cellEditor"));
    }

    // Replaces a cell's text the way a user would. selectAll makes the typing overwrite the old
    // text, and the finishing key decides the outcome: in the tests below, Return and Tab commit
    // and Escape discards.
    void typeInto(int col, int row, const QString &text, Qt::Key finish = Qt::Key_Return)
    {
        auto *editor = qobject_cast<QLineEdit *>(openEditor(col, row));
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // and fails on its own checks.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, finish);
        QTest::qWait(0);  // the view commits after the key and deletes its editor later
    }

    // gtest builds a new fixture for every test, so each test starts from the grid SetUp
    // configures.
    SpreadGrid grid;
};

// Values, size, swaps, clears, activation and row deletion done through the API must fire none of
// EditMode, Change or Click; those are kept for user actions.
TEST_F(SpreadGridTest, ProgramWritesRaiseNoEvents)
{
    QSignalSpy edit(&grid, &SpreadGrid::EditMode);
    QSignalSpy change(&grid, &SpreadGrid::Change);
    QSignalSpy click(&grid, &SpreadGrid::Click);
    grid.SetText(2, 1, QStringLiteral("Deposit"));
    grid.SetText(7, 1, QStringLiteral("$1,250.00"));
    grid.SetFloat(7, 2, 99.5);
    grid.SetMaxRows(5);
    grid.SwapBlocks(1, 1, 7, 1, 1, 2);
    grid.ClearBlock(1, 3, 7, 3);
    grid.SetActiveCell(3, 2);
    grid.DeleteRows(1, 1);
    EXPECT_EQ(edit.count(), 0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(click.count(), 0);
}

// The number column stores a value, not the shown text. "$1,250.50" is parsed to 1250.5, GetText
// gives the plain "1250.5", and GetFormattedText applies the column's format again to get
// "$1,250.50".
TEST_F(SpreadGridTest, NumbersAreReadAsValuesNotFromTheShownText)
{
    grid.SetText(7, 1, QStringLiteral("$1,250.50"));
    EXPECT_EQ(grid.GetFloat(7, 1), 1250.5);
    EXPECT_EQ(grid.GetCurrency(7, 1), Currency::fromDouble(1250.5));
    EXPECT_EQ(grid.GetText(7, 1), QStringLiteral("1250.5"));
    EXPECT_EQ(grid.GetFormattedText(7, 1), QStringLiteral("$1,250.50"));
    // A date with a time part is kept as the date alone and read back in month/day/year form.
    grid.SetText(3, 1, QStringLiteral("2026-12-14 00:00:00"));
    EXPECT_EQ(grid.GetText(3, 1), QStringLiteral("12/14/2026"));
    // Text that does not parse as a number leaves the number cell empty instead of throwing.
    grid.SetText(7, 2, QStringLiteral("no number"));
    EXPECT_TRUE(grid.IsCellEmpty(7, 2));
    // Reading outside the 7x3 grid gives an empty string, but writing to column 8 or row 4 throws
    // AppError.
    EXPECT_EQ(grid.GetText(9, 9), QString());
    EXPECT_THROW(grid.SetText(8, 1, QStringLiteral("x")), AppError);
    EXPECT_THROW(grid.SetText(1, 4, QStringLiteral("x")), AppError);
}

// A user edit fires EditMode twice. On entry it gives mode 1 with changed false; on leaving it
// gives mode 0 with a flag telling whether the committed text differs. Change fires only when the
// text really changed.
TEST_F(SpreadGridTest, UserEditRaisesEditModeWithTheChangedFlag)
{
    QList<QList<QVariant>> events;
    QObject::connect(&grid, &SpreadGrid::EditMode, [&](int c, int r, int mode, bool changed) {
        events.append({c, r, mode, changed});
    });
    QSignalSpy change(&grid, &SpreadGrid::Change);

    typeInto(6, 2, QStringLiteral("CHK-1001"));
    EXPECT_EQ(grid.GetText(6, 2), QStringLiteral("CHK-1001"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0], (QList<QVariant>{6, 2, 1, false}));
    EXPECT_EQ(events[1], (QList<QVariant>{6, 2, 0, true}));
    EXPECT_EQ(change.count(), 1);

    // Leaving without a change says so.
    events.clear();
    typeInto(6, 2, QStringLiteral("CHK-1001"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1], (QList<QVariant>{6, 2, 0, false}));
    // The count is still 1 from the first edit, because typing the same text again is not a
    // change.
    EXPECT_EQ(change.count(), 1);

    // Escape drops the typing.
    events.clear();
    typeInto(6, 2, QStringLiteral("other"), Qt::Key_Escape);
    EXPECT_EQ(grid.GetText(6, 2), QStringLiteral("CHK-1001"));
    // A cancelled edit still reports its end, so an owner pairing mode 1 with mode 0 always sees
    // both.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1], (QList<QVariant>{6, 2, 0, false}));
}

// A printable key on the active cell opens the editor and becomes its first character, replacing
// the old text: "old", then N, then "ew" gives "new". Tab commits just as Return does.
TEST_F(SpreadGridTest, TypingOnTheActiveCellStartsAnEditThatReplacesItsText)
{
    grid.SetText(6, 1, QStringLiteral("old"));
    grid.SetActiveCell(6, 1);
    QSignalSpy edit(&grid, &SpreadGrid::EditMode);
    QTest::keyClick(grid.view(), Qt::Key_N);
    // The editor is looked up only after the key, because the view creates it in response to that
    // key.
    auto *editor = grid.view()->findChild<QLineEdit *>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ew"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::qWait(0);
    EXPECT_EQ(grid.GetText(6, 1), QStringLiteral("new"));
    ASSERT_EQ(edit.count(), 2);
    EXPECT_EQ(edit.at(1), (QList<QVariant>{6, 1, 0, true}));
}

// SetUp capped column 4 at 3 characters, so of "ABCDEF" only "ABC" is kept.
TEST_F(SpreadGridTest, EditCellsKeepTheirMaximumLength)
{
    typeInto(4, 1, QStringLiteral("ABCDEF"));
    EXPECT_EQ(grid.GetText(4, 1), QStringLiteral("ABC"));
}

TEST_F(SpreadGridTest, NumberCellsRefuseInputOutsideTheRange)
{
    QStringList said;
    // The hook catches message boxes instead of showing them, records each prompt and answers OK
    // so that editing can go on.
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &request) {
        said << request.prompt;
        return int(vb::vbOK);
    });
    struct Case {
        QString typed;
        QString value;
        QString message;  // of a key past the range
    };
    const Case cases[] = {
        {QStringLiteral("250.75"), QStringLiteral("250.75"), {}},
        // The last digit is refused, and the user is told the range.
        {QStringLiteral("2000000"), QStringLiteral("200000"),
         QStringLiteral("Enter a number from $0.00 to $1,000,000.00.")},
        {QStringLiteral("-5"), QStringLiteral("5"), {}},  // no sign in a range from 0
        {QStringLiteral("1.239"), QStringLiteral("1.23"), {}},  // two decimals
    };
    for (const Case &c : cases) {
        said.clear();
        // For "2000000", the seventh digit would make 2,000,000, which is past 1,000,000. That key
        // is refused with one message, so 200000 remains.
        typeInto(7, 1, c.typed);
        EXPECT_EQ(grid.GetText(7, 1), c.value) << c.typed.toStdString();
        EXPECT_EQ(said, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.typed.toStdString();
    }
    // Clearing the hook keeps it from catching boxes in later tests.
    ui::setMessageBoxHook({});
}

TEST_F(SpreadGridTest, DateCellsRefuseDatesOutsideTheRange)
{
    grid.SetText(3, 1, QStringLiteral("1/5/2026"));
    QList<bool> changed;
    QObject::connect(&grid, &SpreadGrid::EditMode, [&](int, int, int mode, bool ch) {
        if (mode == 0)
            changed.append(ch);
    });
    // 12/31/1989 is before the column's 1990-01-01 minimum, so the commit is rejected: the cell
    // keeps 1/5/2026 and the edit ends with changed false.
    typeInto(3, 1, QStringLiteral("12/31/1989"));
    EXPECT_EQ(grid.GetText(3, 1), QStringLiteral("1/5/2026"));
    typeInto(3, 1, QStringLiteral("2/1/2026"));
    EXPECT_EQ(grid.GetText(3, 1), QStringLiteral("2/1/2026"));
    EXPECT_EQ(changed, QList<bool>({false, true}));
}

TEST_F(SpreadGridTest, ComboCellsTakeAChoiceFromTheirList)
{
    grid.SetText(2, 1, QStringLiteral("Payment"));
    QSignalSpy edit(&grid, &SpreadGrid::EditMode);
    QSignalSpy change(&grid, &SpreadGrid::Change);
    // On a combo cell the editor is a QComboBox built from the tab-separated choices in SetUp,
    // with the cell's current value selected.
    auto *combo = qobject_cast<QComboBox *>(openEditor(2, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Payment"));
    // Down moves to the next choice and commits it at once; no Return is needed.
    QTest::keyClick(combo, Qt::Key_Down);
    // qWait(0) lets the deferred commit run before the checks.
    QTest::qWait(0);
    EXPECT_EQ(grid.GetText(2, 1), QStringLiteral("Deposit"));
    // Owners recolour a row from the cell-change notice of a pick.
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change.at(0), (QList<QVariant>{2, 1}));
    ASSERT_EQ(edit.count(), 2);
    // The second EditMode is the end of the edit: mode 0 with changed true.
    EXPECT_EQ(edit.at(1).at(2).toInt(), 0);
    EXPECT_TRUE(edit.at(1).at(3).toBool());
}

// Typed text is matched against the list without regard to case and by prefix, and the cell takes
// the spelling the list has. An unlisted text, a text longer than any choice, or Escape keeps
// "Payment". Retyping the current value in another case counts as no change.
TEST_F(SpreadGridTest, TypingIntoAComboCellPicksTheListedValueItNames)
{
    struct Case {
        QString typed;
        Qt::Key finish;
        QString value;  // "Payment": nothing was taken
        bool changed;
    };
    const Case cases[] = {
        {QStringLiteral("Deposit"), Qt::Key_Tab, QStringLiteral("Deposit"), true},
        {QStringLiteral("deposit"), Qt::Key_Return, QStringLiteral("Deposit"), true},
        {QStringLiteral("DEP"), Qt::Key_Tab, QStringLiteral("Deposit"), true},  // completed as the list has it
        {QStringLiteral("payment"), Qt::Key_Tab, QStringLiteral("Payment"), false},
        {QStringLiteral("Check"), Qt::Key_Tab, QStringLiteral("Payment"), false},  // not listed: the value stays
        {QStringLiteral("Deposits"), Qt::Key_Return, QStringLiteral("Payment"), false},
        {QStringLiteral("Deposit"), Qt::Key_Escape, QStringLiteral("Payment"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Every case resets to "Payment" on the active cell so that no case depends on the one
        // before it.
        grid.SetText(2, 1, QStringLiteral("Payment"));
        grid.SetActiveCell(2, 1);
        QList<bool> ends;
        // The connection is kept so it can be dropped at the end of each case. Otherwise handlers
        // would pile up and write into an ends list that has already gone out of scope.
        const auto connection = QObject::connect(&grid, &SpreadGrid::EditMode, [&](int, int, int mode, bool ch) {
            if (mode == 0)
                ends.append(ch);
        });
        // The first key opens the editor and goes into it, as on the user's keyboard.
        QTest::keyClick(grid.view(), c.typed.at(0).toLatin1());
        auto *editor = grid.view()->findChild<QComboBox *>(QStringLiteral("cellEditor"));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, c.typed.mid(1));
        QTest::keyClick(editor, c.finish);
        QTest::qWait(0);
        QObject::disconnect(connection);
        EXPECT_EQ(grid.GetText(2, 1).toStdString(), c.value.toStdString());
        // Exactly one end event must arrive per case, whether the edit was committed or cancelled.
        ASSERT_EQ(ends.size(), 1);
        EXPECT_EQ(ends[0], c.changed);
    }
}

TEST_F(SpreadGridTest, CheckCellsToggleOnClickAsAnEdit)
{
    // The grid is widened to 9 columns to add a check-box column that SetUp does not have.
    grid.SetMaxCols(9);
    grid.SetTypeCheckBox(9, -1);
    QSignalSpy edit(&grid, &SpreadGrid::EditMode);
    // A single click at the cell centre toggles the check box from empty to "1", and this counts
    // as a full edit with an entry event and an end event.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, grid.cellCenter(9, 2));
    EXPECT_EQ(grid.GetText(9, 2), QStringLiteral("1"));
    ASSERT_EQ(edit.count(), 2);
    EXPECT_EQ(edit.at(1), (QList<QVariant>{9, 2, 0, true}));
    // A locked check cell ignores the click: its value stays "1" and no further events fire.
    grid.SetLock(9, 2, true);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, grid.cellCenter(9, 2));
    EXPECT_EQ(grid.GetText(9, 2), QStringLiteral("1"));
    EXPECT_EQ(edit.count(), 2);
}

TEST_F(SpreadGridTest, LockedAndStaticCellsOpenNoEditor)
{
    grid.SetTypeStaticText(5, -1);
    grid.SetLock(6, 1, true);
    QSignalSpy edit(&grid, &SpreadGrid::EditMode);
    EXPECT_EQ(openEditor(5, 1), nullptr);
    EXPECT_EQ(openEditor(6, 1), nullptr);
    // Only the unlocked cell opens an editor, which is why EditMode fired exactly once.
    EXPECT_NE(openEditor(6, 2), nullptr);  // the lock was for one cell
    EXPECT_EQ(edit.count(), 1);
}

TEST_F(SpreadGridTest, ClicksDoubleClicksOnRowNumbersAndKeys)
{
    QSignalSpy click(&grid, &SpreadGrid::Click);
    QSignalSpy dbl(&grid, &SpreadGrid::DblClick);
    QSignalSpy keys(&grid, &SpreadGrid::KeyDown);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, grid.cellCenter(4, 2));
    ASSERT_EQ(click.count(), 1);
    // A click on a cell reports its 1-based column and row, and makes that cell active.
    EXPECT_EQ(click.first(), (QList<QVariant>{4, 2}));
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(grid.ActiveCol(), 4);

    QHeaderView *rows = grid.view()->verticalHeader();
    // Column 0 stands for the row-number header; the same helper gives the point on the vertical
    // header's viewport.
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, grid.cellCenter(0, 3));
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl.last(), (QList<QVariant>{0, 3}));

    // A click on a row number makes that row active before the click is told; the column stays.
    int activeAtClick = 0;
    // The slot reads the active row at the moment Click is emitted, which shows that the row
    // changes before the event.
    QObject::connect(&grid, &SpreadGrid::Click, &grid, [&] { activeAtClick = grid.ActiveRow(); });
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, grid.cellCenter(0, 1));
    EXPECT_EQ(click.last(), (QList<QVariant>{0, 1}));
    EXPECT_EQ(activeAtClick, 1);
    EXPECT_EQ(grid.ActiveRow(), 1);
    EXPECT_EQ(grid.ActiveCol(), 4);

    QTest::keyClick(grid.view(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_GE(keys.count(), 1);
    // Ctrl+Delete is reported as VB key codes, with the Ctrl mask as the shift state.
    EXPECT_EQ(keys.last(), (QList<QVariant>{VbKeys::kDelete, VbKeys::kCtrlMask}));
}

// Block actions work through registers: Col, Col2, Row, Row2 and the destination are set first,
// then SetAction runs on them. Registers persist between actions, so each step sets only what
// changes; the delete reuses columns 1 to 7 from the swap.
TEST_F(SpreadGridTest, BlockActionsThroughTheRegisters)
{
    for (int r = 1; r <= 3; ++r)
        grid.SetText(6, r, QStringLiteral("row %1").arg(r));
    // Row 2 is coloured so that the row deletion can show the colour moving up with its row.
    grid.SetBackColor(-1, 2, QColor(192, 255, 192));
    // Swap rows 1 and 3.
    grid.SetCol(1);
    grid.SetCol2(7);
    grid.SetRow(1);
    grid.SetRow2(1);
    grid.SetDestCol(1);
    grid.SetDestRow(3);
    grid.SetAction(SpreadGrid::ActionSwap);
    EXPECT_EQ(grid.GetText(6, 1), QStringLiteral("row 3"));
    EXPECT_EQ(grid.GetText(6, 3), QStringLiteral("row 1"));
    // Delete row 1: the rows move up, the count stays, colours go with their rows.
    grid.SetRow(1);
    grid.SetAction(SpreadGrid::ActionDeleteRow);
    // After the swap, rows 1 to 3 hold "row 3", "row 2", "row 1". Deleting row 1 moves "row 2" and
    // its green up to row 1 and leaves row 3 empty.
    EXPECT_EQ(grid.MaxRows(), 3);
    EXPECT_EQ(grid.GetText(6, 1), QStringLiteral("row 2"));
    EXPECT_EQ(grid.BackColor(6, 1), QColor(192, 255, 192));
    EXPECT_EQ(grid.GetText(6, 3), QString());
    // Clear a block.
    grid.SetRow(1);
    grid.SetRow2(2);
    // With BlockMode on, Clear covers columns 1 to 7 of rows 1 and 2, removing both texts and
    // colours.
    grid.SetBlockMode(true);
    grid.SetAction(SpreadGrid::ActionClear);
    grid.SetBlockMode(false);
    EXPECT_EQ(grid.GetText(6, 1), QString());
    EXPECT_FALSE(grid.BackColor(6, 1).isValid());
    // Column settings survive the clear.
    EXPECT_EQ(grid.CellType(2, 1), SpreadGrid::CellTypeComboBox);
    // Activate a cell.
    grid.SetCol(3);
    grid.SetRow(2);
    grid.SetAction(SpreadGrid::ActionActivateCell);
    EXPECT_EQ(grid.ActiveCol(), 3);
    EXPECT_EQ(grid.ActiveRow(), 2);
}

// Each of the three settings is checked on a cell that has only that one setting, and then on cell
// 7,2, which has all three, where the cell's own colour wins.
TEST_F(SpreadGridTest, CellSettingsWinOverRowAndColumnSettings)
{
    grid.SetBackColor(7, -1, Qt::gray);
    grid.SetBackColor(-1, 2, Qt::green);
    grid.SetBackColor(7, 2, Qt::yellow);
    EXPECT_EQ(grid.BackColor(7, 1), QColor(Qt::gray));
    EXPECT_EQ(grid.BackColor(6, 2), QColor(Qt::green));
    EXPECT_EQ(grid.BackColor(7, 2), QColor(Qt::yellow));
    // The model hands the same colour to the view through BackgroundRole, at 0-based index (1, 6).
    EXPECT_EQ(grid.view()->model()->index(1, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
}

TEST_F(SpreadGridTest, AColumnAlignmentWinsOverTheCellTypesOwn)
{
    // Converts 1-based grid coordinates to a model index and keeps only the horizontal bits of the
    // alignment.
    const auto align = [this](int col, int row) {
        return grid.view()->model()->index(row - 1, col - 1).data(Qt::TextAlignmentRole).toInt()
            & Qt::AlignHorizontal_Mask;
    };
    grid.SetTypeStaticText(5, -1);
    // With no alignment set, static text is left-aligned and numbers are right-aligned.
    EXPECT_EQ(align(5, 1), int(Qt::AlignLeft));
    EXPECT_EQ(align(7, 1), int(Qt::AlignRight));
    grid.SetTypeHAlign(5, -1, SpreadGrid::HAlignRight);
    grid.SetTypeHAlign(7, 2, SpreadGrid::HAlignCenter);
    EXPECT_EQ(align(5, 3), int(Qt::AlignRight));
    // A centre alignment on cell 7,2 leaves 7,1 at the number default.
    EXPECT_EQ(align(7, 1), int(Qt::AlignRight));
    EXPECT_EQ(align(7, 2), int(Qt::AlignHCenter));
    EXPECT_EQ(grid.TypeHAlign(5, 1), SpreadGrid::HAlignRight);
}

TEST_F(SpreadGridTest, WidthsInCharactersAndHiddenColumns)
{
    // Widths are given in characters: 15 characters becomes 15 advances of '0' plus 8 pixels,
    // within one pixel. A width of 0 hides the column.
    grid.SetColWidth(6, 15);
    grid.SetColWidth(5, 0);
    const int cw = grid.view()->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_NEAR(grid.view()->columnWidth(5), 15 * cw + 8, 1);
    EXPECT_TRUE(grid.view()->isColumnHidden(4));
    // Model column 0 is grid column 1, which SetUp hid.
    EXPECT_TRUE(grid.view()->isColumnHidden(0));
    EXPECT_TRUE(grid.ColHidden(1));
    grid.SetColHeading(6, QStringLiteral("Reference Number"));
    EXPECT_EQ(grid.view()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Reference Number"));
    // An unnamed column is headed by its letter, so column 2 shows "B"; an empty heading set on
    // purpose stays empty.
    EXPECT_EQ(grid.ColHeading(2), QStringLiteral("B"));
    grid.SetColHeading(2, QString());
    EXPECT_EQ(grid.ColHeading(2), QString());
}

// A number or a display-only text wider than its column's designed width widens the column, so
// it is shown whole (measured against the room the view paints the text in); a width given
// after the value keeps it whole too.
TEST_F(SpreadGridTest, NumbersAndDisplayOnlyTextsWiderThanTheirColumnAreShownWhole)
{
    // Each case gives column 5 a type (column 7 keeps its money type from SetUp), narrows the
    // column to 4 characters, then writes the value. The last case sets the width again after the
    // value.
    const struct {
        const char *what;
        std::function<void()> type;
        std::function<void()> set;
        bool widthAfter;
        const char *shown;
    } cases[] = {
        {"money", [] {}, [this] { grid.SetFloat(7, 1, 1000000); }, false, "$1,000,000.00"},
        {"number", [this] { grid.SetTypeFloat(5, -1, 2, 0, 1e12); }, [this] { grid.SetFloat(5, 1, 123456789123.45); },
         false, "123456789123.45"},
        {"integer", [this] { grid.SetTypeInteger(5, -1, 0, 2147483647); },
         [this] { grid.SetInteger(5, 1, 2147483647); }, false, "2147483647"},
        {"static text", [this] { grid.SetTypeStaticText(5, -1); },
         [this] { grid.SetText(5, 1, QStringLiteral("$123,456,789,123.00")); }, false, "$123,456,789,123.00"},
        {"static text, width after", [this] { grid.SetTypeStaticText(5, -1); },
         [this] { grid.SetText(5, 1, QStringLiteral("$923,456,789,123.00")); }, true, "$923,456,789,123.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int col = QLatin1String(c.what) == QLatin1String("money") ? 7 : 5;
        c.type();
        grid.SetColWidth(col, 4);
        c.set();
        if (c.widthAfter)
            grid.SetColWidth(col, 4);
        const QString shown = grid.GetFormattedText(col, 1);
        EXPECT_EQ(shown.toStdString(), std::string(c.shown));
        QTableView *view = grid.view();
        // The room is the column width less the grid line and a focus-frame margin plus one on
        // each side, which is the space the view paints text into.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int room = view->columnWidth(col - 1) - (view->showGrid() ? 1 : 0) - 2 * margin;
        EXPECT_LE(view->fontMetrics().horizontalAdvance(shown), room) << room;
    }
}

TEST(SpreadGridSize, StaysVirtualForManyRows)
{
    SpreadGrid grid;
    grid.SetMaxCols(10);
    // Redraw is switched off around the bulk writes and back on before the grid is shown.
    grid.SetReDraw(false);
    grid.SetMaxRows(100000);
    // r runs 1, 998, 1995 and so on up to 99,701, the last value below 100,000.
    for (int r = 1; r <= 100000; r += 997)
        grid.SetText(3, r, QStringLiteral("line %1").arg(r));
    grid.SetReDraw(true);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.MaxRows(), 100000);
    // Row 99,701 is the last row the loop wrote.
    EXPECT_EQ(grid.GetText(3, 99701), QStringLiteral("line 99701"));
    // No widget per cell: the view holds its headers, scroll bars and viewport only.
    EXPECT_LT(grid.findChildren<QWidget *>().size(), 40);
}

}  // namespace
