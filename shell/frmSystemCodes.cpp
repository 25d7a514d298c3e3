/*
 * Lists the codes of one clsSystemCodes collection in a three-column list and edits them through
 * frmSystemCode. Each row is keyed by "*" plus the code, and SelectedCode strips that mark again
 * to look the code up in the collection. Add and Edit both go through EditCode, which reopens the
 * code dialog until ApplyEdit succeeds or the user cancels. Edit wraps that in BeginEdit and
 * CancelEdit. A selected index of 0 means no row, and UpdateButtons turns Edit and Delete off in
 * that case.
 */
#include "shell/frmSystemCodes.h"

#include "common/ReportEditFailure.h"
#include "common/modCommon.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/KeyedListView.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"
#include "shell/frmSystemCode.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}  // namespace

frmSystemCodes::frmSystemCodes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSystemCodes"));
    setWindowTitle(QStringLiteral("System Parameters"));
    lvwSystemCodes = new KeyedListView(this);
    lvwSystemCodes->setObjectName(QStringLiteral("lvwSystemCodes"));
    lvwSystemCodes->setMinimumSize(420, 220);
    cmdAdd = button(this, QStringLiteral("&Add"), "cmdAdd");
    cmdEdit = button(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = button(this, QStringLiteral("&Delete"), "cmdDelete");
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *side = new QVBoxLayout;
    side->addWidget(cmdAdd);
    side->addWidget(cmdEdit);
    side->addWidget(cmdDelete);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(lvwSystemCodes, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons.layout);
    resize(560, 320);

    connect(cmdAdd, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCodes.cmdAdd"), [this] { cmdAdd_Click(); }));
    connect(cmdEdit, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCodes.cmdEdit"), [this] { cmdEdit_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCodes.cmdDelete"), [this] { cmdDelete_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCodes.cmdOK"), [this] { ui::endModal(this, 1); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSystemCodes.cmdCancel"), [this] { ui::endModal(this, 2); }));
    connect(lvwSystemCodes, &KeyedListView::ItemClick, this,
            vb::guard(QStringLiteral("frmSystemCodes.lvwSystemCodes_ItemClick"), [this] { UpdateButtons(); }));
    connect(lvwSystemCodes, &KeyedListView::DblClick, this,
            vb::guard(QStringLiteral("frmSystemCodes.lvwSystemCodes_DblClick"), [this] {
                // Index 0 means no row, so a double click on empty space does not open the editor.
                if (lvwSystemCodes->SelectedIndex() > 0)
                    cmdEdit_Click();
            }));
}

void frmSystemCodes::SetObject(std::shared_ptr<clsSystemCodes> codes)
{
    m_objThis = std::move(codes);
}

int frmSystemCodes::DoModal()
{
    // 2, the Cancel result, is set first so that leaving the window any way other than OK leaves
    // 2.
    ui::setModalResult(this, 2);
    InitForm();
    LoadCodes();
    UpdateButtons();
    return ui::runModal(this);
}

void frmSystemCodes::InitForm()
{
    setWindowTitle(QStringLiteral("System Parameters - ") + (m_objThis ? m_objThis->TypeDescription() : QString()));
    lvwSystemCodes->ClearItems();
    lvwSystemCodes->ClearColumnHeaders();
    // Each column gets a third of the list's current width; a list 420 pixels wide gives three
    // columns of 140.
    const double third = lvwSystemCodes->width() / 3.0;
    for (const char *caption : {"Code", "Value", "Description"})
        lvwSystemCodes->AddColumnHeader(QString::fromLatin1(caption), third);
}

void frmSystemCodes::LoadCodes()
{
    if (m_objThis)
        for (const auto &code : *m_objThis)
            AddRow(*code);
    // Starts with no row selected, so UpdateButtons disables Edit and Delete until the user picks
    // one.
    lvwSystemCodes->SetSelectedIndex(0);
}

int frmSystemCodes::AddRow(const clsSystemCode &code)
{
    // The key is the code with a "*" in front (code "A1" gives key "*A1"), while the visible text
    // is the bare code; SelectedCode drops the mark with mid(1).
    const int row = lvwSystemCodes->AddItem(QStringLiteral("*") + code.Code(), code.Code());
    ShowRow(row, code);
    return row;
}

void frmSystemCodes::ShowRow(int row, const clsSystemCode &code)
{
    lvwSystemCodes->SetItemText(row, code.Code());
    lvwSystemCodes->SetSubItem(row, 1, code.Value());
    lvwSystemCodes->SetSubItem(row, 2, code.Description());
}

void frmSystemCodes::UpdateButtons()
{
    const bool selected = lvwSystemCodes->SelectedIndex() > 0;
    cmdEdit->setEnabled(selected);
    cmdDelete->setEnabled(selected);
}

std::shared_ptr<clsSystemCode> frmSystemCodes::SelectedCode() const
{
    const int row = lvwSystemCodes->SelectedIndex();
    if (row == 0)
        return nullptr;
    // mid(1) removes the "*" that AddRow put before the code in the key.
    return m_objThis->Item(lvwSystemCodes->ItemKey(row).mid(1));
}

bool frmSystemCodes::EditCode(const std::shared_ptr<clsSystemCode> &code, const QString &procedureName)
{
    frmSystemCode dialog(this);
    dialog.SetObject(code);
    // A refused code keeps what was typed: the dialog opens again with it.
    while (dialog.DoModal() == 1) {
        // Only result 1 (OK) gets here; ApplyEdit throwing is the refusal, and any other dialog
        // result leaves the loop and returns false.
        try {
            code->ApplyEdit();
            return true;
        } catch (...) {
            modCommon::ReportEditFailure(procedureName, *code);
        }
    }
    return false;
}

void frmSystemCodes::cmdAdd_Click()
{
    auto code = m_objThis->NewItem();
    if (!EditCode(code, QStringLiteral("frmSystemCodes.cmdAdd")))
        return;
    try {
        // The collection may still refuse the new code; then the error is reported and no row is
        // added, so the list shows only codes the collection holds.
        m_objThis->Add(code);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSystemCodes.cmdAdd"));
        return;
    }
    // The new row is selected and the buttons refreshed, so Edit and Delete are on for it.
    const int row = AddRow(*code);
    lvwSystemCodes->SetSelectedIndex(row);
    UpdateButtons();
}

void frmSystemCodes::cmdEdit_Click()
{
    const auto code = SelectedCode();
    if (!code)
        return;
    // The row is read before the dialog runs, so ShowRow below refreshes the row that was edited.
    const int row = lvwSystemCodes->SelectedIndex();
    // BeginEdit pairs with ApplyEdit inside EditCode on OK, or with CancelEdit below when the user
    // cancels.
    code->BeginEdit();
    if (EditCode(code, QStringLiteral("frmSystemCodes.cmdEdit")))
        ShowRow(row, *code);
    else
        code->CancelEdit();
}

void frmSystemCodes::cmdDelete_Click()
{
    if (lvwSystemCodes->SelectedIndex() == 0)
        return;
    if (!modCommon::ConfirmDelete(QStringLiteral("Delete the selected System Code?")))
        return;
    try {
        const int row = lvwSystemCodes->SelectedIndex();
        // The row is removed only after Delete returns without throwing; a failed delete keeps the
        // row in the list.
        SelectedCode()->Delete();
        lvwSystemCodes->RemoveItem(row);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSystemCodes.cmdDelete"));
    }
    // Whether the delete worked or not, the selection is cleared and the buttons follow.
    lvwSystemCodes->SetSelectedIndex(0);
    UpdateButtons();
}
