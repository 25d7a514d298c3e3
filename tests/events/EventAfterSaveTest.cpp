// The event editor after a save shows the event as it is stored: its number in the caption,
// and the lines, payments and totals the database holds, those of other users included.

#include "tests/events/EventEditorFixture.h"

#include "events/modEvents.h"
#include "ftora700/clsEvent.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"

namespace {

using testkit::click;
using testkit::find;

class EventAfterSaveTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        modEvents::RegisterForms();
        // A fixed clock, so dates the editor fills in do not depend on the day the test runs.
        clock.set(2026, 12, 14, 10, 0, 0);
    }
};

}  // namespace

TEST_F(EventAfterSaveTest, ANewEventSavedShowsItsOrderNumberInTheCaption)
{
    // Stored first, which also gives acme, the account the new event is moved to.
    auto made = storedGala();  // the account
    auto fresh = std::make_shared<clsEvent>();
    fresh->setEventName(QStringLiteral("Harvest Dinner"));
    fresh->setEventDate(QStringLiteral("3/20/2027"));
    // The new event must take the account, or the save below has no account to store it with.
    ASSERT_TRUE(fresh->ChangeAccount(acme));
    EXPECT_EQ(open(fresh,
                   [&](QWidget *w) {
                       // An event never stored shows order number 0 in the caption.
                       EXPECT_EQ(w->windowTitle(), QStringLiteral("New Event - Harvest Dinner - Order #0"));
                       click(w, QStringLiteral("mnuFileSave"));
                       ASSERT_FALSE(fresh->IsNew());
                       // After the save the caption shows the number the database gave the event.
                       EXPECT_EQ(w->windowTitle(),
                                 QStringLiteral("Edit Event - Harvest Dinner - Order #%1").arg(fresh->EventNum()));
                       // Copy is enabled once the event is stored.
                       EXPECT_TRUE(find<QAction>(w, QStringLiteral("mnuFileCopy"))->isEnabled());
                       w->hide();
                   }),
              1);
    // A second stored event, so its number must differ from the gala's.
    EXPECT_NE(fresh->EventNum(), made->EventNum());
}

TEST_F(EventAfterSaveTest, ASavedEventShowsTheLinesAndTotalsOfOtherUsersThatTheSaveCounted)
{
    // Priced by the lines, not per person.
    auto event = storedGala([](clsEvent &e) { e.setUseDefaultPricing(1); });
    const QString path = folders.programFile(QStringLiteral("ftora700.mdb"));
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       // Another desk adds a $7.00 food line while this one changes the order number.
                       otherProgram(path,
                                    QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, "
                                                   "Price) VALUES (%1, 'a', 'Bread', 1, 7)")
                                        .arg(event->EventNum()));
                       // This typing makes the event changed, so the save writes it.
                       testkit::into(w, "txtPONum", QStringLiteral("PO-1"));
                       // On another page, which the save keeps.
                       testkit::clickTab(w, QStringLiteral("tabDetails"), 6);
                       click(w, QStringLiteral("mnuFileSave"));
                       EXPECT_FALSE(event->IsDirty());
                       // The reload after the save leaves the user on the page they were on.
                       EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabDetails"))->CurrTab(), 6);
                       // The line another program added is loaded into the event, its grid and
                       // both food totals.
                       EXPECT_EQ(event->FoodItems().Count(), 1);
                       EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("acurFoodTotal"))->Value(), 7.0);
                       EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("acurTotalFood"))->Value(), 7.0);
                       EXPECT_EQ(find<SpreadGrid>(w, QStringLiteral("spsFood"))->GetText(3, 1),
                                 QStringLiteral("Bread"));
                       click(w, QStringLiteral("mnuFileClose"));
                   }),
              1);
    // The stored food total counts the other program's line along with this user's order number.
    EXPECT_EQ(db(QStringLiteral("SELECT PONmbr || '|' || FoodTotal FROM Events")), "PO-1|7.0");
}
