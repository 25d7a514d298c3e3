/*
 * Keeps a grid of cell values in m_data (one vector of QVariant per row, m_maxCols long) and shows
 * it through a QTableView. SpreadModel reads values and formats straight from the grid,
 * SpreadDelegate builds one editor for the cell being edited and writes its result back through
 * userSetValue, and SpreadView reports every editor close to the delegate and turns Tab into a
 * plain move. Formats are kept in four layers (whole grid, column, row, cell), and formatOf merges
 * them again on every request. The public calls count columns and rows from 1, the model from 0,
 * and each crossing adds or subtracts one. The grid reports user actions through Click, DblClick,
 * Change, EditMode and KeyDown.
 */
#include "platform/controls/SpreadGrid.h"

#include "platform/controls/ControlFormat.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/VbKeys.h"
#include "platform/runtime/AppError.h"
#include "platform/ui/Beep.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>
#include <limits>

namespace {

// Row goes in the high 32 bits and column in the low 32, so column 3 of row 2 gives
// 0x0000000200000003. Callers decode with >> 32 for the row and & 0xffffffff for the column.
quint64 cellKey(int col, int row)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

// Column names use letters only, with no zero digit. For 28: r = 27 % 26 = 1 gives 'B', col = 27 /
// 26 = 1, then r = 0 gives 'A', so the result is "AB". A column of 0 or less gives an empty
// string.
QString columnLetters(int col)
{
    QString s;
    while (col > 0) {
        const int r = (col - 1) % 26;
        s.prepend(QChar(u'A' + r));
        col = (col - 1) / 26;
    }
    return s;
}

// Holds the decimals, range and money flag of one number cell, both for typing checks and for the
// delegate's refuseKey call.
class GridNumberValidator : public QValidator {
public:
    GridNumberValidator(int decimals, Currency min, Currency max, bool money, QObject *parent)
        : QValidator(parent), m_decimals(decimals), m_min(min), m_max(max), m_money(money)
    {
    }
    State validate(QString &input, int &) const override
    {
        // The cursor position is ignored, and nullptr asks checkNumberInput for the verdict only,
        // not the parsed value.
        return validatorState(checkNumberInput(input, m_decimals, m_min, m_max, nullptr));
    }
    bool refuseKey(const QLineEdit &edit, const QKeyEvent &key) const
    {
        return refuseKeyPastRange(edit, key, m_decimals, m_min, m_max, m_money);
    }

private:
    int m_decimals;
    Currency m_min, m_max;
    bool m_money;
};

}  // namespace

bool SpreadGrid::Format::isEmpty() const
{
    // True only when no layer field is set, so every optional member must be tested here.
    return !type && !maxLength && !decimals && !min && !max && !money && !dateMin && !dateMax && !list && !lock
        && !backColor && !hAlign;
}

// ---- model: paints from the grid's own storage; only visible cells are asked for.

class SpreadModel : public QAbstractTableModel {
public:
    // The grid is the QObject parent, so the model is destroyed with the grid.
    explicit SpreadModel(SpreadGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: only the invisible root has rows, one per entry of m_data.
        return parent.isValid() ? 0 : int(m_grid->m_data.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_grid->m_maxCols; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Model indexes are 0-based and the grid's calls are 1-based. Each role below asks
        // formatOf again, so a format change shows after the next repaint without any stored copy.
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole: {
            const auto f = m_grid->formatOf(col, row);
            // A check box cell shows no text; its state comes only from CheckStateRole.
            if (f.type == SpreadGrid::CellTypeCheckBox)
                return {};
            return m_grid->shownText(col, row);
        }
        case Qt::EditRole:
            return m_grid->GetText(col, row);
        case Qt::CheckStateRole: {
            if (m_grid->formatOf(col, row).type != SpreadGrid::CellTypeCheckBox)
                return {};
            // Any nonzero value counts as checked, whatever its stored type.
            return m_grid->valueOf(col, row).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::BackgroundRole: {
            const QColor c = m_grid->formatOf(col, row).backColor;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const auto f = m_grid->formatOf(col, row);
            // An explicit alignment wins. SetTypeHAlign stores 0..2, mapped to left, right or
            // centre as tested. Without one, the cell type chooses.
            if (f.hAlign >= 0)
                return int((f.hAlign == SpreadGrid::HAlignRight        ? Qt::AlignRight
                                : f.hAlign == SpreadGrid::HAlignCenter ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft)
                           | Qt::AlignVCenter);
            const int t = f.type;
            if (t == SpreadGrid::CellTypeFloat || t == SpreadGrid::CellTypeInteger)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (t == SpreadGrid::CellTypeCheckBox)
                return int(Qt::AlignCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Row headers show the 1-based row number. Column headers use ColHeading, which falls back
        // to letters.
        if (orientation == Qt::Vertical)
            return section + 1;
        return m_grid->ColHeading(section + 1);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Check boxes are never editable here; the delegate's editorEvent toggles them instead of
        // opening an editor.
        Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const auto f = m_grid->formatOf(index.column() + 1, index.row() + 1);
        if (!f.lock && f.type != SpreadGrid::CellTypeStaticText && f.type != SpreadGrid::CellTypeCheckBox)
            fl |= Qt::ItemIsEditable;
        return fl;
    }

    void resetAll()
    {
        // Nothing changes between begin and end, so views simply re-read every row, column and
        // header.
        beginResetModel();
        endResetModel();
    }
    // These pass the model's protected begin/end calls on to the grid. The grid must call the
    // AboutTo form before it resizes m_data and the matching end after, as SetMaxRows and
    // SetMaxCols do.
    void rowsAboutToGrow(int from, int to) { beginInsertRows({}, from, to); }
    void rowsGrown() { endInsertRows(); }
    void rowsAboutToShrink(int from, int to) { beginRemoveRows({}, from, to); }
    void rowsShrunk() { endRemoveRows(); }
    void colsAboutToGrow(int from, int to) { beginInsertColumns({}, from, to); }
    void colsGrown() { endInsertColumns(); }
    void colsAboutToShrink(int from, int to) { beginRemoveColumns({}, from, to); }
    void colsShrunk() { endRemoveColumns(); }
    // Arguments come column first, but QAbstractItemModel::index takes the row first, so they are
    // swapped here.
    void changed(int c1, int r1, int c2, int r2) { emit dataChanged(index(r1, c1), index(r2, c2)); }
    // qMax keeps the last section at 0 or above when there are no columns.
    void headersChanged() { emit headerDataChanged(Qt::Horizontal, 0, qMax(0, m_grid->m_maxCols - 1)); }

private:
    SpreadGrid *m_grid;
};

// ---- delegate: one editor, for the cell being edited.

class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(SpreadGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // A key that would take a number cell past its range is refused with a message; the
    // message taking the focus neither takes the cell's text nor ends its edit.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only line edits that carry a GridNumberValidator, which are Float and Integer cells, get
        // the key check.
        auto *le = qobject_cast<QLineEdit *>(object);
        const auto *numbers = le ? dynamic_cast<const GridNumberValidator *>(le->validator()) : nullptr;
        if (numbers && event->type() == QEvent::KeyPress) {
            // refuseKey can show a message that takes the focus. While the flag is set, that
            // FocusOut bypasses the base filter, which would otherwise commit the text and close
            // the editor.
            m_refusing = true;
            const bool refused = numbers->refuseKey(*le, *static_cast<QKeyEvent *>(event));
            m_refusing = false;
            // A refused key is swallowed, so the line edit never sees it.
            if (refused)
                return true;
        }
        if (m_refusing && event->type() == QEvent::FocusOut)
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Picks a combo box for ComboBox cells and a frameless line edit for all others. It
        // records the index and clears m_changed through mutable members, because this method is
        // const.
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        const auto f = m_grid->formatOf(col, row);
        QWidget *editor = nullptr;
        if (f.type == SpreadGrid::CellTypeComboBox) {
            auto *combo = new QComboBox(parent);
            // Entries are separated by tabs. An empty list gets no entries at all, rather than one
            // empty entry from split.
            combo->addItems(f.list.isEmpty() ? QStringList() : f.list.split(QLatin1Char('\t')));
            // Typing names an entry of the list, completed as the list writes it, whatever the
            // case; setModelData takes listed entries only.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
            combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
            // createEditor is const, but the connection needs a non-const receiver so the lambda
            // can emit the delegate's signals.
            auto *self = const_cast<SpreadDelegate *>(this);
            // A choice is an edit of its own: take it and leave the cell.
            connect(combo, &QComboBox::activated, self, [self, combo]() {
                emit self->commitData(combo);
                emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            editor = combo;
        } else {
            auto *le = new QLineEdit(parent);
            le->setFrame(false);
            // The length limit applies only to Edit cells, even when the layers give another type
            // a maxLength.
            if (f.type == SpreadGrid::CellTypeEdit && f.maxLength > 0)
                le->setMaxLength(f.maxLength);
            if (f.type == SpreadGrid::CellTypeFloat)
                le->setValidator(new GridNumberValidator(f.decimals, f.min, f.max, f.money, le));
            // Integer cells reuse the number validator with 0 decimals, so a decimal point is
            // never accepted.
            if (f.type == SpreadGrid::CellTypeInteger)
                le->setValidator(new GridNumberValidator(0, f.min, f.max, f.money, le));
            if (f.type == SpreadGrid::CellTypeFloat || f.type == SpreadGrid::CellTypeInteger)
                le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            editor = le;
        }
        editor->setObjectName(QStringLiteral("cellEditor"));
        // A persistent index stays correct if rows move while the editor is open. userEditStarted
        // then raises EditMode with state 1.
        m_editing = index;
        m_changed = false;
        m_grid->userEditStarted(col, row);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        // If the cell's text is not in the list, it is added, so opening the editor shows the
        // value the cell has now.
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString text = m_grid->GetText(col, row);
            int i = combo->findText(text);
            if (i < 0 && !text.isEmpty()) {
                combo->addItem(text);  // a value from elsewhere stays choosable
                i = combo->count() - 1;
            }
            // Signals are blocked while the index and text are set, so filling the editor raises
            // none of the combo box's change signals.
            QSignalBlocker b(combo);
            combo->setCurrentIndex(i);
            // An empty cell (i still -1) opens with an empty edit text.
            combo->setEditText(i >= 0 ? combo->itemText(i) : QString());
            combo->lineEdit()->selectAll();
        } else if (auto *le = qobject_cast<QLineEdit *>(editor)) {
            le->setText(m_grid->GetText(col, row));
            le->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        // Each branch either returns without writing, which leaves the cell's value as it was, or
        // builds value and hands it to userSetValue.
        const auto f = m_grid->formatOf(col, row);
        QVariant value;
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString typed = combo->currentText().trimmed();
            // MatchFixedString compares without case, so typing "apple" picks a listed "Apple",
            // and the list's spelling is what gets stored.
            const int i = typed.isEmpty() ? -1 : combo->findText(typed, Qt::MatchFixedString);
            if (i < 0) {
                // Not in the list (or nothing left): the value stays.
                if (typed != m_grid->GetText(col, row))
                    ui::beep();
                return;
            }
            value = combo->itemText(i);
        } else if (auto *le = qobject_cast<QLineEdit *>(editor)) {
            const QString text = le->text();
            // A blank number clears the cell (an invalid QVariant). An unfinished or out-of-range
            // number returns without a beep, because the validator already refused such keys while
            // typing.
            if (f.type == SpreadGrid::CellTypeFloat || f.type == SpreadGrid::CellTypeInteger) {
                Currency v;
                if (text.trimmed().isEmpty())
                    value = QVariant();
                else if (checkNumberInput(text, f.type == SpreadGrid::CellTypeInteger ? 0 : f.decimals, f.min, f.max,
                                          &v)
                         == NumberInput::Acceptable)
                    value = QVariant::fromValue(v);
                else
                    return;  // unfinished or out of range: refused, the value stays
            } else if (f.type == SpreadGrid::CellTypeDate) {
                QDate d;
                // An invalid dateMin or dateMax means no bound on that side. A date outside the
                // bounds, or text that does not parse, beeps and keeps the old value.
                if (text.trimmed().isEmpty())
                    value = QVariant();
                else if (ControlFormat::parseDate(text, &d) && (!f.dateMin.isValid() || d >= f.dateMin)
                         && (!f.dateMax.isValid() || d <= f.dateMax))
                    value = d;
                else {
                    ui::beep();
                    return;
                }
            } else {
                value = text;
            }
        }
        // userSetValue returns true only when the stored value really changed. m_changed then
        // stays true for the rest of the edit, and editorClosed reports it.
        if (m_grid->userSetValue(col, row, value))
            m_changed = true;
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The editor covers exactly the cell's rectangle.
        editor->setGeometry(option.rect);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        const auto f = m_grid->formatOf(col, row);
        // Check boxes toggle only when unlocked and the grid is enabled. A locked box falls
        // through to the base class, which takes no action because flags gives it no
        // ItemIsUserCheckable.
        if (f.type == SpreadGrid::CellTypeCheckBox && !f.lock && m_grid->isEnabled()) {
            if (event->type() == QEvent::MouseButtonRelease) {
                auto *me = static_cast<QMouseEvent *>(event);
                // The release must be the left button and must fall inside this cell's rectangle;
                // returning true keeps the base class from handling the event.
                if (me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint())) {
                    m_grid->userToggle(col, row);
                    return true;
                }
            } else if (event->type() == QEvent::KeyPress) {
                auto *ke = static_cast<QKeyEvent *>(event);
                if (ke->key() == Qt::Key_Space) {
                    m_grid->userToggle(col, row);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // SpreadView calls this after every editor close. The guard makes a second call for the same
    // close do nothing.
    void editorClosed()
    {
        if (!m_editing.isValid())
            return;
        const int col = m_editing.column() + 1;
        const int row = m_editing.row() + 1;
        // m_editing is cleared before EditMode is raised, so a handler that closes or opens an
        // editor cannot report the same edit twice.
        m_editing = QPersistentModelIndex();
        m_grid->userEditEnded(col, row, m_changed);
        m_changed = false;
    }

private:
    SpreadGrid *m_grid;
    // Mutable because the const createEditor and setModelData set these for the edit under way.
    mutable QPersistentModelIndex m_editing;
    mutable bool m_changed = false;
    // True only while refuseKey runs inside eventFilter.
    bool m_refusing = false;
};

// ---- view: every end of an edit reaches the grid, and Tab moves on without
// opening the next cell.

class SpreadView : public QTableView {
public:
    SpreadView(QWidget *parent, SpreadDelegate *delegate) : QTableView(parent), m_delegate(delegate) {}

    // The width a column needs to show the cell's text whole, as the delegate lays it out.
    int cellWidth(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        // initViewItemOption fills the view's own default option (font, decoration), so the size
        // matches painting. One pixel is added for the grid line when it is shown.
        initViewItemOption(&option);
        return itemDelegateForIndex(index)->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
    }

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Tab and Backtab end an edit with EditNextItem and EditPreviousItem. The base class
        // receives NoHint so it does not open the next cell's editor, and the current cell is
        // moved here instead.
        const bool move =
            hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
        QTableView::closeEditor(editor, move ? QAbstractItemDelegate::NoHint : hint);
        // Runs after the base close, so EditMode's end state is raised once the editor is gone.
        m_delegate->editorClosed();
        if (move) {
            const QModelIndex next =
                moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
            if (next.isValid())
                setCurrentIndex(next);
        }
    }

private:
    SpreadDelegate *m_delegate;
};

// ---- grid

SpreadGrid::SpreadGrid(QWidget *parent)
    : QWidget(parent), m_model(new SpreadModel(this)), m_delegate(new SpreadDelegate(this)),
      m_view(new SpreadView(this, m_delegate))
{
    // The view fills the grid with no margin, and the grid hands its focus to the view.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With AnyKeyPressed, typing on a cell starts an edit that begins with that key.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->setTabKeyNavigation(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the view font's line height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setHighlightSections(false);
    // The filter exists only to raise KeyDown for keys pressed on the view.
    m_view->installEventFilter(this);
    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit DblClick(i.column() + 1, i.row() + 1); });
    // A row header click makes that row active, then reports column 0. A column header click
    // reports row 0.
    connect(m_view->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        activateRow(s + 1);
        emit Click(0, s + 1);
    });
    connect(m_view->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit DblClick(0, s + 1); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { emit Click(s + 1, 0); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int s) { emit DblClick(s + 1, 0); });
    // Converts the starting width in characters to pixels for the row header.
    SetRowHeaderWidth(m_rowHeaderChars);
}

SpreadGrid::~SpreadGrid()
{
    // An open editor would commit into the grid while it is being taken apart.
    m_destroying = true;
    delete m_view;
    m_view = nullptr;
}

QSize SpreadGrid::sizeHint() const
{
    return {420, 180};
}

int SpreadGrid::charWidth() const
{
    // The width unit is about one digit of the grid font.
    return qMax(1, m_view->fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

// ---- size

int SpreadGrid::MaxRows() const
{
    return int(m_data.size());
}

void SpreadGrid::SetMaxRows(int rows)
{
    // A negative count is taken as 0.
    rows = qMax(0, rows);
    const int old = MaxRows();
    if (rows == old)
        return;
    // The 1-based active row is saved to choose a current cell afterwards, in case the old one was
    // removed.
    const int keepRow = ActiveRow();
    if (rows > old) {
        m_model->rowsAboutToGrow(old, rows - 1);
        // New rows get m_maxCols empty cells. Row formats only grow, so formats beyond the row
        // count can survive a shrink and regrow.
        m_data.resize(rows, std::vector<QVariant>(m_maxCols));
        if (int(m_rowFormats.size()) < rows)
            m_rowFormats.resize(rows);
        m_model->rowsGrown();
    } else {
        m_model->rowsAboutToShrink(rows, old - 1);
        m_data.resize(rows);
        m_rowFormats.resize(rows);
        for (auto it = m_cellFormats.begin(); it != m_cellFormats.end();) {
            // Row numbers in keys are 1-based, so a key equal to rows is still inside the grid and
            // stays.
            if (int(it.key() >> 32) > rows)
                it = m_cellFormats.erase(it);
            else
                ++it;
        }
        m_model->rowsShrunk();
    }
    // For example, an active row of 8 shrunk to 5 prefers row 5. ensureCurrent acts only when the
    // view has lost its current index, and it does nothing when no rows remain.
    ensureCurrent(qMin(qMax(keepRow, 1), rows));
}

int SpreadGrid::MaxCols() const
{
    return m_maxCols;
}

void SpreadGrid::SetMaxCols(int cols)
{
    cols = qMax(0, cols);
    const int old = m_maxCols;
    if (cols == old)
        return;
    // The model announces the change before m_maxCols and the row vectors are resized.
    if (cols > old)
        m_model->colsAboutToGrow(old, cols - 1);
    else
        m_model->colsAboutToShrink(cols, old - 1);
    m_maxCols = cols;
    for (auto &r : m_data)
        r.resize(cols);
    for (auto it = m_cellFormats.begin(); it != m_cellFormats.end();) {
        if (int(it.key() & 0xffffffffu) > cols)
            it = m_cellFormats.erase(it);
        else
            ++it;
    }
    m_colFormats.resize(cols);
    // New columns start 9 characters wide, shown, and with no heading of their own (so letters
    // appear).
    m_colWidths.resize(cols, 9.0);
    m_colHidden.resize(cols, false);
    m_headings.resize(cols);
    if (cols > old)
        m_model->colsGrown();
    else
        m_model->colsShrunk();
    // Widths are set again for every column, because the view's sections for new columns have no
    // width or hidden state yet.
    for (int c = 1; c <= cols; ++c)
        applyColumnWidth(c);
    ensureCurrent(qMax(1, ActiveRow()));
}

// ---- active cell

int SpreadGrid::ActiveRow() const
{
    const QModelIndex i = m_view->currentIndex();
    // 0 means no current cell, for example when the grid has no rows or columns.
    return i.isValid() ? i.row() + 1 : 0;
}

int SpreadGrid::ActiveCol() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void SpreadGrid::SetActiveCell(int col, int row)
{
    // Throws instead of clamping, unlike the readers, which return empty outside the grid.
    if (row < 1 || row > MaxRows() || col < 1 || col > m_maxCols)
        throw AppError(AppError::kSubscriptOutOfRange,
                       QStringLiteral("Cell %1, %2 is outside the grid").arg(col).arg(row));
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
}

void SpreadGrid::ensureCurrent(int preferredRow)
{
    if (MaxRows() == 0 || m_maxCols == 0)
        return;
    // An existing current cell is never moved.
    if (m_view->currentIndex().isValid())
        return;
    const int row = qBound(1, preferredRow, MaxRows());
    const int col = firstShownCol();
    // NoUpdate sets the current cell without selecting it.
    m_view->selectionModel()->setCurrentIndex(m_model->index(row - 1, col - 1), QItemSelectionModel::NoUpdate);
}

int SpreadGrid::firstShownCol() const
{
    // Skips hidden columns. If every column is hidden, the loop stops on the last column and
    // returns m_maxCols; with 3 of 5 columns where 1 and 2 are hidden, it returns 3.
    int col = 1;
    while (col < m_maxCols && m_view->isColumnHidden(col - 1))
        ++col;
    return col;
}

// A click on a row number makes that row the active one, as on a cell of it: the row buttons
// of the windows (delete, move, edit) act on the active row. The column stays where it was.
void SpreadGrid::activateRow(int row)
{
    if (row < 1 || row > MaxRows() || m_maxCols == 0)
        return;
    // The current column is kept unless there is none or it is hidden.
    int col = ActiveCol();
    if (col < 1 || m_view->isColumnHidden(col - 1))
        col = firstShownCol();
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
}

// ---- actions

void SpreadGrid::SetAction(int action)
{
    // Works on the coordinate members set beforehand. m_blockMode chooses between the block from
    // m_col/m_row to m_col2/m_row2 and the single cell. Unknown actions do nothing.
    switch (action) {
    case ActionActivateCell:
        SetActiveCell(m_col, m_row);
        break;
    case ActionClear:
        if (m_blockMode)
            ClearBlock(m_col, m_row, m_col2, m_row2);
        else
            ClearBlock(m_col, m_row, m_col, m_row);
        break;
    case ActionDeleteRow: {
        // For the block rows 3 to 5 this deletes 5 - 3 + 1 = 3 rows.
        const int last = m_blockMode ? m_row2 : m_row;
        DeleteRows(m_row, last - m_row + 1);
        break;
    }
    case ActionSwap:
        SwapBlocks(m_col, m_row, m_col2, m_row2, m_destCol, m_destRow);
        break;
    default:
        break;
    }
}

void SpreadGrid::SetReDraw(bool on)
{
    m_reDraw = on;
    // Switching updates back on repaints the viewport at once, showing every change made while
    // they were off.
    m_view->setUpdatesEnabled(on);
    if (on)
        m_view->viewport()->update();
}

void SpreadGrid::ClearBlock(int col, int row, int col2, int row2)
{
    // A column or row of -1 stands for all of them. The bounds are then clamped into the grid, and
    // an empty block returns with nothing done.
    if (col == -1) {
        col = 1;
        col2 = m_maxCols;
    }
    if (row == -1) {
        row = 1;
        row2 = MaxRows();
    }
    col = qMax(1, col);
    row = qMax(1, row);
    col2 = qMin(col2, m_maxCols);
    row2 = qMin(row2, MaxRows());
    if (col > col2 || row > row2)
        return;
    // When the block spans every column, row formats are cleared too. Cell formats inside the
    // block are removed in every case.
    const bool wholeRows = col == 1 && col2 == m_maxCols;
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            m_data[r - 1][c - 1] = QVariant();
            m_cellFormats.remove(cellKey(c, r));
        }
        if (wholeRows)
            m_rowFormats[r - 1] = Format();
    }
    refresh(col, row, col2, row2);
}

void SpreadGrid::DeleteRows(int row, int count)
{
    // Throws for a start outside the grid or a count under 1. A count that runs past the end is
    // cut: starting at row 9 of 10, a count of 5 becomes 2.
    if (row < 1 || row > MaxRows() || count < 1)
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Row %1 is outside the grid").arg(row));
    count = qMin(count, MaxRows() - row + 1);
    const int n = MaxRows();
    // The rows below move up (with their own settings); empty rows fill the end.
    for (int r = row - 1; r < n; ++r) {
        const int from = r + count;
        if (from < n) {
            m_data[r] = m_data[from];
            m_rowFormats[r] = m_rowFormats[from];
        } else {
            m_data[r] = std::vector<QVariant>(m_maxCols);
            m_rowFormats[r] = Format();
        }
    }
    // Cell formats are rebuilt: those above the deleted rows keep their key, those inside are
    // dropped, and those below move up by count. Column formats are not touched.
    QHash<quint64, Format> moved;
    for (auto it = m_cellFormats.cbegin(); it != m_cellFormats.cend(); ++it) {
        const int r = int(it.key() >> 32);
        const int c = int(it.key() & 0xffffffffu);
        if (r < row)
            moved.insert(it.key(), it.value());
        else if (r >= row + count)
            moved.insert(cellKey(c, r - count), it.value());
    }
    m_cellFormats = moved;
    refresh(1, row, m_maxCols, n);
}

void SpreadGrid::SwapBlocks(int col, int row, int col2, int row2, int destCol, int destRow)
{
    // w and h are offsets, not sizes. The block (1,1)-(2,3) has w = 1 and h = 2, so a destination
    // of (4,1) covers (4,1)-(5,3). Both blocks must lie fully inside the grid.
    const int w = col2 - col;
    const int h = row2 - row;
    auto inside = [this](int c, int r) { return c >= 1 && c <= m_maxCols && r >= 1 && r <= MaxRows(); };
    if (w < 0 || h < 0 || !inside(col, row) || !inside(col2, row2) || !inside(destCol, destRow)
        || !inside(destCol + w, destRow + h))
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Block is outside the grid"));
    // Only values are exchanged; formats stay with their cells.
    for (int r = 0; r <= h; ++r)
        for (int c = 0; c <= w; ++c)
            std::swap(m_data[row - 1 + r][col - 1 + c], m_data[destRow - 1 + r][destCol - 1 + c]);
    refresh(col, row, col2, row2);
    refresh(destCol, destRow, destCol + w, destRow + h);
}

void SpreadGrid::refresh(int col, int row, int col2, int row2)
{
    // Does nothing on an empty grid. Otherwise it clamps all four bounds into the grid and
    // converts them to the model's 0-based indexes.
    if (MaxRows() == 0 || m_maxCols == 0)
        return;
    col = qBound(1, col, m_maxCols);
    col2 = qBound(1, col2, m_maxCols);
    row = qBound(1, row, MaxRows());
    row2 = qBound(1, row2, MaxRows());
    m_model->changed(col - 1, row - 1, col2 - 1, row2 - 1);
}

void SpreadGrid::refreshAll()
{
    refresh(1, 1, m_maxCols, MaxRows());
}

// ---- data

void SpreadGrid::checkCell(int col, int row) const
{
    // Throws for any cell outside columns 1..m_maxCols or rows 1..MaxRows.
    if (col < 1 || col > m_maxCols || row < 1 || row > MaxRows())
        throw AppError(AppError::kSubscriptOutOfRange,
                       QStringLiteral("Cell %1, %2 is outside the grid").arg(col).arg(row));
}

QVariant SpreadGrid::valueOf(int col, int row) const
{
    // Outside the grid this gives an empty value instead of throwing, so GetText, GetFloat and
    // IsCellEmpty quietly treat such cells as empty.
    if (col < 1 || col > m_maxCols || row < 1 || row > MaxRows())
        return {};
    return m_data[row - 1][col - 1];
}

QVariant SpreadGrid::toValue(const CellFormat &f, const QString &text) const
{
    // Converts typed text to what the cell's type stores. Empty text always clears the cell.
    if (text.isEmpty())
        return {};
    switch (f.type) {
    case CellTypeFloat:
    case CellTypeInteger: {
        Currency v;
        // Text that does not parse as a number gives an empty cell, not an error. Integer cells
        // round with std::round, so "2.5" is stored as 3.
        if (!ControlFormat::parseNumber(text, &v))
            return {};
        if (f.type == CellTypeInteger)
            v = Currency::fromDouble(std::round(v.toDouble()));
        return QVariant::fromValue(v);
    }
    case CellTypeDate: {
        QDate d;
        if (ControlFormat::parseDate(text, &d))
            return d;
        // If the whole text is not a date, the part before the first space is tried, so a date
        // followed by a time still gives the date.
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        if (space > 0 && ControlFormat::parseDate(text.left(space), &d))
            return d;
        return {};
    }
    case CellTypeCheckBox: {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // "2" gives 1 and "abc" gives 0, so a check box holds 0 or 1 for any text that is not
        // empty.
        return ok ? (v != 0 ? 1 : 0) : 0;
    }
    default:
        return text;
    }
}

QString SpreadGrid::GetText(int col, int row) const
{
    const QVariant v = valueOf(col, row);
    if (!v.isValid())
        return {};
    // Currency values use their own text; dates use the short date form; Int values, which check
    // boxes hold, become digits.
    if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    if (v.userType() == QMetaType::QDate)
        return ControlFormat::shortDate(v.toDate());
    if (v.userType() == QMetaType::Int)
        return QString::number(v.toInt());
    return v.toString();
}

QString SpreadGrid::shownText(int col, int row) const
{
    const QVariant v = valueOf(col, row);
    if (!v.isValid())
        return {};
    // Only Currency values are formatted by the cell's format: money cells as currency, others
    // with their decimals (0 for Integer cells). Everything else reads as GetText.
    if (v.userType() == qMetaTypeId<Currency>()) {
        const auto f = formatOf(col, row);
        if (f.money)
            return ControlFormat::currency(v.value<Currency>());
        return ControlFormat::number(v.value<Currency>(), f.type == CellTypeInteger ? 0 : f.decimals, false);
    }
    return GetText(col, row);
}

QString SpreadGrid::GetFormattedText(int col, int row) const
{
    return shownText(col, row);
}

void SpreadGrid::setValue(int col, int row, const QVariant &value)
{
    // Does no range check; the public setters call checkCell first, and the user paths pass cells
    // that came from the view.
    m_data[row - 1][col - 1] = value;
    refresh(col, row, col, row);
    fitColumn(col, row);
}

void SpreadGrid::fitColumn(int col, int row)
{
    // A designed width suits usual figures; an amount beyond them is shown whole, not cut.
    const int type = formatOf(col, row).type;
    if (type != CellTypeFloat && type != CellTypeInteger && type != CellTypeStaticText)
        return;
    if (m_view->isColumnHidden(col - 1) || !valueOf(col, row).isValid())
        return;
    // The static_cast holds because the constructor always creates m_view as a SpreadView.
    const int needed = static_cast<SpreadView *>(m_view)->cellWidth(m_model->index(row - 1, col - 1));
    if (needed > m_view->columnWidth(col - 1))
        m_view->setColumnWidth(col - 1, needed);
}

void SpreadGrid::SetText(int col, int row, const QString &text)
{
    checkCell(col, row);
    // The text is converted by the cell's type but not checked against its min and max.
    setValue(col, row, toValue(formatOf(col, row), text));
}

double SpreadGrid::GetFloat(int col, int row, bool *ok) const
{
    // Reads Currency and Int directly and parses strings. Anything else, a date for example, gives
    // 0 with *ok false.
    const QVariant v = valueOf(col, row);
    if (v.userType() == qMetaTypeId<Currency>()) {
        if (ok)
            *ok = true;
        return v.value<Currency>().toDouble();
    }
    if (v.userType() == QMetaType::Int) {
        if (ok)
            *ok = true;
        return v.toInt();
    }
    Currency c;
    const bool parsed = v.userType() == QMetaType::QString && ControlFormat::parseNumber(v.toString(), &c);
    if (ok)
        *ok = parsed;
    return parsed ? c.toDouble() : 0.0;
}

void SpreadGrid::SetFloat(int col, int row, double value)
{
    checkCell(col, row);
    const auto f = formatOf(col, row);
    // Number cells store the Currency directly. Others convert through text with 15 significant
    // digits, so 0.5 in a check box gives "0.5", toInt fails, and the cell stores 0.
    if (f.type == CellTypeFloat || f.type == CellTypeInteger)
        setValue(col, row, QVariant::fromValue(Currency::fromDouble(value)));
    else
        setValue(col, row, toValue(f, QString::number(value, 'g', 15)));
}

Currency SpreadGrid::GetCurrency(int col, int row) const
{
    const QVariant v = valueOf(col, row);
    // Only a value that is not Currency goes through double.
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(GetFloat(col, row));
}

qint32 SpreadGrid::GetInteger(int col, int row) const
{
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return qint32(std::llround(GetFloat(col, row)));
}

void SpreadGrid::SetInteger(int col, int row, qint32 value)
{
    SetFloat(col, row, value);
}

bool SpreadGrid::IsCellEmpty(int col, int row) const
{
    return !valueOf(col, row).isValid();
}

// ---- user edits

bool SpreadGrid::userSetValue(int col, int row, const QVariant &value)
{
    if (m_destroying)
        return false;
    // Only delegate edits come here. A value counts as unchanged when both are empty, or when both
    // have the same type and are equal, with Currency compared by its own ==.
    const QVariant old = valueOf(col, row);
    const bool same = (!old.isValid() && !value.isValid())
        || (old.isValid() && value.isValid() && old.userType() == value.userType()
            && (old.userType() == qMetaTypeId<Currency>() ? old.value<Currency>() == value.value<Currency>()
                                                          : old == value));
    if (same)
        return false;
    setValue(col, row, value);
    emit Change(col, row);
    return true;
}

void SpreadGrid::userToggle(int col, int row)
{
    // The toggled cell becomes current first. EditMode 1 and 0 (changed true) then frame the
    // toggle, as they would frame an editor's edit.
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
    emit EditMode(col, row, 1, false);
    // An empty cell reads as 0 and becomes 1.
    const int v = valueOf(col, row).toInt() != 0 ? 0 : 1;
    setValue(col, row, v);
    emit Change(col, row);
    emit EditMode(col, row, 0, true);
}

void SpreadGrid::userEditStarted(int col, int row)
{
    emit EditMode(col, row, 1, false);
}

void SpreadGrid::userEditEnded(int col, int row, bool changed)
{
    // No end of edit is reported while the grid is being destroyed.
    if (!m_destroying)
        emit EditMode(col, row, 0, changed);
}

// ---- columns and headings

void SpreadGrid::applyColumnWidth(int col)
{
    const double chars = m_colWidths[col - 1];
    // A width of 0 or less hides the column just as the hidden flag does. The stored width is
    // kept, so showing the column again restores it.
    const bool hidden = m_colHidden[col - 1] || chars <= 0;
    m_view->setColumnHidden(col - 1, hidden);
    if (chars > 0)
        m_view->setColumnWidth(col - 1, int(std::lround(chars * charWidth())) + 8);
    // After setting the designed width, each row may widen the column again for a long number, so
    // this loops over every row.
    for (int row = 1; row <= MaxRows(); ++row)
        fitColumn(col, row);
}

void SpreadGrid::SetColWidth(int col, double chars)
{
    // -1 sets every column, and 0 sets the row header's width.
    if (col == -1) {
        for (int c = 1; c <= m_maxCols; ++c)
            SetColWidth(c, chars);
        return;
    }
    if (col == 0) {
        SetRowHeaderWidth(chars);
        return;
    }
    if (col < 1 || col > m_maxCols)
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Column %1 is outside the grid").arg(col));
    m_colWidths[col - 1] = chars;
    applyColumnWidth(col);
}

double SpreadGrid::ColWidth(int col) const
{
    // Out-of-range columns read as 0 rather than throwing.
    if (col == 0)
        return m_rowHeaderChars;
    return col >= 1 && col <= m_maxCols ? m_colWidths[col - 1] : 0.0;
}

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    if (col < 1 || col > m_maxCols)
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Column %1 is outside the grid").arg(col));
    m_colHidden[col - 1] = hidden;
    applyColumnWidth(col);
}

bool SpreadGrid::ColHidden(int col) const
{
    return col >= 1 && col <= m_maxCols && (m_colHidden[col - 1] || m_colWidths[col - 1] <= 0);
}

void SpreadGrid::SetColHeading(int col, const QString &text)
{
    if (col < 1 || col > m_maxCols)
        throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Column %1 is outside the grid").arg(col));
    // m_headings holds optional texts, so a heading set to empty stays empty instead of showing
    // letters.
    m_headings[col - 1] = text;  // an empty heading stays empty
    m_model->headersChanged();
}

QString SpreadGrid::ColHeading(int col) const
{
    if (col < 1 || col > m_maxCols)
        return {};
    // Letters show only for a column whose heading was never set.
    return m_headings[col - 1] ? *m_headings[col - 1] : columnLetters(col);
}

void SpreadGrid::SetDisplayRowHeaders(bool show)
{
    m_view->verticalHeader()->setVisible(show);
}
void SpreadGrid::SetDisplayColHeaders(bool show)
{
    m_view->horizontalHeader()->setVisible(show);
}

void SpreadGrid::SetRowHeaderWidth(double chars)
{
    m_rowHeaderChars = chars;
    // Pixel width is characters times the digit width plus 8, the same rule that applyColumnWidth
    // uses.
    m_view->verticalHeader()->setFixedWidth(int(std::lround(chars * charWidth())) + 8);
}

// ---- formats

SpreadGrid::CellFormat SpreadGrid::formatOf(int col, int row) const
{
    // Starts from CellFormat's defaults and applies the grid, column, row and cell layers in that
    // order; each layer overrides only the fields it sets. With column type Float, row lock on and
    // cell type Edit, the result is an unlocked-to-locked Edit cell: type Edit, lock true.
    CellFormat out;
    auto apply = [&out](const Format &f) {
        if (f.type)
            out.type = *f.type;
        if (f.maxLength)
            out.maxLength = *f.maxLength;
        if (f.decimals)
            out.decimals = *f.decimals;
        if (f.min)
            out.min = *f.min;
        if (f.max)
            out.max = *f.max;
        if (f.money)
            out.money = *f.money;
        if (f.dateMin)
            out.dateMin = *f.dateMin;
        if (f.dateMax)
            out.dateMax = *f.dateMax;
        if (f.list)
            out.list = *f.list;
        if (f.lock)
            out.lock = *f.lock;
        if (f.backColor)
            out.backColor = *f.backColor;
        if (f.hAlign)
            out.hAlign = *f.hAlign;
    };
    apply(m_gridFormat);
    if (col >= 1 && col <= int(m_colFormats.size()))
        apply(m_colFormats[col - 1]);
    if (row >= 1 && row <= int(m_rowFormats.size()))
        apply(m_rowFormats[row - 1]);
    // The hash lookup is skipped when no cell has a format of its own.
    if (!m_cellFormats.isEmpty()) {
        const auto it = m_cellFormats.constFind(cellKey(col, row));
        if (it != m_cellFormats.cend())
            apply(it.value());
    }
    return out;
}

template <typename F>
void SpreadGrid::applyFormat(int col, int row, F &&f)
{
    // f sets the fields of one format. Both -1 means the whole grid, row -1 a column, col -1 a
    // row, and anything else a single cell.
    if (col == -1 && row == -1) {
        f(m_gridFormat);
        // The whole grid's setting replaces what columns, rows and cells had.
        Format probe;
        f(probe);
        auto clear = [&probe](Format &x) {
            if (probe.type)
                x.type.reset();
            if (probe.maxLength)
                x.maxLength.reset();
            if (probe.decimals)
                x.decimals.reset();
            if (probe.min)
                x.min.reset();
            if (probe.max)
                x.max.reset();
            if (probe.money)
                x.money.reset();
            if (probe.dateMin)
                x.dateMin.reset();
            if (probe.dateMax)
                x.dateMax.reset();
            if (probe.list)
                x.list.reset();
            if (probe.lock)
                x.lock.reset();
            if (probe.backColor)
                x.backColor.reset();
            if (probe.hAlign)
                x.hAlign.reset();
        };
        for (auto &x : m_colFormats)
            clear(x);
        for (auto &x : m_rowFormats)
            clear(x);
        for (auto &x : m_cellFormats)
            clear(x);
    } else if (row == -1) {
        if (col < 1 || col > m_maxCols)
            throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Column %1 is outside the grid").arg(col));
        f(m_colFormats[col - 1]);
        // A column setting replaces the cells' own setting of the same kind.
        Format probe;
        f(probe);
        for (auto it = m_cellFormats.begin(); it != m_cellFormats.end(); ++it) {
            if (int(it.key() & 0xffffffffu) != col)
                continue;
            if (probe.type)
                it->type.reset();
            if (probe.list)
                it->list.reset();
            if (probe.lock)
                it->lock.reset();
            if (probe.backColor)
                it->backColor.reset();
            if (probe.maxLength)
                it->maxLength.reset();
            if (probe.hAlign)
                it->hAlign.reset();
        }
    } else if (col == -1) {
        if (row < 1 || row > MaxRows())
            throw AppError(AppError::kSubscriptOutOfRange, QStringLiteral("Row %1 is outside the grid").arg(row));
        f(m_rowFormats[row - 1]);
        // Here only backColor, lock and type are reset, in cell formats of this row.
        Format probe;
        f(probe);
        for (auto it = m_cellFormats.begin(); it != m_cellFormats.end(); ++it) {
            if (int(it.key() >> 32) != row)
                continue;
            if (probe.backColor)
                it->backColor.reset();
            if (probe.lock)
                it->lock.reset();
            if (probe.type)
                it->type.reset();
        }
    } else {
        checkCell(col, row);
        // operator[] creates the cell's format entry on first use, after checkCell has thrown for
        // cells outside the grid.
        f(m_cellFormats[cellKey(col, row)]);
    }
    // Any format change can alter every cell, so the whole grid is repainted.
    refreshAll();
}

void SpreadGrid::SetCellType(int col, int row, int type)
{
    applyFormat(col, row, [type](Format &f) { f.type = type; });
}

int SpreadGrid::CellType(int col, int row) const
{
    return formatOf(col, row).type;
}

void SpreadGrid::SetTypeEdit(int col, int row, int maxLength)
{
    applyFormat(col, row, [maxLength](Format &f) {
        f.type = CellTypeEdit;
        f.maxLength = maxLength;
    });
}

void SpreadGrid::SetTypeMaxEditLen(int col, int row, int maxLength)
{
    applyFormat(col, row, [maxLength](Format &f) { f.maxLength = maxLength; });
}

void SpreadGrid::SetTypeFloat(int col, int row, int decimals, double min, double max, bool money)
{
    applyFormat(col, row, [=](Format &f) {
        f.type = CellTypeFloat;
        // Decimals are clamped to 0..4, and both bounds are stored as Currency.
        f.decimals = qBound(0, decimals, 4);
        f.min = Currency::fromDouble(min);
        f.max = Currency::fromDouble(max);
        f.money = money;
    });
}

void SpreadGrid::SetTypeInteger(int col, int row, qint32 min, qint32 max)
{
    applyFormat(col, row, [=](Format &f) {
        f.type = CellTypeInteger;
        f.min = Currency::fromDouble(min);
        f.max = Currency::fromDouble(max);
        // Integer cells never show as money, even when an earlier setting of the same layer said
        // so.
        f.money = false;
    });
}

void SpreadGrid::SetTypeDate(int col, int row, const QDate &min, const QDate &max)
{
    applyFormat(col, row, [=](Format &f) {
        f.type = CellTypeDate;
        f.dateMin = min;
        f.dateMax = max;
    });
}

void SpreadGrid::SetTypeComboBox(int col, int row, const QString &list)
{
    applyFormat(col, row, [&list](Format &f) {
        f.type = CellTypeComboBox;
        // The list is tab-separated text, split only when an editor opens.
        f.list = list;
    });
}

QString SpreadGrid::TypeComboBoxList(int col, int row) const
{
    return formatOf(col, row).list;
}

void SpreadGrid::SetTypeCheckBox(int col, int row)
{
    applyFormat(col, row, [](Format &f) { f.type = CellTypeCheckBox; });
}

void SpreadGrid::SetTypeStaticText(int col, int row)
{
    applyFormat(col, row, [](Format &f) { f.type = CellTypeStaticText; });
}

void SpreadGrid::SetLock(int col, int row, bool locked)
{
    applyFormat(col, row, [locked](Format &f) { f.lock = locked; });
}

void SpreadGrid::SetTypeHAlign(int col, int row, int align)
{
    // Out-of-range values are clamped to 0..2.
    applyFormat(col, row, [align](Format &f) { f.hAlign = qBound(0, align, 2); });
}

int SpreadGrid::TypeHAlign(int col, int row) const
{
    return formatOf(col, row).hAlign;
}

bool SpreadGrid::Lock(int col, int row) const
{
    return formatOf(col, row).lock;
}

void SpreadGrid::SetBackColor(int col, int row, const QColor &color)
{
    applyFormat(col, row, [&color](Format &f) { f.backColor = color; });
}

QColor SpreadGrid::BackColor(int col, int row) const
{
    return formatOf(col, row).backColor;
}

QPoint SpreadGrid::cellCenter(int col, int row) const
{
    // Column 0 gives the middle of the row's header section. Its y is in the view's viewport
    // coordinates and its x in the header's own. Other cells give the centre of their rectangle in
    // the view's viewport.
    if (col == 0) {
        QHeaderView *h = m_view->verticalHeader();
        const int y = h->sectionViewportPosition(row - 1) + h->sectionSize(row - 1) / 2;
        return {h->width() / 2, y};
    }
    return m_view->visualRect(m_model->index(row - 1, col - 1)).center();
}

bool SpreadGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press sent to the view object is reported before the view handles it, and the
    // event is not consumed.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
    }
    return QWidget::eventFilter(watched, event);
}

void SpreadGrid::changeEvent(QEvent *event)
{
    // Pixel widths depend on the digit width of the font, so a font change converts every column
    // width and the row header width again.
    if (event->type() == QEvent::FontChange) {
        for (int c = 1; c <= m_maxCols; ++c)
            applyColumnWidth(c);
        SetRowHeaderWidth(m_rowHeaderChars);
    }
    QWidget::changeEvent(event);
}
