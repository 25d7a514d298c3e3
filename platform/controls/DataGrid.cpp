/*
 * Builds a grid widget over a flat record model, with a grouping model layered on it. The heading
 * sorts, moves, groups and filters columns, and a panel above it takes headings dropped on it.
 * Record numbers are the identity of rows: m_selOrder lists the selected records in the order they
 * were picked, and is kept from selection-model signals while m_tracking is on. Operations that
 * rebuild rows switch tracking off, change the model, then clear or restore m_selOrder. Turning
 * grouping on or off swaps the view's model, so the heading state is carried over and the
 * selection connections are made again.
 */
#include "platform/controls/DataGrid.h"

#include "platform/controls/KeyedTree.h"

#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

const char *const kColumnMime = "application/x-feastora-grid-column";
constexpr int kFilterArrow = 14;  // width of the filter button in a heading
// Most rows the filter drop-down shows before it scrolls; its fixed height is worked out from
// this.
constexpr int kFilterRows = 12;
// Passed to distinctTexts as the cap on values listed in one filter drop-down.
constexpr int kFilterValues = 1000;
// Least width of the filter drop-down when the column is narrower than this.
constexpr int kFilterMinWidth = 40;
const QColor kPreviewColour(0, 0, 255);  // colour value 16711680

}  // namespace

// ======================================================================== widget parts

// Headings: a click sorts, a drag along the heading moves the column, a drag out of it
// (upwards, onto the group panel) groups by the column; with filtering on, the arrow at
// the right end of a heading opens its filter drop-down.
class DataGridHeader : public QHeaderView {
public:
    explicit DataGridHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal), m_grid(grid)
    {
        // A click must reach sectionClicked, which the grid turns into SortBy, and moving sections
        // is how columns are reordered.
        setSectionsMovable(true);
        setSectionsClickable(true);
        setSortIndicatorShown(true);
        setHighlightSections(false);
        setStretchLastSection(false);
        setMinimumSectionSize(20);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // The base painting is bracketed by save and restore, so the arrow is drawn with the
        // painter as the caller handed it.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (!m_grid->m_filtering)
            return;
        QStyleOption option;
        option.rect = arrowRect(rect);
        option.palette = palette();
        option.state = QStyle::State_Enabled;
        // A column with a filter set gets a highlighted background behind its arrow, so active
        // filters can be seen at a glance.
        if (m_grid->m_model->filters().contains(logicalIndex))
            painter->fillRect(option.rect, palette().highlight());
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, painter, this);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint p = event->position().toPoint();
        const int logical = logicalIndexAt(p);
        if (m_grid->m_filtering && logical >= 0 && event->button() == Qt::LeftButton) {
            // The section rectangle is rebuilt in viewport coordinates so arrowRect matches where
            // paintSection drew the arrow, also after scrolling or moving columns.
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
            // A press on the arrow opens the filter list and returns without reaching QHeaderView,
            // so it neither sorts nor starts a column move.
            if (arrowRect(section).contains(p)) {
                vb::guarded(QStringLiteral("DataGrid.FilterDropDown"), [&] { m_grid->ShowFilterDropDown(logical); });
                event->accept();
                return;
            }
        }
        // Only a left press arms a group drag; the press point is kept to build the synthetic
        // release below.
        m_pressed = event->button() == Qt::LeftButton ? logical : -1;
        m_pressAt = p;
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint p = event->position().toPoint();
        // A group drag starts only while the panel is visible and the pointer has left the heading
        // upwards by more than 8 pixels; smaller moves stay ordinary column moves.
        if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton) && m_grid->GroupPanelVisible() && p.y() < -8) {
            const int column = m_pressed;
            m_pressed = -1;
            // End the heading's own move before the drag takes the mouse.
            QMouseEvent release(QEvent::MouseButtonRelease, m_pressAt, mapToGlobal(m_pressAt), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QHeaderView::mouseReleaseEvent(&release);
            // The drag carries only the logical column number as text, which
            // DataGridPanel::dropEvent parses back; exec returns once the drop is over.
            auto *drag = new QDrag(this);
            auto *mime = new QMimeData;
            mime->setData(QString::fromLatin1(kColumnMime), QByteArray::number(column));
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction);
            return;
        }
        QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Clearing the press here stops a later move without a fresh press from starting a group
        // drag.
        m_pressed = -1;
        QHeaderView::mouseReleaseEvent(event);
    }

private:
    static QRect arrowRect(const QRect &section)
    {
        // The arrow fills the rightmost kFilterArrow pixels of a section, inset 2 pixels at the
        // top and bottom; for a section from x=100 to 199 it spans x=185 to 196.
        return QRect(section.right() - kFilterArrow, section.top() + 2, kFilterArrow - 2, section.height() - 4);
    }
    DataGrid *m_grid;
    int m_pressed = -1;
    QPoint m_pressAt;
};

// Cells keep their text in the top line while preview lines are shown under the row.
class DataGridDelegate : public QStyledItemDelegate {
public:
    DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Two text lines plus 2 pixels while AutoPreview is on, else 0; sizeHint, paint and the tree's
    // drawRow all use it, so the reserved strip is the same in each.
    int previewHeight() const { return m_grid->AutoPreview() ? 2 * m_grid->fontMetrics().lineSpacing() + 2 : 0; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Each row is at least one font height plus 6 pixels, then grows by the preview strip;
        // with a line spacing of 15 and preview on, the strip adds 32.
        size.setHeight(std::max(size.height(), m_grid->fontMetrics().height() + 6) + previewHeight());
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem top(option);
        // Cells paint only in the upper part of the row; the strip below is left for drawRow to
        // write the preview into.
        top.rect.setHeight(option.rect.height() - previewHeight());
        QStyledItemDelegate::paint(painter, top, index);
    }

private:
    DataGrid *m_grid;
};

class DataGridTree : public QTreeView {
public:
    DataGridTree(DataGrid *grid, DataGridDelegate *delegate) : QTreeView(grid), m_grid(grid), m_delegate(delegate) {}

protected:
    // Rows leave the grid only as their keys, and only when the owner allows it then.
    void startDrag(Qt::DropActions) override
    {
        // The drop actions the view offers are ignored; DragSelectedRows builds its own drag and
        // always asks for a move.
        vb::guarded(QStringLiteral("DataGrid.StartDrag"), [this] { m_grid->DragSelectedRows(); });
    }

    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_grid->IsGroupRow(index)) {
            // A group row: its caption across the whole row, under the expand mark.
            QStyleOptionViewItem opt(option);
            painter->fillRect(opt.rect, palette().button());
            // The branch area starts at the first visual column and is one indentation step wider
            // than the row's depth, so the expand mark sits at the group's level.
            const QRect branch(header()->sectionViewportPosition(header()->logicalIndex(0)), opt.rect.top(),
                               indentation() * (depth(index) + 1), opt.rect.height());
            drawBranches(painter, branch, index);
            const QModelIndex first = index.sibling(index.row(), 0);
            // The caption uses the first cell's font when the model supplies one, else the view's
            // font, and is always bold.
            QFont font = first.data(Qt::FontRole).isValid() ? first.data(Qt::FontRole).value<QFont>() : this->font();
            font.setBold(true);
            painter->save();
            painter->setFont(font);
            painter->setPen(palette().buttonText().color());
            // Text starts 4 pixels right of the branch area and stops above the preview strip, so
            // it stays centred in the part of the row that holds cell text.
            const QRect text = opt.rect.adjusted(branch.right() + 4, 0, 0, -m_delegate->previewHeight());
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, first.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        QTreeView::drawRow(painter, option, index);
        if (!m_grid->AutoPreview())
            return;
        // Group rows returned earlier, so only record rows reach here, and kRecordRole gives their
        // record number.
        const int record = index.data(DataGridModel::kRecordRole).toInt();
        const QString preview = m_grid->m_provider ? m_grid->m_provider->recordPreview(record) : QString();
        if (preview.isEmpty())
            return;
        const int h = m_delegate->previewHeight();
        // The preview's left edge follows the row's indentation plus 16 pixels and moves with
        // horizontal scrolling, so it stays under the cells.
        const int left =
            indentation() * (depth(index) + (rootIsDecorated() ? 1 : 0)) + 16 - horizontalScrollBar()->value();
        // The area is the bottom h pixels of the row, ending 4 pixels short of the right edge.
        const QRect area(left, option.rect.bottom() - h + 1, option.rect.width() - left - 4, h);
        painter->save();
        painter->setPen(kPreviewColour);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, preview);
        painter->restore();
    }

private:
    // Counts ancestors: a top-level row has depth 0, and a record under one group level has depth
    // 1.
    int depth(const QModelIndex &index) const
    {
        int d = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++d;
        return d;
    }
    DataGrid *m_grid;
    DataGridDelegate *m_delegate;
};

// The group panel takes column headings dropped on it.
class DataGridPanel : public QFrame {
public:
    explicit DataGridPanel(DataGrid *grid) : QFrame(grid), m_grid(grid)
    {
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
        setPalette(pal);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(QString::fromLatin1(kColumnMime)))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        const QByteArray data = event->mimeData()->data(QString::fromLatin1(kColumnMime));
        bool ok = false;
        // A payload that is not a number is dropped without being accepted; GroupBy itself ignores
        // columns that are out of range or already grouped.
        const int column = data.toInt(&ok);
        if (!ok)
            return;
        event->acceptProposedAction();
        vb::guarded(QStringLiteral("DataGrid.GroupBy"), [&] { m_grid->GroupBy(column); });
    }

private:
    DataGrid *m_grid;
};

// ======================================================================== grid

DataGrid::DataGrid(QWidget *parent) : QFrame(parent)
{
    // The group model wraps the flat model, so both exist from the start, and shownModel picks
    // which one the view shows.
    m_model = new DataGridModel(this);
    m_groups = new DataGridGroupModel(m_model, this);

    m_panel = new DataGridPanel(this);
    m_panel->setObjectName(QStringLiteral("grpGroupPanel"));
    m_panelLayout = new QHBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(6, 4, 6, 4);
    m_panelHint = new QLabel(QStringLiteral("Drag a column header here to group by that column"), m_panel);
    m_panelHint->setObjectName(QStringLiteral("lblGroupPanel"));
    m_panelLayout->addWidget(m_panelHint);
    m_panelLayout->addStretch(1);
    // The panel starts hidden; header drags only group by a column while it is visible.
    m_panel->setVisible(false);

    auto *delegate = new DataGridDelegate(this);
    m_view = new DataGridTree(this, delegate);
    m_view->setObjectName(QStringLiteral("tvwGrid"));
    m_view->setItemDelegate(delegate);
    m_view->setHeader(new DataGridHeader(this));
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    // Uniform rows let the view take one row's height for all of them; SetAutoPreview toggles this
    // to pick up the new height.
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(false);  // the heading click sorts through SortBy
    m_view->setExpandsOnDoubleClick(true);
    // Viewport events drive the mouse signals in eventFilter, and events on the view itself give
    // FocusIn.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_view->header(), &QHeaderView::sectionClicked, this,
            vb::guard(QStringLiteral("DataGrid.SortBy"), [this](int section) {
                // Clicking the sorted column while it is ascending flips it to descending; any
                // other click sorts ascending, so clicks on A, A, A give ascending, descending,
                // ascending.
                const bool again = m_model->sortColumn() == section;
                SortBy(section,
                       again && m_model->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
            }));
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex &) {});
    // The connections bind to the view's current selection model, so they must be made again
    // whenever setModel replaces that model.
    connectSelection();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);
}

DataGrid::~DataGrid() = default;

QAbstractItemModel *DataGrid::shownModel() const
{
    return m_grouped ? static_cast<QAbstractItemModel *>(m_groups) : m_model;
}

int DataGrid::AddColumn(const DataGridColumn &column)
{
    const int at = m_model->addColumn(column);
    // The section is sized to at least the column's minimum width.
    m_view->header()->resizeSection(at, std::max(column.width, column.minWidth));
    m_view->header()->setSectionHidden(at, !column.visible);
    return at;
}

int DataGrid::ColumnCount() const
{
    return int(m_model->columns().size());
}

DataGridColumn DataGrid::Column(int column) const
{
    // A hidden section reports size 0, so the stored width is kept for it; a shown section reports
    // its live width.
    DataGridColumn c = m_model->columns().at(size_t(column));
    const int width = m_view->header()->sectionSize(column);
    if (width > 0)
        c.width = width;
    return c;
}

int DataGrid::ColumnIndex(const QString &fieldName) const
{
    const auto &columns = m_model->columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].fieldName.compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int DataGrid::VisualIndex(int column) const
{
    return m_view->header()->visualIndex(column);
}

void DataGrid::SetVisualIndex(int column, int position)
{
    QHeaderView *h = m_view->header();
    // The position is clamped into the visual range; moveSection works on visual indexes, so the
    // column's current visual place is looked up first.
    position = std::clamp(position, 0, ColumnCount() - 1);
    h->moveSection(h->visualIndex(column), position);
}

std::vector<int> DataGrid::ColumnsInVisualOrder() const
{
    std::vector<int> order;
    // Entry v is the logical column shown at visual position v, with hidden columns included.
    for (int v = 0; v < ColumnCount(); ++v)
        order.push_back(m_view->header()->logicalIndex(v));
    return order;
}

void DataGrid::SetColumnWidth(int column, int width)
{
    auto &c = m_model->columns().at(size_t(column));
    // The width is raised to minWidth and stored even for hidden columns; the hidden flag is read
    // first and set again after resizing, so resizing never changes whether the column shows.
    c.width = std::max(width, c.minWidth);
    const bool hidden = m_view->header()->isSectionHidden(column);
    m_view->header()->resizeSection(column, c.width);
    m_view->header()->setSectionHidden(column, hidden);
}

void DataGrid::SetColumnVisible(int column, bool visible)
{
    auto &c = m_model->columns().at(size_t(column));
    // Before hiding, the on-screen width is saved so syncHiddenSections can restore it when the
    // column returns.
    if (!visible && !m_view->header()->isSectionHidden(column))
        c.width = m_view->header()->sectionSize(column);
    c.visible = visible;
    syncHiddenSections();
}

bool DataGrid::ColumnVisible(int column) const
{
    return m_model->columns().at(size_t(column)).visible;
}

void DataGrid::syncHiddenSections()
{
    QHeaderView *h = m_view->header();
    for (int c = 0; c < ColumnCount(); ++c) {
        const auto &col = m_model->columns()[size_t(c)];
        const bool grouped = std::find(m_groupColumns.begin(), m_groupColumns.end(), c) != m_groupColumns.end();
        // A column is hidden when it is switched off or is a group column, and it comes back at
        // its stored width once neither holds.
        const bool hide = !col.visible || grouped;
        // Only sections whose state changes are touched, so a shown column keeps any width the
        // user dragged it to.
        if (h->isSectionHidden(c) != hide) {
            h->setSectionHidden(c, hide);
            if (!hide)
                h->resizeSection(c, std::max(col.width, col.minWidth));
        }
    }
}

void DataGrid::SetProvider(DataGridProvider *provider)
{
    m_provider = provider;
    m_model->setProvider(provider);
}

void DataGrid::CloseDataSet()
{
    // SelectionChanged fires only if something was selected before, so reloading with nothing
    // selected stays silent.
    const bool had = !m_selOrder.empty();
    m_selOrder.clear();
    m_model->closeDataSet();
    if (had)
        emit SelectionChanged();
}

void DataGrid::OpenDataSet(int recordCount)
{
    const bool had = !m_selOrder.empty();
    m_selOrder.clear();
    m_model->openDataSet(recordCount);
    // A new data set rebuilds the groups, so they are expanded again when groups are meant to stay
    // open.
    if (m_grouped && m_groupsOpen)
        m_view->expandAll();
    if (had)
        emit SelectionChanged();
}

int DataGrid::RecordCount() const
{
    return m_model->recordCount();
}

// ---- selection

void DataGrid::connectSelection()
{
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                onSelectionChanged(selected, deselected);
            });
    // The signal carries -1 when there is no current row.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit CurrentRecordChanged(recordOfIndex(current)); });
}

int DataGrid::recordOfIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    // In grouped mode the group model maps the index to a record; otherwise kRecordRole on the
    // flat model gives it.
    if (m_grouped)
        return m_groups->recordOf(index);
    return index.data(DataGridModel::kRecordRole).toInt();
}

void DataGrid::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // While tracking is off, the caller rebuilds m_selOrder itself, so signals caused by its own
    // select calls are ignored.
    if (!m_tracking)
        return;
    if (!deselected.isEmpty()) {
        std::set<int> gone;
        for (const QItemSelectionRange &range : deselected)
            for (int row = range.top(); row <= range.bottom(); ++row)
                gone.insert(recordOfIndex(m_view->model()->index(row, 0, range.parent())));
        // A row still selected through another column stays.
        m_selOrder.erase(std::remove_if(m_selOrder.begin(), m_selOrder.end(),
                                        [&](int r) {
                                            if (!gone.count(r))
                                                return false;
                                            const QModelIndex i = IndexOfRecord(r);
                                            return !m_view->selectionModel()->isRowSelected(i.row(), i.parent());
                                        }),
                         m_selOrder.end());
    }
    // New records are appended in the order they arrive, so m_selOrder keeps the picking order;
    // records already listed and rows with no record (below 0) are skipped.
    std::set<int> have(m_selOrder.begin(), m_selOrder.end());
    for (const QItemSelectionRange &range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int r = recordOfIndex(m_view->model()->index(row, 0, range.parent()));
            if (r >= 0 && have.insert(r).second)
                m_selOrder.push_back(r);
        }
    // Sent on every tracked change, even when m_selOrder ends up unchanged.
    emit SelectionChanged();
}

std::vector<int> DataGrid::SelectedRecords() const
{
    return m_selOrder;
}

QVariantList DataGrid::SelectedKeys() const
{
    QVariantList keys;
    for (int r : m_selOrder)
        keys.append(m_provider ? m_provider->recordKey(r) : QVariant());
    return keys;
}

QModelIndex DataGrid::IndexOfRecord(int record, int column) const
{
    if (m_grouped)
        return m_groups->indexOfRecord(record, column);
    const int row = m_model->rowOf(record);
    return row < 0 ? QModelIndex() : m_model->index(row, column);
}

void DataGrid::SelectRecord(int record, bool add)
{
    const QModelIndex index = IndexOfRecord(record);
    if (!index.isValid())
        return;
    // setCurrentIndex both moves the current row and selects it: with add the existing selection
    // stays, otherwise it is replaced, and Rows takes the whole row.
    const auto flags =
        (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(index, flags);
}

void DataGrid::ClearSelection()
{
    m_view->selectionModel()->clearSelection();
}

int DataGrid::CurrentRecord() const
{
    return recordOfIndex(m_view->currentIndex());
}

void DataGrid::SetCurrentRecord(int record)
{
    const QModelIndex index = IndexOfRecord(record);
    // NoUpdate moves the current row without touching the selection.
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void DataGrid::reselect(const std::vector<int> &records)
{
    // Tracking is off during the select, because the tracked signal would append records in range
    // order instead of the given order.
    m_tracking = false;
    QItemSelection selection;
    for (int r : records) {
        const QModelIndex i = IndexOfRecord(r);
        if (i.isValid())
            selection.select(i, i.sibling(i.row(), ColumnCount() - 1));
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_tracking = true;
    const std::vector<int> before = m_selOrder;
    m_selOrder.clear();
    // m_selOrder is rebuilt in the given order, dropping records that no longer have a row, such
    // as filtered ones; a signal is sent only if the list changed.
    for (int r : records)
        if (IndexOfRecord(r).isValid())
            m_selOrder.push_back(r);
    if (before != m_selOrder)
        emit SelectionChanged();
}

void DataGrid::DeleteSelectedNodes()
{
    RemoveRecords(m_selOrder);
}

void DataGrid::RemoveRecords(const std::vector<int> &records)
{
    if (!m_provider || records.empty())
        return;
    // The records are copied first, because DeleteSelectedNodes passes m_selOrder, which this
    // method clears.
    const std::vector<int> doomed = records;
    const bool had = !m_selOrder.empty();
    m_tracking = false;
    // Tracking is off while rows go, and the selection is then dropped instead of adjusted.
    m_model->removeRecords(doomed, m_provider);
    m_tracking = true;
    m_selOrder.clear();
    if (m_grouped && m_groupsOpen)
        m_view->expandAll();
    if (had)
        emit SelectionChanged();
}

// ---- sorting and grouping

void DataGrid::SortBy(int column, Qt::SortOrder order)
{
    // The selected records are kept across the sort; only grouped mode, where the rows are
    // rebuilt, selects them again.
    const std::vector<int> keep = m_selOrder;
    m_model->sort(column, order);
    m_view->header()->setSortIndicator(column, order);
    if (m_grouped) {
        if (m_groupsOpen)
            m_view->expandAll();
        reselect(keep);
    }
}

void DataGrid::SetGroupPanelVisible(bool on)
{
    m_panel->setVisible(on);
}

bool DataGrid::GroupPanelVisible() const
{
    // isHidden instead of isVisible, so the answer holds even while the grid's window is not
    // shown.
    return !m_panel->isHidden();
}

std::vector<int> DataGrid::GroupColumns() const
{
    return m_groupColumns;
}

void DataGrid::refreshGroups()
{
    const std::vector<int> keep = m_selOrder;
    const bool grouped = !m_groupColumns.empty();
    // The group columns go to the group model every time; the view's model is swapped only when
    // grouping turns on or off.
    m_groups->setGroupColumns(m_groupColumns);
    if (grouped != m_grouped) {
        m_grouped = grouped;
        QHeaderView *h = m_view->header();
        // The heading state, including order, widths and sort mark, is saved and restored around
        // setModel so the switch keeps the column layout.
        const QByteArray state = h->saveState();
        m_view->setModel(shownModel());
        h->restoreState(state);
        m_view->setRootIsDecorated(grouped);
        connectSelection();
    }
    syncHiddenSections();
    if (m_grouped && m_groupsOpen)
        m_view->expandAll();
    refreshPanel();
    // Records selected before the change are selected again in the new rows, in their old order.
    reselect(keep);
}

void DataGrid::GroupBy(int column)
{
    // Columns that are out of range or already grouped are ignored, so a repeated drop does
    // nothing.
    if (column < 0 || column >= ColumnCount())
        return;
    if (std::find(m_groupColumns.begin(), m_groupColumns.end(), column) != m_groupColumns.end())
        return;
    m_groupColumns.push_back(column);
    refreshGroups();
}

void DataGrid::Ungroup(int column)
{
    const auto it = std::find(m_groupColumns.begin(), m_groupColumns.end(), column);
    if (it == m_groupColumns.end())
        return;
    m_groupColumns.erase(it);
    refreshGroups();
}

void DataGrid::UngroupAll()
{
    if (m_groupColumns.empty())
        return;
    m_groupColumns.clear();
    refreshGroups();
}

void DataGrid::refreshPanel()
{
    // The grouped columns stand in the panel as buttons; a click gives the column back.
    while (m_panelLayout->count() > 2) {
        QLayoutItem *item = m_panelLayout->takeAt(1);
        delete item->widget();
        delete item;
    }
    m_panelHint->setVisible(m_groupColumns.empty());
    // Buttons go in from position 1, after the hint, in m_groupColumns order.
    int at = 1;
    for (int column : m_groupColumns) {
        auto *button = new QPushButton(m_model->columns()[size_t(column)].caption, m_panel);
        button->setObjectName(QStringLiteral("cmdGroup_") + m_model->columns()[size_t(column)].fieldName);
        button->setToolTip(QStringLiteral("Click to stop grouping by this column"));
        connect(button, &QPushButton::clicked, this,
                vb::guard(QStringLiteral("DataGrid.Ungroup"), [this, column] { Ungroup(column); }));
        m_panelLayout->insertWidget(at++, button);
    }
}

void DataGrid::SetGroupCaptionHook(DataGridGroupModel::CaptionHook hook)
{
    m_groups->setCaptionHook(std::move(hook));
}

void DataGrid::SetGroupFont(const QFont &font)
{
    m_groups->setGroupFont(font);
}

bool DataGrid::IsGroupRow(const QModelIndex &index) const
{
    // The index must belong to m_groups, so an index from the flat model is never handed to it.
    return m_grouped && index.isValid() && index.model() == m_groups && m_groups->isGroup(index);
}

// ---- filtering

void DataGrid::SetFilteringEnabled(bool on)
{
    m_filtering = on;
    // Repaints the heading so the filter arrows appear or disappear.
    m_view->header()->viewport()->update();
}

void DataGrid::SetFilter(int column, const QString &text)
{
    if (column < 0 || column >= ColumnCount())
        return;
    const bool had = !m_selOrder.empty();
    m_tracking = false;
    // A filter change rebuilds the rows, so the selection is cleared instead of carried over.
    m_model->setFilter(column, text);
    m_tracking = true;
    m_selOrder.clear();
    if (m_grouped && m_groupsOpen)
        m_view->expandAll();
    m_view->header()->viewport()->update();
    if (had)
        emit SelectionChanged();
}

void DataGrid::ClearFilter()
{
    // With no filters set, nothing changes and no signal is sent.
    if (m_model->filters().isEmpty())
        return;
    const bool had = !m_selOrder.empty();
    m_tracking = false;
    m_model->clearFilters();
    m_tracking = true;
    m_selOrder.clear();
    if (m_grouped && m_groupsOpen)
        m_view->expandAll();
    m_view->header()->viewport()->update();
    if (had)
        emit SelectionChanged();
}

QListWidget *DataGrid::ShowFilterDropDown(int column)
{
    if (!m_filtering || column < 0 || column >= ColumnCount())
        return nullptr;
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstFilter"));
    list->setWindowFlag(Qt::Popup);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->addItem(QStringLiteral("(All)"));
    const QStringList values = m_model->distinctTexts(column, kFilterValues);
    list->addItems(values);
    // The row height comes from the list's own hint, or the font height plus 4 when it has none;
    // with 30 values and 16-pixel rows, 31 items show as 12 rows, 192 pixels plus the frames.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : fontMetrics().height() + 4;
    list->setFixedHeight(rowHeight * std::min<int>(kFilterRows, int(list->count())) + 2 * list->frameWidth());
    QHeaderView *h = m_view->header();
    list->setFixedWidth(std::max(kFilterMinWidth, h->sectionSize(column)));
    // The popup is placed in global coordinates, just under the heading and at the left edge of
    // the column's section.
    list->move(h->mapToGlobal(QPoint(h->sectionViewportPosition(column), h->height())));
    connect(list, &QListWidget::itemClicked, this,
            vb::guard(QStringLiteral("DataGrid.Filter"), [this, list, column](QListWidgetItem *item) {
                if (list->row(item) == 0) {
                    // "(All)" clears only this column: the other filters are copied, all filters
                    // are cleared, and the copies are set again.
                    const QHash<int, QString> rest = [&] {
                        QHash<int, QString> f = m_model->filters();
                        f.remove(column);
                        return f;
                    }();
                    ClearFilter();
                    for (auto it = rest.cbegin(); it != rest.cend(); ++it)
                        SetFilter(it.key(), it.value());
                } else {
                    SetFilter(column, item->text());
                }
                // WA_DeleteOnClose makes close also delete the list.
                list->close();
            }));
    list->show();
    return list;
}

// ---- preview

void DataGrid::SetAutoPreview(bool on)
{
    if (m_preview == on)
        return;
    m_preview = on;
    // Uniform rows: the new height is taken from a fresh layout.
    m_view->setUniformRowHeights(false);
    m_view->setUniformRowHeights(true);
    // The forced layout and repaint make the new row height and preview strip show at once.
    m_view->doItemsLayout();
    m_view->viewport()->update();
}

// ---- customisation window

void DataGrid::ShowCustomizeWindow()
{
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("frmColumnCustomize"));
    dialog.setWindowTitle(QStringLiteral("Customize"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *hint = new QLabel(QStringLiteral("Columns shown in the list:"), &dialog);
    layout->addWidget(hint);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstColumns"));
    // Columns are listed in visual order with their logical index in UserRole, so ticking an item
    // shows or hides the right column at once, without waiting for Close.
    for (int column : ColumnsInVisualOrder()) {
        auto *item = new QListWidgetItem(m_model->columns()[size_t(column)].caption, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ColumnVisible(column) ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, column);
    }
    connect(list, &QListWidget::itemChanged, &dialog,
            vb::guard(QStringLiteral("DataGrid.Customize"), [this](QListWidgetItem *item) {
                SetColumnVisible(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
            }));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(260, 320);
    ui::runModal(&dialog);
}

// ---- nodes and mouse

DataGridNode DataGrid::NodeAt(const QPoint &point) const
{
    // A default node marks a point outside any row.
    DataGridNode node;
    const QModelIndex index = m_view->indexAt(point);
    if (!index.isValid())
        return node;
    node.valid = true;
    if (IsGroupRow(index)) {
        node.isGroup = true;
        // A group node carries only its group value, with no record or key.
        node.groupValue = m_groups->groupValue(index);
        return node;
    }
    node.record = recordOfIndex(index);
    node.key = m_provider ? m_provider->recordKey(node.record) : QVariant();
    return node;
}

void DataGrid::SetRowDrag(std::function<bool()> allow)
{
    m_rowDrag = std::move(allow);
    // An empty function turns row dragging off; any other function turns on drag-only mode and is
    // asked again at each drag start.
    m_view->setDragEnabled(bool(m_rowDrag));
    m_view->setDragDropMode(m_rowDrag ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

QMimeData *DataGrid::SelectedRowsMimeData() const
{
    QStringList keys;
    for (const QVariant &key : SelectedKeys())
        keys << key.toString();
    return KeyedTree::rowsMimeData(keys);
}

void DataGrid::DragSelectedRows()
{
    // The function runs at each drag start and may refuse the drag; with nothing selected, nothing
    // is dragged.
    if (!m_rowDrag || SelectedCount() == 0 || !m_rowDrag())
        return;
    auto *drag = new QDrag(m_view);
    drag->setMimeData(SelectedRowsMimeData());
    drag->exec(Qt::MoveAction);
    // Sent once exec returns, whatever the drop's outcome.
    emit DragEnded();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::FocusIn)
        emit FocusIn();
    // Only the viewport's events go on to the mouse signals; all others pass to the base filter.
    if (watched != m_view->viewport())
        return QFrame::eventFilter(watched, event);
    // Modifiers as bit flags: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
    const auto shiftOf = [](Qt::KeyboardModifiers m) {
        return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    };
    // Right gives 2, middle gives 4, and any other button, left included, gives 1.
    const auto buttonOf = [](Qt::MouseButton b) { return b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 1; };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint p = e->position().toPoint();
        // The filter runs before the view handles the press, so MouseDown handlers see the
        // selection as it was before the click.
        emit MouseDown(buttonOf(e->button()), shiftOf(e->modifiers()), p.x(), p.y());
        if (e->button() == Qt::RightButton)
            return true;  // the context menu acts on the selection as it is
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint p = e->position().toPoint();
        emit MouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), p.x(), p.y());
        if (e->button() == Qt::RightButton)
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // DblClick is sent and the event still reaches the view, so double-click expanding keeps
        // working.
        emit DblClick();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
