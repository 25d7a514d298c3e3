#pragma once

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <functional>
#include <vector>

class DataGrid;
class QLabel;
class QHBoxLayout;
class QListWidget;
class QMimeData;

// One column of the data grid, as the window designs it.
struct DataGridColumn {
    QString fieldName;
    QString caption;
    int width = 64;
    bool visible = true;
    int alignment = 0;  // 0 left, 1 right, 2 centre (cells and heading)
    QString format;     // VB display format applied by the grid; empty: the value's plain text
    int minWidth = 20;
};

// The view behind a grid in provider mode: the grid holds no data; it asks for the
// values of a record by its index (0 to the record count the view set, less one).
class DataGridProvider {
public:
    virtual ~DataGridProvider() = default;
    // The typed value (text, number, Currency, date) of a grid column (designed
    // position, 0-based) of a record; null for an empty field.
    virtual QVariant recordValue(int record, int column) const = 0;
    // The node key of a record.
    virtual QVariant recordKey(int record) const = 0;
    // The preview lines under a record (auto preview on).
    virtual QString recordPreview(int record) const { (void)record; return {}; }
    // The grid removed a record: the view drops its row; later records move up by one.
    virtual void recordRemoved(int record) = 0;
};

// Compares typed cell values as the grid sorts them: empty first, numbers and dates
// by value, text without regard to case. Negative, 0 or positive.
int compareGridValues(const QVariant &a, const QVariant &b);

// The records in provider mode as a flat table: one row per record that passes the
// filters, in the sort order; columns in designed order. Display texts carry the
// column's format, Qt::UserRole the typed value, kKeyRole the node key.
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kRecordRole = Qt::UserRole + 2;
    static constexpr int kGroupRole = Qt::UserRole + 3;

    explicit DataGridModel(QObject *parent = nullptr);

    void setProvider(const DataGridProvider *provider) { m_provider = provider; }
    int addColumn(const DataGridColumn &column);
    std::vector<DataGridColumn> &columns() { return m_columns; }
    const std::vector<DataGridColumn> &columns() const { return m_columns; }

    // Closed: no rows, nothing asked of the provider.
    void closeDataSet();
    void openDataSet(int recordCount);
    bool isOpen() const { return m_open; }
    int recordCount() const { return m_recordCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QString displayText(int record, int column) const;
    QVariant value(int record, int column) const
    {
        return m_provider ? m_provider->recordValue(record, column) : QVariant();
    }
    // What data() gives for a cell, by record instead of row.
    QVariant recordData(int record, int column, int role) const;
    int recordAt(int row) const { return m_order[size_t(row)]; }
    int rowOf(int record) const;
    const std::vector<int> &order() const { return m_order; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Filters by display text, one per column; an empty list of values clears one.
    void setFilter(int column, const QString &text);
    void clearFilters();
    QHash<int, QString> filters() const { return m_filters; }
    // The distinct display texts of a column over all records, sorted, at most limit.
    QStringList distinctTexts(int column, int limit) const;

    // Removes records (indices before the removal); tells the provider, highest first.
    void removeRecords(std::vector<int> records, DataGridProvider *provider);

    // A record order sorted by the given columns (ascending), then by the sort column.
    std::vector<int> orderedBy(const std::vector<int> &columns) const;

private:
    void rebuild();
    std::vector<DataGridColumn> m_columns;
    const DataGridProvider *m_provider = nullptr;
    bool m_open = false;
    int m_recordCount = 0;
    std::vector<int> m_order;  // row -> record
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QHash<int, QString> m_filters;
};

// The same records as a tree of group rows (one level per grouped column, groups
// open or closed by the view) with the records under the last level. Group rows
// cannot be selected.
class DataGridGroupModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DataGridGroupModel(DataGridModel *source, QObject *parent = nullptr);

    // Rebuilds the groups for these columns (designed positions), outermost first.
    void setGroupColumns(const std::vector<int> &columns);
    const std::vector<int> &groupColumns() const { return m_groupColumns; }
    // The caption of a group row; the default is "<caption>: <value>".
    using CaptionHook = std::function<QString(int column, const QVariant &value, const QString &text)>;
    void setCaptionHook(CaptionHook hook) { m_caption = std::move(hook); }
    void setGroupFont(const QFont &font) { m_font = font; m_hasFont = true; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

    bool isGroup(const QModelIndex &index) const;
    // -1 for a group row.
    int recordOf(const QModelIndex &index) const;
    QModelIndex indexOfRecord(int record, int column = 0) const;
    int groupCount() const { return int(m_groups.size()); }
    // The typed value a group row stands for.
    QVariant groupValue(const QModelIndex &index) const;

    void rebuild();

private:
    struct Group {
        int parent = -1;  // -1: top level
        int row = 0;      // position under its parent
        int column = 0;
        QVariant value;
        QString text;
        std::vector<int> groups;   // child groups (all levels but the last)
        std::vector<int> records;  // records (last level)
    };
    const Group *groupOf(const QModelIndex &index) const;
    DataGridModel *m_source;
    std::vector<int> m_groupColumns;
    std::vector<Group> m_groups;
    std::vector<int> m_top;
    std::vector<int> m_recordGroup;  // record -> its last-level group (-1 when filtered out)
    std::vector<int> m_recordRow;    // record -> row under that group
    CaptionHook m_caption;
    QFont m_font;
    bool m_hasFont = false;
};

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
