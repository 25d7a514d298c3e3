#pragma once

#include "platform/runtime/Currency.h"

#include <QString>

#include <memory>

// Sales figures of one account, computed when made: its executed events of this year up to
// today and of last year (as the saved query qryStatisticsForPeriod counts them), its last
// payment that is no credit, and its previous and next events that are not cancelled.
// Without events the counts, totals and averages are 0.
class clsAccountStatistics {
public:
    // Reads the figures of the account with that code (AccountID), as of the clock's today.
    explicit clsAccountStatistics(const QString &accountId);

    Currency TotalChargesYTD() const { return m_ytd.sales; }
    Currency TotalChargesLastYear() const { return m_lastYear.sales; }
    int EventsYTD() const { return m_ytd.events; }
    int EventsLastYear() const { return m_lastYear.events; }
    int GuestsYTD() const { return m_ytd.guests; }
    int GuestsLastYear() const { return m_lastYear.guests; }
    Currency AvgPerGuestYTD() const { return m_ytd.perGuest; }
    Currency AvgPerGuestLastYear() const { return m_lastYear.perGuest; }
    Currency AvgPerEventYTD() const { return m_ytd.perEvent; }
    Currency AvgPerEventLastYear() const { return m_lastYear.perEvent; }
    Currency LastPaymentAmount() const { return m_lastPayment; }
    // "M/d/yyyy", empty when there is none.
    QString LastPaymentDate() const { return m_lastPaymentDate; }
    QString LastEventDate() const { return m_lastEventDate; }
    QString NextEventDate() const { return m_nextEventDate; }

private:
    struct Period {
        Currency sales;
        int events = 0;
        int guests = 0;
        Currency perGuest;
        Currency perEvent;
    };
    static Period period(const QString &accountId, const QDate &from, const QDate &to);

    Period m_ytd;
    Period m_lastYear;
    Currency m_lastPayment;
    QString m_lastPaymentDate;
    QString m_lastEventDate;
    QString m_nextEventDate;
};
