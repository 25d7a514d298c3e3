/*
 * Tests frmSelections, a category tree of top-level categories with sub-categories read from
 * ItemCategories, next to a list pane of the items in the clicked category. The fixture seeds the
 * sub-categories a1 and b1 with two items in a1. It registers ItemEditor as frmItem so item
 * dialogs can be answered in the test. Tests click nodes in an active window, rename labels in
 * place, drag selected grid rows onto nodes, and call the view's handlers directly. They check the
 * tree, the listed rows, the host's toolbar states and the rows stored in the database.
 */
#include "tests/views/ViewsFixture.h"

#include "ftora700/clsItem.h"
#include "tests/support/UserActions.h"
#include "views/frmSelections.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

namespace {

// The item editor of these tests, told its category as the real one is.
struct ItemEditor : TestEditor<clsItem>, clsICategoryEditor {
    // Holds the key the view passes through setCategory, so a test can check which category a new
    // item was started in.
    QString category;
    void setCategory(const QString &key) override { category = key; }
};

class SelectionsViewTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // Every frmItem the view opens during a test is an ItemEditor.
        modForms::RegisterForm(QStringLiteral("frmItem"), [](QWidget *) -> QWidget * { return new ItemEditor; });
        addCategory(QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("Appetizers"));
        addCategory(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("Wines"));
        bruschetta = addItem(QStringLiteral("a1"), QStringLiteral("Bruschetta"));
        olives = addItem(QStringLiteral("a1"), QStringLiteral("Olives"));
    }
    void TearDown() override
    {
        // Removes the registration so that later tests do not get this editor.
        modForms::UnregisterForm(QStringLiteral("frmItem"));
        ViewsTest::TearDown();
    }
    void addCategory(const QString &parent, const QString &key, const QString &description)
    {
        db().execute(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
                     {parent, key, description});
    }
    qint64 addItem(const QString &category, const QString &description)
    {
        db().execute(
            QStringLiteral("INSERT INTO Items (CategoryCode, Description, UOM, Cost) VALUES (?, ?, 'Each', 2)"),
            {category, description});
        return db().lastAutoNumber();
    }
    std::unique_ptr<frmSelections> open()
    {
        auto view = std::make_unique<frmSelections>();
        view->resize(900, 500);
        view->Display(&host);
        return view;
    }
    static KeyedTree *tree(frmSelections *view) { return part<KeyedTree>(view, "tvwCategories"); }
    // A click on a node in the shown, active window, with what the click sets off run.
    void click(frmSelections *view, const QString &key)
    {
        view->show();
        QApplication::setActiveWindow(view);
        tree(view)->treeWidget()->setFocus(Qt::MouseFocusReason);
        testkit::clickNode(tree(view), key);
        QCoreApplication::processEvents();
    }
    // Drags rows over a node and, when the tree takes them there, drops them (as the mouse
    // would: no drop where the tree refuses it). True when the tree took them.
    bool drag(frmSelections *view, const QString &key, const QMimeData *data, bool drop = true)
    {
        QTreeWidget *nodes = tree(view)->treeWidget();
        QWidget *viewport = nodes->viewport();
        const QPoint at = nodes->visualItemRect(tree(view)->Node(key).item()).center();
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        if (move.isAccepted() && drop) {
            QDropEvent dropped(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &dropped);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
        }
        // The tree's acceptance of the move decides the result, even when the drop itself then
        // shows a refusal box.
        return move.isAccepted();
    }
    void focusGrid(frmSelections *view)
    {
        // Focusing the grid makes the list the active pane, which changes the New, Edit and Delete
        // states.
        view->Pane()->grid()->view()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    QStringList rowTools() const
    {
        return host.LastStates({QStringLiteral("New"), QStringLiteral("Edit"), QStringLiteral("Copy"),
                                QStringLiteral("Delete"), QStringLiteral("Print")});
    }
    QString sql(const QString &statement)
    {
        return testkit::sqlite(Paths::programFolder() + QStringLiteral("/ftora700.mdb"), statement);
    }
    QStringList listed(frmSelections *view)
    {
        QStringList names;
        // Reads column 0 of each record, in list order.
        for (int r = 0; r < view->Pane()->RecordCount(); ++r)
            names << view->Pane()->recordValue(r, 0).toString();
        return names;
    }
    QStringList children(frmSelections *view, const QString &key)
    {
        QStringList keys;
        // Lists the direct children of a node as "key=text", in tree order.
        for (TreeNode n = tree(view)->Node(key).Child(); n; n = n.Next())
            keys << n.Key() + QLatin1Char('=') + n.Text();
        return keys;
    }
    // Item numbers set in SetUp and used to check drag data and moved rows.
    qint64 bruschetta = 0, olives = 0;
};

}  // namespace

TEST_F(SelectionsViewTest, TheTreeHasTopLevelNodesFirstAndSkipsOrphansWithOneReport)
{
    // "e" comes back after its sub-category in the table; an orphan and a third level are skipped.
    addCategory(QStringLiteral("e"), QStringLiteral("e1"), QStringLiteral("Flowers"));
    // Deleting 'e' and adding a node with key 'e' after it puts that node after its own
    // sub-category in the table. The tree must still attach e1 under it.
    db().execute(QStringLiteral("DELETE FROM ItemCategories WHERE [Key] = 'e'"));
    addCategory(QStringLiteral("H"), QStringLiteral("e"), QStringLiteral("Miscellaneous"));
    // 'q1' has no parent row, and 'a11' is a third level; both are left out of the tree and
    // counted in the single report.
    addCategory(QStringLiteral("q"), QStringLiteral("q1"), QStringLiteral("Lost"));
    addCategory(QStringLiteral("a1"), QStringLiteral("a11"), QStringLiteral("Deep"));
    addCategory(QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("Breads"));
    boxes.expectContaining(QStringLiteral("2 sub-categories belong to no category")).icon(vb::vbInformation);
    auto view = open();
    QStringList roots;
    for (TreeNode n = tree(view.get())->FirstRoot(); n; n = n.Next())
        roots << n.Key() + QLatin1Char(':') + n.Tag().toString();
    EXPECT_EQ(roots, (QStringList{"a:category", "b:category", "c:category", "d:category", "e:category"}));
    EXPECT_EQ(children(view.get(), QStringLiteral("a")), (QStringList{"a1=Appetizers", "a2=Breads"}));
    EXPECT_EQ(children(view.get(), QStringLiteral("e")), QStringList{"e1=Flowers"});
    EXPECT_EQ(tree(view.get())->Node(QStringLiteral("e1")).Tag().toString(), QStringLiteral("sub_category"));
    EXPECT_FALSE(tree(view.get())->Exists(QStringLiteral("q1")));
    EXPECT_FALSE(tree(view.get())->Exists(QStringLiteral("a11")));
    // Nothing is listed and nothing can be done before a node is clicked.
    EXPECT_EQ(view->Pane()->RecordCount(), 0);
    EXPECT_EQ(rowTools(), (QStringList{"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
    // The title is padded with five leading spaces.
    EXPECT_EQ(part<QLabel>(view.get(), "lblTitle")->text(), QStringLiteral("     Selections"));
}

TEST_F(SelectionsViewTest, NodeKindAgainstLevelForNewEditAndDelete)
{
    addUsers({{QStringLiteral("Full"), {{QStringLiteral("Selections"), 1}}},
              {QStringLiteral("Reader"), {{QStringLiteral("Selections"), 2}}}});
    struct Case {
        const char *user, *node;
        QStringList tree;  // New, Edit, Delete with the tree active
        QStringList grid;  // New, Edit, Delete with the list active and a row selected
    };
    // A full user can add under any node but can edit or delete only a sub-category. A reader gets
    // only Edit, and only in the list with a row selected.
    const QList<Case> cases = {
        {"Full", "a", {"New 1 1", "Edit 0 1", "Delete 0 1"}, {"New 0 1", "Edit 0 1", "Delete 0 1"}},
        {"Full", "a1", {"New 1 1", "Edit 1 1", "Delete 1 1"}, {"New 1 1", "Edit 1 1", "Delete 1 1"}},
        {"Reader", "a", {"New 0 1", "Edit 0 1", "Delete 0 1"}, {"New 0 1", "Edit 0 1", "Delete 0 1"}},
        {"Reader", "a1", {"New 0 1", "Edit 0 1", "Delete 0 1"}, {"New 0 1", "Edit 1 1", "Delete 0 1"}},
    };
    // Keeps New, Edit and Delete out of the five reported tools; index 3 is Delete.
    const auto three = [](const QStringList &five) { return QStringList{five[0], five[1], five[3]}; };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.node);
        signInAs(QString::fromLatin1(c.user));
        auto view = open();
        click(view.get(), QString::fromLatin1(c.node));
        EXPECT_EQ(three(rowTools()), c.tree);
        // Labels can be edited in place only for a full user on a sub-category.
        EXPECT_EQ(tree(view.get())->LabelEdit(),
                  QLatin1String(c.user) == QLatin1String("Full") && QLatin1String(c.node) == QLatin1String("a1")
                      ? KeyedTree::LabelEditAutomatic
                      : KeyedTree::LabelEditManual);
        // A top-level node lists no items, so a row is selected only when there is one.
        if (view->Pane()->RecordCount() > 0)
            view->Pane()->grid()->SelectRecord(0);
        focusGrid(view.get());
        EXPECT_EQ(three(rowTools()), c.grid);
        // A handler acts only as its state says, whatever calls it.
        tree(view.get())->treeWidget()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const int nodes = tree(view.get())->NodeCount();
        // Calls by a reader must change nothing, even though they bypass the toolbar.
        if (QLatin1String(c.user) == QLatin1String("Reader")) {
            view->NewItem();
            view->DeleteItem();
            EXPECT_EQ(tree(view.get())->NodeCount(), nodes);
        }
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ItemCategories")), QStringLiteral("7"));
}

TEST_F(SelectionsViewTest, NewSubCategoryGoesUnderTheTopLevelAndAFailedOneLeavesNoNode)
{
    auto view = open();
    click(view.get(), QStringLiteral("a1"));
    // New on a sub-category adds a sibling under its top-level category with a default name and
    // selects it. The list keeps showing the items of a1.
    view->NewItem();
    EXPECT_EQ(sql(QStringLiteral("SELECT ParentKey || ' ' || Description FROM ItemCategories WHERE [Key] = 'a2'")),
              QStringLiteral("a New Sub-Category"));
    EXPECT_EQ(children(view.get(), QStringLiteral("a")), (QStringList{"a1=Appetizers", "a2=New Sub-Category"}));
    EXPECT_EQ(tree(view.get())->SelectedItem().Key(), QStringLiteral("a2"));
    // The list still shows what it was loaded for.
    EXPECT_EQ(view->ListedCategory(), QStringLiteral("a1"));
    EXPECT_EQ(listed(view.get()), (QStringList{"Bruschetta", "Olives"}));

    // The top-level category went away behind the view's back: the save is refused.
    db().execute(QStringLiteral("DELETE FROM ItemCategories WHERE [Key] = 'b'"));
    click(view.get(), QStringLiteral("b1"));
    boxes.expectContaining(QStringLiteral("The following problems have been found:"))
        .title(QStringLiteral("Validation Failure"));
    const int nodes = tree(view.get())->NodeCount();
    view->NewItem();
    EXPECT_EQ(tree(view.get())->NodeCount(), nodes);
    EXPECT_EQ(children(view.get(), QStringLiteral("b")), QStringList{"b1=Wines"});
    EXPECT_EQ(tree(view.get())->SelectedItem().Key(), QStringLiteral("b1"));
}

TEST_F(SelectionsViewTest, ABlankRenameKeepsTheOldTextAndAGoodOneIsStored)
{
    auto view = open();
    click(view.get(), QStringLiteral("a1"));
    // Opens the label editor, replaces its text, and commits with Return. Only a visible QLineEdit
    // counts as the open editor.
    const auto rename = [&](const QString &text) {
        view->EditItem();
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : tree(view.get())->treeWidget()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    boxes.expect(QStringLiteral("A description is required")).icon(vb::vbInformation);
    // A blank name is refused with a box, and both the label and the stored description keep the
    // old text.
    rename(QStringLiteral("   "));
    EXPECT_EQ(tree(view.get())->Node(QStringLiteral("a1")).Text(), QStringLiteral("Appetizers"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Description FROM ItemCategories WHERE [Key] = 'a1'")),
              QStringLiteral("Appetizers"));
    rename(QStringLiteral("Starters"));
    EXPECT_EQ(tree(view.get())->Node(QStringLiteral("a1")).Text(), QStringLiteral("Starters"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Description FROM ItemCategories WHERE [Key] = 'a1'")),
              QStringLiteral("Starters"));
}

TEST_F(SelectionsViewTest, ARenameOverAnotherUsersChangeGoesOnEditingOrTakesTheStoredName)
{
    auto view = open();
    click(view.get(), QStringLiteral("a1"));
    const auto openEditor = [&]() -> QLineEdit * {
        for (QLineEdit *e : tree(view.get())->treeWidget()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    const QString changed = QStringLiteral("This record was changed by another user after you opened it.");
    // "No" first: the label opens again with the user's text; "Yes" then: the stored name shows.
    boxes.expectContaining(changed).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(vb::vbNo);
    boxes.expectContaining(changed).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(vb::vbYes);
    view->EditItem();
    QLineEdit *editor = openEditor();
    ASSERT_TRUE(editor);
    // Another desk renames the category while this label is open, through a connection of its own.
    dao::Database::open(Paths::programFolder() + QStringLiteral("/ftora700.mdb"))
        ->execute(QStringLiteral("UPDATE ItemCategories SET Description = 'Antipasti' WHERE [Key] = 'a1'"));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QStringLiteral("Starters"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The label opens again once the refused edit has closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() != nullptr; }));
    editor = openEditor();
    EXPECT_EQ(editor->text(), QStringLiteral("Starters"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Description FROM ItemCategories WHERE [Key] = 'a1'")),
              QStringLiteral("Antipasti"));
    // Committing again raises the second box, and its Yes answer drops the user's text in favour
    // of the stored name.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(openEditor());
    EXPECT_EQ(tree(view.get())->Node(QStringLiteral("a1")).Text(), QStringLiteral("Antipasti"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Description FROM ItemCategories WHERE [Key] = 'a1'")),
              QStringLiteral("Antipasti"));
    // Reloaded, the next rename is stored.
    view->EditItem();
    editor = openEditor();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QStringLiteral("Starters"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(view.get())->Node(QStringLiteral("a1")).Text(), QStringLiteral("Starters"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Description FROM ItemCategories WHERE [Key] = 'a1'")),
              QStringLiteral("Starters"));
    // The conflict path must not write the error log.
    EXPECT_FALSE(QFile::exists(folders.programFile(QStringLiteral("fa300Err.log"))));
}

TEST_F(SelectionsViewTest, DraggedItemsAllMoveAndLeaveTheList)
{
    addItem(QStringLiteral("a1"), QStringLiteral("Dates"));
    auto view = open();
    click(view.get(), QStringLiteral("a1"));
    ASSERT_EQ(listed(view.get()), (QStringList{"Bruschetta", "Olives", "Dates"}));
    DataGrid *grid = view->Pane()->grid();
    grid->SelectRecord(1);
    // Row 0 is added to a selection that holds row 1. The drag data lists keys in selection order,
    // one per line: olives first, then bruschetta.
    grid->SelectRecord(0, true);
    std::unique_ptr<QMimeData> data(grid->SelectedRowsMimeData());
    EXPECT_EQ(QString::fromUtf8(data->data(KeyedTree::rowsMimeType())),
              QStringLiteral("%1\n%2").arg(olives).arg(bruschetta));

    // Dropping on the category already listed is accepted by the tree but refused with a box, so
    // nothing moves.
    boxes.expect(QStringLiteral("can't move, source and destination are the same.")).icon(vb::vbInformation);
    EXPECT_TRUE(drag(view.get(), QStringLiteral("a1"), data.get()));
    // A top-level node refuses the drag, while a sub-category accepts it. The third argument here
    // tests acceptance only, without dropping.
    EXPECT_FALSE(drag(view.get(), QStringLiteral("b"), data.get(), false));
    EXPECT_TRUE(drag(view.get(), QStringLiteral("b1"), data.get(), false));
    EXPECT_FALSE(drag(view.get(), QStringLiteral("b"), data.get()));  // top level: nothing
    EXPECT_EQ(listed(view.get()).size(), 3);

    // The real drop moves both selected items to b1, and they leave the list.
    EXPECT_TRUE(drag(view.get(), QStringLiteral("b1"), data.get()));
    EXPECT_EQ(listed(view.get()), QStringList{"Dates"});
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(Description, ',') FROM (SELECT Description FROM Items "
                                 "WHERE CategoryCode = 'b1' ORDER BY ItemNum)")),
              QStringLiteral("Bruschetta,Olives"));
}

TEST_F(SelectionsViewTest, AFailedMoveStopsThereAndOnlyMovedRowsLeave)
{
    // An empty description makes the olives row fail when it is saved during the move.
    db().execute(QStringLiteral("UPDATE Items SET Description = '' WHERE ItemNum = ?"), {olives});
    auto view = open();
    click(view.get(), QStringLiteral("a1"));
    DataGrid *grid = view->Pane()->grid();
    grid->SelectRecord(0);
    // Bruschetta is selected first and moves. The move stops at olives with an error box followed
    // by the "could not move" box.
    grid->SelectRecord(1, true);
    std::unique_ptr<QMimeData> data(grid->SelectedRowsMimeData());
    boxes.expectContaining(QStringLiteral("An error has ocurred in this application."));
    boxes.expect(QStringLiteral("Could not move selection.")).icon(vb::vbInformation);
    EXPECT_TRUE(drag(view.get(), QStringLiteral("b1"), data.get()));
    // Only the row that moved leaves the list, and olives stays stored under a1.
    EXPECT_EQ(view->Pane()->RecordCount(), 1);
    EXPECT_EQ(view->Pane()->recordKey(0).toLongLong(), olives);
    EXPECT_EQ(sql(QStringLiteral("SELECT CategoryCode FROM Items ORDER BY ItemNum")), QStringLiteral("b1\na1"));
}

TEST_F(SelectionsViewTest, AKeyWithAQuoteListsNothingAndFailsNothing)
{
    addCategory(QStringLiteral("a"), QStringLiteral("a'9"), QStringLiteral("Quoted"));
    addItem(QStringLiteral("a'9"), QStringLiteral("Odd"));
    auto view = open();
    // A key carrying quote text matches no category and lists nothing, without raising an error.
    view->LoadResultsGrid(QStringLiteral("a' OR 'x'='x"));
    EXPECT_EQ(view->Pane()->RecordCount(), 0);
    // A real key containing a quote still lists its own item.
    click(view.get(), QStringLiteral("a'9"));
    EXPECT_EQ(listed(view.get()), QStringList{"Odd"});
}

TEST_F(SelectionsViewTest, ItemsOpenAndComeNewInTheListedCategoryAndCopiesAreListed)
{
    auto view = open();
    click(view.get(), QStringLiteral("a1"));
    focusGrid(view.get());
    QString category;
    // A new item is told the listed category through setCategory, saved, and then appended to the
    // list.
    modals.expect(QStringLiteral("frmItem"), [&](QWidget *w) {
        auto *editor = dynamic_cast<ItemEditor *>(w);
        category = editor->category;
        editor->object->setDescription(QStringLiteral("Figs"));
        editor->object->ApplyEdit();
        ui::endModal(w, 1);
    });
    view->NewItem();
    EXPECT_EQ(category, QStringLiteral("a1"));
    EXPECT_EQ(listed(view.get()), (QStringList{"Bruschetta", "Olives", "Figs"}));
    EXPECT_EQ(sql(QStringLiteral("SELECT CategoryCode FROM Items WHERE Description = 'Figs'")), QStringLiteral("a1"));

    testkit::clickRecord(view->Pane()->grid(), 1);
    // The copy of the selected row is saved and appended at the end of the list.
    EXPECT_TRUE(view->CopyItem());
    EXPECT_EQ(listed(view.get()), (QStringList{"Bruschetta", "Olives", "Figs", "Olives"}));

    view->Pane()->grid()->ClearSelection();
    testkit::clickRecord(view->Pane()->grid(), 0);
    // Rows 0 and 3 are selected together, and the delete removes both of them from the list and
    // from the table.
    testkit::clickRecord(view->Pane()->grid(), 3, true);
    view->DeleteItem();
    EXPECT_EQ(listed(view.get()), (QStringList{"Olives", "Figs"}));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM Items")), QStringLiteral("2"));
}

TEST_F(SelectionsViewTest, DeletingTheLastSubCategoryShowsItsTopLevelCategory)
{
    addCategory(QStringLiteral("c"), QStringLiteral("c1"), QStringLiteral("Tents"));
    auto view = open();
    click(view.get(), QStringLiteral("c1"));
    host.calls.clear();
    // Deleting the only sub-category of c selects c, lists c, and leaves New as the only enabled
    // command.
    view->DeleteItem();
    EXPECT_FALSE(tree(view.get())->Exists(QStringLiteral("c1")));
    EXPECT_EQ(tree(view.get())->SelectedItem().Key(), QStringLiteral("c"));
    EXPECT_EQ(view->ListedCategory(), QStringLiteral("c"));
    EXPECT_EQ(rowTools(), (QStringList{"New 1 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ItemCategories WHERE [Key] = 'c1'")), QStringLiteral("0"));
    // A sub-category that still holds items is refused and stays.
    click(view.get(), QStringLiteral("a1"));
    // A sub-category that still holds items raises an error number, and its node remains in the
    // tree.
    EXPECT_NE(testkit::errorNumber([&] { view->DeleteItem(); }), 0);
    EXPECT_TRUE(tree(view.get())->Exists(QStringLiteral("a1")));
}
