/*
 * Builds and runs the dialog that edits one user's administrator flag and the access level of each
 * functional area. DoModal presets result 2, empties the grid and refills it from the user's
 * permissions. Each permission gets one row with a hidden key, a colour swatch, the area name and
 * a level combo. Changing a level recolours its swatch, ticking the administrator box sets every
 * row to Full and disables the grid, and Revoke All clears the box and sets every row to None.
 * Nothing reaches the user until OK, which writes the flag and, for a non-administrator, each
 * row's level.
 */
#include "shell/frmPermissions.h"

#include "common/modCommon.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsUser.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Grid columns count from 1, and only these four exist because SetMaxCols(4) below fixes the
// count.
constexpr int kColKey = 1;
constexpr int kColColor = 2;
constexpr int kColArea = 3;
constexpr int kColLevel = 4;
}  // namespace

frmPermissions::frmPermissions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPermissions"));
    setWindowTitle(QStringLiteral("Permissions"));
    fraPermissions = new QGroupBox(QStringLiteral("Permissions"), this);
    fraPermissions->setObjectName(QStringLiteral("fraPermissions"));
    chkSysAdmin = new CheckBox(QStringLiteral("System &Administrator"), fraPermissions);
    chkSysAdmin->setObjectName(QStringLiteral("chkSysAdmin"));
    spsPermission = new SpreadGrid(fraPermissions);
    spsPermission->setObjectName(QStringLiteral("spsPermission"));
    cmdRevokeAll = new QPushButton(QStringLiteral("&Revoke All"), fraPermissions);
    cmdRevokeAll->setObjectName(QStringLiteral("cmdRevokeAll"));
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    spsPermission->SetDisplayRowHeaders(false);
    spsPermission->SetMaxCols(4);
    spsPermission->SetMaxRows(0);
    spsPermission->SetColHeading(kColKey, QStringLiteral("PermissionKey"));
    spsPermission->SetColHidden(kColKey, true);
    spsPermission->SetColHeading(kColColor, QString());
    spsPermission->SetColWidth(kColColor, 2.75);
    spsPermission->SetTypeStaticText(kColColor, -1);
    spsPermission->SetLock(kColColor, -1, true);
    spsPermission->SetColHeading(kColArea, QStringLiteral("Functional Area"));
    spsPermission->SetColWidth(kColArea, 29);
    spsPermission->SetTypeStaticText(kColArea, -1);
    spsPermission->SetLock(kColArea, -1, true);
    spsPermission->SetColHeading(kColLevel, QStringLiteral("Level"));
    spsPermission->SetColWidth(kColLevel, 10);
    // The combo lists the texts of levels 1, 2 and 3, separated by tabs; GetLevelFromText turns a
    // chosen text back into its level.
    spsPermission->SetTypeComboBox(
        kColLevel, -1, GetLevelText(1) + QLatin1Char('\t') + GetLevelText(2) + QLatin1Char('\t') + GetLevelText(3));
    spsPermission->setMinimumSize(spsPermission->sizeHint().width(), 200);

    auto *frame = new QVBoxLayout(fraPermissions);
    frame->addWidget(chkSysAdmin);
    frame->addWidget(spsPermission, 1);
    auto *revoke = new QHBoxLayout;
    revoke->addStretch(1);
    revoke->addWidget(cmdRevokeAll);
    frame->addLayout(revoke);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraPermissions, 1);
    layout->addLayout(buttons.layout);

    connect(chkSysAdmin, &CheckBox::Click, this,
            vb::guard(QStringLiteral("frmPermissions.chkSysAdmin"), [this] { chkSysAdmin_Click(); }));
    connect(spsPermission, &SpreadGrid::Change, this,
            vb::guard(QStringLiteral("frmPermissions.spsPermission"),
                      [this](int col, int row) { spsPermission_Change(col, row); }));
    connect(cmdRevokeAll, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmPermissions.cmdRevokeAll"), [this] { cmdRevokeAll_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmPermissions.cmdOK"), [this] { cmdOK_Click(); }));
    // Cancel ends with 2, the value DoModal presets, so 1 from OK is the only result after which
    // the user has been changed.
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmPermissions.cmdCancel"), [this] { ui::endModal(this, 2); }));
}

QString frmPermissions::GetLevelText(int level)
{
    switch (level) {
    case clsPermission::kFull:
        return QStringLiteral("Full");
    case clsPermission::kReadOnly:
        return QStringLiteral("Read Only");
    case clsPermission::kNone:
        return QStringLiteral("None");
    default:
        return QString();
    }
}

// Tries every level from kFull up to kNone and returns the first whose text matches exactly. For
// example, "Read Only" gives kReadOnly, while "read only" or an empty cell gives 0.
int frmPermissions::GetLevelFromText(const QString &text)
{
    for (int level = clsPermission::kFull; level <= clsPermission::kNone; ++level)
        if (text == GetLevelText(level))
            return level;
    return 0;
}

QColor frmPermissions::LevelColor(int level)
{
    switch (level) {
    case clsPermission::kFull:
        return QColor(0, 255, 0);
    case clsPermission::kReadOnly:
        return QColor(255, 255, 0);
    case clsPermission::kNone:
        return QColor(255, 0, 0);
    default:
        return QColor();
    }
}

void frmPermissions::SetObject(std::shared_ptr<clsUser> user)
{
    m_objThis = std::move(user);
}

int frmPermissions::DoModal()
{
    ui::setModalResult(this, 2);
    InitForm();
    DisplayObject();
    return ui::runModal(this);
}

void frmPermissions::InitForm()
{
    setWindowTitle(QStringLiteral("Permissions - ") + (m_objThis ? m_objThis->UserName() : QString()));
    // Drops the rows of an earlier run before DisplayObject refills the grid.
    spsPermission->SetMaxRows(0);
}

void frmPermissions::DisplayObject()
{
    if (!m_objThis)
        return;
    // Only SysAdmin() == 1 ticks the box; an administrator's rows are still filled, but the grid
    // is disabled.
    chkSysAdmin->SetValue(m_objThis->SysAdmin() == 1 ? 1 : 0);
    spsPermission->setEnabled(m_objThis->SysAdmin() != 1);
    // Redraw stays off while rows are written, so the grid repaints once at the end.
    spsPermission->SetReDraw(false);
    const auto permissions = m_objThis->Permissions();
    spsPermission->SetMaxRows(permissions->Count());
    int row = 0;
    for (const auto &permission : *permissions) {
        ++row;
        // The area name goes into both the hidden key and the visible area column; cmdOK_Click
        // matches permissions by the visible one.
        spsPermission->SetText(kColKey, row, permission->AreaName());
        spsPermission->SetText(kColArea, row, permission->AreaName());
        spsPermission->SetText(kColLevel, row, GetLevelText(permission->Level()));
        SetLevelColor(row, permission->Level());
    }
    spsPermission->SetReDraw(true);
}

void frmPermissions::SetLevelColor(int row, int level)
{
    spsPermission->SetBackColor(kColColor, row, LevelColor(level));
}

void frmPermissions::SetAllLevels(int level)
{
    spsPermission->SetReDraw(false);
    // Writes every row even while the grid is disabled. So after ticking and then unticking the
    // administrator box, the rows still read Full and OK would save Full for each area.
    for (int row = 1; row <= spsPermission->MaxRows(); ++row) {
        spsPermission->SetText(kColLevel, row, GetLevelText(level));
        SetLevelColor(row, level);
    }
    spsPermission->SetReDraw(true);
}

void frmPermissions::chkSysAdmin_Click()
{
    if (chkSysAdmin->Value() == 1) {
        SetAllLevels(clsPermission::kFull);
        spsPermission->setEnabled(false);
    } else {
        spsPermission->setEnabled(true);
    }
}

void frmPermissions::spsPermission_Change(int col, int row)
{
    // Only the level column recolours; for example, picking "None" in row 3 turns row 3's swatch
    // red.
    if (col != kColLevel)
        return;
    SetLevelColor(row, GetLevelFromText(spsPermission->GetText(kColLevel, row)));
}

void frmPermissions::cmdRevokeAll_Click()
{
    // Unticks first and re-enables the grid, so the None in every row can be edited; nothing is
    // stored until OK.
    chkSysAdmin->SetValue(0);
    spsPermission->setEnabled(true);
    SetAllLevels(clsPermission::kNone);
}

void frmPermissions::cmdOK_Click()
{
    try {
        // For an administrator the grid rows are skipped, so the stored area levels stay as they
        // were.
        m_objThis->setSysAdmin(chkSysAdmin->Value());
        if (chkSysAdmin->Value() != 1) {
            const auto permissions = m_objThis->Permissions();
            // Rows are matched to permissions by area text, not by position; an area missing from
            // the collection is skipped.
            for (int row = 1; row <= spsPermission->MaxRows(); ++row) {
                const QString area = spsPermission->GetText(kColArea, row);
                const int level = GetLevelFromText(spsPermission->GetText(kColLevel, row));
                // A cell left without a level keeps the stored one.
                if (level != 0 && permissions->Exists(area))
                    permissions->Item(area)->setLevel(level);
            }
        }
        // Reached only when every setter succeeded. After an exception the error is reported and
        // the dialog stays open, and any levels already set stay in the user.
        ui::endModal(this, 1);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmPermissions.cmdOK"));
    }
}
