/*
 * Applies width fractions to a list's columns at once if the list is visible. Otherwise it defers
 * them to the list's first Show, or to a Resize while visible, through a one-shot event-filter
 * object parented to the list. After the fractions, FitColumns widens the chosen columns to their
 * heading or text size, taking pixels only from the first column. SetTaskColumns and any other
 * caller reach the widths through the same apply and FitColumns path.
 */
#include "editors/ListColumns.h"

#include "platform/controls/KeyedListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Fraction i goes to column i + 1, because SetColumnWidth counts columns from 1: the fraction at
// index 0 belongs to the first column.
void apply(KeyedListView *list, const QList<double> &fractions, const QList<int> &fitColumns)
{
    for (int i = 0; i < fractions.size(); ++i)
        list->SetColumnWidth(i + 1, fractions.at(i));
    ListColumns::FitColumns(list, fitColumns);
}

// A child of the list, so it is destroyed with the list even if it never fires. Its object name is
// what SetFractions looks for when it drops a pending one.
class ApplyWhenShown : public QObject {
public:
    ApplyWhenShown(KeyedListView *list, QList<double> fractions, QList<int> fitColumns)
        : QObject(list), m_list(list), m_fractions(std::move(fractions)), m_fit(std::move(fitColumns))
    {
        setObjectName(QStringLiteral("ListColumnsWhenShown"));
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The visibility check skips a Resize that arrives while the list is still hidden, when
        // the list has no real width yet.
        if (watched == m_list && (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            && m_list->isVisible()) {
            apply(m_list, m_fractions, m_fit);
            // The filter removes itself and is deleted after the event, so the fractions are
            // applied only once.
            m_list->removeEventFilter(this);
            deleteLater();
        }
        // Returning false lets the list handle the Show or Resize as usual.
        return false;
    }

private:
    KeyedListView *m_list;
    QList<double> m_fractions;
    QList<int> m_fit;
};

}  // namespace

namespace ListColumns {

void SetFractions(KeyedListView *list, const QList<double> &fractions, int fitColumn)
{
    SetFractions(list, fractions, fitColumn > 0 ? QList<int>{fitColumn} : QList<int>());
}

void SetFractions(KeyedListView *list, const QList<double> &fractions, const QList<int> &fitColumns)
{
    // A later call replaces a pending one.
    const QObjectList children = list->children();
    // The loop walks a copy of the child list, so deleting a pending filter does not disturb it.
    for (QObject *o : children)
        if (o->objectName() == QLatin1String("ListColumnsWhenShown"))
            delete o;
    if (list->isVisible()) {
        apply(list, fractions, fitColumns);
        return;
    }
    new ApplyWhenShown(list, fractions, fitColumns);
}

void FitColumn(KeyedListView *list, int column)
{
    FitColumns(list, {column});
}

void FitColumns(KeyedListView *list, const QList<int> &columns)
{
    QTreeWidget *tree = list->treeWidget();
    const QAbstractItemView *view = tree;  // the tree's own measure is public only here
    const int first = tree->columnWidth(0);
    // spare is the larger half of the first column's current width. At 301 pixels, 151 may move
    // and 150 stay. Columns share it in the order given: if column 3 lacks 120 and column 4 lacks
    // 50, column 3 gets 120 and column 4 the remaining 31.
    int spare = first - first / 2;
    for (int column : columns) {
        // Column 1 is the donor and cannot be fitted; numbers past the last column are skipped.
        if (column <= 1 || column > tree->columnCount())
            continue;
        // The tree counts columns from 0, the callers from 1.
        const int at = column - 1;
        const int needed = std::max(tree->header()->sectionSizeHint(at), view->sizeHintForColumn(at));
        const int missing = needed - tree->columnWidth(at);
        // A column that is already wide enough is left alone, and so is every column once spare is
        // used up.
        if (missing <= 0 || spare <= 0)
            continue;
        const int moved = std::min(missing, spare);
        spare -= moved;
        tree->setColumnWidth(0, tree->columnWidth(0) - moved);
        tree->setColumnWidth(at, tree->columnWidth(at) + moved);
    }
}

void SetTaskColumns(KeyedListView *list)
{
    list->ClearColumnHeaders();
    list->AddColumnHeader(QStringLiteral("Description"), 0.5);
    list->AddColumnHeader(QStringLiteral("Task Date"), 0.2, Qt::AlignRight);
    list->AddColumnHeader(QStringLiteral("Task Time"), 0.2, Qt::AlignRight);
    list->AddColumnHeader(QStringLiteral("Status"), 0.1);
    // A tenth is too narrow for "Not Started": Status takes what it needs from Description.
    SetFractions(list, {0.5, 0.2, 0.2, 0.1}, 4);
}

}  // namespace ListColumns
