#pragma once

#include "ftora700/clsRecord.h"

#include "platform/runtime/Currency.h"

// A menu item (selection). The menu-item editor brings the rest of the members; here are
// what moving an item to another sub-category needs now.
class clsItem : public clsRecord {
    Q_OBJECT
public:
    clsItem();

    void Load(qint64 itemNum);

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

protected:
    void addRules(clsBrokenRules &rules) const override;
};
