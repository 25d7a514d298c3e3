/*
 * Holds the grid's columns and an order of record indices over rows the provider supplies; each
 * shown row maps to a record through m_order. rebuild fills that order with every record that
 * passes all column filters, then stable-sorts it by the sort column using keys built once per
 * record. Filtering, opening, closing and record removal rebuild inside a model reset, while
 * sort() moves persistent indices in a layout change. compareGridValues sets the ordering shared
 * by sorting and grouping, and orderedBy gives the group model the records ordered by the group
 * columns.
 */
#include "platform/controls/DataGridModel.h"

#include "platform/runtime/Currency.h"
#include "platform/runtime/Format.h"

#include <QDateTime>

#include <algorithm>
#include <set>

namespace {

double numberOf(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

bool isEmptyValue(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

}  // namespace

int compareGridValues(const QVariant &a, const QVariant &b)
{
    // Empty values, meaning null or an empty string, come before everything else and are equal to
    // each other.
    const bool ea = isEmptyValue(a), eb = isEmptyValue(b);
    if (ea || eb)
        return ea == eb ? 0 : (ea ? -1 : 1);
    // Two Currency values compare exactly, without going through double.
    if (a.typeId() == qMetaTypeId<Currency>() && b.typeId() == qMetaTypeId<Currency>()) {
        const Currency x = a.value<Currency>(), y = b.value<Currency>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Other numbers compare as doubles; numberOf reads a Currency through its own conversion.
    if (vb::isNumberValue(a) && vb::isNumberValue(b)) {
        const double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const auto isDate = [](const QVariant &v) {
        return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
    };
    // A QDate and a QDateTime compare as date-times.
    if (isDate(a) && isDate(b)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Mixed kinds: numbers and dates before text, then by text.
    const int ka = vb::isNumberValue(a) ? 0 : isDate(a) ? 1 : 2, kb = vb::isNumberValue(b) ? 0 : isDate(b) ? 1 : 2;
    if (ka != kb)
        return ka < kb ? -1 : 1;
    // Only two values of the third kind, neither number nor date, get here; "apple" and "Apple"
    // compare equal, which leaves their order to the stable sort.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

DataGridModel::SortKey DataGridModel::sortKey(int record, int column) const
{
    SortKey key;
    QUtf8StringView text;
    // The key keeps only a view of the provider's bytes, so those bytes must stay valid until the
    // keys have been used.
    if (m_provider->recordText(record, column, &text)) {
        // ASCII reads the same as Latin-1, which compares without regard to case as the
        // string would; any other text is compared as its string.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            key.text = QLatin1StringView(text.data(), text.size());
            key.inPlace = true;
            return key;
        }
    }
    // Otherwise the key holds the typed value and compares through compareGridValues.
    key.value = m_provider->recordValue(record, column);
    return key;
}

// As compareGridValues compares the values the keys stand for.
int DataGridModel::compareKeys(const SortKey &a, const SortKey &b)
{
    if (!a.inPlace && !b.inPlace)
        return compareGridValues(a.value, b.value);
    // Empty in-place text counts as an empty value, matching isEmptyValue on a string.
    const bool ea = a.inPlace ? a.text.isEmpty() : isEmptyValue(a.value);
    const bool eb = b.inPlace ? b.text.isEmpty() : isEmptyValue(b.value);
    if (ea || eb)
        return ea == eb ? 0 : (ea ? -1 : 1);
    if (a.inPlace && b.inPlace)
        return QtPrivate::compareStrings(a.text, b.text, Qt::CaseInsensitive);
    // A text against a value of another kind, which mixed columns alone meet.
    const QVariant x = a.inPlace ? QVariant(QString(a.text)) : a.value;
    const QVariant y = b.inPlace ? QVariant(QString(b.text)) : b.value;
    return compareGridValues(x, y);
}

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

int DataGridModel::addColumn(const DataGridColumn &column)
{
    // The new column's designed position is its index in m_columns, which every later call uses.
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.push_back(column);
    endInsertColumns();
    return at;
}

void DataGridModel::closeDataSet()
{
    // Columns, filters and the sort column stay; only the rows go.
    beginResetModel();
    m_open = false;
    m_recordCount = 0;
    m_order.clear();
    endResetModel();
}

void DataGridModel::openDataSet(int recordCount)
{
    beginResetModel();
    m_open = true;
    // A negative count opens an empty set.
    m_recordCount = std::max(0, recordCount);
    rebuild();
    endResetModel();
}

void DataGridModel::rebuild()
{
    m_order.clear();
    // While the set is closed, or without a provider, no row is shown.
    if (!m_open || !m_provider)
        return;
    m_order.reserve(size_t(m_recordCount));
    for (int r = 0; r < m_recordCount; ++r) {
        bool pass = true;
        // A record passes only when its formatted display text equals each filter's text exactly,
        // case included.
        for (auto it = m_filters.cbegin(); pass && it != m_filters.cend(); ++it)
            pass = displayText(r, it.key()) == it.value();
        if (pass)
            m_order.push_back(r);
    }
    if (m_sortColumn >= 0 && m_sortColumn < int(m_columns.size())) {
        std::vector<SortKey> keys;
        // Keys are indexed by record, not by row, so the vector spans all records; filtered-out
        // records keep default keys that are never read.
        keys.resize(size_t(m_recordCount));
        for (int r : m_order)
            keys[size_t(r)] = sortKey(r, m_sortColumn);
        const bool desc = m_sortOrder == Qt::DescendingOrder;
        // Records that compare equal stay in record order in either direction, because descending
        // order only flips the test.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
            const int c = compareKeys(keys[size_t(x)], keys[size_t(y)]);
            return desc ? c > 0 : c < 0;
        });
    }
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DataGridModel::displayText(int record, int column) const
{
    if (!m_provider || column < 0 || column >= int(m_columns.size()))
        return {};
    const QVariant v = m_provider->recordValue(record, column);
    if (isEmptyValue(v))
        return {};  // an empty text shows as an empty cell, whatever the pattern
    const QString &format = m_columns[size_t(column)].format;
    return format.isEmpty() ? vb::toText(v) : vb::Format(v, format);
}

static Qt::Alignment alignmentOf(int code)
{
    // Alignment codes: 1 is right, 2 is centred, anything else is left; text is always vertically
    // centred.
    const Qt::Alignment h = code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row is mapped to its record through m_order.
    return recordData(m_order[size_t(index.row())], index.column(), role);
}

QVariant DataGridModel::recordData(int record, int column, int role) const
{
    if (!m_provider || record < 0 || record >= m_recordCount || column < 0 || column >= int(m_columns.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(record, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(m_columns[size_t(column)].alignment));
    // UserRole gives the provider's typed value, while DisplayRole gives the formatted text.
    case Qt::UserRole:
        return m_provider->recordValue(record, column);
    case kKeyRole:
        return m_provider->recordKey(record);
    case kRecordRole:
        return record;
    case kGroupRole:
        // Every record answers false, so views can tell records from group rows.
        return false;
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(m_columns[size_t(section)].alignment));
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void DataGridModel::sort(int column, Qt::SortOrder order)
{
    // A negative column is accepted: rebuild's range check then skips sorting, leaving the
    // filtered rows in record order.
    if (column >= int(m_columns.size()))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indices, which Qt's selection and current-row tracking rely on, are noted by
    // record before the rebuild and moved to that record's new row afterwards; a record no longer
    // shown gets an invalid index.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> records;
    records.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        records.push_back(m_order[size_t(i.row())]);
    m_sortColumn = column;
    m_sortOrder = order;
    rebuild();
    std::vector<int> rowOfRecord(size_t(m_recordCount), -1);
    for (size_t row = 0; row < m_order.size(); ++row)
        rowOfRecord[size_t(m_order[row])] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rowOfRecord[size_t(records[size_t(k)])];
        after.append(row < 0 ? QModelIndex() : index(row, before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int DataGridModel::rowOf(int record) const
{
    // Linear search over the shown rows; gives -1 for a record that is filtered out or unknown.
    const auto it = std::find(m_order.begin(), m_order.end(), record);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

void DataGridModel::setFilter(int column, const QString &text)
{
    beginResetModel();
    // There is one filter per column; setting it again replaces its text.
    m_filters.insert(column, text);
    rebuild();
    endResetModel();
}

void DataGridModel::clearFilters()
{
    // With no filters the call does nothing, not even a reset.
    if (m_filters.isEmpty())
        return;
    beginResetModel();
    m_filters.clear();
    rebuild();
    endResetModel();
}

QStringList DataGridModel::distinctTexts(int column, int limit) const
{
    std::set<QString> seen;
    // Scans every record, filtered out or not, until limit distinct texts are found; the set
    // returns them in ascending QString order, and an empty cell counts as one of the values.
    for (int r = 0; r < m_recordCount && int(seen.size()) < limit; ++r)
        seen.insert(displayText(r, column));
    QStringList texts(seen.begin(), seen.end());
    return texts;
}

void DataGridModel::removeRecords(std::vector<int> records, DataGridProvider *provider)
{
    // Duplicates and out-of-range indices are dropped first, so each record is reported once.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    records.erase(std::remove_if(records.begin(), records.end(), [this](int r) { return r < 0 || r >= m_recordCount; }),
                  records.end());
    if (records.empty())
        return;
    beginResetModel();
    // Highest index first, so the indices still to be reported are not moved by the removals
    // before them.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        provider->recordRemoved(*it);
    // Later records move up: the kept order stays, renumbered.
    std::vector<int> shift(size_t(m_recordCount), 0);
    std::vector<char> gone(size_t(m_recordCount), 0);
    for (int r : records)
        gone[size_t(r)] = 1;
    int removed = 0;
    // shift[r] counts the removed records below r. Removing {1,3} of five records gives shifts
    // 0,0,1,1,2, and a shown order 4,2,0 becomes 2,1,0.
    for (int r = 0; r < m_recordCount; ++r) {
        shift[size_t(r)] = removed;
        removed += gone[size_t(r)];
    }
    std::vector<int> order;
    order.reserve(m_order.size());
    for (int r : m_order)
        if (!gone[size_t(r)])
            order.push_back(r - shift[size_t(r)]);
    m_order.swap(order);
    m_recordCount -= int(records.size());
    endResetModel();
}

std::vector<int> DataGridModel::orderedBy(const std::vector<int> &columns) const
{
    // Starts from the shown order, already filtered and sorted by the sort column, so the stable
    // sort by group columns keeps that order inside each group.
    std::vector<int> order = m_order;
    if (columns.empty() || !m_provider)
        return order;
    std::vector<std::vector<SortKey>> keys(columns.size(), std::vector<SortKey>(size_t(m_recordCount)));
    for (size_t c = 0; c < columns.size(); ++c)
        for (int r : order)
            keys[c][size_t(r)] = sortKey(r, columns[c]);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        // Group columns compare outermost first; a tie falls through to the next column and
        // finally to the incoming order.
        for (size_t c = 0; c < columns.size(); ++c) {
            const int d = compareKeys(keys[c][size_t(x)], keys[c][size_t(y)]);
            if (d)
                return d < 0;
        }
        return false;
    });
    return order;
}
