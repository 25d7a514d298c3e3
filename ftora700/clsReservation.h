#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/NumberedRecord.h"

#include <QDateTime>

// A venue booked for an on-premise event for a block of time. VenueName follows VenueNum.
class clsReservation : public clsNumberedRecord {
    Q_OBJECT
public:
    clsReservation();

    qint64 ReservationNum() const { return RecordKey(); }
    qint64 VenueNum() const { return value(QStringLiteral("VenueNum")).toLongLong(); }
    void setVenueNum(qint64 v);
    QString VenueName() const { return m_venueName; }
    // Times as "h:nn AM/PM" (empty when not set); writing takes any time text the run time reads.
    QString BlockFrom() const { return timeText(QStringLiteral("BlockFrom"), m_badTimes); }
    void setBlockFrom(const QString &v) { setTimeText(QStringLiteral("BlockFrom"), v, m_badTimes); }
    QString BlockTo() const { return timeText(QStringLiteral("BlockTo"), m_badTimes); }
    void setBlockTo(const QString &v) { setTimeText(QStringLiteral("BlockTo"), v, m_badTimes); }
    QString RoomViewerFile() const { return text(QStringLiteral("RoomViewerFile")); }
    void setRoomViewerFile(const QString &v) { setText(QStringLiteral("RoomViewerFile"), v); }

    // Keeps a change of this reservation for the event's next save (445 on a broken rule).
    void ApplyEdit() { acceptChildEdit(); }

protected:
    void addRules(clsBrokenRules &rules) const override;

private:
    friend class clsReservations;
    friend class clsEvent;
    void readVenueName();

    QString m_venueName;
    QHash<QString, QString> m_badTimes;
};

// The reservations of an event, in their order.
class clsReservations : public ftora::ChildRecords<clsReservation> {
public:
    clsReservations();
    // A new reservation at the end (numbered at once).
    Ptr Add(qint64 venueNum, const QString &blockFrom, const QString &blockTo);
    void Remove(int position) { ftora::ChildRecords<clsReservation>::Remove(position); }
    void Remove(const QString &key) { ftora::ChildRecords<clsReservation>::Remove(key); }
    // Reads the venue names of all reservations (after a load).
    void readVenueNames();
};
