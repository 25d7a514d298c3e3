// The event editor's frame, general fields, notes, invoicing and account page, driven by
// control names with scripted answers.

#include "tests/events/EventEditorFixture.h"

#include "events/frmEvent.h"
#include "events/frmSelectList.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/ListCombo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

using testkit::click;
using testkit::find;

// Looks up a toolbar button by object name in the window's "tlbToolbar". If none matches, it
// records a non-fatal failure naming the key and returns nullptr, so the test goes on and reports
// the rest.
QAction *tool(QWidget *w, const char *key)
{
    for (QAction *a : find<QToolBar>(w, QStringLiteral("tlbToolbar"))->actions())
        if (a->objectName() == QLatin1String(key))
            return a;
    ADD_FAILURE() << "no toolbar button " << key;
    return nullptr;
}

// Adds to the shared editor fixture the event module's forms, a fixed clock and a helper that
// stores extra accounts for tests that switch an event's account.
class EventEditorTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Maps form names such as "frmEvent" and "frmSelectList" to the real windows. Tests that
        // put a fake form in place call this again or unregister the fake at their end.
        modEvents::RegisterForms();
        // Fixes the test clock at a set moment a few months before the event date the stored gala
        // uses, so nothing depends on the real time.
        clock.set(2026, 12, 14, 10, 0, 0);
    }

    // Stores a new account with the given ID and name and returns the AccountNum it gets on
    // storing. The pick-list and deleted-account tests use this number to find their row.
    qint64 account(const QString &id, const QString &name, const std::function<void(clsAccount &)> &fill = {})
    {
        clsAccount a;
        a.setAccountID(id);
        a.setAccountName(name);
        // The hook runs before ApplyEdit, so the bill-to, terms and tax fields it sets are stored
        // with the account.
        if (fill)
            fill(a);
        a.ApplyEdit();
        return a.AccountNum();
    }

    // A stored event of the account "ACME", loaded afresh as an opener does.
    std::shared_ptr<clsEvent> storedEvent(const std::function<void(clsEvent &)> &fill = {}) { return storedGala(fill); }
};

// Opening a stored event and then closing it without changes makes open() return 2. The save tests
// below return 1 once something was stored during the session.
TEST_F(EventEditorTest, CaptionNamesTheEventAndItsOrderNumber)
{
    auto event = storedEvent();
    const QString num = QString::number(event->EventNum());
    EXPECT_EQ(
        open(event,
             [&](QWidget *w) {
                 // The caption is built as "Edit Event - <name> - Order #<EventNum>". For an event
                 // stored as number 7 it reads "Edit Event - Spring Gala - Order #7".
                 EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Event - Spring Gala - Order #") + num);
                 EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(), QStringLiteral("Spring Gala"));
                 EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtAccountName"))->text(),
                           QStringLiteral("Acme Widgets"));
                 EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtAccountID"))->text(), QStringLiteral("ACME"));
                 EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatEventDate"))->Text(), QStringLiteral("3/14/2027"));
                 // The pages in their order, each strip on its first tab; the location tabs cannot be picked.
                 auto *tabs = find<IndexTab>(w, QStringLiteral("tabDetails"));
                 // Caption() returns the page captions joined by '|', with the '&' accelerator
                 // marks kept. One comparison therefore checks both the page order and the page
                 // captions.
                 EXPECT_EQ(tabs->Caption(),
                           QStringLiteral("&Selections|&Notes|&Tasks|&Event Location|&Account "
                                          "Info|&Invoicing|&Charge Summary"));
                 EXPECT_EQ(tabs->CurrTab(), 0);
                 auto *location = find<IndexTab>(w, QStringLiteral("tabLocation"));
                 EXPECT_FALSE(location->TabEnabled(0));
                 EXPECT_FALSE(location->TabEnabled(1));
                 // Opening writes nothing into the event.
                 EXPECT_FALSE(event->IsDirty());
                 click(w, QStringLiteral("mnuFileClose"));
             }),
        2);

    // An event that was never stored still has EventNum 0, so its caption starts with "New Event"
    // and ends in "#0".
    auto fresh = std::make_shared<clsEvent>();
    fresh->setEventName(QStringLiteral("Harvest Dinner"));
    open(fresh, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Event - Harvest Dinner - Order #0"));
        // Nothing stored yet to copy from.
        EXPECT_FALSE(find<QAction>(w, QStringLiteral("mnuFileCopy"))->isEnabled());
        EXPECT_TRUE(find<QAction>(w, QStringLiteral("mnuFileSave"))->isEnabled());
        // Hiding ends the session without going through Close, so no save question is scripted for
        // the unsaved new event.
        w->hide();
    });
}

TEST_F(EventEditorTest, EveryPageTabsInReadingOrder)
{
    QStringList faults;
    open(storedEvent(), [&](QWidget *w) {
        // The faults are collected while the window is open and checked only afterwards, so the
        // joined list can be printed as the failure message.
        faults = tabOrderFaultsOnEveryPage(w);
        click(w, QStringLiteral("mnuFileClose"));
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
}

TEST_F(EventEditorTest, HelpMenuIsTheLastMenuWithItsFourItems)
{
    open(storedEvent(), [](QWidget *w) {
        auto *help = find<QMenu>(w, QStringLiteral("mnuHelp"));
        EXPECT_EQ(help->title(), QStringLiteral("&Help"));
        // The menu bar's last action must be the Help menu's own action, so this proves Help is
        // the last menu.
        EXPECT_EQ(find<QMenuBar>(w, QStringLiteral("mnuBar"))->actions().last(), help->menuAction());
        QStringList items;
        // Each item becomes "objectName=text", and each separator becomes "-". A single list
        // comparison then checks names, captions, order and where the separator sits.
        for (QAction *a : help->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
        EXPECT_EQ(items,
                  QStringList({QStringLiteral("mnuHelpContents=&Contents..."),
                               QStringLiteral("mnuHelpSearch=&Search For Help On..."),
                               QStringLiteral("mnuHelpSupport=&Obtaining Technical Support..."), QStringLiteral("-"),
                               QStringLiteral("mnuHelpAbout=&About FEASTORA...")}));
        click(w, QStringLiteral("mnuFileClose"));
    });
}

TEST_F(EventEditorTest, ReadOnlyUsersCannotStoreAndAreNeverAsked)
{
    auto event = storedEvent();
    // Signs in with a restricted permission level for the Events area. The event is then loaded
    // afresh under that sign-in before it is opened.
    signInWith({{QStringLiteral("Events"), 2}});
    auto loaded = std::make_shared<clsEvent>();
    loaded->Load(event->EventNum());
    EXPECT_EQ(open(loaded,
                   [&](QWidget *w) {
                       for (const char *name : {"mnuFileNew", "mnuFileSave", "mnuFileCopy"})
                           EXPECT_FALSE(find<QAction>(w, QString::fromLatin1(name))->isEnabled()) << name;
                       for (const char *key : {"New", "Save", "Copy"})
                           EXPECT_FALSE(tool(w, key)->isEnabled()) << key;
                       // Typing still writes into the event object, which is why it turns dirty.
                       // What this test checks is that nothing can be stored.
                       testkit::into(w, "txtEventName", QStringLiteral("Changed"));
                       EXPECT_TRUE(loaded->IsDirty());
                       // Ctrl+S and the toolbar do nothing either.
                       tool(w, "Save")->trigger();
                       // Close hides the window at once even though the event is dirty. This,
                       // together with the empty box list checked after the session, shows that no
                       // save question is asked.
                       click(w, QStringLiteral("mnuFileClose"));
                       EXPECT_FALSE(w->isVisible());
                   }),
              2);
    // The stored row still has the original name, so neither the toolbar Save nor Close wrote
    // anything.
    EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events")), "Spring Gala");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(EventEditorTest, CloseAsksAboutChangesAndCancelKeepsTheWindow)
{
    auto event = storedEvent();
    // The scripted answers are used in order. The first one also checks the box's buttons and
    // icon, and answering Cancel to Close keeps the window open.
    boxes.expect(QStringLiteral("Save changes to this event?"))
        .buttons(vb::vbYesNoCancel)
        .icon(vb::vbQuestion)
        .answer(vb::vbCancel);
    // This is the answer for the close box. No closes the window without storing, so open()
    // returns 2 and the row keeps its old name.
    boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       // Nothing changed: no question at all would come; change the name first.
                       testkit::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
                       // The name box writes into the event as soon as it is typed in, before any
                       // save.
                       EXPECT_EQ(event->EventName(), QStringLiteral("Autumn Gala"));
                       click(w, QStringLiteral("mnuFileClose"));
                       EXPECT_TRUE(w->isVisible());
                       // The close box asks the same question.
                       w->close();
                       EXPECT_FALSE(w->isVisible());
                   }),
              2);
    EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events")), "Spring Gala");
}

TEST_F(EventEditorTest, SavingKeepsTheWindowOpenAndAnswersOne)
{
    auto event = storedEvent();
    // This is the only answer needed, and it is used by the Close after the PO edit. The explicit
    // Save before it stores without asking.
    boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbYes);
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       testkit::into(w, "txtEventName", QStringLiteral("Autumn Gala"));
                       click(w, QStringLiteral("mnuFileSave"));
                       EXPECT_TRUE(w->isVisible());
                       // A successful save clears the dirty flag and leaves the window open on the
                       // same event.
                       EXPECT_FALSE(event->IsDirty());
                       // The window shows the event as stored, caption included.
                       EXPECT_EQ(w->windowTitle(),
                                 QStringLiteral("Edit Event - Autumn Gala - Order #%1").arg(event->EventNum()));
                       testkit::into(w, "txtPONum", QStringLiteral("PO-77"));
                       click(w, QStringLiteral("mnuFileClose"));
                       EXPECT_FALSE(w->isVisible());
                   }),
              1);
    // Joining both columns in the query checks the saved name and the PO number stored at close in
    // one string.
    EXPECT_EQ(db(QStringLiteral("SELECT EventName || '|' || PONmbr FROM Events")), "Autumn Gala|PO-77");
}

TEST_F(EventEditorTest, ABrokenRuleIsListedAndTheWindowStays)
{
    auto event = storedEvent();
    // The validation box is matched by containment, because the rule text may appear among other
    // text in it. Its title is checked too.
    boxes.expectContaining(QStringLiteral("The event needs a name.")).title(QStringLiteral("Validation Failure"));
    // The scripted sequence runs as follows. Save shows the broken rule. The first Close is
    // answered Yes, the rule is shown again and the window stays. The second Close is answered No
    // and the window closes.
    boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbYes);
    boxes.expectContaining(QStringLiteral("The event needs a name.")).title(QStringLiteral("Validation Failure"));
    boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       // Emptying the name breaks the naming rule that the validation boxes
                       // report.
                       testkit::into(w, "txtEventName", QString());
                       click(w, QStringLiteral("mnuFileSave"));
                       EXPECT_TRUE(w->isVisible());
                       // Yes in the prompt with a broken rule: Close stops and the window stays.
                       click(w, QStringLiteral("mnuFileClose"));
                       // Even after Yes was answered, a failed save stops the close.
                       EXPECT_TRUE(w->isVisible());
                       click(w, QStringLiteral("mnuFileClose"));
                   }),
              2);
    // Nothing was stored, so the row keeps its old name.
    EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events")), "Spring Gala");
}

TEST_F(EventEditorTest, AnExecutedEventAsksBeforeItsStatusChanges)
{
    // The event is stored as executed. Its status code is 4, as the combo's column 0 shows on the
    // lines below.
    auto event = storedEvent([](clsEvent &e) { e.setStatus(clsEvent::kStatusExecuted); });
    const QString question =
        QStringLiteral("This event is shown as EXECUTED.\r\nChanging the status may affect existing "
                       "reports.\r\n\r\nChange status anyway?");
    // The warning uses Yes/No, an exclamation icon and the second button as default. The first
    // change away from executed is answered No and the second is answered Yes.
    boxes.expect(question).buttons(vb::vbYesNo).icon(vb::vbExclamation).defaultButton(2).answer(vb::vbNo);
    boxes.expect(question).answer(vb::vbYes);
    open(event, [&](QWidget *w) {
        auto *status = find<ListCombo>(w, QStringLiteral("acboStatus"));
        EXPECT_EQ(status->ColText(status->ListIndex(), 2), QStringLiteral("Executed"));
        // Executed again: no question.
        status->SetListIndex(status->FindRow(0, QStringLiteral("4")));
        // Answering No puts the combo back on row "4" and leaves both the status and the dirty
        // flag untouched.
        status->SetListIndex(status->FindRow(0, QStringLiteral("1")));
        EXPECT_EQ(event->Status(), 4);
        EXPECT_EQ(status->ColText(status->ListIndex(), 0), QStringLiteral("4"));
        EXPECT_FALSE(event->IsDirty());
        // This is the second question, answered Yes, so the status becomes 3.
        status->SetListIndex(status->FindRow(0, QStringLiteral("3")));
        EXPECT_EQ(event->Status(), 3);
        // Not executed any more: changes go without a question, also back to Executed.
        status->SetListIndex(status->FindRow(0, QStringLiteral("4")));
        w->hide();
    });
    // The status written by the last pick stays in the object after the window is hidden.
    EXPECT_EQ(event->Status(), 4);
}

TEST_F(EventEditorTest, UseDefaultsTakesTheOptionsMessageAndTerms)
{
    auto options = modCommon::g_objApp->Options();
    options->setInvoiceMessage(QStringLiteral("Thank you for your business."));
    options->setTerms(QStringLiteral("Net 30"));
    // The options are stored before the event is opened, because Use Defaults takes the stored
    // message and terms.
    options->Save();
    auto event = storedEvent([](clsEvent &e) {
        e.setInvoiceMsg(QStringLiteral("Own message"));
        e.setInvoiceTerms(QStringLiteral("Due on receipt"));
    });
    open(event, [&](QWidget *w) {
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtInvoiceTerms"))->text(), QStringLiteral("Due on receipt"));
        // The button overwrites both the invoice message and the terms that the event had stored.
        // The new values reach the boxes and, as checked after the session, the event's members
        // too.
        click(w, QStringLiteral("btnUseDefaults"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtInvoiceMsg"))->text(),
                  QStringLiteral("Thank you for your business."));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtInvoiceTerms"))->text(), QStringLiteral("Net 30"));
        w->hide();
    });
    EXPECT_EQ(event->InvoiceMsg(), QStringLiteral("Thank you for your business."));
    EXPECT_EQ(event->InvoiceTerms(), QStringLiteral("Net 30"));
}

TEST_F(EventEditorTest, ACopyMadeAfterNoHoldsTheStoredValues)
{
    auto event = storedEvent();
    const qint64 original = event->EventNum();
    // Copying a dirty event first asks whether to save it. The answer No makes the copy from the
    // stored values, so the unsaved name edit does not go into the copy.
    boxes.expect(QStringLiteral("This event has changed.  Do you want to save the changes before copying?"))
        .buttons(vb::vbYesNoCancel)
        .answer(vb::vbNo);
    // Yes here switches the window to the copy.
    boxes.expect(QStringLiteral("Would you like to view the copy now?"))
        .buttons(vb::vbYesNo)
        .icon(vb::vbQuestion)
        .answer(vb::vbYes);
    // This answer is for closing the copy after it is renamed. No leaves the copy stored under the
    // original name.
    boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbNo);
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       testkit::into(w, "txtEventName", QStringLiteral("Unsaved Name"));
                       click(w, QStringLiteral("mnuFileCopy"));
                       auto *frm = qobject_cast<frmEvent *>(w);
                       // The window now holds another event object with a different number. This
                       // is a fatal check, since the lines that follow read that object.
                       ASSERT_NE(frm->Object()->EventNum(), original);
                       EXPECT_EQ(frm->Object()->EventName(), QStringLiteral("Spring Gala"));
                       EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(),
                                 QStringLiteral("Spring Gala"));
                       EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Edit Event - Spring Gala - Order #")));
                       // The edits of the first event stay in its object, unsaved.
                       EXPECT_EQ(event->EventName(), QStringLiteral("Unsaved Name"));
                       testkit::into(w, "txtEventName", QStringLiteral("Copy Renamed"));
                       click(w, QStringLiteral("mnuFileClose"));
                   }),
              2);
    // db() returns the rows joined by newlines. Two rows with the original name show that the copy
    // was stored, and that neither the first event's edit nor the copy's rename reached the
    // database.
    EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events ORDER BY EventNum")), "Spring Gala\nSpring Gala");
}

TEST_F(EventEditorTest, CopyAnsweredNoToViewingStaysOnTheEvent)
{
    auto event = storedEvent();
    // The event has no changes, so no save-before-copy question comes. Only the question about
    // viewing the copy is asked.
    boxes.expect(QStringLiteral("Would you like to view the copy now?")).answer(vb::vbNo);
    open(event, [&](QWidget *w) {
        click(w, QStringLiteral("mnuFileCopy"));
        // Answering No keeps the very same object in the window, while the count checked after the
        // session shows the copy was stored.
        EXPECT_EQ(qobject_cast<frmEvent *>(w)->Object(), event);
        w->hide();
    });
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Events")), "2");
}

TEST_F(EventEditorTest, CancelInTheCopyPromptMakesNoCopy)
{
    auto event = storedEvent();
    // The PO edit makes the event dirty, so the copy asks first, and Cancel here stops the copy
    // before anything is stored.
    boxes.expect(QStringLiteral("This event has changed.  Do you want to save the changes before copying?"))
        .answer(vb::vbCancel);
    open(event, [&](QWidget *w) {
        testkit::into(w, "txtPONum", QStringLiteral("X1"));
        click(w, QStringLiteral("mnuFileCopy"));
        w->hide();
    });
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Events")), "1");
}

TEST_F(EventEditorTest, TheAccountChangesThroughThePickList)
{
    auto event = storedEvent();
    // This second account carries bill-to, terms and tax fields, so the test can see which of them
    // picking it brings into the event.
    const qint64 beta = account(QStringLiteral("BETA"), QStringLiteral("Beta Bakery"), [](clsAccount &a) {
        a.setBillToDepartment(QStringLiteral("Accounts Payable"));
        a.setBillToPhone1(QStringLiteral("5551234567"));
        a.setTerms(QStringLiteral("Net 15"));
        a.setTaxExempt(1);
        a.setExemptNum(QStringLiteral("EX-9"));
        a.setDiscountPercent(Currency::fromDouble(5));
    });
    modals.expect(QStringLiteral("frmSelectList"), [&](QWidget *w) {
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwSelect"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Select Account"));
        // Rows in the pick list are keyed by the account number followed by '*'. The key is built
        // from the number the helper returned.
        list->SetSelectedIndex(list->FindKey(QString::number(beta) + QLatin1Char('*')));
        click(w, QStringLiteral("cmdOK"));
    });
    // Cancelling the pick list changes nothing and says nothing.
    modals.expect(QStringLiteral("frmSelectList"), [](QWidget *w) { click(w, QStringLiteral("cmdCancel")); });
    open(event, [&](QWidget *w) {
        click(w, QStringLiteral("cmdSelectAccount"));
        EXPECT_EQ(event->AccountID(), QStringLiteral("BETA"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtAccountName"))->text(), QStringLiteral("Beta Bakery"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtBTDepartment"))->text(), QStringLiteral("Accounts Payable"));
        EXPECT_EQ(find<MaskEdit>(w, QStringLiteral("amskBTPhone1"))->ClipText(), QStringLiteral("5551234567"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtExemptNum"))->text(), QStringLiteral("EX-9"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtInvoiceTerms"))->text(), QStringLiteral("Net 15"));
        EXPECT_EQ(find<CheckBox>(w, QStringLiteral("chkTaxExempt"))->Value(), 1);
        // Picking the account copies its terms and its tax-exempt flag into the event members, and
        // not only into the boxes.
        EXPECT_EQ(event->InvoiceTerms(), QStringLiteral("Net 15"));
        EXPECT_EQ(event->TaxExempt(), 1);
        click(w, QStringLiteral("cmdSelectAccount"));
        // After the cancelled pick list the event keeps the account picked before it.
        EXPECT_EQ(event->AccountID(), QStringLiteral("BETA"));
        w->hide();
    });
}

TEST_F(EventEditorTest, AnAccountTheEventRefusesIsReported)
{
    auto event = storedEvent();
    const qint64 gone = account(QStringLiteral("GONE"), QStringLiteral("Gone Ltd"));
    modals.expect(QStringLiteral("frmSelectList"), [&](QWidget *w) {
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwSelect"));
        list->SetSelectedIndex(list->FindKey(QString::number(gone) + QLatin1Char('*')));
        // The account disappears while the list is open.
        modCommon::g_objApp->database().execute(QStringLiteral("DELETE FROM Accounts WHERE AccountNum = ?"), {gone});
        click(w, QStringLiteral("cmdOK"));
    });
    // The failure is reported in an OK-only information box.
    boxes.expect(QStringLiteral("The account could not be changed.")).buttons(vb::vbOKOnly).icon(vb::vbInformation);
    open(event, [&](QWidget *w) {
        click(w, QStringLiteral("cmdSelectAccount"));
        EXPECT_EQ(event->AccountID(), QStringLiteral("ACME"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtAccountName"))->text(), QStringLiteral("Acme Widgets"));
        // The refused change leaves the event's account, the boxes and the dirty flag as they
        // were.
        EXPECT_FALSE(event->IsDirty());
        w->hide();
    });
}

TEST_F(EventEditorTest, ContactFieldsWriteAtOnceAndPhonesKeepDigitsOnly)
{
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        // The typed digits reach the contact's first phone unchanged.
        testkit::into(w, "amskContactPhone1", QStringLiteral("5559876543"));
        testkit::into(w, "txtContactEMail", QStringLiteral("ann@example.com"));
        testkit::into(w, "txtContactPosition", QStringLiteral("Planner"));
        // The bill-to boxes are display only.
        EXPECT_TRUE(find<MaskEdit>(w, QStringLiteral("amskBTPhone1"))->ReadOnly());
        EXPECT_TRUE(find<QLineEdit>(w, QStringLiteral("txtBTName"))->isReadOnly());
        w->hide();
    });
    // The values are read from the object after the window is gone with no save. This shows that
    // the contact fields are written as they are typed.
    EXPECT_EQ(event->Contact().Phone1(), QStringLiteral("5559876543"));
    EXPECT_EQ(event->Contact().EMail(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(event->ContactPosition(), QStringLiteral("Planner"));
}

TEST_F(EventEditorTest, GuestCountsAreWrittenWhenEditingEnds)
{
    auto event = storedEvent([](clsEvent &e) { e.setEstCount(40); });
    open(event, [&](QWidget *w) {
        auto *est = find<LongEdit>(w, QStringLiteral("alngEstCount"));
        EXPECT_EQ(est->LongValue(), 40);
        est->lineEdit()->setFocus();
        // Selecting all first makes the typed "125" replace the shown 40 instead of adding to it.
        est->lineEdit()->selectAll();
        QTest::keyClicks(est->lineEdit(), QStringLiteral("125"));
        // Typing alone does not write the count. Only Return, which ends editing, moves 125 into
        // the event.
        EXPECT_EQ(event->EstCount(), 40);
        QTest::keyClick(est->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(event->EstCount(), 125);
        w->hide();
    });
}

TEST_F(EventEditorTest, AnEmptiedCountBoxShowsTheEventsCountAgain)
{
    struct Case {
        const char *box;
        // If true, editing ends through Save while the box still has the focus. If false, it ends
        // with Return.
        bool bySave;  // editing ends with Save, the focus still in the box
    };
    // Three runs: the estimated count ended by Return, the guaranteed count ended by Return, and
    // the guaranteed count ended by Save.
    for (const Case &c : {Case{"alngEstCount", false}, Case{"alngGtyCount", false}, Case{"alngGtyCount", true}}) {
        SCOPED_TRACE(std::string(c.box) + (c.bySave ? " save" : " return"));
        auto event = storedEvent([](clsEvent &e) {
            e.setEstCount(40);
            e.setGtyCount(35);
        });
        // This is the count the box must show again. It is 40 for the estimated-count box and 35
        // for the guaranteed-count box.
        const int count = QLatin1String(c.box) == QLatin1String("alngEstCount") ? 40 : 35;
        open(event, [&](QWidget *w) {
            auto *box = find<LongEdit>(w, QString::fromLatin1(c.box));
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            // A number typed and taken back before editing ends is no count either.
            QTest::keyClicks(box->lineEdit(), QStringLiteral("125"));
            // Select and Delete clear the typed number, so the box is empty when editing ends.
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            // The rest of the run means something only if the box is really empty, so the test
            // stops if it is not.
            ASSERT_EQ(box->lineEdit()->text(), QString());
            if (c.bySave)
                click(w, QStringLiteral("mnuFileSave"));
            else
                QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            // An empty box is not taken as a count. The box shows the event's count again and
            // neither member changes.
            EXPECT_EQ(box->lineEdit()->text(), QString::number(count));
            EXPECT_EQ(box->LongValue(), count);
            EXPECT_EQ(event->EstCount(), 40);
            EXPECT_EQ(event->GtyCount(), 35);
            w->hide();
        });
    }
}

TEST_F(EventEditorTest, NotesAndInvoicingFieldsWriteTheirMembers)
{
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        find<QPlainTextEdit>(w, QStringLiteral("txtKitchenNotes"))->setPlainText(QStringLiteral("No nuts"));
        find<QPlainTextEdit>(w, QStringLiteral("txtClientNotes"))->setPlainText(QString());
        testkit::into(w, "adatDueDate", QStringLiteral("4/1/2027"));
        // Display-only fields change nothing.
        EXPECT_TRUE(find<LongEdit>(w, QStringLiteral("alngInvoiceNum"))->ReadOnly());
        EXPECT_TRUE(find<QLineEdit>(w, QStringLiteral("txtExemptNum"))->isReadOnly());
        w->hide();
    });
    EXPECT_EQ(event->KitchenNotes(), QStringLiteral("No nuts"));
    EXPECT_EQ(event->DueDate(), QStringLiteral("4/1/2027"));
}

TEST_F(EventEditorTest, TimeLabelsComeFromTheCompanyAndEndBeforeTheirEdits)
{
    clsCompany company;
    company.Load();
    // The labels are stored in the company record before the event is opened, so the editor reads
    // them from there.
    company.setTime1Label(QStringLiteral("In:"));
    company.setTime4Label(QStringLiteral("Reception:"));
    company.Save();
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        // Showing the window and processing events lays it out, so the positions below are real
        // geometry.
        w->show();
        QApplication::processEvents();
        auto *l1 = find<QLabel>(w, QStringLiteral("lblTime1"));
        auto *l4 = find<QLabel>(w, QStringLiteral("lblTime4"));
        EXPECT_EQ(l1->text(), QStringLiteral("In:"));
        EXPECT_EQ(l4->text(), QStringLiteral("Reception:"));
        for (const char *n : {"1", "4"}) {
            auto *l = find<QLabel>(w, QStringLiteral("lblTime") + QLatin1String(n));
            auto *e = find<QWidget>(w, QStringLiteral("adatTime") + QLatin1String(n));
            // The gap between a label's right edge and its edit's left edge must be exactly 4
            // pixels. For example, a label at x 10 that is 50 wide ends at 60, so its edit must
            // start at 64.
            EXPECT_EQ(e->mapTo(w, QPoint()).x() - (l->mapTo(w, QPoint()).x() + l->width()), 4) << n;
        }
        w->hide();
    });
}

TEST_F(EventEditorTest, NewShowsTheWizardsEventUnsavedAndKeepsTheResult)
{
    auto event = storedEvent();
    // A wizard that names the event it is given and tells whether the editor called it.
    struct Wizard : QDialog, clsINewEventWizard {
        bool calledFromEditor = false;
        void SetObject(std::shared_ptr<clsEvent> e) override { e->setEventName(QStringLiteral("Harvest Dinner")); }
        void SetCalledFromEventDetails(bool called) override { calledFromEditor = called; }
        int DoModal() override { return ui::runModal(this); }
        bool ProceedToEventDetails() const override { return false; }
    };
    // The registry is made to give this wizard for "frmNewEvent" to the window's New command.
    modForms::RegisterForm(QStringLiteral("frmNewEvent"), [](QWidget *parent) -> QWidget * {
        auto *w = new Wizard;
        w->setParent(parent, Qt::Dialog);
        return w;
    });
    // The scripted sequence runs as follows. The first New finds the PO edit unsaved, gets Yes and
    // stores it, and then the wizard is cancelled with result 2. The second New asks nothing and
    // the wizard ends with 1.
    boxes.expect(QStringLiteral("Save changes to this event?")).answer(vb::vbYes);
    // Cancelled wizard: the window keeps its event.
    modals.expect(QStringLiteral("frmNewEvent"), [](QWidget *w) { ui::endModal(w, 2); });
    modals.expect(QStringLiteral("frmNewEvent"), [](QWidget *w) {
        EXPECT_TRUE(static_cast<Wizard *>(static_cast<QDialog *>(w))->calledFromEditor);
        ui::endModal(w, 1);
    });
    EXPECT_EQ(open(event,
                   [&](QWidget *w) {
                       auto *frm = qobject_cast<frmEvent *>(w);
                       testkit::into(w, "txtPONum", QStringLiteral("PO-1"));
                       click(w, QStringLiteral("mnuFileNew"));
                       // After the cancelled wizard the window keeps the same event, which is now
                       // clean because the prompt stored it.
                       EXPECT_EQ(frm->Object(), event);
                       EXPECT_FALSE(event->IsDirty());
                       click(w, QStringLiteral("mnuFileNew"));
                       ASSERT_NE(frm->Object(), event);
                       // After the completed wizard the window shows an unstored event with the
                       // wizard's name. Copy is disabled because nothing is stored yet to copy
                       // from.
                       EXPECT_TRUE(frm->Object()->IsNew());
                       EXPECT_EQ(w->windowTitle(), QStringLiteral("New Event - Harvest Dinner - Order #0"));
                       EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtEventName"))->text(),
                                 QStringLiteral("Harvest Dinner"));
                       EXPECT_FALSE(find<QAction>(w, QStringLiteral("mnuFileCopy"))->isEnabled());
                       w->hide();
                   }),
              1);
    // The real windows again for whatever runs next.
    modEvents::RegisterForms();
    // The only stored change is the PO number saved by the prompt. The new event from the wizard
    // was never stored.
    EXPECT_EQ(db(QStringLiteral("SELECT PONmbr FROM Events")), "PO-1");
}

TEST_F(EventEditorTest, ACountTypedJustBeforeSavingIsStored)
{
    auto event = storedEvent();
    open(event, [&](QWidget *w) {
        auto *gty = find<LongEdit>(w, QStringLiteral("alngGtyCount"));
        gty->lineEdit()->setFocus();
        QTest::keyClicks(gty->lineEdit(), QStringLiteral("75"));
        // Ctrl+S leaves the focus in the box.
        click(w, QStringLiteral("mnuFileSave"));
        w->hide();
    });
    EXPECT_EQ(db(QStringLiteral("SELECT GtyCount FROM Events")), "75");
}

TEST_F(EventEditorTest, EditBillToOpensTheAccountEditorWithoutNew)
{
    auto event = storedEvent();
    struct AccountEditor : QDialog, clsIObjectDialog<clsAccount>, clsIEnableNew {
        std::shared_ptr<clsAccount> account;
        // This starts true, so finding it false proves that the editor called EnableNew(false).
        bool newEnabled = true;
        void SetObject(std::shared_ptr<clsAccount> a) override { account = std::move(a); }
        int DoModal() override { return ui::runModal(this); }
        void EnableNew(bool enable) override { newEnabled = enable; }
    };
    // The factory lambda captures nothing, so the editor it creates is kept in a static pointer.
    static AccountEditor *last = nullptr;
    modForms::RegisterForm(QStringLiteral("frmAccount"), [](QWidget *parent) -> QWidget * {
        last = new AccountEditor;
        last->setParent(parent, Qt::Dialog);
        return last;
    });
    // The first opening checks that New is off and that the event's account was handed over. It
    // then changes the bill-to department, stores the account and ends with result 1, so the event
    // window refreshes its bill-to block.
    modals.expect(QStringLiteral("frmAccount"), [](QWidget *w) {
        auto *e = static_cast<AccountEditor *>(static_cast<QDialog *>(w));
        EXPECT_FALSE(e->newEnabled);
        EXPECT_EQ(e->account->AccountID(), QStringLiteral("ACME"));
        e->account->setBillToDepartment(QStringLiteral("Finance"));
        e->account->ApplyEdit();
        ui::endModal(w, 1);
    });
    // Cancelled: the block stays as it was.
    modals.expect(QStringLiteral("frmAccount"), [](QWidget *w) { ui::endModal(w, 2); });
    open(event, [&](QWidget *w) {
        click(w, QStringLiteral("cmdEditBillTo"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtBTDepartment"))->text(), QStringLiteral("Finance"));
        click(w, QStringLiteral("cmdEditBillTo"));
        EXPECT_EQ(find<QLineEdit>(w, QStringLiteral("txtBTDepartment"))->text(), QStringLiteral("Finance"));
        w->hide();
    });
    // The fake editor is removed so that later tests get the real account window.
    modForms::UnregisterForm(QStringLiteral("frmAccount"));
    // The department reached the database through the account editor's own ApplyEdit.
    EXPECT_EQ(db(QStringLiteral("SELECT BillToDepartment FROM Accounts")), "Finance");
}

}  // namespace
