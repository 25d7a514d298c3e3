#pragma once

#include "platform/controls/DataGridGroupModel.h"
#include "platform/controls/DataGridModel.h"

#include <QFrame>
#include <QHeaderView>
#include <QTreeView>
#include <QVariant>

#include <functional>
#include <vector>

class QLabel;
class QHBoxLayout;
class QListWidget;
class QMimeData;

// What stands under a point of the grid.
struct DataGridNode {
    bool valid = false;
    bool isGroup = false;
    int record = -1;
    QVariant key;
    QVariant groupValue;
};

// The data grid in provider mode: columns by field name (caption, width, visibility,
// visual position, alignment, display format), multi-row selection kept in selection
// order, sorting by a heading, a group panel that groups by dragged headings, filter
// drop-downs per column, preview lines under each row, a column-customisation
// window. The owning view supplies the rows (DataGridProvider).
class DataGrid : public QFrame {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // ---- columns (designed position = the order of AddColumn)
    int AddColumn(const DataGridColumn &column);
    int ColumnCount() const;
    DataGridColumn Column(int column) const;  // width and visibility as they are now
    // -1 when no column shows that field (compared without regard to case).
    int ColumnIndex(const QString &fieldName) const;
    // Visual position (0-based) of a column, and the columns in visual order.
    int VisualIndex(int column) const;
    void SetVisualIndex(int column, int position);
    std::vector<int> ColumnsInVisualOrder() const;
    void SetColumnWidth(int column, int width);
    void SetColumnVisible(int column, bool visible);
    bool ColumnVisible(int column) const;

    // ---- provider mode
    void SetProvider(DataGridProvider *provider);
    void CloseDataSet();
    // Shows recordCount records; the grid asks the provider for what it draws.
    void OpenDataSet(int recordCount);
    int RecordCount() const;

    // ---- selection
    // Selected records (indices) and their keys, in the order the user selected them.
    std::vector<int> SelectedRecords() const;
    QVariantList SelectedKeys() const;
    int SelectedCount() const { return int(m_selOrder.size()); }
    void SelectRecord(int record, bool add = false);
    void ClearSelection();
    // The record of the current row, or -1 (also on a group row).
    int CurrentRecord() const;
    void SetCurrentRecord(int record);
    // Removes the selected records; the provider is told of each (highest index first).
    void DeleteSelectedNodes();
    void RemoveRecords(const std::vector<int> &records);

    // ---- sorting, grouping, filtering, preview
    void SortBy(int column, Qt::SortOrder order = Qt::AscendingOrder);
    void SetGroupPanelVisible(bool on);
    bool GroupPanelVisible() const;
    // Groups by one more column (designed position); groups start open unless said.
    void GroupBy(int column);
    void Ungroup(int column);
    void UngroupAll();
    std::vector<int> GroupColumns() const;
    void SetGroupsExpanded(bool expanded) { m_groupsOpen = expanded; }
    void SetGroupCaptionHook(DataGridGroupModel::CaptionHook hook);
    void SetGroupFont(const QFont &font);
    void SetFilteringEnabled(bool on);
    bool FilteringEnabled() const { return m_filtering; }
    void SetFilter(int column, const QString &text);
    void ClearFilter();
    // The filter drop-down of a column: "(All)" then its values (at most 1000), 12 rows high.
    QListWidget *ShowFilterDropDown(int column);
    void SetAutoPreview(bool on);
    bool AutoPreview() const { return m_preview; }
    // Opens the column-customisation window (modal, "frmColumnCustomize").
    void ShowCustomizeWindow();

    // ---- nodes
    DataGridNode NodeAt(const QPoint &point) const;  // in the viewport's co-ordinates
    bool IsGroupRow(const QModelIndex &index) const;
    // The index of a record in the tree the grid shows now.
    QModelIndex IndexOfRecord(int record, int column = 0) const;

    // ---- dragging rows
    // Lets the user drag the selected records (as KeyedTree::rowsMimeType data: their keys,
    // one per line) when allow says yes as the drag starts; an empty function: no drags.
    void SetRowDrag(std::function<bool()> allow);
    QMimeData *SelectedRowsMimeData() const;
    // Starts the drag of the selected records, as a mouse drag does; returns when it ends.
    void DragSelectedRows();

    QTreeView *view() const { return m_view; }
    DataGridModel *model() const { return m_model; }
    DataGridGroupModel *groupModel() const { return m_groups; }
    QWidget *groupPanel() const { return m_panel; }

signals:
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void DblClick();
    void SelectionChanged();
    void CurrentRecordChanged(int record);
    void FocusIn();
    // A drag of rows out of the grid has ended, dropped or not.
    void DragEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridPanel;
    friend class DataGridHeader;
    friend class DataGridTree;
    QAbstractItemModel *shownModel() const;
    void applyColumnsToHeader();
    void connectSelection();
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void reselect(const std::vector<int> &records);
    void refreshGroups();
    void refreshPanel();
    void syncHiddenSections();
    int recordOfIndex(const QModelIndex &index) const;

    DataGridModel *m_model;
    DataGridGroupModel *m_groups;
    QTreeView *m_view;
    QWidget *m_panel;
    QHBoxLayout *m_panelLayout;
    QLabel *m_panelHint;
    DataGridProvider *m_provider = nullptr;
    std::vector<int> m_selOrder;
    bool m_tracking = true;
    bool m_grouped = false;
    bool m_groupsOpen = true;
    bool m_filtering = false;
    bool m_preview = false;
    std::vector<int> m_groupColumns;
    std::vector<int> m_visualAtGroup;  // visual position a grouped column goes back to
    std::function<bool()> m_rowDrag;
};
