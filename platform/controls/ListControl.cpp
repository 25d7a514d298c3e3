/*
 * Keeps rows of TAB-separated text in a standard item model, one model column per TAB field, with
 * a list of hidden flags kept at least as long as the column count. Clear, AddItem and RemoveItem
 * wrap their row changes in a counter and the before and after hooks, so a derived view can save
 * and restore its selection around them. Column changes call columnsChanged. The search setters
 * only store values, and SetAction runs FindRow and keeps its result as the search index.
 */
#include "platform/controls/ListControl.h"

#include "platform/runtime/AppError.h"

#include <QStandardItemModel>

ListControl::ListControl(QWidget *parent) : QWidget(parent), m_model(new QStandardItemModel(0, 1, this))
{
    // One hidden flag to match the model's single starting column.
    m_hidden.append(false);
}

ListControl::~ListControl() = default;

// Columns only ever grow: a smaller or equal count returns at once, and the hook fires only when
// columns were added.
void ListControl::ensureColumns(int count)
{
    if (count <= m_model->columnCount())
        return;
    m_model->setColumnCount(count);
    while (m_hidden.size() < count)
        m_hidden.append(false);
    columnsChanged();
}

void ListControl::Clear()
{
    // The counter goes up before the hook, so structureChanging() is true inside both hooks and
    // during the model change. A counter rather than a flag allows nesting.
    ++m_structureChanging;
    beforeStructureChange();
    m_model->removeRows(0, m_model->rowCount());
    // With no rows left, no earlier search result can stand.
    m_searchIndex = -1;
    afterStructureChange();
    --m_structureChanging;
}

void ListControl::AddItem(const QString &row, int index)
{
    const QStringList parts = row.split(QLatin1Char('\t'));
    // An empty row still gives one empty field, so a row is always added.
    ensureColumns(int(parts.size()));
    QList<QStandardItem *> items;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Missing fields become empty cells: with 3 columns, "x" gives "x", "" and "".
        auto *item = new QStandardItem(c < parts.size() ? parts.at(c) : QString());
        item->setEditable(false);
        items.append(item);
    }
    ++m_structureChanging;
    beforeStructureChange();
    // Any index outside the rows appends, including an index equal to the count.
    if (index < 0 || index >= m_model->rowCount())
        m_model->appendRow(items);
    else
        m_model->insertRow(index, items);
    afterStructureChange();
    --m_structureChanging;
}

void ListControl::RemoveItem(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("Invalid list index %1").arg(index));
    ++m_structureChanging;
    beforeStructureChange();
    m_model->removeRow(index);
    afterStructureChange();
    --m_structureChanging;
}

int ListControl::ListCount() const
{
    return m_model->rowCount();
}

QString ListControl::List(int index) const
{
    if (index < 0 || index >= m_model->rowCount())
        return {};
    QStringList parts;
    for (int c = 0; c < m_model->columnCount(); ++c)
        parts.append(m_model->item(index, c)->text());
    // Trailing empty cells are dropped, but one is kept: cells "a", "", "" give "a", and cells "",
    // "" give "".
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('\t'));
}

void ListControl::SetList(int index, const QString &row)
{
    if (index < 0 || index >= m_model->rowCount())
        throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("Invalid list index %1").arg(index));
    const QStringList parts = row.split(QLatin1Char('\t'));
    ensureColumns(int(parts.size()));
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->item(index, c)->setText(c < parts.size() ? parts.at(c) : QString());
}

QString ListControl::ColText(int row, int column) const
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return {};
    return m_model->item(row, column)->text();
}

int ListControl::Columns() const
{
    return m_model->columnCount();
}

void ListControl::SetColumns(int count)
{
    // Zero or a negative count still keeps one column, and no call here removes columns.
    ensureColumns(qMax(1, count));
}

void ListControl::SetColumnHidden(int column, bool hidden)
{
    ensureColumns(column + 1);
    m_hidden[column] = hidden;
    columnsChanged();
}

bool ListControl::ColumnHidden(int column) const
{
    // A column outside the list reports not hidden.
    return column >= 0 && column < m_hidden.size() && m_hidden.at(column);
}

void ListControl::SetTextColumn(int column)
{
    ensureColumns(column + 1);
    m_textColumn = column;
    columnsChanged();
}

void ListControl::SetItemForeColor(int row, const QColor &color)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->item(row, c)->setForeground(color);
}

QColor ListControl::ItemForeColor(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    // Column 0 is read because the setter colours every column alike. With no brush set, an
    // invalid QColor comes back.
    const QBrush b = m_model->item(row, 0)->foreground();
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

void ListControl::SetItemBold(int row, bool bold)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        QFont f = m_model->item(row, c)->font();
        f.setBold(bold);
        m_model->item(row, c)->setFont(f);
    }
}

bool ListControl::ItemBold(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    return m_model->item(row, 0)->font().bold();
}

void ListControl::SetAction(int action)
{
    // Any other action value is ignored.
    if (action == ActionSearch)
        m_searchIndex = FindRow(m_columnSearch, m_searchText, m_searchMethod);
}

int ListControl::FindRow(int column, const QString &text, int method) const
{
    if (column < 0 || column >= m_model->columnCount())
        return -1;
    const Qt::CaseSensitivity cs = m_searchIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QString cell = m_model->item(r, column)->text();
        // Any method other than SearchBeginsWith compares whole cells. An empty text with
        // BeginsWith matches the first row.
        const bool hit = method == SearchBeginsWith ? cell.startsWith(text, cs) : cell.compare(text, cs) == 0;
        if (hit)
            return r;
    }
    return -1;
}
