/*
 * Turns a mask into slots, one per shown character, each a literal or a placeholder, with m_chars
 * holding the entered character of each slot (null when empty). Because each slot renders as
 * exactly one character, cursor positions and slot indexes are the same numbers. render builds the
 * shown text from literals, entries and the prompt. setChars is the one path that stores new
 * entries, renders them and raises Change. With slots, keys go to handleKey, which edits a copy of
 * m_chars and hands it to setChars. With no slots the line edit works as usual, and onPlainEdited
 * raises Change.
 */
#include "platform/controls/MaskEdit.h"

#include "platform/controls/VbKeys.h"
#include "platform/ui/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

class MaskLineEdit : public QLineEdit {
public:
    MaskLineEdit(MaskEdit *owner) : QLineEdit(owner), m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // KeyDown is raised for every key, before any refusal or read-only check.
        emit m_owner->KeyDown(VbKeys::keyCode(event), VbKeys::shiftState(event));
        // handleKey returning false passes navigation and shortcuts on to the line edit.
        if (m_owner->m_slots.isEmpty() || !m_owner->handleKey(event))
            QLineEdit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // A mouse click keeps its own position; mouseReleaseEvent places that cursor.
        if (!m_owner->m_slots.isEmpty() && event->reason() != Qt::MouseFocusReason) {
            // Start at the first empty place, as people expect when tabbing in.
            int pos = 0;
            // Stops at the first empty placeholder. Mask "##-##" with "12" entered gives pos 3. If
            // every place is filled, pos ends past the last slot and the cursor goes to the end.
            for (int i = 0; i < m_owner->m_slots.size(); ++i) {
                if (!m_owner->m_slots[i].literal && m_owner->m_chars[i].isNull()) {
                    pos = i;
                    break;
                }
                pos = i + 1;
            }
            setCursorPosition(m_owner->nextSlot(pos) < 0 ? int(text().size()) : m_owner->nextSlot(pos));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        // A drag selection is left as made.
        if (!m_owner->m_slots.isEmpty() && !hasSelectedText()) {
            // A click into the empty rest of the box starts where the filled part ends: typed
            // at the end of the mask the keys would be refused, typed further on they would
            // leave blanks in front.
            int p = m_owner->nextSlot(cursorPosition());
            const int open = m_owner->openSlot();
            // Mask "###" with only slot 0 filled: a click at 2 moves to slot 1. A click at 0
            // stays, so earlier places can still be edited.
            if (open >= 0 && (p < 0 || p > open))
                p = open;
            if (p >= 0)
                setCursorPosition(p);
        }
    }

private:
    MaskEdit *m_owner;
};

MaskEdit::MaskEdit(QWidget *parent) : QWidget(parent), m_edit(new MaskLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // The wrapper hands focus to the line edit, which fills it.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_edit, &QLineEdit::textEdited, this, &MaskEdit::onPlainEdited);
}

QSize MaskEdit::sizeHint() const
{
    const QFontMetrics fm(m_edit->font());
    // Room for every slot plus two characters, never less than 12 zero widths.
    const int chars = qMax(12, int(m_slots.size()) + 2);
    return {fm.horizontalAdvance(QLatin1Char('0')) * chars + 12, m_edit->sizeHint().height()};
}

void MaskEdit::parseMask()
{
    m_slots.clear();
    int caseConv = 0;
    // > and < make no slot and apply to every later placeholder. After the first one, conversion
    // only switches between upper and lower.
    for (qsizetype i = 0; i < m_mask.size(); ++i) {
        const QChar c = m_mask.at(i);
        Slot s;
        // A backslash as the last mask character has nothing to escape and falls through to become
        // a literal backslash.
        if (c == QLatin1Char('\\') && i + 1 < m_mask.size()) {
            s.literal = true;
            s.ch = m_mask.at(++i);
        } else if (c == QLatin1Char('>')) {
            caseConv = 1;
            continue;
        } else if (c == QLatin1Char('<')) {
            caseConv = -1;
            continue;
        } else if (QStringLiteral("#9Aa?&C").contains(c)) {
            s.ch = c;
            s.caseConv = caseConv;
        } else {
            s.literal = true;
            s.ch = c;
        }
        m_slots.append(s);
    }
}

bool MaskEdit::accepts(const Slot &slot, QChar c) const
{
    // & and C, and any kind not listed, take any printable character. A and a accept the same
    // characters.
    switch (slot.ch.unicode()) {
    case '#':
    case '9':
        return c.isDigit();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    case '?':
        return c.isLetter();
    default:
        return c.isPrint();
    }
}

QChar MaskEdit::convert(const Slot &slot, QChar c) const
{
    if (slot.caseConv > 0)
        return c.toUpper();
    if (slot.caseConv < 0)
        return c.toLower();
    return c;
}

int MaskEdit::nextSlot(int pos) const
{
    // A negative pos searches from slot 0.
    for (int i = qMax(0, pos); i < m_slots.size(); ++i)
        if (!m_slots[i].literal)
            return i;
    return -1;
}

int MaskEdit::openSlot() const
{
    int lastFilled = -1;
    for (int i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].literal && !m_chars[i].isNull())
            lastFilled = i;
    // Gaps before the last filled place are passed over: "###" with only slot 2 filled gives -1.
    return nextSlot(lastFilled + 1);
}

int MaskEdit::prevSlot(int pos) const
{
    // A pos past the end searches from the last slot.
    for (int i = qMin(pos, int(m_slots.size())) - 1; i >= 0; --i)
        if (!m_slots[i].literal)
            return i;
    return -1;
}

void MaskEdit::render(int cursor)
{
    QString shown;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].literal)
            shown += m_slots[i].ch;
        else
            shown += m_chars[i].isNull() ? m_prompt : m_chars[i];
    }
    // Blocked so the program's setText raises no signals; setChars alone raises Change.
    QSignalBlocker b(m_edit);
    m_edit->setText(shown);
    if (cursor >= 0)
        m_edit->setCursorPosition(cursor);
}

void MaskEdit::setChars(const QList<QChar> &chars, int cursor, bool notify)
{
    // Compared before storing; the render still happens, so the cursor moves even when nothing
    // changed.
    const bool changed = chars != m_chars;
    m_chars = chars;
    render(cursor);
    if (changed && notify)
        emit Change();
}

// A value character the placeholder refuses is dropped, not moved on, so "(555) 12" in "(###) ###"
// fills 5, 5, 5, 1, 2. An & or C place takes a literal as an entry. Characters past the last
// placeholder are dropped, and endPos becomes the slot count when all fit.
void MaskEdit::layIn(const QString &value, int from, QList<QChar> &chars, int *endPos) const
{
    int slot = nextSlot(from);
    for (QChar c : value) {
        // A literal of the mask typed or pasted at its place is skipped over.
        if (slot < 0)
            break;
        if (!accepts(m_slots[slot], c))
            continue;
        chars[slot] = convert(m_slots[slot], c);
        slot = nextSlot(slot + 1);
    }
    if (endPos)
        *endPos = slot < 0 ? int(m_slots.size()) : slot;
}

void MaskEdit::SetMask(const QString &mask)
{
    // Read before parseMask, because ClipText walks the old slots.
    const QString kept = ClipText();
    m_mask = mask;
    parseMask();
    // A mask that is empty, or made only of > and <, goes back to a plain edit box holding the old
    // value, with no Change.
    if (m_slots.isEmpty()) {
        QSignalBlocker b(m_edit);
        m_edit->setText(kept);
        m_chars.clear();
        updateGeometry();
        return;
    }
    // Fresh null entries sized to the new slots.
    m_chars = QList<QChar>(m_slots.size());
    QList<QChar> chars = m_chars;
    layIn(kept, 0, chars, nullptr);
    m_chars = chars;
    // -1 leaves the cursor where setText puts it.
    render(-1);
    updateGeometry();
}

void MaskEdit::SetPromptChar(const QString &prompt)
{
    // Only the first character is used.
    m_prompt = prompt.isEmpty() ? QLatin1Char(' ') : prompt.at(0);
    if (!m_slots.isEmpty())
        render(m_edit->cursorPosition());
}

QString MaskEdit::ClipText() const
{
    if (m_slots.isEmpty())
        return m_edit->text();
    QString out;
    for (int i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].literal && !m_chars[i].isNull())
            out += m_chars[i];
    return out;
}

QString MaskEdit::Text() const
{
    return m_edit->text();
}

void MaskEdit::SetValue(const QString &value)
{
    if (m_slots.isEmpty()) {
        // Change is raised only when the text differs.
        if (m_edit->text() == value)
            return;
        QSignalBlocker b(m_edit);
        m_edit->setText(value);
        emit Change();
        return;
    }
    QList<QChar> chars(m_slots.size());
    layIn(value, 0, chars, nullptr);
    // Program-set values leave the cursor at the start.
    setChars(chars, 0, true);
}

void MaskEdit::SetText(const QString &text)
{
    // The text is taken place by place only if it has the mask's length and the same literals at
    // each literal slot. With "##-##", "12-34" qualifies, but "1234" is laid in as a value.
    if (m_slots.isEmpty() || text.size() != m_slots.size()) {
        SetValue(text);
        return;
    }
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].literal && text.at(i) != m_slots[i].ch) {
            SetValue(text);
            return;
        }
    }
    QList<QChar> chars(m_slots.size());
    for (int i = 0; i < m_slots.size(); ++i) {
        const QChar c = text.at(i);
        // The prompt character means empty. A refused character leaves its place empty instead of
        // shifting later ones.
        if (!m_slots[i].literal && c != m_prompt && accepts(m_slots[i], c))
            chars[i] = convert(m_slots[i], c);
    }
    setChars(chars, 0, true);
}

bool MaskEdit::ReadOnly() const
{
    return m_edit->isReadOnly();
}
void MaskEdit::SetReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

void MaskEdit::SetBackColor(const QColor &color)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, color);
    m_edit->setPalette(p);
}

void MaskEdit::SetMaxLength(int length)
{
    // Zero or less restores QLineEdit's default of 32767.
    m_edit->setMaxLength(length > 0 ? length : 32767);
}

void MaskEdit::onPlainEdited(const QString &)
{
    // With a mask, render changes the text with signals blocked and setChars raises Change, so
    // this serves the plain box.
    if (m_slots.isEmpty())
        emit Change();
}

// Returns true when the key was dealt with here. Every edit works on a copy of m_chars and goes
// through setChars.
bool MaskEdit::handleKey(QKeyEvent *event)
{
    const bool readOnly = m_edit->isReadOnly();
    int pos = m_edit->cursorPosition();
    const int selStart = m_edit->hasSelectedText() ? m_edit->selectionStart() : -1;
    const int selEnd = selStart < 0 ? -1 : selStart + int(m_edit->selectedText().size());
    auto clearRange = [&](QList<QChar> &chars, int from, int to) {
        for (int i = from; i < to && i < chars.size(); ++i)
            chars[i] = QChar();
    };

    // Checked before the printable-text test, because Ctrl+V carries Ctrl and would otherwise be
    // passed on. A paste into a read-only box is swallowed. The cursor ends after the last
    // character taken.
    if (event->matches(QKeySequence::Paste)) {
        if (readOnly)
            return true;
        QList<QChar> chars = m_chars;
        const int from = selStart >= 0 ? selStart : pos;
        if (selStart >= 0)
            clearRange(chars, selStart, selEnd);
        int end = 0;
        layIn(QApplication::clipboard()->text(), from, chars, &end);
        setChars(chars, end, true);
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        // With no selection, or in a read-only box, the key goes on to the line edit.
        if (readOnly || selStart < 0)
            return false;
        m_edit->copy();
        QList<QChar> chars = m_chars;
        clearRange(chars, selStart, selEnd);
        setChars(chars, selStart, true);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        if (readOnly)
            return true;
        QList<QChar> chars = m_chars;
        // Literal slots in the range are cleared too, but render shows the literal whatever the
        // entry holds.
        if (selStart >= 0) {
            clearRange(chars, selStart, selEnd);
            setChars(chars, selStart, true);
        } else {
            // Backspace clears the slot before the caret, Delete the one after it.
            const int p = event->key() == Qt::Key_Backspace ? prevSlot(pos) : nextSlot(pos);
            // With no placeholder on that side the key is still consumed, with no change.
            if (p >= 0) {
                chars[p] = QChar();
                setChars(chars, p, true);
            }
        }
        return true;
    }
    default:
        break;
    }
    const QString t = event->text();
    if (t.isEmpty() || !t.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;  // navigation and shortcuts work as in any edit box
    if (readOnly)
        return true;
    QList<QChar> chars = m_chars;
    // Typing over a selection first empties it, then types at its start.
    if (selStart >= 0) {
        clearRange(chars, selStart, selEnd);
        pos = selStart;
    }
    const QChar c = t.at(0);
    // Typing the literal that stands at the cursor steps over it.
    if (pos < m_slots.size() && m_slots[pos].literal && m_slots[pos].ch == c) {
        setChars(chars, pos + 1, true);
        return true;
    }
    const int slot = nextSlot(pos);
    // A refused key beeps. A selection stays cleared; with none, nothing changes.
    if (slot < 0 || !accepts(m_slots[slot], c)) {
        ui::beep();
        if (selStart >= 0)
            setChars(chars, selStart, true);
        return true;
    }
    // Literals before the place are jumped: in "(###)", typing 5 at 0 fills slot 1 and moves the
    // cursor to 2.
    chars[slot] = convert(m_slots[slot], c);
    const int next = nextSlot(slot + 1);
    // Filling the last placeholder puts the cursor at the end.
    setChars(chars, next < 0 ? int(m_slots.size()) : next, true);
    return true;
}
