#include "tests/dbconvert/DbFixture.h"
#include "tests/support/OldVersions.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SqliteWriteFault.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/FileNames.h"
#include "dao/schema/NewDatabase.h"
#include "dbconvert/SchemaToolkit.h"
#include "dbconvert/UpdateSteps.h"
#include "dbconvert/modUpdate.h"
#include "platform/ui/MessageBox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testkit::oldversions;
using modUpdate::Outcome;

namespace {

const QString kCorrupt = QStringLiteral("This file is either corrupt or not a FEASTORA database.\n"
                                        "Please contact BRONVALE Technical Support for assistance.\n\nError Number: ");
const QString kTitle = QStringLiteral("FEASTORA Database Update");

Options extraEvents(int count)
{
    Options options;
    options.extraEvents = count;
    return options;
}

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

    // Where the backup is a link, in a folder whose name holds what looks like a placeholder, and
    // a backup of the same second is there already: the names are kept as they are.
    const QString odd = folders.root() + QStringLiteral("/a%3 b%4");
    QDir().mkpath(odd);
    testkit::TempFolders::writeFile(odd + QStringLiteral("/ftora700.bak"), "second backup");
    testkit::TempFolders::writeFile(odd + QStringLiteral("/ftora700-20260302-100000.bak"), "same second");
    QFile::remove(folders.programFile(QStringLiteral("ftora700.bak")));
    ASSERT_TRUE(
        QFile::link(odd + QStringLiteral("/ftora700.bak"), folders.programFile(QStringLiteral("ftora700.bak"))));
    QFile::remove(live());
    build(live(), Version::V520);
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Updated);
    EXPECT_EQ(QDir(odd).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("ftora700-20260302-100000-2.bak"),
                           QStringLiteral("ftora700-20260302-100000.bak"), QStringLiteral("ftora700.bak")}));
    EXPECT_EQ(testkit::TempFolders::readFile(odd + QStringLiteral("/ftora700-20260302-100000-2.bak")),
              QByteArray("second backup"));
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
    EXPECT_FALSE(dao::sameFile(live(), folders.programFile(QStringLiteral("FTORA700.MDB"))));
}

// A program folder named with ".." after a folder link is the folder the system reaches there:
// the update converts the database in it and writes the backup beside it, whichever name of it is
// chosen, and makes nothing where the name with its ".." taken out as text would point.
TEST_F(DriverTest, AProgramFolderNamedWithDotDotAfterAFolderLinkIsTheOneTheSystemReaches)
{
    const QString root = folders.root();
    const QString real = root + QStringLiteral("/real/prog");
    ASSERT_TRUE(testkit::layDotDotAfterALink(root));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString named = root + QStringLiteral("/pointer/../prog");
    testkit::ScopedEnv home("FEASTORA_HOME", named);
    for (const QString &chosen : {named + QStringLiteral("/ftora700.mdb"), real + QStringLiteral("/ftora700.mdb")}) {
        SCOPED_TRACE(chosen.toStdString());
        QDir(real).removeRecursively();
        testkit::TempFolders::writeFile(real + QStringLiteral("/Docs500.txt"), sampleDocumentList());
        build(real + QStringLiteral("/ftora700.mdb"), Version::V520);
        const QByteArray before = testkit::TempFolders::readFile(real + QStringLiteral("/ftora700.mdb"));
        EXPECT_EQ(modUpdate::UpdateDatabase(chosen), Outcome::Updated);
        EXPECT_EQ(testkit::TempFolders::readFile(real + QStringLiteral("/ftora700.bak")), before);
        auto db = dao::Database::open(real + QStringLiteral("/ftora700.mdb"));
        EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/prog")));
    }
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
        .expect(QStringLiteral("The database has been updated and can be used, but it could not be compacted: the "
                               "disk is full."))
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
        m_child = testkit::forkChild([&] {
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
            return 0;
        });
        // Only the child writes here: a child that ended before it wrote reads as the end.
        ::close(m_ready[1]);
        m_ready[1] = -1;
        char c = 0;
        m_open = m_child > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 1;
    }
    ~Desk()
    {
        if (m_child > 0) {
            char c = 1;
            (void)!::write(m_release[1], &c, 1);
            // Let go, the desk ends at once; one still running after this long hangs.
            const std::optional<int> ended = testkit::reapChild(m_child, 120000);
            EXPECT_TRUE(ended.has_value()) << "the desk did not end";
            if (ended) {
                EXPECT_TRUE(testkit::childExitedWith(*ended, 0)) << "the desk";
            }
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
// when the desk's lock file was deleted. (A desk that starts later is refused: HoldTest.)
TEST_F(DriverTest, ALiveDatabaseInUseIsNeverReplaced)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    build(live(), Version::V520);
    const QByteArray liveBefore = testkit::TempFolders::readFile(live());
    const QByteArray otherBefore = testkit::TempFolders::readFile(other);
    const QStringList filesBefore = programFiles();
    const QString lock = live() + QStringLiteral(".lck");
    for (const bool lockFileDeleted : {false, true}) {
        SCOPED_TRACE(lockFileDeleted);
        auto desk = std::make_unique<Desk>(live());
        ASSERT_TRUE(desk->open());
        if (lockFileDeleted) {
            ASSERT_TRUE(QFile::remove(lock));
        }
        boxes.expect(QStringLiteral("The database '%1' ").arg(live()) + kInUse).title(kTitle).icon(vb::vbExclamation);
        EXPECT_EQ(modUpdate::UpdateDatabase(other), Outcome::Failed);
        EXPECT_EQ(testkit::TempFolders::readFile(live()), liveBefore);
        EXPECT_EQ(testkit::TempFolders::readFile(other), otherBefore);
        QStringList files = programFiles();
        files.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.s-")); });
        EXPECT_EQ(files, filesBefore);
        desk.reset();
    }
}

// An update in place refuses while a desk has the live database open, even when the desk's
// lock file was deleted, with the same sentence as a copy-over: no backup is written. So does
// a copy-over whose chosen file a desk of another program folder has open.
TEST_F(DriverTest, AnUpdateWaitsForTheDesksEvenWithoutTheirLockFile)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(live(), Version::V520);
    build(other, Version::V520);
    const QByteArray before = testkit::TempFolders::readFile(live());
    const struct {
        QString chosen, held;
        bool lockFileDeleted;
    } cases[] = {
        {live(), live(), false},
        {live(), live(), true},
        {other, other, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString() + (c.lockFileDeleted ? " without its lock file" : ""));
        Desk desk(c.held);
        ASSERT_TRUE(desk.open());
        if (c.lockFileDeleted) {
            ASSERT_TRUE(QFile::remove(c.held + QStringLiteral(".lck")));
        }
        boxes.expect(QStringLiteral("The database '%1' ").arg(c.held) + kInUse).title(kTitle).icon(vb::vbExclamation);
        EXPECT_EQ(modUpdate::UpdateDatabase(c.chosen), Outcome::Failed);
        EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
        EXPECT_FALSE(QFileInfo::exists(folders.programFile(QStringLiteral("ftora700.bak"))));
    }
}

// A damaged older file gets the message of a file whose version cannot be read, in place and
// as the chosen file of a copy-over; nothing is written.
TEST_F(DriverTest, ADamagedOlderFileIsCalledCorrupt)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    for (const QString &chosen : {live(), other}) {
        SCOPED_TRACE(chosen.toStdString());
        QFile::remove(live());
        QFile::remove(other);
        build(chosen, Version::V520, extraEvents(200));
        {
            QFile f(chosen);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GT(f.size(), 16 * 4096);
            f.seek(f.size() / 2 / 4096 * 4096);
            f.write(QByteArray(3 * 4096, '\xA5'));
        }
        const QByteArray before = testkit::TempFolders::readFile(chosen);
        const qsizetype shown = boxes.shown().size();
        boxes.expect(kCorrupt + QStringLiteral("3049")).title(kTitle).icon(vb::vbCritical);
        EXPECT_EQ(modUpdate::UpdateDatabase(chosen), Outcome::Failed);
        EXPECT_EQ(testkit::TempFolders::readFile(chosen), before);
        EXPECT_EQ(boxes.shown().size(), shown + 1);
        QStringList files = programFiles();
        files.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.s-")); });
        const QStringList expected = chosen == live()
            ? QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.mdb")}
            : QStringList{QStringLiteral("Docs500.txt")};
        EXPECT_EQ(files, expected);
    }
}

// What a run killed in its final compaction, its copy or its backup left behind is removed by
// the next run that finds the live database free, whatever it then does; another file of the
// folder is not, even with a like name. While a desk has the database open (or another update
// writes them), they stay.
TEST_F(DriverTest, RemovesTheLeftoversOfAKilledRun)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    const QStringList leftovers = {
        QStringLiteral(".ftora700.mdb.compact0.tmp"), QStringLiteral(".ftora700.mdb.compact0.tmp-journal"),
        QStringLiteral(".ftora700.mdb.compact3.tmp"), QStringLiteral(".ftora700.mdb.copy0.tmp"),
        QStringLiteral(".ftora700.bak.copy1.tmp")};
    const QStringList notOurs = {QStringLiteral(".ftora700.mdb.copy0.tmp-journal"),
                                 QStringLiteral(".other.mdb.compact0.tmp"), QStringLiteral(".other.mdb.copy0.tmp"),
                                 QStringLiteral("ftora700.bak.x"), QStringLiteral("ftora700.mdb.abc123")};
    enum Live {
        Old,
        Current
    };
    const struct {
        Live live;
        QString chosen;
        bool deskOpen;
        Outcome outcome;
        QString box;
    } cases[] = {
        {Old, live(), false, Outcome::Updated, {}},
        {Current, live(), false, Outcome::UpToDate, QStringLiteral("The database is up to date.")},
        {Current, other, false, Outcome::Cancelled, kQuestion},
        {Old, live(), true, Outcome::Failed, QStringLiteral("The database '%1' ").arg(live()) + kInUse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        if (c.live == Old)
            build(live(), Version::V520);
        else
            dao::schema::createNewDatabase(live());
        for (const QString &name : leftovers)
            testkit::TempFolders::writeFile(folders.programFile(name), "left behind");
        for (const QString &name : notOurs)
            testkit::TempFolders::writeFile(folders.programFile(name), "not ours");
        const QStringList before = programFiles();
        std::unique_ptr<Desk> desk;
        if (c.deskOpen) {
            desk = std::make_unique<Desk>(live());
            ASSERT_TRUE(desk->open());
        }
        if (!c.box.isEmpty())
            boxes.expect(c.box).answer(c.outcome == Outcome::Cancelled ? vb::vbCancel : vb::vbOK);
        EXPECT_EQ(modUpdate::UpdateDatabase(c.chosen), c.outcome);
        desk.reset();
        QStringList after = programFiles();
        after.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.s-")); });
        if (c.deskOpen) {
            EXPECT_EQ(after, before);
            continue;
        }
        QStringList expected = notOurs;
        expected << QStringLiteral("Docs500.txt") << QStringLiteral("ftora700.mdb");
        if (c.outcome == Outcome::Updated)
            expected << QStringLiteral("ftora700.bak");
        expected.sort();
        EXPECT_EQ(after, expected);
    }
}

// A copy-over makes the chosen file's lock file while it holds the file, and an update of a
// live database that has none makes its lock file: whatever the run comes to, the lock files it
// made are gone when it ends. One that was there before (a desk's, a user's) stays.
TEST_F(DriverTest, LeavesNoLockFileItMade)
{
    enum Chosen {
        Older,
        UpToDate,
        Empty,
        Folder,
        Damaged,
        LiveItself
    };
    const QString anError = QStringLiteral("An error has ocurred in this application.");
    const struct {
        Chosen chosen;
        bool liveBefore;
        Outcome outcome;
        QString box;
    } cases[] = {
        {Older, false, Outcome::Updated, {}},
        {Older, true, Outcome::Cancelled, kQuestion},
        {UpToDate, true, Outcome::UpToDate, QStringLiteral("The database is up to date.")},
        {Empty, false, Outcome::Failed, anError},
        {Folder, false, Outcome::Failed,
         QStringLiteral("is a folder, not a database file. Choose the database file itself, then run the update "
                        "again.\n\nNothing has been changed.")},
        {Damaged, false, Outcome::Failed, kCorrupt + QStringLiteral("3049")},
        {LiveItself, true, Outcome::Updated, {}},
    };
    int run = 0;
    for (const auto &c : cases) {
        for (const bool locksBefore : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("case %1, lock files before: %2").arg(int(c.chosen)).arg(locksBefore).toStdString());
            for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
                if (f != QLatin1String("Docs500.txt"))
                    QFile::remove(folders.programFile(f));
            if (c.liveBefore)
                build(live(), Version::V520);
            const QString folder = folders.root() + QStringLiteral("/run%1").arg(++run);
            ASSERT_TRUE(QDir().mkpath(folder));
            QString chosen = folder + QStringLiteral("/other.mdb");
            switch (c.chosen) {
            case Older:
                build(chosen, Version::V520);
                break;
            case UpToDate:
                dao::schema::createNewDatabase(chosen);
                break;
            case Empty:
                testkit::TempFolders::writeFile(chosen, "");
                break;
            case Folder:
                ASSERT_TRUE(QDir().mkpath(chosen));
                break;
            case Damaged: {
                build(chosen, Version::V520, extraEvents(200));
                QFile f(chosen);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(f.size() / 2 / 4096 * 4096);
                f.write(QByteArray(3 * 4096, '\xA5'));
                break;
            }
            case LiveItself:
                chosen = live();
                break;
            }
            const QStringList locks = {chosen + QStringLiteral(".lck"), live() + QStringLiteral(".lck")};
            for (const QString &lock : locks) {
                QFile::remove(lock);
                if (locksBefore)
                    testkit::TempFolders::writeFile(lock, "");
            }
            if (!c.box.isEmpty())
                boxes.expectContaining(c.box).answer(c.outcome == Outcome::Cancelled ? vb::vbCancel : vb::vbOK);
            EXPECT_EQ(modUpdate::UpdateDatabase(chosen), c.outcome);
            for (const QString &lock : locks)
                EXPECT_EQ(QFileInfo::exists(lock), locksBefore) << lock.toStdString();
        }
    }
}

namespace {

// Runs `run` in a child process, which ends with 0 when run returns, and gives the status waitpid
// gave; none when there was no child or it did not end within five minutes (it is then killed).
std::optional<int> inChild(const std::function<void()> &run)
{
    return testkit::reapChild(testkit::forkChild([&] {
                                  run();
                                  return 0;
                              }),
                              300000);
}

// Whether a run in a child process was killed by SIGKILL, as its stage hook does.
::testing::AssertionResult killed(const std::optional<int> &status)
{
    if (!status)
        return ::testing::AssertionFailure() << "the run did not end";
    return testkit::childKilledBy(*status, SIGKILL);
}

// A run of a table: in place or a copy-over, killed at a stage (and run again) or not.
struct UpdateRun {
    const char *what;
    bool copyOver;
    std::optional<modUpdate::Stage> killAt;
};

// The update of `chosen` in a process of its own, every box answered OK, killed at `killAt`:
// whether SIGKILL ended it.
::testing::AssertionResult updateKilledAt(modUpdate::Stage killAt, const QString &chosen)
{
    return killed(inChild([&] {
        ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(vb::vbOK); });
        modUpdate::SetStageHook([killAt](modUpdate::Stage stage) {
            if (stage == killAt)
                ::kill(::getpid(), SIGKILL);
        });
        modUpdate::UpdateDatabase(chosen);
    }));
}

}  // namespace

// A run killed with its copy written and not yet renamed into place, or killed in the middle of
// writing the backup, leaves its temporary file under this program's own name beside the target,
// and the live database as it was. The next run removes it; a user's files of like names stay.
TEST_F(DriverTest, TheNextRunRemovesTheCopiesOfAKilledRun)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    enum Kill {
        WithTheCopyWritten,
        WhileWriting
    };
    const struct {
        QString chosen;
        Kill kill;
        QString left;
    } cases[] = {
        {other, WithTheCopyWritten, QStringLiteral(".ftora700.mdb.copy0.tmp")},
        {live(), WithTheCopyWritten, QStringLiteral(".ftora700.bak.copy0.tmp")},
        {live(), WhileWriting, QStringLiteral(".ftora700.bak.copy0.tmp")},
    };
    const QStringList users = {QStringLiteral("ftora700.bak.x"), QStringLiteral("ftora700.mdb.abc123")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left.toStdString() + (c.kill == WhileWriting ? " while writing" : ""));
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        build(live(), Version::V520);
        const QByteArray liveBefore = testkit::TempFolders::readFile(live());
        const QByteArray copied = testkit::TempFolders::readFile(c.chosen);
        for (const QString &name : users)
            testkit::TempFolders::writeFile(folders.programFile(name), "a user's");

        const std::optional<int> ended = inChild([&] {
            ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(vb::vbOK); });
            if (c.kill == WithTheCopyWritten) {
                modUpdate::SetStageHook([](modUpdate::Stage stage) {
                    if (stage == modUpdate::Stage::Written)
                        ::kill(::getpid(), SIGKILL);
                });
            } else {
                // The disk's limit is met half way through the copy, and the run is killed there.
                std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
                rlimit half{rlim_t(copied.size() / 2), rlim_t(copied.size() / 2)};
                ::setrlimit(RLIMIT_FSIZE, &half);
            }
            modUpdate::UpdateDatabase(c.chosen);
        });
        ASSERT_TRUE(killed(ended));
        EXPECT_EQ(testkit::TempFolders::readFile(live()), liveBefore);
        const QByteArray left = testkit::TempFolders::readFile(folders.programFile(c.left));
        if (c.kill == WithTheCopyWritten)
            EXPECT_EQ(left, copied);
        else
            EXPECT_EQ(left, copied.left(copied.size() / 2));

        EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Updated);
        QStringList after = programFiles();
        after.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.s-")); });
        EXPECT_EQ(after,
                  (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.bak"), users[0],
                               QStringLiteral("ftora700.mdb"), users[1]}));
        EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700.bak"))), liveBefore);
        for (const QString &name : users)
            EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(name)), QByteArray("a user's"));
    }
}

// A live database that a desk left in the middle of a save (its journal beside it), updated in
// place or replaced by a copy of another file, also by a run killed at each point around the
// undoing of that save and then run again: the live database ends at "7.00", whole by SQLite's
// own check, with the rows of one uninterrupted run and no journal of the file it replaced, and
// the chosen file (the backup, in place) is byte for byte the file as it was.
TEST_F(DriverTest, AnUnfinishedSaveOfTheLiveDatabaseNeverReachesTheFileAfterIt)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V300);
    const QByteArray otherBytes = testkit::TempFolders::readFile(other);
    const QString copiedOver = dbtest::updatedAlone(other, folders.root() + QStringLiteral("/alone-other"));
    const QString pristine = folders.root() + QStringLiteral("/pristine.mdb");
    build(pristine, Version::V300);
    const QByteArray pristineBytes = testkit::TempFolders::readFile(pristine);
    const QString inPlace = dbtest::updatedAlone(pristine, folders.root() + QStringLiteral("/alone-live"));
    using modUpdate::Stage;
    const UpdateRun cases[] = {
        {"copy-over", true, {}},
        {"copy-over killed after the answer", true, Stage::Checked},
        {"copy-over killed with the live file settled", true, Stage::Settled},
        {"copy-over killed with the copy written", true, Stage::Written},
        {"copy-over killed after the copy", true, Stage::Copied},
        {"in place", false, {}},
        {"in place killed with the backup's place settled", false, Stage::Settled},
    };
    const QString journal = live() + QStringLiteral("-journal");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        if (c.copyOver)
            dao::schema::createNewDatabase(live());
        else
            ASSERT_TRUE(QFile::copy(pristine, live()));
        ASSERT_GT(testkit::leaveUnfinishedSave(live()), 0);
        const QString chosen = c.copyOver ? other : live();
        if (c.killAt) {
            const Stage killAt = *c.killAt;
            ASSERT_TRUE(updateKilledAt(killAt, chosen));
            // Killed before the copy took its place: the old live file, with its own journal
            // until that was undone in it.
            const bool journalLeft = QFileInfo::exists(journal);
            EXPECT_EQ(journalLeft, c.copyOver && killAt == Stage::Checked);
        }
        // The question when a live database is there; no error of any kind.
        if (c.copyOver)
            boxes.expect(kQuestion).answer(vb::vbOK);
        EXPECT_EQ(modUpdate::UpdateDatabase(chosen), Outcome::Updated);
        boxes.verify();

        for (const char *companion : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(live() + QLatin1String(companion))) << companion;
        EXPECT_EQ(testkit::sqlite(live(), QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        // As a desk opens it.
        EXPECT_EQ(dbtest::dump(live()), c.copyOver ? copiedOver : inPlace);
        if (c.copyOver)
            EXPECT_EQ(testkit::TempFolders::readFile(other), otherBytes);
        else
            EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700.bak"))),
                      pristineBytes);
    }
}

namespace {

// Every file of a folder with a digest of its bytes, the lock files aside.
std::map<std::string, std::string> filesOf(const QString &folder)
{
    std::map<std::string, std::string> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!name.endsWith(QStringLiteral(".lck")))
            files[name.toStdString()] =
                QCryptographicHash::hash(testkit::TempFolders::readFile(folder + QLatin1Char('/') + name),
                                         QCryptographicHash::Sha1)
                    .toHex()
                    .toStdString();
    return files;
}

// The update of `chosen` in a process of its own with an ordinary user's rights (which
// permissions stop, also when the tests run as the super-user), every box answered OK: the texts
// of its boxes, joined by "\n--\n". The run must end by itself and fail.
QString boxesOfARefusedRun(const QString &chosen, const QString &scratch)
{
    const QString shown = scratch + QStringLiteral("/shown.txt");
    const std::optional<int> status = inChild([&] {
        testkit::FilePermissionsApply permissions;
        QStringList texts;
        ui::setMessageBoxHook([&texts](const ui::MessageBoxRequest &request) {
            texts << request.prompt;
            return int(vb::vbOK);
        });
        const Outcome outcome = modUpdate::UpdateDatabase(chosen);
        testkit::TempFolders::writeFile(shown, texts.join(QStringLiteral("\n--\n")).toUtf8());
        testkit::endChild(outcome == Outcome::Failed ? 0 : 1);
    });
    EXPECT_TRUE(status.has_value()) << "the update did not end";
    if (status) {
        EXPECT_TRUE(testkit::childExitedWith(*status, 0)) << "1: the update did not fail";
    }
    const QString texts = QString::fromUtf8(testkit::TempFolders::readFile(shown));
    QFile::remove(shown);
    return texts;
}

}  // namespace

// A save that did not finish and cannot be undone, in the live database, an earlier backup or
// the chosen file: one sentence that names the file and says what to do, before any question,
// and every file stays as it was (once the files can be written, a desk finds the live database
// as it was before that save).
TEST_F(DriverTest, AnUnfinishedSaveThatCannotBeUndoneGetsOneSentenceAndChangesNothing)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    const QString medium = folders.root() + QStringLiteral("/medium");
    const QString onMedium = medium + QStringLiteral("/chosen.mdb");
    const QString backup = folders.programFile(QStringLiteral("ftora700.bak"));
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser;
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const auto r = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    enum ReadOnly {
        ProgramFolder,
        LiveFile,
        BackupFile,
        Medium
    };
    const struct {
        const char *what;
        bool copyOver;
        QString unfinished;  // the file whose save cannot be undone
        ReadOnly readOnly;
    } cases[] = {
        {"copy-over, program folder read-only", true, live(), ProgramFolder},
        {"in place, program folder read-only", false, live(), ProgramFolder},
        {"in place, live file read-only", false, live(), LiveFile},
        {"in place, earlier backup read-only", false, backup, BackupFile},
        {"copy-over of a file on a read-only medium", true, onMedium, Medium},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        QDir(medium).removeRecursively();
        QDir().mkpath(medium);
        QFile::remove(other);
        build(other, Version::V520);
        build(live(), Version::V520);
        if (c.readOnly == BackupFile) {
            ASSERT_TRUE(QFile::copy(other, backup));
        }
        if (c.readOnly == Medium) {
            ASSERT_TRUE(QFile::copy(other, onMedium));
        }
        const QString before = c.readOnly == Medium ? QString() : dbtest::dump(live());
        ASSERT_GT(testkit::leaveUnfinishedSave(c.unfinished), 0);
        const QString chosen = c.readOnly == Medium ? onMedium : c.copyOver ? other : live();
        const auto programBefore = filesOf(folders.programFolder());
        const auto mediumBefore = filesOf(medium);
        const QString folder = c.readOnly == Medium ? medium : folders.programFolder();
        const QString cause = c.readOnly == LiveFile || c.readOnly == BackupFile
            ? QStringLiteral("the database cannot be written")
            : QStringLiteral("its folder '%1' cannot be written").arg(folder);
        const QString sentence = QStringLiteral("The database '%1' holds a save that did not finish, which cannot be "
                                                "undone while %2. Let the program write to it, then run the update "
                                                "again.\n\nNothing has been changed.")
                                     .arg(c.unfinished, cause);

        const QString file = c.readOnly == BackupFile ? backup : live();
        if (c.readOnly == LiveFile || c.readOnly == BackupFile) {
            ASSERT_TRUE(QFile::setPermissions(file, r));
        } else {
            ASSERT_TRUE(QFile::setPermissions(folder, rx));
        }
        const QString shown = boxesOfARefusedRun(chosen, folders.root());
        QFile::setPermissions(folder, rx | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        QFile::setPermissions(file, rw);
        EXPECT_EQ(shown.toStdString(), sentence.toStdString());

        EXPECT_EQ(filesOf(folders.programFolder()), programBefore);
        EXPECT_EQ(filesOf(medium), mediumBefore);
        if (!before.isEmpty()) {
            EXPECT_EQ(dbtest::dump(live()), before);
            EXPECT_FALSE(QFileInfo::exists(live() + QStringLiteral("-journal")));
        }
    }
}

// A save left unfinished in an earlier backup (in place) or in the live database (a copy-over),
// on a disk that has no room for its undo: the run says so and what to do, the file and its
// journal stay as they were and nothing else is written. Once the disk has room the next run
// undoes the save and reaches "7.00", and a kept earlier backup is whole without the save.
TEST_F(DriverTest, AnUnfinishedSaveOnAFullDiskStaysWithItsJournal)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    const QString backup = folders.programFile(QStringLiteral("ftora700.bak"));
    const struct {
        const char *what;
        bool copyOver;
        QString unfinished;
    } cases[] = {
        {"in place, an earlier backup", false, backup},
        {"copy-over, the live database", true, live()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        build(live(), Version::V520);
        if (!c.copyOver) {
            ASSERT_TRUE(QFile::copy(other, backup));
        }
        ASSERT_GT(testkit::leaveUnfinishedSave(c.unfinished), 0);
        const auto before = filesOf(folders.programFolder());
        const QString chosen = c.copyOver ? other : live();
        {
            testkit::SqliteWriteFault disk(c.unfinished, SQLITE_FULL, ENOSPC);
            if (c.copyOver)
                boxes.expect(kQuestion).answer(vb::vbOK);
            boxes
                .expect(QStringLiteral("The database '%1' holds a save that did not finish, which cannot be undone "
                                       "while the disk that holds it has no room. Make room on the disk that holds it, "
                                       "then run the update again.\n\nNothing has been changed.")
                            .arg(c.unfinished))
                .title(kTitle)
                .icon(vb::vbExclamation);
            EXPECT_EQ(modUpdate::UpdateDatabase(chosen), Outcome::Failed);
            boxes.verify();
            EXPECT_GT(disk.refused(), 0) << "the undo was not tried";
        }
        EXPECT_EQ(filesOf(folders.programFolder()), before);

        if (c.copyOver)
            boxes.expect(kQuestion).answer(vb::vbOK);
        EXPECT_EQ(modUpdate::UpdateDatabase(chosen), Outcome::Updated);
        boxes.verify();
        const QString kept = folders.programFile(QStringLiteral("ftora700-20260302-100000.bak"));
        for (const QString &file : c.copyOver ? QStringList{live()} : QStringList{live(), kept}) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
            EXPECT_EQ(testkit::sqlite(file, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
            EXPECT_EQ(testkit::sqlite(file, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'zz';")),
                      QStringLiteral("0"));
        }
        auto db = dao::Database::open(live());
        EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
    }
}

// A journal whose header is still zero (a desk killed inside a save before it committed) holds no
// save, as SQLite judges it: another user's such journal (which SQLite cannot open to write its
// own into) beside the live database is removed before anything is written, in place and before
// a copy-over, and the run of an ordinary user, whose every file and folder is their own, goes on
// to "7.00" and leaves the backup as the live database was.
TEST_F(DriverTest, AJournalThatHoldsNoSaveIsRemovedEvenWhenAnotherUserOwnsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "no other user can be taken on here";
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V520);
    const QString journal = live() + QStringLiteral("-journal");
    const QString backup = folders.programFile(QStringLiteral("ftora700.bak"));
    for (const bool copyOver : {false, true}) {
        SCOPED_TRACE(copyOver ? "copy-over" : "in place");
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        build(live(), Version::V520);
        const QByteArray liveBefore = testkit::TempFolders::readFile(live());
        ASSERT_GT(testkit::leaveJournalWithoutSave(live()), 0);
        ASSERT_TRUE(testkit::giveTree(folders.root(), testkit::kOrdinaryUser, testkit::kOrdinaryUser));
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), testkit::kOtherUser, testkit::kOtherUser), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);
        const std::optional<int> status = inChild([&] {
            if (!testkit::becomeUser(testkit::kOrdinaryUser, testkit::kOrdinaryUser))
                testkit::endChild(2);
            ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(vb::vbOK); });
            testkit::endChild(modUpdate::UpdateDatabase(copyOver ? other : live()) == Outcome::Updated ? 0 : 1);
        });
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(testkit::childExitedWith(*status, 0)) << "1: the update failed; 2: no ordinary user";
        EXPECT_FALSE(QFileInfo::exists(journal));
        if (!copyOver) {
            EXPECT_EQ(testkit::TempFolders::readFile(backup), liveBefore);
        }
        auto db = dao::Database::open(live());
        EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
    }
}

// An office whose program folders each link `ftora700.mdb` to one shared file: updated in place,
// copied over, and a copy-over killed at each point and run again, the link stays a link to that
// file, the file ends at "7.00" and whole, no database appears in the program folder, and another
// program folder linking to the same file finds the converted rows. Through a linked backup name
// the earlier backup keeps its time in the shared folder and the new one goes where the link points.
TEST_F(DriverTest, ALiveDatabaseThatIsALinkStaysALinkToTheSharedFile)
{
    const QString shared = folders.root() + QStringLiteral("/shared");
    const QString sharedFile = shared + QStringLiteral("/office.mdb");
    const QString sharedBackup = shared + QStringLiteral("/office.bak");
    const QString backupLink = folders.programFile(QStringLiteral("ftora700.bak"));
    const QString otherDesk = folders.root() + QStringLiteral("/desk2");
    QDir().mkpath(otherDesk);
    ASSERT_EQ(::symlink(QFile::encodeName(sharedFile).constData(),
                        QFile::encodeName(otherDesk + QStringLiteral("/ftora700.mdb")).constData()),
              0);
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V300);
    const QByteArray otherBytes = testkit::TempFolders::readFile(other);
    const QString copiedOver = dbtest::updatedAlone(other, folders.root() + QStringLiteral("/alone-other"));
    const QString pristine = folders.root() + QStringLiteral("/pristine.mdb");
    build(pristine, Version::V520);
    const QByteArray pristineBytes = testkit::TempFolders::readFile(pristine);
    const QString inPlace = dbtest::updatedAlone(pristine, folders.root() + QStringLiteral("/alone-live"));
    const QByteArray earlier("an earlier backup");

    using modUpdate::Stage;
    const UpdateRun cases[] = {
        {"in place", false, {}},
        {"in place killed before a step", false, Stage::Step},
        {"in place killed with the compacted copy written", false, Stage::Compacted},
        {"copy-over", true, {}},
        {"copy-over killed after the answer", true, Stage::Checked},
        {"copy-over killed with the live file settled", true, Stage::Settled},
        {"copy-over killed with the copy written", true, Stage::Written},
        {"copy-over killed after the copy", true, Stage::Copied},
        {"copy-over killed before a step", true, Stage::Step},
        {"copy-over killed with the compacted copy written", true, Stage::Compacted},
    };
    // In place the program folder's name, the shared file's own path or another link to it is chosen.
    const QString secondLink = folders.root() + QStringLiteral("/second-link.mdb");
    ASSERT_EQ(::symlink(QFile::encodeName(sharedFile).constData(), QFile::encodeName(secondLink).constData()), 0);
    for (const auto &c : cases)
        for (const QString &inPlaceChoice : {live(), sharedFile, secondLink}) {
            if (c.copyOver && inPlaceChoice != live())
                continue;
            SCOPED_TRACE(std::string(c.what) + " " + inPlaceChoice.toStdString());
            for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (f != QLatin1String("Docs500.txt"))
                    QFile::remove(folders.programFile(f));
            QDir(shared).removeRecursively();
            QDir().mkpath(shared);
            if (c.copyOver) {
                dao::schema::createNewDatabase(sharedFile);
            } else {
                ASSERT_TRUE(QFile::copy(pristine, sharedFile));
                testkit::TempFolders::writeFile(sharedBackup, earlier);
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(sharedBackup).constData(), QFile::encodeName(backupLink).constData()),
                    0);
            }
            ASSERT_EQ(::symlink(QFile::encodeName(sharedFile).constData(), QFile::encodeName(live()).constData()), 0);
            const QString chosen = c.copyOver ? other : inPlaceChoice;
            if (c.killAt) {
                ASSERT_TRUE(updateKilledAt(*c.killAt, chosen));
            }
            // An update in place killed after its steps has nothing left to do but the compaction.
            const bool upToDate = !c.copyOver && c.killAt == Stage::Compacted;
            if (c.copyOver)
                boxes.expect(kQuestion).answer(vb::vbOK);
            if (upToDate)
                boxes.expect(QStringLiteral("The database is up to date."));
            EXPECT_EQ(modUpdate::UpdateDatabase(chosen), upToDate ? Outcome::UpToDate : Outcome::Updated);
            boxes.verify();

            const QFileInfo link(live());
            EXPECT_TRUE(link.isSymLink());
            EXPECT_EQ(link.symLinkTarget(), sharedFile);
            QStringList program = QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            program.removeIf([](const QString &f) { return f.endsWith(QStringLiteral(".lck")); });
            EXPECT_EQ(program,
                      c.copyOver ? (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.mdb")})
                                 : (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.bak"),
                                                QStringLiteral("ftora700.mdb")}));
            QStringList left = QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System);
            left.removeIf([](const QString &f) {
                return f.endsWith(QStringLiteral(".lck")) || f.startsWith(QStringLiteral("office.mdb.s-"));
            });
            // In place, the earlier backup keeps the time of the run; a rerun after the backup keeps
            // the first run's under that time too, one more.
            QStringList expected{QStringLiteral("office.mdb")};
            if (!c.copyOver)
                expected = QStringList{QStringLiteral("office-20260302-100000.bak"), QStringLiteral("office.bak"),
                                       QStringLiteral("office.mdb")};
            if (!c.copyOver && c.killAt == Stage::Step)
                expected.prepend(QStringLiteral("office-20260302-100000-2.bak"));
            EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
            EXPECT_EQ(testkit::sqlite(sharedFile, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
            // What a desk of the other program folder opens through its own link.
            EXPECT_EQ(dbtest::dump(otherDesk + QStringLiteral("/ftora700.mdb")), c.copyOver ? copiedOver : inPlace);
            if (c.copyOver) {
                EXPECT_EQ(testkit::TempFolders::readFile(other), otherBytes);
            } else {
                EXPECT_TRUE(QFileInfo(backupLink).isSymLink());
                EXPECT_EQ(testkit::TempFolders::readFile(sharedBackup), pristineBytes);
                EXPECT_EQ(testkit::TempFolders::readFile(shared + QStringLiteral("/office-20260302-100000.bak")),
                          earlier);
                if (c.killAt == Stage::Step) {
                    EXPECT_EQ(testkit::TempFolders::readFile(shared + QStringLiteral("/office-20260302-100000-2.bak")),
                              pristineBytes);
                }
            }
        }
}

// A program folder that cannot be written, whose `ftora700.mdb` and `ftora700.bak` both link into a
// shared folder, updates in place with an ordinary user's rights whichever name of the database is
// chosen: the program folder's, the shared file's own path or another link to it. Nothing is
// written into the program folder, and the backup is the file as it was.
TEST_F(DriverTest, AProgramFolderThatCannotBeWrittenUpdatesInPlaceThroughItsLinks)
{
    const QString shared = folders.root() + QStringLiteral("/shared");
    const QString sharedFile = shared + QStringLiteral("/office.mdb");
    const QString sharedBackup = shared + QStringLiteral("/office.bak");
    const QString secondLink = folders.root() + QStringLiteral("/second-link.mdb");
    const QString pristine = folders.root() + QStringLiteral("/pristine.mdb");
    build(pristine, Version::V520);
    const QByteArray pristineBytes = testkit::TempFolders::readFile(pristine);
    QDir().mkpath(shared);
    ASSERT_TRUE(QFile::link(sharedFile, live()));
    ASSERT_TRUE(QFile::link(sharedBackup, folders.programFile(QStringLiteral("ftora700.bak"))));
    ASSERT_TRUE(QFile::link(sharedFile, secondLink));
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser;
    for (const QString &chosen : {live(), sharedFile, secondLink}) {
        SCOPED_TRACE(chosen.toStdString());
        QDir(shared).removeRecursively();
        QDir().mkpath(shared);
        ASSERT_TRUE(QFile::copy(pristine, sharedFile));
        const auto names = [&] {
            return QDir(folders.programFolder())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        };
        const QStringList programBefore = names();
        ASSERT_TRUE(QFile::setPermissions(folders.programFolder(), rx));
        const std::optional<int> status = inChild([&] {
            testkit::FilePermissionsApply permissions;
            ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(vb::vbOK); });
            testkit::endChild(modUpdate::UpdateDatabase(chosen) == Outcome::Updated ? 0 : 1);
        });
        QFile::setPermissions(folders.programFolder(), rx | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(testkit::childExitedWith(*status, 0));
        EXPECT_EQ(names(), programBefore);
        EXPECT_EQ(testkit::TempFolders::readFile(sharedBackup), pristineBytes);
        auto db = dao::Database::open(sharedFile);
        EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
    }
}

// A backup the disk has no room for says so; nothing else is written and no step runs.
TEST_F(DriverTest, ABackupWithoutRoomSaysWhy)
{
    build(live(), Version::V520);
    const QByteArray before = testkit::TempFolders::readFile(live());
    boxes
        .expect(QStringLiteral("The backup '%1' cannot be written: the disk is full. Make room on the disk, then run "
                               "the update again.\n\nThe database '%2' has not been changed.")
                    .arg(folders.programFile(QStringLiteral("ftora700.bak")), live()))
        .title(kTitle)
        .icon(vb::vbExclamation);
    Outcome outcome;
    {
        FileSizeLimit full(4096);
        outcome = modUpdate::UpdateDatabase(live());
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
    EXPECT_EQ(programFiles(), (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.mdb")}));
}

// A disk that fills up at each stage of a run: one box says what could not be written, that the
// disk is full, what to do, and what the files are then; the run fails and one run more, with room
// on the disk, finishes the update.
TEST_F(DriverTest, AFullDiskIsSaidWithWhatTheFilesAreThen)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    const QString backup = folders.programFile(QStringLiteral("ftora700.bak"));
    const QString kept = folders.programFile(QStringLiteral("ftora700-20260302-100000.bak"));
    const QString advice = QStringLiteral("the disk is full. Make room on the disk, then run the update again.\n\n");
    using modUpdate::Stage;
    const struct {
        const char *what;
        bool copyOver;
        bool earlierBackup;
        Stage fullFrom;
        int steps;  // the steps that begin before the disk is full
        QString box;
    } cases[] = {
        {"in place, the backup", false, false, Stage::Checked, 0,
         QStringLiteral("The backup '%1' cannot be written: ").arg(backup) + advice
             + QStringLiteral("The database '%1' has not been changed.").arg(live())},
        {"in place, the backup, an earlier one kept", false, true, Stage::Checked, 0,
         QStringLiteral("The backup '%1' cannot be written: ").arg(backup) + advice
             + QStringLiteral("The database '%1' has not been changed. The earlier backup is kept as '%2'.")
                   .arg(live(), kept)},
        {"copy-over, the copy", true, false, Stage::Checked, 0,
         QStringLiteral("The database '%1' cannot be replaced by a copy of '%2': ").arg(live(), other) + advice
             + QStringLiteral("Neither file has been changed.")},
        {"in place, the first step", false, false, Stage::Step, 1,
         QStringLiteral("The database '%1' cannot be updated: ").arg(live()) + advice
             + QStringLiteral("The database has not been changed; the backup '%1' holds it too.").arg(backup)},
        {"in place, the second step", false, false, Stage::Step, 2,
         QStringLiteral("The database '%1' cannot be updated: ").arg(live()) + advice
             + QStringLiteral("The database is at version 5.20, as the last step that finished left it; the backup "
                              "'%1' holds it as it was before the update.")
                   .arg(backup)},
        {"copy-over, the second step", true, false, Stage::Step, 2,
         QStringLiteral("The database '%1' cannot be updated: ").arg(live()) + advice
             + QStringLiteral("The database '%1' is the copy of '%2' at version 5.20, as the last step that finished "
                              "left it; '%2' has not been changed.")
                   .arg(live(), other)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("Docs500.txt"))
                QFile::remove(folders.programFile(f));
        QFile::remove(other);
        if (c.copyOver) {
            build(other, Version::V500);
            dao::schema::createNewDatabase(live());
        } else {
            build(live(), Version::V500);
        }
        if (c.earlierBackup)
            testkit::TempFolders::writeFile(backup, "an earlier backup");
        const QByteArray before = testkit::TempFolders::readFile(c.copyOver ? other : live());
        std::optional<FileSizeLimit> full;
        int steps = 0;
        modUpdate::SetStageHook([&](Stage stage) {
            if (stage == c.fullFrom && (stage != Stage::Step || ++steps == c.steps) && !full)
                full.emplace(4096);
        });
        if (c.copyOver)
            boxes.expect(kQuestion).answer(vb::vbOK);
        boxes.expect(c.box).title(kTitle).icon(vb::vbExclamation);
        EXPECT_EQ(modUpdate::UpdateDatabase(c.copyOver ? other : live()), Outcome::Failed);
        full.reset();
        modUpdate::SetStageHook({});
        boxes.verify();
        if (c.copyOver) {
            EXPECT_EQ(testkit::TempFolders::readFile(other), before);
        } else {
            EXPECT_EQ(testkit::TempFolders::readFile(backup), c.steps > 0 ? before : QByteArray());
        }
        if (c.earlierBackup) {
            EXPECT_EQ(testkit::TempFolders::readFile(kept), QByteArray("an earlier backup"));
        }
        QStringList left = programFiles();
        left.removeIf([](const QString &f) { return f.startsWith(QStringLiteral("ftora700.mdb.s-")); });
        for (const QString &f : left) {
            EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << f.toStdString();
        }

        if (c.copyOver)
            boxes.expect(kQuestion).answer(vb::vbOK);
        EXPECT_EQ(modUpdate::UpdateDatabase(c.copyOver ? other : live()), Outcome::Updated);
        boxes.verify();
        auto db = dao::Database::open(live());
        EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
    }
}

// Whatever would stop an update once it has begun to write is found before any question and any
// file is written, and said by its cause, naming what the program folder's names reach: a file of
// several names, a backup name that is the database, a journal that cannot be written or removed,
// a folder that cannot be written, searched or is not there, a database that cannot be written,
// a file of another user that a folder keeps to its owner, a loop of links, a link to a folder.
// An update in place says the same whichever name of the live database was chosen: the program
// folder's own, the file's own path, or another link to it; a copy-over the same for the chosen
// file and a link to it. A save the live database holds is still there after the refusal.
TEST_F(DriverTest, EveryRefusalNamesItsCauseBeforeAnyQuestionAndChangesNothing)
{
    const QString program = folders.programFolder();
    const QString shared = folders.root() + QStringLiteral("/shared");
    const QString sharedFile = shared + QStringLiteral("/office.mdb");
    const QString readOnly = folders.root() + QStringLiteral("/readonly");
    const QString missing = folders.root() + QStringLiteral("/unmounted");
    const QString backup = folders.programFile(QStringLiteral("ftora700.bak"));
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    const QString pristine = folders.root() + QStringLiteral("/pristine.mdb");
    const QString chosenLink = folders.root() + QStringLiteral("/chosen-link.mdb");
    const QString loop = folders.root() + QStringLiteral("/loop");
    build(other, Version::V520);
    build(pristine, Version::V520);
    const uid_t stranger = 65534;
    const bool root = ::geteuid() == 0;
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser;
    const auto makeLink = [](const QString &target, const QString &name) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
    };
    const auto put = [&](const QString &file) { return QFile::copy(pristine, file); };
    const auto hardLink = [](const QString &file, const QString &name) {
        return ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
    };
    // The file or folder given to another user, with the mode given.
    const auto giveAway = [stranger](const QString &file, mode_t mode) {
        const QByteArray name = QFile::encodeName(file);
        return ::chown(name.constData(), stranger, stranger) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    const QString again = QStringLiteral(", then run the update again.");
    const QString unwritableFolder = QStringLiteral("cannot be written: the folder '%1' cannot be written. Let the "
                                                    "program write to that folder")
        + again;
    const QString unsearchable =
        QStringLiteral("cannot be reached: the folder '%1' cannot be searched. Let the program search that folder")
        + again;
    const QString severalNames =
        QStringLiteral(" has other names on this disk (hard links), which would not reach the updated database. Keep "
                       "the database as one file and let other program folders use symbolic links to it")
        + again;
    const QString noSave =
        QStringLiteral("The database '%1' holds a save that did not finish, which cannot be undone while %2. Let the "
                       "program write to it")
        + again;
    const QString keptToOwner =
        QStringLiteral("%1 cannot be %2: it belongs to another user, and its folder '%3' lets only the owner of a "
                       "file replace, rename or remove it. Ask the owner of that file to let you have it, or the owner "
                       "of the folder to lift that rule")
        + again;

    const struct {
        const char *what;
        bool copyOver;
        bool asRoot;  // needs the super-user to give a file to another user
        std::function<bool()> lay;
        QString sentence;
    } cases[] = {
        {"a live database of several names, in place", false, false,
         [&] { return put(sharedFile) && hardLink(sharedFile, live()); },
         QStringLiteral("The database '%1'").arg(live()) + severalNames},
        {"a live database of several names, copy-over", true, false,
         [&] { return put(sharedFile) && hardLink(sharedFile, live()); },
         QStringLiteral("The database '%1'").arg(live()) + severalNames},
        {"a backup name that is the live database", false, false,
         [&] { return put(sharedFile) && makeLink(sharedFile, live()) && makeLink(sharedFile, backup); },
         QStringLiteral("The backup '%1' is the database '%2' itself. The backup must be a file of its own: remove "
                        "'%1' or let it name another file")
                 .arg(backup, sharedFile)
             + again},
        {"a journal of another user, copy-over", true, true,
         [&] {
             return put(live()) && testkit::leaveUnfinishedSave(live()) > 0
                 && giveAway(live() + QStringLiteral("-journal"), 0644);
         },
         noSave.arg(live(), QStringLiteral("its journal '%1-journal' cannot be written").arg(live()))},
        {"a journal of another user in a folder that keeps files to their owners, in place", false, true,
         [&] {
             return put(sharedFile) && makeLink(sharedFile, live()) && testkit::leaveUnfinishedSave(sharedFile) > 0
                 && giveAway(sharedFile + QStringLiteral("-journal"), 0666) && giveAway(shared, 01777);
         },
         QStringLiteral("The database '%1', which is the file '%2', holds a save that did not finish, which cannot be "
                        "undone while its journal '%2-journal' belongs to another user and cannot be removed. Ask the "
                        "owner of that journal to remove it, or the owner of the folder to let others remove its files")
                 .arg(live(), sharedFile)
             + again},
        {"another user's journal that holds no save, in a folder that keeps files to their owners, in place", false,
         true,
         [&] {
             return put(sharedFile) && makeLink(sharedFile, live()) && testkit::leaveJournalWithoutSave(sharedFile) > 0
                 && giveAway(sharedFile + QStringLiteral("-journal"), 0666) && giveAway(shared, 01777);
         },
         QStringLiteral("The file '%2-journal' is left beside the database '%1', which is the file '%2', and cannot be "
                        "removed while it belongs to another user. Ask the owner of that journal to remove it, or the "
                        "owner of the folder to let others remove its files")
                 .arg(live(), sharedFile)
             + again},
        {"another user's journal beside a backup that is not there, in a folder that keeps files to their "
         "owners, in place",
         false, true,
         [&] {
             const QString earlier = shared + QStringLiteral("/office.bak");
             return put(live()) && put(earlier) && testkit::leaveUnfinishedSave(earlier) > 0 && QFile::remove(earlier)
                 && makeLink(earlier, backup) && giveAway(earlier + QStringLiteral("-journal"), 0666)
                 && giveAway(shared, 01777);
         },
         QStringLiteral("The file '%2/office.bak-journal' is left beside the database '%1', which is the file "
                        "'%2/office.bak', and cannot be removed while it belongs to another user. Ask the owner of "
                        "that journal to remove it, or the owner of the folder to let others remove its files")
                 .arg(backup, shared)
             + again},
        {"an empty journal in a program folder that cannot be written, in place", false, false,
         [&] {
             testkit::TempFolders::writeFile(live() + QStringLiteral("-journal"), {});
             return put(live()) && QFile::setPermissions(program, rx);
         },
         QStringLiteral("The database '%1' ").arg(live()) + unwritableFolder.arg(program)},
        {"a linked backup in a folder that cannot be written, in place", false, false,
         [&] {
             return put(live()) && makeLink(readOnly + QStringLiteral("/ftora700.bak"), backup)
                 && QFile::setPermissions(readOnly, rx);
         },
         QStringLiteral("The backup '%1', which is the file '%2/ftora700.bak', ").arg(backup, readOnly)
             + unwritableFolder.arg(readOnly)},
        {"a live database linked into a folder that is not there, copy-over", true, false,
         [&] { return makeLink(missing + QStringLiteral("/office.mdb"), live()); },
         QStringLiteral("The database '%1', which is the file '%2/office.mdb', cannot be written: the folder '%2' "
                        "does not exist. Make that folder reachable")
                 .arg(live(), missing)
             + again},
        {"a backup linked into a folder that is not there, in place", false, false,
         [&] { return put(live()) && makeLink(missing + QStringLiteral("/ftora700.bak"), backup); },
         QStringLiteral("The backup '%1', which is the file '%2/ftora700.bak', cannot be written: the folder '%2' "
                        "does not exist. Make that folder reachable")
                 .arg(backup, missing)
             + again},
        {"a live database that cannot be written, copy-over", true, false,
         [&] { return put(live()) && QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::ReadUser); },
         QStringLiteral("The database '%1' cannot be written. Let the program write to it").arg(live()) + again},
        {"a live database that cannot be written, in place", false, false,
         [&] { return put(live()) && QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::ReadUser); },
         QStringLiteral("The database '%1' cannot be written. Let the program write to it").arg(live()) + again},
        {"a save of the live database, and a backup linked into a folder that is not there, in place", false, false,
         [&] {
             return put(live()) && testkit::leaveUnfinishedSave(live()) > 0
                 && makeLink(missing + QStringLiteral("/ftora700.bak"), backup);
         },
         QStringLiteral("The backup '%1', which is the file '%2/ftora700.bak', cannot be written: the folder '%2' "
                        "does not exist. Make that folder reachable")
                 .arg(backup, missing)
             + again},
        {"a linked backup in a folder that cannot be searched, in place", false, false,
         [&] {
             return put(live()) && makeLink(readOnly + QStringLiteral("/ftora700.bak"), backup)
                 && QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         },
         QStringLiteral("The backup '%1', a link to '%2/ftora700.bak', ").arg(backup, readOnly)
             + unsearchable.arg(readOnly)},
        {"a live database linked into a folder that cannot be searched, in place", false, false,
         [&] {
             return put(sharedFile) && makeLink(sharedFile, live())
                 && QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         },
         QStringLiteral("The database '%1', a link to '%2', ").arg(live(), sharedFile) + unsearchable.arg(shared)},
        {"a live database linked into a folder that cannot be searched, copy-over", true, false,
         [&] {
             return put(sharedFile) && makeLink(sharedFile, live())
                 && QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         },
         QStringLiteral("The database '%1', a link to '%2', ").arg(live(), sharedFile) + unsearchable.arg(shared)},
        {"another user's database in a folder that keeps files to their owners, copy-over", true, true,
         [&] {
             return put(sharedFile) && makeLink(sharedFile, live()) && giveAway(sharedFile, 0666)
                 && giveAway(shared, 01777);
         },
         keptToOwner.arg(QStringLiteral("The database '%1', which is the file '%2',").arg(live(), sharedFile),
                         QStringLiteral("replaced"), shared)},
        {"another user's database in a folder that keeps files to their owners, in place", false, true,
         [&] {
             return put(sharedFile) && makeLink(sharedFile, live()) && giveAway(sharedFile, 0666)
                 && giveAway(shared, 01777);
         },
         keptToOwner.arg(QStringLiteral("The database '%1', which is the file '%2',").arg(live(), sharedFile),
                         QStringLiteral("replaced"), shared)},
        {"another user's earlier backup in a folder that keeps files to their owners, in place", false, true,
         [&] {
             const QString earlier = shared + QStringLiteral("/office.bak");
             return put(live()) && put(earlier) && makeLink(earlier, backup) && giveAway(earlier, 0666)
                 && giveAway(shared, 01777);
         },
         keptToOwner.arg(QStringLiteral("The backup '%1', which is the file '%2/office.bak',").arg(backup, shared),
                         QStringLiteral("kept under another name"), shared)},
        {"a live database in a loop of links, in place", false, false,
         [&] { return makeLink(loop, live()) && makeLink(live(), loop); },
         QStringLiteral("The database '%1', a link to '%2', cannot be reached: its links lead round in a loop (Too "
                        "many levels of symbolic links). Let it name a database file")
                 .arg(live(), loop)
             + again},
        {"a live database in a loop of links, copy-over", true, false,
         [&] { return makeLink(loop, live()) && makeLink(live(), loop); },
         QStringLiteral("The database '%1', a link to '%2', cannot be reached: its links lead round in a loop (Too "
                        "many levels of symbolic links). Let it name a database file")
                 .arg(live(), loop)
             + again},
        {"a live database that is a link to a folder, in place", false, false, [&] { return makeLink(shared, live()); },
         QStringLiteral("The database '%1' is a link to the folder '%2', not to a database file. Let it name a "
                        "database file")
                 .arg(live(), shared)
             + again},
        {"a live database that is a link to a folder, copy-over", true, false, [&] { return makeLink(shared, live()); },
         QStringLiteral("The database '%1' is a link to the folder '%2', not to a database file. Let it name a "
                        "database file")
                 .arg(live(), shared)
             + again},
        {"a backup name in a loop of links, in place", false, false,
         [&] { return put(live()) && makeLink(loop, backup) && makeLink(backup, loop); },
         QStringLiteral("The backup '%1', a link to '%2', cannot be reached: its links lead round in a loop (Too "
                        "many levels of symbolic links). Remove it or let it name a file")
                 .arg(backup, loop)
             + again},
    };
    const auto restore = [&] {
        for (const QString &folder : {program, shared, readOnly})
            if (QFileInfo::exists(folder)) {
                QFile::setPermissions(folder, rx | QFileDevice::WriteOwner | QFileDevice::WriteUser);
                if (root)
                    (void)::chown(QFile::encodeName(folder).constData(), 0, 0);
            }
        if (QFileInfo::exists(live()))
            QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    enum Way {
        ProgramFolderName,
        OwnPath,
        SecondLink
    };
    for (const auto &c : cases)
        for (const Way way : {ProgramFolderName, OwnPath, SecondLink}) {
            SCOPED_TRACE(std::string(c.what)
                         + (way == OwnPath          ? ", chosen by its own path"
                                : way == SecondLink ? ", chosen through another link"
                                                    : ""));
            if (c.asRoot && !root)
                continue;  // no other user's file can be made here
            if (c.copyOver && way == ProgramFolderName)
                continue;  // a copy-over chooses another file
            restore();
            // Links to folders too.
            for (const QString &f :
                 QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (f != QLatin1String("Docs500.txt"))
                    QFile::remove(folders.programFile(f));
            for (const QString &folder : {shared, readOnly, missing})
                QDir(folder).removeRecursively();
            for (const QString &folder : {shared, readOnly})
                QDir().mkpath(folder);
            QFile::remove(chosenLink);
            QFile::remove(loop);
            ASSERT_TRUE(c.lay());
            // The file the chosen name stands for by its own path, where it is one.
            const QString chosenFile = c.copyOver ? other : [&] {
                char *real = ::realpath(QFile::encodeName(live()).constData(), nullptr);
                const QString file = real ? QFile::decodeName(real) : live();
                ::free(real);
                return file;
            }();
            if (way == SecondLink) {
                ASSERT_TRUE(makeLink(chosenFile, chosenLink));
            }
            const QString chosen = way == SecondLink ? chosenLink : way == OwnPath ? chosenFile : live();
            const auto before = [&] {
                std::map<std::string, std::string> files;
                for (const QString &folder : {program, shared, readOnly})
                    for (const auto &[name, digest] : filesOf(folder))
                        files[(folder + QLatin1Char('/')).toStdString() + name] = digest;
                return files;
            };
            const auto filesBefore = before();
            const QString shown = boxesOfARefusedRun(chosen, folders.root());
            restore();
            EXPECT_EQ(shown.toStdString(),
                      (c.sentence + QStringLiteral("\n\nNothing has been changed.")).toStdString());
            EXPECT_EQ(before(), filesBefore);
            EXPECT_FALSE(QFileInfo::exists(missing));
        }
}

// A name that reaches no file the run can use is called what it is: a folder named by a
// relative path or with ".." is a folder, not a link; a link is named as one, with where it
// points, also where the system refuses what it points to ("Is a directory" for a link ending in
// "/" to a name that is not there, as a making of the file is told); a chosen file in a folder
// that cannot be searched names that folder; a name that is not valid UTF-8 is said not to be
// supported. Nothing is written.
TEST_F(DriverTest, ANameThatReachesNoFileIsCalledWhatItIs)
{
    const QString root = QDir(folders.root()).canonicalPath();
    const QString program = folders.programFolder();
    const QString shared = root + QStringLiteral("/shared");
    const QString other = root + QStringLiteral("/other.mdb");
    const QString pristine = root + QStringLiteral("/pristine.mdb");
    const QString link = root + QStringLiteral("/chosen-link.mdb");
    const QString backup = folders.programFile(QStringLiteral("ftora700.bak"));
    const QString home = root + QStringLiteral("/pointer/../prog");
    const QString real = root + QStringLiteral("/real/prog");
    const QByteArray latin = QFile::encodeName(root) + "/caf\xe9";
    build(pristine, Version::V520);
    const auto makeLink = [](const QString &target, const QString &name) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
    };
    const auto put = [&](const QString &file) { return QFile::copy(pristine, file); };
    // A file under a name that QString cannot hold.
    const auto putRaw = [&](const QByteArray &file) {
        const QByteArray bytes = testkit::TempFolders::readFile(pristine);
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return fd >= 0 && ::close(fd) == 0 && written;
    };
    const QString again = QStringLiteral(", then run the update again.");
    const QString notUtf8 =
        QStringLiteral(" cannot be reached: a folder or file on its way has a name that is not valid "
                       "UTF-8, and such names are not supported. Give that folder or file a name "
                       "in UTF-8")
        + again;
    const struct {
        const char *what;
        std::function<bool()> lay;
        QString chosen;
        QString home;  // FEASTORA_HOME, where it is not the program folder
        QString sentence;
    } cases[] = {
        {"a folder chosen by a relative name",
         [&] { return put(live()) && QDir().mkpath(shared); },
         QStringLiteral("./shared"),
         {},
         QStringLiteral("The file './shared' is a folder, not a database file. Choose the database file itself")
             + again},
        {"a plain backup folder in a program folder named with '..' after a folder link",
         [&] {
             return testkit::layDotDotAfterALink(root) && QDir().mkpath(real + QStringLiteral("/ftora700.bak"))
                 && put(real + QStringLiteral("/ftora700.mdb"));
         },
         home + QStringLiteral("/ftora700.mdb"), home,
         QStringLiteral("The backup '%1/ftora700.bak' is a folder, not a database file. Remove it or let it name a "
                        "file")
                 .arg(home)
             + again},
        {"a live database that links with a '/' to a name that is not there",
         [&] { return makeLink(shared + QStringLiteral("/office.mdb/"), live()) && QDir().mkpath(shared); },
         other,
         {},
         QStringLiteral("The database '%1', a link to '%2/office.mdb/', cannot be reached: Is a directory. Let it name "
                        "a database file")
                 .arg(live(), shared)
             + again},
        {"a backup that links with a '/' to a name that is not there",
         [&] { return put(live()) && makeLink(QStringLiteral("office.bak/"), backup); },
         live(),
         {},
         QStringLiteral("The backup '%1', a link to 'office.bak/', cannot be reached: Is a directory. Remove it or "
                        "let it name a file")
                 .arg(backup)
             + again},
        {"a chosen link with a '/' after a file",
         [&] { return put(live()) && makeLink(other + QLatin1Char('/'), link); },
         link,
         {},
         QStringLiteral("The file '%1', a link to '%2/', cannot be reached: Not a directory. Choose the database file "
                        "itself")
                 .arg(link, other)
             + again},
        {"a chosen file in a folder that cannot be searched",
         [&] {
             return put(live()) && QDir().mkpath(shared) && put(shared + QStringLiteral("/office.mdb"))
                 && QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         },
         shared + QStringLiteral("/office.mdb"),
         {},
         QStringLiteral("The file '%1/office.mdb' cannot be reached: the folder '%1' cannot be searched. Let the "
                        "program search that folder")
                 .arg(shared)
             + again},
        {"a chosen name not in UTF-8, as a window gives it",
         [&] { return put(live()) && ::mkdir(latin.constData(), 0755) == 0 && putRaw(latin + "/office.mdb"); },
         root + QStringLiteral("/caf\uFFFD/office.mdb"),
         {},
         QStringLiteral("The file '%1/caf\uFFFD/office.mdb'").arg(root) + notUtf8},
        {"a live database that links into a folder not in UTF-8",
         [&] {
             return ::mkdir(latin.constData(), 0755) == 0
                 && ::symlink(QByteArray(latin + "/office.mdb").constData(), QFile::encodeName(live()).constData())
                 == 0;
         },
         other,
         {},
         QStringLiteral("The database '%1', a link to '%2/caf\uFFFD/office.mdb',").arg(live(), root) + notUtf8},
    };
    const QString here = QDir::currentPath();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &folder : {program, shared, root + QStringLiteral("/real"), QFile::decodeName(latin)})
            if (QFileInfo::exists(folder))
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString &f :
             QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (f != QLatin1String("Docs500.txt")) {
                QFile::remove(folders.programFile(f));
                QDir(folders.programFile(f)).removeRecursively();
            }
        for (const QString &folder : {shared, root + QStringLiteral("/real")})
            QDir(folder).removeRecursively();
        ::unlink(QByteArray(latin + "/office.mdb").constData());
        ::rmdir(latin.constData());
        for (const QString &name : {link, root + QStringLiteral("/pointer"), other})
            QFile::remove(name);
        ASSERT_TRUE(put(other));
        ASSERT_TRUE(c.lay());
        const auto files = [&] {
            std::map<std::string, std::string> all;
            for (const QString &folder : {program, shared, real, root, QFile::decodeName(latin)})
                for (const auto &[name, digest] : filesOf(folder))
                    all[(folder + QLatin1Char('/')).toStdString() + name] = digest;
            return all;
        };
        const auto before = files();
        std::optional<testkit::ScopedEnv> named;
        if (!c.home.isEmpty())
            named.emplace("FEASTORA_HOME", c.home);
        ASSERT_TRUE(QDir::setCurrent(root));
        const QString shown = boxesOfARefusedRun(c.chosen, root);
        QDir::setCurrent(here);
        QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(shown.toStdString(), (c.sentence + QStringLiteral("\n\nNothing has been changed.")).toStdString());
        EXPECT_EQ(files(), before);
    }
}

// In a copy-over the chosen file's version is read only after the checks that need no open: that
// read undoes a save left unfinished in the chosen file, and a refusal that says "Nothing has
// been changed." must find that file and its journal as they were.
TEST_F(DriverTest, ACopyOverRefusedByItsChecksLeavesTheChosenFilesUnfinishedSave)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    const QString shared = folders.root() + QStringLiteral("/shared.mdb");
    const QString again = QStringLiteral(", then run the update again.");
    const struct {
        const char *what;
        std::function<bool()> lay;
        QString sentence;
    } cases[] = {
        {"a live database that cannot be written",
         [&] {
             build(live(), Version::V520);
             return QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
         },
         QStringLiteral("The database '%1' cannot be written. Let the program write to it").arg(live()) + again},
        {"a live database of several names",
         [&] {
             build(shared, Version::V520);
             return ::link(QFile::encodeName(shared).constData(), QFile::encodeName(live()).constData()) == 0;
         },
         QStringLiteral("The database '%1' has other names on this disk (hard links), which would not reach the "
                        "updated database. Keep the database as one file and let other program folders use symbolic "
                        "links to it")
                 .arg(live())
             + again},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &file : {live(), shared, other, other + QStringLiteral("-journal")}) {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(file);
        }
        build(other, Version::V330);
        ASSERT_GT(testkit::leaveUnfinishedSave(other), 0);
        ASSERT_TRUE(c.lay());
        const QByteArray file = testkit::TempFolders::readFile(other);
        const QByteArray journal = testkit::TempFolders::readFile(other + QStringLiteral("-journal"));
        const QString shown = boxesOfARefusedRun(other, folders.root());
        EXPECT_EQ(shown.toStdString(), (c.sentence + QStringLiteral("\n\nNothing has been changed.")).toStdString());
        EXPECT_EQ(testkit::TempFolders::readFile(other), file);
        EXPECT_EQ(testkit::TempFolders::readFile(other + QStringLiteral("-journal")), journal);
    }
    QFile::setPermissions(live(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A program folder or an argument whose name is not valid UTF-8 is said not to be supported,
// before anything else: decoded, the name would be another that does not exist.
TEST_F(DriverTest, NamesNotInUtf8AreSaidNotToBeSupported)
{
    const QByteArray latin = QFile::encodeName(folders.root()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(latin.constData(), 0755), 0);
    build(live(), Version::V520);
    QByteArray chosen = latin + "/office.mdb";
    char program[] = "schemora", silent[] = "/S";
    const struct {
        const char *what;
        QByteArray home;  // empty: the test's program folder
        QString sentence;
    } cases[] = {
        {"an argument",
         {},
         QStringLiteral("The name '%1/caf\uFFFD/office.mdb' is not valid UTF-8, and such names are not supported. Give "
                        "that folder or file a name in UTF-8, then run the update again.")
             .arg(folders.root())},
        {"the program folder", latin,
         QStringLiteral("The program folder '%1/caf\uFFFD' has a name that is not valid UTF-8, and such names are not "
                        "supported. Give the folder a name in UTF-8, then run the update again.")
             .arg(folders.root())},
    };
    const QByteArray before = testkit::TempFolders::readFile(live());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray saved = qgetenv("FEASTORA_HOME");
        if (!c.home.isEmpty())
            qputenv("FEASTORA_HOME", c.home);
        char *argv[] = {program, silent, chosen.data()};
        const modUpdate::CommandLine line = modUpdate::ReadCommandLine(3, argv);
        qputenv("FEASTORA_HOME", saved);
        boxes.expect(c.sentence + QStringLiteral("\n\nNothing has been changed."))
            .title(kTitle)
            .icon(vb::vbExclamation);
        EXPECT_EQ(modUpdate::Main(line), modUpdate::ExitStatus(Outcome::Failed));
        EXPECT_EQ(testkit::TempFolders::readFile(live()), before);
        EXPECT_EQ(programFiles(), (QStringList{QStringLiteral("Docs500.txt"), QStringLiteral("ftora700.mdb")}));
    }
}
