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
    qint64 EventNum() const { return value(QStringLiteral("EventNum")).toLongLong(); }

    QString CategoryCode() const { return text(QStringLiteral("CategoryCode")); }
    void setCategoryCode(const QString &v) { write(QStringLiteral("CategoryCode"), v.trimmed()); }
    QString Description() const { return text(QStringLiteral("Description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("Description"), v); }
    QString DetailDescription() const { return text(QStringLiteral("DetailDescription")); }
    void setDetailDescription(const QString &v) { setText(QStringLiteral("DetailDescription"), v); }
    QString PrepNotes() const { return text(QStringLiteral("PrepNotes")); }
    void setPrepNotes(const QString &v) { setText(QStringLiteral("PrepNotes"), v); }
    QString ItemCode() const { return text(QStringLiteral("ItemCode")); }
    void setItemCode(const QString &v) { setText(QStringLiteral("ItemCode"), v); }
    QString Department() const { return text(QStringLiteral("Department")); }
    void setDepartment(const QString &v) { setText(QStringLiteral("Department"), v); }
    QString UOM() const { return text(QStringLiteral("UOM")); }
    void setUOM(const QString &v) { write(QStringLiteral("UOM"), v); }
    double Qty() const { return value(QStringLiteral("Qty")).toDouble(); }
    void setQty(double v) { write(QStringLiteral("Qty"), v); }
    Currency Cost() const { return currency(QStringLiteral("Cost")); }
    void setCost(Currency v) { setCurrency(QStringLiteral("Cost"), v); }
    Currency Price() const { return currency(QStringLiteral("Price")); }
    void setPrice(Currency v) { write(QStringLiteral("Price"), QVariant::fromValue(v)); }
    // 1 taxable, 0 not.
    int Taxable() const { return longValue(QStringLiteral("Taxable")) != 0 ? 1 : 0; }
    void setTaxable(int v) { write(QStringLiteral("Taxable"), v != 0 ? 1 : 0); }
    // Qty x Price, rounded to cents.
    Currency Extended() const;

    // The category letter (the first character of CategoryCode, lower case).
    QChar Letter() const;
    // Position among the lines of its category (stored so Move Up/Down last).
    int LineNum() const { return longValue(QStringLiteral("LineNum")); }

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
    void write(const QString &field, const QVariant &v);
    void number() { takeNumber(); }
    void setEventNum(qint64 v) { setValue(QStringLiteral("EventNum"), v > 0 ? QVariant(v) : QVariant()); }
    void setLineNum(int v) { setLongValue(QStringLiteral("LineNum"), v); }

    // Given by the event that holds the line: False when an amount of the event passes the
    // range of money. A change of the line that carries the amounts past it is refused.
    std::function<bool()> m_amountsFit;
};
