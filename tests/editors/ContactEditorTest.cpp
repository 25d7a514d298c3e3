/*
 * Checks the contact editor's tasks page and how it ties in with the pending reminders. SetUp
 * fixes the clock and stores one contact with three tasks due on the same day, two of them with an
 * alarm. It then reloads the global alarm collection. Tests open the contact through edit() and
 * arm any task dialogs and confirmation boxes beforehand, in the order they will appear. Results
 * are read back from the Tasks table and from the alarm collection.
 */
#include "EditorFixture.h"

#include "ftora700/clsAlarms.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsTasks.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using testkit::click;
using testkit::find;

class ContactEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        clock.set(2026, 12, 15, 8, 0, 0);
        clsContact c;
        c.Name()->setFullName(QStringLiteral("Ann Lee"));
        c.ApplyEdit();
        // The saved number is kept so that every task and every contact() call refer to the same
        // row.
        contactNum = c.ContactNum();
        task("Call the florist", "Not Started", "9:05 AM", "3:00 PM");
        task("Visit the hall", "Completed", "11:30 AM", {});
        task("Write the menu", "Started", "2:00 PM", "4:00 PM");
        // Reloading after the tasks are saved puts their alarms into the collection that
        // pendingDescriptions reads.
        modCommon::ReloadAlarms();
    }
    // An empty alarm time leaves the task without an alarm; any alarm is set on the clock's
    // current day.
    void task(const char *description, const char *status, const char *due, const QString &alarm)
    {
        clsTask t;
        t.setContactNum(contactNum);
        t.setDescription(QString::fromLatin1(description));
        t.setStatus(QString::fromLatin1(status));
        t.setDueDate(QStringLiteral("12/20/2026"));
        t.setDueTime(QString::fromLatin1(due));
        if (!alarm.isEmpty()) {
            t.Alarm()->setAlarmDate(QStringLiteral("12/15/2026"));
            t.Alarm()->setAlarmTime(alarm);
        }
        t.ApplyEdit();
    }
    std::shared_ptr<clsContact> contact()
    {
        auto c = std::make_shared<clsContact>();
        c->Load(contactNum);
        return c;
    }
    // Collects the description of each alarm in the global collection.
    QStringList pendingDescriptions()
    {
        QStringList list;
        for (const auto &a : *modCommon::g_colAlarms)
            list << a->Description();
        return list;
    }
    // Tab 1 of the contact tabs is the tasks page.
    static void showTasks(QWidget *w) { testkit::clickTab(w, QStringLiteral("tabContact"), 1); }

    qint64 contactNum = 0;
};

TEST_F(ContactEditorTest, TheTasksPageListsTheTasksOnlyWhenSelected)
{
    edit(QStringLiteral("frmContact"), contact(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Contact"));
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwTasks"));
        // Until the page is chosen the list is empty, though its four columns already exist.
        EXPECT_EQ(list->ListItemCount(), 0);
        EXPECT_EQ(list->ColumnHeaderCount(), 4);
        showTasks(w);
        ASSERT_EQ(list->ListItemCount(), 3);
        EXPECT_EQ(list->ItemText(1), QStringLiteral("Call the florist"));
        EXPECT_EQ(list->SubItem(1, 1), QStringLiteral("12/20/2026"));
        EXPECT_EQ(list->SubItem(1, 2), QStringLiteral("9:05 AM"));
        EXPECT_EQ(list->SubItem(1, 3), QStringLiteral("Not Started"));
        // With no row selected, edit and delete are disabled.
        EXPECT_FALSE(find<QPushButton>(w, QStringLiteral("cmdEditTask"))->isEnabled());
        EXPECT_FALSE(find<QPushButton>(w, QStringLiteral("cmdDeleteTask"))->isEnabled());
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
}

TEST_F(ContactEditorTest, AddTaskCancelledLeavesTheCountAndSavedAddsARowAndItsReminder)
{
    auto c = contact();
    // Two task dialogs are expected in order: the first is cancelled and the second is saved with
    // an alarm.
    modals.expect(QStringLiteral("frmTask"), [](QWidget *t) {
        // New is hidden in a task dialog opened from the contact.
        EXPECT_FALSE(find<QAction>(t, QStringLiteral("mnuFileNew"))->isVisible());
        testkit::into(t, "txtDescription", QStringLiteral("Never mind"));
        click(t, QStringLiteral("mnuFileCloseNoSave"));
    });
    modals.expect(QStringLiteral("frmTask"), [](QWidget *t) {
        testkit::into(t, "txtDescription", QStringLiteral("Confirm numbers"));
        testkit::into(t, "adatDueTime", QStringLiteral("10:15 AM"));
        click(t, QStringLiteral("chkAlarm"));
        testkit::into(t, "adatAlarmTime", QStringLiteral("05:00 PM"));
        click(t, QStringLiteral("mnuFileSaveClose"));
    });
    edit(QStringLiteral("frmContact"), c, [&](QWidget *w) {
        showTasks(w);
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwTasks"));
        click(w, QStringLiteral("cmdAddTask"));
        // The cancelled dialog adds nothing, to the object or to the list.
        EXPECT_EQ(c->Tasks().Count(), 3);
        EXPECT_EQ(list->ListItemCount(), 3);
        click(w, QStringLiteral("cmdAddTask"));
        EXPECT_EQ(c->Tasks().Count(), 4);
        ASSERT_EQ(list->ListItemCount(), 4);
        EXPECT_EQ(list->ItemText(4), QStringLiteral("Confirm numbers"));
        EXPECT_EQ(list->SubItem(4, 2), QStringLiteral("10:15 AM"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // Once the contact is saved, the new task's alarm is among the pending reminders.
    EXPECT_TRUE(pendingDescriptions().contains(QStringLiteral("Confirm numbers")));
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Tasks WHERE ContactNum = %1").arg(contactNum)), "4");
}

TEST_F(ContactEditorTest, EditAndDeleteActOnTheSelectedRowsTaskAfterSortingAndTheSaveDeletesIt)
{
    // The task to be deleted starts with a pending alarm.
    EXPECT_TRUE(pendingDescriptions().contains(QStringLiteral("Write the menu")));
    boxes.expect(QStringLiteral("Delete the selected Task?"))
        .buttons(vb::vbYesNo)
        .icon(vb::vbQuestion)
        .answer(vb::vbYes);
    modals.expect(QStringLiteral("frmTask"), [](QWidget *t) {
        EXPECT_EQ(testkit::text(t, QStringLiteral("txtDescription")), QStringLiteral("Call the florist"));
        testkit::into(t, "txtDescription", QStringLiteral("Call the florist again"));
        click(t, QStringLiteral("mnuFileSaveClose"));
    });
    edit(QStringLiteral("frmContact"), contact(), [](QWidget *w) {
        showTasks(w);
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwTasks"));
        testkit::clickColumn(list, 4);  // by status, descending: Started, Not Started, Completed
        testkit::clickColumn(list, 4);  // ascending: Completed, Not Started, Started
        // After sorting, row 2 holds the Not Started task, so the edit must reach that task
        // through the sorted row.
        ASSERT_EQ(list->SubItem(2, 3), QStringLiteral("Not Started"));
        testkit::clickRow(list, 2);
        click(w, QStringLiteral("cmdEditTask"));
        EXPECT_EQ(list->ItemText(2), QStringLiteral("Call the florist again"));
        // Row 3 now holds the Started task, which is the one deleted.
        ASSERT_EQ(list->SubItem(3, 3), QStringLiteral("Started"));
        testkit::clickRow(list, 3);
        click(w, QStringLiteral("cmdDeleteTask"));
        EXPECT_EQ(list->ListItemCount(), 2);
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // After the save, the deleted task is gone from the table and its alarm is gone from the
    // pending list.
    EXPECT_EQ(db(QStringLiteral("SELECT Description FROM Tasks ORDER BY Description")),
              "Call the florist again\nVisit the hall");
    EXPECT_FALSE(pendingDescriptions().contains(QStringLiteral("Write the menu")));
}

TEST_F(ContactEditorTest, NewEmptiesTheListAndFieldsWriteTheirColumns)
{
    edit(QStringLiteral("frmContact"), contact(), [](QWidget *w) {
        showTasks(w);
        // New clears the form and its task list while the tasks page is showing, and the title
        // changes.
        click(w, QStringLiteral("mnuFileNew"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Contact"));
        EXPECT_EQ(find<KeyedListView>(w, QStringLiteral("lvwTasks"))->ListItemCount(), 0);
        testkit::clickTab(w, QStringLiteral("tabContact"), 0);
        testkit::into(w, "txtName", QStringLiteral("Bo Ray"));
        testkit::into(w, "txtCompany", QStringLiteral("Acme"));
        testkit::into(w, "amskPhone1", QStringLiteral("5551234567"));
        testkit::into(w, "amskFax", QStringLiteral("5559876543"));
        testkit::into(w, "txtEMail", QStringLiteral("bo@acme.example"));
        testkit::into(w, "txtWebsite", QStringLiteral("acme.example"));
        click(w, QStringLiteral("Browse"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(db(QStringLiteral(
                  "SELECT FirstName, Company, Phone1, Fax, email, Website FROM Contacts WHERE LastName = 'Ray'")),
              "Bo|Acme|5551234567|5559876543|bo@acme.example|acme.example");
    EXPECT_EQ(shell.opened(), QStringList{QStringLiteral("http://acme.example")});
}

}  // namespace
