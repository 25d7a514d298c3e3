/*
 * Builds a reservation's venue list and its two block times into a caller's grid, and moves values
 * between those boxes and a clsReservation. Build must run first, because it creates every widget
 * the other methods use. Clear reloads the venues from the database and leaves none chosen. Show
 * selects the venue whose number sits in the hidden column 0, and VenueNum reads that column back.
 */
#include "events/VenueBlock.h"

#include "common/fpList20.h"
#include "common/modDatabase.h"
#include "events/EventFormParts.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"

#include <QGridLayout>
#include <QLabel>

namespace EventForms {

void VenueBlock::Build(QWidget *parent, QGridLayout *grid, int firstRow)
{
    acboVenues = new ListCombo(parent);
    adatBlockFrom = timeEdit(parent, "adatBlockFrom");
    adatBlockTo = timeEdit(parent, "adatBlockTo");
    lblVenue = caption(parent, QStringLiteral("Venue:"), acboVenues, "lblVenue");
    lblBlockFrom = caption(parent, QStringLiteral("Block From:"), adatBlockFrom, "lblBlockFrom");
    lblBlockTo = caption(parent, QStringLiteral("Block To:"), adatBlockTo, "lblBlockTo");
    // The venue's number stays hidden beside its name.
    acboVenues->setObjectName(QStringLiteral("acboVenues"));
    acboVenues->SetColumns(2);
    // Column 0 holds the venue's number, used by Show and VenueNum; column 1 is the name shown.
    acboVenues->SetColumnHidden(0, true);
    acboVenues->SetTextColumn(1);
    grid->addWidget(lblVenue, firstRow, 0);
    grid->addWidget(acboVenues, firstRow, 1, 1, 2);
    grid->addWidget(lblBlockFrom, firstRow + 1, 0);
    grid->addWidget(adatBlockFrom, firstRow + 1, 1);
    grid->addWidget(lblBlockTo, firstRow + 2, 0);
    grid->addWidget(adatBlockTo, firstRow + 2, 1);
    QWidget::setTabOrder(acboVenues, adatBlockFrom);
    QWidget::setTabOrder(adatBlockFrom, adatBlockTo);
}

void VenueBlock::Clear()
{
    adatBlockFrom->Clear();
    adatBlockTo->Clear();
    modDatabase::LoadVenuesCombo(*acboVenues);
    // Index -1 leaves no venue chosen after the reload.
    acboVenues->SetListIndex(-1);
}

void VenueBlock::Show(const clsReservation &reservation)
{
    fpList20::SelectListItem(*acboVenues, 0, QString::number(reservation.VenueNum()));
    adatBlockFrom->SetText(reservation.BlockFrom());
    adatBlockTo->SetText(reservation.BlockTo());
}

qint64 VenueBlock::VenueNum() const
{
    // toLongLong gives 0 for text that is not a number.
    return acboVenues->ColText(acboVenues->ListIndex(), 0).toLongLong();
}

bool VenueBlock::IsFilled() const
{
    // A venue counts as named by the combo's text, not by a chosen row.
    return !acboVenues->Text().isEmpty() && !adatBlockFrom->IsEmpty() && !adatBlockTo->IsEmpty();
}

void VenueBlock::SetEnabled(bool enabled)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblVenue, lblBlockFrom, lblBlockTo, acboVenues, adatBlockFrom, adatBlockTo})
        w->setEnabled(enabled);
}

}  // namespace EventForms
