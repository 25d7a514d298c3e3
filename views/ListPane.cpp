/*
 * Fills a DataGrid with the rows of one query and hands them to the grid on request, as the grid's
 * provider. The constructor widens the configured columns and opens the grid empty.
 * LoadResultsGrid clears the grid, builds and opens a clsQuery, and LoadRowCache records where
 * each cache column sits among the query's fields. The record methods then read values from the
 * query's rows through that map. A cache row is laid out as the key, then one slot per configured
 * column, then the preview field; the selection, delete and layout methods work on the same grid.
 */
#include "views/ListPane.h"

#include "ftora700/clsDeleter.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsQuery.h"
#include "ftora700/clsVenue.h"
#include "platform/runtime/Format.h"
#include "views/clsView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// "Accounts.AccountNum" and "AccountNum" name the same column.
QString bareName(const QString &field)
{
    // The last dot counts, so a name with several dots keeps only its final part, and the spaces
    // around it are dropped.
    const qsizetype dot = field.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? field.trimmed() : field.mid(dot + 1).trimmed();
}

// The width a cell needs for the text, measured as the view measures its cells.
int cellWidth(const QTreeView *view, const QString &text)
{
    // The style sizes an item-view cell with the view's own font and text, so the width includes
    // the style's padding around the text.
    QStyleOptionViewItem cell;
    cell.initFrom(view);
    cell.widget = view;
    cell.font = view->font();
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.text = text;
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), view).width();
}

// The width a cell needs for the longest text its format gives: for a character mask
// ("(@@@) @@@ - @@@@") every place filled with the widest digit; for money ("$#,##0.00") the
// largest amounts a list shows (prices, costs and rental fees, which the library keeps within
// 100,000 either side of 0). 0 for any other format, whose texts have no longest form.
int longestTextWidth(const QTreeView *view, const QString &format)
{
    // Any format containing a dollar sign is taken as money.
    if (format.contains(QLatin1Char('$'))) {
        const int limit = std::max(clsItem::kMaxPrice, clsVenue::kMaxRentalFee);
        int width = 0;
        // Both signs are measured, and so is the limit less a cent, since its extra digits may be
        // wider than the limit's; the widest result is kept.
        for (const double amount : {double(limit), -double(limit), limit - 0.01, -(limit - 0.01)})
            width = std::max(width, cellWidth(view, vb::Format(QVariant(amount), format)));
        return width;
    }
    // For example the mask "(@@@) @@@ - @@@@" has 10 places, so 10 copies of the widest digit are
    // formatted through it.
    const qsizetype places = format.count(QLatin1Char('@'));
    if (places == 0)
        return 0;
    const QFontMetrics metrics = view->fontMetrics();
    // Digit widths can differ in a proportional font; the first of the widest digits is kept, and
    // '0' when none is wider.
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    return cellWidth(view, vb::Format(QString(places, widest), format));
}

}  // namespace

// From index 10 on (PopupSeparator2 to WriteLetter) come the tools that WithoutPeopleTools turns
// off.
const QStringList &ListTools()
{
    static const QStringList tools = {QStringLiteral("New"),
                                      QStringLiteral("Edit"),
                                      QStringLiteral("Copy"),
                                      QStringLiteral("Delete"),
                                      QStringLiteral("Print"),
                                      QStringLiteral("Refresh"),
                                      QStringLiteral("Grouping"),
                                      QStringLiteral("Filtering"),
                                      QStringLiteral("AutoPreview"),
                                      QStringLiteral("Customize"),
                                      QStringLiteral("PopupSeparator2"),
                                      QStringLiteral("CreateAccount"),
                                      QStringLiteral("PopupSeparator3"),
                                      QStringLiteral("ComposeMail"),
                                      QStringLiteral("GoToWeb"),
                                      QStringLiteral("PopupSeparator4"),
                                      QStringLiteral("WriteLetter")};
    return tools;
}

// The fields go into DataGridColumn in its own order: field, caption, width, shown, alignment,
// format, then 20.
DataGridColumn ListColumn(const char *field, const char *caption, int width, int align, const char *format, bool shown)
{
    return DataGridColumn{
        QString::fromLatin1(field), QString::fromLatin1(caption), width, shown, align, QString::fromLatin1(format), 20};
}

// The caller's rules are taken by value, and one Off rule is appended for each of the 7 tools from
// index 10 to the end of ListTools.
std::vector<ToolRule> WithoutPeopleTools(std::vector<ToolRule> commandRules)
{
    for (qsizetype i = 10; i < ListTools().size(); ++i)
        commandRules.emplace_back(ListTools().at(i), false, ToolRule::Off, false);
    return commandRules;
}

ListPane::ListPane(ListPaneConfig config, QWidget *gridParent) : QObject(gridParent), m_config(std::move(config))
{
    m_grid = new DataGrid(gridParent);
    m_grid->setObjectName(QStringLiteral("dbgResults"));
    // The designed widths suit another desktop's fonts; here a column is at least as wide as
    // its heading needs, and a masked one (a phone) or an amount as its longest text, so
    // neither is cut.
    // A saved layout's widths stand.
    const QFontMetrics heading = m_grid->view()->header()->fontMetrics();
    // Each column is widened on a copy before the grid gets it: a designed width of 40 with a
    // caption 70 pixels wide becomes 82, or the longest formatted text if that is wider.
    for (DataGridColumn c : m_config.columns) {
        c.width =
            std::max({c.width, heading.horizontalAdvance(c.caption) + 12, longestTextWidth(m_grid->view(), c.format)});
        m_grid->AddColumn(c);
    }
    // From here on the grid asks this pane for its rows through the record methods.
    m_grid->SetProvider(this);
    // This sets m_width and m_from before the grid can ask for any value, and opens the grid with
    // no rows.
    EmptyGrid();
    connect(m_grid, &DataGrid::SelectionChanged, this, &ListPane::SelectionChanged);
    connect(m_grid, &DataGrid::FocusIn, this, &ListPane::Focused);
    // The press position is kept for TakeNodeAtLastPointer.
    connect(m_grid, &DataGrid::MouseDown, this, [this](int, int, int x, int y) { m_lastPointer = QPoint(x, y); });
    connect(m_grid, &DataGrid::MouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            emit PopupRequested();
    });
    connect(m_grid, &DataGrid::DblClick, this, [this] { emit OpenRequested(); });
}

// The grid no longer asks this pane for rows once the pane is gone; the check passes over a grid
// that is already null.
ListPane::~ListPane()
{
    if (m_grid)
        m_grid->SetProvider(nullptr);
}

// ---------------------------------------------------------------- rows

void ListPane::EmptyGrid()
{
    m_grid->CloseDataSet();
    // One slot for the key, one per configured column, one for the preview: 5 columns give 7.
    m_width = int(m_config.columns.size()) + 2;
    m_rows = 0;
    m_source = clsQueryRows();
    m_from.assign(size_t(m_width), 0);
    m_records.clear();
    m_grid->OpenDataSet(0);
}

void ListPane::LoadResultsGrid()
{
    // No stale rows, whatever the query does.
    EmptyGrid();
    clsQuery query;
    query.setSource(m_config.source);
    // BuildWhere is optional; without it the query reads every row of the source.
    if (BuildWhere) {
        const ListCondition condition = BuildWhere();
        query.setWhere(condition.where, condition.values);
    }
    clsQueryFields &fields = query.Fields();
    // The key is added as a field only when no column already shows it; bareName lets
    // "Accounts.AccountNum" match a column named "AccountNum".
    const bool keyIsColumn = m_grid->ColumnIndex(bareName(m_config.keyField)) >= 0;
    if (!keyIsColumn)
        fields.Add(m_config.keyField, m_config.keyCaption, QString(), 0);
    if (!m_config.previewField.isEmpty())
        fields.Add(m_config.previewField, QString(), QString(), 0);
    // Fields go in in the grid's visual order, with the captions the grid currently shows.
    for (int column : m_grid->ColumnsInVisualOrder())
        fields.Add(m_config.columns[size_t(column)].fieldName, m_grid->Column(column).caption, QString(), 0);
    // When the query does not open, the grid stays with the zero rows EmptyGrid left.
    if (query.Open())
        LoadRowCache(query);
}

// Looks up each field's position once by name and keeps the query's rows; values are read only
// when the grid asks for them.
void ListPane::LoadRowCache(clsQuery &query)
{
    m_grid->CloseDataSet();
    clsQueryFields &fields = query.Fields();
    const int n = int(m_config.columns.size());
    // Where each cache column comes from: fields are looked up once, not per row.
    m_from.assign(size_t(m_width), 0);
    // A position of 0 or less for any slot makes CacheValue return an empty value for it.
    m_from[0] = fields.Item(m_config.keyField).Position();
    for (int c = 0; c < n; ++c)
        m_from[size_t(c + 1)] = fields.Item(m_config.columns[size_t(c)].fieldName).Position();
    if (!m_config.previewField.isEmpty())
        m_from[size_t(n + 1)] = fields.Item(m_config.previewField).Position();

    // Every row the query read; the values stay with the query's rows until the grid asks.
    m_source = query.Rows();
    m_records.resize(size_t(m_source.Count()));
    // m_records maps a grid record to a row of m_source, at first one to one (0, 1, 2, ...);
    // recordRemoved takes entries out so later records shift down while the rows themselves stay.
    std::iota(m_records.begin(), m_records.end(), 0);
    m_rows = int(m_records.size());
    m_grid->OpenDataSet(m_rows);
}

// Out of range, or a slot whose field was not found, gives an empty value. Transforms are indexed
// by configured column, one below the cache column: cache column 3 uses the transform of column 2.
QVariant ListPane::CacheValue(int row, int cacheColumn) const
{
    if (row < 0 || row >= m_rows || cacheColumn < 0 || cacheColumn >= m_width)
        return {};  // the spare row is empty
    const int position = m_from[size_t(cacheColumn)];
    if (position <= 0)
        return {};
    QVariant v = m_source.Value(m_records[size_t(row)], position);
    if (cacheColumn >= 1 && cacheColumn <= int(m_transforms.size()) && m_transforms[size_t(cacheColumn - 1)])
        v = m_transforms[size_t(cacheColumn - 1)](v);
    return v;
}

// Every configured column reading this field gets the transform; the resize keeps transforms set
// earlier. The key and preview slots are never transformed.
void ListPane::TransformField(const QString &fieldName, std::function<QVariant(const QVariant &)> transform)
{
    m_transforms.resize(m_config.columns.size());
    for (size_t c = 0; c < m_config.columns.size(); ++c)
        if (m_config.columns[c].fieldName == fieldName)
            m_transforms[c] = transform;
}

// A linear scan comparing keys as text, so 12 and "12" match; the first match wins and -1 means
// none.
int ListPane::RecordOfKey(const QVariant &key) const
{
    for (int r = 0; r < m_rows; ++r)
        if (CacheValue(r, 0).toString() == key.toString())
            return r;
    return -1;
}

QVariant ListPane::recordValue(int record, int column) const
{
    if (record < 0 || record >= m_rows)
        return {};
    return CacheValue(record, column + 1);
}

// Gives the text straight from the query's cell; false whenever the column has a transform, its
// field was not found, or the cell does not hold text.
bool ListPane::recordText(int record, int column, QUtf8StringView *text) const
{
    if (record < 0 || record >= m_rows || column < 0 || column + 1 >= m_width)
        return false;
    if (column < int(m_transforms.size()) && m_transforms[size_t(column)])
        return false;
    const int position = m_from[size_t(column + 1)];
    if (position <= 0)
        return false;
    const clsQueryCell cell = m_source.Cell(m_records[size_t(record)], position);
    if (!cell.IsText())
        return false;
    *text = cell.Text();
    return true;
}

QVariant ListPane::recordKey(int record) const
{
    if (record < 0 || record >= m_rows)
        return {};
    return CacheValue(record, 0);
}

QString ListPane::recordPreview(int record) const
{
    if (record < 0 || record >= m_rows || m_config.previewField.isEmpty())
        return {};
    // The preview is the last cache slot, m_width - 1.
    return CacheValue(record, m_width - 1).toString();
}

void ListPane::recordRemoved(int record)
{
    if (record < 0 || record >= m_rows)
        return;
    // Only the record map shrinks; the query's rows stay as they were.
    m_records.erase(m_records.begin() + record);
    --m_rows;
}

// ---------------------------------------------------------------- selection

QList<double> ListPane::GetSelectedKeys() const
{
    QList<double> keys;
    for (const QVariant &key : m_grid->SelectedKeys())
        keys.append(key.toString().trimmed().remove(QLatin1Char('*')).toDouble());
    return keys;
}

int ListPane::FirstSelectedRecord() const
{
    const std::vector<int> selected = m_grid->SelectedRecords();
    return selected.empty() ? -1 : selected.front();
}

qint64 ListPane::FirstSelectedKey() const
{
    const int record = FirstSelectedRecord();
    if (record < 0)
        return 0;
    // Rounding turns a key read back as 41.9999 into 42. 0 stands for no selection, and also for a
    // key that is not a number.
    return qint64(std::llround(recordKey(record).toString().trimmed().remove(QLatin1Char('*')).toDouble()));
}

DataGridNode ListPane::TakeNodeAtLastPointer()
{
    const DataGridNode node = m_grid->NodeAt(m_lastPointer);
    // The position is used once; later calls find (0, 0) until the next mouse press.
    m_lastPointer = QPoint(0, 0);
    return node;
}

// ---------------------------------------------------------------- commands

void ListPane::DeleteSelected()
{
    const std::vector<int> selected = m_grid->SelectedRecords();
    std::vector<int> done;
    clsDeleter deleter;
    // Records are deleted one by one, and each is noted only after its delete returns.
    try {
        for (int record : selected) {
            deleter.Delete(m_config.deleteType, recordKey(record));
            done.push_back(record);
        }
    } catch (...) {
        // What is deleted leaves the list; the rest stays for the user to see.
        m_grid->RemoveRecords(done);
        throw;
    }
    m_grid->RemoveRecords(done);
}

void ListPane::EnableGrouping(bool on)
{
    // Grouping is undone before the group panel is hidden, and a filter is cleared before
    // filtering is switched off.
    if (!on)
        m_grid->UngroupAll();
    m_grid->SetGroupPanelVisible(on);
}

void ListPane::EnableFiltering(bool on)
{
    if (!on)
        m_grid->ClearFilter();
    m_grid->SetFilteringEnabled(on);
}

void ListPane::EnableAutoPreview(bool on)
{
    m_grid->SetAutoPreview(on);
}

void ListPane::Customize()
{
    m_grid->ShowCustomizeWindow();
}

// ---------------------------------------------------------------- layout

bool ListPane::LoadGridLayout()
{
    // Returns false when there is no layout file or it does not load, leaving the columns as they
    // are.
    if (m_config.layoutFile.isEmpty())
        return false;
    clsView view;
    if (!view.LoadFromFile(m_config.layoutFile))
        return false;
    m_grid->CloseDataSet();
    // Records of fields the grid no longer has are passed over; no column comes from a file.
    int position = 0;
    // Saved columns are numbered from 1. position counts only the columns still found, so the
    // visual order stays packed from 0.
    for (int k = 1; k <= view.Columns().Count(); ++k) {
        const clsColumn &saved = view.Columns().Item(k);
        const int column = m_grid->ColumnIndex(saved.FieldName());
        if (column < 0)
            continue;
        m_grid->SetVisualIndex(column, position++);
        m_grid->SetColumnWidth(column, saved.Width());
        m_grid->SetColumnVisible(column, saved.Visible());
    }
    return true;
}

bool ListPane::SaveGridLayout() const
{
    // Having no layout file counts as success: there is nothing to save.
    if (m_config.layoutFile.isEmpty())
        return true;
    clsView view;
    // Columns are saved in visual order, which is the order LoadGridLayout gives them back.
    for (int column : m_grid->ColumnsInVisualOrder()) {
        const DataGridColumn c = m_grid->Column(column);
        view.Columns().Add(c.fieldName, c.caption, QString(), c.width, c.alignment, c.visible);
    }
    return view.SaveToFile(m_config.layoutFile);
}
