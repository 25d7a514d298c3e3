#pragma once

// The receivables of the business: executed events and whether they are paid in full.
class clsReceivables {
public:
    // In one transaction: booked events (status 1 and 2) dated today or earlier become
    // executed (4); every executed event is marked paid in full (1) when its payments, a
    // credit counted negative, cover its total due (ftora::money::totalDue), else 0. Needs
    // "Receivables" level 1 or 2; the events' last-change stamps stay as they are.
    void Refresh();
};
