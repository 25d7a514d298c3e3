// The item dialog: what it shows of a line, what OK writes, and the rules for food,
// labour, costing-program and read-only cases.

#include "EventsFixture.h"

#include "common/modForms.h"
#include "events/frmEventItem.h"
#include "ftora700/clsEventItems.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the item dialog: line() makes a sample line of a category letter, edit() shows the
// dialog on it with a callback acting as the user, and installCostingProgram() registers the
// external program whose presence locks some fields of some letters.
class EventItemDialog : public EventsTest {
protected:
    // A line of the category letter, as the event's lists make them.
    std::shared_ptr<clsEventItem> line(QChar letter, const QString &code, const QString &uom = QStringLiteral("Each"))
    {
        // Each line gets its own collection of the given letter; the tests below show that the
        // letter decides which rules the dialog applies ('a' through 'e').
        auto items = std::make_shared<clsEventItems>(letter);
        // m_keep holds every collection made, so each lives as long as the fixture while the test
        // works with the returned line alone.
        m_keep.push_back(items);
        // The arguments come back as the first test reads them: description Shrimp, detail On ice,
        // cost $4.00, price $9.50, quantity 100 and taxable 1.
        auto l = items->Add(QStringLiteral("Shrimp"), code, QStringLiteral("On ice"), uom, Currency::fromDouble(4),
                            Currency::fromDouble(9.5), 100, 1);
        // Department, item code and prep notes are set after Add so the dialog opens with every
        // field filled; Deli is the department the costing-program test expects OK to keep.
        l->setDepartment(QStringLiteral("Deli"));
        l->setItemCode(QStringLiteral("SH12"));
        l->setPrepNotes(QStringLiteral("Peel"));
        return l;
    }
    // Opens the dialog by its form name on the line; user plays the user.
    int edit(const std::shared_ptr<clsEventItem> &l, const std::function<void(QWidget *)> &user)
    {
        // The expectation is registered before the dialog opens: DoModal runs the dialog's own
        // loop, and the callback is how the test acts inside it.
        modals.expect(QStringLiteral("frmEventItem"), user);
        // The form is created by its registered name and owned here, so it is destroyed when edit
        // returns.
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmEventItem")));
        auto *dlg = modForms::As<clsIObjectDialog<clsEventItem>>(w.get());
        dlg->SetObject(l);
        // The result is what the tests check: 1 after OK, 2 after Cancel or the close box.
        return dlg->DoModal();
    }
    // Writes a minimal shell script and registers it as the program provider of
    // bvIfaceA.clsApplication; with it present the last test expects units and departments of 'a'
    // and 'b' lines to be disabled.
    void installCostingProgram()
    {
        const QString program = folders.programFile(QStringLiteral("interfaces/costing"));
        testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
        // Owner read, write and execute only, so the script can be run as a program.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        com::registerComponent({QStringLiteral("bvIfaceA.clsApplication"),
                                QStringLiteral("clsApplication"),
                                com::ProviderKind::Program,
                                program,
                                {}});
    }
    // Collects one column of every row from index 0 to ListCount()-1; column 0 of the sub-category
    // list holds the category codes.
    static QStringList rows(ListCombo *c, int column = 0)
    {
        QStringList r;
        for (int i = 0; i < c->ListCount(); ++i)
            r << c->ColText(i, column);
        return r;
    }

    std::vector<std::shared_ptr<clsEventItems>> m_keep;
};

}  // namespace

TEST_F(EventItemDialog, ShowsEveryFieldAndOkWritesWhatTheUserChanged)
{
    // Two categories of letter c give the sub-category list rows beyond its manual-entry row.
    addCategory(QStringLiteral("c"), QStringLiteral("c1"), QStringLiteral("Linens"));
    addCategory(QStringLiteral("c"), QStringLiteral("c2"), QStringLiteral("Tables"));
    auto l = line(QLatin1Char('c'), QStringLiteral("c1"));
    const int result = edit(l, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Item"));
        EXPECT_EQ(testkit::find<QLineEdit>(w, "txtDescription")->text(), QStringLiteral("Shrimp"));
        EXPECT_EQ(testkit::find<MaskEdit>(w, "amskItemCode")->ClipText(), QStringLiteral("SH12"));
        auto *sub = testkit::find<ListCombo>(w, "acboSubCategories");
        EXPECT_EQ(sub->Text(), QStringLiteral("Linens"));
        // The list starts with the manual-entry code cz, then the codes added above in order, so
        // index 2 below picks c2.
        EXPECT_EQ(rows(sub), (QStringList{"cz", "c1", "c2"}));
        EXPECT_EQ(sub->ColText(0, 1), QStringLiteral("Manual Entry"));
        EXPECT_EQ(testkit::find<ListCombo>(w, "acboDepartments")->Text(), QStringLiteral("Deli"));
        EXPECT_EQ(testkit::find<ListCombo>(w, "acboUOM")->Text(), QStringLiteral("Each"));
        EXPECT_EQ(testkit::find<NumberEdit>(w, "adblQty")->Value(), 100.0);
        EXPECT_EQ(testkit::find<NumberEdit>(w, "acurCost")->Text(), QStringLiteral("$4.00"));
        EXPECT_EQ(testkit::find<NumberEdit>(w, "acurPrice")->Text(), QStringLiteral("$9.50"));
        EXPECT_EQ(testkit::find<CheckBox>(w, "chkTaxable")->Value(), 1);
        EXPECT_TRUE(testkit::find<CheckBox>(w, "chkTaxable")->isEnabled());
        EXPECT_EQ(testkit::find<QPlainTextEdit>(w, "txtDetailDescription")->toPlainText(), QStringLiteral("On ice"));
        EXPECT_EQ(testkit::find<QPlainTextEdit>(w, "txtPrepNotes")->toPlainText(), QStringLiteral("Peel"));

        testkit::setText(w, "txtDescription", QStringLiteral("Prawns"));
        sub->SetListIndex(2);
        testkit::find<ListCombo>(w, "acboDepartments")->SetText(QStringLiteral("Bakery"));
        testkit::find<ListCombo>(w, "acboUOM")->SetText(QStringLiteral("Dozen"));
        // A quantity over a thousand with a fraction, read back below exactly as typed.
        testkit::find<NumberEdit>(w, "adblQty")->SetValue(1500.25);
        testkit::find<NumberEdit>(w, "acurPrice")->SetValue(12.5);
        testkit::find<NumberEdit>(w, "acurCost")->SetValue(3.25);
        testkit::find<CheckBox>(w, "chkTaxable")->SetValue(0);
        // 300 characters go in and the line keeps 255, so OK cuts the detail description to that
        // length.
        testkit::find<QPlainTextEdit>(w, "txtDetailDescription")->setPlainText(QString(300, QLatin1Char('x')));
        testkit::find<QPlainTextEdit>(w, "txtPrepNotes")->setPlainText(QStringLiteral("Devein"));
        testkit::find<MaskEdit>(w, "amskItemCode")->SetValue(QStringLiteral("PR7"));
        testkit::click(w, "cmdOK");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(l->Description(), QStringLiteral("Prawns"));
    EXPECT_EQ(l->CategoryCode(), QStringLiteral("c2"));
    EXPECT_EQ(l->Department(), QStringLiteral("Bakery"));
    EXPECT_EQ(l->UOM(), QStringLiteral("Dozen"));
    EXPECT_EQ(l->Qty(), 1500.25);
    EXPECT_EQ(l->Price(), Currency::fromDouble(12.5));
    EXPECT_EQ(l->Cost(), Currency::fromDouble(3.25));
    EXPECT_EQ(l->Taxable(), 0);
    EXPECT_EQ(l->DetailDescription(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(l->PrepNotes(), QStringLiteral("Devein"));
    EXPECT_EQ(l->ItemCode(), QStringLiteral("PR7"));
}

TEST_F(EventItemDialog, FoodAndLabourLinesFollowTheirOwnRules)
{
    // One row per category letter: whether the tax box is enabled and which unit heads the unit
    // list; only 'a' disables the box and only 'd' starts with Hour.
    struct Case {
        char letter;
        bool taxableEnabled;
        QString firstUnit;
    };
    for (const Case &c :
         {Case{'a', false, "<None>"}, Case{'b', true, "<None>"}, Case{'d', true, "Hour"}, Case{'e', true, "<None>"}}) {
        SCOPED_TRACE(c.letter);
        const QChar letter = QLatin1Char(c.letter);
        // The code is the letter plus z, the manual-entry code, and the unit is empty, so nothing
        // in the lists matches the line's unit.
        auto l = line(letter, QString(letter) + QLatin1Char('z'), QString());
        // Taxable is 1 so the disabled box of 'a' must still show the stored value and OK must
        // keep it.
        l->setTaxable(1);
        const int result = edit(l, [&](QWidget *w) {
            auto *tax = testkit::find<CheckBox>(w, "chkTaxable");
            EXPECT_EQ(tax->isEnabled(), c.taxableEnabled);
            EXPECT_EQ(tax->Value(), 1);
            auto *uom = testkit::find<ListCombo>(w, "acboUOM");
            EXPECT_EQ(uom->ColText(0, 0), c.firstUnit);
            // The 'd' list holds three units, every other letter thirteen.
            EXPECT_EQ(uom->ListCount(), letter == QLatin1Char('d') ? 3 : 13);
            EXPECT_EQ(testkit::find<ListCombo>(w, "acboSubCategories")->Text(), QStringLiteral("Manual Entry"));
            testkit::click(w, "cmdOK");
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(l->Taxable(), 1);
        // A line without a unit keeps it empty; the manual-entry code stays.
        EXPECT_EQ(l->UOM(), QString());
        EXPECT_EQ(l->CategoryCode(), QString(letter) + QLatin1Char('z'));
    }
}

TEST_F(EventItemDialog, ValuesMissingFromTheListsAreKeptUnlessTheUserPicksAnother)
{
    // Bushel, Florist and e9 are in none of the dialog's lists (no e categories are added), yet
    // each shows as its combo's text and survives OK unchanged.
    auto l = line(QLatin1Char('e'), QStringLiteral("e9"), QStringLiteral("Bushel"));
    l->setDepartment(QStringLiteral("Florist"));
    edit(l, [](QWidget *w) {
        EXPECT_EQ(testkit::find<ListCombo>(w, "acboUOM")->Text(), QStringLiteral("Bushel"));
        EXPECT_EQ(testkit::find<ListCombo>(w, "acboDepartments")->Text(), QStringLiteral("Florist"));
        EXPECT_EQ(testkit::find<ListCombo>(w, "acboSubCategories")->Text(), QStringLiteral("e9"));
        testkit::click(w, "cmdOK");
    });
    EXPECT_EQ(l->UOM(), QStringLiteral("Bushel"));
    EXPECT_EQ(l->Department(), QStringLiteral("Florist"));
    EXPECT_EQ(l->CategoryCode(), QStringLiteral("e9"));

    // Second pass: a typed unit and the manual-entry row at index 0 replace the kept values, while
    // the untouched department is still kept.
    edit(l, [](QWidget *w) {
        testkit::find<ListCombo>(w, "acboUOM")->SetText(QStringLiteral("Case"));
        testkit::find<ListCombo>(w, "acboSubCategories")->SetListIndex(0);
        testkit::click(w, "cmdOK");
    });
    EXPECT_EQ(l->UOM(), QStringLiteral("Case"));
    EXPECT_EQ(l->CategoryCode(), QStringLiteral("ez"));
    EXPECT_EQ(l->Department(), QStringLiteral("Florist"));
}

TEST_F(EventItemDialog, CancelAndTheCloseBoxWriteNothing)
{
    auto l = line(QLatin1Char('c'), QStringLiteral("cz"));
    // way 0 presses Cancel, way 1 closes the window; the same line is reused, so the second pass
    // also shows that the first left it intact.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        const int result = edit(l, [way](QWidget *w) {
            testkit::setText(w, "txtDescription", QStringLiteral("Changed"));
            testkit::find<NumberEdit>(w, "adblQty")->SetValue(3.0);
            if (way == 0)
                testkit::click(w, "cmdCancel");
            else
                w->close();
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(l->Description(), QStringLiteral("Shrimp"));
        EXPECT_EQ(l->Qty(), 100.0);
    }
}

TEST_F(EventItemDialog, ReadOnlyUsersCanOnlyLook)
{
    // Signs in with the rights listed; under them OK is disabled while Cancel stays usable.
    signInWith({{QStringLiteral("Selections"), 2}, {QStringLiteral("Events"), 1}});
    auto l = line(QLatin1Char('c'), QStringLiteral("cz"));
    const int result = edit(l, [](QWidget *w) {
        EXPECT_FALSE(testkit::find<QPushButton>(w, "cmdOK")->isEnabled());
        EXPECT_TRUE(testkit::find<QPushButton>(w, "cmdCancel")->isEnabled());
        // The description is still typed into; leaving by Cancel returns 2 and the line keeps
        // Shrimp.
        testkit::setText(w, "txtDescription", QStringLiteral("Changed"));
        testkit::click(w, "cmdCancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(l->Description(), QStringLiteral("Shrimp"));
}

TEST_F(EventItemDialog, TheCostingProgramLocksUnitsAndDepartmentsOfFoodAndBeverageOnly)
{
    installCostingProgram();
    // Every letter is tried: only a and b are locked, and OK keeps Each and Deli whether the
    // combos were locked or not.
    for (char c : {'a', 'b', 'c', 'd', 'e'}) {
        SCOPED_TRACE(c);
        const bool locked = c == 'a' || c == 'b';
        auto l = line(QLatin1Char(c), QString(QLatin1Char(c)) + QLatin1Char('z'));
        edit(l, [&](QWidget *w) {
            EXPECT_EQ(testkit::find<ListCombo>(w, "acboUOM")->isEnabled(), !locked);
            EXPECT_EQ(testkit::find<ListCombo>(w, "acboDepartments")->isEnabled(), !locked);
            testkit::click(w, "cmdOK");
        });
        EXPECT_EQ(l->UOM(), QStringLiteral("Each"));
        EXPECT_EQ(l->Department(), QStringLiteral("Deli"));
    }
}
