#pragma once

#include "ftora700/NumberedRecord.h"

#include "platform/runtime/Currency.h"

#include <functional>

// One line of an event (food, beverage, rental, labour or a miscellaneous charge). The
// first letter of CategoryCode is the category (a to e); a line typed into a grid carries
// the letter followed by "z". Extended is Qty x Price rounded to cents.
class clsEventItem : public clsNumberedRecord {
    Q_OBJECT
public:
    static constexpr double kMaxQty = 99999999.99;
    static constexpr int kMaxPrice = 100000;

    clsEventItem();

    // The line's number, given when the line was made; it keys the line in its list.
    qint64 ItemID() const { return RecordKey(); }
    qint64 EventNum() const { return store().at(kEventNum).toLongLong(); }

    QString CategoryCode() const { return store().at(kCategoryCode).toString(); }
    void setCategoryCode(const QString &v) { write(kCategoryCode, v.trimmed()); }
    QString Description() const { return store().at(kDescription).toString(); }
    void setDescription(const QString &v) { store().setAt(kDescription, v); }
    QString DetailDescription() const { return store().at(kDetailDescription).toString(); }
    void setDetailDescription(const QString &v) { store().setAt(kDetailDescription, v); }
    QString PrepNotes() const { return store().at(kPrepNotes).toString(); }
    void setPrepNotes(const QString &v) { store().setAt(kPrepNotes, v); }
    QString ItemCode() const { return store().at(kItemCode).toString(); }
    void setItemCode(const QString &v) { store().setAt(kItemCode, v); }
    QString Department() const { return store().at(kDepartment).toString(); }
    void setDepartment(const QString &v) { store().setAt(kDepartment, v); }
    QString UOM() const { return store().at(kUOM).toString(); }
    void setUOM(const QString &v) { write(kUOM, v); }
    double Qty() const { return store().at(kQty).toDouble(); }
    void setQty(double v) { write(kQty, v); }
    Currency Cost() const { return store().at(kCost).value<Currency>(); }
    void setCost(Currency v) { store().setAt(kCost, QVariant::fromValue(v)); }
    Currency Price() const { return store().at(kPrice).value<Currency>(); }
    void setPrice(Currency v) { write(kPrice, QVariant::fromValue(v)); }
    // 1 taxable, 0 not.
    int Taxable() const { return store().at(kTaxable).toInt() != 0 ? 1 : 0; }
    void setTaxable(int v) { write(kTaxable, v != 0 ? 1 : 0); }
    // Qty x Price, rounded to cents.
    Currency Extended() const;

    // The category letter (the first character of CategoryCode, lower case).
    QChar Letter() const;
    // Position among the lines of its category (stored so Move Up/Down last).
    int LineNum() const { return store().at(kLineNum).toInt(); }

    // Keeps a change of this line for the event's next save (445 on a broken rule).
    void ApplyEdit() { acceptChildEdit(); }

signals:
    // A value that enters the event's totals or per-person quantities changed.
    void Changed();

protected:
    void addRules(clsBrokenRules &rules) const override;

private:
    friend class clsEventItems;
    friend class clsEvent;
    // The fields in the order of the class's layout.
    enum Field {
        kEventItemNum,
        kEventNum,
        kCategoryCode,
        kDescription,
        kDetailDescription,
        kPrepNotes,
        kItemCode,
        kDepartment,
        kQty,
        kUOM,
        kCost,
        kPrice,
        kTaxable,
        kLineNum
    };
    void write(Field field, const QVariant &v);
    void number() { takeNumber(); }
    void setEventNum(qint64 v) { store().setAt(kEventNum, v > 0 ? QVariant(v) : QVariant()); }
    void setLineNum(int v) { store().setAt(kLineNum, v); }

    // Given by the event that holds the line: False when an amount of the event passes the
    // range of money. A change of the line that carries the amounts past it is refused.
    std::function<bool()> m_amountsFit;
};
