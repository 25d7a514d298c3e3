/*
 * Exercises reminders kept on task rows. clsAlarms loads pending reminders into a list keyed by
 * the task number followed by "*". Each item gives a firing time only on its own day, judged by
 * the fixture clock at the moment it is asked. Snooze and Dismiss write the new alarm date and
 * time to the Tasks row at once. clsTask loads a task together with its reminder, tracks edits and
 * stores both on ApplyEdit. The Reminders fixture inserts five tasks due 15 December 2026: two
 * alarms today, one tomorrow, one yesterday, and one with no alarm time.
 */
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsAlarms.h"
#include "ftora700/clsTask.h"

namespace {

class Reminders : public LibraryDb {
protected:
    // Inserts a task due 15 December 2026 with the given alarm date and time; a null time leaves
    // the reminder without one. The tests key reminders and stored() queries by the returned
    // number.
    qint64 task(const char *description, const QVariant &date, const QVariant &time)
    {
        return insert("Tasks",
                      {{"Description", description},
                       {"AlarmDate", date},
                       {"AlarmTime", time},
                       {"AlarmFile", "/sounds/chime.wav"},
                       {"TaskDate", day(2026, 12, 15)}});
    }
    // Reads one column of the task's row straight from the database, apart from any object, so a
    // test can see what was written at once.
    QVariant stored(qint64 taskNum, const char *field)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM Tasks WHERE TaskNum = ?").arg(field), {taskNum});
    }
    void SetUp() override
    {
        LibraryDb::SetUp();
        // The five tasks are written under one transaction and committed together before any test
        // loads its list.
        dao::Transaction t(db());
        twoFive = task("Call caterer", day(2026, 12, 15), timeOfDay(14, 5));
        morning = task("Order linen", day(2026, 12, 15), timeOfDay(9, 0));
        tomorrow = task("Pick up cake", day(2026, 12, 16), timeOfDay(14, 5));
        yesterday = task("Send menu", day(2026, 12, 14), timeOfDay(14, 5));
        noTime = task("No time", day(2026, 12, 15), QVariant());
        t.commit();
    }
    qint64 twoFive = 0, morning = 0, tomorrow = 0, yesterday = 0, noTime = 0;
};

TEST_F(Reminders, RemindersStillToComeArePendingInDateAndTimeOrder)
{
    clsAlarms alarms;
    ASSERT_TRUE(alarms.Load());
    // Only three of the five are pending: the 9:00 and 14:05 reminders of 15 December and
    // tomorrow's. Yesterday's and the one without a time are left out.
    ASSERT_EQ(alarms.Count(), 3);
    // Item(1) is the first by date and time, so 9:00 comes ahead of 14:05 on the same day.
    EXPECT_EQ(alarms.Item(1)->Description(), QStringLiteral("Order linen"));
    EXPECT_EQ(alarms.Item(1)->AlarmTime(), QStringLiteral("09:00 AM"));
    const auto &a = alarms.Item(QStringLiteral("%1*").arg(twoFive));
    EXPECT_EQ(a->AlarmTime(), QStringLiteral("02:05 PM"));
    EXPECT_EQ(a->AlarmDate(), QStringLiteral("12/15/2026"));
    EXPECT_EQ(a->SoundFile(), QStringLiteral("/sounds/chime.wav"));
    // Tomorrow's reminder has the same time of day but must not fire today.
    EXPECT_EQ(alarms.Item(QStringLiteral("%1*").arg(tomorrow))->AlarmTime(), QString());
    QStringList seen;
    // Iteration follows the same order as Item's positions: date first, then time of day.
    for (const auto &alarm : alarms)
        seen << alarm->Description();
    EXPECT_EQ(
        seen,
        (QStringList{QStringLiteral("Order linen"), QStringLiteral("Call caterer"), QStringLiteral("Pick up cake")}));
}

TEST_F(Reminders, AListKeptPastMidnightFiresTheNextDaysReminders)
{
    clsAlarms alarms;
    alarms.Load();
    // The clock moves after Load. AlarmTime is judged at each call, so a list loaded the day
    // before now gives tomorrow's reminder its 14:05 time.
    clock.set(2026, 12, 16, 14, 5);
    EXPECT_EQ(alarms.Item(QStringLiteral("%1*").arg(tomorrow))->AlarmTime(), QStringLiteral("02:05 PM"));
}

TEST_F(Reminders, FinishedTasksRemindNobody)
{
    const struct {
        const char *field;
        QVariant value;
    } finished[] = {{"Status", QStringLiteral("Completed")}, {"Completed", -1}, {"Completed", 1}};
    for (const auto &f : finished) {
        // Each round first resets the task to Started and not completed, so only the one field
        // under test marks it finished.
        db().execute(QStringLiteral("UPDATE Tasks SET [Status] = 'Started', [Completed] = 0 WHERE TaskNum = ?"),
                     {twoFive});
        db().execute(QStringLiteral("UPDATE Tasks SET [%1] = ? WHERE TaskNum = ?").arg(f.field), {f.value, twoFive});
        clsAlarms alarms;
        alarms.Load();
        EXPECT_FALSE(alarms.Exists(QStringLiteral("%1*").arg(twoFive))) << f.field;
        // The 9:00 reminder stays, so only the finished task drops out.
        EXPECT_TRUE(alarms.Exists(QStringLiteral("%1*").arg(morning))) << f.field;
    }
    // With the task open again, its reminder comes back.
    db().execute(QStringLiteral("UPDATE Tasks SET [Status] = 'Started', [Completed] = 0 WHERE TaskNum = ?"), {twoFive});
    clsAlarms alarms;
    alarms.Load();
    EXPECT_TRUE(alarms.Exists(QStringLiteral("%1*").arg(twoFive)));
}

TEST_F(Reminders, SnoozeIsStoredAtOnceAndStaysOnItsOwnDay)
{
    // The clock sits 30 seconds past the 14:05 reminder, and each snooze below counts from this
    // moment.
    clock.set(2026, 12, 15, 14, 5, 30);
    clsAlarms alarms;
    alarms.Load();
    const auto a = alarms.Item(QStringLiteral("%1*").arg(twoFive));
    // Five of "n" moves the reminder from 14:05 to 14:10 the same day, and the row is written at
    // once.
    a->Snooze(QStringLiteral("n"), 5);
    EXPECT_EQ(a->AlarmTime(), QStringLiteral("02:10 PM"));
    EXPECT_EQ(stored(twoFive, "AlarmDate"), QVariant(day(2026, 12, 15)));
    EXPECT_EQ(stored(twoFive, "AlarmTime"), QVariant(timeOfDay(14, 10)));

    // One "ww" counts from the clock, not from the 14:10 of the first snooze: 15 December 14:05:30
    // becomes 22 December 14:05, with the seconds dropped.
    a->Snooze(QStringLiteral("ww"), 1);
    // Due next week: the list must not fire it today at 14:05.
    EXPECT_EQ(a->AlarmTime(), QString());
    EXPECT_EQ(a->AlarmDate(), QStringLiteral("12/22/2026"));
    EXPECT_EQ(stored(twoFive, "AlarmDate"), QVariant(day(2026, 12, 22)));
    EXPECT_EQ(stored(twoFive, "AlarmTime"), QVariant(timeOfDay(14, 5)));

    const auto b = alarms.Item(QStringLiteral("%1*").arg(morning));
    // Two "h" on the 9:00 reminder also count from the clock: 14:05 plus two hours gives 16:05.
    b->Snooze(QStringLiteral("h"), 2);
    EXPECT_EQ(b->AlarmTime(), QStringLiteral("04:05 PM"));

    // The reminder of the moved task shows up again on its day only.
    clsAlarms reloaded;
    reloaded.Load();
    ASSERT_TRUE(reloaded.Exists(QStringLiteral("%1*").arg(twoFive)));
    EXPECT_EQ(reloaded.Item(QStringLiteral("%1*").arg(twoFive))->AlarmTime(), QString());
    // On 22 December at 8:00, a fresh Load gives the moved reminder its 14:05 time.
    clock.set(2026, 12, 22, 8, 0);
    reloaded.Load();
    ASSERT_TRUE(reloaded.Exists(QStringLiteral("%1*").arg(twoFive)));
    EXPECT_EQ(reloaded.Item(QStringLiteral("%1*").arg(twoFive))->AlarmTime(), QStringLiteral("02:05 PM"));
}

TEST_F(Reminders, AListKeptPastMidnightDoesNotFireYesterdaysReminders)
{
    clsAlarms alarms;
    alarms.Load();
    // One minute past midnight, the reminders of 15 December loaded earlier no longer give a time.
    clock.set(2026, 12, 16, 0, 1);
    for (const qint64 task : {twoFive, morning})
        EXPECT_EQ(alarms.Item(QStringLiteral("%1*").arg(task))->AlarmTime(), QString()) << task;
}

TEST_F(Reminders, DismissIsStoredAtOnce)
{
    clsAlarms alarms;
    alarms.Load();
    const auto a = alarms.Item(QStringLiteral("%1*").arg(twoFive));
    // Dismiss clears AlarmDate and AlarmTime in the row but keeps the task itself.
    a->Dismiss();
    EXPECT_EQ(a->AlarmTime(), QString());
    EXPECT_TRUE(stored(twoFive, "AlarmDate").isNull());
    EXPECT_TRUE(stored(twoFive, "AlarmTime").isNull());
    EXPECT_EQ(stored(twoFive, "Description"), QVariant(QStringLiteral("Call caterer")));
    clsAlarms reloaded;
    reloaded.Load();
    EXPECT_FALSE(reloaded.Exists(QStringLiteral("%1*").arg(twoFive)));
    // The reloaded list holds only the 9:00 reminder and tomorrow's.
    EXPECT_EQ(reloaded.Count(), 2);
}

TEST_F(Reminders, BadSnoozeIntervalsAreRefusedAndChangeNothing)
{
    clsAlarms alarms;
    alarms.Load();
    const auto a = alarms.Item(QStringLiteral("%1*").arg(twoFive));
    // "q" is not an accepted interval and a count of 0 is refused; both raise a library error.
    EXPECT_FALSE(libraryError([&] { a->Snooze(QStringLiteral("q"), 5); }).isEmpty());
    EXPECT_FALSE(libraryError([&] { a->Snooze(QStringLiteral("n"), 0); }).isEmpty());
    // Neither refused call moved the reminder, in memory or in the row.
    EXPECT_EQ(a->AlarmTime(), QStringLiteral("02:05 PM"));
    EXPECT_EQ(stored(twoFive, "AlarmTime"), QVariant(timeOfDay(14, 5)));
}

TEST_F(Reminders, ATaskCarriesItsReminderAndSavesItWithItself)
{
    clsTask task;
    task.Load(tomorrow);
    EXPECT_EQ(task.Description(), QStringLiteral("Pick up cake"));
    // The due date stays 15 December while the reminder is set for the 16th, so the two dates are
    // kept apart.
    EXPECT_EQ(task.DueDate(), QStringLiteral("12/15/2026"));
    EXPECT_EQ(task.Alarm()->AlarmDate(), QStringLiteral("12/16/2026"));
    EXPECT_EQ(task.Alarm()->AlarmTime(), QStringLiteral("02:05 PM"));
    // A freshly loaded task is not dirty. Editing the reminder through Alarm(), or the due time,
    // makes it dirty.
    EXPECT_FALSE(task.IsDirty());
    task.Alarm()->setAlarmDate(QStringLiteral("12/15/2026"));
    task.Alarm()->setAlarmTime(QStringLiteral("4:30 PM"));
    task.setDueTime(QStringLiteral("3:00 PM"));
    EXPECT_TRUE(task.IsDirty());
    // ApplyEdit stores the reminder's new time together with the task's own fields, so a fresh
    // list sees 16:30.
    task.ApplyEdit();
    EXPECT_EQ(stored(tomorrow, "AlarmTime"), QVariant(timeOfDay(16, 30)));
    EXPECT_EQ(stored(tomorrow, "TaskTime"), QVariant(timeOfDay(15, 0)));
    clsAlarms alarms;
    alarms.Load();
    EXPECT_EQ(alarms.Item(QStringLiteral("%1*").arg(tomorrow))->AlarmTime(), QStringLiteral("04:30 PM"));
}

TEST_F(LibraryDb, TasksLoadTheMembersTheListsRead)
{
    clsTask task;
    // call and gala come from the LibraryDb fixture.
    task.Load(call);
    EXPECT_EQ(task.TaskNum(), call);
    EXPECT_EQ(task.EventNum(), gala);
    EXPECT_EQ(task.ContactNum(), 0);
    EXPECT_EQ(task.TaskType(), QStringLiteral("PhoneCall"));
    EXPECT_EQ(task.Priority(), QStringLiteral("High"));
    EXPECT_EQ(task.Status(), QStringLiteral("Open"));
    EXPECT_EQ(task.DueTime(), QStringLiteral("9:00 AM"));
    EXPECT_EQ(task.Alarm()->AlarmDate(), QString());
    // Loading task 999 raises a library error.
    EXPECT_FALSE(libraryError([&] { clsTask().Load(999); }).isEmpty());
}

TEST_F(LibraryDb, StatusChangesKeepTheWorkDatesAndTheCompletedFlag)
{
    clsTask task;
    task.Load(call);
    int notices = 0;
    QObject::connect(&task, &clsTask::StatusChanged, [&] { ++notices; });
    const struct {
        const char *status;
        int day;  // of December 2026 on the clock
        const char *startedOn, *completedOn;
        int completed;
    } steps[] = {
        {"Started", 15, "12/15/2026", "", 0},
        {"50%", 16, "12/15/2026", "", 0},  // work began on the first day
        {"Completed", 17, "12/15/2026", "12/17/2026", 1},
        {"On Hold", 18, "12/15/2026", "", 0},  // put back: no longer done
        {"Not Started", 19, "", "", 0},
    };
    // Each step first sets the clock to its day at 9:00, so any date the status stamps is that
    // day. StartedOn keeps 15 December from the first Started. Completed stamps 17 December and
    // sets the flag to 1. On Hold clears both, and Not Started clears StartedOn too.
    for (const auto &s : steps) {
        clock.set(2026, 12, s.day, 9, 0);
        task.setStatus(QString::fromUtf8(s.status));
        EXPECT_EQ(task.StartedOn(), QString::fromUtf8(s.startedOn)) << s.status;
        EXPECT_EQ(task.CompletedOn(), QString::fromUtf8(s.completedOn)) << s.status;
        EXPECT_EQ(task.Completed(), s.completed) << s.status;
    }
    // Each of the five changes raised StatusChanged once.
    EXPECT_EQ(notices, 5);
    task.setStatus(QStringLiteral("Not Started"));  // the same status again changes nothing
    EXPECT_EQ(notices, 5);
    // CancelEdit brings back the loaded status Open with no start date.
    task.CancelEdit();
    EXPECT_EQ(task.Status(), QStringLiteral("Open"));
    EXPECT_EQ(task.StartedOn(), QString());
}

TEST_F(LibraryDb, CopyStoresANewTaskWithoutTheReminder)
{
    // The call task gets a reminder first, to show that the copy leaves it behind.
    db().execute(QStringLiteral("UPDATE Tasks SET AlarmDate = ?, AlarmTime = ? WHERE TaskNum = ?"),
                 {day(2026, 12, 15), timeOfDay(14, 5), call});
    clsTask task;
    task.Load(call);
    // Copy stores a new row and returns its number. The original object keeps its own number and
    // stays clean.
    const qint64 copyNum = task.Copy();
    ASSERT_GT(copyNum, 0);
    EXPECT_NE(copyNum, call);
    EXPECT_FALSE(task.IsDirty());
    EXPECT_EQ(task.TaskNum(), call);
    clsTask copy;
    copy.Load(copyNum);
    EXPECT_EQ(copy.Description(), QStringLiteral("Call florist"));
    EXPECT_EQ(copy.EventNum(), gala);
    EXPECT_EQ(copy.DueDate(), task.DueDate());
    EXPECT_EQ(copy.DueTime(), QStringLiteral("9:00 AM"));
    EXPECT_EQ(copy.Alarm()->AlarmDate(), QString());
    // The original keeps its reminder of 15 December.
    EXPECT_EQ(task.Alarm()->AlarmDate(), QStringLiteral("12/15/2026"));
}

TEST_F(LibraryDb, ANewTaskBelongsToTheUserWhoStoresIt)
{
    clsTask mine;
    mine.setDescription(QStringLiteral("Book band"));
    // A task stored without an owner takes the current user's name.
    mine.ApplyEdit();
    EXPECT_EQ(mine.Owner(), app->CurrentUser()->UserName());
    EXPECT_FALSE(mine.Owner().isEmpty());
    clsTask given;
    given.setDescription(QStringLiteral("Fold napkins"));
    // An owner set before the store is kept.
    given.setOwner(QStringLiteral("Rita"));
    given.ApplyEdit();
    clsTask stored;
    stored.Load(given.TaskNum());
    EXPECT_EQ(stored.Owner(), QStringLiteral("Rita"));
    stored.Load(mine.TaskNum());
    EXPECT_EQ(stored.Owner(), app->CurrentUser()->UserName());
}

TEST_F(Reminders, SavingAnOlderTaskObjectKeepsADismissedOrSnoozedReminder)
{
    clsTask stale;
    // Both task objects are loaded before the reminders change, so they hold the old alarm values.
    stale.Load(twoFive);
    clsTask staleToo;
    staleToo.Load(morning);
    clsAlarms alarms;
    alarms.Load();
    alarms.Item(QStringLiteral("%1*").arg(twoFive))->Dismiss();
    alarms.Item(QStringLiteral("%1*").arg(morning))->Snooze(QStringLiteral("h"), 2);
    const QVariant snoozedTo = stored(morning, "AlarmTime");

    // Saving the older objects writes their notes but leaves the dismissed reminder cleared and
    // the snoozed time in place.
    stale.setNotes(QStringLiteral("called twice"));
    stale.ApplyEdit();
    staleToo.setNotes(QStringLiteral("linen for 80"));
    staleToo.ApplyEdit();
    EXPECT_TRUE(stored(twoFive, "AlarmDate").isNull());
    EXPECT_TRUE(stored(twoFive, "AlarmTime").isNull());
    EXPECT_EQ(stored(twoFive, "Notes"), QVariant(QStringLiteral("called twice")));
    EXPECT_EQ(stored(morning, "AlarmTime"), snoozedTo);
    // The snoozed time differs from the 9:00 the older object loaded, so the check above does tell
    // the two apart.
    EXPECT_NE(snoozedTo, QVariant(timeOfDay(9, 0)));
}

}  // namespace
