/*
 * Covers the venue editor and the task reminder window. The venue tests type into each tab and
 * read the Venues row back, cancel the address dialog inside an edit, and check a restricted user.
 * AlarmWindowTest saves one task whose reminder is due at the fixed clock time, installs a sound
 * recorder and opens frmAlarm on that task's pending alarm. Timers in that window are fired by
 * hand through fire() instead of waiting, and stored() reads the reminder columns back from Tasks.
 */
#include "EditorFixture.h"

#include "editors/frmAlarm.h"
#include "ftora700/clsAlarm.h"
#include "ftora700/clsAlarms.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsVenue.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/sound/Sound.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>

namespace {

using testkit::click;
using testkit::find;

// Lets a running timer go off now.
void fire(QTimer *timer)
{
    // Fails the test at once if the timer is missing or not running, since a stopped timer has no
    // timer id to deliver.
    ASSERT_TRUE(timer && timer->isActive());
    QTimerEvent tick(timer->timerId());
    // Sends the timer its own timer event synchronously, as if its interval had passed.
    QCoreApplication::sendEvent(timer, &tick);
}

// Records each path the sound layer asks to play, without playing anything.
struct SoundRecorder : sound::Backend {
    QStringList played;
    void play(const QString &path) override { played << path; }
};

class VenueEditorTest : public EditorTest {};

TEST_F(VenueEditorTest, TypedValuesReachTheirColumnsAndCapacityAboveTheRangeIsRefused)
{
    const int result = edit(QStringLiteral("frmVenue"), std::make_shared<clsVenue>(), [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Venue"));
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabVenues"))->CurrTab(), 0);
        testkit::into(w, "txtVenueName", QStringLiteral("Grand Hall"));
        testkit::into(w, "txtContactName", QStringLiteral("Ann Lee"));
        // The last digit is refused with the box's range.
        boxes.expect(QStringLiteral("Enter a number from 0 to 10,000.")).buttons(vb::vbOKOnly).icon(vb::vbInformation);
        // The fifth digit would exceed 10,000, so it is refused with the range message and the box
        // keeps 1000.
        testkit::into(w, "alngSeatedCapacity", QStringLiteral("10001"));
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("alngSeatedCapacity"))->LongValue(), 1000);
        testkit::into(w, "alngStandingCapacity", QStringLiteral("250"));
        testkit::into(w, "acurRentalFee", QStringLiteral("750.5"));
        // Phone, fax and address sit on tab 1, and notes on tab 2.
        testkit::clickTab(w, QStringLiteral("tabVenues"), 1);
        testkit::into(w, "amskPhone", QStringLiteral("3075550100"));
        testkit::into(w, "amskFax", QStringLiteral("3075550199"));
        testkit::setText(w, QStringLiteral("txtAddress"), QStringLiteral("2 Hall Rd\nRiverton, WY 82501"));
        testkit::clickTab(w, QStringLiteral("tabVenues"), 2);
        testkit::setText(w, QStringLiteral("txtNotes"), QStringLiteral("Side door for deliveries"));
        click(w, QStringLiteral("Save"));
    });
    EXPECT_EQ(result, 1);
    // The two address lines come back split into street, city, state and zip: "Riverton, WY 82501"
    // gives Riverton, WY and 82501.
    EXPECT_EQ(
        db(QStringLiteral("SELECT VenueName, ContactName, SeatedCapacity, StandingCapacity, RentalFee, Phone, Fax, "
                          "Street, City, State, Zip, Notes FROM Venues")),
        "Grand Hall|Ann Lee|1000|250|750.5|3075550100|3075550199|2 Hall Rd|Riverton|WY|82501|Side door for deliveries");
}

TEST_F(VenueEditorTest, CancelInTheAddressDialogLeavesTheBoxAndEscDropsTheEdit)
{
    auto venue = std::make_shared<clsVenue>();
    venue->setVenueName(QStringLiteral("Hall"));
    venue->Address()->setFullAddress(QStringLiteral("1 Main St\nTown, ST 12345"));
    venue->ApplyEdit();
    // The handler is registered before the editor opens the dialog. The dialog must show the
    // street typed in the box, not the stored one.
    modals.expect(QStringLiteral("frmAddressDetails"), [](QWidget *d) {
        EXPECT_EQ(testkit::text(d, QStringLiteral("txtStreet")), QStringLiteral("9 Side St"));
        testkit::setText(d, QStringLiteral("txtCity"), QStringLiteral("Elsewhere"));
        click(d, QStringLiteral("cmdCancel"));
    });
    const int result = edit(QStringLiteral("frmVenue"), venue, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Venue"));
        testkit::setText(w, QStringLiteral("txtAddress"), QStringLiteral("9 Side St\nTown, ST 12345"));
        click(w, QStringLiteral("cmdAddress"));
        // Cancel in the dialog leaves the address box as typed.
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtAddress")), QStringLiteral("9 Side St\nTown, ST 12345"));
        // Escape then drops the whole edit: the result is 2, and the record and table keep 1 Main
        // St.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(venue->Address()->Street(), QStringLiteral("1 Main St"));
    EXPECT_EQ(db(QStringLiteral("SELECT Street FROM Venues")), "1 Main St");
}

TEST_F(VenueEditorTest, AReadOnlyVenuesUserHasSaveAndNewDisabled)
{
    // Level 2 on Venues is expected to disable the save and new actions in both the menu and the
    // toolbar.
    signInWith({{QStringLiteral("Venues"), 2}});
    edit(QStringLiteral("frmVenue"), std::make_shared<clsVenue>(), [](QWidget *w) {
        for (const char *name : {"mnuFileSaveClose", "mnuFileNew", "Save", "New"})
            EXPECT_FALSE(find<QAction>(w, QString::fromLatin1(name))->isEnabled()) << name;
        click(w, QStringLiteral("Close"));
    });
}

class AlarmWindowTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The recorder stays installed until TearDown resets the backend to nullptr.
        sound::setBackend(&sounds);
        // The clock matches the task's alarm time of 2:00 PM on 12/15/2026, so the reminder is due
        // when each test starts.
        clock.set(2026, 12, 15, 14, 0, 0);
        clsTask t;
        t.setDescription(QStringLiteral("Call the florist"));
        t.Alarm()->setAlarmDate(QStringLiteral("12/15/2026"));
        t.Alarm()->setAlarmTime(QStringLiteral("02:00 PM"));
        t.Alarm()->setSoundFile(QStringLiteral("/sounds/chime.wav"));
        t.ApplyEdit();
        taskNum = t.TaskNum();
    }
    void TearDown() override
    {
        sound::setBackend(nullptr);
        EditorTest::TearDown();
    }
    // Loads all pending alarms and returns this task's alarm, or nullptr once it is no longer
    // pending.
    std::shared_ptr<clsAlarm> pending()
    {
        clsAlarms alarms;
        alarms.Load();
        for (const auto &a : alarms)
            if (a->TaskNum() == taskNum)
                return a;
        return nullptr;
    }
    // Joins date and time with a space. A NULL column makes the whole SQL concatenation NULL,
    // which reads back as NULL.
    std::string stored() { return db(QStringLiteral("SELECT AlarmDate || ' ' || AlarmTime FROM Tasks")); }

    SoundRecorder sounds;
    qint64 taskNum = 0;
};

TEST_F(AlarmWindowTest, SnoozeRowsMoveTheReminderByTheirInterval)
{
    struct Case {
        int row;
        const char *caption;
        const char *stored;
    };
    // Each snooze row moves the 2:00 PM reminder by its interval: 5 minutes gives 14:05, 2 hours
    // gives 16:00, and 1 week moves the date to 12/22.
    const Case cases[] = {
        {0, "5 minutes", "2026-12-15 00:00:00 1899-12-30 14:05:00"},
        {5, "2 hours", "2026-12-15 00:00:00 1899-12-30 16:00:00"},
        {8, "1 week", "2026-12-22 00:00:00 1899-12-30 14:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        edit(QStringLiteral("frmAlarm"), pending(), [&](QWidget *w) {
            auto *list = find<ListCombo>(w, QStringLiteral("acboSnooze"));
            EXPECT_EQ(list->ListCount(), 10);
            EXPECT_EQ(list->ListIndex(), 0);
            list->SetListIndex(c.row);
            EXPECT_EQ(list->Text(), QString::fromLatin1(c.caption));
            click(w, QStringLiteral("cmdSnooze"));
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(stored(), c.stored);
        // Back to the original reminder for the next row.
        clsTask t;
        t.Load(taskNum);
        t.Alarm()->setAlarmDate(QStringLiteral("12/15/2026"));
        t.Alarm()->setAlarmTime(QStringLiteral("02:00 PM"));
        t.ApplyEdit();
    }
}

TEST_F(AlarmWindowTest, CloseDismissesTheTimerLeavesItPendingAndTheSoundPlaysOnce)
{
    edit(QStringLiteral("frmAlarm"), pending(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Task Reminder"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("lblDescription")), QStringLiteral("Call the florist"));
        EXPECT_FALSE(find<QPushButton>(w, QStringLiteral("cmdOpen"))->isEnabled());
        // Escape does not close the reminder window.
        QTest::keyClick(w, Qt::Key_Escape);  // means nothing here
        EXPECT_TRUE(w->isVisible());
        // Firing timPlay plays the sound once. Firing timUnload then hides the window.
        fire(find<QTimer>(w, QStringLiteral("timPlay")));
        fire(find<QTimer>(w, QStringLiteral("timUnload")));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("/sounds/chime.wav")});
    // Closing by the timer leaves the reminder stored and still pending.
    EXPECT_EQ(stored(), "2026-12-15 00:00:00 1899-12-30 14:00:00");
    ASSERT_TRUE(pending());
    // cmdClose clears the reminder, so both columns become NULL.
    edit(QStringLiteral("frmAlarm"), pending(), [](QWidget *w) { click(w, QStringLiteral("cmdClose")); });
    EXPECT_EQ(stored(), "NULL");
}

TEST_F(AlarmWindowTest, AMissingSoundFileLeavesTheWindowUsable)
{
    // With the backend reset, the sound layer tries to play a file that does not exist. The window
    // must stay open, and cmdClose still clears the reminder.
    sound::setBackend(nullptr);  // the real player: the file does not exist
    edit(QStringLiteral("frmAlarm"), pending(), [](QWidget *w) {
        fire(find<QTimer>(w, QStringLiteral("timPlay")));
        EXPECT_TRUE(w->isVisible());
        click(w, QStringLiteral("cmdClose"));
    });
    EXPECT_EQ(stored(), "NULL");
}

}  // namespace
