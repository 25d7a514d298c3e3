/*
 * A category tree beside an item grid. The tree has top-level categories (parent key "H") with
 * sub-categories under them, told apart by the node tag. Clicking a node sets m_listedKey, which
 * the grid's filter reads, and m_listedIsSub, which gates new items and dragging. m_activeControl,
 * kept from the focus, decides whether New, Edit and Delete act on the tree or on the grid, and
 * which tools are enabled. Sub-categories can be created, renamed in place and deleted; item rows
 * dragged onto another sub-category are moved there.
 */
#include "views/frmSelections.h"

#include "common/modCommon.h"
#include "common/modDatabase.h"
#include "ftora700/clsDeleter.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsSelectionCategories.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewKit.h"

#include <QMimeData>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Node tags: top-level categories get kCategory and sub-categories get kSubCategory, which
// IsSubCategory tests.
const QString kCategory = QStringLiteral("category");
const QString kSubCategory = QStringLiteral("sub_category");

// Item pane settings: Cost is shown as currency and deletion uses type 7. New, Copy and Delete use
// rule Level1; Edit uses NotNone; Print is Off.
ListPaneConfig itemsList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Selections");
    c.source = QStringLiteral("Items");
    c.keyField = QStringLiteral("ItemNum");
    c.keyCaption = QStringLiteral("Item #");
    c.previewField = QStringLiteral("DetailDescription");
    c.layoutFile = QStringLiteral("Selections.glo");
    c.deleteType = 7;
    c.columns = {{QStringLiteral("Description"), QStringLiteral("Description"), 240, true, 0, {}, 20},
                 {QStringLiteral("UOM"), QStringLiteral("UOM"), 80, true, 0, {}, 20},
                 {QStringLiteral("ItemCode"), QStringLiteral("Item Code"), 100, true, 0, {}, 20},
                 {QStringLiteral("Department"), QStringLiteral("Department"), 100, true, 0, {}, 20},
                 {QStringLiteral("Cost"), QStringLiteral("Unit Cost"), 60, true, 1, QStringLiteral("$#,##0.00"), 20}};
    using R = ToolRule;
    c.tools = WithoutPeopleTools({{QStringLiteral("New"), true, R::Level1, false},
                                  {QStringLiteral("Edit"), true, R::NotNone, true},
                                  {QStringLiteral("Copy"), true, R::Level1, true},
                                  {QStringLiteral("Delete"), true, R::Level1, true},
                                  {QStringLiteral("Print"), true, R::Off, false},
                                  {QStringLiteral("Refresh"), true, R::On, false},
                                  {QStringLiteral("Grouping"), true, R::On, false},
                                  {QStringLiteral("Filtering"), true, R::On, false},
                                  {QStringLiteral("AutoPreview"), true, R::On, false},
                                  {QStringLiteral("Customize"), true, R::On, false}});
    return c;
}

}  // namespace

frmSelections::frmSelections(QWidget *parent)
    : ListViewBase(QStringLiteral("frmSelections"), QStringLiteral("     Selections"), parent)
{
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splSelections"));
    tvwCategories = new KeyedTree(split);
    tvwCategories->setObjectName(QStringLiteral("tvwCategories"));
    // ilstSelections: a closed and an open folder.
    tvwCategories->SetImageList(
        {style()->standardIcon(QStyle::SP_DirClosedIcon), style()->standardIcon(QStyle::SP_DirOpenIcon)});
    tvwCategories->SetAcceptDrops(true);
    tvwCategories->setMinimumWidth(180);
    ListPane *items = AddPane(itemsList(), split);
    split->addWidget(tvwCategories);
    split->addWidget(items->grid());
    split->setStretchFactor(1, 1);
    split->setSizes({220, 680});
    body()->addWidget(split, 1);
    // The listed key is bound as a parameter and read each time the grid loads.
    items->BuildWhere = [this] { return ListCondition(QStringLiteral("CategoryCode = ?"), {m_listedKey}); };
    // Rows can be dragged only at full permission, from a sub-category's list, with rows selected.
    items->grid()->SetRowDrag([this] { return Full() && m_listedIsSub && Pane()->HasSelection(); });

    connect(tvwCategories, &KeyedTree::NodeClick, this,
            vb::guard(QStringLiteral("frmSelections.tvwCategories_NodeClick"),
                      [this](TreeNode node) { tvwCategories_NodeClick(node); }));
    // Moving to a node with the keys lists it as a click does.
    connect(tvwCategories, &KeyedTree::NodeKeyChange, this,
            vb::guard(QStringLiteral("frmSelections.tvwCategories_NodeClick"),
                      [this](TreeNode node) { tvwCategories_NodeClick(node); }));
    connect(tvwCategories, &KeyedTree::AfterLabelEdit, this,
            vb::guard(QStringLiteral("frmSelections.tvwCategories_AfterLabelEdit"),
                      [this](bool *cancel, const QString &text) { tvwCategories_AfterLabelEdit(cancel, text); }));
    // A label edit opens only at full permission on a sub-category, and the category is read as it
    // opens.
    connect(tvwCategories, &KeyedTree::BeforeLabelEdit, this, [this](bool *cancel) {
        *cancel = !(Full() && IsSubCategory(tvwCategories->SelectedItem()));
        if (!*cancel)
            HoldRenamedCategory();
    });
    connect(tvwCategories, &KeyedTree::DragOver, this, [this](TreeNode node, const QMimeData *data, bool *accept) {
        *accept = tvwCategories_DragOver(node, data);
    });
    connect(tvwCategories, &KeyedTree::DragDrop, this,
            vb::guard(QStringLiteral("frmSelections.tvwCategories_DragDrop"),
                      [this](TreeNode node, const QMimeData *data) { tvwCategories_DragDrop(node, data); }));
    connect(tvwCategories, &KeyedTree::MouseUp, this, [this](int button, int, int, int) {
        if (button == 2 && Host())
            vb::guarded(QStringLiteral("frmSelections.tvwCategories_MouseUp"), [this] { Host()->DisplayPopupMenu(); });
    });
    // When a row drag ends, the drop highlight is cleared.
    connect(items->grid(), &DataGrid::DragEnded, this, [this] { tvwCategories->SetDropHighlight(TreeNode()); });

    // The active pane is the one that last took the focus, whatever part of it holds the
    // focus; menus and other windows taking it change nothing.
    WatchFocus([this](QWidget *now) {
        // Focus anywhere else, such as in a menu, leaves the active control unchanged.
        if (Within(tvwCategories, now))
            TreeFocused();
        else if (Within(Pane()->grid(), now))
            PaneFocused(Pane());
    });
}

// ---------------------------------------------------------------- states

bool frmSelections::IsSubCategory(const TreeNode &node)
{
    // A sub-category node is tagged kSubCategory and has a key. A node CreateSubCategory has just
    // added has no key until its category is stored.
    return !node.isNull() && !node.Key().isEmpty() && node.Tag().toString() == kSubCategory;
}

bool frmSelections::Full() const
{
    return Permission(Pane()) == 1;
}

void frmSelections::TreeFocused()
{
    // Focus moving inside the same control reports nothing again.
    if (m_activeControl == Active::Tree)
        return;
    m_activeControl = Active::Tree;
    if (Host())
        ReportToolStates();
}

void frmSelections::PaneFocused(ListPane *pane)
{
    if (m_activeControl == Active::Grid)
        return;
    m_activeControl = Active::Grid;
    SetActivePane(pane);
    if (Host())
        ReportToolStates();
}

bool frmSelections::ToolEnabled(const QString &tool) const
{
    const bool full = Full();
    const TreeNode node = tvwCategories->SelectedItem();
    const bool rows = Pane()->HasSelection();
    // In the tree, New works on any keyed node, top-level or not. In the grid, it needs a listed
    // sub-category.
    if (tool == QLatin1String("New")) {
        if (m_activeControl == Active::Tree)
            return full && !node.isNull() && !node.Key().isEmpty();
        return m_activeControl == Active::Grid && full && m_listedIsSub;
    }
    if (tool == QLatin1String("Edit")) {
        if (m_activeControl == Active::Tree)
            return full && IsSubCategory(node);
        return m_activeControl == Active::Grid && Permission(Pane()) != 3 && rows;
    }
    if (tool == QLatin1String("Delete")) {
        if (m_activeControl == Active::Tree)
            return full && IsSubCategory(node);
        return m_activeControl == Active::Grid && full && rows;
    }
    if (tool == QLatin1String("Copy"))
        return full && rows;  // the list's first selected item, whichever pane is active
    return ListViewBase::ToolEnabled(tool);
}

// ---------------------------------------------------------------- the tree

void frmSelections::LoadSelectionCategories()
{
    // The tree is emptied first; any failure while loading is reported and leaves the nodes added
    // so far.
    tvwCategories->Clear();
    try {
        clsSelectionCategories all;
        all.Load();
        // The top-level categories first, so the order the rows come in does not matter.
        for (const auto &c : all) {
            // "H" marks a top-level category.
            if (c->ParentKey() != QLatin1String("H"))
                continue;
            TreeNode node = tvwCategories->AddNode(QString(), c->CategoryCode(), c->Description(), 1, 2);
            node.SetTag(kCategory);
        }
        QStringList orphans;
        for (const auto &c : all) {
            if (c->ParentKey() == QLatin1String("H"))
                continue;
            const TreeNode parent = tvwCategories->Node(c->ParentKey());
            // A sub-category is left out if its parent is missing, if its parent is itself a
            // child, or if its code is already in the tree.
            if (parent.isNull() || !parent.Parent().isNull() || tvwCategories->Exists(c->CategoryCode())) {
                orphans << c->CategoryCode();
                continue;
            }
            TreeNode node = tvwCategories->AddChild(parent, c->CategoryCode(), c->Description(), 1, 2);
            node.SetTag(kSubCategory);
        }
        for (TreeNode n = tvwCategories->FirstRoot(); n; n = n.Next())
            n.SetExpanded(true);
        // Thrown after the tree is complete, so it is only reported. With 7 orphans, the message
        // gives 7 and the first five codes.
        if (!orphans.isEmpty())
            throw AppError::objectDefined(
                1101,
                QStringLiteral("%1 sub-categories belong to no category and are not shown (%2).")
                    .arg(orphans.size())
                    .arg(orphans.mid(0, 5).join(QStringLiteral(", "))));
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSelections.LoadSelectionCategories"));
    }
}

void frmSelections::tvwCategories_NodeClick(const TreeNode &node)
{
    if (node.isNull())
        return;
    ShowNode(node);
}

void frmSelections::ShowNode(const TreeNode &node)
{
    // In-place editing starts on its own only for a sub-category, at full permission.
    tvwCategories->SetLabelEdit(Full() && IsSubCategory(node) ? KeyedTree::LabelEditAutomatic
                                                              : KeyedTree::LabelEditManual);
    m_listedIsSub = IsSubCategory(node);
    LoadResultsGrid(node.Key());
}

void frmSelections::CreateSubCategory()
{
    const TreeNode selected = tvwCategories->SelectedItem();
    if (!Full() || selected.isNull() || selected.Key().isEmpty())
        return;
    // A new sub-category always hangs under a top-level category.
    const TreeNode parent = selected.Parent() ? selected.Parent() : selected;
    // The node is shown before storing, with no key and the default text.
    TreeNode node = tvwCategories->AddChild(parent, QString(), QStringLiteral("New Sub-Category"), 1, 2);
    node.SetTag(kSubCategory);
    tvwCategories->SetSelectedItem(node);
    try {
        clsSelectionCategory category;
        category.BeginEdit();
        category.setLevel(2);
        category.setParentKey(parent.Key());
        category.setDescription(node.Text());
        try {
            // Broken rules remove the node, restore the earlier selection and show the rules;
            // other errors go to the outer handler.
            category.ApplyEdit();
        } catch (const AppError &e) {
            if (e.number() != AppError::kBrokenRules)
                throw;
            tvwCategories->RemoveNode(node);
            tvwCategories->SetSelectedItem(selected);
            modCommon::ShowBrokenRules(*category.BrokenRules());
            return;
        }
        // The stored category's code becomes the node's key.
        node.SetKey(category.CategoryCode());
    } catch (...) {
        // Nothing was stored: no node without a category stays behind.
        if (node)
            tvwCategories->RemoveNode(node);
        // After any failure the selection goes back to the node that was selected before.
        tvwCategories->SetSelectedItem(selected);
        modCommon::HandleError(QStringLiteral("frmSelections.CreateSubCategory"));
    }
    // The edit mode is reset for whichever node is selected after the create or the rollback.
    tvwCategories->SetLabelEdit(Full() && IsSubCategory(tvwCategories->SelectedItem()) ? KeyedTree::LabelEditAutomatic
                                                                                       : KeyedTree::LabelEditManual);
    if (Host())
        ReportToolStates();
}

void frmSelections::EditCategoryLabel()
{
    if (Full() && IsSubCategory(tvwCategories->SelectedItem()))
        tvwCategories->StartLabelEdit();
}

void frmSelections::tvwCategories_AfterLabelEdit(bool *cancel, const QString &newText)
{
    const TreeNode node = tvwCategories->SelectedItem();
    // Edits on anything but a sub-category at full permission are refused.
    if (!Full() || !IsSubCategory(node)) {
        *cancel = true;
        return;
    }
    if (newText.trimmed().isEmpty()) {
        vb::MsgBox(QStringLiteral("A description is required"), vb::vbInformation);
        *cancel = true;
        return;
    }
    // What is not stored does not show either.
    *cancel = true;
    // Takes the category held since the edit opened, if there is one; the kept flag is always
    // cleared here.
    std::shared_ptr<clsSelectionCategory> category = std::move(m_renamed);
    m_renameKept = false;
    // The held category is used only for the node being edited; otherwise the category is read
    // now.
    if (!category || category->CategoryCode() != node.Key()) {
        category = std::make_shared<clsSelectionCategory>();
        category->Load(node.Key(), 2);
    }
    category->BeginEdit();
    category->setDescription(newText);
    // Saved takes the new text. Refused keeps the old label. Reload shows the stored description.
    switch (views::SaveEdited(*category, QStringLiteral("frmSelections.tvwCategories_AfterLabelEdit"))) {
    case views::SaveOutcome::Saved:
        *cancel = false;
        break;
    case views::SaveOutcome::Refused:
        break;
    case views::SaveOutcome::Reload: {
        clsSelectionCategory stored;
        stored.Load(node.Key(), 2);
        TreeNode(node).SetText(stored.Description());
        break;
    }
    case views::SaveOutcome::KeepEditing:
        // The label opens again with the user's text once this edit has closed; the category
        // keeps what it was read with, so storing it stays refused until the user reloads.
        m_renamed = category;
        m_renameKept = true;
        // Reopens on the next event loop turn, only if the same node is still selected and the
        // category is still held.
        QTimer::singleShot(0, this, [this, key = node.Key(), newText] {
            if (m_renamed && tvwCategories->SelectedItem().Key() == key)
                tvwCategories->StartLabelEdit(newText);
        });
        break;
    }
}

void frmSelections::HoldRenamedCategory()
{
    // The category is read as the edit opens, so a rename over another user's change made
    // while the user types is refused; one the user went on editing stays as it was read.
    const QString key = tvwCategories->SelectedItem().Key();
    // A kept category is reused, so the reopened edit is still checked against what was first
    // read.
    if (m_renameKept && m_renamed && m_renamed->CategoryCode() == key)
        return;
    m_renameKept = false;
    m_renamed.reset();
    try {
        auto category = std::make_shared<clsSelectionCategory>();
        // If the read fails, m_renamed stays empty and tvwCategories_AfterLabelEdit reads the
        // category itself.
        category->Load(key, 2);
        m_renamed = std::move(category);
    } catch (...) {
        // Read again when the edit ends, where a failure is reported.
    }
}

void frmSelections::DeleteCategory()
{
    const TreeNode node = tvwCategories->SelectedItem();
    if (!Full() || !IsSubCategory(node))
        return;
    // The category is deleted in the database before its node is removed.
    clsDeleter().Delete(clsDeleter::SelectionCategory, node.Key());
    // The next selection is the next sibling, else the previous one, else the parent.
    TreeNode next = node.Next();
    if (!next)
        next = node.Previous();
    if (!next)
        next = node.Parent();
    tvwCategories->RemoveNode(node);
    if (next) {
        tvwCategories->SetSelectedItem(next);
        ShowNode(next);
    }
}

// ---------------------------------------------------------------- dragging items

bool frmSelections::tvwCategories_DragOver(const TreeNode &node, const QMimeData *data) const
{
    // Accepts only row drags over a sub-category node.
    return data && data->hasFormat(KeyedTree::rowsMimeType()) && IsSubCategory(node);
}

void frmSelections::tvwCategories_DragDrop(const TreeNode &node, const QMimeData *data)
{
    if (!data || !data->hasFormat(KeyedTree::rowsMimeType()) || !IsSubCategory(node))
        return;
    if (!Full() || !m_listedIsSub)
        return;
    // Keys are compared without regard to case.
    if (node.Key().compare(m_listedKey, Qt::CaseInsensitive) == 0) {
        vb::MsgBox(QStringLiteral("can't move, source and destination are the same."), vb::vbInformation);
        return;
    }
    ListPane *pane = Pane();
    std::vector<int> moved;
    // The dragged data is the row keys, one per line.
    const QStringList keys =
        QString::fromUtf8(data->data(KeyedTree::rowsMimeType())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &key : keys) {
        const int record = pane->RecordOfKey(key);
        // Skips keys that are not rows of this list.
        if (record < 0)
            continue;  // not a row of this list
        // Moving stops at the first failure; the rows already moved are still taken out of the
        // list.
        if (!modDatabase::ChangeSelectionSubCategory(key.toLongLong(), node.Key())) {
            vb::MsgBox(QStringLiteral("Could not move selection."), vb::vbInformation);
            break;
        }
        moved.push_back(record);
    }
    // The moved rows are removed from the grid without a reload.
    pane->grid()->RemoveRecords(moved);
    if (Host())
        ReportToolStates();
}

// ---------------------------------------------------------------- the list

void frmSelections::LoadResultsGrid()
{
    // The first call only loads the tree; the grid stays empty until a node is chosen. Later calls
    // reload the listed category.
    if (!m_treeLoaded) {
        m_treeLoaded = true;
        LoadSelectionCategories();
        return;
    }
    if (!m_listedKey.isEmpty())
        LoadResultsGrid(m_listedKey);
}

void frmSelections::LoadResultsGrid(const QString &categoryKey)
{
    // Set before loading, because the pane's filter reads it.
    m_listedKey = categoryKey;
    ListPane *pane = Pane();
    try {
        ui::WaitCursor wait;
        pane->LoadResultsGrid();
    } catch (...) {
        // On a failed load, the grid is emptied instead of keeping stale rows.
        pane->EmptyGrid();
        modCommon::HandleError(QStringLiteral("frmSelections.LoadResultsGrid"));
    }
    if (Host())
        ReportToolStates();
}

void frmSelections::EditItemOf(const std::shared_ptr<clsItem> &item)
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmItem"), this->window()));
    auto *editor = modForms::As<clsIObjectDialog<clsItem>>(window.get());
    editor->SetObject(item);
    // The category of the list: the items shown are the ones the user works on.
    if (auto *categoryEditor = dynamic_cast<clsICategoryEditor *>(window.get()))
        categoryEditor->setCategory(m_listedKey);
    // The list is read again only when the editor returns 1.
    if (editor->DoModal() == 1)
        LoadResultsGrid(m_listedKey);
}

void frmSelections::OpenSelected(ListPane *pane)
{
    // Needs permission other than 3, a selected row and a listed category; the first selected row
    // is opened.
    if (Permission(pane) == 3 || !pane->HasSelection() || m_listedKey.isEmpty())
        return;
    EditItemOf(views::LoadRecord<clsItem>(pane->FirstSelectedKey()));
}

void frmSelections::CreateItem()
{
    if (!Full() || !m_listedIsSub)
        return;
    auto item = std::make_shared<clsItem>();
    // A new item starts in the listed sub-category.
    item->setSubCategory(m_listedKey);
    EditItemOf(item);
}

// ---------------------------------------------------------------- commands

bool frmSelections::NewItem()
{
    // With no active control, New does nothing.
    if (m_activeControl == Active::Tree)
        CreateSubCategory();
    else if (m_activeControl == Active::Grid)
        CreateItem();
    return false;
}

bool frmSelections::EditItem()
{
    if (m_activeControl == Active::Tree)
        EditCategoryLabel();
    else if (m_activeControl == Active::Grid && ToolEnabled(QStringLiteral("Edit")))
        OpenSelected(Pane());
    return false;
}

bool frmSelections::DeleteItem()
{
    if (m_activeControl == Active::Tree) {
        DeleteCategory();
    } else if (m_activeControl == Active::Grid && ToolEnabled(QStringLiteral("Delete"))) {
        Pane()->DeleteSelected();
        if (Host())
            ReportToolStates();
    }
    return false;
}

bool frmSelections::CopyItem()
{
    if (!Full() || !Pane()->HasSelection() || m_listedKey.isEmpty())
        return false;
    // Copies the first selected item and reloads the list. This is the only command here that
    // returns true.
    views::LoadRecord<clsItem>(Pane()->FirstSelectedKey())->Copy();
    LoadResultsGrid(m_listedKey);
    return true;
}

void frmSelections::Customize()
{
    Pane()->Customize();
}
