#include "ftora700/clsCalendarSummary.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/runtime/DateTime.h"

#include <QDateTime>

const clsCalendarDay &clsCalendarDays::Item(const QVariant &key) const
{
    QDate date;
    if (key.metaType().id() == QMetaType::QDate)
        date = key.toDate();
    else if (key.metaType().id() == QMetaType::QDateTime)
        date = key.toDateTime().date();
    else if (const auto parsed = vb::parseDate(key.toString()))
        date = *parsed;
    const auto it = m_days.constFind(date);
    if (!date.isValid() || it == m_days.cend())
        ftora::raise(ftora::kErrNotFound,
                     QStringLiteral("The calendar has no entry for \"%1\".").arg(key.toString().left(40)),
                     QStringLiteral("clsCalendarDays"));
    return *it;
}

void clsCalendarSummary::Load(const QDate &first, const QDate &last)
{
    m_days.m_days.clear();
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    ftora::guardEngine(QStringLiteral("Reading the calendar"), [&] {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT [EventDate], Count(*) AS [N] FROM [Events] "
                           "WHERE [EventDate] >= ? AND [EventDate] <= ? GROUP BY [EventDate]"),
            {first, last});  // days, bound as their midnights
        for (; !rs->eof(); rs->moveNext()) {
            const QDateTime when = rs->value(0).toDateTime();
            // The events list of a day asks for its date at midnight; an event stored with
            // a time of day is not one of its rows, so it is not counted either.
            if (!when.isValid() || when.time() != QTime(0, 0))
                continue;
            m_days.m_days.insert(when.date(), clsCalendarDay(when.date(), rs->value(1).toInt()));
        }
    });
}
