/*
 * Builds and runs the dialog that creates or edits one system parameter: a code, its value and a
 * description. DoModal presets result 2, InitForm sets the New or Edit title and locks the code of
 * a stored parameter, and DisplayObject fills the three fields. OK writes the value and
 * description, and the code only when new, then ends with 1. A failing setter is reported and the
 * dialog stays open.
 */
#include "shell/frmSystemCode.h"

#include "common/modCommon.h"
#include "ftora700/clsSystemCode.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("System Parameter");

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(260);
    return edit;
}

QLabel *label(const QString &caption, QWidget *buddy, const char *name)
{
    // The label takes the buddy's parent, so the buddy must already have one; the buddy lets the &
    // shortcut move focus to the field.
    auto *l = new QLabel(caption, buddy->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}
}  // namespace

frmSystemCode::frmSystemCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemCode"));
    setWindowTitle(kCaption);
    txtCode = box(this, "txtCode");
    txtValue = box(this, "txtValue");
    txtDescription = box(this, "txtDescription");
    lblCode = label(QStringLiteral("&Code:"), txtCode, "lblCode");
    lblValue = label(QStringLiteral("&Value:"), txtValue, "lblValue");
    lblDescription = label(QStringLiteral("&Description:"), txtDescription, "lblDescription");
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *fields = new QFormLayout;
    fields->addRow(lblCode, txtCode);
    fields->addRow(lblValue, txtValue);
    fields->addRow(lblDescription, txtDescription);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons.layout);
    // Holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(txtCode, txtValue);
    setTabOrder(txtValue, txtDescription);
    setTabOrder(txtDescription, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCode.cmdOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCode.cmdCancel"), [this] { ui::endModal(this, 2); }));
}

void frmSystemCode::SetObject(std::shared_ptr<clsSystemCode> code)
{
    m_objThis = std::move(code);
}

int frmSystemCode::DoModal()
{
    ui::setModalResult(this, 2);
    InitForm();
    DisplayObject();
    return ui::runModal(this);
}

void frmSystemCode::InitForm()
{
    // Without an object the form behaves as new, so the code stays editable.
    const bool isNew = !m_objThis || m_objThis->IsNew();
    setWindowTitle((isNew ? QStringLiteral("New ") : QStringLiteral("Edit ")) + kCaption);
    txtCode->clear();
    txtValue->clear();
    txtDescription->clear();
    // The code is the key of a stored code: shown, greyed, not editable.
    txtCode->setReadOnly(!isNew);
    QPalette palette = txtCode->palette();
    // A stored code gets the Button colour as background so it looks greyed; a new one keeps the
    // usual Base colour.
    palette.setColor(QPalette::Base, QApplication::palette().color(isNew ? QPalette::Base : QPalette::Button));
    txtCode->setPalette(palette);
    // NoFocus keeps the locked code out of the tab chain, so focus starts on the value instead.
    txtCode->setFocusPolicy(isNew ? Qt::StrongFocus : Qt::NoFocus);
    (isNew ? txtCode : txtValue)->setFocus();
}

void frmSystemCode::DisplayObject()
{
    if (!m_objThis)
        return;
    txtCode->setText(m_objThis->Code());
    txtValue->setText(m_objThis->Value());
    txtDescription->setText(m_objThis->Description());
}

void frmSystemCode::cmdOK_Click()
{
    try {
        // Only a new object takes the code, matching the locked field of a stored one.
        if (m_objThis->IsNew())
            m_objThis->setCode(txtCode->text());
        m_objThis->setValue(txtValue->text());
        m_objThis->setDescription(txtDescription->text());
        ui::endModal(this, 1);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSystemCode.cmdOK"));
    }
}
