/*
 * Tests the keyed list view and the keyed tree. They drive both by direct calls and by synthetic
 * mouse, key and drag events sent with QTest. Two helpers build the data: three task rows whose
 * keys end in an asterisk, and a tree with two roots and two children under the first. Each test
 * builds its own control, so no state passes between tests. Tests that click or type first show
 * the widget and wait until it is exposed, because hit points and focus need a laid-out window.
 */
#include "platform/controls/KeyedListView.h"
#include "platform/controls/KeyedTree.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Adds four columns, then three rows with key and text. Each date goes to subitem 1 and each
// status to subitem 3, so subitem 2 (Task Time) stays empty.
void fillTasks(KeyedListView &lvw)
{
    lvw.AddColumnHeader(QStringLiteral("Description"), 0.5);
    lvw.AddColumnHeader(QStringLiteral("Task Date"), 0.2, Qt::AlignRight);
    lvw.AddColumnHeader(QStringLiteral("Task Time"), 0.2, Qt::AlignRight);
    lvw.AddColumnHeader(QStringLiteral("Status"), 0.1);
    const char *rows[][4] = {{"7*", "Call florist", "12/3/2026", "1"},
                             {"3*", "Order linen", "12/1/2026", "2"},
                             {"9*", "Book band", "12/2/2026", "1"}};
    for (auto &r : rows) {
        const int i = lvw.AddItem(QString::fromLatin1(r[0]), QString::fromLatin1(r[1]));
        lvw.SetSubItem(i, 1, QString::fromLatin1(r[2]));
        lvw.SetSubItem(i, 3, QString::fromLatin1(r[3]));
        // Each tag is the key without its last character, so "7*" gets tag 7.
        lvw.SetTag(i, QString::fromLatin1(r[0]).chopped(1).toInt());
    }
}

TEST(KeyedListView, KeysAreUniqueAndFindRows)
{
    KeyedListView lvw;
    fillTasks(lvw);
    EXPECT_EQ(lvw.ListItemCount(), 3);
    // Rows are numbered from 1 in the order added, so key "3*", added second, is row 2.
    EXPECT_EQ(lvw.FindKey(QStringLiteral("3*")), 2);
    EXPECT_EQ(lvw.SubItem(2, 1), QStringLiteral("12/1/2026"));
    try {
        // A key already present throws AppError with number 35602 and adds no row, as the count of
        // 5 below shows.
        lvw.AddItem(QStringLiteral("3*"), QStringLiteral("again"));
        FAIL() << "a duplicate key was taken";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 35602);
    }
    // Rows without a key are allowed, any number of them.
    lvw.AddItem(QString(), QStringLiteral("new task"));
    lvw.AddItem(QString(), QStringLiteral("another"));
    EXPECT_EQ(lvw.ListItemCount(), 5);
    lvw.RemoveItem(QStringLiteral("7*"));
    // FindKey answers 0 for a key it does not hold. Removing row 1 moves "Order linen" up to row
    // 1.
    EXPECT_EQ(lvw.FindKey(QStringLiteral("7*")), 0);
    EXPECT_EQ(lvw.ItemText(1), QStringLiteral("Order linen"));
    // Removing a key that is no longer there throws instead of doing nothing.
    EXPECT_THROW(lvw.RemoveItem(QStringLiteral("7*")), AppError);
}

TEST(KeyedListView, SortingTogglesAndRowsKeepTheirTies)
{
    KeyedListView lvw;
    fillTasks(lvw);
    // Sort key 1 is the Task Date subitem. Ascending puts 12/1 (Order linen) first and 12/3 (Call
    // florist) last.
    lvw.SetSortKey(1);
    lvw.SetSortOrder(KeyedListView::SortAscending);
    lvw.SetSorted(true);
    EXPECT_EQ(lvw.ItemText(1), QStringLiteral("Order linen"));
    EXPECT_EQ(lvw.ItemText(3), QStringLiteral("Call florist"));
    // Changing only the order sorts again at once, with no second SetSorted call.
    lvw.SetSortOrder(KeyedListView::SortDescending);
    EXPECT_EQ(lvw.ItemText(1), QStringLiteral("Call florist"));
    // Tag and key move with their row, so the row now first still has tag 7 and key "7*".
    EXPECT_EQ(lvw.Tag(1).toInt(), 7);
    EXPECT_EQ(lvw.ItemKey(1), QStringLiteral("7*"));
}

TEST(KeyedListView, UserClicksSelectRowsAndRaiseEvents)
{
    KeyedListView lvw;
    lvw.resize(400, 200);
    lvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lvw));
    fillTasks(lvw);
    lvw.SetMultiSelect(true);
    QSignalSpy itemClick(&lvw, &KeyedListView::ItemClick);
    QSignalSpy mouseDown(&lvw, &KeyedListView::MouseDown);
    QSignalSpy columnClick(&lvw, &KeyedListView::ColumnClick);
    QSignalSpy dbl(&lvw, &KeyedListView::DblClick);

    // Clicks go to the inner tree's viewport. itemCenter gives a point in the list's own
    // coordinates, hence mapFrom.
    QWidget *vp = lvw.treeWidget()->viewport();
    const QPoint p2 = vp->mapFrom(&lvw, lvw.itemCenter(2));
    QTest::mouseClick(vp, Qt::LeftButton, {}, p2);
    EXPECT_EQ(lvw.SelectedIndex(), 2);
    ASSERT_EQ(itemClick.count(), 1);
    EXPECT_EQ(itemClick.first().at(0).toInt(), 2);
    ASSERT_EQ(mouseDown.count(), 1);
    // MouseDown carries x and y as its third and fourth arguments, and HitTest maps that point
    // back to row 2.
    const QPoint down(mouseDown.first().at(2).toInt(), mouseDown.first().at(3).toInt());
    EXPECT_EQ(lvw.HitTest(down), 2);
    // A point near the bottom left lies below the three rows, so it hits no row and gives 0.
    EXPECT_EQ(lvw.HitTest(QPoint(5, lvw.height() - 5)), 0);

    QTest::mouseDClick(vp, Qt::LeftButton, {}, p2);
    EXPECT_EQ(dbl.count(), 1);
    // With multi-select on, a Ctrl-click on row 3 adds it to the selection next to row 2 instead
    // of replacing it.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, vp->mapFrom(&lvw, lvw.itemCenter(3)));
    EXPECT_EQ(lvw.SelectedIndexes(), QList<int>({2, 3}));

    QHeaderView *header = lvw.treeWidget()->header();
    // The click lands in header section 2, counted from 0, and ColumnClick reports it as column 3,
    // counted from 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    ASSERT_EQ(columnClick.count(), 1);
    EXPECT_EQ(columnClick.first().at(0).toInt(), 3);
}

// Windows enable their Edit and Delete buttons on ItemClick; a row reached by the keys counts.
TEST(KeyedListView, AKeyThatMovesTheCurrentRowActsAsAClick)
{
    KeyedListView lvw;
    lvw.resize(400, 200);
    lvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lvw));
    fillTasks(lvw);
    QSignalSpy itemClick(&lvw, &KeyedListView::ItemClick);
    lvw.setFocus();
    // Home goes to row 1, Down to row 2 and End to the last row, and each move raises one
    // ItemClick with the new row.
    QTest::keyClick(lvw.treeWidget(), Qt::Key_Home);
    QTest::keyClick(lvw.treeWidget(), Qt::Key_Down);
    QTest::keyClick(lvw.treeWidget(), Qt::Key_End);
    QTest::keyClick(lvw.treeWidget(), Qt::Key_End);  // no move, no click
    QList<int> rows;
    for (const auto &args : itemClick)
        rows << args.at(0).toInt();
    EXPECT_EQ(rows, (QList<int>{1, 2, lvw.ListItemCount()}));
    EXPECT_EQ(lvw.SelectedIndex(), lvw.ListItemCount());
}

TEST(KeyedListView, DraggedRowsCarryTheirKeys)
{
    KeyedListView lvw;
    fillTasks(lvw);
    lvw.SetDragEnabled(true);
    QAbstractItemModel *model = lvw.treeWidget()->model();
    // Keys come in row order whichever way the view lists the dragged rows.
    for (const QModelIndexList &rows : {QModelIndexList{model->index(0, 0), model->index(2, 0)},
                                        QModelIndexList{model->index(2, 0), model->index(0, 0)}}) {
        // mimeData returns a new object owned by the caller, so unique_ptr deletes it.
        std::unique_ptr<QMimeData> mime(model->mimeData(rows));
        ASSERT_NE(mime, nullptr);
        // The keys are joined by a newline under the tree's rows MIME type, in model row order
        // either time.
        EXPECT_EQ(mime->data(KeyedTree::rowsMimeType()), QByteArray("7*\n9*"));
    }
}

TEST(KeyedListView, FractionalWidthsFollowTheListWidth)
{
    KeyedListView lvw;
    lvw.resize(600, 200);
    lvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lvw));
    lvw.AddColumnHeader(QStringLiteral("Name"), 0.5);
    lvw.AddColumnHeader(QStringLiteral("Phone"), 120);
    // A width below 1 is read as a fraction of the viewport width, while 120 is read as pixels.
    // For example, a viewport 580 wide gives column 1 a width of 290.
    const int viewport = lvw.treeWidget()->viewport()->width();
    EXPECT_EQ(lvw.ColumnWidth(1), viewport / 2);
    EXPECT_EQ(lvw.ColumnWidth(2), 120);
}

// An empty parent key makes a root. The last two arguments are image numbers counted from 1 into
// the image list: the first is shown normally, the second while selected.
void fillCategories(KeyedTree &tvw)
{
    tvw.AddNode(QString(), QStringLiteral("a"), QStringLiteral("Food"), 1, 2);
    tvw.AddNode(QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("Appetizers"), 1, 2);
    tvw.AddNode(QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("Entrees"), 1, 2);
    tvw.AddNode(QString(), QStringLiteral("b"), QStringLiteral("Beverage"), 1, 2);
}

TEST(KeyedTree, NodesHangUnderTheirParentsAndAMissingParentIsAnError)
{
    KeyedTree tvw;
    fillCategories(tvw);
    EXPECT_EQ(tvw.NodeCount(), 4);
    // TreeNode is a handle that reads the live node, as the null checks after removal show.
    const TreeNode food = tvw.Node(QStringLiteral("a"));
    EXPECT_EQ(food.Children(), 2);
    EXPECT_EQ(food.Child().Key(), QStringLiteral("aa"));
    EXPECT_EQ(food.Child().Next().Key(), QStringLiteral("ab"));
    // The first child has no previous sibling, and asking for it gives a null handle rather than
    // an error.
    EXPECT_TRUE(food.Child().Previous().isNull());
    EXPECT_EQ(food.Child().Parent().Key(), QStringLiteral("a"));
    // The next sibling of a root is the next root.
    EXPECT_EQ(food.Next().Text(), QStringLiteral("Beverage"));
    try {
        // A parent key not in the tree throws AppError with number 35601.
        tvw.AddNode(QStringLiteral("zz"), QStringLiteral("zza"), QStringLiteral("Orphan"));
        FAIL() << "a node without its parent was added";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 35601);
    }
    EXPECT_THROW(tvw.AddNode(QString(), QStringLiteral("a"), QStringLiteral("Twice")), AppError);
    // A node added without a key gets one later.
    TreeNode fresh = tvw.AddChild(food, QString(), QStringLiteral("New Sub-Category"), 1, 2);
    fresh.SetKey(QStringLiteral("ac"));
    EXPECT_EQ(tvw.Node(QStringLiteral("ac")).Text(), QStringLiteral("New Sub-Category"));
    const TreeNode starters = food.Child();
    // Removing a node removes its whole subtree, taking "aa", "ab" and the added "ac" with it, so
    // only "b" is left.
    tvw.RemoveNode(food);
    // Handles of removed nodes turn null instead of dangling.
    EXPECT_TRUE(food.isNull());
    EXPECT_TRUE(starters.isNull());
    // A null handle answers an empty text instead of failing.
    EXPECT_EQ(starters.Text(), QString());
    EXPECT_THROW(tvw.RemoveNode(starters), AppError);
    EXPECT_FALSE(tvw.Exists(QStringLiteral("aa")));
    EXPECT_FALSE(tvw.Exists(QStringLiteral("ac")));
    EXPECT_EQ(tvw.NodeCount(), 1);
}

TEST(KeyedTree, SelectedNodeShowsItsSelectedImageAndClicksRaiseNodeClick)
{
    QPixmap red(16, 16), green(16, 16);
    red.fill(Qt::red);
    green.fill(Qt::green);
    KeyedTree tvw;
    // Image 1 is red and image 2 is green. Nodes added with 1, 2 therefore show red normally and
    // green while selected.
    tvw.SetImageList({QIcon(red), QIcon(green)});
    fillCategories(tvw);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    QSignalSpy nodeClick(&tvw, &KeyedTree::NodeClick);
    const TreeNode bev = tvw.Node(QStringLiteral("b"));
    QTest::mouseClick(tvw.treeWidget()->viewport(), Qt::LeftButton, {},
                      tvw.treeWidget()->viewport()->mapFrom(&tvw, tvw.nodeCenter(bev)));
    ASSERT_EQ(nodeClick.count(), 1);
    // The spy stores the TreeNode argument in a QVariant, and value<TreeNode>() reads it back.
    EXPECT_EQ(nodeClick.first().at(0).value<TreeNode>().Key(), QStringLiteral("b"));
    EXPECT_EQ(tvw.SelectedItem().Key(), QStringLiteral("b"));
    const QImage shown = bev.item()->icon(0).pixmap(16, 16).toImage();
    // The centre pixel shows which icon the item holds now: green for the selected node, red for
    // the others.
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(Qt::green));
    const QImage other = tvw.Node(QStringLiteral("a")).item()->icon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(QColor(other.pixel(8, 8)), QColor(Qt::red));
}

TEST(KeyedTree, LabelEditCanBeCancelledByTheOwner)
{
    KeyedTree tvw;
    fillCategories(tvw);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    // In the manual mode the editor is opened by StartLabelEdit.
    tvw.SetLabelEdit(KeyedTree::LabelEditManual);
    bool refuse = true;
    QStringList texts;
    // The handler gets a cancel flag and the typed text. Setting the flag keeps the old label.
    QObject::connect(&tvw, &KeyedTree::AfterLabelEdit, [&](bool *cancel, const QString &text) {
        texts.append(text);
        *cancel = refuse;
    });
    auto rename = [&](const QString &text) {
        tvw.SetSelectedItem(tvw.Node(QStringLiteral("aa")));
        tvw.StartLabelEdit();
        auto *editor = tvw.treeWidget()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        // Select all followed by Backspace empties the editor, so the first rename commits an
        // empty text.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(0);  // the view commits after the key and deletes its editor later
    };
    rename(QString());
    // The empty text was refused and the label stays, yet the handler still saw the empty text, as
    // texts shows at the end.
    EXPECT_EQ(tvw.Node(QStringLiteral("aa")).Text(), QStringLiteral("Appetizers"));
    refuse = false;
    rename(QStringLiteral("Starters"));
    EXPECT_EQ(tvw.Node(QStringLiteral("aa")).Text(), QStringLiteral("Starters"));
    EXPECT_EQ(texts, QStringList({QString(), QStringLiteral("Starters")}));
}

TEST(KeyedTree, ALabelEditOpensWithAGivenTextAndATextTheOwnerGivesStands)
{
    KeyedTree tvw;
    fillCategories(tvw);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    tvw.SetSelectedItem(tvw.Node(QStringLiteral("aa")));
    // The owner refuses the edit and shows another text of its own.
    QObject::connect(&tvw, &KeyedTree::AfterLabelEdit, [&](bool *cancel, const QString &) {
        *cancel = true;
        tvw.Node(QStringLiteral("aa")).SetText(QStringLiteral("Antipasti"));
    });
    // A text given to StartLabelEdit replaces the label inside the editor. The handler refuses it
    // but sets another text, and that text remains.
    tvw.StartLabelEdit(QStringLiteral("Starters"));
    auto *editor = tvw.treeWidget()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Starters"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0);
    EXPECT_EQ(tvw.Node(QStringLiteral("aa")).Text(), QStringLiteral("Antipasti"));
}

TEST(KeyedTree, AutomaticLabelEditAsksTheOwnerFirst)
{
    KeyedTree tvw;
    fillCategories(tvw);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    tvw.SetLabelEdit(KeyedTree::LabelEditAutomatic);
    bool refuse = true;
    int asked = 0;
    // BeforeLabelEdit is raised on a click at the node that is already selected, before any editor
    // exists.
    QObject::connect(&tvw, &KeyedTree::BeforeLabelEdit, [&](bool *cancel) {
        ++asked;
        *cancel = refuse;
    });
    const TreeNode food = tvw.Node(QStringLiteral("a"));
    // The node is selected first, so the click below lands on the current node.
    tvw.SetSelectedItem(food);
    QWidget *vp = tvw.treeWidget()->viewport();
    const QPoint at = vp->mapFrom(&tvw, tvw.nodeCenter(food));
    // The owner is asked at the click; a refusal leaves no editor to come.
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tvw.treeWidget()->findChild<QLineEdit *>(), nullptr);
    // Granted, the editor opens once the double-click time is over.
    refuse = false;
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tvw.treeWidget()->findChild<QLineEdit *>() != nullptr; }));
    // The second click asks the owner again, so a refusal is not remembered.
    EXPECT_EQ(asked, 2);
}

// The sanitizer build catches a signal that reaches the tree while it is taken apart.
TEST(KeyedTree, ATreeDestroyedWithAnOpenEditorTakesItDownSafely)
{
    auto tvw = std::make_unique<KeyedTree>();
    fillCategories(*tvw);
    tvw->resize(250, 200);
    tvw->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tvw.get()));
    tvw->SetLabelEdit(KeyedTree::LabelEditManual);
    tvw->SetSelectedItem(tvw->Node(QStringLiteral("a")));
    tvw->StartLabelEdit();
    // QPointer turns null when the editor is deleted, so the check after reset reads no freed
    // object.
    QPointer<QLineEdit> editor = tvw->treeWidget()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Destroying the tree while the editor is open must delete the editor with it.
    tvw.reset();
    EXPECT_TRUE(editor.isNull());
}

TEST(KeyedTree, DropsOfRowsReachTheNodeUnderThePointer)
{
    KeyedTree tvw;
    fillCategories(tvw);
    tvw.SetAcceptDrops(true);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    tvw.Node(QStringLiteral("a")).SetExpanded(true);
    // DragOver lets the owner decide per node. Here only a child node, with data in the rows
    // format, is accepted, so roots such as "b" are refused.
    QObject::connect(&tvw, &KeyedTree::DragOver, [](TreeNode node, const QMimeData *data, bool *accept) {
        *accept = !node.isNull() && node.Parent() && data->hasFormat(KeyedTree::rowsMimeType());
    });
    QStringList dropped;
    QObject::connect(&tvw, &KeyedTree::DragDrop, [&](TreeNode node, const QMimeData *data) {
        dropped.append(node.Key() + QLatin1Char('=') + QString::fromUtf8(data->data(KeyedTree::rowsMimeType())));
    });
    QMimeData mime;
    mime.setData(KeyedTree::rowsMimeType(), "17");
    QWidget *vp = tvw.treeWidget()->viewport();
    const QPoint over = vp->mapFrom(&tvw, tvw.nodeCenter(tvw.Node(QStringLiteral("ab"))));
    // Enter and then move are sent straight to the viewport, in the order a real drag delivers
    // them, at node centres mapped into viewport coordinates.
    QDragEnterEvent enter(over, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &enter);
    QDragMoveEvent move(over, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &move);
    EXPECT_TRUE(move.isAccepted());
    // While a move is accepted, the node under the pointer becomes the drop highlight.
    EXPECT_EQ(tvw.DropHighlight().Key(), QStringLiteral("ab"));
    const QPoint top = vp->mapFrom(&tvw, tvw.nodeCenter(tvw.Node(QStringLiteral("b"))));
    QDragMoveEvent moveTop(top, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &moveTop);
    // Over the root "b" the owner refuses, so this move event stays unaccepted.
    EXPECT_FALSE(moveTop.isAccepted());
    QDropEvent drop(QPointF(over), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &drop);
    // The drop reports the node under the pointer and the raw payload, and afterwards the
    // highlight is cleared.
    EXPECT_EQ(dropped, QStringList({QStringLiteral("ab=17")}));
    EXPECT_TRUE(tvw.DropHighlight().isNull());
}

TEST(KeyedTree, AKeyThatMovesTheCurrentNodeActsAsAClick)
{
    KeyedTree tvw;
    fillCategories(tvw);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    // Expanding "a" makes "aa" the row right below it.
    tvw.Node(QStringLiteral("a")).SetExpanded(true);
    tvw.SetSelectedItem(tvw.Node(QStringLiteral("a")));
    QStringList keyed;
    int clicks = 0;
    QObject::connect(&tvw, &KeyedTree::NodeKeyChange, [&](TreeNode node) { keyed << node.Key(); });
    QObject::connect(&tvw, &KeyedTree::NodeClick, [&](TreeNode) { ++clicks; });
    // Down goes from "a" to "aa", and End goes to the last visible node "b". Each move raises
    // NodeKeyChange with the new node and never NodeClick.
    QTest::keyClick(tvw.treeWidget(), Qt::Key_Down);
    QTest::keyClick(tvw.treeWidget(), Qt::Key_End);
    QTest::keyClick(tvw.treeWidget(), Qt::Key_End);  // no move, no report
    EXPECT_EQ(keyed, (QStringList{"aa", "b"}));
    EXPECT_EQ(clicks, 0);
}

TEST(KeyedTree, KeysTagsAndHighlightsAreNoLabelEdits)
{
    KeyedTree tvw;
    fillCategories(tvw);
    int edits = 0;
    QObject::connect(&tvw, &KeyedTree::AfterLabelEdit, [&](bool *cancel, const QString &) {
        ++edits;
        *cancel = true;
    });
    TreeNode node = tvw.Node(QStringLiteral("aa"));
    // Changing the key, tag, drop highlight or image never reaches AfterLabelEdit, even though the
    // handler refuses every edit.
    node.SetTag(QStringLiteral("sub_category"));
    node.SetKey(QStringLiteral("a1"));
    tvw.SetDropHighlight(node);
    tvw.SetDropHighlight(TreeNode());
    node.SetImage(2);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(node.Text(), QStringLiteral("Appetizers"));
    // A text typed over it is an edit the owner can refuse.
    node.item()->setText(0, QStringLiteral("Starters"));
    // Text set directly on the underlying item counts as an edit, and the refusal puts the old
    // text back.
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(node.Text(), QStringLiteral("Appetizers"));
}

TEST(KeyedTree, RowsEnteringOverANodeThatRefusesThemCanStillDropOnAnother)
{
    KeyedTree tvw;
    fillCategories(tvw);
    tvw.SetAcceptDrops(true);
    tvw.resize(250, 200);
    tvw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tvw));
    tvw.Node(QStringLiteral("a")).SetExpanded(true);
    QObject::connect(&tvw, &KeyedTree::DragOver,
                     [](TreeNode node, const QMimeData *, bool *accept) { *accept = !node.isNull() && node.Parent(); });
    QMimeData mime;
    mime.setData(KeyedTree::rowsMimeType(), "17");
    QWidget *vp = tvw.treeWidget()->viewport();
    const QPoint top = vp->mapFrom(&tvw, tvw.nodeCenter(tvw.Node(QStringLiteral("b"))));
    QDragEnterEvent enter(top, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &enter);
    // Enter is accepted on the data format alone, even over "b", which the owner refuses, so a
    // later move over a child can still be accepted.
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent overTop(top, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &overTop);
    EXPECT_FALSE(overTop.isAccepted());
    const QPoint sub = vp->mapFrom(&tvw, tvw.nodeCenter(tvw.Node(QStringLiteral("aa"))));
    QDragMoveEvent overSub(sub, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &overSub);
    // Over "aa", a child, the same drag is accepted.
    EXPECT_TRUE(overSub.isAccepted());
    QMimeData other;
    other.setText(QStringLiteral("x"));
    QDragEnterEvent foreign(top, Qt::MoveAction, &other, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &foreign);
    // Data without the rows format is refused already at enter.
    EXPECT_FALSE(foreign.isAccepted());
}

}  // namespace
