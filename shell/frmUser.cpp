/*
 * One dialog either adds a user or changes a user's password, depending on which object it was
 * given last. SetCollection and SetObject each drop the other, so at most one mode is active.
 * InitForm relabels and masks the first box for that mode and clears all three boxes. OK hands the
 * three texts to clsUsers::Add or clsUser::ChangePassword and ends with 1 only when that call does
 * not throw. A thrown error is reported and the dialog stays open with its entries.
 */
#include "shell/frmUser.h"

#include "common/modCommon.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The new password and its verification; the first box takes a user name or, to change
// a password, the old one (as long as the sign-in box takes).
constexpr int kNewPasswordBox = 10;
constexpr int kFirstBox = 20;
// Checked at compile time: the new-password boxes are no longer than clsUser allows, and the first
// box is long enough for either a password or a user name.
static_assert(kNewPasswordBox <= clsUser::kMaxPassword && kFirstBox >= clsUser::kMaxPassword
              && kFirstBox >= clsUser::kMaxUserName);

void maskWithStars(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*', so masked characters show as stars whatever the style's
    // default is.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QLineEdit *box(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(200);
    return edit;
}

QLabel *label(QWidget *buddy, const char *name, const QString &caption = {})
{
    // The label is created in the buddy's parent, here the dialog itself.
    auto *l = new QLabel(caption, buddy->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    l->setMinimumWidth(110);
    return l;
}
}  // namespace

frmUser::frmUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("New User"));
    txtUsernameOrPwd = box(this, "txtUsernameOrPwd", kFirstBox);
    txtPassword = box(this, "txtPassword", kNewPasswordBox);
    maskWithStars(txtPassword);
    txtVerify = box(this, "txtVerify", kNewPasswordBox);
    maskWithStars(txtVerify);
    lblUsernameOrPwd = label(txtUsernameOrPwd, "lblUsernameOrPwd");
    lblPassword = label(txtPassword, "lblPassword");
    lblVerify = label(txtVerify, "lblVerify", QStringLiteral("Verify Password:"));
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *fields = new QFormLayout;
    fields->addRow(lblUsernameOrPwd, txtUsernameOrPwd);
    fields->addRow(lblPassword, txtPassword);
    fields->addRow(lblVerify, txtVerify);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, vb::guard(QStringLiteral("frmUser.cmdOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmUser.cmdCancel"), [this] { ui::endModal(this, 2); }));
}

void frmUser::SetCollection(std::shared_ptr<clsUsers> users)
{
    m_users = std::move(users);
    // Clearing m_user makes setPasswordMode false, so this call selects New User mode.
    m_user.reset();
}

void frmUser::SetObject(std::shared_ptr<clsUser> user)
{
    m_user = std::move(user);
    // Clearing m_users leaves only the password mode.
    m_users.reset();
}

int frmUser::DoModal()
{
    ui::setModalResult(this, 2);
    InitForm();
    return ui::runModal(this);
}

void frmUser::InitForm()
{
    if (setPasswordMode()) {
        setWindowTitle(QStringLiteral("Set Password - ") + m_user->UserName());
        lblUsernameOrPwd->setText(QStringLiteral("&Old Password:"));
        lblPassword->setText(QStringLiteral("&New Password:"));
        maskWithStars(txtUsernameOrPwd);
    } else {
        setWindowTitle(QStringLiteral("New User"));
        lblUsernameOrPwd->setText(QStringLiteral("&Username:"));
        lblPassword->setText(QStringLiteral("&Password:"));
        // A dialog used before to set a password has a masked first box; New User mode turns echo
        // back to normal so the name is readable.
        txtUsernameOrPwd->setEchoMode(QLineEdit::Normal);
    }
    // Each DoModal starts with empty boxes.
    txtUsernameOrPwd->clear();
    txtPassword->clear();
    txtVerify->clear();
    txtUsernameOrPwd->setFocus();
}

void frmUser::cmdOK_Click()
{
    try {
        // The password mode is checked first; m_users is used only when no user was given.
        if (setPasswordMode())
            m_user->ChangePassword(txtUsernameOrPwd->text(), txtPassword->text(), txtVerify->text());
        else if (m_users)
            m_users->Add(txtUsernameOrPwd->text(), txtPassword->text(), txtVerify->text());
        else
            return;
        // Reached only when the library call did not throw.
        ui::endModal(this, 1);
    } catch (...) {
        // A refusal from the library lands here; the entries stay so the user can correct them and
        // press OK again.
        modCommon::HandleError(QStringLiteral("frmUser.cmdOK"));
    }
}
