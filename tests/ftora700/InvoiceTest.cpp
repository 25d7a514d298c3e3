/*
 * Checks invoice numbering, event loading and saving, and moving an item between sub categories,
 * all against the sample rows of LibraryDb. The invoice tests seed Master.NextInvoice, call
 * clsEvent::AssignInvoiceNumber, and then read Events and Master back through scalar, so each
 * expectation is on stored values rather than on the object. Permission cases first sign a clerk
 * in with signInClerk, then expect a library error and an untouched row. Broken-rule cases catch
 * AppError and check its number, the rule list, and that nothing was written.
 */
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsCompany.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"

namespace {

TEST_F(LibraryDb, InvoiceNumbersAreConsecutiveAndAReprintKeepsItsNumber)
{
    // Seeding the counter with 1001 makes the expected figures fixed: gala takes 1001, breakfast
    // takes 1002, and the counter is left at 1003.
    db().execute(QStringLiteral("UPDATE Master SET NextInvoice = 1001"));
    EXPECT_TRUE(clsEvent().AssignInvoiceNumber(gala));
    EXPECT_TRUE(clsEvent().AssignInvoiceNumber(breakfast));
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {gala}), QVariant(1001));
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {breakfast}), QVariant(1002));
    // The invoice date is the clock's day, 12/15/2026, at midnight, not the 10:30 the clock stands
    // at.
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceDate FROM Events WHERE EventNum = ?"), {gala}),
              QVariant(day(2026, 12, 15)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NextInvoice FROM Master")), QVariant(1003));

    // A reprint on another day keeps number and date.
    clock.set(2026, 12, 20, 9, 0);
    // The second call works on a loaded event that already holds number 1001, so it must keep that
    // number and date and leave the counter at 1003. It must also not mark the object dirty.
    clsEvent event;
    event.Load(gala);
    EXPECT_TRUE(event.AssignInvoiceNumber(gala));
    EXPECT_EQ(event.InvoiceNum(), 1001);
    EXPECT_EQ(event.InvoiceDate(), day(2026, 12, 15));
    EXPECT_FALSE(event.IsDirty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NextInvoice FROM Master")), QVariant(1003));
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceDate FROM Events WHERE EventNum = ?"), {gala}),
              QVariant(day(2026, 12, 15)));
}

TEST_F(LibraryDb, AMissingEventGetsNoNumberAndTheCounterStays)
{
    const QVariant before = scalar(QStringLiteral("SELECT NextInvoice FROM Master"));
    // Event 999 does not exist. The call must raise a library error before it takes a number, so
    // NextInvoice stays at its previous value.
    EXPECT_FALSE(libraryError([&] { clsEvent().AssignInvoiceNumber(999); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NextInvoice FROM Master")), before);
}

TEST_F(LibraryDb, ACounterWithoutAUsableValueStartsAtOne)
{
    // Each unusable stored counter (null, zero and negative) must yield number 1 and leave 2
    // behind.
    for (const QVariant &stored : {QVariant(), QVariant(0), QVariant(-5)}) {
        // Clearing every invoice number first keeps gala un-invoiced on each pass. Without this,
        // later passes would hit the reprint path and keep number 1 without touching the counter.
        db().execute(QStringLiteral("UPDATE Events SET InvoiceNum = Null, InvoiceDate = Null"));
        db().execute(QStringLiteral("UPDATE Master SET NextInvoice = ?"), {stored});
        EXPECT_TRUE(clsEvent().AssignInvoiceNumber(gala)) << stored.toString().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {gala}), QVariant(1));
        EXPECT_EQ(scalar(QStringLiteral("SELECT NextInvoice FROM Master")), QVariant(2));
    }
}

TEST_F(LibraryDb, AUserWhoMayNotSeeEventsCannotTakeInvoiceNumbers)
{
    // The clerk holds only a Reporting level. Taking an invoice number must fail and leave gala's
    // InvoiceNum null.
    signInClerk({{QStringLiteral("Reporting"), 1}});
    EXPECT_FALSE(libraryError([&] { clsEvent().AssignInvoiceNumber(gala); }).isEmpty());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {gala}).isNull());
}

TEST_F(LibraryDb, AnEventLoadsByNumber)
{
    clsEvent event;
    event.Load(gala);
    EXPECT_EQ(event.EventNum(), gala);
    EXPECT_EQ(event.EventName(), QStringLiteral("Gala"));
    EXPECT_EQ(event.EventDate(), day(2026, 12, 15));
    // The fixture's gala row has no InvoiceNum, and it loads as 0.
    EXPECT_EQ(event.InvoiceNum(), 0);
    // Loading a number that names no event raises a library error.
    EXPECT_FALSE(libraryError([&] { clsEvent().Load(999); }).isEmpty());
}

TEST_F(LibraryDb, MovingAnItemToAnotherSubCategory)
{
    clsItem item;
    item.Load(olives);
    // Olives was inserted under "aa". Moving it to "ab" must change only CategoryCode, which the
    // Description check confirms.
    EXPECT_EQ(item.SubCategory(), QStringLiteral("aa"));
    item.setSubCategory(QStringLiteral("ab"));
    item.ApplyEdit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CategoryCode FROM Items WHERE ItemNum = ?"), {olives}),
              QVariant(QStringLiteral("ab")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM Items WHERE ItemNum = ?"), {olives}),
              QVariant(QStringLiteral("Olives")));

    clsItem lost;
    lost.Load(olives);
    // "zz" has no ItemCategories row, so the save must fail with exactly one broken rule and the
    // stored code must stay "ab".
    lost.setSubCategory(QStringLiteral("zz"));
    try {
        lost.ApplyEdit();
        ADD_FAILURE() << "no broken rule";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::kBrokenRules);
        EXPECT_EQ(lost.BrokenRules()->Count(), 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT CategoryCode FROM Items WHERE ItemNum = ?"), {olives}),
              QVariant(QStringLiteral("ab")));
}

TEST_F(LibraryDb, MovingAnItemNeedsFullRightsOnSelections)
{
    // Level 2 on Selections is not enough to move an item. The stored code must stay "aa".
    signInClerk({{QStringLiteral("Selections"), 2}});
    clsItem item;
    item.Load(olives);
    item.setSubCategory(QStringLiteral("ab"));
    EXPECT_FALSE(libraryError([&] { item.ApplyEdit(); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CategoryCode FROM Items WHERE ItemNum = ?"), {olives}),
              QVariant(QStringLiteral("aa")));
}

TEST_F(LibraryDb, SavingCompanyDataReadBeforeAnInvoiceKeepsTheCounter)
{
    // The company is read while the counter is 500, and an invoice then moves it to 501. Saving
    // the company must not write the 500 it read back over the counter, or breakfast would reuse
    // 500.
    db().execute(QStringLiteral("UPDATE Master SET NextInvoice = 500"));
    clsCompany company;
    company.Load();
    EXPECT_TRUE(clsEvent().AssignInvoiceNumber(gala));
    company.setPhone1(QStringLiteral("5550100"));
    company.Save();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NextInvoice FROM Master")), QVariant(501));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Phone1 FROM Master")), QVariant(QStringLiteral("5550100")));
    EXPECT_TRUE(clsEvent().AssignInvoiceNumber(breakfast));
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {breakfast}), QVariant(501));
}

TEST_F(LibraryDb, AnEventWithoutASalespersonIsStoredWithNone)
{
    // The event needs an account (a rule names it); its optional codes are stored as no value.
    clsEvent event;
    event.setEventName(QStringLiteral("Open House"));
    event.setEventDate(QStringLiteral("12/30/2026"));
    // With name and date set, the first broken rule is the missing account.
    EXPECT_EQ(event.BrokenRules()->Item(1)->Rule(), QStringLiteral("AccountID"));
    event.setAccountID(QStringLiteral("ACM"));
    event.ApplyEdit();
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT EmployeeID FROM Events WHERE EventNum = ?"), {event.EventNum()}).isNull());
    event.setSalespersonID(QStringLiteral("JS"));
    event.ApplyEdit();
    // Clearing the salesperson after saving "JS" must store null again, not an empty code.
    event.setSalespersonID(QString());
    event.ApplyEdit();
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT EmployeeID FROM Events WHERE EventNum = ?"), {event.EventNum()}).isNull());
}

TEST_F(LibraryDb, AnEventStatusOutsideZeroToFourIsABrokenRule)
{
    // Each value outside 0 to 4 must fail with the Status rule and leave the event new, meaning
    // unsaved.
    for (const int status : {-1, 5, 99}) {
        clsEvent event;
        event.setEventName(QStringLiteral("Odd"));
        event.setEventDate(QStringLiteral("12/30/2026"));
        event.setAccountID(QStringLiteral("ACM"));
        event.setStatus(status);
        try {
            event.ApplyEdit();
            ADD_FAILURE() << "status " << status << " was saved";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kBrokenRules) << status;
            EXPECT_EQ(event.BrokenRules()->Item(1)->Rule(), QStringLiteral("Status"));
        }
        EXPECT_TRUE(event.IsNew());
    }
    // 0 and 4, the ends of the range, must save.
    for (const int status : {0, 4}) {
        clsEvent event;
        event.setEventName(QStringLiteral("Fine"));
        event.setEventDate(QStringLiteral("12/30/2026"));
        event.setAccountID(QStringLiteral("ACM"));
        event.setStatus(status);
        event.ApplyEdit();
        EXPECT_FALSE(event.IsNew()) << status;
    }
}

}  // namespace
