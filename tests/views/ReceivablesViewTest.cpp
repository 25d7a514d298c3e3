/*
 * Tests the receivables list, which shows events with status 4 that are not paid in full, filtered
 * by four age-of-debt boxes counted from the due date. The fixture fixes the clock at 15 December
 * 2026, adds events due some days before it, opens the view through the shared host and reads the
 * listed names. The payments dialog is replaced through the form registry by a test dialog. Its
 * step edits the event and returns the dialog result, so the tests can drive saving, cancelling
 * and a change made by another user.
 */
#include "tests/views/ViewsFixture.h"

#include "common/clsIObjectDialog.h"
#include "ftora700/clsEvent.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ElasticPanel.h"
#include "views/frmReceivables.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>

namespace {

// The payments dialog of a test: runs a step on the event, then ends with a result.
struct PaymentsDialog : QDialog, clsIObjectDialog<clsEvent> {
    // Runs when DoModal is called, and its return value becomes the dialog result.
    std::function<int(clsEvent &)> step;
    std::shared_ptr<clsEvent> event;
    void SetObject(std::shared_ptr<clsEvent> e) override { event = std::move(e); }
    // Uses the event passed in by SetObject, which must come first.
    int DoModal() override { return step(*event); }
};

class ReceivablesViewTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // Every daysAgo value and expected date in these tests counts from this date.
        clock.set(2026, 12, 15, 10);
    }
    void TearDown() override
    {
        modForms::UnregisterForm(QStringLiteral("frmPayments"));
        ViewsTest::TearDown();
    }
    // Adds an event due on due with EventDate 1 June 2026, by default with status 4 and subtotal
    // 100, and returns its new key.
    qint64 addEvent(const QString &name, const QVariant &due, int status = 4, double subTotal = 100)
    {
        // A valid event: it has an account.
        if (!m_account) {
            // The account is inserted once per test, and later events reuse it through m_account.
            db().execute(
                QStringLiteral("INSERT INTO Accounts (AccountName, AccountID, Type) VALUES ('Acme', 'ACME', 0)"));
            m_account = true;
        }
        db().execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, DueDate, Status, SubTotal, AccountID) "
                                    "VALUES (?, ?, ?, ?, ?, 'ACME')"),
                     {name, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), due, status, subTotal});
        return db().lastAutoNumber();
    }
    static QVariant daysAgo(int n) { return QDateTime(QDate(2026, 12, 15).addDays(-n), QTime(0, 0)); }
    std::unique_ptr<frmReceivables> open()
    {
        auto view = std::make_unique<frmReceivables>();
        view->resize(1000, 500);
        view->Display(&host);
        return view;
    }
    // Reads column 1, the event names, and sorts them so checks do not depend on grid order.
    QStringList names(frmReceivables *view)
    {
        QStringList list;
        const QAbstractItemModel *m = view->Pane()->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            list << m->index(r, 1).data().toString();
        list.sort();
        return list;
    }
    // Ticks only the given box and unticks the other three.
    void onlyBox(frmReceivables *view, int box)
    {
        for (int i = 0; i < 4; ++i)
            testkit::tick(view, QStringLiteral("chkDaysPast_%1").arg(i), i == box);
    }
    bool m_account = false;
    // Registers frmPayments so the view's edit opens a PaymentsDialog running step; TearDown
    // unregisters it.
    void payments(std::function<int(clsEvent &)> step)
    {
        modForms::RegisterForm(QStringLiteral("frmPayments"), [step](QWidget *) -> QWidget * {
            auto *d = new PaymentsDialog;
            d->step = step;
            return d;
        });
    }
};

}  // namespace

TEST_F(ReceivablesViewTest, EachBoxTakesItsAgeOfDebt)
{
    // The pairs at 30/31, 60/61 and 90/91 days check each boundary; a future date and no due date
    // go to the first box.
    const QList<QPair<QString, QVariant>> events = {{"30", daysAgo(30)},     {"31", daysAgo(31)}, {"60", daysAgo(60)},
                                                    {"61", daysAgo(61)},     {"90", daysAgo(90)}, {"91", daysAgo(91)},
                                                    {"future", daysAgo(-5)}, {"none", QVariant()}};
    for (const auto &[name, due] : events)
        addEvent(name, due);
    // Status 0 keeps the proposal out of every box.
    addEvent(QStringLiteral("proposal"), daysAgo(40), 0);
    const qint64 paid = addEvent(QStringLiteral("paid"), daysAgo(40));
    // A payment of 100 equals the subtotal, so paid is left out as paid in full.
    db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Type, Amount) VALUES (?, 'Check', 100)"), {paid});
    auto view = open();
    const QStringList expected[4] = {{"30", "future", "none"}, {"31", "60"}, {"61", "90"}, {"91"}};
    for (int box = 0; box < 4; ++box) {
        SCOPED_TRACE(box);
        onlyBox(view.get(), box);
        EXPECT_EQ(names(view.get()), expected[box]);
    }
    // Only the last box is ticked after the loop: 15 December minus 90 days is 16 September, so 91
    // days before falls on the 15th, inside DueDate < 16 September.
    EXPECT_EQ(
        view->BuildWhere(),
        ListCondition(QStringLiteral("( DueDate < ?) AND  Status = 4 AND  PaidInFull = 0 "), {QDate(2026, 9, 16)}));
}

TEST_F(ReceivablesViewTest, TheConditionWithAllBoxesAndTheDueDatesSortAsDates)
{
    addEvent(QStringLiteral("Sept"), QDateTime(QDate(2026, 9, 30), QTime(0, 0)));
    addEvent(QStringLiteral("Oct"), QDateTime(QDate(2026, 10, 1), QTime(0, 0)));
    auto view = open();
    // With all four boxes ticked, as on first use, each range and the null and future cases are
    // joined with OR before the status and payment tests.
    EXPECT_EQ(view->BuildWhere(),
              ListCondition(QStringLiteral("( DueDate Is Null  OR  DueDate BETWEEN ? AND ? OR  DueDate > ?  OR  "
                                           "DueDate BETWEEN ? AND ? OR  DueDate BETWEEN ? AND ? OR  DueDate < ?) AND  "
                                           "Status = 4 AND  PaidInFull = 0 "),
                            {QDate(2026, 12, 15), QDate(2026, 11, 15), QDate(2026, 12, 15), QDate(2026, 11, 14),
                             QDate(2026, 10, 16), QDate(2026, 10, 15), QDate(2026, 9, 16), QDate(2026, 9, 16)}));
    DataGrid *g = view->Pane()->grid();
    // Column 3 holds the due dates, shown as MM/dd/yyyy.
    g->SortBy(3, Qt::AscendingOrder);
    EXPECT_EQ(g->model()->index(0, 3).data().toString(), QStringLiteral("09/30/2026"));
    EXPECT_EQ(g->model()->index(1, 3).data().toString(), QStringLiteral("10/01/2026"));
}

TEST_F(ReceivablesViewTest, NoBoxNoQueryNoRefresh)
{
    const qint64 booked = addEvent(QStringLiteral("booked"), daysAgo(40), 1);
    // All four stored box values are 0, so the view opens with no box ticked.
    for (const char *key : {"Days0To30", "Days31To60", "Days61To90", "DaysOver90"})
        modCommon::SetRegistryEntry(QStringLiteral("Options\\Receivables"), QString::fromLatin1(key), 0);
    auto view = open();
    EXPECT_EQ(view->Pane()->RecordCount(), 0);
    // The event's stored status is still 1, so opening with no box ran nothing against Events.
    EXPECT_EQ(
        db().openRecordset(QStringLiteral("SELECT Status FROM Events WHERE EventNum = ?"), {booked})->value(0).toInt(),
        1);
    testkit::tick(view.get(), QStringLiteral("chkDaysPast_1"), true);  // a box ticked: refreshed and listed at once
    EXPECT_EQ(names(view.get()), QStringList{"booked"});
}

TEST_F(ReceivablesViewTest, FirstUseAndStoredValuesThatCannotBeRead)
{
    // A text where a number is expected cannot be read; the box still opens ticked, like the three
    // never stored.
    modCommon::SetRegistryEntry(QStringLiteral("Options\\Receivables"), QStringLiteral("Days31To60"),
                                QStringLiteral("x"));
    auto view = open();
    // On first use the options arrow is closed and the options label shows.
    EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 0);
    EXPECT_FALSE(part<QLabel>(view.get(), "lblOptions")->isHidden());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(testkit::find<CheckEdit>(view.get(), QStringLiteral("chkDaysPast_%1").arg(i))->Value(), 1) << i;
    EXPECT_EQ(testkit::find<CheckEdit>(view.get(), QStringLiteral("chkDaysPast_%1").arg(2))->text(),
              QStringLiteral("61 - 90 "));
    testkit::tick(view.get(), QStringLiteral("chkDaysPast_3"), false);
    testkit::tick(view.get(), QStringLiteral("chkOptions"), true);
    // Unload stores the box and options states that the reopened view reads back.
    view->Unload();
    auto again = open();
    EXPECT_EQ(testkit::find<CheckEdit>(again.get(), QStringLiteral("chkDaysPast_%1").arg(3))->Value(), 0);
    EXPECT_EQ(part<ArrowCheck>(again.get(), "chkOptions")->Value(), 1);
}

TEST_F(ReceivablesViewTest, PaidInFullThroughThePaymentsDialogDropsTheRow)
{
    // Signed in as a user with rights on Receivables and Events, so the edit reaches the payments
    // dialog.
    addUsers({{QStringLiteral("Cashier"), {{QStringLiteral("Receivables"), 1}, {QStringLiteral("Events"), 2}}}});
    signInAs(QStringLiteral("Cashier"));
    const qint64 e = addEvent(QStringLiteral("owing"), daysAgo(40));
    addEvent(QStringLiteral("other"), daysAgo(40));
    auto view = open();
    ASSERT_EQ(view->Pane()->RecordCount(), 2);
    // RecordOfKey finds the row of event e, so the edit opens that event and not the other.
    view->Pane()->grid()->SelectRecord(view->Pane()->RecordOfKey(e));
    payments([&](clsEvent &event) {
        EXPECT_EQ(event.EventNum(), e);
        // The payment of 100 covers the subtotal of 100, and the result 1 leads the view to
        // reload, which drops the row.
        db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Type, Amount) VALUES (?, 'Check', 100)"), {e});
        return 1;
    });
    view->EditItem();
    EXPECT_EQ(names(view.get()), QStringList{"other"});
}

TEST_F(ReceivablesViewTest, ABrokenRuleAfterThePaymentsDialogIsListedAndTheRowStays)
{
    addEvent(QStringLiteral("owing"), daysAgo(40));
    auto view = open();
    view->Pane()->grid()->SelectRecord(0);
    payments([](clsEvent &event) {
        // An 80-character name breaks a rule, so the step after the dialog reports a validation
        // failure.
        event.setEventName(QString(80, QLatin1Char('x')));
        return 1;
    });
    boxes.expectContaining(QStringLiteral("The following problems have been found:"))
        .title(QStringLiteral("Validation Failure"));
    view->EditItem();
    EXPECT_EQ(names(view.get()), QStringList{"owing"});
    // Cancelled: nothing stored, nothing reloaded.
    payments([](clsEvent &) { return 2; });
    view->EditItem();
    // Neither edit wrote an error log.
    EXPECT_FALSE(QFile::exists(folders.programFile(QStringLiteral("fa300Err.log"))));
}

TEST_F(ReceivablesViewTest, AFailedRefreshIsReportedAndLeavesTheGridEmpty)
{
    addEvent(QStringLiteral("owing"), daysAgo(40));
    addUsers({{QStringLiteral("Clerk"), {{QStringLiteral("Receivables"), 3}}}});
    signInAs(QStringLiteral("Clerk"));
    // The clerk's rights lead to a permission message when the view refreshes.
    boxes.expectContaining(QStringLiteral("permission"));
    auto view = open();
    EXPECT_EQ(view->Pane()->RecordCount(), 0);
    // After the failed refresh the host's first five calls are for the New, Edit, Copy, Delete and
    // Print commands.
    EXPECT_EQ(host.calls.mid(0, 5), (QStringList{"New 0 1", "Edit 0 1", "Copy 0 1", "Delete 0 1", "Print 0 1"}));
}

TEST_F(ReceivablesViewTest, AnotherUsersChangeMeanwhileBringsTheDialogBackWithTheUsersOrTheStoredPayments)
{
    const qint64 e = addEvent(QStringLiteral("owing"), daysAgo(40));
    db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Type, [Date], Amount) VALUES (?, 'Check', ?, 40)"),
                 {e, daysAgo(10)});
    auto view = open();
    view->Pane()->grid()->SelectRecord(view->Pane()->RecordOfKey(e));
    // Reads the amount of the first payment in the event the dialog was given.
    const auto amount = [](clsEvent &event) { return event.Payments().Item(1)->Amount(); };
    const Currency mine = Currency::fromString(QStringLiteral("60")),
                   theirs = Currency::fromString(QStringLiteral("50"));
    QList<Currency> shown;
    payments([&](clsEvent &event) {
        shown << amount(event);
        // The showings are counted by the amounts they held: first the stored 40, then the user's
        // 60, then the other desk's 50.
        switch (shown.size()) {
        case 1:
            event.Payments().Item(1)->setAmount(mine);
            // Another desk corrects the same payment meanwhile.
            db().execute(QStringLiteral("UPDATE Payments SET Amount = 50 WHERE EventNum = ?"), {e});
            return 1;
        case 2:
            return 1;  // back with the user's amount: saved again, refused again
        default:
            // The third showing, with the stored amount, is cancelled.
            return 2;
        }
    });
    // "No" first: the dialog comes back with the user's payment; "Yes" then: with the stored one.
    boxes.expectContaining(QStringLiteral("This record was changed by another user after you opened it."))
        .buttons(vb::vbYesNo)
        .icon(vb::vbExclamation)
        .answer(vb::vbNo);
    boxes.expectContaining(QStringLiteral("This record was changed by another user after you opened it."))
        .buttons(vb::vbYesNo)
        .icon(vb::vbExclamation)
        .answer(vb::vbYes);
    view->EditItem();
    EXPECT_EQ(shown, (QList<Currency>{Currency::fromString(QStringLiteral("40")), mine, theirs}));
    // Nothing of the user's 60 was stored, and the other desk's 50 stands.
    EXPECT_EQ(
        db().openRecordset(QStringLiteral("SELECT Amount FROM Payments WHERE EventNum = ?"), {e})->value(0).toDouble(),
        50.0);
    EXPECT_EQ(names(view.get()), QStringList{"owing"});
    EXPECT_FALSE(QFile::exists(folders.programFile(QStringLiteral("fa300Err.log"))));
}
