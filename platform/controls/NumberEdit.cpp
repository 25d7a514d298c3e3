/*
 * Edits a number held as a Currency value, with m_empty meaning no value. Outside editing the box
 * shows shownText, a currency or number format. Focus-in sets m_editing and switches to the plain
 * form to type in. The validator checks every edit through checkNumberInput, and onEdited keeps an
 * acceptable entry in m_typed. Commit moves that entry into m_value and raises Change: at once
 * when no further key could change it, otherwise on Return or when leaving the box. SetValue,
 * SetText and Clear drop m_typed and raise no Change, and keys that would complete a number out of
 * range are refused with a message.
 */
#include "platform/controls/NumberEdit.h"

#include "platform/controls/ControlFormat.h"
#include "platform/controls/VbKeys.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <cmath>

class NumberValidator : public QValidator {
public:
    // Reads the owner's decimals and limits on each call, so later changes apply at once.
    NumberValidator(NumberEdit *owner) : QValidator(owner), m_owner(owner) {}
    State validate(QString &input, int &) const override
    {
        return validatorState(checkNumberInput(input, m_owner->m_decimals, m_owner->m_min, m_owner->m_max, nullptr));
    }

private:
    NumberEdit *m_owner;
};

NumberEdit::NumberEdit(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setValidator(new NumberValidator(this));
    // The filter handles focus and keys for the line edit.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, &NumberEdit::onEdited);
}

// The widest text a value of the range can show, as shown and as typed; every digit is
// measured as the font's widest, so no value between the limits comes out wider.
int NumberEdit::widestTextWidth() const
{
    const QFontMetrics fm(m_edit->font());
    // Each digit is measured so that every digit can be counted at the widest one's width.
    QChar widestDigit = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(d);
    int widest = 0;
    // Both limits are measured because either may be wider: a minimum of -1000 outgrows a maximum
    // of 5.
    for (const Currency limit : {m_min, m_max}) {
        for (QString text : {shownText(limit), ControlFormat::plain(limit, m_decimals)}) {
            for (QChar &c : text)
                if (c.isDigit())
                    c = widestDigit;
            widest = std::max(widest, fm.horizontalAdvance(text));
        }
    }
    return widest;
}

QSize NumberEdit::sizeHint() const
{
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    // The frame counts only when the line edit draws one.
    option.lineWidth =
        m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = m_edit->textMargins();
    // The line edit keeps 2 pixels either side of its text and one for the cursor.
    const int text = widestTextWidth() + 2 * 2 + 2 + margins.left() + margins.right();
    const QSize hint = m_edit->sizeHint();
    const QSize needed = m_edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                           QSize(text, QFontMetrics(m_edit->font()).height()), m_edit);
    // Width from the style for the widest text, height from the line edit's own hint.
    return {needed.width(), hint.height()};
}

QSize NumberEdit::minimumSizeHint() const
{
    // Layouts cannot squeeze the box below its widest value.
    return sizeHint();
}

void NumberEdit::SetDecimals(int decimals)
{
    // Held to 0..4: 7 becomes 4.
    m_decimals = qBound(0, decimals, 4);
    display();
    updateGeometry();
}

void NumberEdit::SetStyle(int style)
{
    // Any value but StyleCurrency means the number style.
    m_style = style == StyleCurrency ? StyleCurrency : StyleNumber;
    if (m_style == StyleCurrency) {
        m_thousands = true;
        // Currency forces grouping and at least two decimals; more than two are kept.
        if (m_decimals < 2)
            m_decimals = 2;
    }
    display();
    updateGeometry();
}

void NumberEdit::SetThousands(bool thousands)
{
    m_thousands = thousands;
    display();
    updateGeometry();
}

void NumberEdit::SetDisplayFormat(const QString &format)
{
    const QString f = format.trimmed();
    // "currency", or any $ in the format, chooses the currency style, and the rest of the format
    // is ignored.
    if (f.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0 || f.contains(QLatin1Char('$'))) {
        SetStyle(StyleCurrency);
        return;
    }
    m_style = StyleNumber;
    m_thousands = f.contains(QLatin1Char(','));
    const qsizetype dot = f.indexOf(QLatin1Char('.'));
    // "#,##0.00" gives thousands on, point at 5, and 8 - 5 - 1 = 2 decimals. "0." gives 0, and
    // "0.000000" is held to 4.
    m_decimals = dot < 0 ? 0 : qBound(0, int(f.size() - dot - 1), 4);
    display();
    updateGeometry();
}

void NumberEdit::SetMinValue(double value)
{
    m_min = Currency::fromDouble(value);
    // The width depends on the limits, so the layout is told.
    updateGeometry();
}

void NumberEdit::SetMaxValue(double value)
{
    m_max = Currency::fromDouble(value);
    updateGeometry();
}

void NumberEdit::SetRange(double min, double max)
{
    // Each one-limit setter updates the geometry itself.
    SetMinValue(min);
    SetMaxValue(max);
}

void NumberEdit::SetRange(Currency min, Currency max)
{
    m_min = min;
    m_max = max;
    updateGeometry();
}

qint32 NumberEdit::LongValue() const
{
    // Empty reads as 0; other values round half away from zero.
    return m_empty ? 0 : qint32(std::llround(m_value.toDouble()));
}

bool NumberEdit::SetValue(double value)
{
    // Values that are not finite, or beyond 1e14 either way, are refused before conversion,
    // leaving the value as it was.
    if (!std::isfinite(value) || std::fabs(value) > 1e14)
        return false;
    return SetValue(Currency::fromDouble(value));
}

bool NumberEdit::SetValue(Currency value)
{
    // Out of range: returns false with nothing changed.
    if (value < m_min || value > m_max)
        return false;
    // A pending typed entry is dropped so a later Commit cannot overwrite this value.
    m_typed.reset();
    m_value = value;
    m_empty = false;
    display();
    return true;
}

void NumberEdit::Clear()
{
    m_typed.reset();
    m_empty = true;
    m_value = Currency();
    display();
}

QString NumberEdit::shownText() const
{
    return m_empty ? QString() : shownText(m_value);
}

QString NumberEdit::shownText(Currency value) const
{
    if (m_style == StyleCurrency)
        return ControlFormat::currency(value);
    return ControlFormat::number(value, m_decimals, m_thousands);
}

QString NumberEdit::editText() const
{
    return m_empty ? QString() : ControlFormat::plain(m_value, m_decimals);
}

void NumberEdit::CommitFocused()
{
    // Focus sits on the inner line edit, so the box is its parent. Nothing happens when the focus
    // is in another kind of widget or nowhere.
    const QWidget *focus = QApplication::focusWidget();
    if (auto *box = focus ? qobject_cast<NumberEdit *>(focus->parentWidget()) : nullptr)
        box->Commit();
}

QString NumberEdit::Text() const
{
    return shownText();
}

bool NumberEdit::SetText(const QString &text)
{
    // Blank or all spaces clears the value and counts as success.
    if (text.trimmed().isEmpty()) {
        Clear();
        return true;
    }
    Currency v;
    // Text that does not parse returns false and keeps the value.
    if (!ControlFormat::parseNumber(text, &v))
        return false;
    return SetValue(v);
}

void NumberEdit::display()
{
    QSignalBlocker b(m_edit);
    // The plain form while editing, the formatted form otherwise, set with signals blocked.
    m_edit->setText(m_editing ? editText() : shownText());
}

QValidator::State validatorState(NumberInput input)
{
    switch (input) {
    case NumberInput::Acceptable:
        return QValidator::Acceptable;
    case NumberInput::Intermediate:
        return QValidator::Intermediate;
    default:
        return QValidator::Invalid;
    }
}

NumberInput checkNumberInput(const QString &text, int decimals, Currency min, Currency max, Currency *value)
{
    // Captures sign, whole digits and fraction digits. No plus sign, spaces, separators or
    // exponent match.
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return NumberInput::Invalid;
    // A minus is refused when the range has no negatives.
    if (m.captured(1) == QLatin1String("-") && min >= Currency())
        return NumberInput::Invalid;  // no negative numbers in this range
    // With 2 decimals "1.234" fails; with 0 decimals any point fails.
    if (m.captured(3).size() > decimals || (decimals == 0 && text.contains(QLatin1Char('.'))))
        return NumberInput::Invalid;
    if (m.captured(2).size() > 14)
        return NumberInput::Invalid;
    if (m.captured(2).isEmpty() && m.captured(3).isEmpty())
        return NumberInput::Intermediate;  // "", "-", "." and "-."
    Currency v;
    if (!ControlFormat::parseNumber(text, &v))
        return NumberInput::Invalid;
    if (value)
        *value = v;
    // Range 10..99: "5" is Intermediate, "100" is Invalid. With a maximum of -10, "-5" is
    // Intermediate.
    if (v >= min && v <= max)
        return NumberInput::Acceptable;
    // More digits make a number larger in size: a positive number below the
    // minimum (or a negative one above the maximum) may still get into range.
    if (v > Currency() && v < min)
        return NumberInput::Intermediate;
    if (v < Currency() && v > max)
        return NumberInput::Intermediate;
    return NumberInput::Invalid;
}

bool isPastRange(const QString &text, int decimals, Currency min, Currency max)
{
    // The capture here is the fraction, and at least one whole digit is required, so "-" and "."
    // never count.
    static const QRegularExpression re(QStringLiteral("^-?\\d+(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || m.captured(1).size() > decimals || (decimals == 0 && text.contains(QLatin1Char('.'))))
        return false;  // not a number of this box at all: refused without a word
    // Range 0..100: "150" is past the range. "-5" is too, because the minus is refused.
    return checkNumberInput(text, decimals, min, max, nullptr) == NumberInput::Invalid;
}

QString numberRangeMessage(Currency min, Currency max, bool money)
{
    // Money shows the sign before $, then the size with two decimals and grouping.
    const auto limit = [money](Currency v) {
        if (money)
            return (v < Currency() ? QStringLiteral("-$") : QStringLiteral("$"))
                + ControlFormat::number(v < Currency() ? Currency() - v : v, 2, true);
        int decimals = 0;
        Currency shown;
        // Uses the fewest decimals, up to 4, whose plain text parses back to the limit: 2.5 cannot
        // come back with 0 decimals, so 1 is used.
        while (decimals < 4 && !(ControlFormat::parseNumber(ControlFormat::plain(v, decimals), &shown) && shown == v))
            ++decimals;
        return ControlFormat::number(v, decimals, true);
    };
    return QStringLiteral("Enter a number from %1 to %2.").arg(limit(min), limit(max));
}

bool refuseKeyPastRange(const QLineEdit &edit, const QKeyEvent &key, int decimals, Currency min, Currency max,
                        bool money)
{
    // Read-only boxes, keys without printable text, and shortcuts are left to the line edit.
    if (edit.isReadOnly() || key.text().isEmpty() || !key.text().at(0).isPrint()
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // The text the key would make, typed where the cursor is (over the selection).
    QString text = edit.text();
    int at = edit.cursorPosition();
    if (edit.hasSelectedText()) {
        at = edit.selectionStart();
        text.remove(at, edit.selectedText().size());
    }
    // Cursor after "12" in range 0..100 with the key 3 makes "123", which is past the range.
    if (!isPastRange(text.insert(at, key.text()), decimals, min, max))
        return false;
    // The message is shown and then the key is eaten.
    vb::MsgBox(numberRangeMessage(min, max, money), vb::vbOKOnly | vb::vbInformation);
    return true;
}

void NumberEdit::onEdited(const QString &text)
{
    Currency v;
    if (checkNumberInput(text, m_decimals, m_min, m_max, &v) != NumberInput::Acceptable) {
        m_typed.reset();  // empty or unfinished: leaving the box keeps the value
        return;
    }
    m_typed = v;
    // Commits without waiting when no further key could change the value.
    if (isWhole(text, v))
        Commit();
}

bool NumberEdit::isWhole(const QString &text, Currency value) const
{
    const bool point = text.contains(QLatin1Char('.'));
    // Tries every digit appended, plus a point and a digit when no point was typed and decimals
    // are allowed. Range 0..100, 0 decimals: "10" can become 100, so it waits; for "50", "500" to
    // "509" are all Invalid, so it commits. With 2 decimals, "5.12" cannot grow, so it commits.
    for (char d = '0'; d <= '9'; ++d) {
        QStringList longer{text + QLatin1Char(d)};
        if (!point && m_decimals > 0)
            longer << text + QLatin1Char('.') + QLatin1Char(d);
        for (const QString &t : longer) {
            Currency v;
            const NumberInput input = checkNumberInput(t, m_decimals, m_min, m_max, &v);
            if (input == NumberInput::Intermediate || (input == NumberInput::Acceptable && v != value))
                return false;
        }
    }
    return true;
}

void NumberEdit::Commit()
{
    // Nothing typed since the last commit.
    if (!m_typed)
        return;
    const Currency v = *m_typed;
    m_typed.reset();
    // The same value raises no Change, but a first value after empty always does, even 0.
    if (!m_empty && v == m_value)
        return;
    m_value = v;
    m_empty = false;
    emit Change();
}

void NumberEdit::SetReadOnly(bool readOnly)
{
    // The event filter reads this to skip editing.
    m_readOnly = readOnly;
    m_edit->setReadOnly(readOnly);
}

bool NumberEdit::TabStop() const
{
    // Counts as a tab stop while the line edit's policy includes tab focus.
    return m_edit->focusPolicy() & Qt::TabFocus;
}

void NumberEdit::SetTabStop(bool tabStop)
{
    // Both widgets are set because the wrapper hands its focus to the line edit. ClickFocus still
    // lets a click focus the box.
    m_edit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void NumberEdit::SetBackColor(const QColor &color)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, color);
    m_edit->setPalette(p);
}

QColor NumberEdit::BackColor() const
{
    return m_edit->palette().color(QPalette::Base);
}

bool NumberEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Back from a message or another window, the typing goes on where it was.
            if (!m_readOnly && !m_editing) {
                m_editing = true;
                display();
                // Selected so the first key replaces the whole number.
                m_edit->selectAll();
            }
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason)
                break;  // a message or another window: the user has not left the box
            // Taken before either early exit below, so an entry is kept even when a popup takes
            // the focus.
            Commit();
            if (reason == Qt::PopupFocusReason)
                break;  // a menu opened over the box; its command reads the value taken
            // An unfinished entry ("-", or a number still below the minimum) is dropped.
            m_typed.reset();
            // Back to the formatted text.
            m_editing = false;
            display();
            break;
        }
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            // KeyDown is raised for every key, read-only included.
            emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
            if (m_readOnly)
                break;
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                // Return commits, and the key still goes on to the line edit.
                Commit();
                break;
            }
            // Returning true eats the key so the line edit never sees it.
            if (refuseKeyPastRange(*m_edit, *ke, m_decimals, m_min, m_max, m_style == StyleCurrency))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

LongEdit::LongEdit(QWidget *parent) : NumberEdit(parent)
{
    SetDecimals(0);
    // The full signed 32-bit range with no decimals.
    SetRange(-2147483648.0, 2147483647.0);
}

DoubleEdit::DoubleEdit(QWidget *parent) : NumberEdit(parent)
{
    SetDecimals(2);
}

CurrencyEdit::CurrencyEdit(QWidget *parent) : NumberEdit(parent)
{
    // Currency style, then 14 whole digits either way.
    SetStyle(StyleCurrency);
    SetRange(-99999999999999.0, 99999999999999.0);
}
