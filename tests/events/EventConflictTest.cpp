// The event editor when another program stored the event after it was opened: the save is
// refused with the library's sentence, the user's values stay until the user chooses to
// reload, and a reload shows what the other program stored.

#include "tests/events/EventEditorFixture.h"

#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "dao/Database.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>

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
};

} // namespace

TEST_F(EventConflictTest, ASaveOverAnotherUsersChangeAsksAndOnlyAReloadDropsTheUsersValues)
{
    auto event = storedEvent();
    // "No" keeps editing; "Yes" reloads.
    boxes.expectContaining(kChanged).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(vb::vbNo);
    boxes.expectContaining(kChanged).buttons(vb::vbYesNo).icon(vb::vbExclamation).answer(vb::vbYes);
    EXPECT_EQ(open(event, [&](QWidget *w) {
                  typing::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
                  // Another program renames the event meanwhile (the sqlite3 shell writes the file).
                  otherProgram(folders.programFile(QStringLiteral("ftora700.mdb")), QStringLiteral("UPDATE Events SET EventName = 'Winter Gala'"));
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
                  typing::into(w, "txtPONum", QStringLiteral("PO-9"));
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
    EXPECT_EQ(open(event, [&](QWidget *w) {
                  typing::into(w, "txtPONum", QStringLiteral("PO-1"));
                  otherProgram(folders.programFile(QStringLiteral("ftora700.mdb")), QStringLiteral("UPDATE Events SET EventName = 'Winter Gala'"));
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
            typing::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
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
