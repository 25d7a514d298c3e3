/*
 * Tests the multi-column combo and the column list. Each row is one tab-separated string split
 * into columns, one column is chosen as the shown text, and others may be hidden. Tests drive the
 * controls by calls such as SetListIndex and by key and mouse input sent to the inner QComboBox or
 * QTreeView, and count Click, Change and KeyDown with spies. Rows are counted from 0, and
 * ListIndex -1 means no row. The tests check that program picks raise the same events as user
 * picks, that search matches one column, and how removal affects the selection.
 */
#include "platform/controls/ColumnList.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/VbKeys.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

// Four rows of three columns each: number, code and name.
void fillStatus(ListControl &list)
{
    list.AddItem(QStringLiteral("0\tPROP\tProposal"));
    list.AddItem(QStringLiteral("1\tBNC\tBooked - No Contract"));
    list.AddItem(QStringLiteral("2\tBWC\tBooked - With Contract"));
    list.AddItem(QStringLiteral("3\tCXL\tCancelled"));
}

TEST(ListCombo, RowsKeepTheirColumnsAndNothingIsSelectedByAdding)
{
    ListCombo combo;
    combo.SetColumnHidden(0, true);
    combo.SetTextColumn(2);
    fillStatus(combo);
    EXPECT_EQ(combo.ListCount(), 4);
    // Adding rows selects none, so the index stays -1 and the text stays empty.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(combo.ColText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(combo.ColText(1, 2), QStringLiteral("Booked - No Contract"));
    // A row past the end reads as an empty text rather than throwing.
    EXPECT_EQ(combo.ColText(9, 0), QString());
    // List returns the whole row string, tabs included.
    EXPECT_EQ(combo.List(3), QStringLiteral("3\tCXL\tCancelled"));
    EXPECT_TRUE(combo.listView()->isColumnHidden(0));
}

TEST(ListCombo, SettingListIndexRaisesThePickEventsAsTheUserDoes)
{
    ListCombo combo;
    combo.SetTextColumn(2);
    fillStatus(combo);
    QSignalSpy click(&combo, &ListCombo::Click);
    QSignalSpy change(&combo, &ListCombo::Change);

    // A program-set index raises Click and Change once each, and Text shows column 2 of that row.
    combo.SetListIndex(2);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Booked - With Contract"));

    // The user picks another row with the keyboard.
    combo.show();
    // Down on the closed combo moves from row 2 to row 3 and raises both events again.
    QTest::keyClick(combo.comboBox(), Qt::Key_Down);
    EXPECT_EQ(combo.ListIndex(), 3);
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(combo.Text(), QStringLiteral("Cancelled"));
}

TEST(ListCombo, MousePickFromTheDropDownRaisesClick)
{
    ListCombo combo;
    combo.SetColumnHidden(0, true);
    combo.SetTextColumn(2);
    fillStatus(combo);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy click(&combo, &ListCombo::Click);
    combo.DropDown();
    QTreeView *popup = combo.listView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    // The dropdown list is the tree view, so the click goes to the centre of row 3 in column 2,
    // since column 0 is hidden.
    const QPoint at = popup->visualRect(popup->model()->index(3, 2)).center();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(combo.ListIndex(), 3);
    EXPECT_EQ(combo.Text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(click.count(), 1);
}

TEST(ListCombo, SearchFindsExactTextOfOneColumnOnly)
{
    ListCombo combo;
    fillStatus(combo);
    struct Case {
        int column;
        QString text;
        int method;
        int expected;
    };
    // Each case searches only its column: "BWC" is found in the code column but not in the name
    // column, and "Booked" matches the names only with begins-with, first at row 1.
    const Case cases[] = {
        {1, QStringLiteral("BWC"), ListControl::SearchExact, 2},
        {1, QStringLiteral("bwc"), ListControl::SearchExact, 2},  // case ignored by default
        {2, QStringLiteral("BWC"), ListControl::SearchExact, -1},
        {2, QStringLiteral("Booked"), ListControl::SearchExact, -1},
        {2, QStringLiteral("Booked"), ListControl::SearchBeginsWith, 1},
        {0, QStringLiteral("3"), ListControl::SearchExact, 3},
    };
    for (const Case &c : cases) {
        combo.SetSearchMethod(c.method);
        combo.SetColumnSearch(c.column);
        combo.SetSearchText(c.text);
        // SetAction(ActionSearch) runs the search with the settings made just before, and
        // SearchIndex then holds the first matching row, or -1.
        combo.SetAction(ListControl::ActionSearch);
        EXPECT_EQ(combo.SearchIndex(), c.expected) << c.text.toStdString() << " in column " << c.column;
    }
    combo.SetSearchIgnoreCase(false);
    // Once case counts, lower-case "bwc" no longer matches "BWC".
    EXPECT_EQ(combo.FindRow(1, QStringLiteral("bwc")), -1);
}

TEST(ListCombo, ClearKeepsNoRowAndTextEmptyInDropDownListStyle)
{
    ListCombo combo;
    fillStatus(combo);
    combo.SetListIndex(1);
    QSignalSpy change(&combo, &ListCombo::Change);
    // Clear removes every row and drops the selected row, raising Change once.
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(change.count(), 1);
}

TEST(ListCombo, RemovingTheSelectedRowLeavesNoSelection)
{
    ListCombo combo;
    fillStatus(combo);
    combo.SetListIndex(1);
    // Removing the selected row clears the selection. Removing a row above it shifts it up: CXL,
    // selected at row 2, becomes row 1.
    combo.RemoveItem(1);
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.SetListIndex(2);
    combo.RemoveItem(0);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.ColText(combo.ListIndex(), 1), QStringLiteral("CXL"));
}

TEST(ListCombo, EditableStyleSearchesWhileTypingAndKeepsTypedText)
{
    ListCombo combo;
    combo.SetStyle(ListCombo::StyleDropDownCombo);
    combo.SetTextColumn(2);
    combo.AddItem(QStringLiteral("10\tA-1\tAcme Catering"));
    combo.AddItem(QStringLiteral("11\tB-7\tBaker Hall"));
    combo.AddItem(QStringLiteral("12\tB-8\tBakery Row"));
    combo.show();
    QSignalSpy change(&combo, &ListCombo::Change);
    QSignalSpy keys(&combo, &ListCombo::KeyDown);

    // Each of the three keys raises Change and KeyDown, and the text stays exactly as typed, in
    // lower case.
    QTest::keyClicks(combo.comboBox()->lineEdit(), QStringLiteral("bak"));
    EXPECT_EQ(combo.Text(), QStringLiteral("bak"));
    EXPECT_EQ(change.count(), 3);
    EXPECT_EQ(keys.count(), 3);
    EXPECT_EQ(combo.SearchIndex(), 1);  // first row that begins with the text
    EXPECT_EQ(combo.ListIndex(), -1);  // no row matches exactly

    // Completion as the wizard does it: select the found row, highlight the rest.
    combo.SetListIndex(combo.SearchIndex());
    // The selection starts at character 3 and runs to the end, so of "Baker Hall", which has 10
    // characters, the last 7 are selected.
    combo.SetSelStart(3);
    combo.SetSelLength(int(combo.Text().size()) - 3);
    EXPECT_EQ(combo.Text(), QStringLiteral("Baker Hall"));
    EXPECT_EQ(combo.SelText(), QStringLiteral("er Hall"));

    // Typing replaces the selected part, so "Bak" plus "ery Row" gives "Bakery Row", the exact
    // text of row 2.
    QTest::keyClicks(combo.comboBox()->lineEdit(), QStringLiteral("ery Row"));
    EXPECT_EQ(combo.ListIndex(), 2);  // exact text selects its row
    // Backspace leaves "Bakery Ro", which matches no row, and is reported as KeyDown with the back
    // key code.
    QTest::keyClick(combo.comboBox()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(keys.last().at(0).toInt(), VbKeys::kBack);
}

TEST(ListCombo, EditableTextSurvivesRowsComingAndGoing)
{
    ListCombo combo;
    combo.SetStyle(ListCombo::StyleDropDownCombo);
    combo.SetTextColumn(1);
    combo.AddItem(QStringLiteral("1\tAcme"));
    combo.AddItem(QStringLiteral("2\tBaker"));
    combo.SetListIndex(0);
    // In the editable style a set text need not match a row, and removing, adding or clearing rows
    // leaves it as it is.
    combo.SetText(QStringLiteral("Acme Two"));
    combo.RemoveItem(0);
    combo.AddItem(QStringLiteral("3\tCole"));
    EXPECT_EQ(combo.Text(), QStringLiteral("Acme Two"));
    combo.Clear();
    EXPECT_EQ(combo.Text(), QStringLiteral("Acme Two"));
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST(ListCombo, ProgramTextInDropDownListSelectsTheRowOrChangesNothing)
{
    ListCombo combo;
    combo.SetTextColumn(1);
    fillStatus(combo);
    // In the default style SetText selects the row whose text column, here the code, matches. A
    // text matching no row leaves the index as it was, and an empty text clears it.
    combo.SetText(QStringLiteral("CXL"));
    EXPECT_EQ(combo.ListIndex(), 3);
    combo.SetText(QStringLiteral("nothing like it"));
    EXPECT_EQ(combo.ListIndex(), 3);
    combo.SetText(QString());
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST(ColumnList, UserClicksRaiseClickAndSelectRows)
{
    ColumnList list;
    list.SetColumnHidden(0, true);
    list.SetColumnHidden(1, true);
    list.SetColumnHidden(3, true);
    list.SetTextColumn(2);
    list.AddItem(QStringLiteral("0\t1\tEvent Sheets\tEvent Sheets"));
    list.AddItem(QStringLiteral("5\t1\tFunction Sheet\tFunction Sheet"));
    list.AddItem(QStringLiteral("6\t1\tKitchen Sheet\tKitchen Sheet"));
    // Colour and boldness are set per row and read back by the getters below.
    list.SetItemForeColor(0, QColor(255, 0, 0));
    list.SetItemBold(0, true);
    list.resize(200, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy click(&list, &ColumnList::Click);
    QSignalSpy dbl(&list, &ColumnList::DblClick);

    QTreeView *view = list.view();
    // Columns 0, 1 and 3 are hidden, so the click point is taken in column 2.
    const QPoint row1 = view->visualRect(view->model()->index(1, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.Text(), QStringLiteral("Function Sheet"));
    EXPECT_EQ(click.count(), 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(dbl.count(), 1);

    EXPECT_EQ(list.ItemForeColor(0), QColor(255, 0, 0));
    EXPECT_TRUE(list.ItemBold(0));
    EXPECT_FALSE(list.ItemBold(1));
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_FALSE(view->isColumnHidden(2));
}

TEST(ColumnList, TypingFindsRowsByTheShownColumn)
{
    ColumnList list;
    list.SetColumnHidden(0, true);
    list.SetTextColumn(1);
    list.AddItem(QStringLiteral("c\tCash"));
    list.AddItem(QStringLiteral("v\tVisa"));
    list.AddItem(QStringLiteral("a\tAmex"));
    list.AddItem(QStringLiteral("m\tMaster Card"));
    list.show();
    QSignalSpy click(&list, &ColumnList::Click);
    // Typed letters search the text column: "m" and then "ma" land on Master Card at row 3.
    QTest::keyClicks(list.view(), QStringLiteral("ma"));
    EXPECT_EQ(list.ListIndex(), 3);
    // Only one Click or more is required, since the count depends on how many typed letters move
    // the current row.
    EXPECT_GE(click.count(), 1);
    EXPECT_EQ(list.Text(), QStringLiteral("Master Card"));
}

TEST(ColumnList, MultiSelectKeepsSeveralRowsAndProgramSelectionRaisesClick)
{
    ColumnList list;
    list.SetMultiSelect(ColumnList::MultiSelectExtended);
    for (int i = 0; i < 5; ++i)
        list.AddItem(QStringLiteral("%1\tRow %1").arg(i));
    QSignalSpy click(&list, &ColumnList::Click);
    // SetListIndex raises Click, but SetSelected, RemoveItem and AddItem do not, as the count
    // stays 1 at the end.
    list.SetListIndex(1);
    EXPECT_EQ(click.count(), 1);
    list.SetSelected(3, true);
    list.SetSelected(4, true);
    // Extended multi-select keeps row 1 selected next to rows 3 and 4, which makes three.
    EXPECT_EQ(list.SelCount(), 3);
    EXPECT_TRUE(list.Selected(1));
    EXPECT_FALSE(list.Selected(2));
    list.SetSelected(4, false);
    EXPECT_EQ(list.SelCount(), 2);
    // Structural changes raise nothing.
    list.RemoveItem(0);
    list.AddItem(QStringLiteral("9\tLast"));
    EXPECT_EQ(click.count(), 1);
}

}  // namespace
