#pragma once

// The data grid's records as a tree of group rows over the flat model.

#include "platform/controls/DataGridModel.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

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
    void setGroupFont(const QFont &font)
    {
        m_font = font;
        m_hasFont = true;
    }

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
        int row = 0;  // position under its parent
        int column = 0;
        QVariant value;
        QString text;
        std::vector<int> groups;  // child groups (all levels but the last)
        std::vector<int> records;  // records (last level)
    };
    const Group *groupOf(const QModelIndex &index) const;
    DataGridModel *m_source;
    std::vector<int> m_groupColumns;
    std::vector<Group> m_groups;
    std::vector<int> m_top;
    std::vector<int> m_recordGroup;  // record -> its last-level group (-1 when filtered out)
    std::vector<int> m_recordRow;  // record -> row under that group
    CaptionHook m_caption;
    QFont m_font;
    bool m_hasFont = false;
};
