#include "ftora700/clsItem.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"

using ftora::FieldKind;

clsItem::clsItem() : clsRecord(QStringLiteral("Items"), QStringLiteral("ItemNum"), QStringLiteral("menu item"),
                               QStringLiteral("Selections"))
{
    defineFields({
        {QStringLiteral("ItemNum"), FieldKind::Long, 0, QStringLiteral("item number")},
        {QStringLiteral("CategoryCode"), FieldKind::Text, 50, QStringLiteral("sub-category")},
        {QStringLiteral("Description"), FieldKind::Text, 80, QStringLiteral("description")},
        {QStringLiteral("UOM"), FieldKind::Text, 25, QStringLiteral("unit of measure")},
        {QStringLiteral("Cost"), FieldKind::Currency, 0, QStringLiteral("cost")},
        {QStringLiteral("Price"), FieldKind::Currency, 0, QStringLiteral("price")},
    });
    markCreated();
}

void clsItem::Load(qint64 itemNum)
{
    loadRecord(itemNum);
}

void clsItem::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    const QString key = SubCategory();
    if (key.isEmpty()) {
        rules.Add(QStringLiteral("CategoryCode"), QStringLiteral("The menu item needs a category."));
        return;
    }
    if (key.size() > 50)
        return;  // the size rule above says it
    bool exists = false;
    try {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT Count(*) AS [N] FROM [ItemCategories] WHERE [Key] = ?"), {key});
        exists = !rs->eof() && rs->value(0).toInt() > 0;
    } catch (const AppError &e) {
        if (e.isLibraryError())
            throw;
        ftora::raiseFromEngine(QStringLiteral("Checking the menu item's category"), QStringLiteral("clsItem"));
    }
    rules.Assert(!exists, QStringLiteral("CategoryCode"),
                 QStringLiteral("The category \"%1\" does not exist.").arg(key));
}
