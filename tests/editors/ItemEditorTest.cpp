/*
 * Tests of the item editor frmItem on the fresh database, plus two category rows that SetUp
 * inserts. editItem hands the category to the form through clsICategoryEditor before the object is
 * set and the dialog shown. storedItem inserts an item and returns a separately loaded copy. The
 * tests check that the category chooses the units offered and whether the taxable box can change.
 * They also check that an unlisted unit and items without a code survive a save.
 */
#include "EditorFixture.h"

#include "ftora700/Session.h"
#include "ftora700/clsItem.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ListCombo.h"

#include "dao/Database.h"

namespace {

using testkit::click;
using testkit::find;

class ItemEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        auto &db = ftora::database();
        // Each row is parent key, key and description joined by '|', split apart to fill the three
        // placeholders.
        for (const char *row : {"a|a1|Appetizers", "d|d1|Servers"}) {
            const QStringList p = QString::fromLatin1(row).split(QLatin1Char('|'));
            db.execute(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
                       {p.at(0), p.at(1), p.at(2)});
        }
    }
    int editItem(std::shared_ptr<clsItem> item, const QString &category, const std::function<void(QWidget *)> &user)
    {
        // The category is set in the hook that edit runs before SetObject and DoModal, so it is
        // already in place when the object is handed over.
        return edit(QStringLiteral("frmItem"), std::move(item), user,
                    [&](QWidget *w) { modForms::As<clsICategoryEditor>(w)->setCategory(category); });
    }
    std::shared_ptr<clsItem> storedItem(const QString &category, const QString &uom, int taxable)
    {
        // Inserted through a local object; the returned copy is loaded by number so the editor
        // opens a clean stored item.
        clsItem i;
        i.setDescription(QStringLiteral("Canapés"));
        i.setSubCategory(category);
        i.setUOM(uom);
        i.setTaxable(taxable);
        i.ApplyEdit();
        auto loaded = std::make_shared<clsItem>();
        loaded->Load(i.ItemNum());
        return loaded;
    }
};

TEST_F(ItemEditorTest, LabourOffersTheLabourUnitsAndFoodKeepsItsTaxableBoxLocked)
{
    editItem(std::make_shared<clsItem>(), QStringLiteral("d1"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Item"));
        auto *units = find<ListCombo>(w, QStringLiteral("acboUOM"));
        QStringList offered;
        for (int i = 0; i < units->ListCount(); ++i)
            offered << units->ColText(i, 0);
        // The d1 category offers exactly these three units, in this order.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Hour"), QStringLiteral("Day"), QStringLiteral("Week")}));
        EXPECT_TRUE(find<QWidget>(w, QStringLiteral("chkTaxable"))->isEnabled());
        EXPECT_FALSE(find<QWidget>(w, QStringLiteral("acboSubCategories"))->isVisible());
        click(w, QStringLiteral("Close"));
    });
    auto food = storedItem(QStringLiteral("a1"), QStringLiteral("Tray"), 1);
    editItem(food, QStringLiteral("a1"), [](QWidget *w) {
        // An a1 item keeps its stored taxable value, and the box stays locked.
        EXPECT_FALSE(find<QWidget>(w, QStringLiteral("chkTaxable"))->isEnabled());
        EXPECT_EQ(find<CheckBox>(w, QStringLiteral("chkTaxable"))->Value(), 1);
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(db(QStringLiteral("SELECT Taxable, CategoryCode, UOM FROM Items")), "1|a1|Tray");
}

TEST_F(ItemEditorTest, AUnitNotInTheListSurvivesASaveAndItemsWithoutCodeBothSave)
{
    auto item = storedItem(QStringLiteral("a1"), QStringLiteral("Bushel"), 0);
    editItem(item, QStringLiteral("a1"), [](QWidget *w) {
        EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboUOM"))->Text(), QStringLiteral("Bushel"));
        testkit::into(w, "txtDescription", QStringLiteral("Apples"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(db(QStringLiteral("SELECT Description, UOM FROM Items")), "Apples|Bushel");

    // Two new items without a code are saved; with the stored Bushel item that makes three rows
    // with a NULL code.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(editItem(std::make_shared<clsItem>(), QStringLiteral("a1"),
                           [&](QWidget *w) {
                               testkit::into(w, "txtDescription", QStringLiteral("No code %1").arg(i));
                               testkit::into(w, "acurPrice", QStringLiteral("4.5"));
                               click(w, QStringLiteral("mnuFileSaveClose"));
                           }),
                  1);
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Items WHERE ItemCode IS NULL")), "3");
    // A unit and department left unchosen are stored as the text <None>.
    EXPECT_EQ(db(QStringLiteral("SELECT UOM, Department, Price FROM Items WHERE Description = 'No code 1'")),
              "<None>|<None>|4.5");
}

}  // namespace
