#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/clsEventItem.h"

// The lines of one category of an event, in their stored order. Lines get their number when
// they are added and are keyed by it ("17*").
class clsEventItems : public ftora::NotifyingChildRecords<clsEventItem> {
public:
    // letter: the category (a food, b beverage, c rental, d labour, e miscellaneous).
    explicit clsEventItems(QChar letter);

    QChar Letter() const { return m_letter; }

    // A new line at the end, in the order the grids hand the values.
    Ptr Add(const QString &description, const QString &categoryCode, const QString &detailDescription,
            const QString &uom, Currency cost, Currency price, double qty, int taxable);
    // Adds a line made elsewhere (a copy of another event's line).
    const Ptr &Add(Ptr line);
    // Swap two lines (the line and the one above, or below).
    void MoveUp(const Ptr &line, const Ptr &lineAbove) { swap(line, lineAbove); }
    void MoveDown(const Ptr &line, const Ptr &lineBelow) { swap(line, lineBelow); }

    // Sum of the lines' Extended.
    Currency Total() const;
    // Sum of Extended of the taxable lines.
    Currency TaxableTotal() const;

    // ---- for the event --------------------------------------------------------------
    // Writes each line's position into LineNum.
    void numberLines();

private:
    void swap(const Ptr &a, const Ptr &b);

    QChar m_letter;
};
