#include "shell/frmLogin.h"

#include "common/modCommon.h"
#include "ftora700/clsUser.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"
#include "shell/modMain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Every name and password the library stores can be typed here.
static_assert(frmLogin::kMaxLength >= clsUser::kMaxUserName && frmLogin::kMaxLength >= clsUser::kMaxPassword);

frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("FEASTORA Login"));
    // No stay-on-top flag: a window kept on top would cover its own message boxes. The
    // dialog opens after the splash (and beside it), so it comes up above it anyway.

    auto *lblUsername = new QLabel(QStringLiteral("Username:"), this);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    txtUsername->setMaxLength(kMaxLength);
    auto *lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(kMaxLength);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    lblUsername->setBuddy(txtUsername);
    lblPassword->setBuddy(txtPassword);

    const ui::OkCancelRow buttons = ui::okCancelRow(this, Qt::Vertical);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    cmdCancel->setAutoDefault(false);

    auto *fields = new QVBoxLayout;
    fields->addWidget(lblUsername);
    fields->addWidget(txtUsername);
    fields->addSpacing(4);
    fields->addWidget(lblPassword);
    fields->addWidget(txtPassword);
    fields->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons.layout);
    txtUsername->setMinimumWidth(200);
    setFixedSize(sizeHint());

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Escape and the close box count as Cancel.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogin::SetObject(std::shared_ptr<clsUser> user)
{
    m_user = std::move(user);
}

int frmLogin::DoModal()
{
    return ui::runModal(this);
}

void frmLogin::cmdOK_Click()
{
    try {
        if (!m_user)
            throw AppError(AppError::kObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set"));
        m_user->Login(txtUsername->text(), txtPassword->text());
        done(1);
    } catch (...) {
        // The boxes stay as typed; the user may try again or cancel.
        modCommon::HandleError(QStringLiteral("frmLogin.cmdOK"));
    }
}

void frmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    modMain::ScheduleSnapshot(QStringLiteral("login"));
}
