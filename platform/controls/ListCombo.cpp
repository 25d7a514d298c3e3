/*
 * Presents the rows of the ListControl model in a QComboBox, either as a fixed list or as an
 * editable field. The popup is a header-less QTreeView, so several columns can show, while the
 * combo itself shows the text column. m_textBefore holds the last text reported, and Change fires
 * only when Text() differs from it. Index changes made on the widget's own behalf go through
 * signal blockers and keep any typed text. beforeStructureChange and afterStructureChange work as
 * a pair that carries the selected row and typed text across row changes, and the locked state
 * swallows keys and clicks that would change the value.
 */
#include "platform/controls/ListCombo.h"

#include "platform/controls/VbKeys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

// The view is created without a parent. setView later gives the combo ownership of it.
ListCombo::ListCombo(QWidget *parent) : ListControl(parent), m_combo(new QComboBox(this)), m_view(new QTreeView)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    setFocusProxy(m_combo);
    setFocusPolicy(Qt::StrongFocus);
    // A non-empty placeholder keeps the combo from selecting the first row on its own.
    m_combo->setPlaceholderText(QStringLiteral(" "));
    // The combo shares the model of the ListControl base, so its rows are the list's rows.
    m_combo->setModel(model());
    m_view->header()->hide();
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_combo->setView(m_view);
    m_combo->setMaxVisibleItems(12);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->installEventFilter(this);
    connect(m_combo, &QComboBox::activated, this, &ListCombo::onActivated);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    columnsChanged();
}

QSize ListCombo::sizeHint() const
{
    return m_combo->sizeHint();
}

void ListCombo::SetStyle(int style)
{
    // The text is read before the style changes, so switching to the editable style carries it
    // into the new line edit.
    const QString text = Text();
    m_style = style == StyleDropDownCombo ? StyleDropDownCombo : StyleDropDownList;
    m_combo->setEditable(m_style == StyleDropDownCombo);
    m_combo->setModelColumn(TextColumn());
    if (m_combo->isEditable()) {
        // NoInsert keeps Enter from adding the typed text as a new row.
        m_combo->setCompleter(nullptr);  // the window does its own completion
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        // Making the combo editable creates a line edit, which needs the filter and the
        // connection. UniqueConnection prevents a second connection when the same line edit is set
        // up again.
        connectLineEdit();
        QSignalBlocker b(m_combo);
        m_combo->lineEdit()->setText(text);
    }
}

void ListCombo::connectLineEdit()
{
    QLineEdit *le = m_combo->lineEdit();
    le->installEventFilter(this);
    le->setReadOnly(m_locked);
    connect(le, &QLineEdit::textEdited, this, &ListCombo::onTextEdited, Qt::UniqueConnection);
}

int ListCombo::ListIndex() const
{
    return m_combo->currentIndex();
}

void ListCombo::setIndexSilently(int index)
{
    QSignalBlocker b(m_combo);
    if (m_combo->isEditable()) {
        QLineEdit *le = m_combo->lineEdit();
        // On an editable combo, setCurrentIndex overwrites the line edit with the row's text.
        // Worked example: with "apple" typed, selecting the row "Apple" would show "Apple", so the
        // typed text and cursor are put back.
        const QString keep = le->text();
        const int cursor = le->cursorPosition();
        m_combo->setCurrentIndex(index);
        QSignalBlocker bl(le);
        le->setText(keep);
        le->setCursorPosition(cursor);
    } else {
        m_combo->setCurrentIndex(index);
    }
}

void ListCombo::SetListIndex(int index)
{
    // Worked example: with 3 rows, an index of 5 or -2 becomes -1, which clears the selection.
    if (index < -1 || index >= ListCount())
        index = -1;
    {
        QSignalBlocker b(m_combo);
        m_combo->setCurrentIndex(index);
        if (m_combo->isEditable() && index < 0)
            m_combo->lineEdit()->clear();
    }
    // Click fires on every call, even when the row does not change. Change fires only when the
    // text differs from the last text reported.
    emit Click();
    if (Text() != m_textBefore) {
        m_textBefore = Text();
        emit Change();
    }
}

QString ListCombo::Text() const
{
    if (m_combo->isEditable())
        return m_combo->lineEdit()->text();
    const int i = m_combo->currentIndex();
    return i < 0 ? QString() : ColText(i, TextColumn());
}

void ListCombo::SetText(const QString &text)
{
    if (!m_combo->isEditable()) {
        // In the list style, text can only select a row. Empty text clears the selection, and text
        // matching no row exactly leaves the selection as it is.
        if (text.isEmpty()) {
            if (ListIndex() >= 0)
                SetListIndex(-1);
            return;
        }
        const int row = FindRow(TextColumn(), text, SearchExact);
        if (row >= 0)
            SetListIndex(row);
        return;
    }
    QLineEdit *le = m_combo->lineEdit();
    if (le->text() == text)
        return;
    {
        QSignalBlocker bl(le);
        le->setText(text);
    }
    // The exact match becomes the selected row, or -1 when none matches. The first row beginning
    // with the text becomes the search index.
    setIndexSilently(FindRow(TextColumn(), text, SearchExact));
    setSearchIndex(text.isEmpty() ? -1 : FindRow(TextColumn(), text, SearchBeginsWith));
    m_textBefore = text;
    emit Change();
}

void ListCombo::onTextEdited(const QString &text)
{
    // The row that matches exactly is the selected one; the first row that
    // begins with the text is what the incremental search found.
    setIndexSilently(FindRow(TextColumn(), text, SearchExact));
    setSearchIndex(text.isEmpty() ? -1 : FindRow(TextColumn(), text, SearchBeginsWith));
    m_textBefore = text;
    emit Change();
}

void ListCombo::onActivated(int index)
{
    Q_UNUSED(index);
    // While locked, a choice from the popup reports nothing.
    if (m_locked)
        return;
    emit Click();
    if (Text() != m_textBefore) {
        m_textBefore = Text();
        emit Change();
    }
}

int ListCombo::SelStart() const
{
    if (!m_combo->isEditable())
        return 0;
    const QLineEdit *le = m_combo->lineEdit();
    // With a selection, the start is the selection's start; without one, it is the cursor.
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void ListCombo::SetSelStart(int start)
{
    if (m_combo->isEditable())
        m_combo->lineEdit()->setCursorPosition(start);
}

int ListCombo::SelLength() const
{
    return m_combo->isEditable() ? int(m_combo->lineEdit()->selectedText().size()) : 0;
}

void ListCombo::SetSelLength(int length)
{
    if (!m_combo->isEditable())
        return;
    QLineEdit *le = m_combo->lineEdit();
    // The selection starts at the cursor. Worked example: with the cursor at 2, a length of 3
    // selects characters 2 to 4.
    const int start = le->cursorPosition();
    le->setSelection(start, length);
}

QString ListCombo::SelText() const
{
    return m_combo->isEditable() ? m_combo->lineEdit()->selectedText() : QString();
}

void ListCombo::SetLocked(bool locked)
{
    m_locked = locked;
    // Only the line edit can be made read-only. The list style is held by the event filter
    // instead.
    if (m_combo->isEditable())
        m_combo->lineEdit()->setReadOnly(locked);
}

void ListCombo::DropDown()
{
    if (!m_locked)
        m_combo->showPopup();
}

void ListCombo::columnsChanged()
{
    if (m_combo->modelColumn() != TextColumn()) {
        // Changing the shown column rewrites the edit text; the typed text stays.
        const QString typed = m_combo->isEditable() ? m_combo->lineEdit()->text() : QString();
        QSignalBlocker b(m_combo);
        m_combo->setModelColumn(TextColumn());
        if (m_combo->isEditable() && m_combo->currentIndex() < 0) {
            QSignalBlocker bl(m_combo->lineEdit());
            m_combo->lineEdit()->setText(typed);
        }
    }
    // Popup columns follow ListControl's hidden flags, re-read on each call.
    for (int c = 0; c < Columns(); ++c)
        m_view->setColumnHidden(c, ColumnHidden(c));
}

void ListCombo::beforeStructureChange()
{
    // A persistent index follows its row through inserts and removals. It becomes invalid if the
    // row itself is removed.
    m_keepCurrent = m_combo->currentIndex() >= 0 ? QPersistentModelIndex(model()->index(m_combo->currentIndex(), 0))
                                                 : QPersistentModelIndex();
    m_editTextBefore = m_combo->isEditable() ? m_combo->lineEdit()->text() : QString();
}

void ListCombo::afterStructureChange()
{
    columnsChanged();
    // The row is found again at its new position, or the selection is cleared if the row went
    // away.
    setIndexSilently(m_keepCurrent.isValid() ? m_keepCurrent.row() : -1);
    m_keepCurrent = QPersistentModelIndex();
    if (m_combo->isEditable() && m_combo->lineEdit()->text() != m_editTextBefore) {
        // Rows come and go; the typed text stays.
        QSignalBlocker b(m_combo->lineEdit());
        m_combo->lineEdit()->setText(m_editTextBefore);
    }
    // A selected row that vanished or moved changes Text(), and that is reported as a Change.
    if (Text() != m_textBefore) {
        m_textBefore = Text();
        emit Change();
    }
}

bool ListCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress) {
            // Key events reach the filter from both the combo and its line edit, and each is
            // reported before any locking applies.
            emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
            // While locked, keys that would change the value are swallowed: arrows, F4 and
            // printable characters. Tab and other navigation keys still pass through.
            if (m_locked
                && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down || ke->key() == Qt::Key_F4
                    || (!ke->text().isEmpty() && ke->text().at(0).isPrint())))
                return true;
        } else {
            emit KeyUp(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
        }
    } else if (event->type() == QEvent::MouseButtonPress && m_locked && watched == m_combo) {
        // A press on the combo would open the popup, so it is swallowed while the combo is locked.
        return true;
    }
    return ListControl::eventFilter(watched, event);
}
