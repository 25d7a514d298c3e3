// The pick list: the rows of each kind, OK only with a chosen row, sorting by a column.

#include "events/frmSelectList.h"
#include "events/modEvents.h"

#include "common/modForms.h"
#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "ftora700/clsApplication.h"
#include "platform/controls/KeyedListView.h"
#include "tests/support/TestKit.h"
#include "tests/support/UserActions.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each test gets a new database file in the program folder and a clsApplication initialized on it.
// Rows are inserted with exec, and the dialog is run through run. The application is released
// before the base TearDown.
class SelectList : public testkit::AppTest {
protected:
    void SetUp() override
    {
        QDir().mkpath(folders.programFolder());
        path = folders.programFile(QStringLiteral("ftora700.mdb"));
        dao::schema::createNewDatabase(path);
        app = std::make_unique<clsApplication>();
        app->Initialize(path);
    }
    void TearDown() override
    {
        app.reset();
        testkit::AppTest::TearDown();
    }
    qint64 exec(const QString &sql, const QVariantList &params = {})
    {
        app->database().execute(sql, params);
        return app->database().lastAutoNumber();
    }
    // Runs the dialog of a kind; hook plays the user.
    int run(frmSelectList &dlg, int kind, const std::function<void(QWidget *)> &hook)
    {
        // ListType must be set before DoModal, since it decides which rows, caption and columns
        // the dialog shows.
        dlg.ListType = kind;
        modals.expect("frmSelectList", hook);
        return dlg.DoModal();
    }

    QString path;
    std::unique_ptr<clsApplication> app;
};

}  // namespace

TEST_F(SelectList, AccountsShowTheirPrimaryContactAndOkHandsBackTheNumber)
{
    const qint64 acme = exec(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACM', 'Acme')"));
    // Phone1 holds only digits. The value -1 marks Ann as the account's default contact, so her
    // name and phone fill the account's row.
    exec(QStringLiteral("INSERT INTO Contacts (AccountNum, FirstName, LastName, Phone1, [Default]) "
                        "VALUES (?, 'Ann', 'Archer', '5551111', -1)"),
         {acme});
    const qint64 zeta = exec(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ZET', 'Zeta')"));
    frmSelectList dlg;
    const int result = run(dlg, frmSelectList::Accounts, [&](QWidget *w) {
        auto *list = testkit::find<KeyedListView>(w, "lvwSelect");
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Select Account"));
        ASSERT_EQ(list->ListItemCount(), 2);
        EXPECT_EQ(list->ColumnHeaderText(1), QStringLiteral("Account Name"));
        // Row keys are the record number followed by "*"; FindKey turns a key into a row index.
        const int row = list->FindKey(QString::number(acme) + QLatin1Char('*'));
        EXPECT_EQ(list->ItemText(row), QStringLiteral("Acme"));
        EXPECT_EQ(list->SubItem(row, 1), QStringLiteral("ACM"));
        EXPECT_EQ(list->SubItem(row, 2), QStringLiteral("Ann Archer"));
        // Seven stored digits fill the area code and the exchange, which leaves one digit for the
        // last group and nothing for the extension.
        EXPECT_EQ(list->SubItem(row, 3), QStringLiteral("(555) 111 - 1    ext.      "));
        // Zeta is chosen, not the row holding Acme, so the result must come from the selected row.
        list->SetSelectedIndex(list->FindKey(QString::number(zeta) + QLatin1Char('*')));
        testkit::click(w, "cmdOK");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dlg.SelectedKey, zeta);
}

TEST_F(SelectList, TheContactPhoneShowsAsTheAccountListsShowIt)
{
    // Ten digits fill number groups only. Two more digits, 42, show as the extension. An empty
    // string and Null both show nothing.
    const struct {
        QVariant stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("6175551234"), QStringLiteral("(617) 555 - 1234 ext.      ")},
        {QStringLiteral("617555123442"), QStringLiteral("(617) 555 - 1234 ext. 42   ")},
        {QString(""), QString()},
        {QVariant(), QString()},
    };
    QList<qint64> accounts;
    for (const auto &c : cases) {
        accounts << exec(
            QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES (?, ?)"),
            {QStringLiteral("A%1").arg(accounts.size()), QStringLiteral("Account %1").arg(accounts.size())});
        exec(QStringLiteral("INSERT INTO Contacts (AccountNum, FirstName, LastName, Phone1, [Default]) "
                            "VALUES (?, 'Ann', 'Archer', ?, -1)"),
             {accounts.last(), c.stored});
    }
    frmSelectList dlg;
    run(dlg, frmSelectList::Accounts, [&](QWidget *w) {
        auto *list = testkit::find<KeyedListView>(w, "lvwSelect");
        // Column headers count the item text as column 1, so the fourth header belongs to subitem
        // 3.
        EXPECT_EQ(list->ColumnHeaderText(4), QStringLiteral("Contact Phone"));
        for (qsizetype i = 0; i < accounts.size(); ++i)
            EXPECT_EQ(list->SubItem(list->FindKey(QString::number(accounts[i]) + QLatin1Char('*')), 3), cases[i].shown)
                << cases[i].stored.toString().toStdString();
        // The column is wide enough to read the longest phone whole.
        const QFontMetrics metrics = list->treeWidget()->fontMetrics();
        // cases[1] has the extension and is the longest text, so the column must fit at least its
        // width.
        EXPECT_GE(list->ColumnWidth(4), metrics.horizontalAdvance(cases[1].shown));
        testkit::click(w, "cmdCancel");
    });
}

TEST_F(SelectList, AnEmptyListLeavesOnlyCancel)
{
    frmSelectList dlg;
    // SelectedKey is preset to 42 so the test can show that Cancel leaves it unchanged.
    dlg.SelectedKey = 42;
    const int result = run(dlg, frmSelectList::Accounts, [](QWidget *w) {
        EXPECT_FALSE(testkit::find<QPushButton>(w, "cmdOK")->isEnabled());
        testkit::click(w, "cmdCancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(dlg.SelectedKey, 42);
}

TEST_F(SelectList, EventsShowStatusTextDatesAndEmptyCounts)
{
    exec(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, EstCount, GtyCount, ContactFirstName, "
                        "ContactLastName) VALUES ('Gala', #3/7/2026#, 3, 120, Null, 'Ann', 'Archer')"));
    frmSelectList dlg;
    run(dlg, frmSelectList::Events, [](QWidget *w) {
        auto *list = testkit::find<KeyedListView>(w, "lvwSelect");
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Select Event"));
        ASSERT_EQ(list->ListItemCount(), 1);
        // The date shows as two-digit month and day. Status 3 shows as Canceled. A Null guaranteed
        // count shows empty.
        EXPECT_EQ(list->SubItem(1, 1), QStringLiteral("03/07/2026"));
        EXPECT_EQ(list->SubItem(1, 2), QStringLiteral("Canceled"));
        EXPECT_EQ(list->SubItem(1, 3), QStringLiteral("120"));
        EXPECT_EQ(list->SubItem(1, 4), QString());
        EXPECT_EQ(list->SubItem(1, 5), QStringLiteral("Archer, Ann"));
        testkit::click(w, "cmdCancel");
    });
}

TEST_F(SelectList, TheEventContactShowsOnlyTheNamePartsThatExist)
{
    const struct {
        QVariant last;
        QVariant first;
        QString shown;
    } cases[] = {
        {QStringLiteral("Archer"), QStringLiteral("Ann"), QStringLiteral("Archer, Ann")},
        {QStringLiteral("Archer"), QVariant(), QStringLiteral("Archer")},
        {QVariant(), QStringLiteral("Ann"), QStringLiteral("Ann")},
        {QStringLiteral("Archer"), QString(""), QStringLiteral("Archer")},
        {QString(""), QStringLiteral("Ann"), QStringLiteral("Ann")},
        {QVariant(), QVariant(), QString()},
        {QString(""), QString(""), QString()},
    };
    QList<qint64> events;
    for (const auto &c : cases)
        events << exec(
            QStringLiteral("INSERT INTO Events (EventName, ContactLastName, ContactFirstName) VALUES (?, ?, ?)"),
            {QStringLiteral("Event %1").arg(events.size()), c.last, c.first});
    frmSelectList dlg;
    run(dlg, frmSelectList::Events, [&](QWidget *w) {
        auto *list = testkit::find<KeyedListView>(w, "lvwSelect");
        ASSERT_EQ(list->ListItemCount(), int(events.size()));
        for (qsizetype i = 0; i < events.size(); ++i)
            EXPECT_EQ(list->SubItem(list->FindKey(QString::number(events[i]) + QLatin1Char('*')), 5), cases[i].shown)
                << i;
        testkit::click(w, "cmdCancel");
    });
}

TEST_F(SelectList, VenuesAreAllOfferedAndAHeadingSortsBothWays)
{
    for (const char *name : {"Cellar", "Atrium", "Barn"})
        exec(QStringLiteral("INSERT INTO Venues (VenueName, RentalFee, SeatedCapacity) VALUES (?, 1250, 1200)"),
             {QString::fromLatin1(name)});
    frmSelectList dlg;
    run(dlg, frmSelectList::Venues, [](QWidget *w) {
        auto *list = testkit::find<KeyedListView>(w, "lvwSelect");
        ASSERT_EQ(list->ListItemCount(), 3);
        // All three venues have the same fee and capacity, so row 1 can be checked before sorting.
        EXPECT_EQ(list->SubItem(1, 1), QStringLiteral("$1,250.00"));
        EXPECT_EQ(list->SubItem(1, 2), QStringLiteral("1,200"));
        // Two clicks on one heading give opposite orders. The first click may sort either way, so
        // the first name can be either end of the alphabet.
        testkit::clickColumn(list, 1);
        const QString first = list->ItemText(1);
        testkit::clickColumn(list, 1);
        EXPECT_NE(list->ItemText(1), first);
        EXPECT_TRUE(first == QStringLiteral("Atrium") || first == QStringLiteral("Cellar"));
        testkit::click(w, "cmdCancel");
    });
}

TEST_F(SelectList, AnUnknownKindShowsTheDesignCaptionAndNoRows)
{
    frmSelectList dlg;
    // Kind 7 shows the caption from the form design, no rows and a disabled OK, so Cancel returns
    // 2.
    EXPECT_EQ(run(dlg, 7,
                  [](QWidget *w) {
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("Generic Select List"));
                      EXPECT_FALSE(testkit::find<QPushButton>(w, "cmdOK")->isEnabled());
                      testkit::click(w, "cmdCancel");
                  }),
              2);
}

TEST_F(SelectList, TheMainProgramCreatesItByName)
{
    modEvents::RegisterForms();
    // After RegisterForms, CreateForm can create this dialog from its name.
    std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmSelectList")));
    EXPECT_NE(dynamic_cast<frmSelectList *>(w.get()), nullptr);
}
