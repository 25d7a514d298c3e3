/*
 * Scriptable day objects of the calendar, the collection that holds them and its enumerator. A
 * CDay carries a fill's date and kind plus host text, and it repaints its owner when the text
 * changes. The collection finds a day by 1-based position or by date text, and the enumerator
 * walks it with the status codes of the variant enumerator. Owner, days and collection are held
 * through QPointer, so a destroyed one reads as null.
 */
#include "calendar/DayObjects.h"

#include "calendar/CalendarCtrl.h"
#include "platform/com/ComponentLibrary.h"
#include "platform/runtime/DateTime.h"

#include <QHash>

#include <new>

namespace calendar {

// Making a date-time reads the time-zone rules (a file check each time), and a host reads
// every cell's date at every fill, so each date is made once.
QDateTime localMidnight(const QDate &date)
{
    // The cache is static and keeps every date ever asked for, so each later call for a date
    // returns the stored value without reading the zone rules again.
    static QHash<QDate, QDateTime> made;
    const auto it = made.constFind(date);
    if (it != made.cend())
        return *it;
    const QDateTime midnight(date, QTime(0, 0));
    made.insert(date, midnight);
    return midnight;
}

CDay::CDay(CCalendarCtrl *owner) : m_owner(owner)
{
}

void CDay::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // QPointer turns null once the owner is destroyed, so text set after that is stored without a
    // repaint.
    if (m_owner)
        m_owner->repaintLater();
}

QDateTime CDay::date() const
{
    return cachedDate.isValid() ? localMidnight(cachedDate) : QDateTime();
}

QObject *CDaysCollection::Item(const QVariant &Index) const
{
    // Any string is read as a date, even one made only of digits, so "3" is parsed as a date and
    // not taken as position 3.
    if (Index.metaType().id() == QMetaType::QString) {
        const auto wanted = vb::parseDate(Index.toString());
        if (!wanted)
            return nullptr;
        // The first day object whose date matches wins; a null entry is skipped.
        for (const auto &day : m_days)
            if (day && day->cachedDate == *wanted)
                return day.data();
        return nullptr;
    }
    bool ok = false;
    const int position = Index.toInt(&ok);
    // A variant that does not convert to an integer also ends here with nullptr; position 1 is the
    // first cell.
    if (!ok || position < 1 || position > m_days.size())
        return nullptr;
    return m_days.at(position - 1).data();
}

QObject *CDaysCollection::_NewEnum()
{
    return new CDaysEnumerator(this);
}

CDaysEnumerator::CDaysEnumerator(CDaysCollection *collection, int position)
    : m_collection(collection), m_position(position)
{
}

int CDaysEnumerator::fetch(int count, QVariantList &items, int *fetched)
{
    if (!fetched && count > 1)
        return com::kStatusInvalidArgument;
    if (fetched)
        *fetched = 0;
    items.clear();
    // The list is padded to count null variants first, so the slots past the last fetched day stay
    // null.
    for (int i = 0; i < count; ++i)
        items.append(QVariant());
    int got = 0;
    const int size = m_collection ? m_collection->count() : 0;
    while (got < count && m_position < size) {
        CDay *day = m_collection->at(m_position++);
        // A destroyed day stops the fetch with an error; the position has already moved past it,
        // and fetched counts only the days returned before it.
        if (!day)
            return com::kStatusUnexpected;
        items[got++] = QVariant::fromValue(static_cast<QObject *>(day));
        if (fetched)
            *fetched = got;
    }
    // Example: 42 days, position 40 and count 5 give two days, position 42 and the
    // fewer-than-asked status; a count of zero returns done.
    return got == count ? com::kStatusOk : com::kStatusFalse;
}

int CDaysEnumerator::Next(int count, QVariantList &items, int &fetched)
{
    return fetch(count, items, &fetched);
}

int CDaysEnumerator::Next(int count, QVariantList &items)
{
    return fetch(count, items, nullptr);
}

int CDaysEnumerator::Skip(int count)
{
    if (count < 0)
        return com::kStatusInvalidArgument;
    const int size = m_collection ? m_collection->count() : 0;
    const int room = size - m_position;
    // If the collection shrank below the position, room is negative, so any skip clamps to the end
    // with the fewer-than-asked status.
    if (count <= room) {
        m_position += count;
        return com::kStatusOk;
    }
    m_position = size;
    return com::kStatusFalse;
}

int CDaysEnumerator::Clone(QObject *&enumerator)
{
    // The clone copies collection and position, then moves on its own; nothrow new lets a failed
    // allocation return the out-of-memory status.
    enumerator = new (std::nothrow) CDaysEnumerator(m_collection, m_position);
    return enumerator ? com::kStatusOk : com::kStatusOutOfMemory;
}

}  // namespace calendar
