// The event editor's commands that act on the event as a whole: print with its save
// question, payments, calculator, letter.

#include "tests/events/EventEditorFixture.h"

#include "common/modDatabase.h"
#include "events/frmPayments.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QDialog>
#include <QLineEdit>

namespace {

// The print dialog: keeps the event numbers it was given.
struct PrintStandIn : QDialog, clsIPrintDialog {
    // One list shared by every instance, because the form registry makes a new dialog for each
    // print; SetUp clears it so a test sees only its own prints.
    static inline QList<double> printed;
    void SetEventNumCollection(const QList<double> &nums) override { printed = nums; }
    // Runs through ui::runModal, as the modals expectations registered under "frmPrint" in the
    // tests below need.
    int DoModal() override { return ui::runModal(this); }
};

class EventActionsTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        modEvents::RegisterForms();
        modForms::RegisterForm(QStringLiteral("frmPrint"), [](QWidget *) -> QWidget * {
            auto *w = new PrintStandIn;
            // The object name is the key that modals.expect and modals.always match.
            w->setObjectName(QStringLiteral("frmPrint"));
            return w;
        });
        PrintStandIn::printed.clear();
        // A fixed clock: the letter's date and the invoice date checked below are both December
        // 14, 2026.
        clock.set(2026, 12, 14, 10, 0, 0);
    }
    void TearDown() override
    {
        // Unregistered before the base TearDown, while the forms the base class tears down are
        // still registered alongside it.
        modForms::UnregisterForm(QStringLiteral("frmPrint"));
        EditorTest::TearDown();
    }

    std::shared_ptr<clsEvent> storedEvent()
    {
        // The contact's full name is the name the letter test expects in the letter's text.
        return storedGala([](clsEvent &e) { e.Contact().Name().setFullName(QStringLiteral("Bob Ray")); });
    }

    // Matched word for word by boxes.expect, so the text must equal the editor's question exactly.
    const QString kPrintQuestion =
        QStringLiteral("This event has changed.  Do you want to save the changes before printing?");
};

}  // namespace

TEST_F(EventActionsTest, PrintAsksToSaveAndAnsweredNoPrintsTheStoredEvent)
{
    auto event = storedEvent();
    // No skips the save, so the print must go on with the event as stored.
    boxes.expect(kPrintQuestion).buttons(vb::vbYesNo).icon(vb::vbInformation).answer(vb::vbNo);
    modals.expect(QStringLiteral("frmPrint"), [](QWidget *) {});
    edit(QStringLiteral("frmEvent"), event, [&](QWidget *w) {
        // Set on the object rather than typed, which still makes the event changed and brings up
        // the save question.
        event->setEventName(QStringLiteral("Autumn Gala"));
        testkit::click(w, QStringLiteral("mnuFilePrint"));
        // The editor hands over exactly one number, the event's own, as a double.
        EXPECT_EQ(PrintStandIn::printed, (QList<double>{double(event->EventNum())}));
        // The database still holds the stored name, so answering No wrote nothing.
        EXPECT_EQ(db(QStringLiteral("SELECT EventName FROM Events")), "Spring Gala");
    });
}

TEST_F(EventActionsTest, ANeverStoredEventIsNeitherPrintedNorSentAndTheUserIsToldWhy)
{
    struct Case {
        const char *command;
        const char *question;  // asked of a user with full rights, answered No
        const char *sentence;
        bool readOnly;
    };
    const Case cases[] = {
        {"mnuFilePrint", "This event has changed.  Do you want to save the changes before printing?",
         "This event must be saved before it can be printed.", false},
        {"mnuFileSendMail", "This event has changed.  Do you want to save the changes before sending?",
         "This event must be saved before it can be sent.", false},
        {"mnuFilePrint", nullptr, "This event must be saved before it can be printed.", true},
        {"mnuFileSendMail", nullptr, "This event must be saved before it can be sent.", true},
    };
    // The cases with full rights come first; the read-only sign-in is done once, when the first
    // read-only case is reached, and holds for the rest of the loop.
    bool readOnly = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.readOnly ? " read only" : " answered No"));
        if (c.readOnly && !readOnly) {
            signInWith({{QStringLiteral("Events"), 2}});
            readOnly = true;
        }
        // Never stored, so neither command has a stored event to work on.
        auto fresh = std::make_shared<clsEvent>();
        fresh->setEventName(QStringLiteral("New One"));
        // A read-only user is not asked the save question, so only the full-rights cases expect
        // it.
        if (c.question)
            boxes.expect(QString::fromLatin1(c.question)).answer(vb::vbNo);
        boxes.expect(QString::fromLatin1(c.sentence)).buttons(vb::vbOKOnly).icon(vb::vbInformation);
        edit(QStringLiteral("frmEvent"), fresh, [&](QWidget *w) {
            testkit::click(w, QString::fromLatin1(c.command));
            // Also checked for sending, since that path must not open the print dialog either.
            EXPECT_TRUE(PrintStandIn::printed.isEmpty());
        });
        // Each case must use up its expected boxes before the next case adds its own.
        boxes.verify();
    }
}

TEST_F(EventActionsTest, AReadOnlyUserIsNotAskedToSaveBeforePrinting)
{
    auto event = storedEvent();
    // The same rights that the read-only cases of the previous test use.
    signInWith({{QStringLiteral("Events"), 2}});
    modals.expect(QStringLiteral("frmPrint"), [](QWidget *) {});
    edit(QStringLiteral("frmEvent"), event, [&](QWidget *w) {
        event->setEventName(QStringLiteral("Changed"));
        testkit::click(w, QStringLiteral("mnuFilePrint"));
        // Printed although the name changed and nothing was saved.
        EXPECT_EQ(PrintStandIn::printed.size(), 1);
    });
}

TEST_F(EventActionsTest, PaymentsKeptBySaveAndCloseDroppedByCloseWithoutSaving)
{
    auto event = storedEvent();
    // Types a date into column 3 and an amount into column 7 of the grid's last row, then leaves
    // the dialog with the given command.
    const auto addPayment = [](QWidget *w, const char *close) {
        auto *grid = testkit::find<SpreadGrid>(w, QStringLiteral("spsPayments"));
        const int row = grid->MaxRows();
        ASSERT_TRUE(testkit::typeCell(grid, 3, row, QStringLiteral("12/1/2026")));
        ASSERT_TRUE(testkit::typeCell(grid, 7, row, QStringLiteral("40")));
        testkit::click(w, QString::fromLatin1(close));
    };
    // The two expectations are used in order, one for each click below.
    modals.expect(QStringLiteral("frmPayments"), [&](QWidget *w) { addPayment(w, "mnuFileSaveClose"); });
    modals.expect(QStringLiteral("frmPayments"), [&](QWidget *w) { addPayment(w, "mnuFileCloseNoSave"); });
    edit(QStringLiteral("frmEvent"), event, [&](QWidget *w) {
        testkit::click(w, QStringLiteral("mnuViewPayments"));
        // The payment saved in the dialog is in the event.
        EXPECT_EQ(event->Payments().Count(), 1);
        testkit::click(w, QStringLiteral("mnuViewPayments"));
        // Still one: the second payment went with Close Without Saving.
        EXPECT_EQ(event->Payments().Count(), 1);
    });
}

TEST_F(EventActionsTest, TheCalculatorComesFromTheRegistrationsAndAFailureIsSaid)
{
    // Machine settings are read from a folder inside the test's own folders.
    testkit::ScopedEnv machine("FEASTORA_MACHINE_DIR", folders.root() + QStringLiteral("/machine"));
    MachineRegistry().setValue(QStringLiteral("Programs\\Calculator"), QStringLiteral("Path"),
                               QStringLiteral("/opt/calc/bin/calc"));
    auto event = storedEvent();
    // Expected once, for the second click, after the shell has been told to fail.
    boxes.expect(QStringLiteral("Calculator application could not be started.")).icon(vb::vbInformation);
    edit(QStringLiteral("frmEvent"), event, [&](QWidget *w) {
        testkit::click(w, QStringLiteral("mnuViewCalculator"));
        // The first click launches exactly the path stored in the registrations.
        ASSERT_EQ(shell.calls.size(), 1);
        EXPECT_EQ(shell.calls[0].target, QStringLiteral("/opt/calc/bin/calc"));
        shell.succeed = false;
        testkit::click(w, QStringLiteral("mnuViewCalculator"));
    });
}

TEST_F(EventActionsTest, TheLetterHoldsTheDateTheContactAndTwoLineBreaks)
{
    auto event = storedEvent();
    edit(QStringLiteral("frmEvent"), event,
         [&](QWidget *w) { testkit::click(w, QStringLiteral("mnuActionsWordLetter")); });
    ASSERT_EQ(output.calls.size(), 1);
    // The date and the contact's name, each followed by blank lines, in the text handed to the
    // output part.
    EXPECT_EQ(output.calls[0], QStringLiteral("CreateWordDocument(December 14, 2026\r\n\r\nBob Ray\r\n\r\n\r\n)"));
}

// Mail takes the letter's road: the procedure the output part registers with modForms.
TEST_F(EventActionsTest, ComposeMailAddressesTheContactThroughTheSharedMailProcedure)
{
    auto event = storedEvent();
    event->Contact().setEMail(QStringLiteral("bob@example.com"));
    // Stored and loaded again, so the address comes from the database.
    event = storeAndLoad(*event);
    edit(QStringLiteral("frmEvent"), event, [&](QWidget *w) { testkit::click(w, QStringLiteral("mnuActionsMail")); });
    ASSERT_EQ(output.calls.size(), 1);
    // The contact's address, then three empty fields, each after a bar.
    EXPECT_EQ(output.calls[0], QStringLiteral("MAPISendMail(bob@example.com|||)"));
}

// Printing an invoice gives the stored event its invoice number and date; the editor shows
// them as soon as the command is done, and the user's unsaved typing stays unsaved.
TEST_F(EventActionsTest, AnInvoiceNumberGivenByPrintOrSendShowsAtOnce)
{
    const struct {
        const char *command;
        const char *question;
    } cases[] = {
        {"mnuFilePrint", "This event has changed.  Do you want to save the changes before printing?"},
        {"mnuFileSendMail", "This event has changed.  Do you want to save the changes before sending?"},
    };
    // The output part numbers the invoice it makes for the event, as printing an invoice does.
    modals.always(QStringLiteral("frmPrint"), [](QWidget *) {
        // Under always, so every print in every case numbers the printed event.
        ASSERT_EQ(PrintStandIn::printed.size(), 1);
        modDatabase::AssignInvoiceNumber(qint64(PrintStandIn::printed.first()));
    });
    // Sending numbers the invoice the same way; set back to empty at the end of the test.
    modForms::RegisterSendDocument([](qint64 eventNum, const QString &, QWidget *, const QString &) {
        modDatabase::AssignInvoiceNumber(eventNum);
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        auto event = storedEvent();
        const QString where = QStringLiteral(" FROM Events WHERE EventNum = %1").arg(event->EventNum());
        // No keeps the typed order number unsaved, so the test can check that the invoice fields
        // show without a save.
        boxes.expect(QString::fromLatin1(c.question)).answer(vb::vbNo);
        edit(QStringLiteral("frmEvent"), event, [&](QWidget *w) {
            // No invoice number shows before the command.
            EXPECT_EQ(testkit::find<NumberEdit>(w, QStringLiteral("alngInvoiceNum"))->Text(), QString());
            testkit::into(w, "txtPONum", QStringLiteral("PO-7"));
            testkit::click(w, QString::fromLatin1(c.command));
            const std::string number = db(QStringLiteral("SELECT InvoiceNum") + where);
            // A number was assigned; "0" would mean none.
            ASSERT_NE(number, "0");
            EXPECT_EQ(testkit::find<NumberEdit>(w, QStringLiteral("alngInvoiceNum"))->Text().toStdString(), number);
            EXPECT_EQ(testkit::find<DateTimeEdit>(w, QStringLiteral("adatInvoiceDate"))->Text(),
                      QStringLiteral("12/14/2026"));
            EXPECT_EQ(testkit::find<NumberEdit>(w, QStringLiteral("alngAged"))->Text(), QStringLiteral("0"));
            EXPECT_EQ(testkit::find<QLineEdit>(w, QStringLiteral("txtPONum"))->text(), QStringLiteral("PO-7"));
            // The typed order number is still unsaved after the command.
            EXPECT_TRUE(event->IsDirty());
            testkit::click(w, QStringLiteral("mnuFileSave"));
            EXPECT_FALSE(event->IsDirty());
            // The save stores the typing and keeps the assigned number.
            EXPECT_EQ(db(QStringLiteral("SELECT PONmbr || '|' || InvoiceNum") + where), "PO-7|" + number);
            EXPECT_EQ(testkit::find<NumberEdit>(w, QStringLiteral("alngInvoiceNum"))->Text().toStdString(), number);
            testkit::click(w, QStringLiteral("mnuFileClose"));
        });
        // Each case must use up its own question before the next case.
        boxes.verify();
    }
    // Cleared so that tests run after this one do not number invoices when sending.
    modForms::RegisterSendDocument({});
}
