/*
 * Edits or adds one venue reservation in a modal dialog whose only fields are the venue block's
 * combo and two block times. DoModal resets the result, titles the window by mode, clears the
 * fields and shows any reservation given, then runs the loop. OK validates first. It then either
 * writes the three values into the given reservation, putting the old ones back if ApplyEdit
 * fails, or adds a new reservation to the collection. Only after that does the result become 1.
 */
#include "events/frmReservation.h"

#include "common/modCommon.h"
#include "editors/EditorLayout.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

frmReservation::frmReservation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReservation"));
    setWindowTitle(QStringLiteral("Reservation"));

    Frame1 = new QGroupBox(QStringLiteral("General"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    m_venue.Build(Frame1, grid, 0);
    m_venue.acboVenues->setMinimumWidth(220);
    grid->setColumnStretch(2, 1);

    // partsDialog creates cmdOK and cmdCancel through the out pointers, so the tab order and the
    // connections below must follow it.
    EditorLayout::partsDialog(this, Frame1, &cmdOK, &cmdCancel);
    setTabOrder(m_venue.adatBlockTo, cmdOK);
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
    // Reset on every run, so a reopened dialog reports 2 unless OK succeeds this time.
    m_iResult = 2;
    SetupForm();
    DisplayObject();
    ui::runModal(this);
    return m_iResult;
}

void frmReservation::SetupForm()
{
    // A set collection means new mode even if a reservation was also given, and OK then adds
    // instead of editing.
    setWindowTitle((m_objReservations ? QStringLiteral("New") : QStringLiteral("Edit"))
                   + QStringLiteral(" Reservation"));
    // Cleared before DisplayObject, so new mode starts blank and edit mode shows only the
    // reservation's values.
    m_venue.Clear();
}

void frmReservation::DisplayObject()
{
    if (!m_objReservation)
        return;
    m_venue.Show(*m_objReservation);
}

void frmReservation::cmdOK_Click()
{
    // Checked before anything is written, so a half-filled dialog changes nothing.
    if (m_venue.acboVenues->ListIndex() < 0 || m_venue.VenueNum() <= 0) {
        vb::MsgBox(QStringLiteral("Please choose a venue."), vb::vbInformation);
        m_venue.acboVenues->setFocus();
        return;
    }
    if (m_venue.adatBlockFrom->IsEmpty() || m_venue.adatBlockTo->IsEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter the block times."), vb::vbInformation);
        (m_venue.adatBlockFrom->IsEmpty() ? m_venue.adatBlockFrom : m_venue.adatBlockTo)->setFocus();
        return;
    }
    // A block may end before it starts: it runs past midnight.
    const qint64 venue = m_venue.VenueNum();
    const QString from = m_venue.adatBlockFrom->Text();
    const QString to = m_venue.adatBlockTo->Text();
    if (!m_objReservations) {
        if (!m_objReservation)
            return;
        clsReservation &r = *m_objReservation;
        // Kept so a failed edit can restore the reservation as it was.
        const qint64 oldVenue = r.VenueNum();
        const QString oldFrom = r.BlockFrom();
        const QString oldTo = r.BlockTo();
        try {
            r.setVenueNum(venue);
            r.setBlockFrom(from);
            r.setBlockTo(to);
            r.ApplyEdit();
        } catch (...) {
            // The error is classified before the rollback, whose own errors are swallowed, so the
            // rethrow or the rules shown belong to the failed edit.
            const bool broken = AppError::fromCurrent().number() == AppError::kBrokenRules;
            const auto rules = broken ? r.BrokenRules() : nullptr;
            // All three values or none.
            try {
                r.setVenueNum(oldVenue);
                r.setBlockFrom(oldFrom);
                r.setBlockTo(oldTo);
            } catch (...) {
            }
            // Any other error goes on to the guard around the OK handler.
            if (!broken)
                throw;
            modCommon::ShowBrokenRules(*rules);
            return;
        }
    } else {
        // Kept so GetReservation returns the reservation just added.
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
