#pragma once

#include "ftora700/clsRecord.h"

#include "platform/runtime/Currency.h"

// A menu item (selection) of the catalogue. It belongs to a sub-category (its key in
// SubCategory, whose first letter is the item's category a to e).
class clsItem : public clsRecord {
    Q_OBJECT
public:
    static constexpr int kMaxPrice = 100000;

    clsItem();

    void Load(qint64 itemNum);
    // Stores a new item with this item's values but no item code (the codes are unique);
    // returns its number.
    qint64 Copy() const;

    qint64 ItemNum() const { return RecordKey(); }
    // The key of the category the item belongs to.
    QString SubCategory() const { return text(QStringLiteral("CategoryCode")); }
    void setSubCategory(const QString &key) { setText(QStringLiteral("CategoryCode"), key.trimmed()); }
    QString Description() const { return text(QStringLiteral("Description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("Description"), v); }
    QString UOM() const { return text(QStringLiteral("UOM")); }
    void setUOM(const QString &v) { setText(QStringLiteral("UOM"), v); }
    Currency Cost() const { return currency(QStringLiteral("Cost")); }
    void setCost(Currency v) { setCurrency(QStringLiteral("Cost"), v); }
    Currency Price() const { return currency(QStringLiteral("Price")); }
    void setPrice(Currency v) { setCurrency(QStringLiteral("Price"), v); }
    // Up to 20 letters or digits; unique among the items when given.
    QString ItemCode() const { return text(QStringLiteral("ItemCode")); }
    void setItemCode(const QString &v);
    QString Department() const { return text(QStringLiteral("Department")); }
    void setDepartment(const QString &v) { setText(QStringLiteral("Department"), v); }
    // 1 taxable, 0 not.
    int Taxable() const { return longValue(QStringLiteral("Taxable")) != 0 ? 1 : 0; }
    void setTaxable(int v) { setLongValue(QStringLiteral("Taxable"), v != 0 ? 1 : 0); }
    QString Details() const { return text(QStringLiteral("DetailDescription")); }
    void setDetails(const QString &v) { setText(QStringLiteral("DetailDescription"), v); }
    QString PrepNotes() const { return text(QStringLiteral("PrepNotes")); }
    void setPrepNotes(const QString &v) { setText(QStringLiteral("PrepNotes"), v); }

protected:
    void addRules(clsBrokenRules &rules) const override;
};
