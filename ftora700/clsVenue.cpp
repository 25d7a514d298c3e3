/*
 * Defines the venue record's fields, including the address fields, and the capacity and rental-fee
 * rules checked by addRules. Copy builds a second venue with the same values, stores it and
 * returns the new record's number.
 */
#include "ftora700/clsVenue.h"

using ftora::FieldKind;

clsVenue::clsVenue()
    : clsRecord(QStringLiteral("Venues"), QStringLiteral("VenueNum"), QStringLiteral("venue"), QStringLiteral("Venues"))
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("VenueNum"), FieldKind::Long, 0, QStringLiteral("venue number")},
        {QStringLiteral("VenueName"), FieldKind::Text, 50, QStringLiteral("venue name")},
        {QStringLiteral("ContactName"), FieldKind::Text, 50, QStringLiteral("contact")},
        {QStringLiteral("SeatedCapacity"), FieldKind::Long, 0, QStringLiteral("seated capacity")},
        {QStringLiteral("StandingCapacity"), FieldKind::Long, 0, QStringLiteral("standing capacity")},
        {QStringLiteral("RentalFee"), FieldKind::Currency, 0, QStringLiteral("rental fee")},
        {QStringLiteral("Phone"), FieldKind::Text, 15, QStringLiteral("phone")},
        {QStringLiteral("Fax"), FieldKind::Text, 10, QStringLiteral("fax")},
        {QStringLiteral("Notes"), FieldKind::Text, 0, QStringLiteral("notes")},
    };
    // The address fields join the same definitions, and the address object is built on the
    // record's shared store with no prefix.
    defs << clsAddress::fieldDefs({}, QStringLiteral("venue's"));
    defineFields(defs);
    m_address = std::make_shared<clsAddress>(sharedStore(), QString());
    markCreated();
}

void clsVenue::Load(qint64 venueNum)
{
    loadRecord(venueNum);
}

qint64 clsVenue::Copy() const
{
    clsVenue copy;
    copy.copyValuesFrom(*this);
    // The number is read only after ApplyEdit, so it is the stored copy's key.
    copy.ApplyEdit();
    return copy.VenueNum();
}

void clsVenue::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Each capacity must lie between 0 and kMaxCapacity inclusive: 10000 passes, while 10001 or -1
    // is reported under that field's own name.
    const auto capacity = [&](const char *field, const char *words) {
        const int n = longValue(QLatin1String(field));
        rules.Assert(n < 0 || n > kMaxCapacity, QLatin1String(field),
                     QStringLiteral("The %1 must be between 0 and %2.").arg(QLatin1String(words)).arg(kMaxCapacity));
    };
    capacity("SeatedCapacity", "seated capacity");
    capacity("StandingCapacity", "standing capacity");
    const Currency fee = RentalFee();
    // The fee is compared as Currency, with kMaxRentalFee converted first: 100000.00 passes and
    // 100000.01 fails.
    rules.Assert(fee < Currency() || fee > Currency::fromDouble(kMaxRentalFee), QStringLiteral("RentalFee"),
                 QStringLiteral("The rental fee must be between $0.00 and $100,000.00."));
}
