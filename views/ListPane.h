#pragma once

#include "ftora700/clsQuery.h"
#include "platform/controls/DataGrid.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <vector>

// When a command tool of a list is enabled: never, always, with level 1 in the view's
// area, or with any level but 3 (none); a row command also needs a selected row.
struct ToolRule {
    enum Need {
        Off,
        On,
        Level1,
        NotNone
    };
    ToolRule(QString toolName, bool isVisible, Need needs, bool selection, QString otherArea = {})
        : tool(std::move(toolName)), visible(isVisible), need(needs), needsSelection(selection),
          area(std::move(otherArea))
    {
    }
    QString tool;
    bool visible = true;
    Need need = Off;
    bool needsSelection = false;
    QString area;  // the permission area when it is not the list's own
};

// The seventeen tools a list view governs, in the order it reports them.
const QStringList &ListTools();

// The rules of the first ten tools (New to Customize) followed by those of the seven that
// concern people (account, mail, web, letter and their separators), all hidden and off:
// the rules of a list whose rows are no people.
std::vector<ToolRule> WithoutPeopleTools(std::vector<ToolRule> commandRules);

// A grid column as designed, at least 20 pixels wide; align 0 left, 1 right, 2 centre.
DataGridColumn ListColumn(const char *field, const char *caption, int width, int align = 0, const char *format = "",
                          bool shown = true);

// The condition of a list: text in the database's dialect with a "?" marker for each value the
// window compares with (a date, a key), and those values in text order. Fixed words stay text.
struct ListCondition {
    ListCondition() = default;
    ListCondition(QString text, QVariantList boundValues = {}) : where(std::move(text)), values(std::move(boundValues))
    {
    }
    bool operator==(const ListCondition &) const = default;
    QString where;
    QVariantList values;
};

// What one list of a view reads and shows.
struct ListPaneConfig {
    QString area;  // permission area ("Employees")
    QString source;  // the query's Source
    QString keyField;  // the row key (may be qualified: "Accounts.AccountNum")
    QString keyCaption;  // its caption when it is not a grid column
    QString previewField;  // read before the columns; the text of the preview lines
    QString layoutFile;  // "employees.glo"; empty: the designed layout only
    int deleteType = 0;  // clsDeleter type code
    std::vector<DataGridColumn> columns;
    std::vector<ToolRule> tools;  // the seventeen, in ListTools() order
};

// One list of a view: the grid dbgResults in provider mode, the row cache it is fed
// from, its layout file and its tool rules. The cache gives typed values: column 0 the
// key, then one column per grid column (designed order), then the preview text; the
// last row is an empty spare. It keeps the rows the query read and takes a value out
// only when the grid asks for it, so a long list costs no copy of every value.
class ListPane : public QObject, public DataGridProvider {
    Q_OBJECT
public:
    ListPane(ListPaneConfig config, QWidget *gridParent);
    ~ListPane() override;

    DataGrid *grid() const { return m_grid; }
    const ListPaneConfig &config() const { return m_config; }

    // ---- hooks of the view
    // The condition; empty: all rows.
    std::function<ListCondition()> BuildWhere;
    // Turns the stored values of a grid column's field into what the rows show (codes into
    // texts). Other columns show their values as they are.
    void TransformField(const QString &fieldName, std::function<QVariant(const QVariant &value)> transform);

    // ---- rows
    // Empties the grid, runs the query and fills the cache; a query without rows leaves the
    // grid empty. Failures pass to the caller with the grid empty.
    void LoadResultsGrid();
    // Fills the cache with every row of an opened query.
    void LoadRowCache(clsQuery &query);
    void EmptyGrid();
    int RecordCount() const { return m_rows; }
    // Rows of the cache, the spare included.
    int CacheRows() const { return m_rows + 1; }
    QVariant CacheValue(int row, int cacheColumn) const;
    // Record of a key; -1 when none.
    int RecordOfKey(const QVariant &key) const;

    // ---- selection
    bool HasSelection() const { return m_grid->SelectedCount() > 0; }
    // Keys of the selected rows in selection order, as numbers.
    QList<double> GetSelectedKeys() const;
    // The first selected row's key as a whole number; 0 when nothing is selected.
    qint64 FirstSelectedKey() const;
    // The first selected record, or -1.
    int FirstSelectedRecord() const;

    // ---- commands
    // Deletes the selected records one by one in selection order; the rows of those
    // deleted leave the grid. A failure stops there, keeps the other rows and passes on.
    void DeleteSelected();
    void EnableGrouping(bool on);
    void EnableFiltering(bool on);
    void EnableAutoPreview(bool on);
    void Customize();

    // ---- layout
    // Applies the saved layout (visual order, widths, visibility) when the file is sound.
    bool LoadGridLayout();
    // Writes the grid's columns in visual order. False when the file could not be written.
    bool SaveGridLayout() const;

    // The node under the last pointer press; the position is reset.
    DataGridNode TakeNodeAtLastPointer();

    // ---- DataGridProvider
    QVariant recordValue(int record, int column) const override;
    bool recordText(int record, int column, QUtf8StringView *text) const override;
    QVariant recordKey(int record) const override;
    QString recordPreview(int record) const override;
    void recordRemoved(int record) override;

signals:
    void SelectionChanged();
    void OpenRequested();
    void PopupRequested();
    void Focused();

private:
    int width() const { return m_width; }
    ListPaneConfig m_config;
    QPointer<DataGrid> m_grid;  // null once the grid is gone: its parent may delete it before the pane
    clsQueryRows m_source;  // the rows of the last query
    std::vector<int> m_from;  // cache column -> field position in m_source; 0: none
    std::vector<int> m_records;  // record -> row of m_source (rows removed from the grid left out)
    std::vector<std::function<QVariant(const QVariant &)>> m_transforms;  // by grid column; empty: none
    int m_rows = 0;
    int m_width = 0;  // key + columns + preview
    QPoint m_lastPointer;
};
