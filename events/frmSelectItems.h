#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class KeyedListView;
class KeyedTree;
class QPushButton;
class TreeNode;
class clsItem;
class clsQuery;

// "Available Items": menu items by category, added to the open event one selection at a
// time. The window stays open for more until Close; every added item is in the event at once.
class frmSelectItems : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectItems(QWidget *parent = nullptr);

    // The event editor's procedure that takes a chosen menu item as a line.
    using AddSelection = std::function<void(const std::shared_ptr<clsItem> &objItem)>;
    void SetEditor(AddSelection addSelectionToSpread) { m_addSelection = std::move(addSelectionToSpread); }

    // Returns when the window is closed.
    void DoModal();

    // The key of the category whose items the list shows ("" before the first click).
    QString LastCategoryKey() const { return m_sLastCategoryKey; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyedTree *tvwCategories;
    KeyedListView *lvwItems;
    QPushButton *cmdSelect;
    QPushButton *cmdClose;

    void InitForm();
    void GetItemCategories();
    void SetupItemColumns();
    void GetSelections(const QString &categoryCode);
    void FillItemsList(clsQuery &query);
    bool IsAnyItemSelected() const;
    void ClearItemSelection();
    void AddItemsToEvent();
    void tvwCategories_NodeClick(const TreeNode &node);
    void lvwItems_ColumnClick(int column);
    void lvwItems_DblClick();
    void cmdClose_Click();
    void resizeColumns();

    AddSelection m_addSelection;
    QString m_sLastCategoryKey;
    int m_sngMouseX = 0;
    int m_sngMouseY = 0;
    bool m_bInNodeClick = false;
};
