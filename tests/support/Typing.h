#pragma once

// Typing and picking as a user does, into the widget kit's edits and lists: the old text goes,
// the keys come. Header only, for the test programs that link the widget kit.

#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "tests/support/TestKit.h"
#include "tests/support/UserActions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace typing {

inline void into(QWidget *root, const QString &name, const QString &text)
{
    QWidget *w = testkit::find<QWidget>(root, name);
    QLineEdit *line = w ? testkit::lineOf(w) : nullptr;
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
    auto *combo = testkit::find<ListCombo>(root, name);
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

}  // namespace typing
