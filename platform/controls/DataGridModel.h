#pragma once

// The data grid's records in provider mode as a flat table: the grid holds no data and asks the
// view for the values of a record by its index.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>

#include <vector>

// One column of the data grid, as the window designs it.
struct DataGridColumn {
    QString fieldName;
    QString caption;
    int width = 64;
    bool visible = true;
    int alignment = 0;  // 0 left, 1 right, 2 centre (cells and heading)
    QString format;  // VB display format applied by the grid; empty: the value's plain text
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
    // A cell whose value is a text the view keeps (as recordValue would give it, made into a
    // string), in place: a sort over every record then makes no string per cell. False when
    // the cell holds no such text; recordValue answers then.
    virtual bool recordText(int record, int column, QUtf8StringView *text) const
    {
        (void)record;
        (void)column;
        (void)text;
        return false;
    }
    // The node key of a record.
    virtual QVariant recordKey(int record) const = 0;
    // The preview lines under a record (auto preview on).
    virtual QString recordPreview(int record) const
    {
        (void)record;
        return {};
    }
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
    // A cell's value as the sort reads it: a plain-ASCII text in place where the provider keeps
    // one, else the typed value.
    struct SortKey {
        QVariant value;
        QLatin1StringView text;
        bool inPlace = false;
    };
    SortKey sortKey(int record, int column) const;
    static int compareKeys(const SortKey &a, const SortKey &b);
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
