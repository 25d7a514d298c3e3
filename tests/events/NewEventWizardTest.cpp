// The new-event wizard: its pages for each opener, the buttons' rules, accounts made from a
// typed name, completion, and what Finish writes into the event.

#include "EventsFixture.h"

#include "common/clsIObjectDialog.h"
#include "events/frmNewEvent.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "platform/controls/IndexTab.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/TabOrderPages.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using testkit::click;
using testkit::find;

// The account editor as the wizard sees it: records what it was given; the test's hook plays
// the user and says whether the account was saved.
class FakeAccountEditor : public QDialog, public clsIObjectDialog<clsAccount>, public clsIEnableNew {
public:
    // The object name matches the form name the wizard asks for, so the "frmAccount" expectations
    // in the tests can find this editor while it is modal.
    explicit FakeAccountEditor(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("frmAccount")); }
    // Stored in an optional so a test can tell "never called" apart from a call with false; the
    // unknown-account test expects exactly false.
    void EnableNew(bool enable) override { newEnabled = enable; }
    void SetObject(std::shared_ptr<clsAccount> object) override { account = std::move(object); }
    // Returns 1 when the hook called save() and 2 otherwise, such as when the hook only closes the
    // window. These are the same codes the wizard's own DoModal returns for Finish and Cancel.
    int DoModal() override
    {
        // Reset on each open, because one test opens the editor twice: a cancelled run must not
        // inherit an earlier save.
        saved = false;
        ui::runModal(this);
        return saved ? 1 : 2;
    }
    // What "Save And Close" does.
    void save()
    {
        // The account is stored before the editor closes, so the wizard's account list and the
        // Accounts table both hold it by the time DoModal returns.
        account->ApplyEdit();
        saved = true;
        // Hiding ends the modal run, so DoModal returns with saved already true.
        hide();
    }
    // Empty until the wizard calls EnableNew.
    std::optional<bool> newEnabled;
    std::shared_ptr<clsAccount> account;
    bool saved = false;
};

class NewEventWizardTest : public EventsTest {
protected:
    // The two "Ac" accounts drive the completion test: "Ac" completes to the first, "Aco" to the
    // second. SMI is the only account of type 1, which is why the social filter lists exactly one
    // account. "Roe, Rick" is the salesperson fillDetails picks.
    void SetUp() override
    {
        modCommon::InstallErrorReporter();
        EventsTest::SetUp();
        acme = addAccount(QStringLiteral("ACM"), QStringLiteral("Acme Tools"));
        addAccount(QStringLiteral("ACO"), QStringLiteral("Acorn Bank"));
        addAccount(QStringLiteral("SMI"), QStringLiteral("Smith Wedding"), 1);
        addSalesperson(QStringLiteral("JD"), QStringLiteral("Doe"), QStringLiteral("Jane"));
        addSalesperson(QStringLiteral("RR"), QStringLiteral("Roe"), QStringLiteral("Rick"));
        atrium = addVenue(QStringLiteral("Atrium"));
        // The wizard gets this fake whenever it asks for "frmAccount" by name. TearDown removes
        // the registration so the fake cannot leak into other test suites.
        modForms::RegisterForm(QStringLiteral("frmAccount"),
                               [](QWidget *parent) -> QWidget * { return new FakeAccountEditor(parent); });
    }
    void TearDown() override
    {
        modForms::UnregisterForm(QStringLiteral("frmAccount"));
        EventsTest::TearDown();
    }

    // Runs the wizard by its form name on the event; the hook plays the user.
    int run(const std::shared_ptr<clsEvent> &event, bool fromEditor, const std::function<void(QWidget *)> &user,
            bool *proceed = nullptr)
    {
        // The wizard is created by form name, as the main program creates it. The unique_ptr
        // destroys it when run returns, after the result and ProceedToEventDetails have been read.
        std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmNewEvent")));
        auto *wizard = modForms::As<clsINewEventWizard>(w.get());
        wizard->SetObject(event);
        // Left unset for the events-view opener; the page tables below show that this flag drops
        // the last page.
        if (fromEditor)
            wizard->SetCalledFromEventDetails(true);
        // The expectation must be in place before DoModal, because the hook runs while the wizard
        // is modal and has to close it itself.
        modals.expect(QStringLiteral("frmNewEvent"), user);
        const int result = wizard->DoModal();
        if (proceed)
            *proceed = wizard->ProceedToEventDetails();
        return result;
    }
    // Page numbers are IndexTab indexes. Page 1 holds the venue and block times, page 2 the start
    // and end times, and page 3 the "Return to Main Menu" choice.
    static int page(QWidget *w) { return find<IndexTab>(w, QStringLiteral("tabWizard"))->CurrTab(); }
    static bool enabled(QWidget *w, const char *button)
    {
        return find<QPushButton>(w, QString::fromLatin1(button))->isEnabled();
    }
    // The details every event needs: account, name, date and salesperson.
    static void fillDetails(QWidget *w, const QString &account = QStringLiteral("Acme Tools"))
    {
        testkit::into(w, QStringLiteral("acboAccounts"), account);
        testkit::into(w, QStringLiteral("txtEventName"), QStringLiteral("Spring Gala"));
        testkit::into(w, QStringLiteral("adatEventDate"), QStringLiteral("4/18/2027"));
        testkit::pick(w, QStringLiteral("acboSalesperson"), QStringLiteral("Roe, Rick"));
    }

    // Kept so a test can delete Acme's row underneath an open wizard.
    qint64 acme = 0;
    qint64 atrium = 0;
};

TEST_F(NewEventWizardTest, EveryPageTabsInReadingOrder)
{
    QStringList faults;
    // Faults are collected inside the hook and asserted after the wizard closes, so the failure
    // message lists every fault. Hiding the wizard ends its modal run.
    run(std::make_shared<clsEvent>(), false, [&](QWidget *w) {
        faults = tabOrderFaultsOnEveryPage(w);
        w->hide();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
}

TEST_F(NewEventWizardTest, PagesFollowTheOpenerAndThePlace)
{
    struct Case {
        const char *name;
        bool fromEditor;
        bool onPremise;
        QList<int> pages;
    };
    // Off premise skips page 1, and the event editor opener drops page 3.
    const QList<Case> cases = {
        {"events view, off premise", false, false, {0, 2, 3}},
        {"event editor, off premise", true, false, {0, 2}},
        {"events view, on premise", false, true, {0, 1, 2, 3}},
        {"event editor, on premise", true, true, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the wizard is created, because the wizard reads the default place when it
        // opens.
        modCommon::g_objApp->Options()->setDefaultOnPremise(c.onPremise);
        auto event = std::make_shared<clsEvent>();
        run(event, c.fromEditor, [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("New Event Wizard"));
            EXPECT_FALSE(enabled(w, "cmdBack"));
            EXPECT_FALSE(enabled(w, "cmdNext"));
            fillDetails(w);
            QList<int> seen{page(w)};
            // The loop walks forward while Next is enabled and records each page. On page 1, Next
            // stays off until a venue and both block times are entered.
            while (enabled(w, "cmdNext")) {
                click(w, QStringLiteral("cmdNext"));
                seen << page(w);
                EXPECT_TRUE(enabled(w, "cmdBack"));
                if (page(w) == 1) {
                    EXPECT_FALSE(enabled(w, "cmdNext"));  // the venue and block times come first
                    testkit::pick(w, QStringLiteral("acboVenues"), QStringLiteral("Atrium"));
                    testkit::into(w, QStringLiteral("adatBlockFrom"), QStringLiteral("5:00 pm"));
                    testkit::into(w, QStringLiteral("adatBlockTo"), QStringLiteral("11:00 pm"));
                }
                // Guards against a Next that never turns off: four pages plus one is the most a
                // correct run can record.
                ASSERT_LE(seen.size(), 5);
            }
            EXPECT_EQ(seen, c.pages);
            // Walking back prepends, so the list comes out in forward order. The page the walk
            // started on is appended last. For {0, 2, 3}: from 3, Back gives 2 and then 0, so back
            // is [0, 2] plus 3.
            QList<int> back;
            while (enabled(w, "cmdBack")) {
                click(w, QStringLiteral("cmdBack"));
                back.prepend(page(w));
            }
            back << c.pages.last();
            EXPECT_EQ(back, c.pages);
            click(w, QStringLiteral("cmdCancel"));
        });
        // Cancel leaves the event as it was handed in.
        EXPECT_EQ(event->EventName(), QString());
    }
}

TEST_F(NewEventWizardTest, AnUnknownAccountNameOpensTheAccountEditorWithoutItsNewCommand)
{
    auto event = std::make_shared<clsEvent>();
    FakeAccountEditor *editor = nullptr;
    // The two expectations are used in order. The first Next opens the cancelled editor; the
    // second Next opens the editor that saves.
    modals.expect(QStringLiteral("frmAccount"), [&](QWidget *w) {
        editor = dynamic_cast<FakeAccountEditor *>(w);
        ASSERT_TRUE(editor);
        // The wizard must switch off the editor's New command rather than leave it unset.
        EXPECT_EQ(editor->newEnabled, std::optional<bool>(false));
        EXPECT_EQ(editor->account->AccountName(), QStringLiteral("Zenith Partners"));
        // Type 1 comes from optSocial being chosen; the Northwind test, which leaves the default,
        // expects type 0.
        EXPECT_EQ(editor->account->AccountType(), 1);
        EXPECT_TRUE(editor->account->IsNew());
        w->close();  // cancelled: the wizard stays where it was
    });
    modals.expect(QStringLiteral("frmAccount"), [&](QWidget *w) {
        auto *e = dynamic_cast<FakeAccountEditor *>(w);
        e->account->setAccountID(QStringLiteral("ZEN"));
        e->save();
    });
    run(event, false, [&](QWidget *w) {
        click(w, QStringLiteral("optSocial"));
        // With optSocial on, only Smith Wedding, the one type 1 account, is listed.
        EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboAccounts"))->ListCount(), 1);
        fillDetails(w, QStringLiteral("Zenith Partners"));
        click(w, QStringLiteral("cmdNext"));
        // A cancelled account editor keeps the wizard on page 0. The second Next skips page 1
        // because off premise is the default.
        EXPECT_EQ(page(w), 0);
        click(w, QStringLiteral("cmdNext"));
        EXPECT_EQ(page(w), 2);
        auto *accounts = find<ListCombo>(w, QStringLiteral("acboAccounts"));
        EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("optSocial"))->isChecked());
        // Smith Wedding plus the newly saved ZEN, now selected by its ID in column 1.
        EXPECT_EQ(accounts->ListCount(), 2);
        ASSERT_GE(accounts->ListIndex(), 0);
        EXPECT_EQ(accounts->ColText(accounts->ListIndex(), 1), QStringLiteral("ZEN"));
        click(w, QStringLiteral("cmdFinish"));
    });
    EXPECT_EQ(event->AccountID(), QStringLiteral("ZEN"));
    // The account the fake saved reached the table with the typed name and the social type.
    EXPECT_EQ(sql(QStringLiteral("SELECT AccountID, AccountName, Type FROM Accounts WHERE AccountID = 'ZEN'")),
              "ZEN|Zenith Partners|1");
}

TEST_F(NewEventWizardTest, FinishWithReturnToMainMenuGivesAnEventTheOpenerStores)
{
    auto event = std::make_shared<clsEvent>();
    bool proceed = true;
    const int result = run(
        event, false,
        [&](QWidget *w) {
            auto *labels = find<QLabel>(w, QStringLiteral("lblTime1"));
            EXPECT_EQ(labels->text(), QStringLiteral("STARTS:"));
            EXPECT_EQ(find<QLabel>(w, QStringLiteral("lblTime4"))->text(), QStringLiteral("ENDS:"));
            EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("optOffPremise"))->isChecked());
            EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboStatus"))->Text(), QStringLiteral("Proposal"));
            fillDetails(w);
            testkit::pick(w, QStringLiteral("acboStatus"), QStringLiteral("Booked - With Contract"));
            testkit::into(w, QStringLiteral("alngEstCount"), QStringLiteral("140"));
            // Off premise: Finish is ready on the first page already, and Enter presses it.
            EXPECT_TRUE(enabled(w, "cmdFinish"));
            EXPECT_TRUE(find<QPushButton>(w, QStringLiteral("cmdFinish"))->isDefault());
            EXPECT_FALSE(find<QPushButton>(w, QStringLiteral("cmdNext"))->isDefault());
            // Next is still allowed, so the start and end times on page 2 can be set before
            // finishing from page 3.
            click(w, QStringLiteral("cmdNext"));
            testkit::into(w, QStringLiteral("adatTime1"), QStringLiteral("6:00 pm"));
            testkit::into(w, QStringLiteral("adatTime4"), QStringLiteral("11:30 pm"));
            click(w, QStringLiteral("cmdNext"));
            click(w, QStringLiteral("optMainMenu"));
            click(w, QStringLiteral("cmdFinish"));
        },
        &proceed);
    // Result 1 means Finish. "Return to Main Menu" makes ProceedToEventDetails false.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(proceed);
    EXPECT_TRUE(event->IsNew());  // the wizard stores nothing
    event->ApplyEdit();  // "Return to Main Menu": the events view stores it
    // EmployeeID RR is Rick Roe, and OnPremise 0 is the default place. The times carry only their
    // hour, stored on a fixed base date.
    EXPECT_EQ(sql(QStringLiteral("SELECT AccountID, EventName, EventDate, Status, EmployeeID, EstCount, Time1, Time4, "
                                 "OnPremise FROM Events")),
              "ACM|Spring Gala|2027-04-18 00:00:00|2|RR|140|1899-12-30 18:00:00|1899-12-30 23:30:00|0");
}

TEST_F(NewEventWizardTest, AReservationHandedInIsShownRequiredAndKept)
{
    const qint64 barn = addVenue(QStringLiteral("Barn"));
    auto event = std::make_shared<clsEvent>();
    // Date, place and reservation are set before the wizard opens, so it must show them rather
    // than its defaults.
    event->setEventDate(QStringLiteral("7/15/2027"));
    event->setOnPremise(true);
    event->Reservations().Add(barn, QStringLiteral("4:00 PM"), QStringLiteral("10:00 PM"));
    bool proceed = false;
    const int result = run(
        event, false,
        [&](QWidget *w) {
            EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatEventDate"))->Text(), QStringLiteral("7/15/2027"));
            EXPECT_TRUE(find<QRadioButton>(w, QStringLiteral("optOnPremise"))->isChecked());
            EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboVenues"))->Text(), QStringLiteral("Barn"));
            EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatBlockFrom"))->Text(), QStringLiteral("4:00 pm"));
            testkit::into(w, QStringLiteral("acboAccounts"), QStringLiteral("Acme Tools"));
            testkit::into(w, QStringLiteral("txtEventName"), QStringLiteral("Barn Dance"));
            // Without a salesperson Finish stays off, even with the reservation already complete.
            EXPECT_FALSE(enabled(w, "cmdFinish"));
            testkit::pick(w, QStringLiteral("acboSalesperson"), QStringLiteral("Doe, Jane"));
            EXPECT_TRUE(enabled(w, "cmdFinish"));
            click(w, QStringLiteral("cmdFinish"));
        },
        &proceed);
    EXPECT_EQ(result, 1);
    // Without the main-menu choice, finishing from the events view asks to proceed to event
    // details.
    EXPECT_TRUE(proceed);
    EXPECT_TRUE(event->OnPremise());
    // The handed-in reservation is kept as is, not replaced by a new one built from the venue
    // page.
    ASSERT_EQ(event->Reservations().Count(), 1);
    EXPECT_EQ(event->Reservations().Item(1)->VenueNum(), barn);
    EXPECT_EQ(event->Reservations().Item(1)->BlockFrom(), QStringLiteral("4:00 PM"));
    EXPECT_EQ(event->Reservations().Item(1)->BlockTo(), QStringLiteral("10:00 PM"));
    event->ApplyEdit();
    EXPECT_EQ(sql(QStringLiteral("SELECT VenueNum, BlockFrom, BlockTo FROM Reservations")),
              QStringLiteral("%1|1899-12-30 16:00:00|1899-12-30 22:00:00").arg(barn).toStdString());
}

TEST_F(NewEventWizardTest, AnAccountTheEventRefusesKeepsTheWizardOpenAndTheEventUntouched)
{
    auto event = std::make_shared<clsEvent>();
    const int result = run(event, false, [&](QWidget *w) {
        fillDetails(w);
        // The account is deleted after it was picked. Finish then fails when the event takes the
        // account, and the message box below is expected for that failure.
        exec(QStringLiteral("DELETE FROM Accounts WHERE AccountNum = ?"), {acme});
        boxes.expect(QStringLiteral("The account could not be changed.")).icon(vb::vbInformation);
        click(w, QStringLiteral("cmdFinish"));
        // A refused Finish leaves the wizard open; Cancel then returns 2.
        EXPECT_TRUE(w->isVisible());
        click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(result, 2);
    // Nothing from the filled page was written, not even the fields that could have been set
    // before the account failed.
    EXPECT_EQ(event->EventName(), QString());
    EXPECT_EQ(event->AccountID(), QString());
    EXPECT_EQ(event->SalespersonID(), QString());
}

TEST_F(NewEventWizardTest, FinishWithATypedNewAccountMakesItFirst)
{
    auto event = std::make_shared<clsEvent>();
    // This test registers only one editor run, so Finish has to make the account exactly once
    // before it finishes the event.
    modals.expect(QStringLiteral("frmAccount"), [](QWidget *w) {
        auto *e = dynamic_cast<FakeAccountEditor *>(w);
        EXPECT_EQ(e->account->AccountType(), 0);
        e->account->setAccountID(QStringLiteral("NOR"));
        e->save();
    });
    // From the event editor with no venue needed, Finish is available on page 0 with a name no
    // account has.
    const int result = run(event, true, [&](QWidget *w) {
        fillDetails(w, QStringLiteral("Northwind"));
        click(w, QStringLiteral("cmdFinish"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(event->AccountID(), QStringLiteral("NOR"));
    EXPECT_EQ(event->EventName(), QStringLiteral("Spring Gala"));
}

TEST_F(NewEventWizardTest, TypingCompletesTheFirstMatchingAccountButNotAfterBackspace)
{
    run(std::make_shared<clsEvent>(), false, [&](QWidget *w) {
        auto *accounts = find<ListCombo>(w, QStringLiteral("acboAccounts"));
        QLineEdit *line = testkit::lineOf(accounts);
        line->setFocus();
        // Completion fills in the first account starting with "Ac" and selects the added part, so
        // the next key typed replaces that selection.
        QTest::keyClicks(line, QStringLiteral("Ac"));
        EXPECT_EQ(accounts->Text(), QStringLiteral("Acme Tools"));
        EXPECT_EQ(accounts->SelText(), QStringLiteral("me Tools"));
        QTest::keyClick(line, Qt::Key_O);
        EXPECT_EQ(accounts->Text(), QStringLiteral("Acorn Bank"));
        EXPECT_EQ(accounts->SelText(), QStringLiteral("rn Bank"));
        // The first Backspace only removes the selection, leaving the typed "Aco" with no list
        // match. The second removes a typed letter and does not complete again.
        QTest::keyClick(line, Qt::Key_Backspace);  // takes the completed part away
        EXPECT_EQ(accounts->Text(), QStringLiteral("Aco"));
        EXPECT_EQ(accounts->ListIndex(), -1);
        QTest::keyClick(line, Qt::Key_Backspace);
        EXPECT_EQ(accounts->Text(), QStringLiteral("Ac"));
        click(w, QStringLiteral("cmdCancel"));
    });
}

TEST_F(NewEventWizardTest, TheMainProgramCreatesBothWindowsByName)
{
    // Both forms must be created by name with their own object name, and neither may still hold a
    // placeholder label.
    for (const char *name : {"frmNewEvent", "frmReservation"}) {
        std::unique_ptr<QWidget> w(modForms::CreateForm(QString::fromLatin1(name)));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("lblPlaceholder")), nullptr);
    }
}

}  // namespace
