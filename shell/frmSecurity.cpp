/*
 * Builds and runs the dialog that switches sign-in security on or off and manages the users of a
 * clsSecurity object. DoModal presets result 2, selects Disabled and sets up one column. It then
 * shows the stored switch, lists each user keyed by name, and enables the per-user buttons only
 * while a user is selected. Add and Set Password open frmUser on the collection or the selected
 * user, and Permissions opens frmPermissions. Remove deletes from the collection at once; only the
 * switch waits for OK.
 */
#include "shell/frmSecurity.h"

#include "common/modCommon.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"
#include "ftora700/clsUsers.h"
#include "platform/controls/KeyedListView.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"
#include "shell/frmPermissions.h"
#include "shell/frmUser.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}  // namespace

frmSecurity::frmSecurity(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSecurity"));
    setWindowTitle(QStringLiteral("Security"));
    fraSecurity = new QGroupBox(QStringLiteral("Security"), this);
    fraSecurity->setObjectName(QStringLiteral("fraSecurity"));
    optDisabled = new QRadioButton(QStringLiteral("&Disabled"), fraSecurity);
    optDisabled->setObjectName(QStringLiteral("optDisabled"));
    optEnabled = new QRadioButton(QStringLiteral("&Enabled"), fraSecurity);
    optEnabled->setObjectName(QStringLiteral("optEnabled"));
    fraUsers = new QGroupBox(QStringLiteral("Users"), this);
    fraUsers->setObjectName(QStringLiteral("fraUsers"));
    lvwUsers = new KeyedListView(fraUsers);
    lvwUsers->setObjectName(QStringLiteral("lvwUsers"));
    lvwUsers->setMinimumSize(220, 200);
    lvwUsers->treeWidget()->header()->setStretchLastSection(true);
    cmdAdd = button(fraUsers, QStringLiteral("Add"), "cmdAdd");
    cmdRemove = button(fraUsers, QStringLiteral("Remove"), "cmdRemove");
    cmdSetPassword = button(fraUsers, QStringLiteral("Set Password"), "cmdSetPassword");
    cmdPermissions = button(fraUsers, QStringLiteral("Permissions"), "cmdPermissions");
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *security = new QHBoxLayout(fraSecurity);
    security->addWidget(optDisabled);
    security->addWidget(optEnabled);
    security->addStretch(1);
    auto *side = new QVBoxLayout;
    side->addWidget(cmdAdd);
    side->addWidget(cmdRemove);
    side->addWidget(cmdSetPassword);
    side->addWidget(cmdPermissions);
    side->addStretch(1);
    auto *users = new QHBoxLayout(fraUsers);
    users->addWidget(lvwUsers, 1);
    users->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraSecurity);
    layout->addWidget(fraUsers, 1);
    layout->addLayout(buttons.layout);
    resize(420, 360);

    // Prefixes each guard name with the form, e.g. "cmdAdd" becomes "frmSecurity.cmdAdd".
    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmSecurity.") + QString::fromLatin1(name), f);
    };
    connect(cmdAdd, &QPushButton::clicked, this, guarded("cmdAdd", [this] { cmdAdd_Click(); }));
    connect(cmdRemove, &QPushButton::clicked, this, guarded("cmdRemove", [this] { cmdRemove_Click(); }));
    connect(cmdSetPassword, &QPushButton::clicked, this, guarded("cmdSetPassword", [this] { cmdSetPassword_Click(); }));
    connect(cmdPermissions, &QPushButton::clicked, this, guarded("cmdPermissions", [this] { cmdPermissions_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel", [this] { ui::endModal(this, 2); }));
    connect(lvwUsers, &KeyedListView::ItemClick, this, guarded("lvwUsers_ItemClick", [this] { UpdateButtons(); }));
    // A press only records its position, which lvwUsers_DblClick hit-tests later; the first two
    // arguments are ignored.
    connect(lvwUsers, &KeyedListView::MouseDown, this,
            guarded("lvwUsers_MouseDown", [this](int, int, int x, int y) { m_mouseDown = QPoint(x, y); }));
    connect(lvwUsers, &KeyedListView::DblClick, this, guarded("lvwUsers_DblClick", [this] { lvwUsers_DblClick(); }));
}

void frmSecurity::SetObject(std::shared_ptr<clsSecurity> security)
{
    m_objThis = std::move(security);
}

int frmSecurity::DoModal()
{
    ui::setModalResult(this, 2);
    InitForm();
    DisplayObject();
    UpdateButtons();
    return ui::runModal(this);
}

void frmSecurity::InitForm()
{
    // Disabled is what shows when there is no security object; otherwise DisplayObject sets the
    // stored state.
    optDisabled->setChecked(true);
    lvwUsers->ClearColumnHeaders();
    lvwUsers->AddColumnHeader(QStringLiteral("User Name"), 1.0);
}

void frmSecurity::DisplayObject()
{
    if (!m_objThis)
        return;
    (m_objThis->Enabled() ? optEnabled : optDisabled)->setChecked(true);
    LoadUsers();
}

void frmSecurity::LoadUsers()
{
    lvwUsers->ClearItems();
    // The user name serves as both text and key, which SelectedUser uses to find the user in the
    // collection.
    for (const auto &user : *m_objThis->Users())
        lvwUsers->AddItem(user->UserName(), user->UserName());
    // Index 0 means no selection, as UpdateButtons and SelectedUser read it, so the list starts
    // with no user selected.
    lvwUsers->SetSelectedIndex(0);
}

void frmSecurity::UpdateButtons()
{
    // Disables Remove, Set Password and Permissions whenever the index is 0.
    const bool selected = lvwUsers->SelectedIndex() > 0;
    cmdRemove->setEnabled(selected);
    cmdSetPassword->setEnabled(selected);
    cmdPermissions->setEnabled(selected);
}

std::shared_ptr<clsUser> frmSecurity::SelectedUser() const
{
    const int row = lvwUsers->SelectedIndex();
    if (row == 0)
        return nullptr;
    // Goes from the selected row to its key, the user name, and from that to the collection item.
    return m_objThis->Users()->Item(lvwUsers->ItemKey(row));
}

void frmSecurity::cmdAdd_Click()
{
    const auto users = m_objThis->Users();
    frmUser dialog(this);
    dialog.SetCollection(users);
    if (dialog.DoModal() != 1)
        return;
    // Takes the item at position Count() as the user frmUser has just added and opens its
    // permissions at once.
    const auto user = users->Item(users->Count());
    lvwUsers->AddItem(user->UserName(), user->UserName());
    DisplayPermissions(user);
}

void frmSecurity::cmdRemove_Click()
{
    if (lvwUsers->SelectedIndex() == 0)
        return;
    // Refusing leaves the list and the collection unchanged.
    if (!modCommon::ConfirmDelete(QStringLiteral("Remove the selected User?")))
        return;
    try {
        const int row = lvwUsers->SelectedIndex();
        // The collection goes first, so if removal throws, the row stays in the list and the error
        // is reported.
        m_objThis->Users()->Remove(lvwUsers->ItemKey(row));
        lvwUsers->RemoveItem(row);
        // Clears the selection so the user buttons turn off until another pick.
        lvwUsers->SetSelectedIndex(0);
        UpdateButtons();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSecurity.cmdRemove"));
    }
}

void frmSecurity::cmdSetPassword_Click()
{
    const auto user = SelectedUser();
    if (!user)
        return;
    frmUser dialog(this);
    dialog.SetObject(user);
    // The result is not checked and the list is not refreshed.
    dialog.DoModal();
}

void frmSecurity::cmdPermissions_Click()
{
    if (const auto user = SelectedUser())
        DisplayPermissions(user);
}

void frmSecurity::DisplayPermissions(const std::shared_ptr<clsUser> &user)
{
    try {
        frmPermissions dialog(this);
        dialog.SetObject(user);
        dialog.DoModal();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("DisplayPermissions"));
    }
}

void frmSecurity::lvwUsers_DblClick()
{
    // Takes and resets the press point, so a double-click with no press recorded since the last
    // one tests (0, 0).
    const QPoint at = m_mouseDown;
    m_mouseDown = QPoint(0, 0);
    // Nothing happens on an empty list or when the press was not on an item, with HitTest giving
    // 0.
    if (lvwUsers->ListItemCount() == 0 || lvwUsers->HitTest(at) == 0)
        return;
    cmdPermissions_Click();
}

void frmSecurity::cmdOK_Click()
{
    // The library refuses sign-in without an administrator who has a password; the switch
    // then stays as it was and the dialog open.
    try {
        m_objThis->setEnabled(optEnabled->isChecked());
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSecurity.cmdOK"));
        // The return skips endModal, so the result stays 2 and the dialog stays open.
        return;
    }
    ui::endModal(this, 1);
}
