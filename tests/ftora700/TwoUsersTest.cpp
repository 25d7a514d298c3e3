// Two programs on one database, as two library sessions on one file: stored totals always
// match the rows, a save never overwrites what the other one stored meanwhile, and line
// numbers stay unique.

#include "LibraryFixture.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsEmployee.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsReceivables.h"
#include "ftora700/clsSelectionCategories.h"
#include "ftora700/clsSystemCodes.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsVenue.h"

#include <QSet>

namespace {

// Converts whole dollars to Currency's raw units by multiplying by Currency::kScale. The cast to
// 64 bits comes first, so the product is never computed in int. For example, dollars(22) is 22 *
// kScale raw, which compares exactly with a stored total.
Currency dollars(int n)
{
    return Currency::fromRaw(std::int64_t(n) * Currency::kScale);
}

// Every refusal message the tests check begins with this sentence. The record-kind test compares
// the whole text as this sentence plus " Your changes to this <noun> were not saved.", for example
// with "venue".
const QString kChanged = QStringLiteral("This record was changed by another user after you opened it.");

// Two clsApplication objects are opened on one database file: app, inherited from LibraryDb, plays
// program A and other plays program B. ftora::setApplication chooses which of them library calls
// use, and A is current except inside asB.
class TwoUsersTest : public LibraryDb {
public:
    using LibraryDb::count;
    using LibraryDb::scalar;

    // B is initialized on dbPath(), so both programs share one file. A is made current last, so
    // each test body starts as A.
    void SetUp() override
    {
        LibraryDb::SetUp();
        other = std::make_unique<clsApplication>();
        other->Initialize(dbPath());
        ftora::setApplication(app.get());
    }
    // A is made current again before B is released, and then LibraryDb tears down the shared file.
    void TearDown() override
    {
        ftora::setApplication(app.get());
        other.reset();
        LibraryDb::TearDown();
    }

    // Runs f as the second program (B); the first (A) is current otherwise.
    void asB(const std::function<void()> &f)
    {
        // B is current only for the duration of f.
        ftora::setApplication(other.get());
        try {
            f();
        } catch (...) {
            ftora::setApplication(app.get());
            throw;
        }
        ftora::setApplication(app.get());
    }

    // The library error f raises (0 when it raises none).
    static int errorOf(const std::function<void()> &f, QString *text = nullptr)
    {
        // Only AppError is caught; any other exception passes through. The base is subtracted so
        // the result compares directly with ftora::kErr constants. text is written only when an
        // error was raised, and 0 means f returned normally.
        try {
            f();
        } catch (const AppError &e) {
            if (text)
                *text = e.description();
            return e.number() - AppError::kObjectDefinedBase;
        }
        return 0;
    }

    // The column can come back either as a Currency variant, which is used as is, or as a number,
    // which goes through Currency::fromDouble. Both shapes then compare exactly with the totals
    // computed by clsEvent.
    Currency storedMoney(const QString &field, qint64 event)
    {
        const QVariant v = scalar(QStringLiteral("SELECT [%1] FROM Events WHERE EventNum = ?").arg(field), {event});
        return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>()
                                                               : Currency::fromDouble(v.toDouble());
    }

    // Every stored total of the event equals what a fresh load computes from the rows.
    void expectStoredTotalsMatchAFreshLoad(qint64 event, const std::string &where)
    {
        // A new object loaded now computes its totals from the rows as they stand, independently
        // of A's or B's copy.
        clsEvent fresh;
        fresh.Load(event);
        EXPECT_EQ(storedMoney(QStringLiteral("FoodTotal"), event), fresh.FoodTotal()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("BeverageTotal"), event), fresh.BeverageTotal()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("RentalTotal"), event), fresh.RentalTotal()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("LaborTotal"), event), fresh.LaborTotal()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("MiscTotal"), event), fresh.MiscTotal()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("ServiceCharge"), event), fresh.ServiceCharge()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("SubTotal"), event), fresh.Subtotal()) << where;
        EXPECT_EQ(storedMoney(QStringLiteral("SalesTax"), event), fresh.SalesTax()) << where;
        // PaidInFull must be set exactly when the computed balance is zero or below, checked in
        // both directions.
        const bool paid =
            scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {event}).toInt() != 0;
        EXPECT_EQ(paid, fresh.Balance() <= Currency()) << where;
    }

    // B's application; TearDown destroys it after A is current again.
    std::unique_ptr<clsApplication> other;
};

// Index 1 is taken as the first food line. In the interleaving cases that is the $10 soup line
// every fresh event starts with.
clsEventItem &firstFood(clsEvent &ev)
{
    return *ev.FoodItems().Item(1);
}

}  // namespace

// Each case: both programs hold the event as it was; B saves first, then A. A's save goes
// through, or is refused with the error given (and A's copy stays as the user left it).
TEST_F(TwoUsersTest, InterleavedEventSavesKeepTotalsRightAndReportEveryConflict)
{
    // b runs on B's own copy, which is saved at once. a runs on A's copy, loaded before B's save.
    // error is what A's save must raise, and check is an optional extra assertion run afterwards.
    struct Case {
        const char *name;
        std::function<void(clsEvent &)> b;
        std::function<void(clsEvent &)> a;
        int error;  // 0: A's save goes through
        std::function<void(TwoUsersTest &, qint64)> check;
    };
    // Each call returns an editor that adds a food line with code "az" at the given whole-dollar
    // price.
    const auto addFood = [](int price) {
        return [price](clsEvent &ev) {
            ev.FoodItems().Add(QStringLiteral("Line"), QStringLiteral("az"), {}, {}, {}, dollars(price), 1, 1);
        };
    };
    // A change counts as a conflict by field, not by outcome. B renaming "Gala" to "GALA" refuses
    // A's rename even though only the case differs, while both setting the guest count to 80 goes
    // through.
    const std::vector<Case> cases = {
        {"both add lines", addFood(7), addFood(5), 0,
         [](TwoUsersTest &t, qint64 ev) {
             // The soup plus B's line plus A's line: A's save keeps a line it never loaded.
             EXPECT_EQ(t.count(QStringLiteral("EventItems"), QStringLiteral("EventNum = ?"), {ev}), 3);
             // 10 + 7 + 5 = 22, so the stored food total includes B's $7 line even though A's copy
             // did not hold it.
             EXPECT_EQ(t.storedMoney(QStringLiteral("FoodTotal"), ev), dollars(22));
         }},
        {"both change the name", [](clsEvent &ev) { ev.setEventName(QStringLiteral("B's gala")); },
         [](clsEvent &ev) { ev.setEventName(QStringLiteral("A's gala")); }, ftora::kErrChangedMeanwhile,
         [](TwoUsersTest &t, qint64 ev) {
             // The refused save leaves B's name in the row.
             EXPECT_EQ(t.scalar(QStringLiteral("SELECT EventName FROM Events WHERE EventNum = ?"), {ev}).toString(),
                       QStringLiteral("B's gala"));
         }},
        {"the name differs only in case",
         [](clsEvent &ev) { ev.setEventName(QStringLiteral("GALA")); },
         [](clsEvent &ev) { ev.setEventName(QStringLiteral("Gala Night")); },
         ftora::kErrChangedMeanwhile,
         {}},
        {"both choose the same value",
         [](clsEvent &ev) { ev.setGtyCount(80); },
         [](clsEvent &ev) { ev.setGtyCount(80); },
         0,
         {}},
        {"each changes another field",
         [](clsEvent &ev) {
             // B changes the name and the tax rate while A changes the guest count and notes.
             // Since no field overlaps, all four survive, as the check below loads them.
             ev.setEventName(QStringLiteral("Winter gala"));
             ev.setSalesTaxRate(dollars(10));
         },
         [](clsEvent &ev) {
             ev.setGtyCount(120);
             ev.setKitchenNotes(QStringLiteral("No nuts"));
         },
         0,
         [](TwoUsersTest &, qint64 ev) {
             // A fresh load shows both programs' fields in one row.
             clsEvent fresh;
             fresh.Load(ev);
             EXPECT_EQ(fresh.EventName(), QStringLiteral("Winter gala"));
             EXPECT_EQ(fresh.GtyCount(), 120);
             EXPECT_EQ(fresh.KitchenNotes(), QStringLiteral("No nuts"));
             EXPECT_EQ(fresh.SalesTaxRate(), dollars(10));
         }},
        {"both change the same line",
         [](clsEvent &ev) { firstFood(ev).setPrice(dollars(3)); },
         [](clsEvent &ev) { firstFood(ev).setPrice(dollars(4)); },
         ftora::kErrChangedMeanwhile,
         {}},
        {"one edits a line the other deletes", [](clsEvent &ev) { firstFood(ev).setQty(4); },
         [](clsEvent &ev) { ev.FoodItems().Remove(1); }, ftora::kErrChangedMeanwhile,
         [](TwoUsersTest &t, qint64 ev) {
             // B set the soup's Qty to 4. A's delete of that line is refused, so exactly one line
             // still has Qty 4.
             EXPECT_EQ(t.count(QStringLiteral("EventItems"), QStringLiteral("EventNum = ? AND Qty = 4"), {ev}), 1);
         }},
        {"one deletes a line the other edits",
         [](clsEvent &ev) { ev.FoodItems().Remove(1); },
         [](clsEvent &ev) { firstFood(ev).setQty(4); },
         ftora::kErrDeletedMeanwhile,
         {}},
        {"one adds a payment, the other changes a rate",
         [](clsEvent &ev) {
             // B adds a $20 payment; A changes only the tax rate, so both are kept.
             ev.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/14/2026"), {}, {}, {}, dollars(20));
         },
         [](clsEvent &ev) { ev.setSalesTaxRate(dollars(8)); }, 0,
         [](TwoUsersTest &t, qint64 ev) {
             // The $100 deposit from the setup and B's payment make 2 rows.
             EXPECT_EQ(t.count(QStringLiteral("Payments"), QStringLiteral("EventNum = ?"), {ev}), 2);
         }},
        {"one changes a rate, the other adds a line", [](clsEvent &ev) { ev.setSalesTaxRate(dollars(10)); },
         addFood(50), 0,
         [](TwoUsersTest &t, qint64 ev) {
             // A's copy still had no tax rate: the stored tax is 10% of $60 of taxable food.
             EXPECT_EQ(t.storedMoney(QStringLiteral("SalesTax"), ev), dollars(6));
         }},
    };
    // Each case builds its own event, so a refused or changed event never carries into the next
    // case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh event for each case: 100 guests, per-person pricing, taxable food, a $10
        // food line and a $100 deposit.
        clsEvent setup;
        setup.setEventName(QStringLiteral("Gala"));
        setup.setEventDate(QStringLiteral("12/24/2026"));
        ASSERT_TRUE(setup.ChangeAccount(acme));
        setup.setUseDefaultPricing(1);
        setup.setTaxOnFood(1);
        // A zero rate means no tax is stored until a case sets one.
        setup.setSalesTaxRate(Currency());
        setup.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, dollars(10), 1, 1);
        setup.Payments().Add(QStringLiteral("Deposit"), QStringLiteral("12/1/2026"), {}, {}, {}, dollars(100));
        // The save assigns EventNum, which both copies then load.
        setup.ApplyEdit();
        const qint64 ev = setup.EventNum();

        // A is loaded before B saves, so A holds the event as it was.
        clsEvent a;
        a.Load(ev);
        std::unique_ptr<clsEvent> b;
        // B's object is created, loaded and saved inside asB, so all three go through the other
        // application.
        asB([&] {
            b = std::make_unique<clsEvent>();
            b->Load(ev);
            c.b(*b);
            b->ApplyEdit();
        });
        // After B's save alone, the stored totals must already agree with the rows.
        expectStoredTotalsMatchAFreshLoad(ev, std::string(c.name) + ", after B");
        c.a(a);
        QString text;
        // A's save runs after the case has applied a's change to A's stale copy.
        EXPECT_EQ(errorOf([&] { a.ApplyEdit(); }, &text), c.error);
        // A changed-meanwhile message must say whether it was the event or one of its lines that
        // was changed.
        if (c.error == ftora::kErrChangedMeanwhile) {
            EXPECT_TRUE(text.startsWith(kChanged)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral(" event")) || text.contains(QStringLiteral(" line")))
                << text.toStdString();
        }
        if (c.error != 0) {
            // A refused save keeps the user's edits, so the copy stays dirty.
            EXPECT_TRUE(a.IsDirty());
        }
        // Whether A's save went through or not, the totals must still match the rows.
        expectStoredTotalsMatchAFreshLoad(ev, std::string(c.name) + ", after A");
        if (c.check)
            c.check(*this, ev);
        // B's object, stale now, cannot undo A's changes unseen either.
        if (c.error == 0)
            asB([&] { expectStoredTotalsMatchAFreshLoad(ev, std::string(c.name) + ", read by B"); });
    }
}

// A conflict refuses the whole save, keeps A's edits in memory, and a reload followed by a save
// then succeeds.
TEST_F(TwoUsersTest, AConflictLeavesTheCopyAsTheUserLeftItAndAReloadSavesCleanly)
{
    clsEvent a;
    a.Load(gala);
    asB([&] {
        clsEvent b;
        b.Load(gala);
        b.setEventName(QStringLiteral("Gala (B)"));
        b.ApplyEdit();
    });
    a.setEventName(QStringLiteral("Gala (A)"));
    a.FoodItems().Add(QStringLiteral("Bread"), QStringLiteral("az"), {}, {}, {}, dollars(2), 1, 0);
    // The name conflict refuses the save even though A also added a line that B never touched.
    EXPECT_EQ(errorOf([&] { a.ApplyEdit(); }), ftora::kErrChangedMeanwhile);
    EXPECT_EQ(a.EventName(), QStringLiteral("Gala (A)"));
    // Bread is still in A's copy, next to the food line the event already had.
    EXPECT_EQ(a.FoodItems().Count(), 2);
    EXPECT_TRUE(a.IsDirty());
    // Nothing of A's save reached the file.
    EXPECT_EQ(count(QStringLiteral("EventItems"), QStringLiteral("Description = 'Bread'")), 0);
    // Reloading drops A's changes and takes B's; the next save goes through.
    a.Load(gala);
    // The reload takes B's name and drops A's edits.
    EXPECT_EQ(a.EventName(), QStringLiteral("Gala (B)"));
    a.setKitchenNotes(QStringLiteral("Late"));
    a.ApplyEdit();
    // A successful save clears the dirty state.
    EXPECT_FALSE(a.IsDirty());
}

// Every kind of record the windows edit: B changes a field and saves; A, holding the record
// as it was, is refused when it changes the same field and goes through with another one.
TEST_F(TwoUsersTest, EveryRecordKindRefusesToOverwriteAndKeepsOtherFields)
{
    // Every record kind is handled through type-erased callbacks. A shared_ptr<void> made from
    // shared_ptr<T> keeps T's deleter, so the right destructor still runs.
    struct Kind {
        const char *noun;
        // Loads the record into a new object and returns it with two setters (same field,
        // other field) and the save.
        std::function<std::shared_ptr<void>()> load;
        // n makes each save write a different value: 1 for B's first save, 2 for A, and 3 for B's
        // second save.
        std::function<void(void *, int)> setSame;  // a value by number
        std::function<void(void *)> setOther;
        std::function<void(void *)> save;
    };
    const std::vector<Kind> kinds = {
        {"account",
         [this] {
             auto r = std::make_shared<clsAccount>();
             r->Load(acme);
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsAccount *>(r)->setAccountName(QStringLiteral("Acme %1").arg(n)); },
         [](void *r) { static_cast<clsAccount *>(r)->setBillToDepartment(QStringLiteral("Billing")); },
         [](void *r) { static_cast<clsAccount *>(r)->ApplyEdit(); }},
        {"contact",
         [this] {
             auto r = std::make_shared<clsContact>();
             r->Load(cy);
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsContact *>(r)->setPosition(QStringLiteral("Chef %1").arg(n)); },
         [](void *r) { static_cast<clsContact *>(r)->setEMail(QStringLiteral("cy@example.com")); },
         [](void *r) { static_cast<clsContact *>(r)->ApplyEdit(); }},
        {"employee",
         [this] {
             auto r = std::make_shared<clsEmployee>();
             r->Load(kl);
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsEmployee *>(r)->setPosition(QStringLiteral("Cook %1").arg(n)); },
         [](void *r) { static_cast<clsEmployee *>(r)->setDepartment(QStringLiteral("Kitchen")); },
         [](void *r) { static_cast<clsEmployee *>(r)->ApplyEdit(); }},
        {"menu item",
         [this] {
             auto r = std::make_shared<clsItem>();
             r->Load(olives);
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsItem *>(r)->setPrice(dollars(6 + n)); },
         [](void *r) { static_cast<clsItem *>(r)->setUOM(QStringLiteral("Jar")); },
         [](void *r) { static_cast<clsItem *>(r)->ApplyEdit(); }},
        {"venue",
         [this] {
             auto r = std::make_shared<clsVenue>();
             r->Load(cellar);
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsVenue *>(r)->setVenueName(QStringLiteral("Cellar %1").arg(n)); },
         [](void *r) { static_cast<clsVenue *>(r)->setSeatedCapacity(40); },
         [](void *r) { static_cast<clsVenue *>(r)->ApplyEdit(); }},
        {"task",
         [this] {
             auto r = std::make_shared<clsTask>();
             r->Load(later);
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsTask *>(r)->setDescription(QStringLiteral("Order wine %1").arg(n)); },
         [](void *r) { static_cast<clsTask *>(r)->setNotes(QStringLiteral("Red")); },
         [](void *r) { static_cast<clsTask *>(r)->ApplyEdit(); }},
        {"category",
         [] {
             // Categories are loaded by code. Their other-field setter changes nothing, so that
             // step checks that saving an unchanged stale copy goes through.
             auto r = std::make_shared<clsSelectionCategory>();
             r->Load(QStringLiteral("ab"));
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) {
             static_cast<clsSelectionCategory *>(r)->setDescription(QStringLiteral("Soups %1").arg(n));
         },
         [](void *r) { Q_UNUSED(r); }, [](void *r) { static_cast<clsSelectionCategory *>(r)->ApplyEdit(); }},
        {"company information",
         [] {
             // Company information and options are loaded without a key and are saved with Save
             // instead of ApplyEdit.
             auto r = std::make_shared<clsCompany>();
             r->Load();
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsCompany *>(r)->setCompanyName(QStringLiteral("Feasts %1").arg(n)); },
         [](void *r) { static_cast<clsCompany *>(r)->setWebsite(QStringLiteral("feasts.example.com")); },
         [](void *r) { static_cast<clsCompany *>(r)->Save(); }},
        {"options",
         [] {
             auto r = std::make_shared<clsOptions>();
             r->Load();
             return std::shared_ptr<void>(r);
         },
         [](void *r, int n) { static_cast<clsOptions *>(r)->setTerms(QStringLiteral("Net %1").arg(n)); },
         [](void *r) { static_cast<clsOptions *>(r)->setSalesTaxRate(dollars(7)); },
         [](void *r) { static_cast<clsOptions *>(r)->Save(); }},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.noun);
        // A's copy is read before B's save.
        auto a = k.load();
        asB([&] {
            auto b = k.load();
            k.setSame(b.get(), 1);
            k.save(b.get());
        });
        k.setSame(a.get(), 2);
        QString text;
        // The message must match exactly, with this record kind's noun in it.
        EXPECT_EQ(errorOf([&] { k.save(a.get()); }, &text), ftora::kErrChangedMeanwhile);
        EXPECT_EQ(text.toStdString(),
                  (kChanged + QStringLiteral(" Your changes to this %1 were not saved.").arg(QLatin1String(k.noun)))
                      .toStdString());
        // A copy read before B's save that changes only another field goes through.
        auto a2 = k.load();
        asB([&] {
            auto b = k.load();
            k.setSame(b.get(), 3);
            k.save(b.get());
        });
        // Changing only another field on a stale copy must not be refused.
        k.setOther(a2.get());
        EXPECT_EQ(errorOf([&] { k.save(a2.get()); }), 0);
    }
}

TEST_F(TwoUsersTest, SystemCodesUsersAndPermissionsRefuseToOverwrite)
{
    // Each call loads the ItemUOM codes afresh, changes the value of "Each", and saves. BeginEdit
    // and ApplyEdit bracket the entry's change, and then Save on the collection writes it.
    auto editValue = [](const QString &value) {
        clsSystemCodes codes;
        EXPECT_TRUE(codes.Load(QStringLiteral("ItemUOM")));
        auto each = codes.Item(QStringLiteral("Each"));
        each->BeginEdit();
        each->setValue(value);
        each->ApplyEdit();
        return codes.Save();
    };
    clsSystemCodes a;
    ASSERT_TRUE(a.Load(QStringLiteral("ItemUOM")));
    // B changes "Each" after A has loaded the codes.
    asB([&] { editValue(QStringLiteral("Each one")); });
    auto each = a.Item(QStringLiteral("Each"));
    each->BeginEdit();
    each->setValue(QStringLiteral("Apiece"));
    each->ApplyEdit();
    QString text;
    // A's change to the same code is refused, and the message names the record kind.
    EXPECT_EQ(errorOf([&] { a.Save(); }, &text), ftora::kErrChangedMeanwhile);
    EXPECT_TRUE(text.contains(QStringLiteral("system code"))) << text.toStdString();
    // Deleting a code the other one changed is refused too.
    clsSystemCodes c;
    ASSERT_TRUE(c.Load(QStringLiteral("ItemUOM")));
    asB([&] { editValue(QStringLiteral("Each piece")); });
    // Removing "Each" after B has changed it is treated as a conflict as well.
    c.Remove(QStringLiteral("Each"));
    EXPECT_EQ(errorOf([&] { c.Save(); }), ftora::kErrChangedMeanwhile);

    // Users and levels: an administrator's change made meanwhile is not overwritten.
    auto security = app->Security();
    // The clerk is created and saved through A first, so both programs load the same user.
    auto clerk = security->Users()->Add(QStringLiteral("clerk"), QStringLiteral("pw-1"), QStringLiteral("pw-1"));
    security->Save();
    // Mine is read after the clerk exists but before B changes the permissions.
    auto mine = app->Security();
    asB([&] {
        auto theirs = other->Security();
        theirs->Users()->Item(QStringLiteral("clerk"))->Permissions()->setLevel(QStringLiteral("Events"), 2);
        theirs->Save();
    });
    mine->Users()->Item(QStringLiteral("clerk"))->Permissions()->setLevel(QStringLiteral("Events"), 1);
    // A's level for the same area conflicts with B's.
    EXPECT_EQ(errorOf([&] { mine->Save(); }), ftora::kErrChangedMeanwhile);
    // A newly loaded copy that changes only another area saves without error.
    auto again = app->Security();
    again->Users()->Item(QStringLiteral("clerk"))->Permissions()->setLevel(QStringLiteral("Venues"), 1);
    EXPECT_EQ(errorOf([&] { again->Save(); }), 0);
    // B's Events level of 2 survives A's refused save and the later save of another area.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Level FROM Permissions p INNER JOIN Users u ON p.UserId = u.UserId "
                                    "WHERE u.UserName = 'clerk' AND p.AreaName = 'Events'"))
                  .toInt(),
              2);
}

TEST_F(TwoUsersTest, LinesNumberedByTwoProgramsNeverShareANumber)
{
    // One copy is loaded through each program, and neither saves until all lines are added.
    clsEvent a, b;
    a.Load(gala);
    asB([&] { b.Load(gala); });
    QSet<qint64> numbers;
    // The adds alternate between A and B, 40 each, and every ItemID is taken at the moment of the
    // add.
    for (int i = 0; i < 40; ++i) {
        numbers << a.FoodItems().Add(QStringLiteral("A"), QStringLiteral("az"), {}, {}, {}, dollars(1), 1, 0)->ItemID();
        asB([&] {
            numbers
                << b.FoodItems().Add(QStringLiteral("B"), QStringLiteral("az"), {}, {}, {}, dollars(1), 1, 0)->ItemID();
        });
    }
    // The QSet drops duplicates, so 80 means no two added lines share a number.
    EXPECT_EQ(numbers.size(), 80);
    // A line added by a third way (a plain insert) takes a number after all of them.
    const qint64 plain = insert(QStringLiteral("EventItems"), {{"EventNum", gala}, {"Description", "Plain"}});
    // A row inserted directly is numbered above every number handed out to either copy.
    EXPECT_FALSE(numbers.contains(plain));
    for (qint64 n : numbers)
        EXPECT_LT(n, plain);
    a.ApplyEdit();
    asB([&] { b.ApplyEdit(); });
    // The 80 added lines, the plain one, and the one line the event already held make 82.
    EXPECT_EQ(count(QStringLiteral("EventItems"), QStringLiteral("EventNum = ?"), {gala}), 82);
    expectStoredTotalsMatchAFreshLoad(gala, "after both saved");
}

// Bringing the receivables up to date writes Status and PaidInFull straight into the rows, each
// worked out from what the row holds inside the write: a copy loaded before that is refused when
// it changes the status, and saves over nothing when it changes another field.
TEST_F(TwoUsersTest, BringingTheReceivablesUpToDateOverwritesNoUsersChange)
{
    // The event has status 2, a $10 food line, and a $10 payment.
    clsEvent setup;
    setup.setEventName(QStringLiteral("Gala"));
    setup.setEventDate(QStringLiteral("12/8/2026"));
    ASSERT_TRUE(setup.ChangeAccount(acme));
    setup.setUseDefaultPricing(1);
    setup.setStatus(2);
    setup.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, dollars(10), 1, 1);
    setup.Payments().Add(QStringLiteral("Payment"), QStringLiteral("12/1/2026"), {}, {}, {}, dollars(10));
    setup.ApplyEdit();
    const qint64 ev = setup.EventNum();
    // Joins the stored Status and whether PaidInFull is set, for example "4|paid".
    const auto state = [&] {
        return scalar(QStringLiteral("SELECT Status FROM Events WHERE EventNum = ?"), {ev}).toString()
            + QLatin1Char('|')
            + (scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {ev}).toInt() != 0
                   ? QStringLiteral("paid")
                   : QStringLiteral("owing"));
    };
    // Both copies are read before the receivables are brought up to date.
    clsEvent statusCopy, nameCopy;
    statusCopy.Load(ev);
    nameCopy.Load(ev);
    // B runs the update, which rewrites Status and PaidInFull in the row.
    asB([] { clsReceivables().Refresh(); });
    EXPECT_EQ(state(), QStringLiteral("4|paid"));

    statusCopy.setStatus(3);
    QString text;
    // The update changed Status, so this copy's change to Status is refused.
    EXPECT_EQ(errorOf([&] { statusCopy.ApplyEdit(); }, &text), ftora::kErrChangedMeanwhile);
    EXPECT_TRUE(text.startsWith(kChanged)) << text.toStdString();
    nameCopy.setEventName(QStringLiteral("Gala Night"));
    // Changing only the name goes through.
    EXPECT_EQ(errorOf([&] { nameCopy.ApplyEdit(); }), 0);
    // The save did not write back the stale Status or PaidInFull that nameCopy loaded.
    EXPECT_EQ(state(), QStringLiteral("4|paid"));
    expectStoredTotalsMatchAFreshLoad(ev, "after the receivables");
}
