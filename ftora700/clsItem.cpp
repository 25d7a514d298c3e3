/*
 * Keeps a catalogue menu item as a record with a fixed field list, copies it to a new stored item
 * without its item code, and checks it before a save. The checks cover description, cost, price
 * and code format, then look up in the database that the category exists and that no other item
 * has the same code.
 */
#include "ftora700/clsItem.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

using ftora::FieldKind;

clsItem::clsItem()
    : clsRecord(QStringLiteral("Items"), QStringLiteral("ItemNum"), QStringLiteral("menu item"),
                QStringLiteral("Selections"))
{
    defineFields({
        {QStringLiteral("ItemNum"), FieldKind::Long, 0, QStringLiteral("item number")},
        {QStringLiteral("CategoryCode"), FieldKind::Text, 50, QStringLiteral("sub-category")},
        {QStringLiteral("Description"), FieldKind::Text, 80, QStringLiteral("description")},
        {QStringLiteral("DetailDescription"), FieldKind::Text, 0, QStringLiteral("details")},
        {QStringLiteral("PrepNotes"), FieldKind::Text, 0, QStringLiteral("preparation notes")},
        // No code is no value: the codes are unique, and many items have none.
        {QStringLiteral("ItemCode"), FieldKind::Text, 20, QStringLiteral("item code"), true},
        {QStringLiteral("Department"), FieldKind::Text, 25, QStringLiteral("department")},
        {QStringLiteral("UOM"), FieldKind::Text, 25, QStringLiteral("unit of measure")},
        {QStringLiteral("Cost"), FieldKind::Currency, 0, QStringLiteral("cost")},
        {QStringLiteral("Price"), FieldKind::Currency, 0, QStringLiteral("price")},
        {QStringLiteral("Taxable"), FieldKind::Long, 0, QStringLiteral("taxable flag")},
    });
    markCreated();
}

void clsItem::Load(qint64 itemNum)
{
    loadRecord(itemNum);
}

qint64 clsItem::Copy() const
{
    clsItem copy;
    copy.copyValuesFrom(*this);
    copy.setValue(QStringLiteral("ItemCode"), QVariant());
    // ApplyEdit stores the copy, and its number is read after that.
    copy.ApplyEdit();
    return copy.ItemNum();
}

void clsItem::setItemCode(const QString &v)
{
    const QString code = v.trimmed();
    // "  AB12 " is stored as "AB12"; "   " becomes null.
    setValue(QStringLiteral("ItemCode"), code.isEmpty() ? QVariant() : QVariant(code));
}

void clsItem::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // Each Assert is given the condition under which the rule is broken.
    rules.Assert(Description().trimmed().isEmpty(), QStringLiteral("Description"),
                 QStringLiteral("The menu item needs a description."));
    const Currency limit = Currency::fromRaw(std::int64_t(kMaxPrice) * Currency::kScale);
    // Unlike event lines, a catalogue cost or price below 0 breaks the rule.
    rules.Assert(Cost() < Currency() || Cost() > limit, QStringLiteral("Cost"),
                 QStringLiteral("The cost must lie between 0 and 100,000."));
    rules.Assert(Price() < Currency() || Price() > limit, QStringLiteral("Price"),
                 QStringLiteral("The price must lie between 0 and 100,000."));
    const QString code = ItemCode();
    bool codeOk = true;
    // Only ASCII letters and digits pass; an empty code passes because the loop does not run, and
    // "A-1" fails on the dash.
    for (const QChar c : code)
        codeOk = codeOk && c.isLetterOrNumber() && c.unicode() < 128;
    rules.Assert(!codeOk, QStringLiteral("ItemCode"),
                 QStringLiteral("The item code can hold letters and digits only."));
    const QString key = SubCategory();
    // Without a category there is nothing to look up, so the database checks are skipped.
    if (key.isEmpty()) {
        rules.Add(QStringLiteral("CategoryCode"), QStringLiteral("The menu item needs a category."));
        return;
    }
    if (key.size() > 50)
        return;  // the size rule above says it
    // Both lookups run inside guardEngine, with a label for the work being done.
    ftora::guardEngine(QStringLiteral("Checking the menu item"), [&] {
        dao::Database &db = ftora::database();
        auto rs =
            db.openRecordset(QStringLiteral("SELECT Count(*) AS [N] FROM [ItemCategories] WHERE [Key] = ?"), {key});
        // A missing count row is treated the same as a count of 0.
        rules.Assert(rs->eof() || rs->value(0).toInt() == 0, QStringLiteral("CategoryCode"),
                     QStringLiteral("The category \"%1\" does not exist.").arg(key));
        // Codes longer than 20 are not looked up; the search leaves out this item's own number, so
        // an item saved with its own code is not a clash.
        if (!code.isEmpty() && code.size() <= 20) {
            auto same = db.openRecordset(
                QStringLiteral("SELECT Count(*) AS [N] FROM [Items] WHERE [ItemCode] = ? AND [ItemNum] <> ?"),
                {code, ItemNum()});
            rules.Assert(!same->eof() && same->value(0).toInt() > 0, QStringLiteral("ItemCode"),
                         QStringLiteral("Another menu item has the item code \"%1\".").arg(code));
        }
    });
}
