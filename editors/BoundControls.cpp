/*
 * Creates the controls of a record window, each a child of m_owner named after the given name, and
 * ties its change or click signal to a write callback wrapped by vb::guard under a
 * "<form>.<name>_<event>" name built by procedure. Every handler reads m_bLoading when the signal
 * arrives, not when it is connected, so values the window sets while filling are not written back,
 * while the user's later edits are. Connections take m_owner as their context object, so Qt drops
 * them when the owner is destroyed. memoBox keeps its own length limit, and label names itself
 * after its buddy.
 */
#include "editors/BoundControls.h"

#include "editors/CodeList.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

BoundControls::BoundControls(QWidget *owner, QString formName, QString timeFormat)
    : m_owner(owner), m_formName(std::move(formName)), m_timeFormat(std::move(timeFormat))
{
}

QString BoundControls::procedure(const QString &what) const
{
    // For formName "frmEmployee" and what "txtName_Change" the result is
    // "frmEmployee.txtName_Change".
    return m_formName + QLatin1Char('.') + what;
}

QLineEdit *BoundControls::textBox(const char *name, int maxLength, std::function<void(const QString &)> write)
{
    auto *e = new QLineEdit(m_owner);
    e->setObjectName(QString::fromLatin1(name));
    // Zero or a negative maxLength leaves the line edit at Qt's default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (write)
        QObject::connect(e, &QLineEdit::textChanged, m_owner,
                         vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                                   [this, write = std::move(write)](const QString &text) {
                                       if (!m_bLoading)
                                           write(text);
                                   }));
    return e;
}

QPlainTextEdit *BoundControls::memoBox(const char *name, int maxLength, std::function<void(const QString &)> write)
{
    auto *e = new QPlainTextEdit(m_owner);
    e->setObjectName(QString::fromLatin1(name));
    // Tab moves the focus on instead of typing a tab, as in the one-line boxes.
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Connected even without a write function, because the length limit below must hold for every
    // memo box.
    QObject::connect(e, &QPlainTextEdit::textChanged, m_owner,
                     vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                               [this, e, maxLength, write = std::move(write)] {
                                   QString text = e->toPlainText();
                                   // Example: maxLength 5 and a paste that makes "abcdefg": the
                                   // text is cut to "abcde", setPlainText raises textChanged
                                   // again, and that nested call, now within the limit, does the
                                   // write; returning here keeps the longer text from being
                                   // written as well.
                                   if (maxLength > 0 && text.size() > maxLength) {
                                       // The box holds at most maxLength characters, as a limited text box does.
                                       text.truncate(maxLength);
                                       // setPlainText moves the cursor, so it is put back at the
                                       // end of the kept text afterwards.
                                       QTextCursor c = e->textCursor();
                                       e->setPlainText(text);
                                       c.setPosition(int(text.size()));
                                       e->setTextCursor(c);
                                       return;
                                   }
                                   // write is tested here because the connect above did not test
                                   // it.
                                   if (!m_bLoading && write)
                                       write(text);
                               }));
    return e;
}

MaskEdit *BoundControls::maskBox(const char *name, const QString &mask, std::function<void(const QString &)> write)
{
    auto *e = new MaskEdit(m_owner);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMask(mask);
    if (write)
        QObject::connect(e, &MaskEdit::Change, m_owner,
                         vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                                   [this, e, write = std::move(write)] {
                                       if (!m_bLoading)
                                           write(e->ClipText());
                                   }));
    return e;
}

CheckBox *BoundControls::checkBox(const char *name, const QString &caption, std::function<void(int)> write)
{
    auto *c = new CheckBox(caption, m_owner);
    c->setObjectName(QString::fromLatin1(name));
    if (write)
        QObject::connect(c, &CheckBox::Click, m_owner,
                         vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Click")),
                                   [this, c, write = std::move(write)] {
                                       // The handler reads c->Value() after the click, so write
                                       // gets the box's new state as an int.
                                       if (!m_bLoading)
                                           write(c->Value());
                                   }));
    return c;
}

NumberEdit *BoundControls::numberBox(NumberEdit *edit, const char *name, double min, double max,
                                     std::function<void(const NumberEdit &)> write)
{
    // The caller constructs the edit, so its exact NumberEdit type is the caller's choice; here it
    // is only parented to m_owner, named and given its range.
    edit->setParent(m_owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetRange(min, max);
    if (write)
        QObject::connect(edit, &NumberEdit::Change, m_owner,
                         vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                                   [this, edit, write = std::move(write)] {
                                       // write gets the edit itself and reads whichever of its
                                       // values it needs.
                                       if (!m_bLoading)
                                           write(*edit);
                                   }));
    return edit;
}

DateTimeEdit *BoundControls::dateBox(const char *name, std::function<void(const QString &)> write, bool time)
{
    auto *d = new DateTimeEdit(m_owner);
    d->setObjectName(QString::fromLatin1(name));
    // Time boxes use the edit's own time kind when the constructor got no time format, and that
    // display format otherwise; a box with time false keeps its defaults.
    if (time && m_timeFormat.isEmpty())
        d->SetKind(DateTimeEdit::KindTime);
    else if (time)
        d->SetDisplayFormat(m_timeFormat);
    // The edit tells only the user's changes, so loading writes nothing back.
    if (write)
        QObject::connect(d, &DateTimeEdit::Change, m_owner,
                         vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                                   [this, d, write = std::move(write)] {
                                       if (!m_bLoading)
                                           write(d->Text());
                                   }));
    return d;
}

QPushButton *BoundControls::button(const char *name, const QString &caption, std::function<void()> onClick)
{
    auto *b = new QPushButton(caption, m_owner);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog a push button is an auto-default button by default, so Enter would press it;
    // turning that off keeps Enter from running this command.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, m_owner,
                     vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Click")), std::move(onClick)));
    return b;
}

QLabel *BoundControls::label(const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, m_owner);
    if (buddy) {
        // "lbl" and the control's name without its kind prefix (txt, amsk, acbo ...).
        const QString name = buddy->objectName();
        // Skips the leading lower-case letters of the buddy's name: "txtLastName" gives
        // "lblLastName", "amskPhone" gives "lblPhone", and a name that is all lower case gives
        // just "lbl".
        int i = 0;
        while (i < name.size() && name.at(i).isLower())
            ++i;
        l->setObjectName(QStringLiteral("lbl") + name.mid(i));
        l->setBuddy(buddy);
    }
    return l;
}

ListCombo *BoundControls::codeList(const char *name, const char *event, std::function<void(const QString &)> write)
{
    auto *l = new ListCombo(m_owner);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(150);
    // The handler always hangs on Click; event only changes the reported name, so "cboType" with
    // "Change" gives "<form>.cboType_Change".
    QObject::connect(l, &ListCombo::Click, m_owner,
                     vb::guard(procedure(QString::fromLatin1(name) + QLatin1Char('_') + QLatin1String(event)),
                               [this, l, write = std::move(write)] {
                                   // SelectedCode gives "" when no row is selected, so write may
                                   // receive an empty code.
                                   if (!m_bLoading)
                                       write(CodeList::SelectedCode(*l));
                               }));
    return l;
}
