#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/clsEventItem.h"

#include <functional>

// The lines of one category of an event, in their stored order. Lines get their number when
// they are added and are keyed by it ("17*").
class clsEventItems : public ftora::ChildRecords<clsEventItem> {
public:
    // letter: the category (a food, b beverage, c rental, d labour, e miscellaneous).
    explicit clsEventItems(QChar letter);

    QChar Letter() const { return m_letter; }

    // A new line at the end, in the order the grids hand the values.
    Ptr Add(const QString &description, const QString &categoryCode, const QString &detailDescription,
            const QString &uom, Currency cost, Currency price, double qty, int taxable);
    // Adds a line made elsewhere (a copy of another event's line).
    const Ptr &Add(Ptr line);
    void Remove(const QString &key);
    void Remove(int position);
    // Swap two lines (the line and the one above, or below).
    void MoveUp(const Ptr &line, const Ptr &lineAbove) { swap(line, lineAbove); }
    void MoveDown(const Ptr &line, const Ptr &lineBelow) { swap(line, lineBelow); }

    // Sum of the lines' Extended.
    Currency Total() const;
    // Sum of Extended of the taxable lines.
    Currency TaxableTotal() const;

    // ---- for the event --------------------------------------------------------------
    // owner: the object whose lifetime bounds the notifications; onChange runs after every
    // change of a line's money or of the list.
    void setNotify(QObject *owner, std::function<void()> onChange);
    // Connects every line (after a load or a return to an earlier state).
    void hookAll();
    // Writes each line's position into LineNum.
    void numberLines();

private:
    void hook(const Ptr &line);
    void notify() const;
    void swap(const Ptr &a, const Ptr &b);

    QChar m_letter;
    QObject *m_owner = nullptr;
    std::function<void()> m_onChange;
};
