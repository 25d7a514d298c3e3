/*
 * Tests the task editor against stored tasks whose rows are read back as text through row(). SetUp
 * fixes the clock at 2:15 PM on 12/15/2026, which the alarm and completion checks expect as now.
 * storedTask saves a task and returns a fresh load of it, so the editor sees what the table holds.
 * The tests cover reminders, codes absent from the lists, completion dates, the sound-file picker
 * and a restricted user.
 */
#include "EditorFixture.h"

#include "ftora700/Session.h"
#include "ftora700/clsSystemCodes.h"
#include "ftora700/clsTask.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/Paths.h"

#include "dao/Database.h"

#include <QAction>
#include <QPushButton>

namespace {

using testkit::click;
using testkit::find;

// Loads the codes of the given type and returns the code of Item(1). The last test compares these
// with what a new task stores.
QString firstCode(const char *type)
{
    clsSystemCodes codes;
    EXPECT_TRUE(codes.Load(QString::fromLatin1(type)));
    return codes.Item(1)->Code();
}

class TaskEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        clock.set(2026, 12, 15, 14, 15, 0);
    }
    // fill adjusts a task that already has a description. The task is saved and then loaded back
    // by its number.
    std::shared_ptr<clsTask> storedTask(const std::function<void(clsTask &)> &fill)
    {
        clsTask t;
        t.setDescription(QStringLiteral("Order flowers"));
        fill(t);
        t.ApplyEdit();
        auto loaded = std::make_shared<clsTask>();
        loaded->Load(t.TaskNum());
        return loaded;
    }
    // Returns the named columns of Tasks. Tests keep a single task row so the result is that
    // task's values.
    std::string row(const char *columns)
    {
        return db(QStringLiteral("SELECT %1 FROM Tasks").arg(QLatin1String(columns)));
    }
};

TEST_F(TaskEditorTest, AStoredReminderSurvivesOpeningAndSavingUnchanged)
{
    auto task = storedTask([](clsTask &t) {
        t.Alarm()->setAlarmDate(QStringLiteral("12/16/2026"));
        t.Alarm()->setAlarmTime(QStringLiteral("3:30 PM"));
    });
    EXPECT_EQ(edit(QStringLiteral("frmTask"), task,
                   [](QWidget *w) {
                       EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Task"));
                       EXPECT_EQ(find<CheckBox>(w, QStringLiteral("chkAlarm"))->Value(), 1);
                       EXPECT_TRUE(find<QWidget>(w, QStringLiteral("adatAlarmDate"))->isEnabled());
                       EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatAlarmTime"))->Text(),
                                 QStringLiteral("03:30 PM"));
                       click(w, QStringLiteral("mnuFileSaveClose"));
                   }),
              1);
    // The 3:30 PM reminder is stored as 15:30 in the time column, with the date in its own column.
    EXPECT_EQ(row("AlarmDate, AlarmTime"), "2026-12-16 00:00:00|1899-12-30 15:30:00");
}

TEST_F(TaskEditorTest, TickingTheAlarmFillsNowAndUntickingStoresNoReminder)
{
    auto task = storedTask([](clsTask &) {});
    edit(QStringLiteral("frmTask"), task, [](QWidget *w) {
        EXPECT_FALSE(find<QWidget>(w, QStringLiteral("adatAlarmDate"))->isEnabled());
        EXPECT_FALSE(find<QWidget>(w, QStringLiteral("cmdSelectAlarm"))->isEnabled());
        click(w, QStringLiteral("chkAlarm"));
        // Ticking the alarm fills the date and time from the fixed clock: 12/15/2026 and 02:15 PM.
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatAlarmDate"))->Text(), QStringLiteral("12/15/2026"));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatAlarmTime"))->Text(), QStringLiteral("02:15 PM"));
        EXPECT_TRUE(find<QWidget>(w, QStringLiteral("adatAlarmTime"))->isEnabled());
        click(w, QStringLiteral("Save"));
    });
    EXPECT_EQ(row("AlarmDate, AlarmTime"), "2026-12-15 00:00:00|1899-12-30 14:15:00");
    edit(QStringLiteral("frmTask"), task, [](QWidget *w) {
        click(w, QStringLiteral("chkAlarm"));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatAlarmDate"))->Text(), QString());
        EXPECT_FALSE(find<QWidget>(w, QStringLiteral("adatAlarmDate"))->isEnabled());
        click(w, QStringLiteral("Save"));
    });
    // Unticking empties the date and disables the fields. Save then stores NULL in both columns.
    EXPECT_EQ(row("AlarmDate, AlarmTime"), "NULL|NULL");
}

TEST_F(TaskEditorTest, AStatusCodeNotInTheListSurvivesASaveAndANewTaskGetsTheFirstCodes)
{
    auto task = storedTask([](clsTask &t) {
        t.setStatus(QStringLiteral("Waiting"));
        t.setTaskType(QStringLiteral("Meeting"));
    });
    edit(QStringLiteral("frmTask"), task, [](QWidget *w) {
        // Waiting and Meeting are shown as text even though they are not list rows, and saving
        // keeps them.
        EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboStatus"))->Text(), QStringLiteral("Waiting"));
        EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboType"))->Text(), QStringLiteral("Meeting"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(row("Status, Type"), "Waiting|Meeting");

    // The table is emptied so row() sees only the new task.
    ftora::database().execute(QStringLiteral("DELETE FROM Tasks"));
    edit(QStringLiteral("frmTask"), std::make_shared<clsTask>(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Task"));
        testkit::into(w, "txtDescription", QStringLiteral("Call back"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // A new task saved without any choice takes the Item(1) code of the type, status and priority
    // lists.
    EXPECT_EQ(row("Type, Status, Priority"),
              (firstCode("TaskType") + '|' + firstCode("TaskStatus") + '|' + firstCode("TaskPriority")).toStdString());
}

TEST_F(TaskEditorTest, CompletedFillsCompletedOnAtOnceAlsoAfterNew)
{
    // The save prompt is expected once and answered No, so this test stores no task.
    boxes.expect(QStringLiteral("Save changes to this task?")).answer(vb::vbNo);
    edit(QStringLiteral("frmTask"), std::make_shared<clsTask>(), [](QWidget *w) {
        auto *status = find<ListCombo>(w, QStringLiteral("acboStatus"));
        status->SetListIndex(status->FindRow(0, QStringLiteral("Completed")));
        // Choosing Completed fills Completed On from the fixed clock at once. After New it is
        // empty again, and the next choice fills it again.
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatCompletedOn"))->Text(), QStringLiteral("12/15/2026"));
        click(w, QStringLiteral("mnuFileNew"));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatCompletedOn"))->Text(), QString());
        status->SetListIndex(status->FindRow(0, QStringLiteral("Completed")));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatCompletedOn"))->Text(), QStringLiteral("12/15/2026"));
        click(w, QStringLiteral("Close"));
    });
}

TEST_F(TaskEditorTest, TheSoundFileDialogOffersWaveFilesInTheProgramFolderAndCancelKeepsTheFile)
{
    auto task = storedTask([](clsTask &t) {
        t.Alarm()->setAlarmDate(QStringLiteral("12/16/2026"));
        t.Alarm()->setAlarmTime(QStringLiteral("3:30 PM"));
        t.Alarm()->setSoundFile(QStringLiteral("/old/ring.wav"));
    });
    const QString chime = folders.programFile(QStringLiteral("chime.wav"));
    testkit::TempFolders::writeFile(chime, "RIFF");
    // The file fake answers each picker opening in turn. The first opening cancels and the second
    // chooses chime.wav.
    files.cancel();
    files.choose(chime);
    edit(QStringLiteral("frmTask"), task, [](QWidget *w) {
        click(w, QStringLiteral("cmdSelectAlarm"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // After the first edit, exactly one picker has been shown. Its title, wave filter and
    // program-folder start are checked, and the cancel left the stored file in place.
    ASSERT_EQ(files.shown().size(), 1);
    EXPECT_EQ(files.shown().at(0).title, QStringLiteral("Select Alarm File"));
    EXPECT_EQ(files.shown().at(0).filter, QStringLiteral("Wave Files (*.wav)|*.wav"));
    EXPECT_EQ(files.shown().at(0).initialFolder, Paths::programFolder());
    EXPECT_EQ(row("AlarmFile"), "/old/ring.wav");
    edit(QStringLiteral("frmTask"), task, [](QWidget *w) {
        click(w, QStringLiteral("cmdSelectAlarm"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(row("AlarmFile"), chime.toStdString());
}

TEST_F(TaskEditorTest, AReadOnlyUserCanSaveATaskAndEnableNewFalseHidesNew)
{
    // Bob gets level 2 on Events and Contacts. He can still save a new task, which records him as
    // Owner.
    signInWith({{QStringLiteral("Events"), 2}, {QStringLiteral("Contacts"), 2}});
    const int result = edit(
        QStringLiteral("frmTask"), std::make_shared<clsTask>(),
        [](QWidget *w) {
            EXPECT_FALSE(find<QAction>(w, QStringLiteral("mnuFileNew"))->isVisible());
            EXPECT_FALSE(find<QAction>(w, QStringLiteral("mnuFileSep1"))->isVisible());
            EXPECT_FALSE(find<QAction>(w, QStringLiteral("New"))->isVisible());
            testkit::into(w, "txtDescription", QStringLiteral("Mine"));
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);  // hidden: nothing
            EXPECT_EQ(testkit::text(w, QStringLiteral("txtDescription")), QStringLiteral("Mine"));
            click(w, QStringLiteral("mnuFileSaveClose"));
        },
        [](QWidget *w) { modForms::As<clsIEnableNew>(w)->EnableNew(false); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(row("Description, Owner"), "Mine|Bob");
}

}  // namespace
