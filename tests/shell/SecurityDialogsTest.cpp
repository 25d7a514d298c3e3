// The security dialogs driven by control names: users, passwords, levels and the sign-in switch.
#include "MainShellFixture.h"
#include "tests/support/UserActions.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "ftora700/clsPermissions.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/SpreadGrid.h"
#include "shell/frmLogin.h"
#include "shell/frmPermissions.h"
#include "shell/frmSecurity.h"
#include "shell/frmUser.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace vb;

namespace {

// The three colours of the colour cell (column 2). The tests below pair green with Full, yellow
// with Read Only and red with None.
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
// The new-password boxes take ten characters.
const QString kTypedPassword = QStringLiteral("Tulip#Gar9");

// Fixture over the main shell whose helpers find the security dialogs' controls by object name and
// read back what the database stored. Scripts for modal dialogs and message boxes are queued on
// `modals` and `boxes` before the action that opens them, so each helper that opens a dialog
// registers its script first.
class SecurityDialogsTest : public MainShellTest {
protected:
    static KeyedListView *users(QWidget *w) { return testkit::find<KeyedListView>(w, QStringLiteral("lvwUsers")); }
    static SpreadGrid *grid(QWidget *w) { return testkit::find<SpreadGrid>(w, QStringLiteral("spsPermission")); }
    // Types a level into a row's level cell as a user does: F2, the text, Enter.
    static void typeLevel(SpreadGrid *g, int row, const QString &text)
    {
        // Focus goes to the view first, so the F2 below reaches the grid and not another control.
        g->view()->setFocus();
        // Column 4 holds the level text. The click moves the active cell there only when it is
        // elsewhere, so a row that is already active is not clicked again.
        if (g->ActiveCol() != 4 || g->ActiveRow() != row)
            testkit::clickCell(g, 4, row);
        // F2 opens the cell's editor, a combo box the view makes under the name cellEditor.
        QTest::keyClick(g->view(), Qt::Key_F2);
        auto *editor = g->view()->findChild<QComboBox *>(QStringLiteral("cellEditor"));
        ASSERT_NE(editor, nullptr) << "no editor in row " << row;
        QLineEdit *line = editor->lineEdit();
        // Selecting all and deleting clears the current level, so `text` replaces it. An empty
        // `text` leaves the box empty when Enter commits, which a test below relies on.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // A zero wait runs the pending events, so the commit and the row's new colour are in place
        // before the caller reads them.
        QTest::qWait(0);
    }
    static void clickUser(QWidget *w, const QString &name)
    {
        KeyedListView *lvw = users(w);
        // FindKey gives the 1-based row of the key and 0 when no user has it. The removal test
        // relies on that 0.
        const int row = lvw->FindKey(name);
        ASSERT_GT(row, 0) << name.toStdString();
        QWidget *vp = lvw->treeWidget()->viewport();
        // The click goes to the tree's viewport, the widget that takes mouse events, at the row's
        // centre mapped from list-view coordinates.
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFrom(lvw, lvw->itemCenter(row)));
    }
    static bool enabled(QWidget *w, const char *name)
    {
        return testkit::find<QPushButton>(w, QString::fromLatin1(name))->isEnabled();
    }
    // Level texts and colour cells of the grid, row by row.
    static QStringList levels(QWidget *w)
    {
        QStringList out;
        // Rows run from 1 to MaxRows. Column 3 holds the area name and column 4 its level text,
        // giving entries such as "Events=Read Only".
        for (int row = 1; row <= grid(w)->MaxRows(); ++row)
            out << grid(w)->GetText(3, row) + QLatin1Char('=') + grid(w)->GetText(4, row);
        return out;
    }
    static QList<QColor> colours(QWidget *w)
    {
        QList<QColor> out;
        // Column 2 of each row is the colour cell that the tests compare with kGreen, kYellow and
        // kRed.
        for (int row = 1; row <= grid(w)->MaxRows(); ++row)
            out << grid(w)->BackColor(2, row);
        return out;
    }
    void newUser(const QString &name, const QString &password, const QString &verify)
    {
        // This only queues the script; the New User dialog opens later, when a security-dialog
        // script clicks cmdAdd. The label check tells new-user mode from set-password mode, which
        // shows "&Old Password:" in that place.
        modals.expect(QStringLiteral("frmUser"), [=](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("New User"));
            EXPECT_EQ(testkit::text(w, QStringLiteral("lblUsernameOrPwd")), QStringLiteral("&Username:"));
            testkit::setText(w, QStringLiteral("txtUsernameOrPwd"), name);
            testkit::setText(w, QStringLiteral("txtPassword"), password);
            testkit::setText(w, QStringLiteral("txtVerify"), verify);
            testkit::click(w, QStringLiteral("cmdOK"));
        });
    }
    void runSecurity(testkit::ModalScript::Hook hook)
    {
        // The hook is queued before the tool click because the click is what opens frmSecurity.
        modals.expect(QStringLiteral("frmSecurity"), std::move(hook));
        window->ClickTool(QStringLiteral("Security"));
    }
    qint64 storedCount(const char *sql)
    {
        // Reads the first column of the first row as an integer, so it serves both COUNT(*)
        // queries and single-value queries such as a user's SysAdmin field.
        auto rs = modCommon::g_objApp->database().openRecordset(QString::fromLatin1(sql));
        return rs->value(0).toLongLong();
    }
};

TEST_F(SecurityDialogsTest, ANewAdministratorCanSignInAtTheNextStartAndNoPasswordTextIsStored)
{
    loadMainWindow();
    // Scripts are taken in the order they are queued. cmdAdd inside the security script opens
    // frmUser, and OK there is followed by frmPermissions for the new user.
    newUser(QStringLiteral("Anna"), kTypedPassword, kTypedPassword);
    modals.expect(QStringLiteral("frmPermissions"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Permissions - Anna"));
        testkit::click(w, QStringLiteral("chkSysAdmin"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    runSecurity([](QWidget *w) {
        // A fresh database starts with sign-in off and no user selected, so the buttons that act
        // on a selected user are greyed.
        EXPECT_TRUE(testkit::find<QRadioButton>(w, QStringLiteral("optDisabled"))->isChecked());
        EXPECT_EQ(users(w)->SelectedIndex(), 0);
        for (const char *b : {"cmdRemove", "cmdSetPassword", "cmdPermissions"})
            EXPECT_FALSE(enabled(w, b)) << b;
        testkit::click(w, QStringLiteral("cmdAdd"));
        EXPECT_GT(users(w)->FindKey(QStringLiteral("Anna")), 0);
        testkit::click(w, QStringLiteral("optEnabled"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // The user reaches [Users] with OK on the security dialog; the Cancel test below checks the
    // other side.
    EXPECT_EQ(storedCount("SELECT COUNT(*) FROM [Users] WHERE [UserName] = 'Anna' AND [SysAdmin] <> 0"), 1);
    // The window and the application object are released before the file is read, so the read and
    // the next sign-in see only what is on disk.
    delete window.data();
    flushUnloads();
    modCommon::g_objApp.reset();

    // The file holds a hash, never the password.
    const QByteArray file = testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700.mdb")));
    EXPECT_FALSE(file.contains(kTypedPassword.toUtf8()));
    // "$argon2id$" is the prefix of an encoded Argon2id hash.
    EXPECT_TRUE(file.contains("$argon2id$"));
    // With sign-in switched on, signInAs goes through a fresh start and the sign-in dialog.
    signInAs(QStringLiteral("Anna"), kTypedPassword);
    EXPECT_EQ(modCommon::g_objApp->CurrentUser()->UserName(), QStringLiteral("Anna"));
}

TEST_F(SecurityDialogsTest, AVerificationMismatchKeepsTheUserDialogOpenWithTheEntries)
{
    loadMainWindow();
    modals.expect(QStringLiteral("frmUser"), [](QWidget *w) {
        testkit::setText(w, QStringLiteral("txtUsernameOrPwd"), QStringLiteral("Carl"));
        testkit::setText(w, QStringLiteral("txtPassword"), kTypedPassword);
        // The verify box differs from the password box, which brings the information box queued
        // below.
        testkit::setText(w, QStringLiteral("txtVerify"), QStringLiteral("Violet*Ro5"));
        testkit::click(w, QStringLiteral("cmdOK"));
        // After that box the dialog is still open with its entries, so they can be corrected.
        // Cancel then adds nothing.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtUsernameOrPwd")), QStringLiteral("Carl"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    // This is queued before runSecurity, because the box appears while the security dialog is
    // open.
    boxes.expect(QStringLiteral("The password and its verification do not match.")).icon(vbInformation);
    runSecurity([](QWidget *w) {
        testkit::click(w, QStringLiteral("cmdAdd"));
        // The cancelled New User dialog leaves the list empty.
        EXPECT_EQ(users(w)->ListItemCount(), 0);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(storedCount("SELECT COUNT(*) FROM [Users]"), 0);
}

TEST_F(SecurityDialogsTest, CancelLeavesTheDatabaseAsItWas)
{
    loadMainWindow();
    newUser(QStringLiteral("Dora"), kTypedPassword, kTypedPassword);
    // The permissions script clicks OK, yet the security dialog's Cancel below discards the user
    // and the permissions with it.
    modals.expect(QStringLiteral("frmPermissions"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdOK")); });
    runSecurity([](QWidget *w) {
        testkit::click(w, QStringLiteral("cmdAdd"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(storedCount("SELECT COUNT(*) FROM [Users]"), 0);
    EXPECT_EQ(storedCount("SELECT COUNT(*) FROM [Permissions]"), 0);
    // Cancel also leaves sign-in off.
    EXPECT_FALSE(modCommon::g_objApp->Security()->Enabled());
}

// The boxes of both modes: what each takes and how it shows what is typed.
TEST_F(SecurityDialogsTest, ThePasswordBoxesTakeTenCharactersAndShowStars)
{
    // The set-password mode needs an existing user object, so Carl is added to the collection
    // first.
    auto user = modCommon::g_objApp->Security()->Users()->Add(QStringLiteral("Carl"), kUserPassword, kUserPassword);
    struct Box {
        const char *name;
        int maxLength;
        bool masked;
    };
    struct Mode {
        bool setPassword;
        std::vector<Box> boxes;
    };
    // In new-user mode the first box shows the name in plain text. Set-password mode uses the same
    // box for the old password, so there it is masked. Names take 20 characters, passwords 10.
    const Mode modes[] = {
        {false, {{"txtUsernameOrPwd", 20, false}, {"txtPassword", 10, true}, {"txtVerify", 10, true}}},
        {true, {{"txtUsernameOrPwd", 20, true}, {"txtPassword", 10, true}, {"txtVerify", 10, true}}},
    };
    for (const Mode &mode : modes) {
        frmUser dialog;
        // SetObject opens the dialog on one user (set password); SetCollection opens it on the
        // collection (new user).
        if (mode.setPassword)
            dialog.SetObject(user);
        else
            dialog.SetCollection(modCommon::g_objApp->Security()->Users());
        // The hook takes `mode` by reference and runs inside DoModal, within this pass of the
        // loop.
        modals.expect(QStringLiteral("frmUser"), [&](QWidget *w) {
            for (const Box &b : mode.boxes) {
                SCOPED_TRACE(std::string(b.name) + (mode.setPassword ? " set password" : " new user"));
                auto *edit = testkit::find<QLineEdit>(w, QString::fromLatin1(b.name));
                EXPECT_EQ(edit->maxLength(), b.maxLength);
                EXPECT_EQ(edit->echoMode(), b.masked ? QLineEdit::Password : QLineEdit::Normal);
                if (b.masked) {
                    // The style's password character decides what a masked box shows; the test
                    // expects an asterisk.
                    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');
                }
            }
            testkit::click(w, QStringLiteral("cmdCancel"));
        });
        // DoModal returns 2 after Cancel here.
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    // Whatever the library stores can be typed into the sign-in box.
    frmLogin login;
    // The sign-in box must take at least clsUser::kMaxPassword characters, the library's longest
    // password. The sign-in tests expect it to take 20.
    EXPECT_GE(testkit::find<QLineEdit>(&login, QStringLiteral("txtPassword"))->maxLength(), clsUser::kMaxPassword);
}

// Two administrators and a clerk, stored.
class StoredUsersTest : public SecurityDialogsTest {
protected:
    // The three users are saved before loadMainWindow, so the shell opens on a database that
    // already holds them.
    void SetUp() override
    {
        SecurityDialogsTest::SetUp();
        auto s = modCommon::g_objApp->Security();
        s->Users()->Add(QStringLiteral("Anna"), kAnnaPassword, kAnnaPassword)->setSysAdmin(1);
        s->Users()->Add(QStringLiteral("Ben"), kUserPassword, kUserPassword)->setSysAdmin(1);
        auto clerk = s->Users()->Add(QStringLiteral("Clerk"), kUserPassword, kUserPassword);
        // The Clerk's Events and Accounts areas get stored levels 2 and 1. Every other area keeps
        // its default, which the dialog shows as None (Venues, stored as 3).
        clerk->Permissions()->Item(QStringLiteral("Events"))->setLevel(2);
        clerk->Permissions()->Item(QStringLiteral("Accounts"))->setLevel(1);
        s->Save();
        loadMainWindow();
    }
    int storedLevel(const char *user, const char *area)
    {
        auto rs = modCommon::g_objApp->database().openRecordset(
            QStringLiteral(
                "SELECT p.[Level] FROM [Permissions] AS p INNER JOIN [Users] AS u ON p.[UserId] = u.[UserId] "
                "WHERE u.[UserName] = ? AND p.[AreaName] = ?"),
            {QString::fromLatin1(user), QString::fromLatin1(area)});
        // Gives 0 when the user has no row for the area; the stored levels in these tests are 1, 2
        // or 3.
        return rs->eof() ? 0 : rs->value(0).toInt();
    }
    // Opens the permissions of a user from the security dialog and saves with OK.
    void permissionsOf(const QString &user, testkit::ModalScript::Hook hook)
    {
        // The permissions script is queued first. clickUser selects the user, cmdPermissions opens
        // frmPermissions and runs the hook, and the security dialog's OK then writes the result;
        // without that OK nothing is stored.
        modals.expect(QStringLiteral("frmPermissions"), std::move(hook));
        runSecurity([&](QWidget *w) {
            clickUser(w, user);
            testkit::click(w, QStringLiteral("cmdPermissions"));
            testkit::click(w, QStringLiteral("cmdOK"));
        });
    }
};

TEST_F(StoredUsersTest, TickingSystemAdministratorShowsFullEverywhereGreysTheGridAndKeepsTheStoredLevels)
{
    permissionsOf(QStringLiteral("Clerk"), [](QWidget *w) {
        EXPECT_TRUE(grid(w)->isEnabled());
        // Before the tick the grid shows the stored levels: Events at 2 reads Read Only, and
        // Venues at its default reads None.
        EXPECT_TRUE(levels(w).contains(QStringLiteral("Events=Read Only")));
        EXPECT_TRUE(levels(w).contains(QStringLiteral("Venues=None")));
        // Ticking System Administrator greys the grid and shows Full in green on every row,
        // without changing the levels held beneath.
        testkit::click(w, QStringLiteral("chkSysAdmin"));
        EXPECT_FALSE(grid(w)->isEnabled());
        for (const QString &l : levels(w))
            EXPECT_TRUE(l.endsWith(QStringLiteral("=Full"))) << l.toStdString();
        for (const QColor &c : colours(w))
            EXPECT_EQ(c, kGreen);
        // There is one row for each area in clsPermissions::Areas.
        EXPECT_EQ(grid(w)->MaxRows(), clsPermissions::Areas().size());
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(storedCount("SELECT [SysAdmin] FROM [Users] WHERE [UserName] = 'Clerk'") != 0, true);
    // The stored levels are still those of SetUp: 2 for Events, 3 for Venues and 1 for Accounts.
    // Only the SysAdmin flag changed.
    EXPECT_EQ(storedLevel("Clerk", "Events"), 2);
    EXPECT_EQ(storedLevel("Clerk", "Venues"), 3);
    EXPECT_EQ(storedLevel("Clerk", "Accounts"), 1);
}

TEST_F(StoredUsersTest, RevokeAllOnAnAdministratorStoresNoneEverywhere)
{
    permissionsOf(QStringLiteral("Ben"), [](QWidget *w) {
        auto *chk = testkit::find<CheckBox>(w, QStringLiteral("chkSysAdmin"));
        // Ben is stored as an administrator, so the box is ticked and the grid is greyed when the
        // dialog opens.
        EXPECT_EQ(chk->Value(), 1);
        EXPECT_FALSE(grid(w)->isEnabled());
        // Revoke All clears the administrator tick and sets every area to None in red, with the
        // grid editable again.
        testkit::click(w, QStringLiteral("cmdRevokeAll"));
        EXPECT_EQ(chk->Value(), 0);
        EXPECT_TRUE(grid(w)->isEnabled());
        for (const QString &l : levels(w))
            EXPECT_TRUE(l.endsWith(QStringLiteral("=None"))) << l.toStdString();
        for (const QColor &c : colours(w))
            EXPECT_EQ(c, kRed);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(storedCount("SELECT [SysAdmin] FROM [Users] WHERE [UserName] = 'Ben'"), 0);
    // Revoke All stores level 3, None, for every area of Ben.
    for (const QString &area : clsPermissions::Areas())
        EXPECT_EQ(storedLevel("Ben", area.toLatin1().constData()), 3) << area.toStdString();
}

TEST_F(StoredUsersTest, ALevelChangeColoursItsRowAtOnceAndAnEmptyLevelKeepsTheStoredOne)
{
    permissionsOf(QStringLiteral("Clerk"), [](QWidget *w) {
        SpreadGrid *g = grid(w);
        int events = 0, accounts = 0;
        // Rows are found by the area name in column 3 rather than by a fixed index.
        for (int row = 1; row <= g->MaxRows(); ++row) {
            if (g->GetText(3, row) == QLatin1String("Events"))
                events = row;
            if (g->GetText(3, row) == QLatin1String("Accounts"))
                accounts = row;
        }
        ASSERT_GT(events, 0);
        // A stored 2 shows yellow (Read Only) and a stored 1 shows green (Full).
        EXPECT_EQ(g->BackColor(2, events), kYellow);
        EXPECT_EQ(g->BackColor(2, accounts), kGreen);
        // Each typed level recolours the row as soon as Enter commits it, before OK: None gives
        // red, Full gives green.
        typeLevel(g, events, QStringLiteral("None"));
        EXPECT_EQ(g->BackColor(2, events), kRed);
        typeLevel(g, events, QStringLiteral("Full"));
        EXPECT_EQ(g->BackColor(2, events), kGreen);
        // An empty level on Accounts keeps its stored 1. Events ends at Full, which is stored as
        // 1.
        typeLevel(g, accounts, QString());
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(storedLevel("Clerk", "Events"), 1);
    EXPECT_EQ(storedLevel("Clerk", "Accounts"), 1);
}

TEST_F(StoredUsersTest, RemoveAsksAndTheLastAdministratorIsRefused)
{
    // Four boxes are queued in order. The first confirmation is answered No and keeps Ben. The
    // second is answered Yes and removes him. The third, for Anna, is answered Yes and is then
    // refused, because Anna is the last administrator left.
    boxes.expect(QStringLiteral("Remove the selected User?")).buttons(vbYesNo).answer(vbNo);
    boxes.expect(QStringLiteral("Remove the selected User?")).answer(vbYes);
    boxes.expect(QStringLiteral("Remove the selected User?")).answer(vbYes);
    boxes.expectContaining(QStringLiteral("last system administrator")).icon(vbInformation);
    runSecurity([](QWidget *w) {
        clickUser(w, QStringLiteral("Ben"));
        testkit::click(w, QStringLiteral("cmdRemove"));
        EXPECT_GT(users(w)->FindKey(QStringLiteral("Ben")), 0);
        testkit::click(w, QStringLiteral("cmdRemove"));
        EXPECT_EQ(users(w)->FindKey(QStringLiteral("Ben")), 0);
        // With Ben's row gone, no user is selected, so Remove is greyed.
        EXPECT_FALSE(enabled(w, "cmdRemove"));
        clickUser(w, QStringLiteral("Anna"));
        testkit::click(w, QStringLiteral("cmdRemove"));
        EXPECT_GT(users(w)->FindKey(QStringLiteral("Anna")), 0);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // The removal is written only with OK on the security dialog, and Anna is still stored.
    EXPECT_EQ(storedCount("SELECT COUNT(*) FROM [Users] WHERE [UserName] = 'Ben'"), 0);
    EXPECT_EQ(storedCount("SELECT COUNT(*) FROM [Users] WHERE [UserName] = 'Anna'"), 1);
}

TEST_F(StoredUsersTest, SignInWithoutAnAdministratorPasswordIsRefusedAndTheDialogStaysOpen)
{
    // Only password-less administrators: sign-in must not be switched on.
    modCommon::g_objApp->database().execute(QStringLiteral("UPDATE [Users] SET [PasswordHash] = Null"));
    // The refusal is an information box. After it the security dialog stays visible, and Cancel
    // leaves sign-in off.
    boxes.expectContaining(QStringLiteral("Sign-in can only be switched on")).icon(vbInformation);
    runSecurity([](QWidget *w) {
        testkit::click(w, QStringLiteral("optEnabled"));
        testkit::click(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(w->isVisible());
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_FALSE(modCommon::g_objApp->Security()->Enabled());
}

TEST_F(StoredUsersTest, SetPasswordChangesTheHashAndADoubleClickOnEmptySpaceDoesNothing)
{
    // Ten characters, the most the new-password boxes take.
    const QString newPassword = QStringLiteral("Maple!La77");
    modals.expect(QStringLiteral("frmUser"), [&](QWidget *w) {
        // In set-password mode the title names the user, and the first box asks for the old
        // password, here the Clerk's stored kUserPassword.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Set Password - Clerk"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("lblUsernameOrPwd")), QStringLiteral("&Old Password:"));
        testkit::setText(w, QStringLiteral("txtUsernameOrPwd"), kUserPassword);
        testkit::setText(w, QStringLiteral("txtPassword"), newPassword);
        testkit::setText(w, QStringLiteral("txtVerify"), newPassword);
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    runSecurity([](QWidget *w) {
        KeyedListView *lvw = users(w);
        QWidget *vp = lvw->treeWidget()->viewport();
        // A point 5 pixels in from the left and 3 above the viewport's bottom. HitTest must report
        // 0 there, or the double-click would land on a user and prove nothing.
        const QPoint empty(5, vp->height() - 3);
        ASSERT_EQ(lvw->HitTest(vp->mapTo(lvw, empty)), 0);
        // Press, release, then a double-click on empty space. Only one frmUser script is queued,
        // for the cmdSetPassword click, and nothing may open before it.
        QTest::mousePress(vp, Qt::LeftButton, {}, empty);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, empty);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, empty);
        clickUser(w, QStringLiteral("Clerk"));
        testkit::click(w, QStringLiteral("cmdSetPassword"));
        testkit::click(w, QStringLiteral("cmdOK"));
    });
    // Closes the shell, switches sign-in on and saves, so signInAs succeeds only if the hash of
    // the new password was stored.
    delete window.data();
    flushUnloads();
    auto s = modCommon::g_objApp->Security();
    s->setEnabled(true);
    s->Save();
    signInAs(QStringLiteral("Clerk"), newPassword);
}

}  // namespace
