#pragma once

// What a user does to a control: typing into it, ticking a box, choosing from a drop-down
// list by the keyboard, clicking a tab, a cell, a row of a list or a node of a tree. Every
// action goes through the control's own key and mouse handling, so its signals fire as they
// would for a person. The one header of user actions for every test program.

#include "platform/controls/DataGrid.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace testkit {

// The line a user types into: the control itself or the edit line inside a composite control.
inline QLineEdit *lineOf(QWidget *w)
{
    if (auto *m = qobject_cast<MaskEdit *>(w))
        return m->lineEdit();
    if (auto *n = qobject_cast<NumberEdit *>(w))
        return n->lineEdit();
    if (auto *d = qobject_cast<DateTimeEdit *>(w))
        return d->lineEdit();
    if (auto *c = qobject_cast<ListCombo *>(w))
        return c->comboBox()->lineEdit();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

// Replaces the text of a box by typing, then leaves the box as Tab would (a date box takes
// what was typed when the user leaves it).
inline void type(QWidget *root, const QString &name, const QString &text)
{
    QWidget *w = find<QWidget>(root, name);
    QLineEdit *line = w ? lineOf(w) : nullptr;
    if (!line) {
        ADD_FAILURE() << name.toStdString() << " has no line to type into";
        return;
    }
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(line, &leave);
}

// Clicks a check box or check button when it does not yet show the wanted state.
inline void tick(QWidget *root, const QString &name, bool on)
{
    auto *button = find<QAbstractButton>(root, name);
    if (!button)
        return;
    if (button->isChecked() != on)
        click(root, name);
    if (button->isChecked() != on)
        ADD_FAILURE() << name.toStdString() << " did not change its state on a click";
}

// Chooses an entry of a drop-down list by the keyboard: Home, then Down to the entry.
inline void choose(QWidget *root, const QString &name, int index)
{
    auto *combo = find<QComboBox>(root, name);
    if (!combo)
        return;
    if (index < 0 || index >= combo->count()) {
        ADD_FAILURE() << name.toStdString() << " has no entry " << index;
        return;
    }
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

inline void choose(QWidget *root, const QString &name, const QString &text)
{
    auto *combo = find<QComboBox>(root, name);
    if (!combo)
        return;
    const int index = combo->findText(text);
    if (index < 0) {
        ADD_FAILURE() << name.toStdString() << " has no entry " << text.toStdString();
        return;
    }
    choose(root, name, index);
}

// Clicks a tab of a tab strip (an IndexTab or a QTabWidget) with the mouse.
inline void clickTab(QWidget *root, const QString &name, int index)
{
    QWidget *w = find<QWidget>(root, name);
    QTabBar *bar = nullptr;
    if (auto *tabs = qobject_cast<IndexTab *>(w))
        bar = tabs->tabBar();
    else if (w)
        bar = w->findChild<QTabBar *>();
    if (!bar || index < 0 || index >= bar->count()) {
        ADD_FAILURE() << name.toStdString() << " has no tab " << index;
        return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Clicks a cell of a grid with the mouse (row 0 of a column: its heading; column 0 of a row:
// its number). A click on the active cell starts its edit after a moment, as for a person.
inline void clickCell(SpreadGrid *grid, int col, int row)
{
    QWidget *at = grid->view()->viewport();
    if (col == 0)
        at = grid->view()->verticalHeader()->viewport();
    QTest::mouseClick(at, Qt::LeftButton, {}, grid->cellCenter(col, row));
}

// Types into a cell of a grid as a user does: a click goes to the cell (unless it is the
// active one), F2 opens its editor, the keys replace the text and the finishing key (Tab moves
// on, Enter stays) ends the edit. False when the cell opens no editor (a locked cell).
inline bool typeCell(SpreadGrid *grid, int col, int row, const QString &text, Qt::Key finish = Qt::Key_Tab)
{
    if (grid->ActiveCol() != col || grid->ActiveRow() != row)
        clickCell(grid, col, row);
    QTest::keyClick(grid->view(), Qt::Key_F2);
    auto *editor = grid->view()->findChild<QWidget *>(QStringLiteral("cellEditor"));
    QLineEdit *line = editor ? lineOf(editor) : nullptr;
    if (!line)
        return false;
    line->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, finish);
    QTest::qWait(0);  // the view commits after the key and deletes its editor later
    return true;
}

// Replaces the text of a box by typing; only a date, time or number box is left afterwards
// (elsewhere the caret stays, as when the user goes on typing or presses a button).
inline void into(QWidget *root, const QString &name, const QString &text)
{
    QWidget *w = find<QWidget>(root, name);
    QLineEdit *line = w ? lineOf(w) : nullptr;
    ASSERT_TRUE(line) << name.toStdString();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    // A date, time or number edit takes the typed text when the user leaves it (Enter would
    // also press the dialog's default button).
    if (qobject_cast<DateTimeEdit *>(w) || qobject_cast<NumberEdit *>(w)) {
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(line, &leave);
    }
}

// Picks the row of a list combo whose shown text is this, as a user's pick does.
inline void pick(QWidget *root, const QString &name, const QString &shown)
{
    auto *combo = find<ListCombo>(root, name);
    ASSERT_TRUE(combo);
    const int row = combo->FindRow(combo->TextColumn(), shown);
    ASSERT_GE(row, 0) << shown.toStdString();
    combo->SetListIndex(row);
}

// A click on a node of a tree (its parents opened first, as a user opens them).
inline void clickNode(KeyedTree *tree, const QString &key)
{
    QTreeWidgetItem *item = tree->Node(key).item();
    ASSERT_TRUE(item) << key.toStdString();
    QTreeWidget *w = tree->treeWidget();
    w->scrollToItem(item);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(item).center());
}

// A double click on a list at a point of the list (KeyedListView::itemCenter gives an item's).
inline void doubleClick(KeyedListView *list, const QPoint &at)
{
    // The press and release of the first click come before the double click, as from a mouse.
    QWidget *viewport = list->treeWidget()->viewport();
    const QPoint point = viewport->mapFrom(list, at);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
}

// A click on the header of a list's column (1 the first), as a user sorts by it.
inline void clickColumn(KeyedListView *list, int column)
{
    QHeaderView *header = list->treeWidget()->header();
    const int section = column - 1;
    ASSERT_FALSE(header->isSectionHidden(section));
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A click on a row of a list (1 the first), with the left button unless another is named.
inline void clickRow(KeyedListView *list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *viewport = list->treeWidget()->viewport();
    QTest::mouseClick(viewport, button, {}, viewport->mapFrom(list, list->itemCenter(row)));
}

// A click on the row of a record of a data grid; with add, Ctrl is held and the row joins
// the selection (or leaves it), as a user picks several.
inline void clickRecord(DataGrid *grid, int record, bool add = false)
{
    const QModelIndex at = grid->IndexOfRecord(record);
    if (!at.isValid()) {
        ADD_FAILURE() << "the grid shows no record " << record;
        return;
    }
    grid->view()->scrollTo(at);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier,
                      grid->view()->visualRect(at).center());
}

}  // namespace testkit
