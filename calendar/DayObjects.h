#pragma once

#include "calendar/CalendarLayout.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QWidget;

namespace calendar {

// Local midnight of a date, made once per date (making one reads the time-zone rules).
QDateTime localMidnight(const QDate &date);

class CCalendarCtrl;
class CDaysCollection;

// One cell of the calendar as hosts see it: its date and the host's text.
class CDay : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TypeLibrary", "{252181C0-1661-11D6-9C44-002078191AD9}")
    Q_CLASSINFO("DispatchInterface", "IDayObject")
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QDateTime Date READ date)
public:
    explicit CDay(CCalendarCtrl *owner);

    QString text() const { return m_text; }
    // Repaints the owner, so the text shows at its next paint; the same text again changes nothing.
    void setText(const QString &text);
    // The cell's date at midnight; null for a cell without a date.
    QDateTime date() const;

    int year = 0;
    int month = 0;
    int day = 0;
    int kind = 4;
    bool selected = false;
    Edges rect;
    QDate cachedDate;  // set by the fill; invalid for fillers

private:
    QPointer<CCalendarCtrl> m_owner;
    QString m_text;
};

// All day objects of the control, in cell order.
class CDaysCollection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TypeLibrary", "{252181C0-1661-11D6-9C44-002078191AD9}")
    Q_CLASSINFO("DispatchInterface", "IDaysCollection")
    Q_PROPERTY(int Count READ count)
public:
    using QObject::QObject;

    int count() const { return static_cast<int>(m_days.size()); }
    void append(CDay *day) { m_days.append(day); }
    CDay *at(int index) const { return index >= 0 && index < m_days.size() ? m_days.at(index).data() : nullptr; }

    // By 1-based position, or by a date text; nullptr (Nothing) when nothing matches.
    Q_INVOKABLE QObject *Item(const QVariant &Index) const;
    Q_INVOKABLE QObject *_Item(const QVariant &Index) const { return Item(Index); }
    // A new enumerator at the first day object; the caller owns it.
    Q_INVOKABLE QObject *_NewEnum();

private:
    QList<QPointer<CDay>> m_days;
};

// The For Each enumerator of the collection, with the status codes of the
// standard variant enumerator (0 done, 1 fewer than asked, ...).
class CDaysEnumerator : public QObject {
    Q_OBJECT
public:
    explicit CDaysEnumerator(CDaysCollection *collection, int position = 0);

    Q_INVOKABLE int Next(int count, QVariantList &items, int &fetched);
    // Without a place for the fetched count: only one item may be asked for.
    Q_INVOKABLE int Next(int count, QVariantList &items);
    Q_INVOKABLE int Skip(int count);
    Q_INVOKABLE void Reset() { m_position = 0; }
    // A new enumerator at the same position; the caller owns it.
    Q_INVOKABLE int Clone(QObject *&enumerator);

    int position() const { return m_position; }

private:
    int fetch(int count, QVariantList &items, int *fetched);
    QPointer<CDaysCollection> m_collection;
    int m_position = 0;
};

}  // namespace calendar
