#pragma once

#include "ftora700/clsCollection.h"
#include "ftora700/clsRecord.h"

// A category of the menu items: one of the five top-level categories (key a to e, parent
// "H") or a sub-category of one of them. A new sub-category gets its key in the save
// transaction: its parent's letter and the lowest number not yet used ("a1", "a2", ...).
// A rename keeps the key.
class clsSelectionCategory : public clsRecord {
    Q_OBJECT
public:
    clsSelectionCategory();

    // Reads the category with that key; level 1 top-level, 2 sub-category (informative).
    void Load(const QString &categoryCode, int level = 2);

    QString CategoryCode() const { return text(QStringLiteral("Key")); }
    QString Description() const { return text(QStringLiteral("Description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("Description"), v); }
    // "H" for a top-level category; the top-level key for a sub-category.
    QString ParentKey() const { return text(QStringLiteral("ParentKey")); }
    void setParentKey(const QString &v) { setText(QStringLiteral("ParentKey"), v.trimmed()); }
    int Level() const { return ParentKey() == QLatin1String("H") ? 1 : 2; }
    void setLevel(int v) { m_level = v; }

protected:
    void addRules(clsBrokenRules &rules) const override;
    void storeRecord(dao::Database &db) override;

private:
    friend class clsSelectionCategories;
    int m_level = 2;
};

// All categories: the top-level ones (parent "H") first in key order, then the
// sub-categories by description.
class clsSelectionCategories : public ftora::Collection<clsSelectionCategory> {
public:
    void Load();
    void Items() { Load(); }
};
