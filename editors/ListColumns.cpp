#include "editors/ListColumns.h"

#include "platform/controls/KeyedListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

void apply(KeyedListView *list, const QList<double> &fractions, int fitColumn)
{
    for (int i = 0; i < fractions.size(); ++i)
        list->SetColumnWidth(i + 1, fractions.at(i));
    if (fitColumn > 0)
        ListColumns::FitColumn(list, fitColumn);
}

class ApplyWhenShown : public QObject {
public:
    ApplyWhenShown(KeyedListView *list, QList<double> fractions, int fitColumn)
        : QObject(list), m_list(list), m_fractions(std::move(fractions)), m_fit(fitColumn)
    {
        setObjectName(QStringLiteral("ListColumnsWhenShown"));
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && (event->type() == QEvent::Show || event->type() == QEvent::Resize) && m_list->isVisible()) {
            apply(m_list, m_fractions, m_fit);
            m_list->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    KeyedListView *m_list;
    QList<double> m_fractions;
    int m_fit;
};

}

namespace ListColumns {

void SetFractions(KeyedListView *list, const QList<double> &fractions, int fitColumn)
{
    // A later call replaces a pending one.
    const QObjectList children = list->children();
    for (QObject *o : children)
        if (o->objectName() == QLatin1String("ListColumnsWhenShown"))
            delete o;
    if (list->isVisible()) {
        apply(list, fractions, fitColumn);
        return;
    }
    new ApplyWhenShown(list, fractions, fitColumn);
}

void FitColumn(KeyedListView *list, int column)
{
    QTreeWidget *tree = list->treeWidget();
    if (column <= 1 || column > tree->columnCount())
        return;
    const int at = column - 1;
    const QAbstractItemView *view = tree;  // the tree's own measure is public only here
    const int needed = std::max(tree->header()->sectionSizeHint(at), view->sizeHintForColumn(at));
    const int missing = needed - tree->columnWidth(at);
    const int first = tree->columnWidth(0);
    const int spare = first - first / 2;
    if (missing <= 0 || spare <= 0)
        return;
    const int moved = std::min(missing, spare);
    tree->setColumnWidth(0, first - moved);
    tree->setColumnWidth(at, tree->columnWidth(at) + moved);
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

}
