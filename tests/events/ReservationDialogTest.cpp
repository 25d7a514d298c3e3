// The reservation dialog: new and edit mode, the checks before anything is written, and
// all-or-nothing writes in edit mode.

#include "EventsFixture.h"

#include "events/frmReservation.h"
#include "ftora700/clsEvent.h"

#include <QGroupBox>

namespace {

using testkit::click;
using testkit::find;

// Each test starts with two venues, Atrium and Barn, so the venue list has exactly two rows. The
// run helper gives the test one place to prepare the dialog and to play the user, and it reads
// back what the dialog produced.
class ReservationDialogTest : public EventsTest {
protected:
    void SetUp() override
    {
        modCommon::InstallErrorReporter();
        EventsTest::SetUp();
        // The keys of the two venues are kept so that tests can compare VenueNum against the venue
        // that was picked.
        atrium = addVenue(QStringLiteral("Atrium"));
        barn = addVenue(QStringLiteral("Barn"));
    }
    // Opens the dialog by its form name, lets the hook play the user, returns DoModal's result.
    int run(const std::function<void(frmReservation &)> &prepare, const std::function<void(QWidget *)> &user)
    {
        // The form is created by its registered name, as the program creates it. The unique_ptr
        // owns the form, so the dialog is deleted when run returns. lastAdded holds its own share
        // of the reservation, so it can still be checked afterwards.
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmReservation")));
        auto *dialog = dynamic_cast<frmReservation *>(w.get());
        // If the form cannot be cast, this records a failure and returns 0. No test expects 0, so
        // the result check fails as well.
        EXPECT_TRUE(dialog);
        if (!dialog)
            return 0;
        prepare(*dialog);
        // The hook must be queued before DoModal, because DoModal does not return until the dialog
        // has closed. The hook runs while the dialog is shown.
        modals.expect(QStringLiteral("frmReservation"), user);
        // DoModal returns 1 after OK, and 2 after Cancel or after the close box, as the tests
        // below expect.
        const int result = dialog->DoModal();
        // This is read after the dialog closes. In new mode it is the reservation that OK added.
        // If nothing was added, it stays empty, as the close-box test checks.
        lastAdded = dialog->GetReservation();
        return result;
    }

    qint64 atrium = 0;
    qint64 barn = 0;
    // The event is never stored. Its Reservations collection is the target that new mode adds
    // into.
    clsEvent event;
    std::shared_ptr<clsReservation> lastAdded;
};

TEST_F(ReservationDialogTest, NewModeChecksVenueAndTimesBeforeItAddsOneReservation)
{
    const int result =
        run([&](frmReservation &d) { d.SetReservations(&event.Reservations()); },
            [&](QWidget *w) {
                EXPECT_EQ(w->windowTitle(), QStringLiteral("New Reservation"));
                EXPECT_EQ(find<QGroupBox>(w, QStringLiteral("Frame1"))->title(), QStringLiteral("General"));
                auto *venues = find<ListCombo>(w, QStringLiteral("acboVenues"));
                EXPECT_EQ(venues->ListCount(), 2);
                // An index of -1 means no venue is chosen, so the first OK must fail on the venue
                // check.
                EXPECT_EQ(venues->ListIndex(), -1);
                EXPECT_TRUE(find<DateTimeEdit>(w, QStringLiteral("adatBlockFrom"))->IsEmpty());
                EXPECT_TRUE(find<DateTimeEdit>(w, QStringLiteral("adatBlockTo"))->IsEmpty());

                boxes.expect(QStringLiteral("Please choose a venue."))
                    .title(QStringLiteral("FEASTORA"))
                    .icon(vb::vbInformation);
                click(w, QStringLiteral("cmdOK"));
                // Only the start time is filled, so the second OK gets past the venue check and
                // fails on the times.
                testkit::pick(w, QStringLiteral("acboVenues"), QStringLiteral("Barn"));
                testkit::into(w, QStringLiteral("adatBlockFrom"), QStringLiteral("18:30"));
                boxes.expect(QStringLiteral("Please enter the block times.")).icon(vb::vbInformation);
                click(w, QStringLiteral("cmdOK"));
                // Neither failed check adds anything or closes the dialog.
                EXPECT_EQ(event.Reservations().Count(), 0);
                EXPECT_TRUE(w->isVisible());
                // A block may run past midnight.
                testkit::into(w, QStringLiteral("adatBlockTo"), QStringLiteral("1:15 am"));
                click(w, QStringLiteral("cmdOK"));
                EXPECT_FALSE(w->isVisible());
            });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(event.Reservations().Count(), 1);
    ASSERT_TRUE(lastAdded);
    EXPECT_EQ(lastAdded, event.Reservations().Item(1));
    EXPECT_EQ(lastAdded->VenueNum(), barn);
    EXPECT_EQ(lastAdded->VenueName(), QStringLiteral("Barn"));
    // The 24-hour entry 18:30 is stored in 12-hour form with an uppercase marker.
    EXPECT_EQ(lastAdded->BlockFrom(), QStringLiteral("6:30 PM"));
    EXPECT_EQ(lastAdded->BlockTo(), QStringLiteral("1:15 AM"));
}

TEST_F(ReservationDialogTest, EditModeShowsTheReservationAndCancelOrCloseWritesNothing)
{
    auto r = event.Reservations().Add(atrium, QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"));
    // Both passes reopen the same reservation r, so anything written in the first pass would also
    // be seen by the second.
    for (const char *leave : {"cmdCancel", "close box"}) {
        SCOPED_TRACE(leave);
        const int result = run(
            [&](frmReservation &d) { d.SetReservation(r); },
            [&](QWidget *w) {
                EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Reservation"));
                EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboVenues"))->Text(), QStringLiteral("Atrium"));
                // The dialog shows lowercase "pm", while the reservation holds "PM".
                EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatBlockFrom"))->Text(), QStringLiteral("5:00 pm"));
                EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatBlockTo"))->Text(), QStringLiteral("9:00 pm"));
                // The fields are edited before leaving, so that any write on Cancel or close would
                // show up in r.
                testkit::pick(w, QStringLiteral("acboVenues"), QStringLiteral("Barn"));
                testkit::into(w, QStringLiteral("adatBlockTo"), QStringLiteral("11:45 pm"));
                if (QLatin1String(leave) == QLatin1String("cmdCancel"))
                    click(w, QStringLiteral("cmdCancel"));
                else
                    w->close();
            });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(r->VenueNum(), atrium);
        EXPECT_EQ(r->BlockTo(), QStringLiteral("9:00 PM"));
        // Edit mode changes r in place and never adds a reservation.
        EXPECT_EQ(event.Reservations().Count(), 1);
    }
}

TEST_F(ReservationDialogTest, EditModeOkWritesAllThreeValues)
{
    auto r = event.Reservations().Add(atrium, QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"));
    const int result = run([&](frmReservation &d) { d.SetReservation(r); },
                           [&](QWidget *w) {
                               testkit::pick(w, QStringLiteral("acboVenues"), QStringLiteral("Barn"));
                               testkit::into(w, QStringLiteral("adatBlockFrom"), QStringLiteral("10:00 pm"));
                               // The block runs past midnight, from 10:00 pm to 2:00 am.
                               testkit::into(w, QStringLiteral("adatBlockTo"), QStringLiteral("2:00 am"));
                               click(w, QStringLiteral("cmdOK"));
                           });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(r->VenueNum(), barn);
    EXPECT_EQ(r->VenueName(), QStringLiteral("Barn"));
    EXPECT_EQ(r->BlockFrom(), QStringLiteral("10:00 PM"));
    EXPECT_EQ(r->BlockTo(), QStringLiteral("2:00 AM"));
    // OK in edit mode writes into r; the count stays at one.
    EXPECT_EQ(event.Reservations().Count(), 1);
}

TEST_F(ReservationDialogTest, AVenueGoneWhileTheDialogWasOpenWritesNothingAndKeepsItOpen)
{
    auto r = event.Reservations().Add(atrium, QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"));
    const int result =
        run([&](frmReservation &d) { d.SetReservation(r); },
            [&](QWidget *w) {
                testkit::pick(w, QStringLiteral("acboVenues"), QStringLiteral("Barn"));
                testkit::into(w, QStringLiteral("adatBlockFrom"), QStringLiteral("7:00 pm"));
                // The venue is deleted from the database after it was picked, so only the check at
                // OK can find that it is gone.
                exec(QStringLiteral("DELETE FROM Venues WHERE VenueNum = ?"), {barn});
                boxes.expectContaining(QStringLiteral("does not exist")).title(QStringLiteral("Validation Failure"));
                click(w, QStringLiteral("cmdOK"));
                EXPECT_TRUE(w->isVisible());
                // The start time was valid, yet it is not written either. A failed check writes
                // none of the values.
                EXPECT_EQ(r->VenueNum(), atrium);
                EXPECT_EQ(r->BlockFrom(), QStringLiteral("5:00 PM"));
                // Cancel is the only way out once the check has failed.
                click(w, QStringLiteral("cmdCancel"));
            });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(r->VenueNum(), atrium);
    EXPECT_EQ(r->VenueName(), QStringLiteral("Atrium"));
    EXPECT_EQ(r->BlockFrom(), QStringLiteral("5:00 PM"));
    EXPECT_EQ(r->BlockTo(), QStringLiteral("9:00 PM"));
}

TEST_F(ReservationDialogTest, NewModeClosedByItsCloseBoxAddsNothing)
{
    const int result = run([&](frmReservation &d) { d.SetReservations(&event.Reservations()); },
                           [](QWidget *w) {
                               testkit::pick(w, QStringLiteral("acboVenues"), QStringLiteral("Atrium"));
                               w->close();
                           });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(event.Reservations().Count(), 0);
    // Closing a new-mode dialog leaves GetReservation empty.
    EXPECT_FALSE(lastAdded);
}

TEST_F(ReservationDialogTest, TabGoesFromTheVenueThroughTheTimesToTheButtons)
{
    QStringList order;
    run([&](frmReservation &d) { d.SetReservations(&event.Reservations()); },
        [&](QWidget *w) {
            // The order is copied out inside the hook, because the widgets are deleted when run
            // returns.
            order = testkit::tabOrder(w);
            // tabOrderFaults lists any problems it finds in the tab order, and they are joined
            // into the failure message.
            EXPECT_TRUE(testkit::tabOrderFaults(w).isEmpty())
                << testkit::tabOrderFaults(w).join(QStringLiteral(", ")).toStdString();
            w->close();
        });
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("acboVenues"), QStringLiteral("adatBlockFrom"), QStringLiteral("adatBlockTo"),
                           QStringLiteral("cmdOK"), QStringLiteral("cmdCancel")}));
}

}  // namespace
