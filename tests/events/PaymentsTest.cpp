// The payments dialog: rows and payments, the blank row, money and balance, Delete, the
// result as the event editor and the receivables view use it, rights.

#include "events/frmPayments.h"
#include "tests/events/EventShellFixture.h"

#include "ftora700/clsPayments.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "tests/support/TabOrderPages.h"
#include "tests/support/UserActions.h"

#include <QAction>
#include <QPushButton>

namespace {

using testkit::clickCell;
using testkit::find;

class PaymentsTest : public EventShellTest {
protected:
    void SetUp() override
    {
        EventShellTest::SetUp();
        // The fixed clock keeps dates that depend on "today" the same in every run.
        clock.set(2026, 12, 14, 9);
        // The 2000 is the sum the balance starts from: paying 1234.50 leaves 765.50.
        eventNum = addEvent(QStringLiteral("Harbour Gala"), QDate(2026, 11, 20), 2000);
    }

    // Runs the dialog on the event; the hook plays the user.
    int run(const std::shared_ptr<clsEvent> &event, const std::function<void(QWidget *)> &user)
    {
        // The dialog lives on the stack, so it is destroyed when run returns. The expectation is
        // registered before DoModal because the hook must close the dialog.
        frmPayments dialog;
        dialog.SetObject(event);
        modals.expect(QStringLiteral("frmPayments"), user);
        return dialog.DoModal();
    }

    // What the event editor does with the result.
    int runFromEditor(const std::shared_ptr<clsEvent> &event, const std::function<void(QWidget *)> &user)
    {
        // Result 1 commits the payments edit and anything else cancels it. A run closed without
        // saving therefore undoes only what was typed in that run.
        const int result = run(event, user);
        if (result == 1)
            event->Payments().ApplyEdit();
        else
            event->Payments().CancelEdit();
        return result;
    }

    static SpreadGrid *grid(QWidget *w) { return find<SpreadGrid>(w, QStringLiteral("spsPayments")); }
    static QString balance(QWidget *w) { return find<CurrencyEdit>(w, QStringLiteral("acurBalance"))->Text(); }
    static bool deleteEnabled(QWidget *w) { return find<QPushButton>(w, QStringLiteral("cmdDelete"))->isEnabled(); }

    // Keys typed into a cell, which must take them.
    static void typeCell(SpreadGrid *g, int col, int row, const QString &keys)
    {
        // Fails with the cell's position when the cell has no editor, for example when the grid is
        // locked.
        EXPECT_TRUE(testkit::typeCell(g, col, row, keys)) << "no editor in " << col << ", " << row;
    }

    // One payment typed into a row: date, amount.
    static void typePayment(QWidget *w, int row, const char *date, const char *amount)
    {
        // Column 3 is the date and column 7 the amount. Elsewhere column 2 is the type, 4 the
        // posted-by initials, 5 the method, 6 the reference and 0 the row number.
        typeCell(grid(w), 3, row, QString::fromLatin1(date));
        typeCell(grid(w), 7, row, QString::fromLatin1(amount));
    }

    // Payments of 10 and 20 and a credit of 5 on the event, in that order.
    void addThreePayments()
    {
        exec(QStringLiteral(
                 "INSERT INTO Payments (EventNum, Type, [Date], Amount) VALUES (?, 'Payment', #12/1/2026#, 10)"),
             {eventNum});
        exec(QStringLiteral(
                 "INSERT INTO Payments (EventNum, Type, [Date], Amount) VALUES (?, 'Payment', #12/2/2026#, 20)"),
             {eventNum});
        exec(QStringLiteral(
                 "INSERT INTO Payments (EventNum, Type, [Date], Amount) VALUES (?, 'Credit', #12/3/2026#, 5)"),
             {eventNum});
    }

    static void saveAndClose(QWidget *w) { testkit::click(w, QStringLiteral("mnuFileSaveClose")); }

    int storedPayments()
    {
        // Counts straight from the database file, so only payments actually saved are counted.
        return testkit::sqlite(databaseFile(),
                               QStringLiteral("SELECT COUNT(*) FROM Payments WHERE EventNum = %1").arg(eventNum))
            .toInt();
    }

    qint64 eventNum = 0;
};

}  // namespace

TEST_F(PaymentsTest, TwoNewRowsMakeTwoPaymentsAndTheBalanceFollowsTheMoney)
{
    auto event = loadEvent(eventNum);
    const int result = runFromEditor(event, [&](QWidget *w) {
        SpreadGrid *g = grid(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Event Payments"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtAccountName")), QStringLiteral("Acme Catering"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtBTName")), QStringLiteral("Ann Archer"));
        // One row means only the blank row, with no payments yet.
        EXPECT_EQ(g->MaxRows(), 1);
        EXPECT_EQ(balance(w), QStringLiteral("$2,000.00"));
        // At opening the active row is the blank row: nothing to delete.
        EXPECT_FALSE(deleteEnabled(w));
        ASSERT_TRUE(w->focusWidget());
        EXPECT_TRUE(g->isAncestorOf(w->focusWidget())) << w->focusWidget()->objectName().toStdString();
        EXPECT_EQ(g->ActiveRow(), 1);
        EXPECT_EQ(g->ActiveCol(), 2);

        // Typing into the blank row makes it a payment and adds a new blank row, so MaxRows grows
        // from 1 to 2.
        typePayment(w, 1, "12/1/2026", "1234.5");
        EXPECT_EQ(g->GetFormattedText(7, 1), QStringLiteral("$1,234.50"));
        EXPECT_EQ(event->Payments().Count(), 1);
        EXPECT_EQ(g->MaxRows(), 2);
        // The new blank row on row 2 is green.
        EXPECT_EQ(g->BackColor(2, 2), QColor(192, 255, 192));
        EXPECT_EQ(balance(w), QStringLiteral("$765.50"));

        // Row 2, the blank row after the first payment, becomes the second payment; 765.50 - 100
        // leaves 665.50.
        typeCell(g, 2, 2, QStringLiteral("Deposit"));
        typeCell(g, 3, 2, QStringLiteral("12/2/2026"));
        typeCell(g, 6, 2, QStringLiteral("CHK-7"));
        typeCell(g, 7, 2, QStringLiteral("100"));
        EXPECT_EQ(event->Payments().Count(), 2);
        EXPECT_EQ(g->MaxRows(), 3);
        EXPECT_EQ(balance(w), QStringLiteral("$665.50"));
        // Leaving a cell unchanged writes nothing.
        typeCell(g, 7, 2, QStringLiteral("100"));
        EXPECT_EQ(event->Payments().Count(), 2);
        saveAndClose(w);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(event->Payments().Count(), 2);
    const auto second = event->Payments().Item(2);
    EXPECT_EQ(second->Type(), QStringLiteral("Deposit"));
    EXPECT_EQ(second->PaymentDate(), QStringLiteral("12/2/2026"));
    EXPECT_EQ(second->ReferenceNum(), QStringLiteral("CHK-7"));
    // The first row was never given a type, so it holds "Payment".
    EXPECT_EQ(event->Payments().Item(1)->Type(), QStringLiteral("Payment"));
    EXPECT_EQ(event->Payments().Item(1)->Amount(), Currency::fromString(QStringLiteral("1234.50")));

    // The editor saves the event; opening the dialog again and changing a row adds nothing.
    event->ApplyEdit();
    EXPECT_EQ(storedPayments(), 2);
    runFromEditor(event, [&](QWidget *w) {
        // Two stored payments plus the blank row. Typing into row 1 changes that payment in place,
        // which the PostedBy and Amount read back confirms.
        EXPECT_EQ(grid(w)->MaxRows(), 3);
        typeCell(grid(w), 4, 1, QStringLiteral("AB"));
        typeCell(grid(w), 7, 1, QStringLiteral("1000"));
        EXPECT_EQ(event->Payments().Count(), 2);
        saveAndClose(w);
    });
    event->ApplyEdit();
    EXPECT_EQ(storedPayments(), 2);
    EXPECT_EQ(testkit::sqlite(databaseFile(),
                              QStringLiteral("SELECT PostedBy, Amount FROM Payments WHERE EventNum = %1 ORDER BY "
                                             "PaymentNum LIMIT 1")
                                  .arg(eventNum)),
              QStringLiteral("AB|1000.0"));
}

TEST_F(PaymentsTest, CancellingAfterAnEarlierSaveKeepsTheFirstPayments)
{
    auto event = loadEvent(eventNum);
    // The first run saves a payment of 300.
    EXPECT_EQ(runFromEditor(event,
                            [&](QWidget *w) {
                                typePayment(w, 1, "12/1/2026", "300");
                                saveAndClose(w);
                            }),
              1);
    // The second run adds a row and changes row 1, then closes without saving. Result 2 undoes
    // both, leaving 300 paid and 2000 - 300 = 1700 due.
    EXPECT_EQ(runFromEditor(event,
                            [&](QWidget *w) {
                                EXPECT_EQ(grid(w)->MaxRows(), 2);
                                typePayment(w, 2, "12/3/2026", "50");
                                typeCell(grid(w), 7, 1, QStringLiteral("10"));
                                testkit::click(w, QStringLiteral("mnuFileCloseNoSave"));
                            }),
              2);
    ASSERT_EQ(event->Payments().Count(), 1);
    EXPECT_EQ(event->Payments().Item(1)->Amount(), Currency::fromString(QStringLiteral("300")));
    EXPECT_EQ(event->Balance(), Currency::fromString(QStringLiteral("1700")));
}

TEST_F(PaymentsTest, DeleteAsksRemovesThePaymentAndRecoloursTheRows)
{
    addThreePayments();
    auto event = loadEvent(eventNum);
    // Answered in order: the first Delete is refused and keeps all three payments, the second
    // removes one.
    boxes.expect(QStringLiteral("Delete the selected entry?")).buttons(vb::vbYesNo).answer(vb::vbNo);
    boxes.expect(QStringLiteral("Delete the selected entry?")).buttons(vb::vbYesNo).answer(vb::vbYes);
    runFromEditor(event, [&](QWidget *w) {
        SpreadGrid *g = grid(w);
        ASSERT_EQ(g->MaxRows(), 4);
        EXPECT_EQ(balance(w), QStringLiteral("$1,975.00"));
        clickCell(g, 3, 1);
        EXPECT_TRUE(deleteEnabled(w));
        testkit::click(w, QStringLiteral("cmdDelete"));
        EXPECT_EQ(event->Payments().Count(), 3);
        testkit::click(w, QStringLiteral("cmdDelete"));
        EXPECT_EQ(event->Payments().Count(), 2);
        EXPECT_EQ(g->MaxRows(), 3);
        // The 10 was on row 1, so the 20 moves up to it.
        EXPECT_EQ(g->GetText(7, 1), QStringLiteral("20"));
        // Colour follows the row's position: row 1 is white and row 2 green, whichever payment
        // moved there. The balance is 2000 - 20 + 5 = 1985.
        EXPECT_EQ(g->BackColor(2, 1), QColor(255, 255, 255));
        EXPECT_EQ(g->BackColor(2, 2), QColor(192, 255, 192));
        EXPECT_EQ(balance(w), QStringLiteral("$1,985.00"));
        // On the blank row Delete is off, and pressing it deletes nothing.
        clickCell(g, 3, 3);
        EXPECT_FALSE(deleteEnabled(w));
        saveAndClose(w);
    });
    event->ApplyEdit();
    EXPECT_EQ(storedPayments(), 2);
}

// The user picks the payment to delete by its row number; that payment goes, and the balance
// shown and the payments stored follow, wherever the active cell stood before.
TEST_F(PaymentsTest, DeleteTakesThePaymentWhoseRowNumberWasClicked)
{
    // Removing 10 gives 2000 - 20 + 5 = 1985, removing 20 gives 1995, and removing the credit of 5
    // gives 2000 - 30 = 1970.
    const struct {
        int clicked;
        QStringList left;
        const char *balance, *shown;
    } cases[] = {
        {1, {"20", "5"}, "1985", "$1,985.00"},
        {2, {"10", "5"}, "1995", "$1,995.00"},
        {3, {"10", "20"}, "1970", "$1,970.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicked);
        // Each case gets a fresh event, so the three inserted payments are always rows 1 to 3.
        eventNum = addEvent(QStringLiteral("Dock Dinner %1").arg(c.clicked), QDate(2026, 11, 21), 2000);
        addThreePayments();
        auto event = loadEvent(eventNum);
        boxes.expect(QStringLiteral("Delete the selected entry?")).answer(vb::vbYes);
        runFromEditor(event, [&](QWidget *w) {
            SpreadGrid *g = grid(w);
            ASSERT_EQ(g->MaxRows(), 4);
            EXPECT_EQ(balance(w), QStringLiteral("$1,975.00"));
            // At opening the active cell is the blank row's Type.
            EXPECT_EQ(g->ActiveRow(), 4);
            EXPECT_EQ(g->ActiveCol(), 2);
            EXPECT_FALSE(deleteEnabled(w));
            // Column 0 is the row number; clicking it selects that payment for Delete.
            clickCell(g, 0, c.clicked);
            EXPECT_TRUE(deleteEnabled(w));
            testkit::click(w, QStringLiteral("cmdDelete"));
            EXPECT_EQ((QStringList{g->GetText(7, 1), g->GetText(7, 2)}), c.left);
            EXPECT_EQ(balance(w), QString::fromLatin1(c.shown));
            saveAndClose(w);
        });
        event->ApplyEdit();
        EXPECT_EQ(storedPayments(), 2);
        // Reloaded from the database, so the stored balance is checked and not just the one shown.
        EXPECT_EQ(loadEvent(eventNum)->Balance(), Currency::fromString(QString::fromLatin1(c.balance)));
    }
}

TEST_F(PaymentsTest, SaveAndCloseListsThePaymentsBrokenRulesAndStaysOpen)
{
    auto event = loadEvent(eventNum);
    // Only one box is expected, so the second Save And Close must pass validation.
    boxes.expectContaining(QStringLiteral("Payment 1: The payment needs a date."))
        .title(QStringLiteral("Validation Failure"));
    const int result = runFromEditor(event, [&](QWidget *w) {
        typeCell(grid(w), 7, 1, QStringLiteral("25"));
        // An amount without a date breaks a rule, so the dialog stays open and nothing closes.
        saveAndClose(w);
        EXPECT_TRUE(w->isVisible());
        typeCell(grid(w), 3, 1, QStringLiteral("12/5/2026"));
        saveAndClose(w);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(event->Payments().Count(), 1);
}

TEST_F(PaymentsTest, SaveAndCloseGridAndDeleteFollowTheEventsAndReceivablesRights)
{
    // The payment stored beforehand gives rows 1 and 2 their roles: row 1 is stored and row 2 is
    // blank.
    exec(QStringLiteral("INSERT INTO Payments (EventNum, Type, [Date], Amount) VALUES (?, 'Payment', #12/1/2026#, 10)"),
         {eventNum});
    struct Case {
        int events;
        int receivables;
        bool writable;
    };
    // Keeping payments takes both rights: the event's save refuses payments to a user
    // without the right to receivables.
    const Case cases[] = {{3, 1, false}, {1, 2, false}, {1, 3, false}, {2, 1, false}, {1, 1, true}};
    // Anna signs in first to change the Clerk's levels and save them, then the case runs as the
    // Clerk.
    signInWithLevels({{QStringLiteral("Events"), 2}, {QStringLiteral("Receivables"), 2}});
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.events).arg(c.receivables).toStdString());
        signInAs(QStringLiteral("Anna"), kAdminPassword);
        auto security = modCommon::g_objApp->Security();
        auto levels = security->Users()->Item(QStringLiteral("Clerk"))->Permissions();
        levels->Item(QStringLiteral("Events"))->setLevel(c.events);
        levels->Item(QStringLiteral("Receivables"))->setLevel(c.receivables);
        security->Save();
        signInAs(QStringLiteral("Clerk"), kPassword);

        auto event = loadEvent(eventNum);
        // Uses run, not runFromEditor, because a read-only run must not apply anything. The
        // writable case commits below.
        const int result = run(event, [&](QWidget *w) {
            SpreadGrid *g = grid(w);
            EXPECT_EQ(find<QAction>(w, QStringLiteral("mnuFileSaveClose"))->isEnabled(), c.writable);
            EXPECT_EQ(find<QAction>(w, QStringLiteral("Save"))->isEnabled(), c.writable);
            EXPECT_EQ(g->Lock(7, 1), !c.writable);
            clickCell(g, 3, 1);
            EXPECT_EQ(deleteEnabled(w), c.writable);
            // A locked grid writes nothing into the payments.
            EXPECT_EQ(testkit::typeCell(g, 7, 2, QStringLiteral("5")), c.writable);
            EXPECT_EQ(event->Payments().Count(), c.writable ? 2 : 1);
            EXPECT_EQ(testkit::typeCell(g, 3, 2, QStringLiteral("12/9/2026")), c.writable);
            testkit::click(w, QString::fromLatin1(c.writable ? "mnuFileSaveClose" : "mnuFileCloseNoSave"));
        });
        EXPECT_EQ(result, c.writable ? 1 : 2);
        if (result == 1) {
            event->Payments().ApplyEdit();
            event->ApplyEdit();
            EXPECT_EQ(storedPayments(), 2);
            // Removes the payment this case added, so the table is back to the one stored payment.
            exec(QStringLiteral("DELETE FROM Payments WHERE Amount = 5"));
        }
    }
}

TEST_F(PaymentsTest, TypingAListedTypeOrMethodPicksItAndAnUnlistedOneChangesNothing)
{
    auto event = loadEvent(eventNum);
    const int result = runFromEditor(event, [&](QWidget *w) {
        SpreadGrid *g = grid(w);
        // Not a type: the blank row makes no payment.
        typeCell(g, 2, 1, QStringLiteral("Check"));
        EXPECT_EQ(g->GetText(2, 1), QString());
        EXPECT_EQ(event->Payments().Count(), 0);
        EXPECT_EQ(g->MaxRows(), 1);

        // Matching ignores case, and the listed spelling is what is stored and shown.
        typeCell(g, 2, 1, QStringLiteral("deposit"));
        ASSERT_EQ(event->Payments().Count(), 1);
        const auto payment = event->Payments().Item(1);
        EXPECT_EQ(payment->Type(), QStringLiteral("Deposit"));
        EXPECT_EQ(g->GetText(2, 1), QStringLiteral("Deposit"));
        EXPECT_EQ(g->MaxRows(), 2);

        typeCell(g, 5, 1, QStringLiteral("check"));
        EXPECT_EQ(payment->Method(), QStringLiteral("Check"));
        // A prefix is completed to the first listed method that starts with it.
        typeCell(g, 5, 1, QStringLiteral("Master"));  // completed from the list
        EXPECT_EQ(payment->Method(), QStringLiteral("Master Card"));

        // Unlisted entries are dropped, so both cells keep what they held and no row is added.
        typeCell(g, 2, 1, QStringLiteral("Check"));
        typeCell(g, 5, 1, QStringLiteral("Cheque"));
        EXPECT_EQ(payment->Type(), QStringLiteral("Deposit"));
        EXPECT_EQ(payment->Method(), QStringLiteral("Master Card"));
        EXPECT_EQ(g->GetText(2, 1), QStringLiteral("Deposit"));
        EXPECT_EQ(g->GetText(5, 1), QStringLiteral("Master Card"));
        EXPECT_EQ(event->Payments().Count(), 1);
        EXPECT_EQ(g->MaxRows(), 2);

        typeCell(g, 2, 1, QStringLiteral("PAYMENT"));
        EXPECT_EQ(payment->Type(), QStringLiteral("Payment"));
        typePayment(w, 1, "12/1/2026", "25");
        saveAndClose(w);
    });
    EXPECT_EQ(result, 1);
    event->ApplyEdit();
    EXPECT_EQ(storedPayments(), 1);
}

// A type the list does not hold is refused where it is typed: a beep and the cell as it was.
// The cell always shows the type the payment holds, "Payment" for a row begun elsewhere.
TEST_F(PaymentsTest, AnUnlistedTypeIsRefusedWithABeepAndTheCellShowsTheStoredType)
{
    exec(QStringLiteral("INSERT INTO Payments (EventNum, Type, [Date], Amount) VALUES (?, 'Deposit', #12/1/2026#, 10)"),
         {eventNum});
    const struct {
        const char *name;
        int row;
        // Stays empty for the blank row, since it has no payment yet.
        const char *shown;  // the Type cell after "Credit" was typed
    } cases[] = {{"the blank row", 2, ""}, {"a stored deposit", 1, "Deposit"}};
    auto event = loadEvent(eventNum);
    const int result = runFromEditor(event, [&](QWidget *w) {
        SpreadGrid *g = grid(w);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const int beepsBefore = beeps.count();
            typeCell(g, 2, c.row, QStringLiteral("Credit"));
            EXPECT_EQ(beeps.count(), beepsBefore + 1);
            EXPECT_EQ(g->GetText(2, c.row), QString::fromLatin1(c.shown));
            // The row's other cells make it a payment of the type the cell shows.
            typeCell(g, 3, c.row, QStringLiteral("12/5/2026"));
            typeCell(g, 7, c.row, QStringLiteral("25"));
            const auto payment = event->Payments().Item(c.row);
            EXPECT_EQ(g->GetText(2, c.row), payment->Type());
            EXPECT_EQ(payment->Amount(), Currency::fromString(QStringLiteral("25")));
        }
        EXPECT_EQ(event->Payments().Item(1)->Type(), QStringLiteral("Deposit"));
        EXPECT_EQ(event->Payments().Item(2)->Type(), QStringLiteral("Payment"));
        EXPECT_EQ(g->GetText(2, 2), QStringLiteral("Payment"));
        // One beep for each refused "Credit", on each of the two rows.
        EXPECT_EQ(beeps.count(), 2);
        saveAndClose(w);
    });
    EXPECT_EQ(result, 1);
    event->ApplyEdit();
    EXPECT_EQ(testkit::sqlite(databaseFile(),
                              QStringLiteral("SELECT Type FROM Payments WHERE EventNum = %1 ORDER BY "
                                             "PaymentNum")
                                  .arg(eventNum)),
              QStringLiteral("Deposit\nPayment"));
}

TEST_F(PaymentsTest, BothPagesTabInReadingOrder)
{
    QStringList faults;
    // Faults are read while the dialog is open, and the dialog is closed without saving so nothing
    // is written.
    run(loadEvent(eventNum), [&](QWidget *w) {
        faults = tabOrderFaultsOnEveryPage(w);
        testkit::click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
}
