// The event editor's location page: the reservation list and its dialog, the delivery block,
// and the switch between on and off premise.

#include "tests/events/EventEditorFixture.h"

#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/ListCombo.h"
#include "platform/ui/MessageBox.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using testkit::click;
using testkit::find;

// Fixture for the location page: SetUp stores three venues and one account, storedEvent() saves
// and reloads an event on or off premise, and the static helpers reach the reservation list, its
// buttons and the location tab.
class EventLocationTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Registers the events module's forms so the dialogs the page opens can be created by name
        // and answered through modals.
        modEvents::RegisterForms();
        modCommon::InstallErrorReporter();
        // Venues are inserted as Atrium, Barn, Cellar and venues keeps their auto numbers in that
        // order, so venues[2] is Cellar.
        for (const char *name : {"Atrium", "Barn", "Cellar"})
            venues << exec(QStringLiteral("INSERT INTO Venues (VenueName) VALUES (?)"), {QString::fromLatin1(name)});
        // The account is stored through ApplyEdit so AccountNum holds the stored number that
        // ChangeAccount needs below.
        clsAccount a;
        a.setAccountID(QStringLiteral("ACME"));
        a.setAccountName(QStringLiteral("Acme Widgets"));
        a.ApplyEdit();
        acme = a.AccountNum();
    }
    // Runs the statement, then returns the database's last auto number; the value only means
    // something after an INSERT.
    qint64 exec(const QString &sql, const QVariantList &params = {})
    {
        modCommon::g_objApp->database().execute(sql, params);
        return modCommon::g_objApp->database().lastAutoNumber();
    }
    // A stored event, loaded afresh as an opener does.
    std::shared_ptr<clsEvent> storedEvent(bool onPremise, const std::function<void(clsEvent &)> &fill = {})
    {
        clsEvent e;
        e.setEventName(QStringLiteral("Spring Gala"));
        e.setEventDate(QStringLiteral("3/14/2027"));
        // ChangeAccount reports success; a failed change fails the test here instead of surfacing
        // later.
        EXPECT_TRUE(e.ChangeAccount(acme));
        e.setOnPremise(onPremise);
        if (fill)
            fill(e);
        return storeAndLoad(e);
    }
    static KeyedListView *list(QWidget *w) { return find<KeyedListView>(w, QStringLiteral("lvwReservations")); }
    static bool enabled(QWidget *w, const char *name)
    {
        return find<QWidget>(w, QString::fromLatin1(name))->isEnabled();
    }
    // Switches the details tab to the location page, where the reservation list and the delivery
    // block are.
    static void showLocation(QWidget *w) { testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageLocation); }

    QList<qint64> venues;
    qint64 acme = 0;
};

TEST_F(EventLocationTest, ReservationsAreListedInTheirOrderWithTimesAndTheDiagramMark)
{
    auto event = storedEvent(true, [&](clsEvent &e) {
        // Added out of venue and time order and with a mix of 24-hour and AM/PM times, so the list
        // can be checked for keeping insertion order and showing one time format.
        e.Reservations().Add(venues[2], QStringLiteral("18:30"), QStringLiteral("23:00"));
        e.Reservations()
            .Add(venues[0], QStringLiteral("9:00 AM"), QStringLiteral("11:15 AM"))
            ->setRoomViewerFile(QStringLiteral("/tmp/atrium.rv4"));
        e.Reservations().Add(venues[1], QStringLiteral("12:00 PM"), QStringLiteral("1:00 AM"));
    });
    open(event, [&](QWidget *w) {
        showLocation(w);
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabLocation"))->CurrTab(), 0);
        auto *l = list(w);
        // Rows are 1-based; ASSERT stops the callback before the row reads if the count is wrong.
        ASSERT_EQ(l->ListItemCount(), 3);
        EXPECT_EQ(l->ColumnHeaderText(1), QStringLiteral("Venue"));
        EXPECT_EQ(l->ColumnHeaderText(2), QStringLiteral("Block From"));
        EXPECT_EQ(l->ColumnHeaderText(3), QStringLiteral("Block To"));
        const QStringList rows = {
            l->ItemText(1) + QLatin1Char('|') + l->SubItem(1, 1) + QLatin1Char('|') + l->SubItem(1, 2),
            l->ItemText(2) + QLatin1Char('|') + l->SubItem(2, 1) + QLatin1Char('|') + l->SubItem(2, 2),
            l->ItemText(3) + QLatin1Char('|') + l->SubItem(3, 1) + QLatin1Char('|') + l->SubItem(3, 2)};
        // 18:30 and 23:00 come back as 6:30 PM and 11:00 PM, and Barn's 1:00 AM end stays although
        // it is earlier than its start.
        EXPECT_EQ(rows, (QStringList{"Cellar|6:30 PM|11:00 PM", "Atrium|9:00 AM|11:15 AM", "Barn|12:00 PM|1:00 AM"}));
        EXPECT_EQ(l->SmallIcon(1), 0);
        EXPECT_EQ(l->SmallIcon(2), 1);
        // The row key is the reservation number with a trailing asterisk, here that of the first
        // (Cellar) reservation.
        EXPECT_EQ(l->ItemKey(1), QString::number(event->Reservations().Item(1)->ReservationNum()) + QLatin1Char('*'));
        EXPECT_TRUE(enabled(w, "cmdAddReservation"));
        // With no row selected, Edit and Delete are disabled.
        EXPECT_FALSE(enabled(w, "cmdEditReservation"));
        EXPECT_FALSE(enabled(w, "cmdDeleteReservation"));
        // A click on a row lets Edit and Delete act on it.
        testkit::clickRow(l, 2);
        EXPECT_TRUE(enabled(w, "cmdEditReservation"));
        EXPECT_TRUE(enabled(w, "cmdDeleteReservation"));
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(EventLocationTest, AddEditAndDeleteReachTheDatabaseWithTheSave)
{
    auto event = storedEvent(true, [&](clsEvent &e) {
        e.Reservations().Add(venues[0], QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"));
    });
    // The stored number of the first reservation, used to look it up in the database before and
    // after the save.
    const QString first = QString::number(event->Reservations().Item(1)->ReservationNum());
    // The two dialog expectations are queued in order: the first answers Add, the second answers
    // Edit.
    modals.expect(QStringLiteral("frmReservation"), [&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("New Reservation"));
        // Index 1 is Barn, which the edit dialog then shows.
        find<ListCombo>(d, QStringLiteral("acboVenues"))->SetListIndex(1);
        find<DateTimeEdit>(d, QStringLiteral("adatBlockFrom"))->SetText(QStringLiteral("18:30"));
        find<DateTimeEdit>(d, QStringLiteral("adatBlockTo"))->SetText(QStringLiteral("22:00"));
        click(d, QStringLiteral("cmdOK"));
    });
    modals.expect(QStringLiteral("frmReservation"), [&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Reservation"));
        EXPECT_EQ(find<ListCombo>(d, QStringLiteral("acboVenues"))->Text(), QStringLiteral("Barn"));
        // Index 2 changes the new reservation to Cellar.
        find<ListCombo>(d, QStringLiteral("acboVenues"))->SetListIndex(2);
        click(d, QStringLiteral("cmdOK"));
    });
    open(event, [&](QWidget *w) {
        showLocation(w);
        auto *l = list(w);
        click(w, QStringLiteral("cmdAddReservation"));
        ASSERT_EQ(l->ListItemCount(), 2);
        // The new row shows the times as the reservation holds them, and is the one selected.
        EXPECT_EQ(l->ItemText(2) + QLatin1Char('|') + l->SubItem(2, 1), QStringLiteral("Barn|6:30 PM"));
        EXPECT_EQ(l->SelectedIndex(), 2);
        EXPECT_TRUE(enabled(w, "cmdEditReservation"));
        EXPECT_TRUE(enabled(w, "cmdDeleteReservation"));
        click(w, QStringLiteral("cmdEditReservation"));
        EXPECT_EQ(l->ItemText(2), QStringLiteral("Cellar"));

        // Row 1 is the reservation stored before the test; No leaves it in the list and in the
        // event, Yes removes it.
        testkit::clickRow(l, 1);
        boxes.expect(QStringLiteral("Delete the selected reservation?"))
            .buttons(vb::vbYesNo)
            .icon(vb::vbQuestion)
            .answer(vb::vbNo);
        click(w, QStringLiteral("cmdDeleteReservation"));
        EXPECT_EQ(l->ListItemCount(), 2);
        EXPECT_EQ(event->Reservations().Count(), 2);
        boxes.expect(QStringLiteral("Delete the selected reservation?")).answer(vb::vbYes);
        click(w, QStringLiteral("cmdDeleteReservation"));
        EXPECT_EQ(l->ListItemCount(), 1);
        EXPECT_EQ(l->ItemText(1), QStringLiteral("Cellar"));
        // Nothing is stored before the event is saved.
        EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Reservations WHERE ReservationNum = %1").arg(first)), "1");
        click(w, QStringLiteral("mnuFileSave"));
        click(w, QStringLiteral("mnuFileClose"));
    });
    // After Save the original reservation is gone from the database and the only stored one is the
    // one added and edited; its times carry the date 1899-12-30.
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Reservations WHERE ReservationNum = %1").arg(first)), "0");
    EXPECT_EQ(db(QStringLiteral("SELECT v.VenueName, r.BlockFrom, r.BlockTo FROM Reservations r JOIN Venues v ON "
                                "v.VenueNum = r.VenueNum")),
              "Cellar|1899-12-30 18:30:00|1899-12-30 22:00:00");
}

TEST_F(EventLocationTest, ADoubleClickOpensTheRowUnderThePointerAndNothingBelowTheRows)
{
    auto event = storedEvent(true, [&](clsEvent &e) {
        e.Reservations().Add(venues[0], QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"));
    });
    open(event, [&](QWidget *w) {
        showLocation(w);
        auto *l = list(w);
        // A point near the list's bottom edge at the first row's x; HitTest returning 0 confirms
        // no row is under it.
        const QPoint below(l->itemCenter(1).x(), l->height() - 5);
        ASSERT_EQ(l->HitTest(below), 0);
        testkit::doubleClick(l, below);  // an unexpected dialog would fail the test
        // Registered only after the miss, so the earlier double click had no dialog to answer.
        modals.expect(QStringLiteral("frmReservation"), [](QWidget *d) {
            EXPECT_EQ(find<ListCombo>(d, QStringLiteral("acboVenues"))->Text(), QStringLiteral("Atrium"));
            click(d, QStringLiteral("cmdCancel"));
        });
        testkit::doubleClick(l, l->itemCenter(1));
        // opened() counts the times frmReservation was shown: once, for the double click on the
        // row.
        EXPECT_EQ(modals.opened().count(QStringLiteral("frmReservation")), 1);
        // Deleting the last row leaves nothing for Edit and Delete.
        testkit::clickRow(l, 1);
        boxes.expect(QStringLiteral("Delete the selected reservation?")).answer(vb::vbYes);
        click(w, QStringLiteral("cmdDeleteReservation"));
        EXPECT_EQ(l->ListItemCount(), 0);
        EXPECT_FALSE(enabled(w, "cmdEditReservation"));
        EXPECT_FALSE(enabled(w, "cmdDeleteReservation"));
        // Deleting made the event changed, so closing asks whether to save; the test answers No.
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(EventLocationTest, DeliveryPhonesAreStoredAsDigitsAndACancelledNameDialogChangesNothing)
{
    // Off premise, so the location tab opens on its delivery page (index 1) without a click.
    auto event = storedEvent(false, [](clsEvent &e) {
        e.DeliverTo().Name().setFullName(QStringLiteral("Dana Dock"));
        e.setDeliverToLocation(QStringLiteral("Loading bay"));
    });
    modals.expect(QStringLiteral("frmNameDetails"), [](QWidget *d) {
        testkit::setText(d, QStringLiteral("txtFirstName"), QStringLiteral("Zed"));
        click(d, QStringLiteral("cmdCancel"));
    });
    open(event, [&](QWidget *w) {
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabLocation"))->CurrTab(), 1);
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtDTName"))->text(), QStringLiteral("Dana Dock"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtDTLocation"))->text(), QStringLiteral("Loading bay"));
        showLocation(w);
        // Ten digits typed into the phone mask: the box shows them formatted with an empty
        // extension, while Phone1 already holds only the digits, before any save.
        testkit::into(w, "amskDTPhone1", QStringLiteral("5551234567"));
        EXPECT_EQ(find<MaskEdit>(w, QStringLiteral("amskDTPhone1"))->Text(),
                  QStringLiteral("(555) 123-4567 ext _____"));
        EXPECT_EQ(event->DeliverTo().Phone1(), QStringLiteral("5551234567"));
        // The queued name dialog changes the first name and cancels; the field and the name keep
        // Dana Dock.
        click(w, QStringLiteral("cmdDTName"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtDTName"))->text(), QStringLiteral("Dana Dock"));
        EXPECT_EQ(event->DeliverTo().Name().FullName(), QStringLiteral("Dana Dock"));
        click(w, QStringLiteral("mnuFileSave"));
        click(w, QStringLiteral("mnuFileClose"));
    });
    // The stored phone is the digits alone.
    EXPECT_EQ(db(QStringLiteral("SELECT DeliverToPhone1 FROM Events")), "5551234567");
}

TEST_F(EventLocationTest, TheLocationSwitchAsksFirstAndCancelChangesNothing)
{
    auto event = storedEvent(true, [&](clsEvent &e) {
        e.Reservations().Add(venues[0], QStringLiteral("5:00 PM"), QStringLiteral("9:00 PM"));
    });
    open(event, [&](QWidget *w) {
        auto *tabs = find<IndexTab>(w, QStringLiteral("tabLocation"));
        // The question names the direction of the switch; the reverse switch below asks about
        // delivery information instead of reservations.
        const QString question = QStringLiteral("Changing this event from ON PREMISE to OFF PREMISE will clear all "
                                                "reservations.\nSelect 'OK' to continue.");
        boxes.expect(question)
            .buttons(vb::vbOKCancel)
            .icon(vb::vbQuestion)
            .title(QStringLiteral("FEASTORA"))
            .answer(vb::vbCancel);
        // Cancel makes SetCurrTab return false: the tab, the premise flag and the reservation
        // stay, and the event is not marked changed.
        EXPECT_FALSE(tabs->SetCurrTab(1));
        EXPECT_EQ(tabs->CurrTab(), 0);
        EXPECT_TRUE(event->OnPremise());
        EXPECT_EQ(event->Reservations().Count(), 1);
        EXPECT_FALSE(event->IsDirty());

        boxes.expect(question).answer(vb::vbOK);
        // OK switches to off premise and clears the reservation at once, before any save.
        EXPECT_TRUE(tabs->SetCurrTab(1));
        EXPECT_FALSE(event->OnPremise());
        EXPECT_EQ(event->Reservations().Count(), 0);
        boxes
            .expect(QStringLiteral("Changing this event from OFF PREMISE to ON PREMISE will clear all delivery "
                                   "information.\nSelect 'OK' to continue."))
            .answer(vb::vbOK);
        // Switching back asks the other question; the list stays empty because the reservations
        // were cleared.
        EXPECT_TRUE(tabs->SetCurrTab(0));
        EXPECT_TRUE(event->OnPremise());
        EXPECT_EQ(list(w)->ListItemCount(), 0);
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}

}  // namespace

TEST_F(EventLocationTest, TheNameAndAddressButtonsShowWhatTheDialogsAccepted)
{
    // Off premise, with no delivery name or address set here.
    auto event = storedEvent(false);
    // Both dialogs are queued: the name one answers cmdDTName, the address one cmdDTAddress, in
    // that order.
    modals.expect(QStringLiteral("frmNameDetails"), [](QWidget *d) {
        testkit::setText(d, QStringLiteral("txtFirstName"), QStringLiteral("Ann"));
        testkit::setText(d, QStringLiteral("txtLastName"), QStringLiteral("Lee"));
        click(d, QStringLiteral("cmdOK"));
    });
    modals.expect(QStringLiteral("frmAddressDetails"), [](QWidget *d) {
        testkit::setText(d, QStringLiteral("txtCity"), QStringLiteral("Springfield"));
        click(d, QStringLiteral("cmdOK"));
    });
    open(event, [&](QWidget *w) {
        showLocation(w);
        click(w, QStringLiteral("cmdDTName"));
        // The field shows exactly the full name the event now holds; only the presence of Lee is
        // checked, not the whole format of the full name.
        EXPECT_EQ(event->DeliverTo().Name().FullName(), find<QLineEdit>(w, QStringLiteral("txtDTName"))->text());
        EXPECT_TRUE(event->DeliverTo().Name().FullName().contains(QStringLiteral("Lee")));
        click(w, QStringLiteral("cmdDTAddress"));
        EXPECT_EQ(event->DeliverTo().Address().FullAddress(),
                  find<QPlainTextEdit>(w, QStringLiteral("txtDTAddress"))->toPlainText());
        EXPECT_TRUE(event->DeliverTo().Address().FullAddress().contains(QStringLiteral("Springfield")));
        boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
        click(w, QStringLiteral("mnuFileClose"));
    });
}
