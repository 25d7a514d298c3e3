/*
 * Presents the flat model's shown records as a tree. rebuild walks them in group-column order and
 * opens a group row whenever a level's display text changes, and each model index encodes where
 * its row sits. An index's internal id is 0 for a top-level group; otherwise it is one more than
 * the position in m_groups of its parent group. Whether a row is a group or a record follows from
 * whether that parent has child groups. A reset or layout change of the source, or a change of
 * group columns, rebuilds everything inside a model reset.
 */
#include "platform/controls/DataGridGroupModel.h"

DataGridGroupModel::DataGridGroupModel(DataGridModel *source, QObject *parent)
    : QAbstractItemModel(parent), m_source(source)
{
    // The source's sort emits layoutChanged rather than a reset, so both signals are needed for
    // the groups to follow a new order or new data.
    connect(source, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { rebuild(); });
}

void DataGridGroupModel::setGroupColumns(const std::vector<int> &columns)
{
    m_groupColumns = columns;
    rebuild();
}

void DataGridGroupModel::rebuild()
{
    beginResetModel();
    m_groups.clear();
    m_top.clear();
    const int count = m_source->recordCount();
    // Records the walk never reaches, because they are filtered out, keep -1, so indexOfRecord
    // gives an invalid index for them.
    m_recordGroup.assign(size_t(count), -1);
    m_recordRow.assign(size_t(count), -1);
    // With no group columns the tree has no rows at all.
    if (!m_groupColumns.empty()) {
        const std::vector<int> order = m_source->orderedBy(m_groupColumns);
        const int levels = int(m_groupColumns.size());
        std::vector<int> current(size_t(levels), -1);
        for (int record : order) {
            // Each level keeps its open group while the value stays; a new group below a new one.
            int parent = -1;
            bool fresh = false;
            for (int l = 0; l < levels; ++l) {
                const int column = m_groupColumns[size_t(l)];
                const QString text = m_source->displayText(record, column);
                int g = current[size_t(l)];
                // fresh forces a new group at every level below one that has just opened. For
                // example, with records (x,1) then (y,1), the second record opens y and also a new
                // y/1, even though "1" matches the open group x/1.
                if (fresh || g < 0 || m_groups[size_t(g)].text != text) {
                    Group group;
                    group.parent = parent;
                    group.column = column;
                    group.text = text;
                    group.value = m_source->value(record, column);
                    g = int(m_groups.size());
                    if (parent < 0) {
                        group.row = int(m_top.size());
                        m_top.push_back(g);
                    } else {
                        group.row = int(m_groups[size_t(parent)].groups.size());
                        m_groups[size_t(parent)].groups.push_back(g);
                    }
                    m_groups.push_back(group);
                    current[size_t(l)] = g;
                    fresh = true;
                }
                parent = g;
            }
            // parent now holds the last-level group; the record is appended there and its row is
            // remembered for indexOfRecord.
            Group &last = m_groups[size_t(parent)];
            m_recordGroup[size_t(record)] = parent;
            m_recordRow[size_t(record)] = int(last.records.size());
            last.records.push_back(record);
        }
    }
    endResetModel();
}

const DataGridGroupModel::Group *DataGridGroupModel::groupOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    const quintptr id = index.internalId();
    // A top-level index's row indexes m_top.
    if (id == 0)
        return &m_groups[size_t(m_top[size_t(index.row())])];
    const Group &parent = m_groups[size_t(id - 1)];
    // When the parent has child groups, the index is a group row; a parent holding only records
    // makes it a record row, which yields null.
    if (!parent.groups.empty())
        return &m_groups[size_t(parent.groups[size_t(index.row())])];
    return nullptr;
}

QModelIndex DataGridGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    const Group *g = groupOf(parent);
    // Only group parents get here, because rowCount gives zero for record rows and for columns
    // other than 0. The child's id comes from the group's position in m_groups.
    const int gid = int(g - m_groups.data());
    return createIndex(row, column, quintptr(gid + 1));
}

QModelIndex DataGridGroupModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const int gid = int(child.internalId() - 1);
    const Group &g = m_groups[size_t(gid)];
    // A top-level group has parent -1, so its own index gets id 0, which is the top-level
    // encoding.
    return createIndex(g.row, 0, quintptr(g.parent + 1));
}

int DataGridGroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_top.size());
    // Only column 0 of a group row has children, as a tree view expects.
    if (parent.column() != 0)
        return 0;
    const Group *g = groupOf(parent);
    if (!g)
        return 0;
    // Last-level groups show their records; every other group shows its child groups.
    return int(g->groups.empty() ? g->records.size() : g->groups.size());
}

int DataGridGroupModel::columnCount(const QModelIndex &parent) const
{
    (void)parent;
    return m_source->columnCount();
}

bool DataGridGroupModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

bool DataGridGroupModel::isGroup(const QModelIndex &index) const
{
    return groupOf(index) != nullptr;
}

int DataGridGroupModel::recordOf(const QModelIndex &index) const
{
    if (!index.isValid() || groupOf(index))
        return -1;
    // A record row's id names its last-level group, and its row is its position in that group's
    // records.
    return m_groups[size_t(index.internalId() - 1)].records[size_t(index.row())];
}

QModelIndex DataGridGroupModel::indexOfRecord(int record, int column) const
{
    if (record < 0 || record >= int(m_recordGroup.size()) || m_recordGroup[size_t(record)] < 0)
        return {};
    return createIndex(m_recordRow[size_t(record)], column, quintptr(m_recordGroup[size_t(record)] + 1));
}

QVariant DataGridGroupModel::groupValue(const QModelIndex &index) const
{
    const Group *g = groupOf(index);
    return g ? g->value : QVariant();
}

QVariant DataGridGroupModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (const Group *g = groupOf(index)) {
        if (role == DataGridModel::kGroupRole)
            return true;
        if (role == Qt::FontRole && m_hasFont)
            return m_font;
        // Group rows report the group flag and the font in any column, but caption text only in
        // column 0.
        if (role != Qt::DisplayRole || index.column() != 0)
            return {};
        const QString caption = m_source->headerData(g->column, Qt::Horizontal).toString();
        // The hook gets the designed column, the typed value and the display text, and replaces
        // the default caption entirely.
        if (m_caption)
            return m_caption(g->column, groupValue(index), g->text);
        return caption + QStringLiteral(": ") + g->text;
    }
    return m_source->recordData(recordOf(index), index.column(), role);
}

QVariant DataGridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source->headerData(section, orientation, role);
}

Qt::ItemFlags DataGridGroupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows are enabled but can be neither selected nor dragged.
    if (isGroup(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}
