#pragma once

#include "platform/controls/KeyedTree.h"
#include "views/ListViewBase.h"

class QMimeData;
class clsItem;
class clsSelectionCategory;

// The menu items by category: the two-level category tree on the left, the items of the
// category chosen there on the right. New, Edit and Delete act on the pane that last took
// the focus; items move to another sub-category by dragging them onto it.
class frmSelections : public ListViewBase {
    Q_OBJECT
public:
    explicit frmSelections(QWidget *parent = nullptr);

    bool NewItem() override;
    bool EditItem() override;
    bool DeleteItem() override;
    bool CopyItem() override;
    void Customize() override;
    // Display fills the tree once; later calls reload the items listed.
    void LoadResultsGrid() override;

    // Lists the items of a category; the key is remembered as the one the list shows.
    void LoadResultsGrid(const QString &categoryKey);
    void LoadSelectionCategories();

    // The category whose items the list shows (empty before the first node click).
    QString ListedCategory() const { return m_listedKey; }
    enum class Active {
        None,
        Tree,
        Grid
    };
    Active ActiveControl() const { return m_activeControl; }

protected:
    void OpenSelected(ListPane *pane) override;
    bool ToolEnabled(const QString &tool) const override;
    void PaneFocused(ListPane *pane) override;

private:
    KeyedTree *tvwCategories;

    // The handlers of the tree.
    void tvwCategories_NodeClick(const TreeNode &node);
    void tvwCategories_AfterLabelEdit(bool *cancel, const QString &newText);
    void tvwCategories_DragDrop(const TreeNode &node, const QMimeData *data);
    bool tvwCategories_DragOver(const TreeNode &node, const QMimeData *data) const;

    static bool IsSubCategory(const TreeNode &node);
    bool Full() const;
    void CreateSubCategory();
    void CreateItem();
    void EditCategoryLabel();
    void HoldRenamedCategory();
    void DeleteCategory();
    void ShowNode(const TreeNode &node);
    void TreeFocused();
    void EditItemOf(const std::shared_ptr<clsItem> &item);

    QString m_listedKey;
    bool m_listedIsSub = false;
    bool m_treeLoaded = false;
    Active m_activeControl = Active::None;
    // The category a label edit renames, read when the edit opened.
    std::shared_ptr<clsSelectionCategory> m_renamed;
    bool m_renameKept = false;  // the user went on editing after another user's change
};
