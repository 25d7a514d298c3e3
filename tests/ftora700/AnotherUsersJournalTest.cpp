// A desk's save beside a journal that another user's desk left (killed before its commit): an
// ordinary user's desk, in a process of its own, saves an event with its lines as if the journal
// were not there, never touches the journal of a save under way at another desk, and where the
// folder keeps the journal to its owner says so and what to do.

#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsEvent.h"
#include "ftora700/clsEventItem.h"
#include "tests/support/OrdinaryUser.h"

#include <QThread>

#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

Currency dollars(int n)
{
    return Currency::fromRaw(std::int64_t(n) * Currency::kScale);
}

// The test and a child it forked take turns: the child tells where it is, and at a point waits
// until the test lets it go on.
class Baton {
public:
    Baton() { m_ok = ::pipe(m_up) == 0 && ::pipe(m_down) == 0; }
    ~Baton()
    {
        for (int fd : {m_up[0], m_up[1], m_down[0], m_down[1]})
            if (fd >= 0)
                ::close(fd);
    }
    Baton(const Baton &) = delete;
    Baton &operator=(const Baton &) = delete;
    bool ok() const { return m_ok; }
    // Each side keeps its own ends, so that a side that ends is seen as ended.
    void inChild() { closeEnds(m_up[0], m_down[1]); }
    void inTest() { closeEnds(m_up[1], m_down[0]); }
    // The child: tells, and with `wait` waits for the test's word.
    void tell(bool wait)
    {
        char c = 't';
        (void)!::write(m_up[1], &c, 1);
        if (wait)
            (void)!::read(m_down[0], &c, 1);
    }
    // The test: waits until the child tells (false: it ended first), or lets it go on.
    bool told()
    {
        char c = 0;
        return ::read(m_up[0], &c, 1) == 1;
    }
    void go()
    {
        const char c = 'g';
        (void)!::write(m_down[1], &c, 1);
    }

private:
    void closeEnds(int &a, int &b)
    {
        ::close(a);
        ::close(b);
        a = b = -1;
    }
    int m_up[2] = {-1, -1};
    int m_down[2] = {-1, -1};
    bool m_ok = false;
};

class AnotherUsersJournalTest : public LibraryDb {
protected:
    QString journal() const { return dbPath() + QStringLiteral("-journal"); }
    // Leaves the journal of another user's desk killed before its commit, which this desk's user
    // may read and not write.
    bool leaveStrangersJournal()
    {
        const QByteArray name = QFile::encodeName(journal());
        return testkit::leaveJournalWithoutSave(dbPath()) > 0
            && ::chown(name.constData(), testkit::kOtherUser, testkit::kOtherUser) == 0
            && ::chmod(name.constData(), 0644) == 0;
    }
    // The events the desk saved, each with its line where it had one.
    int storedEvents(bool line)
    {
        return dao::Database::open(dbPath())
            ->openRecordset(line ? QStringLiteral("SELECT Count(*) FROM Events e INNER JOIN EventItems i ON "
                                                  "i.EventNum = e.EventNum WHERE e.EventName = 'Dinner' AND "
                                                  "i.Description = 'Soup'")
                                 : QStringLiteral("SELECT Count(*) FROM Events WHERE EventName = 'Dinner'"))
            ->value(0)
            .toInt();
    }
};

}  // namespace

TEST_F(AnotherUsersJournalTest, AnOrdinaryUsersDeskSavesPastItOrSaysWhatToDo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "no other user can be taken on here";
    enum When {
        BeforeTheDeskStarts,
        WhileTheDeskIsOpen,
        AnotherDeskIsSaving,  // the journal of its save under way
    };
    enum Folder {
        Own,
        KeepsToOwners,  // the super-user's, with the sticky bit
        SharedWithTheOther,  // the other desk's user writes the folder and the database through their group
    };
    // The first write refuses: the event's save, or the numbering of a line added to it.
    const QString refusal =
        QStringLiteral("%2 failed: The file '%1-journal' is left beside the database '%1' and cannot be removed "
                       "while it belongs to another user. Ask the owner of that journal to remove it, or the owner of "
                       "the folder to let others remove its files, then try again.")
            .arg(dbPath());
    const struct {
        const char *what;
        When when;
        Folder folder;
        bool line;  // the event has a line
        QString first;  // what the first save says; empty: saved
    } cases[] = {
        {"left before the desk started", BeforeTheDeskStarts, Own, true, {}},
        {"left while the desk was open", WhileTheDeskIsOpen, Own, true, {}},
        {"in a folder that keeps it to its owner", BeforeTheDeskStarts, KeepsToOwners, false,
         refusal.arg(QStringLiteral("Saving the event"))},
        {"in a folder that keeps it to its owner, a line added", BeforeTheDeskStarts, KeepsToOwners, true,
         refusal.arg(QStringLiteral("Numbering the new line"))},
        {"of a save under way at another desk", AnotherDeskIsSaving, SharedWithTheOther, true, {}},
    };
    const QString saved = QStringLiteral("saved");
    const QString report = folders.root() + QStringLiteral("/report%1.txt");
    const QByteArray program = QFile::encodeName(folder());
    app.reset();
    const QByteArray pristine = testkit::TempFolders::readFile(dbPath());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempFolders::writeFile(dbPath(), pristine);
        QFile::remove(report.arg(1));
        QFile::remove(report.arg(2));
        const bool shared = c.folder == SharedWithTheOther;
        ASSERT_TRUE(testkit::giveTree(folders.root(), testkit::kOrdinaryUser,
                                      shared ? testkit::kOtherUser : testkit::kOrdinaryUser));
        ASSERT_EQ(::chmod(QFile::encodeName(folders.root()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dbPath()).constData(), shared ? 0664 : 0644), 0);
        if (c.folder == KeepsToOwners) {
            ASSERT_EQ(::chown(program.constData(), 0, 0), 0);
        }
        ASSERT_EQ(::chmod(program.constData(), c.folder == KeepsToOwners ? 01777 : shared ? 0775 : 0755), 0);
        if (c.when == BeforeTheDeskStarts) {
            ASSERT_TRUE(leaveStrangersJournal());
        }

        Baton desk;
        ASSERT_TRUE(desk.ok());
        const pid_t deskChild = testkit::forkChild([&] {
            desk.inChild();
            if (!testkit::becomeUser(testkit::kOrdinaryUser, testkit::kOrdinaryUser))
                return 2;
            clsApplication app;
            if (!app.Initialize(QString()))
                return 3;
            desk.tell(true);  // open
            for (int round = 1; round <= 2; ++round) {
                desk.tell(false);  // saving
                QString said = saved;
                try {
                    clsEvent ev;
                    ev.setEventName(QStringLiteral("Dinner"));
                    ev.setEventDate(QStringLiteral("12/24/2026"));
                    if (!ev.ChangeAccount(acme))
                        return 4;
                    if (c.line)
                        ev.FoodItems().Add(QStringLiteral("Soup"), QStringLiteral("az"), {}, {}, {}, dollars(4), 10, 0);
                    ev.ApplyEdit();
                } catch (const AppError &e) {
                    said = e.description();
                }
                testkit::TempFolders::writeFile(report.arg(round), said.toUtf8());
                if (said == saved || c.first.isEmpty())
                    break;
                desk.tell(true);  // refused: once more when the test says
            }
            return 0;
        });
        ASSERT_GE(deskChild, 0);
        desk.inTest();
        ASSERT_TRUE(desk.told()) << "the desk did not start";
        std::optional<Baton> other;
        pid_t otherChild = -1;
        if (c.when == WhileTheDeskIsOpen) {
            EXPECT_TRUE(leaveStrangersJournal());
        } else if (c.when == AnotherDeskIsSaving) {
            // Another user's desk in the middle of a save: its journal holds no save yet, and its
            // user's group alone may write it.
            other.emplace();
            ASSERT_TRUE(other->ok());
            otherChild = testkit::forkChild([&] {
                other->inChild();
                if (!testkit::becomeUser(testkit::kOtherUser, testkit::kOtherUser))
                    return 2;
                auto db = dao::Database::open(dbPath());
                db->beginWriteTrans();
                db->execute(
                    QStringLiteral("INSERT INTO Accounts (AccountID, AccountName, Type) VALUES ('OTH', 'Other', 0)"));
                struct stat before {};
                if (::stat(QFile::encodeName(journal()).constData(), &before) != 0)
                    return 3;
                other->tell(true);  // saving; commits when the test says
                struct stat after {};
                const bool kept = ::stat(QFile::encodeName(journal()).constData(), &after) == 0
                    && after.st_ino == before.st_ino && after.st_size >= before.st_size;
                db->commitTrans();
                return kept ? 0 : 1;
            });
            ASSERT_GE(otherChild, 0);
            other->inTest();
            ASSERT_TRUE(other->told()) << "the other desk did not begin its save";
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(journal()).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, testkit::kOtherUser);
            EXPECT_EQ(st.st_mode & 0777, 0664u);
            EXPECT_EQ(testkit::TempFolders::readFile(journal()).left(1), QByteArray(1, '\0'));
        }
        desk.go();
        ASSERT_TRUE(desk.told()) << "the desk ended before its save";
        if (other) {
            // The desk meets the other desk's save under way for a while, then that save commits.
            QThread::msleep(1000);
            other->go();
            const std::optional<int> status = testkit::reapChild(otherChild, 60000);
            ASSERT_TRUE(status.has_value());
            EXPECT_TRUE(testkit::childExitedWith(*status, 0)) << "1: its journal was taken away during its save";
        }
        if (!c.first.isEmpty() && desk.told()) {
            // Refused: the journal is where its owner left it, and nothing was saved.
            EXPECT_TRUE(QFileInfo::exists(journal()));
            EXPECT_EQ(storedEvents(false), 0);
            EXPECT_TRUE(QFile::remove(journal()));  // its owner removes it
            desk.go();
        }
        const std::optional<int> status = testkit::reapChild(deskChild, 120000);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(testkit::childExitedWith(*status, 0)) << "2: no ordinary user; 3: no start; 4: no account";
        EXPECT_EQ(testkit::TempFolders::readFile(report.arg(1)).toStdString(),
                  (c.first.isEmpty() ? saved : c.first).toStdString());
        if (!c.first.isEmpty()) {
            EXPECT_EQ(QString::fromUtf8(testkit::TempFolders::readFile(report.arg(2))), saved);
        }
        EXPECT_FALSE(QFileInfo::exists(journal()));
        EXPECT_EQ(testkit::sqlite(dbPath(), QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        EXPECT_EQ(storedEvents(c.line), 1);
        if (other) {
            EXPECT_EQ(
                testkit::sqlite(dbPath(), QStringLiteral("SELECT count(*) FROM Accounts WHERE AccountID = 'OTH';")),
                QStringLiteral("1"));
        }
        ASSERT_EQ(::chmod(program.constData(), 0755), 0);
    }
}
