#include "tests/dbconvert/DbFixture.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "dbconvert/SchemaToolkit.h"
#include "dbconvert/UpdateSteps.h"
#include "dbconvert/modUpdate.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testkit::oldversions;
using modUpdate::Outcome;

namespace {

const QString kCorrupt = QStringLiteral("This file is either corrupt or not a FEASTORA database.\n"
                                        "Please contact BRONVALE Technical Support for assistance.\n\nError Number: ");
const QString kTitle = QStringLiteral("FEASTORA Database Update");

}  // namespace

TEST(CommandLineTest, FollowsTheFirstCapitalS)
{
    using modUpdate::CommandLine;
    const struct {
        const char *line;
        CommandLine::Mode mode;
        const char *path;
    } cases[] = {
        {"", CommandLine::Window, ""},
        {"/s /data/ftora700.mdb", CommandLine::Window, ""},
        {"abc", CommandLine::Window, ""},
        {"/S /data/ftora700.mdb", CommandLine::Silent, "/data/ftora700.mdb"},
        {"-S\"/data/my db.mdb\"", CommandLine::Silent, "/data/my db.mdb\""},
        {"/S a", CommandLine::Silent, "a"},
        {"x/S  two", CommandLine::Silent, " two"},
        {"aaaaS", CommandLine::Silent, ""},
        {"XS", CommandLine::Nothing, ""},
        {"S", CommandLine::Nothing, ""},
        {"/Sx", CommandLine::Nothing, ""},
    };
    for (const auto &c : cases) {
        const CommandLine parsed = modUpdate::ParseCommandLine(QString::fromLatin1(c.line));
        EXPECT_EQ(parsed.mode, c.mode) << c.line;
        EXPECT_EQ(parsed.path, QString::fromLatin1(c.path)) << c.line;
    }
    char program[] = "schemora", a1[] = "/S", a2[] = "/data/x.mdb";
    char *argv[] = {program, a1, a2};
    EXPECT_EQ(modUpdate::JoinArguments(3, argv), QStringLiteral("/S /data/x.mdb"));
    EXPECT_EQ(modUpdate::ExitStatus(Outcome::Updated), 0);
    EXPECT_EQ(modUpdate::ExitStatus(Outcome::UpToDate), 0);
    EXPECT_NE(modUpdate::ExitStatus(Outcome::Failed), 0);
    EXPECT_NE(modUpdate::ExitStatus(Outcome::Cancelled), 0);
}

class DriverTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        clock.set(2026, 3, 2, 10, 0, 0);
        testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    }
    QString live() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }
    QStringList programFiles() const
    {
        // The engine's lock file aside.
        QStringList files = QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        files.removeIf([](const QString &f) { return f.endsWith(QStringLiteral(".lck")); });
        return files;
    }
};

TEST_F(DriverTest, LeavesAnUpToDateFileUntouched)
{
    dao::schema::createNewDatabase(live());
    const QByteArray before = testkit::TempFolders::readFile(live());
    const QStringList files = programFiles();
    boxes.expect(QStringLiteral("The database is up to date.")).title(kTitle).icon(vb::vbInformation);
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::UpToDate);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
    EXPECT_EQ(programFiles(), files);  // no backup, no temporary file
}

TEST_F(DriverTest, AFileElsewhereThatIsUpToDateIsNotCopied)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    dao::schema::createNewDatabase(other);
    build(live(), Version::V330);
    const QByteArray before = testkit::TempFolders::readFile(live());
    boxes.expect(QStringLiteral("The database is up to date."));
    EXPECT_EQ(modUpdate::UpdateDatabase(other), Outcome::UpToDate);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
}

TEST_F(DriverTest, VersionsItDoesNotKnowChangeNothing)
{
    for (const char *version : {"4.00", "", "3.1"}) {
        QFile::remove(live());
        build(live(), Version::V330);
        {
            auto db = dao::Database::open(live());
            db->execute(QStringLiteral("UPDATE Master SET Version = ?"), {QString::fromLatin1(version)});
        }
        const QByteArray before = testkit::TempFolders::readFile(live());
        boxes.expect(QStringLiteral("This database cannot be updated: its version is not one that this program knows."))
            .title(kTitle);
        EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Failed) << version;
        EXPECT_EQ(testkit::TempFolders::readFile(live()), before) << version;
        EXPECT_FALSE(QFileInfo::exists(folders.programFile(QStringLiteral("ftora700.bak")))) << version;
    }
}

TEST_F(DriverTest, AFileWithoutVersionGetsTheCorruptFileMessageOnly)
{
    {
        auto db = dao::Database::create(live());
        dao::TableDef t = db->createTableDef(QStringLiteral("Other"));
        t.fields().append(t.createField(QStringLiteral("Name"), dao::dbText, 10));
        db->tableDefs().append(t);
    }
    const QByteArray before = testkit::TempFolders::readFile(live());
    boxes.expect(kCorrupt + QStringLiteral("3078")).title(kTitle).icon(vb::vbCritical);
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Failed);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
    EXPECT_FALSE(QFileInfo::exists(folders.programFile(QStringLiteral("ftora700.bak"))));
}

TEST_F(DriverTest, AMissingFileIsReportedAndNothingIsWritten)
{
    boxes
        .expectContaining(QStringLiteral("An error has ocurred in this application.\n"
                                         "Please record the following information for technical support.\n\n"))
        .icon(vb::vbInformation);
    EXPECT_EQ(modUpdate::UpdateDatabase(folders.root() + QStringLiteral("/missing.mdb")), Outcome::Failed);
    EXPECT_TRUE(programFiles() == QStringList{QStringLiteral("Docs500.txt")});
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].prompt.endsWith(QStringLiteral("\nError number: 3024\n")));
}

TEST_F(DriverTest, KeepsAnEarlierBackupUnderTheTimeOfTheRun)
{
    build(live(), Version::V520);
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("ftora700.bak")), "earlier backup");
    const QByteArray original = testkit::TempFolders::readFile(live());
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Updated);
    EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700.bak"))), original);
    EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700-20260302-100000.bak"))),
              QByteArray("earlier backup"));
}

TEST_F(DriverTest, RecognisesTheLiveFileByIdentityNotByName)
{
    build(live(), Version::V520);
    // Another name for the same file is the live database: a backup, no question.
    const QString link = folders.root() + QStringLiteral("/link.mdb");
    ASSERT_TRUE(QFile::link(live(), link));
    EXPECT_EQ(modUpdate::UpdateDatabase(link), Outcome::Updated);
    EXPECT_TRUE(QFileInfo::exists(folders.programFile(QStringLiteral("ftora700.bak"))));
    // A path that differs only in letter case is another file on this system.
    EXPECT_FALSE(modUpdate::SameFile(live(), folders.programFile(QStringLiteral("FTORA700.MDB"))));
}

TEST_F(DriverTest, CopiesAnotherFileOverTheLiveDatabaseAfterConfirmation)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    const QByteArray source = testkit::TempFolders::readFile(other);
    build(live(), Version::V520);
    const QByteArray liveBefore = testkit::TempFolders::readFile(live());
    const QString question = QStringLiteral("An existing FEASTORA version 7.00 database was found.\n"
                                            "Running update will replace this database.\n\n"
                                            "ALL DATA IN THE EXISITNG DATABASE WILL BE LOST!\n\nPress OK to continue.");
    boxes.expect(question)
        .title(kTitle)
        .buttons(vb::vbOKCancel)
        .icon(vb::vbInformation)
        .defaultButton(2)
        .answer(vb::vbCancel);
    EXPECT_EQ(modUpdate::UpdateDatabase(other), Outcome::Cancelled);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), liveBefore);

    boxes.expect(question).answer(vb::vbOK);
    EXPECT_EQ(modUpdate::UpdateDatabase(other), Outcome::Updated);
    EXPECT_EQ(testkit::TempFolders::readFile(other), source);  // the chosen file stays as it was
    auto db = dao::Database::open(live());
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
}

TEST_F(DriverTest, CopiesWithoutAQuestionWhenThereIsNoLiveDatabase)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    EXPECT_EQ(modUpdate::UpdateDatabase(other), Outcome::Updated);
    EXPECT_TRUE(QFileInfo::exists(live()));
}

TEST_F(DriverTest, ReportsProgressWithinEachStep)
{
    build(live(), Version::V500);
    QList<int> reported;
    modUpdate::SetProgressSink([&reported](int p) { reported << p; });
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Updated);
    modUpdate::SetProgressSink({});
    EXPECT_EQ(reported, (QList<int>{5, 25, 50, 65, 90, 100, 100}));
}

// The first two steps on a "3.00" file: food totals, documents and the
// quantity as a floating-point number.
TEST_F(DriverTest, StepsFrom300To330)
{
    build(live(), Version::V300);
    auto db = dao::Database::open(live(), dao::OpenMode::Exclusive);
    for (const char *version : {"3.00", "3.20"}) {
        dao::Transaction tx(*db);
        modUpdate::RunStep(*db, QString::fromLatin1(version), {});
        tx.commit();
    }
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("3.30"));
    const struct {
        int event;
        double food, beverage, rental, misc;
    } totals[] = {
        {1, 1100, 0, 0, 0},  // per person, estimated count: 20 x 50 + 100
        {2, 900, 0, 0, 0},  // per person, guaranteed count: 20 x 40 + 100
        {3, 0, 0, 0, 0},  // per person without a count: other food not added
        {4, 75, 10, 40, 0},  // itemised, lines in b and c: other food only
        {5, 0, 11, 12, 13},  // itemised without lines: totals unchanged
        {6, 100, 8, 20, 17},  // per person with lines; no other food counts as 0
        {7, 75, 0, 0, 20},  // itemised food lines, no other food
        {8, 100, 0, 0, 0},  // other food 0
    };
    for (const auto &t : totals) {
        SCOPED_TRACE(t.event);
        auto rs = db->openRecordset(QStringLiteral("SELECT FoodTotal, BevTotal, RentalTotal, MiscTotal FROM EventHeader"
                                                   " WHERE EvNmbr = ?"),
                                    {t.event});
        ASSERT_FALSE(rs->eof());
        EXPECT_DOUBLE_EQ(dbtest::number(rs->value(0)), t.food) << t.event;
        EXPECT_DOUBLE_EQ(dbtest::number(rs->value(1)), t.beverage) << t.event;
        EXPECT_DOUBLE_EQ(dbtest::number(rs->value(2)), t.rental) << t.event;
        EXPECT_DOUBLE_EQ(dbtest::number(rs->value(3)), t.misc) << t.event;
    }
    dao::Fields events = db->tableDefs().item(QStringLiteral("EventHeader")).fields();
    EXPECT_EQ(events.item(QStringLiteral("FoodTotal")).ordinalPosition() + 1,
              events.item(QStringLiteral("BevTotal")).ordinalPosition());
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Count(*) FROM ItemSelections WHERE Taxable = 0")).toInt(), 4);
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Count(*) FROM Documents")).toInt(), 14);
    EXPECT_EQ(
        dbtest::scalar(*db, QStringLiteral("SELECT DocumentType FROM Documents WHERE FileName = 'menu.fad'")).toInt(),
        6);
    EXPECT_EQ(
        dbtest::scalar(*db, QStringLiteral("SELECT Details FROM Documents WHERE FileName = 'delivery.far'")).toString(),
        QStringLiteral("Lists day's events in log format for delivery overview"));
    dao::Field qty = db->tableDefs().item(QStringLiteral("EventItems")).fields().item(QStringLiteral("Qty"));
    EXPECT_EQ(qty.type(), int(dao::dbDouble));
    EXPECT_EQ(qty.defaultValue(), QStringLiteral("0"));
    EXPECT_EQ(qty.ordinalPosition(), 6);
}

namespace {

// A disk that fills up: no file this process writes may grow past `bytes`
// while it lives (the write fails instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

}  // namespace

// The steps have committed when the final compaction runs out of space: the
// database is updated and usable, the user is warned, the run counts as done
// and no temporary file stays behind.
TEST_F(DriverTest, AFailedCompactionAfterTheStepsIsAWarning)
{
    build(live(), Version::V500);
    modUpdate::SetCompactor([](const QString &source, const QString &target) {
        FileSizeLimit full(4096);
        dao::Database::compact(source, target);
    });
    boxes
        .expectContaining(QStringLiteral("The database has been updated and can be used, but it could not be "
                                         "compacted:\n"))
        .title(kTitle)
        .icon(vb::vbExclamation);
    const Outcome outcome = modUpdate::UpdateDatabase(live());
    modUpdate::SetCompactor({});
    EXPECT_EQ(outcome, Outcome::Updated);
    EXPECT_EQ(modUpdate::ExitStatus(outcome), 0);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(
        programFiles(),
        (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.bak"), QStringLiteral("ftora700.mdb")}));
    auto db = dao::Database::open(live());
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
}

namespace {

// Another process with the database open the way a desk of the main program has it: a shared
// open with its session marker, until the holder is let go.
class Desk {
public:
    explicit Desk(const QString &path)
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            char c = 0;
            try {
                auto db = dao::Database::open(path, dao::OpenMode::Shared);
                c = 1;
                (void)!::write(m_ready[1], &c, 1);
                (void)!::read(m_release[0], &c, 1);
                db->close();
            } catch (...) {
                (void)!::write(m_ready[1], &c, 1);
            }
            _exit(0);
        }
        char c = 0;
        m_open = m_child > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 1;
    }
    ~Desk()
    {
        if (m_child > 0) {
            char c = 1;
            (void)!::write(m_release[1], &c, 1);
            int status = 0;
            ::waitpid(m_child, &status, 0);
        }
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            if (fd >= 0)
                ::close(fd);
    }
    bool open() const { return m_open; }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_open = false;
};

const QString kInUse =
    QStringLiteral("is in use.\nClose every FEASTORA program that uses it, then run the update again."
                   "\n\nNothing has been changed.");
const QString kQuestion = QStringLiteral("An existing FEASTORA version 7.00 database was found.\n"
                                         "Running update will replace this database.\n\n"
                                         "ALL DATA IN THE EXISITNG DATABASE WILL BE LOST!\n\nPress OK to continue.");

}  // namespace

// While a desk has the live database open, another file is not copied over it: the live file
// stays byte for byte, no backup or temporary file appears, and the message says why. Also
// when the desk's lock file was deleted, and when the desk opened it while the question was up.
TEST_F(DriverTest, ALiveDatabaseInUseIsNeverReplaced)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    build(live(), Version::V520);
    const QByteArray liveBefore = testkit::TempFolders::readFile(live());
    const QByteArray otherBefore = testkit::TempFolders::readFile(other);
    const QStringList filesBefore = programFiles();
    const QString lock = live() + QStringLiteral(".lck");
    enum When {
        DeskOpen,
        LockFileDeleted,
        OpenedDuringTheQuestion
    };
    for (const When when : {DeskOpen, LockFileDeleted, OpenedDuringTheQuestion}) {
        SCOPED_TRACE(int(when));
        std::unique_ptr<Desk> desk;
        QStringList prompts;
        if (when == OpenedDuringTheQuestion) {
            ui::setMessageBoxHook([&](const ui::MessageBoxRequest &r) {
                prompts << r.prompt;
                if (r.prompt == kQuestion)
                    desk = std::make_unique<Desk>(live());
                return int(vb::vbOK);
            });
        } else {
            desk = std::make_unique<Desk>(live());
            ASSERT_TRUE(desk->open());
            if (when == LockFileDeleted) {
                ASSERT_TRUE(QFile::remove(lock));
            }
            boxes.expectContaining(kInUse).title(kTitle).icon(vb::vbExclamation);
        }
        EXPECT_EQ(modUpdate::UpdateDatabase(other), Outcome::Failed);
        if (when == OpenedDuringTheQuestion) {
            ASSERT_TRUE(desk && desk->open());
            ASSERT_EQ(prompts.size(), 2);
            EXPECT_EQ(prompts[0], kQuestion);
            EXPECT_TRUE(prompts[1].endsWith(kInUse)) << prompts[1].toStdString();
        }
        EXPECT_EQ(testkit::TempFolders::readFile(live()), liveBefore);
        EXPECT_EQ(testkit::TempFolders::readFile(other), otherBefore);
        QStringList files = programFiles();
        files.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.s-")); });
        EXPECT_EQ(files, filesBefore);
        desk.reset();
    }
}

// The exclusive open of the live database itself refuses while a desk has it open, even
// when the desk's lock file was deleted: no backup is written.
TEST_F(DriverTest, AnUpdateInPlaceWaitsForTheDesksEvenWithoutTheirLockFile)
{
    build(live(), Version::V520);
    const QByteArray before = testkit::TempFolders::readFile(live());
    Desk desk(live());
    ASSERT_TRUE(desk.open());
    ASSERT_TRUE(QFile::remove(live() + QStringLiteral(".lck")));
    boxes.expectContaining(QStringLiteral("file already in use.")).title(kTitle);
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Failed);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
    EXPECT_FALSE(QFileInfo::exists(folders.programFile(QStringLiteral("ftora700.bak"))));
}

// What a run killed in its final compaction left behind is removed by the next run; another
// file of the folder is not.
TEST_F(DriverTest, RemovesTheLeftoversOfAKilledCompaction)
{
    build(live(), Version::V520);
    const QStringList leftovers = {QStringLiteral(".ftora700.mdb.compact0.tmp"),
                                   QStringLiteral(".ftora700.mdb.compact0.tmp-journal"),
                                   QStringLiteral(".ftora700.mdb.compact3.tmp")};
    for (const QString &name : leftovers)
        testkit::TempFolders::writeFile(folders.programFile(name), "left behind");
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral(".other.mdb.compact0.tmp")), "not ours");
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Updated);
    EXPECT_EQ(programFiles(),
              (QStringList{QStringLiteral(".other.mdb.compact0.tmp"), QStringLiteral("Docs500.txt"),
                           QStringLiteral("ftora700.bak"), QStringLiteral("ftora700.mdb")}));
}

// A backup the disk has no room for says so; nothing else is written and no step runs.
TEST_F(DriverTest, ABackupWithoutRoomSaysWhy)
{
    build(live(), Version::V520);
    const QByteArray before = testkit::TempFolders::readFile(live());
    boxes
        .expectContaining(QStringLiteral("ftora700.bak' cannot be written: Not enough space on disk.\n"
                                         "Error number: 3026\n"))
        .title(kTitle);
    Outcome outcome;
    {
        FileSizeLimit full(4096);
        outcome = modUpdate::UpdateDatabase(live());
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
    EXPECT_EQ(programFiles(), (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.mdb")}));
}
