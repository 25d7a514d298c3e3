/*
 * Lists every stored packet and lets the user create, edit and delete them, each change saved at
 * once. The list is read once, on the first show; each row is number, name and description, with
 * only the name visible and the description shown in lblDescription on a click. New and Edit open
 * frmPacket and save only when it returns 1; a failed save is reported and, for Edit and Delete,
 * the packet is reloaded from storage. Packets are found in m_colPackets by key, the row's number
 * followed by '*'.
 */
#include "output/frmPackets.h"

#include "common/ReportEditFailure.h"
#include "common/modCommon.h"
#include "ftora700/clsPacket.h"
#include "output/frmPacket.h"
#include "platform/controls/ColumnList.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Named.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using ui::named;

frmPackets::frmPackets(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPackets"));
    setWindowTitle(QStringLiteral("Document Packets"));
    alstPackets = named(new ColumnList(this), "alstPackets");
    // Column 0 holds the number that SelectedKey turns into a key, column 1 the visible name,
    // column 2 the description.
    alstPackets->SetColumns(3);
    alstPackets->SetColumnHidden(0, true);
    alstPackets->SetColumnHidden(2, true);
    alstPackets->SetTextColumn(1);
    alstPackets->setMinimumSize(240, 220);
    auto *frame = new QGroupBox(QStringLiteral("Description"), this);
    lblDescription = named(new QLabel(frame), "lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label keeps room for three lines of wrapped description.
    lblDescription->setMinimumHeight(lblDescription->fontMetrics().lineSpacing() * 3);
    (new QVBoxLayout(frame))->addWidget(lblDescription);
    cmdNew = named(new QPushButton(QStringLiteral("&New"), this), "cmdNew");
    cmdEdit = named(new QPushButton(QStringLiteral("&Edit"), this), "cmdEdit");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete"), this), "cmdDelete");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");

    auto *side = new QVBoxLayout;
    side->addWidget(cmdNew);
    side->addWidget(cmdEdit);
    side->addWidget(cmdDelete);
    side->addStretch(1);
    side->addWidget(cmdClose);
    auto *left = new QVBoxLayout;
    left->addWidget(alstPackets, 1);
    left->addWidget(frame);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    resize(420, 360);

    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmPackets.") + QString::fromLatin1(name), f);
    };
    connect(cmdNew, &QPushButton::clicked, this, guarded("cmdNew", [this] { cmdNew_Click(); }));
    connect(cmdEdit, &QPushButton::clicked, this, guarded("cmdEdit", [this] { cmdEdit_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this, guarded("cmdDelete", [this] { cmdDelete_Click(); }));
    // Close ends the modal run with 2.
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose", [this] { ui::endModal(this, 2); }));
    connect(alstPackets, &ColumnList::Click, this, guarded("alstPackets_Click", [this] { alstPackets_Click(); }));
    connect(alstPackets, &ColumnList::DblClick, this, guarded("alstPackets_DblClick", [this] {
                if (alstPackets->ListIndex() >= 0)
                    cmdEdit_Click();
            }));
}

void frmPackets::showEvent(QShowEvent *event)
{
    // The list is read when the window is first shown (it "loads" then).
    if (!m_loaded) {
        // Set before loading, so later shows keep the list as edited instead of reading it again.
        m_loaded = true;
        LoadPacketsList();
    }
    QDialog::showEvent(event);
}

QString frmPackets::PacketRow(const clsPacket &packet)
{
    return QStringLiteral("%1\t%2\t%3").arg(packet.PacketId()).arg(packet.Name(), packet.Description());
}

void frmPackets::LoadPacketsList()
{
    lblDescription->clear();
    m_colPackets = std::make_shared<clsPackets>();
    try {
        alstPackets->Clear();
        m_colPackets->Load();
        for (const auto &packet : *m_colPackets)
            alstPackets->AddItem(PacketRow(*packet));
        // UpdateButtons runs after the catch as well, so the buttons match the list even when Load
        // failed part way.
        if (alstPackets->ListCount() > 0)
            alstPackets->SetListIndex(0);
    } catch (...) {
        modCommon::ShowUnexpectedError(AppError::fromCurrent().number(), QStringLiteral("LoadPacketsList"));
    }
    UpdateButtons();
}

void frmPackets::UpdateButtons()
{
    // Edit and Delete need both rows and a selected one.
    const bool selected = alstPackets->ListCount() > 0 && alstPackets->ListIndex() >= 0;
    cmdEdit->setEnabled(selected);
    cmdDelete->setEnabled(selected);
}

QString frmPackets::SelectedKey() const
{
    const int row = alstPackets->ListIndex();
    // The key is column 0 plus '*', e.g. a packet numbered 17 gives "17*"; with no row selected it
    // is empty, which Edit and Delete treat as nothing to do.
    return row < 0 ? QString() : alstPackets->ColText(row, 0) + QLatin1Char('*');
}

void frmPackets::alstPackets_Click()
{
    const int row = alstPackets->ListIndex();
    lblDescription->setText(row < 0 ? QString() : alstPackets->ColText(row, 2));
    UpdateButtons();
}

void frmPackets::cmdNew_Click()
{
    auto packet = std::make_shared<clsPacket>();
    frmPacket editor(this);
    editor.SetObject(packet);
    // Only result 1 (OK with no broken rules) saves.
    if (editor.DoModal() == 1) {
        try {
            packet->Save();
        } catch (...) {
            // A packet that failed to save is neither added to the collection nor listed.
            modCommon::ReportEditFailure(QStringLiteral("frmPackets.cmdNew"), *packet);
            UpdateButtons();
            return;
        }
        // Added at the end of both the collection and the list.
        m_colPackets->Add(packet);
        alstPackets->AddItem(PacketRow(*packet));
        // The new row is the selected one, so Edit and Delete act on it.
        alstPackets->SetListIndex(alstPackets->ListCount() - 1);
        lblDescription->setText(packet->Description());
    }
    UpdateButtons();
}

void frmPackets::cmdEdit_Click()
{
    const QString key = SelectedKey();
    if (key.isEmpty() || !m_colPackets->Exists(key))
        return;
    // The row is taken before the editor runs so the same row is rewritten afterwards.
    const int row = alstPackets->ListIndex();
    const auto packet = m_colPackets->Item(key);
    frmPacket editor(this);
    editor.SetObject(packet);
    if (editor.DoModal() != 1)
        return;
    try {
        packet->Save();
    } catch (...) {
        modCommon::ReportEditFailure(QStringLiteral("frmPackets.cmdEdit"), *packet);
        // What is stored stays what the list shows.
        try {
            // Reload errors are ignored; the failure was already reported.
            packet->Load(packet->PacketId());
        } catch (...) {
        }
        return;
    }
    // Only after a successful save does the row show the new name and description.
    alstPackets->SetList(row, PacketRow(*packet));
    lblDescription->setText(packet->Description());
}

void frmPackets::cmdDelete_Click()
{
    const QString key = SelectedKey();
    if (!key.isEmpty() && m_colPackets->Exists(key)
        && modCommon::ConfirmDelete(QStringLiteral("Delete the selected packet?"))) {
        const auto packet = m_colPackets->Item(key);
        try {
            // Delete marks the packet and Save stores that; only when both succeed does it leave
            // the collection and the list.
            packet->Delete();
            packet->Save();
            m_colPackets->Remove(key);
            alstPackets->RemoveItem(alstPackets->ListIndex());
            lblDescription->clear();
        } catch (...) {
            modCommon::HandleError(QStringLiteral("frmPackets.cmdDelete"));
            try {
                // Reloading from its number brings the packet back to its stored state; errors
                // here are ignored.
                packet->Load(packet->PacketId());
            } catch (...) {
            }
        }
    }
    UpdateButtons();
}
