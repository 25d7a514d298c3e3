// The event editor when another program stored the event after it was opened: the save is
// refused with the library's sentence, the user's values stay until the user chooses to
// reload, and a reload shows what the other program stored.

#include "tests/events/EventEditorFixture.h"

#include "dao/Database.h"
#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsPayments.h"
#include "ftora700/clsReservation.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsTasks.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/UserActions.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

using testkit::click;
using testkit::find;

const QString &kChanged = kChangedMeanwhile;

class EventConflictTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        modEvents::RegisterForms();
        clock.set(2026, 12, 14, 10, 0, 0);
    }
    std::shared_ptr<clsEvent> storedEvent() { return storedGala(); }

    // Types into a grid's cell as a user does and ends with Enter.
    static void typeInto(SpreadGrid *grid, int col, int row, const QString &text)
    {
        EXPECT_TRUE(testkit::typeCell(grid, col, row, text, Qt::Key_Return)) << "no editor in " << col << ", " << row;
    }
    // Types into a date or time box and leaves it, which takes the text.
    static void showPage(QWidget *w, int page) { testkit::clickTab(w, QStringLiteral("tabDetails"), page); }
};

}  // namespace

TEST_F(EventConflictTest, ASaveOverAnotherUsersChangeAsksAndOnlyAReloadDropsTheUsersValues)
{
    auto event = storedEvent();
    // "No" keeps editing; "Yes" reloads.
    boxes.expectContaining(kChanged).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(vb::vbNo);
    boxes.expectContaining(kChanged).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(vb::vbYes);
    EXPECT_EQ(
        open(event,
             [&](QWidget *w) {
                 testkit::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
                 // Another program renames the event meanwhile (the sqlite3 shell writes the file).
                 otherProgram(folders.programFile(QStringLiteral("ftora700.mdb")),
                              QStringLiteral("UPDATE Events SET EventName = 'Winter Gala'"));
                 click(w, QStringLiteral("mnuFileSave"));
                 EXPECT_TRUE(w->isVisible());
                 EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(), QStringLiteral("Autumn Gala"));
                 EXPECT_TRUE(event->IsDirty());
                 EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events")), "Winter Gala");
                 // Saving again, the user takes the stored event.
                 click(w, QStringLiteral("mnuFileSave"));
                 EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(), QStringLiteral("Winter Gala"));
                 EXPECT_FALSE(event->IsDirty());
                 // The reloaded event saves as usual.
                 testkit::into(w, "txtPONum", QStringLiteral("PO-9"));
                 click(w, QStringLiteral("mnuFileSave"));
                 EXPECT_FALSE(event->IsDirty());
                 click(w, QStringLiteral("mnuFileClose"));
             }),
        1);
    EXPECT_EQ(db(QStringLiteral("SELECT EventName || '|' || PONmbr FROM Events")), "Winter Gala|PO-9");
}

TEST_F(EventConflictTest, AChangeToAnotherFieldSavesOverTheOtherUsersChange)
{
    auto event = storedEvent();
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       testkit::into(w, "txtPONum", QStringLiteral("PO-1"));
                       otherProgram(folders.programFile(QStringLiteral("ftora700.mdb")),
                                    QStringLiteral("UPDATE Events SET EventName = 'Winter Gala'"));
                       click(w, QStringLiteral("mnuFileSave"));
                       EXPECT_FALSE(event->IsDirty());
                       click(w, QStringLiteral("mnuFileClose"));
                   }),
              1);
    EXPECT_EQ(db(QStringLiteral("SELECT EventName || '|' || PONmbr FROM Events")), "Winter Gala|PO-1");
}

TEST_F(EventConflictTest, SavingBeforePrintingOrSendingOffersTheReloadToo)
{
    const struct {
        const char *command;
        const char *question;
    } cases[] = {
        {"mnuFilePrint", "This event has changed.  Do you want to save the changes before printing?"},
        {"mnuFileSendMail", "This event has changed.  Do you want to save the changes before sending?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        auto event = storedEvent();
        const QString path = folders.programFile(QStringLiteral("ftora700.mdb"));
        const QString where = QStringLiteral(" WHERE EventNum = %1").arg(event->EventNum());
        // "No" keeps the user's values; "Yes" takes the stored event. Nothing is printed or sent
        // (no window opens).
        for (int answer : {vb::vbNo, vb::vbYes}) {
            boxes.expect(QString::fromLatin1(c.question)).answer(vb::vbYes);
            boxes.expectContaining(kChanged).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(answer);
        }
        open(event, [&](QWidget *w) {
            testkit::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
            otherProgram(path, QStringLiteral("UPDATE Events SET EventName = 'Winter Gala'") + where);
            click(w, QString::fromLatin1(c.command));
            EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(), QStringLiteral("Autumn Gala"));
            EXPECT_TRUE(event->IsDirty());
            click(w, QString::fromLatin1(c.command));
            EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(), QStringLiteral("Winter Gala"));
            EXPECT_FALSE(event->IsDirty());
            w->hide();
        });
        boxes.verify();
        EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events") + where), "Winter Gala");
    }
}

// A line, payment, reservation or task the user changed, which another program deleted after
// the event was opened. A save of the event that would write the deleted part is refused with
// the reload question: No takes the part out of the event and the window (its amount leaves
// the totals) and keeps every other value the user typed, and the next save stores them
// without asking again; a part added again is stored as a new one. Yes shows the stored event
// without the part, and the event saves again as usual. A task is stored by the task editor:
// there the refusal is told, and the event's own changes save.
TEST_F(EventConflictTest, APartDeletedByAnotherUserIsAConflictTheUserMayReloadOrKeepEditing)
{
    modCommon::InstallErrorReporter();
    modCommon::g_objApp->database().execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Atrium')"));
    const qint64 venue = modCommon::g_objApp->database().lastAutoNumber();
    struct Case {
        const char *part;
        std::function<void(QWidget *)> change;  // the user changes the part
        const char *table, *sentence;
        std::function<int(clsEvent &)> parts;  // how many such parts the event holds
        std::function<int(QWidget *)> shown;  // how many the window shows
        bool refusedByEventSave;
        std::function<void(QWidget *)> addAgain = {};  // the user adds such a part again
    };
    const auto grid = [](QWidget *w, const char *name) { return find<SpreadGrid>(w, QString::fromLatin1(name)); };
    const std::vector<Case> cases = {
        {"payment",
         [&](QWidget *w) {
             modals.expect(QStringLiteral("frmPayments"), [&](QWidget *d) {
                 typeInto(grid(d, "spsPayments"), 7, 1, QStringLiteral("150"));
                 click(d, QStringLiteral("mnuFileSaveClose"));
             });
             click(w, QStringLiteral("mnuViewPayments"));
         },
         "Payments", "The payment was deleted by another user.", [](clsEvent &e) { return e.Payments().Count(); },
         [](QWidget *w) {
             return find<NumberEdit>(w, QStringLiteral("acurPayments"))->Text() == QStringLiteral("$0.00") ? 0 : 1;
         },
         true},
        {"line",
         [&](QWidget *w) {
             showPage(w, frmEvent::PageSelections);
             typeInto(grid(w, "spsFood"), 8, 1, QStringLiteral("12"));
         },
         "EventItems", "The line was deleted by another user.", [](clsEvent &e) { return e.FoodItems().Count(); },
         [&](QWidget *w) { return grid(w, "spsFood")->GetText(3, 1).isEmpty() ? 0 : 1; }, true,
         [&](QWidget *w) {
             showPage(w, frmEvent::PageSelections);
             typeInto(grid(w, "spsFood"), 3, 1, QStringLiteral("Bisque"));
         }},
        {"reservation",
         [&](QWidget *w) {
             showPage(w, frmEvent::PageLocation);
             testkit::clickRow(find<KeyedListView>(w, QStringLiteral("lvwReservations")), 1);
             modals.expect(QStringLiteral("frmReservation"), [](QWidget *d) {
                 testkit::type(d, QStringLiteral("adatBlockTo"), QStringLiteral("11:30 PM"));
                 click(d, QStringLiteral("cmdOK"));
             });
             click(w, QStringLiteral("cmdEditReservation"));
         },
         "Reservations", "The reservation was deleted by another user.",
         [](clsEvent &e) { return e.Reservations().Count(); },
         [](QWidget *w) { return find<KeyedListView>(w, QStringLiteral("lvwReservations"))->ListItemCount(); }, true},
        {"task",
         [&](QWidget *w) {
             showPage(w, frmEvent::PageNotes);
             showPage(w, frmEvent::PageTasks);
             testkit::clickRow(find<KeyedListView>(w, QStringLiteral("lvwTasks")), 1);
             modals.expect(QStringLiteral("frmTask"), [&](QWidget *t) {
                 testkit::into(t, "txtDescription", QStringLiteral("Order white linen"));
                 boxes.expect(QStringLiteral("The task was deleted by another user. Your changes cannot be saved."))
                     .icon(vb::vbInformation);
                 click(t, QStringLiteral("mnuFileSaveClose"));
                 EXPECT_TRUE(t->isVisible());
                 click(t, QStringLiteral("mnuFileCloseNoSave"));
             });
             click(w, QStringLiteral("cmdEditTask"));
         },
         "Tasks", nullptr, [](clsEvent &e) { return e.Tasks().Count(); },
         [](QWidget *w) { return find<KeyedListView>(w, QStringLiteral("lvwTasks"))->ListItemCount(); }, false},
    };
    const QString path = folders.programFile(QStringLiteral("ftora700.mdb"));
    for (const Case &c : cases) {
        for (const int answer : {vb::vbNo, vb::vbYes}) {
            if (!c.refusedByEventSave && answer == vb::vbYes)
                continue;  // nothing is asked
            SCOPED_TRACE(std::string(c.part) + (answer == vb::vbNo ? ", No" : ", Yes"));
            auto event = storedGala([&](clsEvent &e) {
                e.setOnPremise(true);
                e.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, Currency::fromDouble(10), 1,
                                  0);
                e.Payments().Add(QStringLiteral("Deposit"), QStringLiteral("12/1/2026"), {}, {}, {},
                                 Currency::fromDouble(100));
                e.Reservations().Add(venue, QStringLiteral("6:00 PM"), QStringLiteral("11:00 PM"));
            });
            auto task = event->Tasks().Add();
            task->setDescription(QStringLiteral("Order linen"));
            task->setDueDate(QStringLiteral("3/1/2027"));
            task->ApplyEdit();
            event->Load(event->EventNum());
            const QString where = QStringLiteral(" WHERE EventNum = %1").arg(event->EventNum());
            if (c.refusedByEventSave) {
                const QString noun = QString::fromLatin1(c.sentence).section(QLatin1Char(' '), 1, 1);
                boxes
                    .expect(QString::fromLatin1(c.sentence)
                            + QStringLiteral("\n\nDo you want to reload the event with the other user's changes? Your "
                                             "own changes will be lost.\nChoose No to go on editing without the "
                                             "deleted %1 (add it again if still needed) and save your other changes.")
                                  .arg(noun))
                    .buttons(vb::vbYesNo)
                    .icon(vb::vbExclamation)
                    .defaultButton(2)
                    .answer(answer);
            }
            int added = 0;
            open(event, [&](QWidget *w) {
                testkit::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
                // The other program deletes the part, then the user changes it.
                otherProgram(path, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(c.table)) + where);
                c.change(w);
                click(w, QStringLiteral("mnuFileSave"));
                if (c.refusedByEventSave && answer == vb::vbNo) {
                    // No: the part is gone from the event and the window; the rest of what the
                    // user typed stays, unsaved.
                    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(),
                              QStringLiteral("Autumn Gala"));
                    EXPECT_EQ(c.parts(*event), 0);
                    EXPECT_EQ(c.shown(w), 0);
                    EXPECT_TRUE(event->IsDirty());
                    EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events") + where), "Spring Gala");
                    if (c.addAgain) {
                        c.addAgain(w);
                        added = 1;
                    }
                    // The next save stores it without a question.
                    click(w, QStringLiteral("mnuFileSave"));
                } else if (c.refusedByEventSave) {
                    // Yes: the stored event, without the part.
                    EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(),
                              QStringLiteral("Spring Gala"));
                    EXPECT_FALSE(event->IsDirty());
                    testkit::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
                    click(w, QStringLiteral("mnuFileSave"));
                }
                EXPECT_FALSE(event->IsDirty());
                EXPECT_EQ(c.parts(*event), added);
                EXPECT_EQ(c.shown(w), added);
                click(w, QStringLiteral("mnuFileClose"));
            });
            boxes.verify();
            EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events") + where), "Autumn Gala");
            EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM %1").arg(QString::fromLatin1(c.table)) + where),
                      std::to_string(added));
        }
    }
}
