/*
 * Exercises sign-in and user security. It covers adding users and switching sign-in on, refusing
 * logins with one shared message, and keeping passwords out of the stored files. It also covers
 * the rules that keep an administrator, how stored permission levels are read, and which saves
 * need an administrator. Most tests start from addUsersAndSwitchOn and then restart the app
 * through signInAs, so each sign-in runs from a cold start. Several tests hold two security
 * objects read from the same database, to check that a save from a stale copy is judged against
 * what is stored.
 */
#include "LibraryFixture.h"

#include "ftora700/Passwords.h"
#include "ftora700/Permissions.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsSystemCodes.h"
#include "ftora700/clsUser.h"

#include "dao/Database.h"

#include <QDirIterator>
#include <QFile>

namespace {

// These passwords are searched for later in the raw file bytes, so they need to be distinctive
// texts that occur nowhere else in the database.
const QString kAnnaPassword = QStringLiteral("Tulip#Garden9");
const QString kBobPassword = QStringLiteral("Violet*Road4");

class SecurityTest : public LibraryTest {
protected:
    // Anna (administrator) and Bob (read-only events, full contacts); sign-in switched on.
    void addUsersAndSwitchOn()
    {
        auto s = app->Security();
        auto anna = s->Users()->Add(QStringLiteral("Anna"), kAnnaPassword, kAnnaPassword);
        // An administrator has to exist before setEnabled(true), which refuses to switch sign-in
        // on without one.
        anna->setSysAdmin(1);
        auto bob = s->Users()->Add(QStringLiteral("Bob"), kBobPassword, kBobPassword);
        // Every area not set here keeps the new-user level 3, which gives no rights.
        bob->Permissions()->Item(QStringLiteral("Events"))->setLevel(2);
        bob->Permissions()->Item(QStringLiteral("Contacts"))->setLevel(1);
        s->setEnabled(true);
        // None of these changes reaches the database until Save.
        s->Save();
    }
    void signInAs(const QString &name, const QString &password)
    {
        // Restarts the app with sign-in on. Initialize succeeds only after a Login. The ASSERT in
        // this helper returns from the helper alone, not from the calling test.
        startAppExpectingSignIn();
        app->CurrentUser()->Login(name, password);
        ASSERT_TRUE(app->Initialize(QString()));
    }
};

TEST_F(SecurityTest, SignInIsRequiredOnceSwitchedOnAndInitializeSucceedsAfterLogin)
{
    addUsersAndSwitchOn();
    startAppExpectingSignIn();
    // Still nobody: a second try without Login stops again.
    EXPECT_THROW(app->Initialize(QString()), AppError);

    app->CurrentUser()->Login(QStringLiteral("anna"), kAnnaPassword);  // names ignore case
    EXPECT_TRUE(app->Initialize(QString()));
    EXPECT_EQ(app->CurrentUser()->UserName(), QStringLiteral("Anna"));
    EXPECT_EQ(app->CurrentUser()->SysAdmin(), 1);
    // An administrator's rights come out as level 1, here for Reporting, without any level having
    // been set for him.
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Reporting")), 1);
}

TEST_F(SecurityTest, RefusedLoginsSayTheSameAndNeverShowThePassword)
{
    addUsersAndSwitchOn();
    startAppExpectingSignIn();
    // A wrong password, an unknown name and empty entries all raise kErrLoginRefused with one
    // identical text, so the message does not reveal which part was wrong.
    const AppError wrong =
        libraryError([&] { app->CurrentUser()->Login(QStringLiteral("Anna"), QStringLiteral("Tulip#Garden8")); },
                     ftora::kErrLoginRefused);
    const AppError unknown =
        libraryError([&] { app->CurrentUser()->Login(QStringLiteral("Zed"), kAnnaPassword); }, ftora::kErrLoginRefused);
    const AppError empty =
        libraryError([&] { app->CurrentUser()->Login(QString(), QString()); }, ftora::kErrLoginRefused);
    EXPECT_EQ(wrong.description(), unknown.description());
    EXPECT_EQ(wrong.description(), empty.description());
    EXPECT_FALSE(wrong.description().contains(QStringLiteral("Tulip")));
    EXPECT_FALSE(unknown.description().contains(QStringLiteral("Tulip")));
    // The refusals left nobody signed in.
    EXPECT_FALSE(app->CurrentUser()->IsSignedIn());
    EXPECT_THROW(app->Initialize(QString()), AppError);
    // The right password typed next gets in.
    app->CurrentUser()->Login(QStringLiteral("Bob"), kBobPassword);
    EXPECT_TRUE(app->Initialize(QString()));
}

TEST_F(SecurityTest, NoPasswordTextAnywhereInTheDatabaseFiles)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Anna"), kAnnaPassword);
    auto s = app->Security();
    s->Users()
        ->Item(QStringLiteral("Bob"))
        ->ChangePassword(QString(), QStringLiteral("Changed*Pw77"), QStringLiteral("Changed*Pw77"));
    s->Save();
    // Resetting app shuts the application down before the files are read back.
    app.reset();

    QByteArray all;
    // Every file of the test folder is read, hidden ones included.
    QDirIterator it(folder(), QDir::Files | QDir::Hidden);
    while (it.hasNext())
        all += testkit::TempFolders::readFile(it.next());
    ASSERT_FALSE(all.isEmpty());
    for (const QString &pw : {kAnnaPassword, kBobPassword, QStringLiteral("Changed*Pw77")}) {
        EXPECT_FALSE(all.contains(pw.toUtf8())) << pw.toStdString();
        // The same text is also searched as the UTF-16 bytes of the QString, in case any column
        // keeps text in that form.
        const QByteArray utf16(reinterpret_cast<const char *>(pw.utf16()), pw.size() * 2);
        EXPECT_FALSE(all.contains(utf16)) << pw.toStdString();
    }
    // The folder does hold password data, but only as Argon2id hash strings.
    EXPECT_TRUE(all.contains("$argon2id$"));

    // Bob's new password works, the old one no longer does.
    startAppExpectingSignIn();
    // After the change only the new password verifies.
    libraryError([&] { app->CurrentUser()->Login(QStringLiteral("Bob"), kBobPassword); }, ftora::kErrLoginRefused);
    app->CurrentUser()->Login(QStringLiteral("Bob"), QStringLiteral("Changed*Pw77"));
    EXPECT_TRUE(app->Initialize(QString()));
}

TEST_F(SecurityTest, SwitchingSignInOnNeedsAnAdministratorWithAPassword)
{
    auto s = app->Security();
    // setEnabled(true) is refused both with no users at all and with only a non-administrator, and
    // Enabled stays false.
    libraryError([&] { s->setEnabled(true); }, ftora::kErrSignInNeedsAdmin);
    s->Users()->Add(QStringLiteral("Bob"), kBobPassword, kBobPassword);  // not an administrator
    libraryError([&] { s->setEnabled(true); }, ftora::kErrSignInNeedsAdmin);
    EXPECT_FALSE(s->Enabled());
    s->Save();
    startApp();  // still switched off: nobody has to sign in
    // With sign-in off, the app runs as the built-in user and no Login is needed.
    EXPECT_TRUE(app->CurrentUser()->IsBuiltIn());
}

TEST_F(SecurityTest, NewUsersStartWithNoRightsAndBadEntriesAreRefused)
{
    auto users = app->Security()->Users();
    // Spaces around the name are trimmed before it is stored.
    auto u = users->Add(QStringLiteral("  Carla "), QStringLiteral("pw"), QStringLiteral("pw"));
    EXPECT_EQ(u->UserName(), QStringLiteral("Carla"));
    EXPECT_EQ(u->SysAdmin(), 0);
    // A new user has eight areas, each at level 3, meaning no rights.
    EXPECT_EQ(u->Permissions()->Count(), 8);
    for (const auto &p : *u->Permissions())
        EXPECT_EQ(p->Level(), 3) << p->AreaName().toStdString();
    // Item by position is 1-based, and the new user comes last.
    EXPECT_EQ(users->Item(users->Count()), u);

    struct Bad {
        const char *name, *pw, *verify;
        int n;
    };
    // The bad entries are: an empty name; "carla", which clashes with Carla without regard to
    // case; a 21-letter name; a verify text that differs; and an empty password. Each raises its
    // own error number.
    for (const Bad &b :
         {Bad{"", "x", "x", ftora::kErrUserName}, Bad{"carla", "x", "x", ftora::kErrUserName},
          Bad{"abcdefghijklmnopqrstu", "x", "x", ftora::kErrUserName},
          Bad{"Dora", "secret1", "secret2", ftora::kErrPasswordMismatch}, Bad{"Dora", "", "", ftora::kErrPassword}}) {
        const AppError e = libraryError(
            [&] { users->Add(QString::fromUtf8(b.name), QString::fromUtf8(b.pw), QString::fromUtf8(b.verify)); }, b.n);
        // The error text must never echo the password that was typed.
        if (qstrlen(b.pw) > 0) {
            EXPECT_FALSE(e.description().contains(QString::fromUtf8(b.pw))) << e.description().toStdString();
        }
    }
    // None of the refused adds left a user behind.
    EXPECT_EQ(users->Count(), 1);
}

TEST_F(SecurityTest, TheSignedInUserAndTheLastAdministratorCannotBeRemovedOrDemoted)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Anna"), kAnnaPassword);
    auto s = app->Security();
    auto users = s->Users();
    // The signed-in user can be neither removed nor demoted, and both attempts raise
    // kErrUserLockOut.
    libraryError([&] { users->Remove(QStringLiteral("Anna")); }, ftora::kErrUserLockOut);
    libraryError([&] { users->Item(QStringLiteral("Anna"))->setSysAdmin(0); }, ftora::kErrUserLockOut);
    EXPECT_EQ(users->Item(QStringLiteral("Anna"))->SysAdmin(), 1);

    // Bob becomes an administrator; then Bob is removed again: fine.
    users->Item(QStringLiteral("Bob"))->setSysAdmin(1);
    // With Bob made an administrator, removing him still leaves Anna, so it is allowed.
    users->Remove(QStringLiteral("Bob"));
    EXPECT_EQ(users->Count(), 1);
    s->Save();
    EXPECT_EQ(app->Security()->Users()->Count(), 1);
}

TEST_F(SecurityTest, TheLastAdministratorIsKeptEvenWhileSignInIsOff)
{
    auto s = app->Security();
    auto carl = s->Users()->Add(QStringLiteral("Carl"), QStringLiteral("pw-c"), QStringLiteral("pw-c"));
    carl->setSysAdmin(1);
    s->Users()->Add(QStringLiteral("Bob"), kBobPassword, kBobPassword);
    // The rule holds while sign-in is off: Carl, as the only administrator, can be neither removed
    // nor demoted.
    libraryError([&] { s->Users()->Remove(QStringLiteral("Carl")); }, ftora::kErrUserLockOut);
    libraryError([&] { carl->setSysAdmin(0); }, ftora::kErrUserLockOut);
    s->Users()->Remove(QStringLiteral("Bob"));  // a plain user may go
    auto dan = s->Users()->Add(QStringLiteral("Dan"), QStringLiteral("pw-d"), QStringLiteral("pw-d"));
    dan->setSysAdmin(1);
    carl->setSysAdmin(0);  // another administrator exists now
    // Once Carl is demoted, Dan is the last administrator and is kept in turn.
    libraryError([&] { s->Users()->Remove(QStringLiteral("Dan")); }, ftora::kErrUserLockOut);
}

TEST_F(SecurityTest, LevelsAreStoredAndALevelOutsideOneToThreeCountsAsNone)
{
    addUsersAndSwitchOn();
    {
        auto db = dao::Database::open(dbPath());
        // Writes an out-of-range level straight into the table, bypassing the classes.
        db->execute(QStringLiteral("UPDATE Permissions SET [Level] = 7 WHERE AreaName = 'Venues'"));
    }
    signInAs(QStringLiteral("Bob"), kBobPassword);
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Events")), 2);
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Contacts")), 1);
    // Accounts was never set, so it stays at 3. The Venues row holding 7 reads as 3, both through
    // GetUserPermission and through the Permissions object.
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Accounts")), 3);
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Venues")), 3);
    EXPECT_EQ(app->CurrentUser()->Permissions()->Item(QStringLiteral("Venues"))->Level(), 3);
}

TEST_F(SecurityTest, AnAdministratorWhoseStoredLevelsAreNoneStillHasFullRights)
{
    auto s = app->Security();
    auto eve = s->Users()->Add(QStringLiteral("Eve"), QStringLiteral("pw-e"), QStringLiteral("pw-e"));
    eve->setSysAdmin(1);  // the permissions dialog leaves the stored levels at 3
    s->setEnabled(true);
    s->Save();
    signInAs(QStringLiteral("Eve"), QStringLiteral("pw-e"));
    EXPECT_EQ(app->CurrentUser()->Permissions()->Item(QStringLiteral("Events"))->Level(), 3);
    // The stored level is still 3, yet GetUserPermission returns 1, because the administrator flag
    // takes precedence over stored levels.
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Events")), 1);
}

TEST_F(SecurityTest, ChangingOnesOwnPasswordNeedsTheOldOne)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Bob"), kBobPassword);
    auto me = app->CurrentUser();
    const AppError e =
        libraryError([&] { me->ChangePassword(QStringLiteral("guess"), QStringLiteral("n3w"), QStringLiteral("n3w")); },
                     ftora::kErrOldPassword);
    // A wrong old password raises kErrOldPassword without echoing the guess.
    EXPECT_FALSE(e.description().contains(QStringLiteral("guess")));
    // With the right old password, the next check that fails is the mismatch between the new
    // password and its repetition.
    libraryError([&] { me->ChangePassword(kBobPassword, QStringLiteral("n3w"), QStringLiteral("n3x")); },
                 ftora::kErrPasswordMismatch);
}

TEST_F(SecurityTest, NoPathStoresAPasswordLongerThanTheSignInBoxTakes)
{
    addUsersAndSwitchOn();
    // 20 characters, which the ASSERT ties to clsUser::kMaxPassword; tooLong has 21.
    const QString longest = QStringLiteral("Tulip#Garden9Tulip#G");
    const QString tooLong = longest + QLatin1Char('x');
    ASSERT_EQ(longest.size(), clsUser::kMaxPassword);
    auto security = app->Security();
    auto users = security->Users();
    const std::function<void(const QString &)> paths[] = {
        [&](const QString &pw) { users->Add(QStringLiteral("Dora"), pw, pw); },
        [&](const QString &pw) { users->Item(QStringLiteral("Bob"))->ChangePassword(QString(), pw, pw); },
    };
    // Each path, adding a user and changing a password with an empty old password, refuses 21
    // characters and then stores 20. The sign-ins below prove that each stored 20-character
    // password verifies.
    for (const auto &store : paths) {
        const AppError e = libraryError([&] { store(tooLong); }, ftora::kErrPassword);
        EXPECT_EQ(e.description(), QStringLiteral("A password can have at most 20 characters."));
        store(longest);
    }
    security->Save();
    for (const char *name : {"Bob", "Dora"}) {
        SCOPED_TRACE(name);
        signInAs(QString::fromLatin1(name), longest);
        EXPECT_EQ(app->CurrentUser()->UserName(), QString::fromLatin1(name));
    }
}

TEST_F(SecurityTest, SavesOfSecurityCompanyOptionsAndCodesNeedAnAdministrator)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Bob"), kBobPassword);

    auto s = app->Security();
    // Even switching sign-in off is a change whose Save needs an administrator.
    s->setEnabled(false);
    libraryError([&] { s->Save(); }, ftora::kErrNoPermission);

    clsCompany company;
    company.Load();
    company.setCompanyName(QStringLiteral("Bob's Bistro"));
    libraryError([&] { company.Save(); }, ftora::kErrNoPermission);

    app->Options()->setTerms(QStringLiteral("Net 10"));
    libraryError([&] { app->Options()->Save(); }, ftora::kErrNoPermission);

    clsSystemCodes codes;
    ASSERT_TRUE(codes.Load(QStringLiteral("TaskPriority")));
    codes.Item(QStringLiteral("Low"))->setValue(QStringLiteral("Lowest"));
    libraryError([&] { codes.Save(); }, ftora::kErrNoPermission);

    // Nothing of it reached the database.
    signInAs(QStringLiteral("Anna"), kAnnaPassword);
    EXPECT_TRUE(app->Security()->Enabled());
    clsCompany again;
    again.Load();
    EXPECT_EQ(again.CompanyName(), QString());
    EXPECT_EQ(app->Options()->Terms(), QString());
    clsSystemCodes codesAgain;
    codesAgain.Load(QStringLiteral("TaskPriority"));
    EXPECT_EQ(codesAgain.Item(QStringLiteral("Low"))->Value(), QStringLiteral("Low"));
}

TEST_F(SecurityTest, ASavedSecurityChangeReachesTheSignedInUser)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Anna"), kAnnaPassword);
    auto s = app->Security();
    s->Users()->Item(QStringLiteral("Anna"))->Permissions()->Item(QStringLiteral("Events"))->setLevel(2);
    // Changing another security object does not touch the CurrentUser object until Save, and Save
    // passes the change on.
    EXPECT_EQ(app->CurrentUser()->Permissions()->Item(QStringLiteral("Events"))->Level(), 3);
    s->Save();
    EXPECT_EQ(app->CurrentUser()->Permissions()->Item(QStringLiteral("Events"))->Level(), 2);
}

TEST_F(SecurityTest, ChangingTheCurrentUserObjectRaisesNoRight)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Bob"), kBobPassword);
    auto me = app->CurrentUser();
    // These changes are made to the signed-in user's own object.
    me->setSysAdmin(1);
    me->Permissions()->Item(QStringLiteral("Events"))->setLevel(1);

    // GetUserPermission ignores those in-memory changes: Events is still 2 and Reporting still 3.
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Events")), 2);
    EXPECT_EQ(GetUserPermission(*app, QStringLiteral("Reporting")), 3);
    // The account is inserted with plain SQL so the event can refer to it. The event's ApplyEdit
    // is then refused for a read-only user.
    app->database().execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('SNK', 'Sneaky')"));
    clsEvent event;
    event.setEventName(QStringLiteral("Sneaky"));
    event.setEventDate(QStringLiteral("12/30/2026"));
    event.setAccountID(QStringLiteral("SNK"));
    libraryError([&] { event.ApplyEdit(); }, ftora::kErrNoPermission);

    auto s = app->Security();
    s->Users()->Item(QStringLiteral("Bob"))->setSysAdmin(1);
    // Nor can the user make himself an administrator through a security object; after Anna signs
    // in, the stored flag is still 0.
    libraryError([&] { s->Save(); }, ftora::kErrNoPermission);
    signInAs(QStringLiteral("Anna"), kAnnaPassword);
    EXPECT_EQ(app->Security()->Users()->Item(QStringLiteral("Bob"))->SysAdmin(), 0);
}

// Two workstations each change a security object read before the other saved.
TEST_F(SecurityTest, TwoSecurityObjectsCannotTogetherLeaveNoAdministrator)
{
    struct Case {
        const char *name;
        std::function<void(clsSecurity &)> second;
        int error;
    };
    const Case cases[] = {
        {"remove the other administrator and switch sign-in on",
         [](clsSecurity &s) {
             s.Users()->Remove(QStringLiteral("A2"));
             s.setEnabled(true);
         },
         ftora::kErrUserLockOut},
        {"demote the other administrator",
         [](clsSecurity &s) { s.Users()->Item(QStringLiteral("A2"))->setSysAdmin(0); }, ftora::kErrUserLockOut},
    };
    // Both cases use one database. Each first makes sure A1 and A2 exist as administrators, adding
    // only whichever is missing. The first object then removes A1 and saves. The second object,
    // read before that save, tries a change that would leave no administrator.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto s = app->Security();
            for (const QString &name : {QStringLiteral("A1"), QStringLiteral("A2")})
                if (!s->Users()->Exists(name))
                    s->Users()->Add(name, kAnnaPassword, kAnnaPassword)->setSysAdmin(1);
            s->Save();
        }
        auto first = app->Security();
        auto second = app->Security();
        first->Users()->Remove(QStringLiteral("A1"));
        first->Save();
        libraryError(
            [&] {
                c.second(*second);
                second->Save();
            },
            c.error);

        // Sign-in is still off and A2 is still an administrator, so the refused save wrote none of
        // its changes.
        auto now = app->Security();
        EXPECT_FALSE(now->Enabled());
        ASSERT_TRUE(now->Users()->Exists(QStringLiteral("A2")));
        EXPECT_EQ(now->Users()->Item(QStringLiteral("A2"))->SysAdmin(), 1);
    }
}

TEST_F(SecurityTest, ASecurityObjectReadBeforeAnotherSaveDoesNotUndoIt)
{
    addUsersAndSwitchOn();
    signInAs(QStringLiteral("Anna"), kAnnaPassword);
    auto first = app->Security();
    auto second = app->Security();
    first->setEnabled(false);
    first->Save();
    // The second object changes a level only; the sign-in switch stays as the first left it.
    second->Users()->Item(QStringLiteral("Bob"))->Permissions()->Item(QStringLiteral("Venues"))->setLevel(1);
    // The second object writes only what it changed, not its whole stale copy, so the first save's
    // switch survives.
    second->Save();
    EXPECT_FALSE(app->Security()->Enabled());
}

// The other tests hash at the smallest cost; the program itself hashes at libsodium's
// interactive cost (64 MiB, two passes), and such a hash verifies.
TEST_F(SecurityTest, PasswordsAreHashedAtTheRealCost)
{
    // The lowest test cost is switched off for this one hash only and restored at once, so later
    // tests keep hashing quickly.
    ftora::usePasswordCostForTests(false);
    const QString hash = ftora::hashPassword(kAnnaPassword);
    ftora::usePasswordCostForTests(true);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_TRUE(hash.contains(QStringLiteral("m=65536,t=2,"))) << hash.toStdString();
    // A hash made at the real cost verifies its own password and rejects a different one.
    EXPECT_TRUE(ftora::verifyPassword(hash, kAnnaPassword));
    EXPECT_FALSE(ftora::verifyPassword(hash, kBobPassword));
}

}  // namespace
