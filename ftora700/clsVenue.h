/*
 * Declares the venue record as typed getters and setters over named fields, each going through
 * clsRecord's text, long or currency helpers. The address is a separate object held by the venue.
 * kMaxCapacity and kMaxRentalFee are the bounds that addRules checks against.
 */
#pragma once

#include "ftora700/clsAddress.h"
#include "ftora700/clsRecord.h"

#include "platform/runtime/Currency.h"

#include <memory>

// A room or place that events reserve.
class clsVenue : public clsRecord {
    Q_OBJECT
public:
    // Upper bound for both seated and standing capacity, inclusive.
    static constexpr int kMaxCapacity = 10000;
    // In whole dollars; addRules converts it to Currency before comparing.
    static constexpr int kMaxRentalFee = 100000;

    clsVenue();

    void Load(qint64 venueNum);

    qint64 VenueNum() const { return RecordKey(); }
    QString VenueName() const { return text(QStringLiteral("VenueName")); }
    void setVenueName(const QString &v) { setText(QStringLiteral("VenueName"), v); }
    QString ContactName() const { return text(QStringLiteral("ContactName")); }
    void setContactName(const QString &v) { setText(QStringLiteral("ContactName"), v); }
    // Out-of-range values are accepted by the setters and only reported by addRules.
    int SeatedCapacity() const { return longValue(QStringLiteral("SeatedCapacity")); }
    void setSeatedCapacity(int v) { setLongValue(QStringLiteral("SeatedCapacity"), v); }
    int StandingCapacity() const { return longValue(QStringLiteral("StandingCapacity")); }
    void setStandingCapacity(int v) { setLongValue(QStringLiteral("StandingCapacity"), v); }
    Currency RentalFee() const { return currency(QStringLiteral("RentalFee")); }
    void setRentalFee(Currency v) { setCurrency(QStringLiteral("RentalFee"), v); }
    // The address has no name parts, so no prefix.
    std::shared_ptr<clsAddress> Address() const { return m_address; }
    // Digits only.
    QString Phone() const { return text(QStringLiteral("Phone")); }
    void setPhone(const QString &v) { setText(QStringLiteral("Phone"), v); }
    QString Fax() const { return text(QStringLiteral("Fax")); }
    void setFax(const QString &v) { setText(QStringLiteral("Fax"), v); }
    QString Notes() const { return text(QStringLiteral("Notes")); }
    void setNotes(const QString &v) { setText(QStringLiteral("Notes"), v); }

    // Stores a new venue with this venue's values; returns its number.
    qint64 Copy() const;

protected:
    void addRules(clsBrokenRules &rules) const override;

private:
    // Created in the constructor, so Address does not return null for a constructed venue.
    std::shared_ptr<clsAddress> m_address;
};
