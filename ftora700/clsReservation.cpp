/*
 * Handles one record of the numbered Reservations table, plus the list of them under an event,
 * linked by EventNum. The venue's name is not a stored field. It is read from Venues whenever the
 * venue number is set, and for a loaded list through readVenueNames. Validation adds the venue and
 * time-text rules to the base record's rules.
 */
#include "ftora700/clsReservation.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"
#include "ftora700/clsBrokenRules.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

using ftora::FieldKind;

clsReservation::clsReservation()
    : clsNumberedRecord(QStringLiteral("Reservations"), QStringLiteral("ReservationNum"), QStringLiteral("reservation"),
                        QStringLiteral("Events"))
{
    defineFields({
        {QStringLiteral("ReservationNum"), FieldKind::Long, 0, QStringLiteral("reservation number")},
        {QStringLiteral("EventNum"), FieldKind::Long, 0, QStringLiteral("event"), true},
        {QStringLiteral("VenueNum"), FieldKind::Long, 0, QStringLiteral("venue"), true},
        {QStringLiteral("BlockFrom"), FieldKind::Date, 0, QStringLiteral("block start")},
        {QStringLiteral("BlockTo"), FieldKind::Date, 0, QStringLiteral("block end")},
        {QStringLiteral("RoomViewerFile"), FieldKind::Text, 0, QStringLiteral("diagram file")},
    });
    markCreated();
}

void clsReservation::setVenueNum(qint64 v)
{
    // A number of zero or less is stored as null, so "no venue" is kept rather than venue 0.
    setValue(QStringLiteral("VenueNum"), v > 0 ? QVariant(v) : QVariant());
    readVenueName();
}

void clsReservation::readVenueName()
{
    // The name is empty when there is no venue or when Venues has no row for it.
    m_venueName.clear();
    const qint64 venue = VenueNum();
    if (venue <= 0)
        return;
    m_venueName = ftora::guardEngine(QStringLiteral("Reading the venue of the reservation"), [&] {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT [VenueName] FROM [Venues] WHERE [VenueNum] = ?"), {venue});
        return rs->eof() ? QString() : rs->value(0).toString();
    });
}

void clsReservation::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // A missing venue gives one rule; otherwise the venue number is counted in Venues.
    if (VenueNum() <= 0) {
        rules.Add(QStringLiteral("VenueNum"), QStringLiteral("The reservation needs a venue."));
    } else {
        const int n = ftora::guardEngine(QStringLiteral("Checking the venue of the reservation"), [&] {
            auto rs = ftora::database().openRecordset(
                QStringLiteral("SELECT Count(*) AS [N] FROM [Venues] WHERE [VenueNum] = ?"), {VenueNum()});
            return rs->eof() ? 0 : rs->value(0).toInt();
        });
        rules.Assert(n == 0, QStringLiteral("VenueNum"),
                     QStringLiteral("The venue %1 of the reservation does not exist.").arg(VenueNum()));
    }
    // The time setters pass m_badTimes to setTimeText, which keeps texts under their field names.
    // Each entry is reported here with the text as given.
    for (auto it = m_badTimes.begin(); it != m_badTimes.end(); ++it)
        rules.Add(it.key(), QStringLiteral("\"%1\" is not a time of day.").arg(it.value()));
}

// ---------------------------------------------------------------------------------------

clsReservations::clsReservations() : ftora::ChildRecords<clsReservation>(QStringLiteral("EventNum"))
{
}

clsReservations::Ptr clsReservations::Add(qint64 venueNum, const QString &blockFrom, const QString &blockTo)
{
    auto r = std::make_shared<clsReservation>();
    // The number is taken before the values are set, so the reservation has its key from the
    // start.
    r->takeNumber();
    r->setVenueNum(venueNum);
    r->setBlockFrom(blockFrom);
    r->setBlockTo(blockTo);
    return ftora::ChildRecords<clsReservation>::Add(r);
}

void clsReservations::readVenueNames()
{
    // Runs one Venues query per reservation.
    for (const Ptr &r : *this)
        r->readVenueName();
}
