#include "events/frmReservation.h"

#include "common/fpList20.h"
#include "common/modCommon.h"
#include "common/modDatabase.h"
#include "editors/EditorLayout.h"
#include "events/EventFormParts.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using EventForms::caption;
using EventForms::timeEdit;

frmReservation::frmReservation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReservation"));
    setWindowTitle(QStringLiteral("Reservation"));

    Frame1 = new QGroupBox(QStringLiteral("General"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    acboVenues = new ListCombo(Frame1);
    acboVenues->setObjectName(QStringLiteral("acboVenues"));
    acboVenues->SetColumns(2);
    acboVenues->SetColumnHidden(0, true);
    acboVenues->SetTextColumn(1);
    acboVenues->setMinimumWidth(220);
    adatBlockFrom = timeEdit(Frame1, "adatBlockFrom");
    adatBlockTo = timeEdit(Frame1, "adatBlockTo");
    lblVenue = caption(Frame1, QStringLiteral("Venue:"), acboVenues, "lblVenue");
    lblBlockFrom = caption(Frame1, QStringLiteral("Block From:"), adatBlockFrom, "lblBlockFrom");
    lblBlockTo = caption(Frame1, QStringLiteral("Block To:"), adatBlockTo, "lblBlockTo");

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(lblVenue, 0, 0);
    grid->addWidget(acboVenues, 0, 1, 1, 2);
    grid->addWidget(lblBlockFrom, 1, 0);
    grid->addWidget(adatBlockFrom, 1, 1);
    grid->addWidget(lblBlockTo, 2, 0);
    grid->addWidget(adatBlockTo, 2, 1);
    grid->setColumnStretch(2, 1);

    EditorLayout::partsDialog(this, Frame1, &cmdOK, &cmdCancel);
    setTabOrder(acboVenues, adatBlockFrom);
    setTabOrder(adatBlockFrom, adatBlockTo);
    setTabOrder(adatBlockTo, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // The failure name is the one the error log has always carried.
    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmReservation.cmOK"), [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmReservation.cmdCancel"), [this] { cmdCancel_Click(); }));
}

void frmReservation::SetReservation(std::shared_ptr<clsReservation> reservation)
{
    m_objReservation = std::move(reservation);
}

void frmReservation::SetReservations(clsReservations *reservations)
{
    m_objReservations = reservations;
}

int frmReservation::DoModal()
{
    m_iResult = 2;
    SetupForm();
    DisplayObject();
    ui::runModal(this);
    return m_iResult;
}

void frmReservation::SetupForm()
{
    setWindowTitle((m_objReservations ? QStringLiteral("New") : QStringLiteral("Edit"))
                   + QStringLiteral(" Reservation"));
    adatBlockFrom->Clear();
    adatBlockTo->Clear();
    modDatabase::LoadVenuesCombo(*acboVenues);
    acboVenues->SetListIndex(-1);
}

void frmReservation::DisplayObject()
{
    if (!m_objReservation)
        return;
    fpList20::SelectListItem(*acboVenues, 0, QString::number(m_objReservation->VenueNum()));
    adatBlockFrom->SetText(m_objReservation->BlockFrom());
    adatBlockTo->SetText(m_objReservation->BlockTo());
}

qint64 frmReservation::GetVenueNum() const
{
    return acboVenues->ColText(acboVenues->ListIndex(), 0).toLongLong();
}

void frmReservation::cmdOK_Click()
{
    // Checked before anything is written, so a half-filled dialog changes nothing.
    if (acboVenues->ListIndex() < 0 || GetVenueNum() <= 0) {
        vb::MsgBox(QStringLiteral("Please choose a venue."), vb::vbInformation);
        acboVenues->setFocus();
        return;
    }
    if (adatBlockFrom->IsEmpty() || adatBlockTo->IsEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter the block times."), vb::vbInformation);
        (adatBlockFrom->IsEmpty() ? adatBlockFrom : adatBlockTo)->setFocus();
        return;
    }
    // A block may end before it starts: it runs past midnight.
    const qint64 venue = GetVenueNum();
    const QString from = adatBlockFrom->Text();
    const QString to = adatBlockTo->Text();
    if (!m_objReservations) {
        if (!m_objReservation)
            return;
        clsReservation &r = *m_objReservation;
        const qint64 oldVenue = r.VenueNum();
        const QString oldFrom = r.BlockFrom();
        const QString oldTo = r.BlockTo();
        try {
            r.setVenueNum(venue);
            r.setBlockFrom(from);
            r.setBlockTo(to);
            r.ApplyEdit();
        } catch (...) {
            const bool broken = AppError::fromCurrent().number() == AppError::kBrokenRules;
            const auto rules = broken ? r.BrokenRules() : nullptr;
            // All three values or none.
            try {
                r.setVenueNum(oldVenue);
                r.setBlockFrom(oldFrom);
                r.setBlockTo(oldTo);
            } catch (...) {
            }
            if (!broken)
                throw;
            modCommon::ShowBrokenRules(*rules);
            return;
        }
    } else {
        m_objReservation = m_objReservations->Add(venue, from, to);
    }
    m_iResult = 1;
    ui::endModal(this, 1);
}

void frmReservation::cmdCancel_Click()
{
    m_iResult = 2;
    ui::endModal(this, 2);
}
