#include "calendar/DayObjects.h"

#include "platform/com/ComponentLibrary.h"
#include "platform/runtime/DateTime.h"

#include <QWidget>

#include <new>

namespace calendar {

CDay::CDay(QWidget *owner) : m_owner(owner) {}

void CDay::setText(const QString &text)
{
    m_text = text;
    if (m_owner)
        m_owner->update();
}

QDateTime CDay::date() const
{
    return cachedDate.isValid() ? QDateTime(cachedDate, QTime(0, 0)) : QDateTime();
}

QObject *CDaysCollection::Item(const QVariant &Index) const
{
    if (Index.metaType().id() == QMetaType::QString) {
        const auto wanted = vb::parseDate(Index.toString());
        if (!wanted)
            return nullptr;
        for (const auto &day : m_days)
            if (day && day->cachedDate == *wanted)
                return day.data();
        return nullptr;
    }
    bool ok = false;
    const int position = Index.toInt(&ok);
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
    for (int i = 0; i < count; ++i)
        items.append(QVariant());
    int got = 0;
    const int size = m_collection ? m_collection->count() : 0;
    while (got < count && m_position < size) {
        CDay *day = m_collection->at(m_position++);
        if (!day)
            return com::kStatusUnexpected;
        items[got++] = QVariant::fromValue(static_cast<QObject *>(day));
        if (fetched)
            *fetched = got;
    }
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
    if (count <= room) {
        m_position += count;
        return com::kStatusOk;
    }
    m_position = size;
    return com::kStatusFalse;
}

int CDaysEnumerator::Clone(QObject *&enumerator)
{
    enumerator = new (std::nothrow) CDaysEnumerator(m_collection, m_position);
    return enumerator ? com::kStatusOk : com::kStatusOutOfMemory;
}

}
