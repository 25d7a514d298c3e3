/*
 * Shows the ListControl model in a QTreeView set up as a flat, row-selecting list, and maps
 * ListIndex, Selected and MultiSelect onto the view's selection model. Event filters on the view
 * and its viewport raise KeyDown and MouseDown. Click comes either from a current-row change or
 * from a mouse release, and m_pressing decides which one raises it, so a single click raises one
 * Click. Typing searches the text column with FindRow.
 */
#include "platform/controls/ColumnList.h"

#include "platform/controls/VbKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

// Typing in the list finds the next row whose text column begins with what was typed.
class ColumnListView : public QTreeView {
public:
    ColumnListView(ColumnList *owner) : QTreeView(owner), m_owner(owner) {}
    void keyboardSearch(const QString &search) override
    {
        if (search.isEmpty())
            return;
        // The buffer starts again after a pause longer than the platform's keyboard interval:
        // typing "a" and then "b" quickly searches "ab", while after a pause it searches only "b".
        if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval())
            m_buffer.clear();
        m_typing.start();
        m_buffer += search;
        // No match leaves the current row where it was.
        const int row = m_owner->FindRow(m_owner->TextColumn(), m_buffer, ListControl::SearchBeginsWith);
        if (row >= 0)
            setCurrentIndex(model()->index(row, m_owner->TextColumn()));
    }

private:
    ColumnList *m_owner;
    QString m_buffer;
    QElapsedTimer m_typing;
};

ColumnList::ColumnList(QWidget *parent) : ListControl(parent), m_view(new ColumnListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);
    // The view shows ListControl's own model, so any change to its data appears in the list at
    // once.
    m_view->setModel(model());
    // The header stays hidden until SetColumnHeaders supplies captions.
    m_view->header()->hide();
    m_view->header()->setStretchLastSection(true);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Key presses reach the view and mouse presses reach its viewport, so both are filtered.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    SetMultiSelect(MultiSelectNone);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &) {
                // Mouse clicks are raised on release; keyboard moves here.
                if (!structureChanging() && !m_pressing)
                    emit Click();
            });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { emit DblClick(); });
    columnsChanged();
}

QSize ColumnList::sizeHint() const
{
    return {160, 120};
}

int ColumnList::ListIndex() const
{
    const QModelIndex cur = m_view->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

void ColumnList::SetListIndex(int index)
{
    QItemSelectionModel *sel = m_view->selectionModel();
    // An out-of-range index such as -1 clears the selection and still raises Click once below.
    if (index < 0 || index >= ListCount()) {
        m_pressing = true;  // raise Click once below, not from the model
        sel->clear();
        m_pressing = false;
    } else {
        // In single mode the row replaces the selection; in the multi modes it is added to what is
        // already selected.
        const auto flags = m_multiSelect == MultiSelectNone
            ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
            : QItemSelectionModel::Select | QItemSelectionModel::Rows;
        m_pressing = true;
        sel->setCurrentIndex(model()->index(index, 0), flags);
        m_pressing = false;
    }
    // Click is raised even when the index did not change.
    emit Click();
}

QString ColumnList::Text() const
{
    const int i = ListIndex();
    return i < 0 ? QString() : ColText(i, TextColumn());
}

void ColumnList::SetMultiSelect(int mode)
{
    m_multiSelect = mode;
    switch (mode) {
    case MultiSelectSimple:
        m_view->setSelectionMode(QAbstractItemView::MultiSelection);
        break;
    case MultiSelectExtended:
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        break;
    // Any other value, MultiSelectNone included, gives single selection.
    default:
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    }
}

bool ColumnList::Selected(int index) const
{
    if (index < 0 || index >= ListCount())
        return false;
    return m_view->selectionModel()->isRowSelected(index, QModelIndex());
}

void ColumnList::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= ListCount())
        return;
    auto flags = (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    // In single mode, selecting a row replaces the selection; deselecting behaves the same in
    // every mode.
    if (m_multiSelect == MultiSelectNone && selected)
        flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    m_view->selectionModel()->select(model()->index(index, 0), flags);
}

int ColumnList::SelCount() const
{
    return int(m_view->selectionModel()->selectedRows().size());
}

void ColumnList::SetColumnHeaders(const QStringList &captions)
{
    // SetColumns resizes the model first, so every caption has a column; an empty list hides the
    // header.
    SetColumns(int(captions.size()));
    model()->setHorizontalHeaderLabels(captions);
    m_view->header()->setVisible(!captions.isEmpty());
}

void ColumnList::SetColumnWidth(int column, int pixels)
{
    m_view->setColumnWidth(column, pixels);
}

void ColumnList::columnsChanged()
{
    // Applies ListControl's hidden flag to each of the model's columns.
    for (int c = 0; c < Columns(); ++c)
        m_view->setColumnHidden(c, ColumnHidden(c));
}

void ColumnList::afterStructureChange()
{
    columnsChanged();
}

bool ColumnList::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the view handles the key, and the event still goes on, so KeyDown
    // comes ahead of the row move.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
    } else if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            // Setting m_pressing on the press stops the current-row change from raising Click; the
            // release raises it instead.
            m_pressing = true;
            emit MouseDown(VbKeys::mouseButton(me->button()), VbKeys::shiftState(me->modifiers()),
                           me->position().toPoint().x(), me->position().toPoint().y());
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressing) {
            m_pressing = false;
            auto *me = static_cast<QMouseEvent *>(event);
            // A release over empty space below the rows raises no Click.
            if (m_view->indexAt(me->position().toPoint()).isValid())
                emit Click();
        }
    }
    // The base filter decides whether the event is consumed.
    return ListControl::eventFilter(watched, event);
}
