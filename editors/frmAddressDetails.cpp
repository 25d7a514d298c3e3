/*
 * Edits one clsAddress in a modal dialog with a multi-line street and one-line city, state and
 * zip. DoModal resets the result to 2, fills the boxes from the object (or leaves them blank when
 * there is none) and records the street's stored length. While the dialog runs, limitStreet trims
 * the street after each change and eventFilter moves the default button away from OK while the
 * street has the focus. Only cmdOK_Click writes the four parts back, sets the result to 1 and ends
 * the dialog.
 */
#include "editors/frmAddressDetails.h"

#include "editors/EditorLayout.h"
#include "ftora700/clsAddress.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One-line box with an object name and a character limit taken from clsAddress.
QLineEdit *partBox(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace

frmAddressDetails::frmAddressDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddressDetails"));
    setWindowTitle(QStringLiteral("Address Details"));

    txtStreet = new QPlainTextEdit(this);
    txtStreet->setObjectName(QStringLiteral("txtStreet"));
    txtStreet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStreet->setTabChangesFocus(true);
    // Three text lines tall plus a fixed 12-pixel allowance.
    txtStreet->setFixedHeight(txtStreet->fontMetrics().lineSpacing() * 3 + 12);
    txtStreet->setMinimumWidth(260);
    // Lets eventFilter see the street's focus changes.
    txtStreet->installEventFilter(this);
    // Every change, typed or pasted, goes through limitStreet.
    connect(txtStreet, &QPlainTextEdit::textChanged, this, [this] { limitStreet(); });
    txtCity = partBox(this, "txtCity", clsAddress::kMaxCity);
    txtState = partBox(this, "txtState", clsAddress::kMaxState);
    txtZip = partBox(this, "txtZip", clsAddress::kMaxZip);

    auto *frame = new QGroupBox(this);
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("S&treet:"), txtStreet);
    form->addRow(QStringLiteral("C&ity:"), txtCity);
    form->addRow(QStringLiteral("St&ate:"), txtState);
    form->addRow(QStringLiteral("&Zip:"), txtZip);

    // Creates cmdOK and cmdCancel through the out-pointers, so it must come before the connects
    // below.
    EditorLayout::partsDialog(this, frame, &cmdOK, &cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmAddressDetails.cmdOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddressDetails::SetObject(std::shared_ptr<clsAddress> object)
{
    m_objThis = std::move(object);
}

int frmAddressDetails::DoModal()
{
    // Reset on each call, so a reused dialog that is cancelled returns 2 and not an earlier 1.
    m_iResult = 2;
    {
        // The street is shown whole, as stored; only typing and pasting are limited.
        QSignalBlocker b(txtStreet);
        txtStreet->setPlainText(m_objThis ? m_objThis->Street() : QString());
    }
    // The baseline comes from the text as loaded, so a street already longer than kMaxStreet keeps
    // its full length as room.
    m_streetLength = clsAddress::storedStreet(txtStreet->toPlainText()).size();
    txtCity->clear();
    txtState->clear();
    txtZip->clear();
    if (m_objThis) {
        txtCity->setText(m_objThis->City());
        txtState->setText(m_objThis->State());
        txtZip->setText(m_objThis->Zip());
    }
    ui::runModal(this);
    return m_iResult;
}

void frmAddressDetails::limitStreet()
{
    // At most what the street's column holds, each line break counted as the two characters
    // it is stored as, or no longer than before for a street stored earlier with one-character
    // breaks. What was just typed or pasted before the cursor gives way first.
    QString text = txtStreet->toPlainText();
    const qsizetype room = qMax(qsizetype(clsAddress::kMaxStreet), m_streetLength);
    const auto fits = [&] { return clsAddress::storedStreet(text).size() <= room; };
    if (fits()) {
        // Tracking the new length means a long older street that is shortened cannot grow back
        // past its new size, though room never drops below kMaxStreet.
        m_streetLength = clsAddress::storedStreet(text).size();
        return;
    }
    int cursor = txtStreet->textCursor().position();
    // For a street without line breaks, room 10, 12 characters and the cursor at 8: the characters
    // at 7 and then 6 are removed, leaving 10 with the cursor at 6.
    while (!fits() && cursor > 0)
        text.remove(--cursor, 1);
    // Only reached when nothing before the cursor is left to remove; the end is trimmed instead.
    while (!fits())
        text.chop(1);
    // Blocks textChanged so setPlainText does not call limitStreet again.
    QSignalBlocker b(txtStreet);
    txtStreet->setPlainText(text);
    QTextCursor c = txtStreet->textCursor();
    c.setPosition(qMin(cursor, int(text.size())));
    txtStreet->setTextCursor(c);
    m_streetLength = clsAddress::storedStreet(text).size();
}

bool frmAddressDetails::eventFilter(QObject *watched, QEvent *event)
{
    // While the street has the focus, Enter starts a new line instead of confirming.
    if (watched == txtStreet) {
        if (event->type() == QEvent::FocusIn)
            cmdOK->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            cmdOK->setDefault(true);
    }
    // Passes every event on; the filter only watches and never consumes.
    return QDialog::eventFilter(watched, event);
}

void frmAddressDetails::cmdOK_Click()
{
    // With no object, OK does nothing and the dialog stays open.
    if (!m_objThis)
        return;
    m_objThis->setAllParts(txtStreet->toPlainText(), txtCity->text(), txtState->text(), txtZip->text());
    m_iResult = 1;
    // m_iResult is set first, so DoModal returns 1.
    ui::endModal(this, 1);
}
