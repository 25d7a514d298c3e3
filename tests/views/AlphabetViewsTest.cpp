/*
 * Tests of the contact and account views that share one alphabet tab strip. They cover which rows
 * each tab lists, how a stored tab is restored, the mail, web and letter commands that go to an
 * account's default contact, and a command that needs a rights level. Rows are put straight into
 * the Accounts and Contacts tables. Each view is then opened on the fixture's host, and the test
 * reads its grid model or the records that the fixture's fakes keep (letters, mails, shell calls,
 * message boxes, modal forms).
 */
#include "tests/views/ViewsFixture.h"

#include "ftora700/clsAccount.h"
#include "ftora700/clsContact.h"
#include "platform/controls/IndexTab.h"
#include "views/AlphabetTabs.h"
#include "views/frmAccounts.h"
#include "views/frmContacts.h"

namespace {

class AlphabetViewsTest : public ViewsTest {
protected:
    // Each call numbers a new AccountID ("A1", "A2", …) from m_accounts, so two accounts with the
    // same name still get different IDs. Returns the auto number of the new row.
    qint64 addAccount(const QString &name, int type = 0)
    {
        db().execute(QStringLiteral("INSERT INTO Accounts (AccountName, AccountID, Type) VALUES (?, ?, ?)"),
                     {name, QStringLiteral("A%1").arg(++m_accounts), type});
        return db().lastAutoNumber();
    }
    // The Default column gets -1 for a default contact and 0 otherwise. Returns the auto number of
    // the new contact row.
    qint64 addContact(const QString &last, qint64 account, bool isDefault = false, const QString &first = {},
                      const QString &company = {}, const QString &email = {}, const QString &web = {})
    {
        db().execute(QStringLiteral("INSERT INTO Contacts (AccountNum, FirstName, LastName, Company, email, Website, "
                                    "[Default]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {account, first, last, company, email, web, isDefault ? -1 : 0});
        return db().lastAutoNumber();
    }
    // Reads one column from every row of the pane's grid model and sorts it case-insensitively, so
    // a comparison does not depend on the order the grid shows.
    template <class V>
    QStringList shown(V *view, int column)
    {
        QStringList list;
        const QAbstractItemModel *m = view->Pane()->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            list << m->index(r, column).data().toString();
        list.sort(Qt::CaseInsensitive);
        return list;
    }
    // Counter behind the AccountID values that addAccount makes.
    int m_accounts = 0;
};

}  // namespace

TEST_F(AlphabetViewsTest, OneTableOfTabsForContactsAndAccounts)
{
    const qint64 home = addAccount(QStringLiteral("Home"));
    // Lower case, a leading digit, a bracket and an empty name test the edges of the letter
    // filters. Each name is added both as a contact of Home and as an account of its own.
    const QStringList names = {"Quinn", "roberts", "Smith", "0'Neil", "[Bracket", ""};
    for (const QString &n : names) {
        addContact(n, home);
        addAccount(n);
    }
    struct Case {
        int tab;
        QStringList names;
    };
    // Tab 9 takes q and r, as the AlphabetWhere check below shows. Tab 13 lists everything, and
    // tab 0 lists nothing here.
    const QList<Case> cases = {{9, {"Quinn", "roberts"}}, {10, {"Smith"}}, {0, {}}, {13, names}};
    auto contacts = std::make_unique<frmContacts>();
    contacts->Display(&host);
    auto accounts = std::make_unique<frmAccounts>();
    accounts->Display(&host);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        QStringList expected = c.names;
        expected.sort(Qt::CaseInsensitive);
        testkit::clickTab(contacts.get(), QStringLiteral("vstabFilter"), c.tab);
        EXPECT_EQ(shown(contacts.get(), 1), expected);
        testkit::clickTab(accounts.get(), QStringLiteral("vstabFilter"), c.tab);
        QStringList accountsExpected = expected;
        // Only the accounts list holds the Home account. It shows under tab 4 and under tab 13,
        // besides the names it shares with the contacts.
        if (c.tab == 4 || c.tab == 13)
            accountsExpected << QStringLiteral("Home");
        accountsExpected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(shown(accounts.get(), 0), accountsExpected);
    }
    // Two letters on one tab become two ORed Like conditions with the * wildcard.
    EXPECT_EQ(views::AlphabetWhere(QStringLiteral("LastName"), 9),
              QStringLiteral("LastName Like 'q*' OR LastName Like 'r*'"));
}

// A stored tab that is out of range ("99") or not a number ("x") makes both views open on tab 13.
// A tab clicked before Unload is then restored by the next form.
TEST_F(AlphabetViewsTest, AStoredTabThatCannotBeReadOpensAll)
{
    for (const char *stored : {"99", "x"}) {
        modCommon::SetRegistryEntry(QStringLiteral("Options\\Contacts"), QStringLiteral("CurrentTab"),
                                    QString::fromLatin1(stored));
        modCommon::SetRegistryEntry(QStringLiteral("Options\\Accounts"), QStringLiteral("CurrentTab"),
                                    QString::fromLatin1(stored));
        frmContacts contacts;
        contacts.Display(&host);
        EXPECT_EQ(part<IndexTab>(&contacts, "vstabFilter")->CurrTab(), 13) << stored;
        frmAccounts accounts;
        accounts.Display(&host);
        EXPECT_EQ(part<IndexTab>(&accounts, "vstabFilter")->CurrTab(), 13) << stored;
    }
    frmContacts contacts;
    contacts.Display(&host);
    testkit::clickTab(&contacts, QStringLiteral("vstabFilter"), 10);
    // Unloading stores the current tab under the view's registry section, and the next frmContacts
    // opens on it.
    contacts.Unload();
    frmContacts again;
    again.Display(&host);
    EXPECT_EQ(part<IndexTab>(&again, "vstabFilter")->CurrTab(), 10);
}

// With no company and no address, the letter holds only the fixed date, the contact's first and
// last name, and empty lines.
TEST_F(AlphabetViewsTest, AContactLetterWithoutCompanyAndAddress)
{
    clock.set(2002, 7, 15, 9);
    addContact(QStringLiteral("Lee"), addAccount(QStringLiteral("Acme")), true, QStringLiteral("Ann"));
    frmContacts contacts;
    contacts.Display(&host);
    contacts.Pane()->grid()->SelectRecord(0);
    contacts.WriteLetter();
    ASSERT_EQ(letters.size(), 1);
    EXPECT_EQ(letters.front().toStdString(), "July 15, 2002\r\n\r\nAnn Lee\r\n\r\n\r\n");
}

// The account's only contact is not the default, so each command must show the information box and
// send nothing.
TEST_F(AlphabetViewsTest, AnAccountWithoutADefaultContactMakesNoCallAndSaysWhy)
{
    const qint64 acme = addAccount(QStringLiteral("Acme"));
    addContact(QStringLiteral("Lee"), acme, false, QStringLiteral("Ann"), {}, QStringLiteral("ann@example.com"),
               QStringLiteral("example.com"));
    frmAccounts accounts;
    accounts.Display(&host);
    accounts.Pane()->grid()->SelectRecord(0);
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"ComposeMail", [&] { accounts.ComposeMail(); }},
        {"GoToWeb", [&] { accounts.GoToWeb(); }},
        {"WriteLetter", [&] { accounts.WriteLetter(); }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        // The expectation is set before and verified after each command, so every one of the three
        // commands has to show this box.
        boxes.expect(QStringLiteral("The selected account has no default contact.")).icon(vb::vbInformation);
        command();
        boxes.verify();
    }
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(letters.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
}

// Zed is a contact of Acme but not its default, so mail, web and letter must all go to Lee. Type 1
// shows as "Social" in column 2, and column 5 holds the default contact's last name.
TEST_F(AlphabetViewsTest, AnAccountsDefaultContactGetsMailWebAndLetter)
{
    clock.set(2002, 7, 15, 9);
    const qint64 acme = addAccount(QStringLiteral("Acme"), 1);
    addContact(QStringLiteral("Zed"), acme, false, QStringLiteral("Zoe"), {}, QStringLiteral("zoe@example.com"));
    addContact(QStringLiteral("Lee"), acme, true, QStringLiteral("Ann"), QStringLiteral("Acme Ltd"),
               QStringLiteral("ann@example.com"), QStringLiteral("www.example.com"));
    frmAccounts accounts;
    accounts.Display(&host);
    const QAbstractItemModel *m = accounts.Pane()->grid()->model();
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("Social"));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("Lee"));
    accounts.Pane()->grid()->SelectRecord(0);
    accounts.ComposeMail();
    accounts.GoToWeb();
    accounts.WriteLetter();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.front().front(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(shell.opened(), QStringList{QStringLiteral("http://www.example.com")});
    ASSERT_EQ(letters.size(), 1);
    EXPECT_EQ(letters.front().toStdString(), "July 15, 2002\r\n\r\nAnn Lee\r\nAcme Ltd\r\n\r\n\r\n");
}

// With Accounts at level 2, the row tools report CreateAccount with a 0 where GoToWeb has a 1, and
// calling CreateAccount directly opens no form.
TEST_F(AlphabetViewsTest, CreateAccountNeedsAccountsLevelOne)
{
    addContact(QStringLiteral("Lee"), addAccount(QStringLiteral("Acme")));
    addUsers({{QStringLiteral("Caller"), {{QStringLiteral("Contacts"), 1}, {QStringLiteral("Accounts"), 2}}}});
    signInAs(QStringLiteral("Caller"));
    frmContacts contacts;
    contacts.Display(&host);
    // Clearing the calls here means that only what the click reports is checked.
    host.calls.clear();
    testkit::clickRecord(contacts.Pane()->grid(), 0);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("CreateAccount 0 1")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("GoToWeb 1 1")));
    contacts.CreateAccount();
    EXPECT_TRUE(modals.opened().isEmpty());
}
