/*
 * Presents a QTreeWidget as a flat list with 1-based item and column numbers, where 0 means none.
 * Each row keeps its key, tag and icon number in column 0 roles. m_byKey maps each non-empty key
 * to its row, and indices are worked out from the row's live position. Readers answer empty for a
 * bad index, while writers throw AppError through itemOrThrow. Key and mouse events on the tree
 * and its viewport come out as signals with 1-based positions. Sorting is on request, and cells
 * with a sort value order by that number through KeyedListItem.
 */
#include "platform/controls/KeyedListView.h"

#include "platform/controls/KeyedTree.h"
#include "platform/controls/VbKeys.h"
#include "platform/runtime/AppError.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
// The tag, icon number and key live in column 0. The sort value is kept per column.
constexpr int kTagRole = Qt::UserRole + 2;
constexpr int kIconRole = Qt::UserRole + 3;
constexpr int kSortRole = Qt::UserRole + 4;
constexpr std::int32_t kKeyNotUnique = 35602;
constexpr std::int32_t kElementNotFound = 35601;
}  // namespace

// A cell with a sort value sorts by that number (money, counts), an empty one first; others by text.
class KeyedListItem : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // Outside a tree, column 0 is compared.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortRole);
        const QVariant theirs = other.data(column, kSortRole);
        // Sort values 3, empty and 10 ascending give empty, 3, 10. Two cells without a sort value
        // fall back to text.
        if (!mine.isValid() && !theirs.isValid())
            return QTreeWidgetItem::operator<(other);
        if (mine.isValid() != theirs.isValid())
            return !mine.isValid();
        // Sort values are compared as doubles.
        return mine.toDouble() < theirs.toDouble();
    }
};

// Drags carry the keys of the selected rows.
class KeyedTreeWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem *)> keyMoved;

protected:
    // A key that moves the current row is the keyboard's click on it.
    void keyPressEvent(QKeyEvent *event) override
    {
        QTreeWidgetItem *before = currentItem();
        // A key that leaves the current row in place, such as Up on the first row, raises nothing.
        QTreeWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before && keyMoved)
            keyMoved(currentItem());
    }
    // Drags offer only the rows MIME type that KeyedTree defines.
    QStringList mimeTypes() const override { return {KeyedTree::rowsMimeType()}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // The view hands the items over in no fixed order; keys go in the order of the rows.
        QList<QTreeWidgetItem *> rows = items;
        std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            return indexOfTopLevelItem(a) < indexOfTopLevelItem(b);
        });
        QStringList keys;
        for (QTreeWidgetItem *it : rows)
            keys.append(it->data(0, kKeyRole).toString());
        return KeyedTree::rowsMimeData(keys);
    }
};

KeyedListView::KeyedListView(QWidget *parent) : QWidget(parent), m_tree(new KeyedTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    setFocusProxy(m_tree);
    setFocusPolicy(Qt::StrongFocus);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list starts with no columns; AddColumnHeader adds them one by one.
    m_tree->setColumnCount(0);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionsClickable(true);
    // Header clicks only raise ColumnClick; the list sorts only when the program asks.
    m_tree->header()->setSortIndicatorShown(false);
    m_tree->installEventFilter(this);
    // Mouse events go to the viewport rather than the tree, so both are watched.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit ColumnClick(section + 1); });
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *it, int) { emit ItemClick(m_tree->indexOfTopLevelItem(it) + 1); });
    // The cast holds because m_tree was built as a KeyedTreeWidget. Keyboard moves report the same
    // ItemClick as mouse clicks.
    static_cast<KeyedTreeWidget *>(m_tree)->keyMoved = [this](QTreeWidgetItem *it) {
        emit ItemClick(m_tree->indexOfTopLevelItem(it) + 1);
    };
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { emit DblClick(); });
}

void KeyedListView::ClearColumnHeaders()
{
    m_tree->setColumnCount(0);
    m_tree->setHeaderLabels({});
}

int KeyedListView::AddColumnHeader(const QString &caption, double width, Qt::Alignment alignment)
{
    const int col = m_tree->columnCount();
    m_tree->setColumnCount(col + 1);
    QTreeWidgetItem *header = m_tree->headerItem();
    header->setText(col, caption);
    header->setTextAlignment(col, alignment | Qt::AlignVCenter);
    // The alignment is kept in the header so that AddItem can apply it to rows added later.
    header->setData(col, Qt::UserRole, int(alignment));
    // Existing rows take the new column's alignment as well.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setTextAlignment(col, alignment | Qt::AlignVCenter);
    // The width is set through the 1-based SetColumnWidth, and the 1-based number is returned.
    SetColumnWidth(col + 1, width);
    return col + 1;
}

int KeyedListView::ColumnHeaderCount() const
{
    return m_tree->columnCount();
}

QString KeyedListView::ColumnHeaderText(int column) const
{
    return column >= 1 && column <= m_tree->columnCount() ? m_tree->headerItem()->text(column - 1) : QString();
}

int KeyedListView::ColumnWidth(int column) const
{
    return m_tree->columnWidth(column - 1);
}

void KeyedListView::SetColumnWidth(int column, double width)
{
    // Widths of zero or less, and columns outside 1..count, are ignored.
    if (column < 1 || column > m_tree->columnCount() || width <= 0)
        return;
    // Before the list is shown the viewport may be 0 wide, so the tree's own width is used.
    const int available = m_tree->viewport()->width() > 0 ? m_tree->viewport()->width() : m_tree->width();
    // A width up to 1 is a share of the visible width: 0.25 of a 400 px viewport is 100 px. A
    // larger width is taken as pixels.
    const int px = width <= 1.0 ? int(width * available) : int(width);
    m_tree->setColumnWidth(column - 1, px);
}

void KeyedListView::SetSmallIcons(const QList<QIcon> &icons)
{
    m_icons = icons;
}

QTreeWidgetItem *KeyedListView::item(int index) const
{
    // Rows are numbered from 1; any number outside 1..count gives nullptr.
    if (index < 1 || index > m_tree->topLevelItemCount())
        return nullptr;
    return m_tree->topLevelItem(index - 1);
}

QTreeWidgetItem *KeyedListView::itemOrThrow(int index) const
{
    QTreeWidgetItem *it = item(index);
    if (!it)
        throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("Index out of bounds"));
    return it;
}

int KeyedListView::AddItem(const QString &key, const QString &text, int smallIcon)
{
    // Empty keys may repeat and are not put in the map.
    if (!key.isEmpty() && m_byKey.contains(key))
        throw AppError(kKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    auto *it = new KeyedListItem;
    it->setText(0, text);
    it->setData(0, kKeyRole, key);
    for (int c = 0; c < m_tree->columnCount(); ++c)
        it->setTextAlignment(c, Qt::Alignment(m_tree->headerItem()->data(c, Qt::UserRole).toInt()) | Qt::AlignVCenter);
    m_tree->addTopLevelItem(it);
    if (!key.isEmpty())
        m_byKey.insert(key, it);
    // The icon is set at the row's position before sorting, and the returned index is read again
    // afterwards because the sort may move the row.
    const int index = m_tree->indexOfTopLevelItem(it) + 1;
    SetSmallIcon(index, smallIcon);
    if (m_sorted)
        applySort();
    return m_tree->indexOfTopLevelItem(it) + 1;
}

int KeyedListView::ListItemCount() const
{
    return m_tree->topLevelItemCount();
}

void KeyedListView::RemoveItem(int index)
{
    QTreeWidgetItem *it = itemOrThrow(index);
    // The map entry goes before the row is freed, so the map never points at a deleted item.
    m_byKey.remove(it->data(0, kKeyRole).toString());
    delete m_tree->takeTopLevelItem(index - 1);
}

void KeyedListView::RemoveItem(const QString &key)
{
    const int index = FindKey(key);
    if (index == 0)
        throw AppError(kElementNotFound, QStringLiteral("Element not found"));
    RemoveItem(index);
}

void KeyedListView::ClearItems()
{
    m_byKey.clear();
    m_tree->clear();
}

int KeyedListView::FindKey(const QString &key) const
{
    // An absent key gives nullptr and thus 0. The position is computed live, so it stays right
    // after sorts and removals.
    QTreeWidgetItem *it = m_byKey.value(key);
    return it ? m_tree->indexOfTopLevelItem(it) + 1 : 0;
}

QString KeyedListView::ItemKey(int index) const
{
    QTreeWidgetItem *it = item(index);
    return it ? it->data(0, kKeyRole).toString() : QString();
}

void KeyedListView::SetItemKey(int index, const QString &key)
{
    QTreeWidgetItem *it = itemOrThrow(index);
    const QString old = it->data(0, kKeyRole).toString();
    // Re-setting the same key is a no-op, so the duplicate check below does not trip on the row's
    // own key.
    if (key == old)
        return;
    if (!key.isEmpty() && m_byKey.contains(key))
        throw AppError(kKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    // The old key is dropped only after the new one has passed the duplicate check.
    m_byKey.remove(old);
    it->setData(0, kKeyRole, key);
    if (!key.isEmpty())
        m_byKey.insert(key, it);
}

QString KeyedListView::ItemText(int index) const
{
    QTreeWidgetItem *it = item(index);
    return it ? it->text(0) : QString();
}

void KeyedListView::SetItemText(int index, const QString &text)
{
    itemOrThrow(index)->setText(0, text);
}

QString KeyedListView::SubItem(int index, int subItem) const
{
    QTreeWidgetItem *it = item(index);
    // Sub-items are column numbers, and 0 reads the item text; the setters refuse numbers below 1
    // so they cannot overwrite it.
    return it ? it->text(subItem) : QString();
}

void KeyedListView::SetSubItem(int index, int subItem, const QString &text)
{
    if (subItem < 1)
        throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("Invalid sub-item %1").arg(subItem));
    itemOrThrow(index)->setText(subItem, text);
}

void KeyedListView::SetSubItemSortValue(int index, int subItem, double value)
{
    if (subItem < 1)
        throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("Invalid sub-item %1").arg(subItem));
    // KeyedListItem reads this value when the list sorts by this column.
    itemOrThrow(index)->setData(subItem, kSortRole, value);
}

int KeyedListView::SmallIcon(int index) const
{
    QTreeWidgetItem *it = item(index);
    return it ? it->data(0, kIconRole).toInt() : 0;
}

void KeyedListView::SetSmallIcon(int index, int icon)
{
    QTreeWidgetItem *it = itemOrThrow(index);
    it->setData(0, kIconRole, icon);
    // An icon number outside the list shows no icon, but the number is still kept.
    it->setIcon(0, icon >= 1 && icon <= m_icons.size() ? m_icons.at(icon - 1) : QIcon());
}

QVariant KeyedListView::Tag(int index) const
{
    QTreeWidgetItem *it = item(index);
    return it ? it->data(0, kTagRole) : QVariant();
}

void KeyedListView::SetTag(int index, const QVariant &tag)
{
    itemOrThrow(index)->setData(0, kTagRole, tag);
}

bool KeyedListView::MultiSelect() const
{
    return m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void KeyedListView::SetMultiSelect(bool multi)
{
    m_tree->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int KeyedListView::SelectedIndex() const
{
    // The current row wins if it is selected; otherwise the first selected row in list order is
    // used, or 0 for none.
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (cur && cur->isSelected())
        return m_tree->indexOfTopLevelItem(cur) + 1;
    const QList<int> all = SelectedIndexes();
    return all.isEmpty() ? 0 : all.first();
}

void KeyedListView::SetSelectedIndex(int index)
{
    // 0 clears both the selection and the current row.
    if (index == 0) {
        m_tree->clearSelection();
        m_tree->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem *it = itemOrThrow(index);
    m_tree->setCurrentItem(it, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool KeyedListView::Selected(int index) const
{
    QTreeWidgetItem *it = item(index);
    return it && it->isSelected();
}

void KeyedListView::SetSelected(int index, bool selected)
{
    QTreeWidgetItem *it = itemOrThrow(index);
    // In single selection, other rows are cleared first so only this one stays selected.
    if (selected && !MultiSelect())
        m_tree->clearSelection();
    it->setSelected(selected);
}

QList<int> KeyedListView::SelectedIndexes() const
{
    QList<int> out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->isSelected())
            out.append(i + 1);
    return out;
}

void KeyedListView::SetSortKey(int key)
{
    // m_sortKey is a 0-based column number, unlike the other column arguments.
    m_sortKey = key;
    if (m_sorted)
        applySort();
}

void KeyedListView::SetSortOrder(int order)
{
    // Any value other than descending sorts ascending.
    m_sortOrder = order == SortDescending ? SortDescending : SortAscending;
    if (m_sorted)
        applySort();
}

void KeyedListView::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        applySort();
}

void KeyedListView::applySort()
{
    // qMax lets column 0 sort even before any column header exists; negative keys are ignored.
    if (m_sortKey < 0 || m_sortKey >= qMax(1, m_tree->columnCount()))
        return;
    m_tree->sortItems(m_sortKey, m_sortOrder == SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void KeyedListView::SetDragEnabled(bool enabled)
{
    m_tree->setDragEnabled(enabled);
    // DragOnly lets rows be dragged out but not dropped in.
    m_tree->setDragDropMode(enabled ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

int KeyedListView::HitTest(const QPoint &point) const
{
    // The point is in this widget's coordinates, the same ones MouseDown and MouseUp report.
    QTreeWidgetItem *it = m_tree->itemAt(m_tree->viewport()->mapFrom(this, point));
    return it ? m_tree->indexOfTopLevelItem(it) + 1 : 0;
}

QPoint KeyedListView::itemCenter(int index) const
{
    QTreeWidgetItem *it = item(index);
    if (!it)
        return {};
    // A bad index gives the default point; otherwise the centre comes back in this widget's
    // coordinates.
    return m_tree->viewport()->mapTo(this, m_tree->visualItemRect(it).center());
}

bool KeyedListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // KeyDown is raised for every key press; the key still goes on to the tree.
        emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
    } else if (watched == m_tree->viewport()
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Positions are mapped from the viewport to this widget, so they can go straight to
        // HitTest.
        const QPoint p = m_tree->viewport()->mapTo(this, me->position().toPoint());
        const int button = VbKeys::mouseButton(me->button());
        const int shift = VbKeys::shiftState(me->modifiers());
        if (event->type() == QEvent::MouseButtonPress)
            emit MouseDown(button, shift, p.x(), p.y());
        else
            emit MouseUp(button, shift, p.x(), p.y());
    }
    // Events are never consumed here, so the tree still handles every key and click.
    return QWidget::eventFilter(watched, event);
}
