/*
 * Combines a line edit and a drop-down arrow into a box that holds either a date or a time of day,
 * or nothing. Typed text is taken on editingFinished by commitTyped, which parses it and hands it
 * to userSet. userSet stores the value and raises Change only when the shown text differs from
 * before. Program setters (SetText, SetDate, SetTime) store the value without Change. display()
 * rewrites the line edit from Text() after every change. Up and Down step the value by a day or a
 * minute, and F4 or the button opens a calendar menu.
 */
#include "platform/controls/DateTimeEdit.h"

#include "platform/controls/ControlFormat.h"
#include "platform/controls/VbKeys.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/ui/Beep.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

DateTimeEdit::DateTimeEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(18);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateTimeEdit::commitTyped);
    connect(m_button, &QToolButton::clicked, this, &DateTimeEdit::DropDown);
}

QSize DateTimeEdit::sizeHint() const
{
    const QFontMetrics fm(m_edit->font());
    // The sample texts are taken as the widest value of each kind.
    const int w = fm.horizontalAdvance(m_kind == KindDate ? QStringLiteral("12/28/2026") : QStringLiteral("12:59 PM"));
    // The kind check reserves room for the button even before the widget is shown, while isVisible
    // still reports false.
    return {w + 16 + (m_button->isVisible() || m_kind == KindDate ? 20 : 0), m_edit->sizeHint().height()};
}

void DateTimeEdit::SetKind(int kind)
{
    // Any value other than KindTime gives a date edit.
    m_kind = kind == KindTime ? KindTime : KindDate;
    m_button->setVisible(m_kind == KindDate);
    display();
    updateGeometry();
}

void DateTimeEdit::SetDisplayFormat(const QString &format)
{
    // The format is lowered, so "H", "N" and "AM" match as well: "hh:nn AM/PM" has h and n and
    // makes a time edit, while "m/d/yyyy" has none of the markers and makes a date edit.
    const QString f = format.toLower();
    const bool isTime = f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('n')) || f.contains(QLatin1String("am"))
        || f.contains(QLatin1String("ap"));
    // A date format is not kept, because dates always show in the short date form.
    m_timeFormat = isTime ? format : QString();
    SetKind(isTime ? KindTime : KindDate);
}

QString DateTimeEdit::DisplayFormat() const
{
    if (m_kind == KindTime)
        return m_timeFormat.isEmpty() ? QStringLiteral("h:nn AM/PM") : m_timeFormat;
    return QStringLiteral("m/d/yyyy");
}

QString DateTimeEdit::Text() const
{
    if (m_kind == KindDate)
        return ControlFormat::shortDate(m_date);
    // An empty time, or a time edit with no format of its own, goes through the shared time text.
    if (!m_time.isValid() || m_timeFormat.isEmpty())
        return ControlFormat::time(m_time);
    return vb::formatTime(m_time, m_timeFormat);
}

bool DateTimeEdit::parse(const QString &text, QDate *date, QTime *time) const
{
    const QString t = text.trimmed();
    if (m_kind == KindDate) {
        // A date with a time after it ("12/14/2026 2:05 PM", "2026-12-14 00:00:00") keeps the date.
        if (ControlFormat::parseDate(t, date))
            return true;
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        // The date is tried on the text before the first space, and space > 0 needs at least one
        // character there: "12/14/2026 2:05 PM" is tried as "12/14/2026".
        return space > 0 && ControlFormat::parseDate(t.left(space), date);
    }
    if (ControlFormat::parseTime(t, time))
        return true;
    // A full date-time ("1899-12-30 14:05:00") keeps its time of day.
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    // "1899-12-30 14:05:00" is tried again as "14:05:00".
    return space > 0 && ControlFormat::parseTime(t.mid(space + 1), time);
}

bool DateTimeEdit::inRange(const QDate &date) const
{
    // An invalid bound means no limit, and both bounds are inclusive.
    return (!m_min.isValid() || date >= m_min) && (!m_max.isValid() || date <= m_max);
}

bool DateTimeEdit::SetText(const QString &text)
{
    // Blank text empties both the date and the time, whatever the kind, and succeeds without
    // Change.
    if (text.trimmed().isEmpty()) {
        m_date = QDate();
        m_time = QTime();
        display();
        return true;
    }
    QDate d;
    QTime t;
    if (!parse(text, &d, &t))
        return false;
    return m_kind == KindDate ? SetDate(d) : SetTime(t);
}

bool DateTimeEdit::SetDate(const QDate &date)
{
    // An invalid date is accepted and empties the box; a date out of range is refused and the old
    // value stays.
    if (date.isValid() && !inRange(date))
        return false;
    m_date = date;
    display();
    return true;
}

bool DateTimeEdit::SetTime(const QTime &time)
{
    // Seconds and milliseconds are dropped, so 14:05:37 is stored as 14:05; times have no range,
    // so this always succeeds.
    m_time = time.isValid() ? QTime(time.hour(), time.minute()) : QTime();
    display();
    return true;
}

void DateTimeEdit::display()
{
    m_edit->setText(Text());
}

bool DateTimeEdit::userSet(const QDate &date, const QTime &time)
{
    // Change depends on the shown text, not on the stored value. Setting the same date again
    // raises nothing, and neither does 14:05:37 over 14:05.
    const QString before = Text();
    if (m_kind == KindDate) {
        if (date.isValid() && !inRange(date))
            return false;
        m_date = date;
    } else {
        // Times are not range-checked here either.
        m_time = time.isValid() ? QTime(time.hour(), time.minute()) : QTime();
    }
    display();
    if (Text() != before)
        emit Change();
    return true;
}

void DateTimeEdit::commitTyped()
{
    if (m_readOnly)
        return;
    const QString typed = m_edit->text();
    // editingFinished also fires when focus leaves an untouched box; text equal to the current
    // value is ignored.
    if (typed == Text())
        return;
    // Blank typed text empties the value as a user change, so Change is raised only if something
    // was shown before.
    if (typed.trimmed().isEmpty()) {
        userSet(QDate(), QTime());
        return;
    }
    QDate d;
    QTime t;
    // If the parse fails or the date is out of range, the box beeps and display() puts the stored
    // value back.
    if (!parse(typed, &d, &t) || !userSet(d, t)) {
        ui::beep();
        display();  // refused: the old value comes back
    }
}

void DateTimeEdit::DropDown()
{
    // Time edits and read-only boxes have no calendar.
    if (m_readOnly || m_kind != KindDate)
        return;
    // The menu lives on the stack, and exec blocks until it closes. The calendar and the action
    // are children of the menu and go with it, which keeps the &menu capture valid.
    QMenu menu(this);
    auto *calendar = new QCalendarWidget(&menu);
    calendar->setObjectName(QStringLiteral("calendar"));
    if (m_min.isValid())
        calendar->setMinimumDate(m_min);
    if (m_max.isValid())
        calendar->setMaximumDate(m_max);
    // An empty box opens on today.
    calendar->setSelectedDate(m_date.isValid() ? m_date : Clock::today());
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendar);
    menu.addAction(action);
    // clicked covers the mouse, and activated covers Enter or a double-click. Both close the menu
    // first and then set the day as a user change.
    connect(calendar, &QCalendarWidget::clicked, &menu, [this, &menu](const QDate &date) {
        menu.close();
        userSet(date, QTime());
    });
    connect(calendar, &QCalendarWidget::activated, &menu, [this, &menu](const QDate &date) {
        menu.close();
        userSet(date, QTime());
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
}

void DateTimeEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_edit->setReadOnly(readOnly);
    // In read-only mode the arrow button is disabled as well as the text.
    m_button->setEnabled(!readOnly);
}

void DateTimeEdit::SetBackColor(const QColor &color)
{
    // Only the line edit's Base colour changes; the button keeps its own palette.
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, color);
    m_edit->setPalette(p);
}

bool DateTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // KeyDown is raised for every key press before any handling, even in read-only mode.
        emit KeyDown(VbKeys::keyCode(ke), VbKeys::shiftState(ke));
        if (!m_readOnly && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
            // Text still being typed is committed first, so the step applies to it: typing
            // "12/14/2026" and pressing Up gives 12/15/2026.
            commitTyped();
            const int step = ke->key() == Qt::Key_Up ? 1 : -1;
            if (m_kind == KindDate) {
                // An empty value does not move, but the arrow key is still consumed.
                if (m_date.isValid())
                    userSet(m_date.addDays(step), QTime());
            } else if (m_time.isValid()) {
                // QTime::addSecs wraps at midnight, so Up from 23:59 gives 00:00.
                userSet(QDate(), m_time.addSecs(60 * step));
            }
            // The arrow key is consumed so the line edit does not also move its cursor.
            return true;
        }
        // Only plain F4 is taken; F4 with a modifier reaches the line edit.
        if (ke->key() == Qt::Key_F4 && ke->modifiers() == Qt::NoModifier) {
            DropDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
