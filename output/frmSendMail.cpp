/*
 * Edits the four mail fields of frmSendMail. DoModal copies the stored values into the edits, and
 * each edit writes its trimmed text back into its field as it changes. OK and Cancel only end the
 * dialog with 1 or 2, so the fields keep what was typed after Cancel too.
 */
#include "output/frmSendMail.h"

#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSendMail::frmSendMail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSendMail"));
    setWindowTitle(QStringLiteral("Send Mail"));
    auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtMailTo = line("txtMailTo");
    txtCCList = line("txtCCList");
    txtSubject = line("txtSubject");
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    // Tab leaves the message box instead of typing a tab character, so the keyboard can reach OK.
    txtMessage->setTabChangesFocus(true);
    // The two address-book buttons of the control array cmdAddressBook (0 beside To, 1 beside CC).
    cmdAddressBook0 = new QPushButton(QStringLiteral("Address Book"), this);
    cmdAddressBook0->setObjectName(QStringLiteral("cmdAddressBook0"));
    cmdAddressBook1 = new QPushButton(QStringLiteral("Address Book"), this);
    cmdAddressBook1->setObjectName(QStringLiteral("cmdAddressBook1"));
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *grid = new QGridLayout;
    auto label = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };
    // The & in each caption gives the label an Alt key that moves focus to its buddy edit.
    grid->addWidget(label(QStringLiteral("&To:"), txtMailTo), 0, 0);
    grid->addWidget(txtMailTo, 0, 1);
    grid->addWidget(cmdAddressBook0, 0, 2);
    grid->addWidget(label(QStringLiteral("C&C:"), txtCCList), 1, 0);
    grid->addWidget(txtCCList, 1, 1);
    grid->addWidget(cmdAddressBook1, 1, 2);
    grid->addWidget(label(QStringLiteral("&Subject:"), txtSubject), 2, 0);
    grid->addWidget(txtSubject, 2, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("&Message:"), txtMessage), 3, 0, Qt::AlignTop);
    grid->addWidget(txtMessage, 3, 1, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons.layout);
    resize(480, 340);

    // Builds a slot that stores the trimmed text in the given field and ignores the change while
    // m_bLoading is set.
    auto store = [this](QString *target) {
        return [this, target](const QString &text) {
            if (!m_bLoading)
                *target = text.trimmed();
        };
    };
    connect(txtMailTo, &QLineEdit::textChanged, this, store(&m_mailTo));
    connect(txtCCList, &QLineEdit::textChanged, this, store(&m_ccList));
    connect(txtSubject, &QLineEdit::textChanged, this, store(&m_subject));
    // QPlainTextEdit's signal carries no text, so the slot reads the box itself.
    connect(txtMessage, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bLoading)
            m_message = txtMessage->toPlainText().trimmed();
    });
    // There is no address book on this desktop: the buttons end silently.
    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSendMail.cmdOK"), [this] { ui::endModal(this, 1); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSendMail.cmdCancel"), [this] { ui::endModal(this, 2); }));
}

int frmSendMail::DoModal()
{
    // Closing the window without a button counts as Cancel.
    ui::setModalResult(this, 2);
    // Without this flag, the clear() calls below would fire textChanged with empty text and wipe
    // the stored values before setText could show them.
    m_bLoading = true;
    txtMailTo->clear();
    txtCCList->clear();
    txtSubject->clear();
    txtMessage->clear();
    txtMailTo->setText(m_mailTo);
    txtCCList->setText(m_ccList);
    txtSubject->setText(m_subject);
    txtMessage->setPlainText(m_message);
    m_bLoading = false;
    return ui::runModal(this);
}
