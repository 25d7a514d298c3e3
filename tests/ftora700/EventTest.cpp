// The event object: keys of its children, IsDirty and CancelEdit, Copy, ChangeAccount, the
// location switch, the events it raises, rights, and a round trip through the database.

#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsSelectionCategories.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Builds a Currency from whole units by scaling n to the raw fixed-point form. Widening n to 64
// bits before the multiply keeps large amounts such as dollars(999999) from overflowing int. For
// example, dollars(3) holds 3 * kScale raw.
Currency dollars(int n)
{
    return Currency::fromRaw(std::int64_t(n) * Currency::kScale);
}

// Adds to the database fixture one helper that builds an unsaved event. The parameterised suites
// further down derive from this class, so they share the same setup.
class EventTest : public LibraryDb {
protected:
    // A valid new event of Acme, not yet stored.
    std::unique_ptr<clsEvent> newEvent()
    {
        // The name, date and account are filled because the rules below report each one as
        // missing. The event this returns can therefore be saved as it stands. A failing
        // ChangeAccount is only reported; the event is still returned.
        auto ev = std::make_unique<clsEvent>();
        ev->setEventName(QStringLiteral("Dinner"));
        ev->setEventDate(QStringLiteral("12/24/2026"));
        EXPECT_TRUE(ev->ChangeAccount(acme));
        return ev;
    }
};

}  // namespace

TEST_F(EventTest, ChildrenAreNumberedWhenAddedAndKeepTheirNumbersThroughTheSave)
{
    auto ev = newEvent();
    // The integer after the price is the quantity. This is seen where a Per Person line added with
    // 90 reads back Qty() 90. Each Add hands out a line number at once, before any save.
    auto soup = ev->FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, dollars(4), 10, 0);
    auto wine = ev->BeverageItems().Add(QStringLiteral("Wine"), QStringLiteral("bz"), {}, {}, {}, dollars(20), 3, 1);
    auto dropped = ev->RentalItems().Add(QStringLiteral("Tent"), QStringLiteral("cz"), {}, {}, {}, dollars(1), 1, 0);
    ASSERT_GT(soup->ItemID(), 0);
    EXPECT_NE(soup->ItemID(), wine->ItemID());
    // Item takes a string key made of the line number followed by '*'. It gives back the same
    // object that Add returned, not a copy with equal values.
    EXPECT_EQ(ev->FoodItems().Item(QString::number(soup->ItemID()) + QLatin1Char('*')), soup);
    // This is the number of a rental line that is dropped before the first save, so no row with it
    // is ever written.
    const qint64 gap = dropped->ItemID();
    ev->RentalItems().Remove(QString::number(gap) + QLatin1Char('*'));
    auto pay = ev->Payments().Add(QStringLiteral("Deposit"), QStringLiteral("12/1/2026"), {}, {}, {}, dollars(50));
    // The reservation takes a venue record, and VenueName is filled from it right away, before
    // anything is stored.
    auto res = ev->Reservations().Add(hall, QStringLiteral("6:00 PM"), QStringLiteral("11:00 PM"));
    EXPECT_EQ(res->VenueName(), QStringLiteral("Grand Hall"));
    const qint64 soupNum = soup->ItemID(), payNum = pay->PaymentNum(), resNum = res->ReservationNum();

    // This one save stores the event with its lines, payments and reservations. The numbers handed
    // out by Add are kept rather than replaced, as the checks below show.
    ev->ApplyEdit();
    EXPECT_EQ(soup->ItemID(), soupNum);
    EXPECT_EQ(count(QStringLiteral("EventItems"), QStringLiteral("EventItemNum = ? AND EventNum = ?"),
                    {soupNum, ev->EventNum()}),
              1);
    EXPECT_EQ(count(QStringLiteral("Payments"), QStringLiteral("PaymentNum = ?"), {payNum}), 1);
    EXPECT_EQ(count(QStringLiteral("Reservations"), QStringLiteral("ReservationNum = ?"), {resNum}), 1);
    // The number of the line never stored is not handed out again.
    EXPECT_EQ(count(QStringLiteral("EventItems"), QStringLiteral("EventItemNum = ?"), {gap}), 0);
    // The event is stored now, and the new line still gets a number above the dropped one. A
    // number is never reused once handed out.
    auto next = ev->RentalItems().Add(QStringLiteral("Chairs"), QStringLiteral("cz"), {}, {}, {}, dollars(1), 1, 0);
    EXPECT_GT(next->ItemID(), gap);
}

TEST_F(EventTest, RoundTripThroughTheDatabaseKeepsEveryPartAndTheLineOrder)
{
    auto ev = newEvent();
    ev->setTime1(QStringLiteral("6:30 PM"));
    ev->setEstCount(120);
    ev->setGtyCount(110);
    ev->setStatus(2);
    ev->setSalespersonID(QStringLiteral("JS"));
    ev->setKitchenNotes(QStringLiteral("No nuts"));
    ev->setPONmbr(QStringLiteral("PO-7"));
    ev->setDueDate(QStringLiteral("12/20/2026"));
    // The phone is entered with punctuation; after the round trip it reads back as digits only.
    ev->Contact().setPhone1(QStringLiteral("(555) 123-4567"));
    ev->Contact().setEMail(QStringLiteral("ann@example.com"));
    ev->setOnPremise(true);
    ev->Reservations().Add(garden, QStringLiteral("5:00 PM"), QStringLiteral("10:00 PM"));
    auto a = ev->FoodItems().Add(QStringLiteral("First"), QStringLiteral("aa"), {}, QStringLiteral("Each"), {},
                                 dollars(1), 1, 0);
    auto b = ev->FoodItems().Add(QStringLiteral("Second"), QStringLiteral("aa"), {}, QStringLiteral("Each"), {},
                                 dollars(2), 1, 0);
    // After MoveDown(a, b), "Second" holds position 1 and "First" holds position 2. The reload
    // must keep that order, not the order of Add.
    ev->FoodItems().MoveDown(a, b);
    ev->setUseDefaultPricing(1);
    ev->ApplyEdit();
    EXPECT_FALSE(ev->IsDirty());

    clsEvent back;
    // Loads a fresh object by the number the save assigned, so every value checked below comes
    // from the database.
    back.Load(ev->EventNum());
    EXPECT_EQ(back.EventName(), QStringLiteral("Dinner"));
    EXPECT_EQ(back.EventDateText(), QStringLiteral("12/24/2026"));
    EXPECT_EQ(back.Time1(), QStringLiteral("6:30 PM"));
    EXPECT_EQ(back.GtyCount(), 110);
    EXPECT_EQ(back.Status(), 2);
    EXPECT_EQ(back.SalespersonID(), QStringLiteral("JS"));
    EXPECT_EQ(back.KitchenNotes(), QStringLiteral("No nuts"));
    EXPECT_EQ(back.DueDate(), QStringLiteral("12/20/2026"));
    EXPECT_EQ(back.AccountID(), QStringLiteral("ACM"));
    EXPECT_EQ(back.Account()->AccountName(), QStringLiteral("Acme"));
    EXPECT_EQ(back.Contact().Phone1(), QStringLiteral("5551234567"));
    EXPECT_EQ(back.Contact().EMail(), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(back.OnPremise());
    ASSERT_EQ(back.Reservations().Count(), 1);
    // Positions in the child lists start at 1.
    EXPECT_EQ(back.Reservations().Item(1)->VenueName(), QStringLiteral("Garden"));
    EXPECT_EQ(back.Reservations().Item(1)->BlockFrom(), QStringLiteral("5:00 PM"));
    ASSERT_EQ(back.FoodItems().Count(), 2);
    EXPECT_EQ(back.FoodItems().Item(1)->Description(), QStringLiteral("Second"));
    EXPECT_EQ(back.FoodItems().Item(2)->Description(), QStringLiteral("First"));
    // The two lines at quantity 1 give 1 + 2 = 3, which is worked out again after the load.
    EXPECT_EQ(back.FoodTotal(), dollars(3));
    EXPECT_FALSE(back.IsDirty());
    // Stored totals are there for the lists and reports.
    const QVariant stored = scalar(QStringLiteral("SELECT SubTotal FROM Events WHERE EventNum = ?"), {ev->EventNum()});
    // The column may come back typed as Currency or as a plain double. The comparison takes either
    // form and turns it into Currency before checking it against 3.
    EXPECT_EQ(stored.metaType() == QMetaType::fromType<Currency>() ? stored.value<Currency>()
                                                                   : Currency::fromDouble(stored.toDouble()),
              dollars(3));
}

TEST_F(EventTest, IsDirtyFollowsValuesNotWrites)
{
    clsEvent ev;
    ev.Load(gala);
    EXPECT_FALSE(ev.IsDirty());
    // Writing the value the event already holds leaves it clean. IsDirty compares values with what
    // was loaded rather than counting setter calls.
    ev.setEventName(QStringLiteral("Gala"));
    EXPECT_FALSE(ev.IsDirty());
    ev.setEventName(QStringLiteral("Gala!"));
    EXPECT_TRUE(ev.IsDirty());
    // Going back to the loaded name clears the dirty state again. Nothing else has changed at this
    // point.
    ev.setEventName(QStringLiteral("Gala"));
    EXPECT_FALSE(ev.IsDirty());
    // A change in a child line makes the event itself dirty.
    ev.FoodItems().Item(1)->setQty(3);
    EXPECT_TRUE(ev.IsDirty());
    // CancelEdit restores the children too: the line's quantity returns to the 0 it was loaded
    // with.
    ev.CancelEdit();
    EXPECT_FALSE(ev.IsDirty());
    EXPECT_EQ(ev.FoodItems().Item(1)->Qty(), 0);
}

TEST_F(EventTest, PaymentsKeepOrDropTheirChangesOnTheEventsEditLevel)
{
    clsEvent ev;
    ev.Load(gala);
    QSignalSpy summary(&ev, &clsEvent::SummaryChanged);
    // Opens an edit level on the event. Payments().CancelEdit and ApplyEdit below then act only on
    // the payment list, against this level.
    ev.BeginEdit();
    ev.setEventName(QStringLiteral("Gala Night"));
    ev.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/2/2026"), {}, {}, {}, dollars(25));
    // The loaded deposit of 100 becomes 150; with the added 25 the total is 175.
    ev.Payments().Item(1)->setAmount(dollars(150));
    EXPECT_EQ(ev.TotalPayments(), dollars(175));
    summary.clear();
    // Rolls the payments back to the state at BeginEdit: the 25 goes and the deposit returns to
    // 100. SummaryChanged is raised exactly once, not once per payment.
    ev.Payments().CancelEdit();
    EXPECT_EQ(summary.count(), 1);
    EXPECT_EQ(ev.Payments().Count(), 1);
    EXPECT_EQ(ev.TotalPayments(), dollars(100));
    EXPECT_EQ(ev.EventName(), QStringLiteral("Gala Night"));  // only the payments went back

    // A "Credit" counts against the total, so 100 - 40 gives 60.
    ev.Payments().Add(QStringLiteral("Credit"), QStringLiteral("12/3/2026"), {}, {}, {}, dollars(40));
    summary.clear();
    // Keeps the payment changes at the event's level, again with one SummaryChanged. They reach
    // the database only through the event's ApplyEdit below.
    ev.Payments().ApplyEdit();
    EXPECT_EQ(summary.count(), 1);
    EXPECT_EQ(ev.TotalPayments(), dollars(60));
    ev.ApplyEdit();
    EXPECT_EQ(count(QStringLiteral("Payments"), QStringLiteral("EventNum = ?"), {gala}), 2);
}

TEST_F(EventTest, ASecondBeginEditInsideAnOpenEditGivesThePaymentsALevelOfTheirOwn)
{
    clsEvent ev;
    ev.Load(gala);
    ev.BeginEdit();
    ev.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/2/2026"), {}, {}, {}, dollars(25));
    // Keeps the 25 payment at the event's level while the event's own edit stays open.
    ev.Payments().ApplyEdit();
    // The event's edit is still open: the next dialog opens its own payments level.
    ev.BeginEdit();
    ev.Payments().Add(QStringLiteral("Deposit"), QStringLiteral("12/3/2026"), {}, {}, {}, dollars(5));
    ev.Payments().Item(2)->setAmount(dollars(30));
    // Goes back only to the state left by the first ApplyEdit. The 25 payment stays and its amount
    // is restored, so 100 + 25 = 125.
    ev.Payments().CancelEdit();
    ASSERT_EQ(ev.Payments().Count(), 2);
    EXPECT_EQ(ev.Payments().Item(2)->Amount(), dollars(25));
    EXPECT_EQ(ev.TotalPayments(), dollars(125));
    // New and changed payments are held to their rules; the list names them.
    ev.Payments().Item(2)->setPaymentDate(QString());
    // The list reports the broken rule of the child, prefixed by its kind and its 1-based
    // position.
    EXPECT_EQ(ev.Payments().BrokenRules()->Text(), QStringLiteral("Payment 2: The payment needs a date."));
}

TEST_F(EventTest, CopyStoresANewEventWithTheLinesButNotPaymentsTasksReservationsOrInvoice)
{
    // These columns are written straight into the stored row, so the copy can be checked for
    // leaving them out.
    db().execute(QStringLiteral("UPDATE Events SET InvoiceNum = 77, RoomViewerFile = 'x.rv4', UseDefaultPricing = 1 "
                                "WHERE EventNum = ?"),
                 {gala});
    clsEvent ev;
    ev.Load(gala);
    const qint64 soupNum = ev.FoodItems().Item(1)->ItemID();
    // With true, Copy stores the new event at once. The object then stands for the copy: a new
    // number, not new, not dirty, and status reset to 0.
    ev.Copy(true);
    EXPECT_FALSE(ev.IsNew());
    EXPECT_NE(ev.EventNum(), gala);
    EXPECT_FALSE(ev.IsDirty());
    EXPECT_EQ(ev.EventName(), QStringLiteral("Gala"));
    EXPECT_EQ(ev.Status(), 0);
    EXPECT_EQ(ev.InvoiceNum(), 0);
    EXPECT_TRUE(ev.RoomViewerFile().isEmpty());
    ASSERT_EQ(ev.FoodItems().Count(), 1);
    // The copied line gets a number of its own rather than sharing the original's.
    EXPECT_NE(ev.FoodItems().Item(1)->ItemID(), soupNum);
    EXPECT_EQ(ev.Payments().Count(), 0);
    EXPECT_EQ(ev.Reservations().Count(), 0);
    EXPECT_EQ(ev.Tasks().Count(), 0);
    EXPECT_EQ(count(QStringLiteral("EventItems"), QStringLiteral("EventNum = ?"), {ev.EventNum()}), 1);
    EXPECT_EQ(count(QStringLiteral("Payments"), QStringLiteral("EventNum = ?"), {ev.EventNum()}), 0);
    // The original keeps everything.
    EXPECT_EQ(count(QStringLiteral("Payments"), QStringLiteral("EventNum = ?"), {gala}), 1);
    EXPECT_EQ(count(QStringLiteral("Reservations"), QStringLiteral("EventNum = ?"), {gala}), 2);
    // The original line row still exists under its old number.
    EXPECT_EQ(count(QStringLiteral("EventItems"), QStringLiteral("EventItemNum = ?"), {soupNum}), 1);
}

TEST_F(EventTest, ChangeAccountTakesTheAccountsDefaults)
{
    // The account's defaults are set and stored first, so ChangeAccount reads them from the
    // database.
    clsAccount acc;
    acc.Load(bistro);
    acc.setTerms(QStringLiteral("Net 30"));
    acc.setTaxExempt(1);
    acc.setTaxRate(dollars(7));
    acc.setDiscountPercent(dollars(5));
    acc.setSalespersonID(QStringLiteral("KL"));
    acc.DeliverToName().setLastName(QStringLiteral("Dock"));
    acc.setDeliverToLocation(QStringLiteral("Back door"));
    acc.ApplyEdit();

    clsEvent ev;
    ev.Load(brunch);
    // The event is taken off premise, and the checks below expect the delivery fields to be filled
    // from the account.
    ev.setOnPremise(false);
    ev.setSalespersonID(QStringLiteral("JS"));
    QSignalSpy summary(&ev, &clsEvent::SummaryChanged);
    // An account number that does not exist returns false. No SummaryChanged is raised and the old
    // account is kept.
    EXPECT_FALSE(ev.ChangeAccount(999999));
    EXPECT_EQ(summary.count(), 0);
    EXPECT_EQ(ev.AccountID(), QStringLiteral("BIS"));

    // A successful change raises SummaryChanged once, for the new tax and discount values.
    ASSERT_TRUE(ev.ChangeAccount(bistro));
    EXPECT_EQ(summary.count(), 1);
    EXPECT_EQ(ev.Contact().Name().FullName(), QStringLiteral("Dee Dunn"));
    EXPECT_EQ(ev.Contact().Phone1(), QStringLiteral("5554444"));
    EXPECT_EQ(ev.DeliverTo().Name().LastName(), QStringLiteral("Dock"));
    EXPECT_EQ(ev.DeliverToLocation(), QStringLiteral("Back door"));
    EXPECT_EQ(ev.InvoiceTerms(), QStringLiteral("Net 30"));
    EXPECT_EQ(ev.TaxExempt(), 1);
    EXPECT_EQ(ev.SalesTaxRate(), dollars(7));
    EXPECT_EQ(ev.DiscountRate(), dollars(5));
    // The account's salesperson is not copied over one the event already has.
    EXPECT_EQ(ev.SalespersonID(), QStringLiteral("JS"));  // the event had one
    EXPECT_EQ(ev.Account()->AccountName(), QStringLiteral("bistro"));
}

TEST_F(EventTest, ChangeAccountCopiesAStreetStoredEarlierWithOneCharacterBreaksAsItIsStored)
{
    // Eighty characters with a lone line feed: the columns' limit, one more in today's form.
    const QString street = QString(40, QLatin1Char('a')) + QLatin1Char('\n') + QString(39, QLatin1Char('b'));
    // Both streets are written with SQL, around the objects' own rules, to hold the stored form.
    db().execute(QStringLiteral("UPDATE Contacts SET Street = ? WHERE ContactNum = ?"), {street, dee});
    db().execute(QStringLiteral("UPDATE Accounts SET DeliverToStreet = ? WHERE AccountNum = ?"), {street, bistro});
    clsEvent ev;
    ev.Load(gala);
    ev.setOnPremise(false);
    // The streets are copied exactly as stored, and the save must accept them and write them back
    // unchanged.
    ASSERT_TRUE(ev.ChangeAccount(bistro));
    EXPECT_EQ(ev.Contact().Address().Street(), street);
    EXPECT_EQ(ev.DeliverTo().Address().Street(), street);
    EXPECT_NO_THROW(ev.ApplyEdit());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ContactStreet FROM Events WHERE EventNum = ?"), {gala}).toString(), street);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DeliverToStreet FROM Events WHERE EventNum = ?"), {gala}).toString(),
              street);
}

TEST_F(EventTest, ARealLocationChangeClearsTheSideLeft)
{
    clsEvent ev;
    ev.Load(gala);
    ASSERT_TRUE(ev.OnPremise());
    ASSERT_EQ(ev.Reservations().Count(), 2);
    // Setting the location it already has keeps the reservations.
    ev.setOnPremise(true);  // no change
    EXPECT_EQ(ev.Reservations().Count(), 2);
    // A real switch off premise drops every reservation at once, before any save.
    ev.setOnPremise(false);
    EXPECT_EQ(ev.Reservations().Count(), 0);
    ev.DeliverTo().Name().setFullName(QStringLiteral("Pat Door"));
    ev.DeliverTo().setPhone1(QStringLiteral("555-9999"));
    ev.setDeliverToLocation(QStringLiteral("Loft"));
    // The save also deletes the dropped reservation rows.
    ev.ApplyEdit();
    EXPECT_EQ(count(QStringLiteral("Reservations"), QStringLiteral("EventNum = ?"), {gala}), 0);
    // Switching back on premise clears the delivery name, phone and location that were just
    // stored.
    ev.setOnPremise(true);
    EXPECT_TRUE(ev.DeliverTo().Name().FullName().isEmpty());
    EXPECT_TRUE(ev.DeliverTo().Phone1().isEmpty());
    EXPECT_TRUE(ev.DeliverToLocation().isEmpty());
}

TEST_F(EventTest, SummaryChangedFollowsWritesThatChangeATotalAndNeverTheLoad)
{
    clsEvent ev;
    // The spy is attached before Load, so it would catch any signal raised while loading.
    QSignalSpy summary(&ev, &clsEvent::SummaryChanged);
    ev.Load(gala);
    EXPECT_EQ(summary.count(), 0);
    // The name plays no part in a total, so no signal is raised.
    ev.setEventName(QStringLiteral("Other"));
    EXPECT_EQ(summary.count(), 0);
    ev.setDiscountRate(dollars(10));
    EXPECT_EQ(summary.count(), 1);
    // Writing the same rate again raises nothing, so the count stays 1.
    ev.setDiscountRate(dollars(10));
    EXPECT_EQ(summary.count(), 1);
    // The service charge flag and the price each raise one signal, giving 3. The description
    // raises none.
    ev.setServiceChgOnFood(1);
    ev.FoodItems().Item(1)->setPrice(dollars(3));
    ev.FoodItems().Item(1)->setDescription(QStringLiteral("Broth"));
    EXPECT_EQ(summary.count(), 3);
    // Adding a line raises one more signal.
    ev.FoodItems().Add(QStringLiteral("Bread"), QStringLiteral("az"), {}, {}, {}, dollars(1), 1, 0);
    EXPECT_EQ(summary.count(), 4);
}

TEST_F(EventTest, AGuestCountChangeOffersToUpdateThePerPersonLines)
{
    clsEvent ev;
    ev.Load(gala);  // estimated 100, guaranteed 90
    // Only this Per Person line follows the guest count; the Each line keeps its quantity.
    auto pp = ev.FoodItems().Add(QStringLiteral("Buffet"), QStringLiteral("aa"), {}, QStringLiteral("Per Person"), {},
                                 dollars(20), 90, 0);
    auto each = ev.FoodItems().Add(QStringLiteral("Cake"), QStringLiteral("aa"), {}, QStringLiteral("Each"), {},
                                   dollars(30), 1, 0);
    QList<QString> order;
    bool answer = false;
    // The handler gets the bool by reference. Whatever it leaves there decides whether the
    // per-person quantities are updated.
    QObject::connect(&ev, &clsEvent::GuestCountChanged, &ev, [&](bool &update) {
        order << QStringLiteral("guests");
        update = answer;
    });
    QObject::connect(&ev, &clsEvent::QuantitiesChanged, &ev, [&] { order << QStringLiteral("quantities"); });
    QObject::connect(&ev, &clsEvent::SummaryChanged, &ev, [&] { order << QStringLiteral("summary"); });

    // The estimate changed, but a guaranteed count is set, so the count in use is unchanged and
    // nothing is raised.
    ev.setEstCount(150);  // the guaranteed count still rules: nothing asked
    EXPECT_TRUE(order.isEmpty());
    // With the answer false, the question is asked and the totals are redone, but no quantity
    // changes: the line stays at 90.
    ev.setGtyCount(80);
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("guests"), QStringLiteral("summary")}));
    EXPECT_EQ(pp->Qty(), 90);
    order.clear();
    answer = true;
    // With the answer true, the order is the question, then QuantitiesChanged, then
    // SummaryChanged. Only the Per Person line moves, to 70.
    ev.setGtyCount(70);
    EXPECT_EQ(order,
              (QList<QString>{QStringLiteral("guests"), QStringLiteral("quantities"), QStringLiteral("summary")}));
    EXPECT_EQ(pp->Qty(), 70);
    EXPECT_EQ(each->Qty(), 1);
    order.clear();
    // A guaranteed count of 0 falls back to the estimate of 150. The answer is still true, so the
    // line follows it.
    ev.setGtyCount(0);  // back to the estimated count, 150
    EXPECT_EQ(pp->Qty(), 150);
}

TEST_F(EventTest, RulesNameWhatIsWrong)
{
    clsEvent ev;
    // Every setter takes the bad value and keeps it as typed; the rules report it rather than the
    // setter refusing it.
    ev.setEventDate(QStringLiteral("13/45/2026"));
    ev.setTime2(QStringLiteral("25:99"));
    ev.setEstCount(30001);
    ev.setStatus(5);
    ev.setDiscountRate(dollars(101));
    // A payment with no date and no amount, and a reservation with venue 0, each break rules of
    // their own.
    ev.Payments().Add(QStringLiteral("Payment"), {}, {}, {}, {}, {});
    ev.Reservations().Add(0, {}, {});
    // A price of 200000 and a quantity of -1 each break a range rule of the labor line.
    ev.LaborItems().Add(QStringLiteral("Staff"), QStringLiteral("dz"), {}, {}, {}, dollars(200000), -1, 0);
    // The event's list includes the children's rules, each prefixed by its kind and position.
    const QString text = ev.BrokenRules()->Text();
    // contains is used because several expected texts are only the start of the message.
    for (const char *expected :
         {"The event needs a name.", "\"13/45/2026\" is not a valid event date.", "\"25:99\" is not a valid time.",
          "A guest count must lie between 0 and 30,000.", "The status must be one of", "The event needs an account.",
          "The discount must lie between 0 and 100.", "Payment 1: The payment needs a date.",
          "Payment 1: The payment needs an amount.", "Reservation 1: The reservation needs a venue.",
          "Labor line 1: The line \"Staff\" has a quantity outside", "Labor line 1: The line \"Staff\" has a price"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(ev.EventDateText(), QStringLiteral("13/45/2026"));
    // A save with broken rules throws AppError with kBrokenRules. The event stays new and no row
    // is written.
    try {
        ev.ApplyEdit();
        ADD_FAILURE() << "saved with broken rules";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::kBrokenRules);
    }
    EXPECT_TRUE(ev.IsNew());
    EXPECT_EQ(count(QStringLiteral("Events"), QStringLiteral("EventName IS NULL OR EventName = ''")), 0);
}

TEST_F(EventTest, SavingNeedsEventsFullUnlessOnlyPaymentsChangedAndReceivablesIsFull)
{
    // Level 1 is the full right. Here the clerk has full Receivables but only level 2 for Events.
    signInClerk({{QStringLiteral("Events"), 2}, {QStringLiteral("Receivables"), 1}});
    clsEvent ev;
    ev.Load(gala);
    ev.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/5/2026"), {}, {}, {}, dollars(10));
    // Only the payments changed, so full Receivables lets the save through.
    ev.ApplyEdit();
    EXPECT_EQ(count(QStringLiteral("Payments"), QStringLiteral("EventNum = ?"), {gala}), 2);

    ev.setEventName(QStringLiteral("Renamed"));
    // A rename needs full Events rights. The save is refused and the event stays dirty.
    libraryError([&] { ev.ApplyEdit(); });
    EXPECT_TRUE(ev.IsDirty());
    ev.CancelEdit();
    // Copy is refused as well, and the object keeps pointing at the original event.
    libraryError([&] { ev.Copy(true); });
    EXPECT_EQ(ev.EventNum(), gala);
}

namespace {

// The kind of edit a case makes before it tries to save.
enum class Change {
    Name,
    AddPayment,
    PaymentAmount,
    RemovePayment,
    NameAndPayment
};

// The clerk's levels for the two areas, the edit made, and whether the save is expected to go
// through.
struct RightsCase {
    int events, receivables;
    Change change;
    bool saved;
};

// Gives gtest a readable name for a failing case; the change is printed as its integer.
void PrintTo(const RightsCase &c, std::ostream *os)
{
    *os << "Events " << c.events << ", Receivables " << c.receivables << ", change " << int(c.change);
}

class EventSaveRights : public EventTest, public ::testing::WithParamInterface<RightsCase> {};

}  // namespace

// Payments take the right to receivables, whoever else may save the event; a refused save
// stores nothing and keeps every change in the object.
TEST_P(EventSaveRights, PaymentsNeedReceivablesAndTheRestNeedsEvents)
{
    const RightsCase c = GetParam();
    signInClerk({{QStringLiteral("Events"), c.events}, {QStringLiteral("Receivables"), c.receivables}});
    clsEvent ev;
    ev.Load(gala);
    // Only Name and NameAndPayment rename the event.
    const bool renames = c.change == Change::Name || c.change == Change::NameAndPayment;
    if (renames)
        ev.setEventName(QStringLiteral("Renamed"));
    switch (c.change) {
    case Change::AddPayment:
    case Change::NameAndPayment:
        ev.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/5/2026"), {}, {}, {}, dollars(10));
        break;
    case Change::PaymentAmount:
        ev.Payments().Item(1)->setPaymentDate(QStringLiteral("12/1/2026"));
        ev.Payments().Item(1)->setAmount(dollars(75));
        break;
    case Change::RemovePayment:
        // Removes the first payment by position.
        ev.Payments().Remove(1);
        break;
    case Change::Name:
        break;
    }
    // The count and total are taken before saving, so a refused save can be checked for keeping
    // them in the object.
    const int payments = ev.Payments().Count();
    const Currency total = ev.TotalPayments();

    if (c.saved) {
        ev.ApplyEdit();
        EXPECT_FALSE(ev.IsDirty());
    } else {
        const AppError e = libraryError([&] { ev.ApplyEdit(); }, ftora::kErrNoPermission);
        // With full Events rights the refusal can only come from the payments, so the message ends
        // in "(Receivables)." Otherwise it ends in "(Events).".
        const QString area = c.events == 1 ? QStringLiteral("(Receivables)") : QStringLiteral("(Events)");
        EXPECT_TRUE(e.description().endsWith(area + QLatin1Char('.'))) << e.description().toStdString();
        EXPECT_TRUE(ev.IsDirty());
        EXPECT_EQ(ev.Payments().Count(), payments);
        EXPECT_EQ(ev.TotalPayments(), total);
    }
    clsEvent stored;
    stored.Load(gala);
    // Reloaded from the database. A refused save leaves the original name and the one payment of
    // 100.
    EXPECT_EQ(stored.EventName(), c.saved && renames ? QStringLiteral("Renamed") : QStringLiteral("Gala"));
    EXPECT_EQ(stored.TotalPayments(), c.saved ? total : dollars(100));
    EXPECT_EQ(stored.Payments().Count(), c.saved ? payments : 1);
}

// Each row is (Events level, Receivables level, change, saved). For example, {2, 1,
// NameAndPayment, false} fails on the rename even though the payments alone would pass.
INSTANTIATE_TEST_SUITE_P(Cases, EventSaveRights,
                         ::testing::Values(RightsCase{1, 3, Change::Name, true},  //
                                           RightsCase{1, 3, Change::AddPayment, false},  //
                                           RightsCase{1, 2, Change::AddPayment, false},  //
                                           RightsCase{1, 3, Change::PaymentAmount, false},  //
                                           RightsCase{1, 3, Change::RemovePayment, false},  //
                                           RightsCase{1, 3, Change::NameAndPayment, false},  //
                                           RightsCase{1, 1, Change::NameAndPayment, true},  //
                                           RightsCase{2, 1, Change::AddPayment, true},  //
                                           RightsCase{2, 1, Change::RemovePayment, true},  //
                                           RightsCase{2, 1, Change::NameAndPayment, false},  //
                                           RightsCase{3, 1, Change::PaymentAmount, true}));

namespace {

enum class OwnSave {
    ChangedPayment,
    PaymentOfNoEvent,
    ChangedLine
};

struct OwnSaveCase {
    OwnSave what;
    bool throughRecord;  // ApplyEdit called through the record base class
};

void PrintTo(const OwnSaveCase &c, std::ostream *os)
{
    *os << "case " << int(c.what) << (c.throughRecord ? " through clsRecord" : "");
}

// Runs the same body for each combination of child kind and call route.
class ChildSavedOnItsOwn : public EventTest, public ::testing::WithParamInterface<OwnSaveCase> {};

}  // namespace

// A payment or a line is stored only by its event's save, which checks the event's rights and
// works out its totals: on its own it is kept for that save (or refused) and nothing is written.
TEST_P(ChildSavedOnItsOwn, StoresNothingAndLeavesTheEventsSaveToDecide)
{
    const OwnSaveCase c = GetParam();
    // The Events right is full and the Receivables right is not, so only a line change can pass
    // the event's later save.
    signInClerk({{QStringLiteral("Events"), 1}, {QStringLiteral("Receivables"), 3}});
    const int paymentRows = count(QStringLiteral("Payments"));
    // Runs a query bound to the stored event and reads the one value as a double.
    auto stored = [&](const char *sql) { return scalar(QString::fromLatin1(sql), {gala}).toDouble(); };

    clsEvent ev;
    ev.Load(gala);
    std::shared_ptr<clsRecord> child;
    switch (c.what) {
    case OwnSave::ChangedPayment: {
        auto p = ev.Payments().Item(1);
        p->setPaymentDate(QStringLiteral("12/1/2026"));
        p->setAmount(dollars(999999));
        child = p;
        break;
    }
    case OwnSave::PaymentOfNoEvent: {
        // This payment is never attached to an event.
        auto p = std::make_shared<clsPayment>();
        p->setType(QStringLiteral("Payment"));
        p->setPaymentDate(QStringLiteral("12/1/2026"));
        p->setAmount(dollars(50));
        child = p;
        break;
    }
    case OwnSave::ChangedLine: {
        auto line = ev.FoodItems().Item(1);
        line->setCategoryCode(QStringLiteral("az"));  // typed by hand: counts beside per-person pricing
        line->setQty(2);
        line->setPrice(dollars(25));
        child = line;
        break;
    }
    }
    // Called through clsRecord, the save throws kErrNotChangeable. Called on the concrete type, it
    // returns and writes nothing. In both routes the change stays in the object.
    if (c.throughRecord) {
        libraryError([&] { child->ApplyEdit(); }, ftora::kErrNotChangeable);
    } else if (auto p = std::dynamic_pointer_cast<clsPayment>(child)) {
        p->ApplyEdit();
    } else {
        std::dynamic_pointer_cast<clsEventItem>(child)->ApplyEdit();
    }

    // No row is added and the stored sums are unchanged: payments 100, lines and FoodTotal 0,
    // PaidInFull 0.
    EXPECT_EQ(count(QStringLiteral("Payments")), paymentRows);
    EXPECT_EQ(stored("SELECT Sum(Amount) AS S FROM Payments WHERE EventNum = ?"), 100.0);
    EXPECT_EQ(stored("SELECT Sum(Qty * Price) AS S FROM EventItems WHERE EventNum = ?"), 0.0);
    EXPECT_EQ(stored("SELECT FoodTotal FROM Events WHERE EventNum = ?"), 0.0);
    EXPECT_EQ(stored("SELECT PaidInFull FROM Events WHERE EventNum = ?"), 0.0);

    // The event's own save takes the change with its rights and totals.
    switch (c.what) {
    case OwnSave::ChangedPayment:
        // The payment change needs the Receivables right, which level 3 lacks. The refusal leaves
        // the stored sum at 100.
        libraryError([&] { ev.ApplyEdit(); }, ftora::kErrNoPermission);
        EXPECT_EQ(stored("SELECT Sum(Amount) AS S FROM Payments WHERE EventNum = ?"), 100.0);
        break;
    case OwnSave::PaymentOfNoEvent:
        break;
    case OwnSave::ChangedLine:
        // The line change needs only Events, so it is stored. 2 x 25 = 50 reaches both the lines
        // and FoodTotal, and 100 paid covers it.
        ev.ApplyEdit();
        EXPECT_EQ(stored("SELECT Sum(Qty * Price) AS S FROM EventItems WHERE EventNum = ?"), 50.0);
        EXPECT_EQ(stored("SELECT FoodTotal FROM Events WHERE EventNum = ?"), 50.0);
        EXPECT_NE(stored("SELECT PaidInFull FROM Events WHERE EventNum = ?"), 0.0);  // 100 paid
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildSavedOnItsOwn,
    ::testing::Values(OwnSaveCase{OwnSave::ChangedPayment, false}, OwnSaveCase{OwnSave::ChangedPayment, true},
                      OwnSaveCase{OwnSave::PaymentOfNoEvent, false}, OwnSaveCase{OwnSave::PaymentOfNoEvent, true},
                      OwnSaveCase{OwnSave::ChangedLine, false}, OwnSaveCase{OwnSave::ChangedLine, true}));

TEST_F(EventTest, ApplyEditKeepsAnInvoiceNumberGivenMeanwhile)
{
    clsEvent ev;
    ev.Load(gala);
    // A second object assigns the invoice number straight in the database while ev still holds the
    // values loaded before.
    ASSERT_TRUE(clsEvent().AssignInvoiceNumber(gala));
    const QVariant number = scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {gala});
    ASSERT_FALSE(number.isNull());
    ev.setEventName(QStringLiteral("Gala Night"));
    // The save must not write ev's older empty number over it, and ev picks up the stored number.
    ev.ApplyEdit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvoiceNum FROM Events WHERE EventNum = ?"), {gala}), number);
    EXPECT_EQ(ev.InvoiceNum(), number.toInt());
}

TEST_F(EventTest, TasksOfANewEventWaitForItsFirstSave)
{
    auto ev = newEvent();
    auto task = ev->Tasks().Add();
    task->setDescription(QStringLiteral("Book band"));
    // A task of an event that was never stored writes nothing on its own save.
    task->ApplyEdit();
    EXPECT_EQ(count(QStringLiteral("Tasks"), QStringLiteral("Description = 'Book band'")), 0);
    // The event's first save stores the waiting task under the new event number.
    ev->ApplyEdit();
    EXPECT_EQ(
        count(QStringLiteral("Tasks"), QStringLiteral("Description = 'Book band' AND EventNum = ?"), {ev->EventNum()}),
        1);
    // Of a stored event, a task is stored by its own save.
    auto second = ev->Tasks().Add();
    second->setDescription(QStringLiteral("Order flowers"));
    second->ApplyEdit();
    EXPECT_EQ(count(QStringLiteral("Tasks"), QStringLiteral("Description = 'Order flowers' AND EventNum = ?"),
                    {ev->EventNum()}),
              1);
    // The removed task's row is deleted by the event's save, leaving only the other task.
    ev->Tasks().Remove(1);
    ev->ApplyEdit();
    EXPECT_EQ(count(QStringLiteral("Tasks"), QStringLiteral("EventNum = ?"), {ev->EventNum()}), 1);
}

TEST_F(EventTest, ANewEventStartsWithTheOptionsDefaults)
{
    // The options are changed before the event is built, and a new event reads them at
    // construction. It starts clean and new.
    auto options = app->Options();
    options->setDefaultOnPremise(true);
    options->setServiceChgRate(dollars(15));
    options->setTaxOnFood(1);
    options->setTerms(QStringLiteral("Due on receipt"));
    clsEvent ev;
    EXPECT_TRUE(ev.OnPremise());
    EXPECT_EQ(ev.ServiceChgRate(), dollars(15));
    EXPECT_EQ(ev.TaxOnFood(), 1);
    EXPECT_EQ(ev.InvoiceTerms(), QStringLiteral("Due on receipt"));
    EXPECT_FALSE(ev.IsDirty());
    EXPECT_TRUE(ev.IsNew());
}

TEST_F(EventTest, SubCategoriesGetTheNextNumberOfTheirLetterAndListTopLevelFirst)
{
    clsSelectionCategory first;
    // A sub category takes the next free number of its parent's letter: "b1", then "b2".
    first.setParentKey(QStringLiteral("b"));
    first.setDescription(QStringLiteral("Wines"));
    first.ApplyEdit();
    EXPECT_EQ(first.CategoryCode(), QStringLiteral("b1"));
    clsSelectionCategory second;
    second.setParentKey(QStringLiteral("b"));
    second.setDescription(QStringLiteral("Beers"));
    second.ApplyEdit();
    EXPECT_EQ(second.CategoryCode(), QStringLiteral("b2"));
    clsSelectionCategory top;
    // "H" is the parent key of the top-level categories, and a new category may not be placed
    // there.
    top.setParentKey(QStringLiteral("H"));
    top.setDescription(QStringLiteral("Flowers"));
    EXPECT_TRUE(top.BrokenRules()->Text().contains(QStringLiteral("must belong to one of the categories a to e")));

    clsSelectionCategories all;
    // Called for its effect of filling the collection; the returned value is not used.
    all.Items();
    bool seenSub = false;
    int tops = 0;
    // Every top-level entry must come before the first sub category, and there are five of them.
    for (const auto &c : all) {
        if (c->ParentKey() == QLatin1String("H")) {
            EXPECT_FALSE(seenSub) << c->CategoryCode().toStdString();
            ++tops;
        } else {
            seenSub = true;
        }
    }
    EXPECT_EQ(tops, 5);
    EXPECT_GE(all.Count(), 5 + 4);
}

TEST_F(EventTest, MenuItemsKeepEveryFieldAndRefuseATakenCode)
{
    clsItem item;
    item.setSubCategory(QStringLiteral("aa"));
    item.setDescription(QStringLiteral("Tapenade"));
    item.setItemCode(QStringLiteral("TAP1"));
    item.setDepartment(QStringLiteral("Cold"));
    item.setTaxable(1);
    item.setDetails(QStringLiteral("Olive spread"));
    item.setPrepNotes(QStringLiteral("Chill"));
    item.setPrice(dollars(5));
    item.ApplyEdit();
    clsItem back;
    // Reloaded by the number the save assigned.
    back.Load(item.ItemNum());
    EXPECT_EQ(back.ItemCode(), QStringLiteral("TAP1"));
    EXPECT_EQ(back.Department(), QStringLiteral("Cold"));
    EXPECT_EQ(back.Taxable(), 1);
    EXPECT_EQ(back.Details(), QStringLiteral("Olive spread"));
    EXPECT_EQ(back.PrepNotes(), QStringLiteral("Chill"));

    clsItem twin;
    twin.setSubCategory(QStringLiteral("aa"));
    twin.setDescription(QStringLiteral("Other"));
    twin.setItemCode(QStringLiteral("TAP1"));
    // A second item with a taken code breaks a rule.
    EXPECT_TRUE(twin.BrokenRules()->Text().contains(QStringLiteral("Another menu item has the item code")));
    // Items without a code do not collide.
    for (const char *name : {"One", "Two"}) {
        clsItem plain;
        plain.setSubCategory(QStringLiteral("aa"));
        plain.setDescription(QString::fromLatin1(name));
        plain.ApplyEdit();
    }
}

TEST_F(EventTest, EveryChangeOfTheLinesAndPaymentsIsToldOnceAndReachesTheirTotals)
{
    clsEvent ev;
    ev.Load(gala);  // one food line and one deposit of 100
    QSignalSpy summary(&ev, &clsEvent::SummaryChanged);
    // The key is read when the lambda runs, after the earlier cases have changed the list.
    const auto foodKey = [&] { return ev.FoodItems().KeyAt(1); };
    const auto paymentKey = [&] { return ev.Payments().KeyAt(1); };
    struct Case {
        const char *what;
        std::function<void()> change;
        Currency food, paid;
    };
    // The cases run in order on one event, each building on the last. Price 2 at quantity 0 gives
    // 0; quantity 5 gives 10; bread 1 x 3 adds 3 for 13; removing the first line leaves 3;
    // removing by position leaves 0. Payments go 80, then 85, then 5, then 0.
    const Case cases[] = {
        {"a line's price", [&] { ev.FoodItems().Item(1)->setPrice(dollars(2)); }, dollars(0), dollars(100)},
        {"a line's quantity", [&] { ev.FoodItems().Item(1)->setQty(5); }, dollars(10), dollars(100)},
        {"a line added",
         [&] { ev.FoodItems().Add(QStringLiteral("Bread"), QStringLiteral("az"), {}, {}, {}, dollars(1), 3, 0); },
         dollars(13), dollars(100)},
        {"a line removed by key", [&] { ev.FoodItems().Remove(foodKey()); }, dollars(3), dollars(100)},
        {"a line removed by position", [&] { ev.FoodItems().Remove(1); }, dollars(0), dollars(100)},
        {"a payment's amount", [&] { ev.Payments().Item(1)->setAmount(dollars(80)); }, dollars(0), dollars(80)},
        {"a payment added",
         [&] { ev.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/2/2026"), {}, {}, {}, dollars(5)); },
         dollars(0), dollars(85)},
        {"a payment removed by key", [&] { ev.Payments().Remove(paymentKey()); }, dollars(0), dollars(5)},
        {"a payment removed by position", [&] { ev.Payments().Remove(1); }, dollars(0), dollars(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        summary.clear();
        c.change();
        // Each change, whichever call makes it, raises exactly one SummaryChanged.
        EXPECT_EQ(summary.count(), 1);
        EXPECT_EQ(ev.FoodItems().Total(), c.food);
        EXPECT_EQ(ev.TotalPayments(), c.paid);
    }
}
