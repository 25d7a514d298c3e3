#include "LibraryFixture.h"

#include "ftora700/Permissions.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsUser.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "tests/support/SqliteWriteFault.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts on an empty program folder: the first Initialize makes the database.
class ApplicationTest : public LibraryTest {
protected:
    ApplicationTest() { m_copySample = false; }
};

// Far longer than a desk's first start takes, also under the sanitizers: one still running then
// hangs.
constexpr int kDeskMs = 120000;
// How long a start waits for another desk's making of the database.
constexpr int kMakingWaitMs = 10000;

// The processor time this thread has used, in ms.
long processorMs()
{
    rusage used{};
    ::getrusage(RUSAGE_THREAD, &used);
    return (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000
        + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
}

void setVersion(const QString &path, const QString &version)
{
    auto db = dao::Database::open(path, dao::OpenMode::Exclusive);
    db->execute(QStringLiteral("UPDATE Master SET Version = ?"), {version});
}

// A program folder nobody may write to: a database there opens for reading, and one that must
// be made there gives the real reason, with the database's own path and no name of a temporary
// file.
TEST_F(ApplicationTest, AReadOnlyProgramFolderIsReportedWithItsRealCause)
{
    app.reset();
    QFile::remove(dbPath() + QStringLiteral(".lck"));
    const QString readOnly = folder() + QStringLiteral("/readonly");
    QDir().mkpath(readOnly + QStringLiteral("/empty"));
    ASSERT_TRUE(QFile::copy(dbPath(), readOnly + QStringLiteral("/ftora700.mdb")));
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser;
    QFile::setPermissions(readOnly + QStringLiteral("/empty"), rx);
    QFile::setPermissions(readOnly, rx);
    struct Restore {
        QString folder;
        ~Restore()
        {
            const auto rwx = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            QFile::setPermissions(folder + QStringLiteral("/empty"), rwx);
            QFile::setPermissions(folder, rwx);
        }
    } restore{readOnly};

    testkit::FilePermissionsApply permissions;
    app = std::make_unique<clsApplication>();
    ASSERT_TRUE(app->Initialize(readOnly + QStringLiteral("/ftora700.mdb")));
    try {
        app->database().execute(QStringLiteral("UPDATE Master SET CompanyName = 'x'"));
        ADD_FAILURE() << "a database in a folder nobody may write to took a change";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), dao::errReadOnly) << e.description().toStdString();
    }

    const QString path = readOnly + QStringLiteral("/empty/ftora700.mdb");
    app = std::make_unique<clsApplication>();
    const AppError e = libraryError([&] { app->Initialize(path); }, ftora::kErrDatabaseOpen);
    EXPECT_EQ(e.description().toStdString(),
              QStringLiteral("A new database cannot be made at \"%1\": the folder \"%2/empty\" cannot be written. "
                             "Let the program write to that folder, then start again.")
                  .arg(path, readOnly)
                  .toStdString());
    app.reset();
}

TEST_F(ApplicationTest, FirstStartMakesADatabaseAndLetsTheBuiltInAdministratorIn)
{
    EXPECT_TRUE(QFileInfo::exists(dbPath()));
    EXPECT_EQ(app->ConnectString(), dbPath());
    EXPECT_TRUE(QFileInfo(app->ConnectString()).isAbsolute());
    EXPECT_TRUE(app->newDatabaseBehindLink().isEmpty());
    EXPECT_EQ(app->Version(), QStringLiteral("7.00.0014"));

    const auto user = app->CurrentUser();
    EXPECT_TRUE(user->IsBuiltIn());
    EXPECT_EQ(user->SysAdmin(), 1);
    for (const QString &area : clsPermissions::Areas()) {
        EXPECT_EQ(GetUserPermission(*app, area), 1) << area.toStdString();
        EXPECT_EQ(user->Permissions()->Item(area)->Level(), 1);
    }
    libraryError([&] { GetUserPermission(*app, QStringLiteral("Nowhere")); }, ftora::kErrItemNotFound);

    // One options object for the run; a new database starts with sign-in off.
    EXPECT_EQ(app->Options(), app->Options());
    EXPECT_EQ(app->Options()->DocumentPath(), folder() + QStringLiteral("/Documents"));
    EXPECT_EQ(app->Options()->ShowTips(), 1);
    EXPECT_FALSE(app->Security()->Enabled());
    EXPECT_EQ(app->Security()->Users()->Count(), 0);

    // A second Initialize on the open database is harmless.
    EXPECT_TRUE(app->Initialize(QString()));
}

TEST_F(ApplicationTest, OtherSchemaVersionsAskForTheUpdateProgram)
{
    app.reset();
    setVersion(dbPath(), QStringLiteral("5.20"));
    app = std::make_unique<clsApplication>();
    const AppError old = libraryError([&] { app->Initialize(QString()); }, ftora::kErrWrongVersion);
    EXPECT_TRUE(old.description().contains(QStringLiteral("update program"))) << old.description().toStdString();
    EXPECT_TRUE(old.description().contains(QStringLiteral("5.20")));

    setVersion(dbPath(), QStringLiteral("7.10"));
    app = std::make_unique<clsApplication>();
    const AppError newer = libraryError([&] { app->Initialize(QString()); }, ftora::kErrWrongVersion);
    EXPECT_TRUE(newer.description().contains(QStringLiteral("7.10")));

    // Brought back to 7.00, the same application object gets in on its next try.
    setVersion(dbPath(), QStringLiteral("7.00"));
    EXPECT_TRUE(app->Initialize(QString()));
}

// A damaged database, and one whose unfinished save cannot be undone because nothing may be
// written beside it or the disk has no room, are named for what they are, not as files of another
// program; once the folder may be written again, or the disk has room, the unfinished save is
// undone and the program starts.
TEST_F(ApplicationTest, ADamagedDatabaseOrAnUnfinishedSaveThatCannotBeUndoneIsNamedAtStart)
{
    enum Fault {
        Damaged,
        ReadOnlyFolder,
        FullDisk,
    };
    const struct {
        const char *what;
        Fault fault;
        QString finding;
    } cases[] = {
        {"damaged", Damaged, QStringLiteral("is damaged and cannot be used")},
        {"unfinished save", ReadOnlyFolder,
         QStringLiteral("holds a save that did not finish, which cannot be undone while its folder '%1' cannot be "
                        "written. Let the program write to it, then start again.")
             .arg(folder())},
        {"unfinished save on a full disk", FullDisk,
         QStringLiteral("holds a save that did not finish, which cannot be undone while the disk that holds it has "
                        "no room. Make room on the disk that holds it, then start again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        QFile::remove(dbPath());
        startApp();  // a new database, closed cleanly
        app.reset();
        if (c.fault == Damaged) {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GT(f.size(), 16 * 4096);
            f.seek(f.size() / 2 / 4096 * 4096);
            f.write(QByteArray(3 * 4096, '\xA5'));
        } else {
            ASSERT_GT(testkit::leaveUnfinishedSave(dbPath()), 0);
        }
        const QByteArray journal = testkit::TempFolders::readFile(dbPath() + QStringLiteral("-journal"));
        const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser;
        const auto rwx = rx | QFileDevice::WriteOwner | QFileDevice::WriteUser;
        if (c.fault == ReadOnlyFolder)
            QFile::setPermissions(folder(), rx);
        {
            testkit::FilePermissionsApply permissions;
            std::optional<testkit::SqliteWriteFault> disk;
            if (c.fault == FullDisk)
                disk.emplace(dbPath(), SQLITE_FULL, ENOSPC);
            app = std::make_unique<clsApplication>();
            const AppError e = libraryError([&] { app->Initialize(QString()); }, ftora::kErrDatabaseOpen);
            EXPECT_TRUE(e.description().contains(c.finding)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(dbPath())) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("not a database"))) << e.description().toStdString();
        }
        QFile::setPermissions(folder(), rwx);
        if (c.fault != Damaged) {
            EXPECT_EQ(testkit::TempFolders::readFile(dbPath() + QStringLiteral("-journal")), journal);
            app = std::make_unique<clsApplication>();
            EXPECT_TRUE(app->Initialize(QString()));
            EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
        }
    }
}

TEST_F(ApplicationTest, AFileThatIsNoDatabaseGivesASentence)
{
    app.reset();
    QFile::remove(dbPath());
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is a letter, not a database");
    f.close();
    app = std::make_unique<clsApplication>();
    const AppError e = libraryError([&] { app->Initialize(QString()); }, ftora::kErrDatabaseOpen);
    EXPECT_TRUE(e.description().contains(dbPath()));
}

// A name that reaches a folder, or a database file named with a "/" after it, is no database to
// open: each is said for what it is (a link named as one, with the folder it reaches), and
// nothing is opened or made.
TEST_F(ApplicationTest, ANameThatIsNoDatabaseFileIsSaidForWhatItIs)
{
    app.reset();
    const QString root = QDir(folders.root()).canonicalPath();
    const QString shared = root + QStringLiteral("/shared");
    const QString program = root + QStringLiteral("/desk");
    const QString name = program + QStringLiteral("/ftora700.mdb");
    const struct {
        const char *what;
        std::function<bool()> lay;
        QString asked;
        QString sentence;
    } cases[] = {
        {"a link to a folder", [&] { return QFile::link(shared, name); }, name,
         QStringLiteral("The database \"%1\" is a link to the folder \"%2\", not to a database file. Let it name the "
                        "database file, then start again.")
             .arg(name, shared)},
        {"a folder", [&] { return QDir().mkpath(name); }, name,
         QStringLiteral("The database \"%1\" is a folder, not a database file. Put the database file in its place, "
                        "then start again.")
             .arg(name)},
        {"a database file with a '/' after it",
         [&] {
             dao::schema::createNewDatabase(name);
             return QFileInfo(name).isFile();
         },
         name + QLatin1Char('/'),
         QStringLiteral("The database \"%1/\" could not be opened: The database engine cannot open the file '%1/': "
                        "Not a directory")
             .arg(name)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(program).removeRecursively();
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(shared));
        ASSERT_TRUE(c.lay());
        const QStringList before = QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        app = std::make_unique<clsApplication>();
        const AppError e = libraryError([&] { app->Initialize(c.asked); }, ftora::kErrDatabaseOpen);
        EXPECT_EQ(e.description().toStdString(), c.sentence.toStdString());
        app.reset();
        EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(shared).isEmpty());
    }
}

// A program folder whose name is not valid UTF-8 is said not to be supported: decoded, its name
// would be another folder, where the start would make a new, empty database.
TEST_F(ApplicationTest, AProgramFolderNotInUtf8IsSaidNotToBeSupported)
{
    app.reset();
    const QByteArray latin = QFile::encodeName(folders.root()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(latin.constData(), 0755), 0);
    const QByteArray saved = qgetenv("FEASTORA_HOME");
    qputenv("FEASTORA_HOME", latin);
    app = std::make_unique<clsApplication>();
    const AppError e = libraryError([&] { app->Initialize(QString()); }, ftora::kErrDatabaseOpen);
    qputenv("FEASTORA_HOME", saved);
    EXPECT_EQ(e.description().toStdString(),
              QStringLiteral("The program folder \"%1/caf\uFFFD\" has a name that is not valid UTF-8, and such names "
                             "are not supported. Give the folder a name in UTF-8, then start again.")
                  .arg(folders.root())
                  .toStdString());
    // Nothing was made, neither there nor under the decoded name.
    EXPECT_EQ(::rmdir(latin.constData()), 0);
    EXPECT_FALSE(QFileInfo::exists(folders.root() + QStringLiteral("/caf\uFFFD")));
}

TEST_F(ApplicationTest, TheRunningProgramHoldsASharedLock)
{
    // The update program's exclusive open is refused while the program runs.
    EXPECT_THROW(dao::Database::open(dbPath(), dao::OpenMode::Exclusive), AppError);
    app.reset();

    // And a database held exclusively keeps the program out, with a sentence.
    auto exclusive = dao::Database::open(dbPath(), dao::OpenMode::Exclusive);
    app = std::make_unique<clsApplication>();
    const AppError e = libraryError([&] { app->Initialize(QString()); }, ftora::kErrDatabaseOpen);
    EXPECT_TRUE(e.description().contains(QStringLiteral("in use"))) << e.description().toStdString();
    exclusive.reset();
    EXPECT_TRUE(app->Initialize(QString()));
}

// A program folder whose `ftora700.mdb` is a link to a file not made yet: the first start makes
// the database where the link points and keeps the link. A link into a folder that does not
// exist is said as such, and nothing is made.
TEST_F(ApplicationTest, AFirstStartThroughALinkMakesTheDatabaseWhereTheLinkPoints)
{
    app.reset();
    const QString program = folders.root() + QStringLiteral("/linked");
    const QString shared = folders.root() + QStringLiteral("/shared");
    QDir().mkpath(program);
    QDir().mkpath(shared);
    const QString link = program + QStringLiteral("/ftora700.mdb");
    ASSERT_EQ(::symlink(QFile::encodeName(shared + QStringLiteral("/office.mdb")).constData(),
                        QFile::encodeName(link).constData()),
              0);
    app = std::make_unique<clsApplication>();
    ASSERT_TRUE(app->Initialize(link));
    const QFileInfo made(shared + QStringLiteral("/office.mdb"));
    EXPECT_EQ(app->newDatabaseBehindLink(), made.canonicalFilePath());
    app.reset();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(made.isFile() && !made.isSymLink());
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("ftora700.mdb")});
    EXPECT_EQ(dao::Database::open(link)->path(), made.canonicalFilePath());

    QFile::remove(link);
    const QString gone = folders.root() + QStringLiteral("/gone");
    ASSERT_EQ(::symlink(QFile::encodeName(gone + QStringLiteral("/office.mdb")).constData(),
                        QFile::encodeName(link).constData()),
              0);
    app = std::make_unique<clsApplication>();
    const AppError e = libraryError([&] { app->Initialize(link); }, ftora::kErrDatabaseOpen);
    EXPECT_EQ(e.description().toStdString(),
              QStringLiteral("A new database cannot be made at \"%1\": it links to \"%2/office.mdb\", and the folder "
                             "\"%2\" does not exist. Make that folder reachable, then start again.")
                  .arg(link, gone)
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("ftora700.mdb")});

    // A folder it points to that cannot be written is named as the cause, with where the link points.
    QFile::remove(link);
    const QString locked = folders.root() + QStringLiteral("/locked");
    QDir().mkpath(locked);
    ASSERT_EQ(::symlink(QFile::encodeName(locked + QStringLiteral("/office.mdb")).constData(),
                        QFile::encodeName(link).constData()),
              0);
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser;
    ASSERT_TRUE(QFile::setPermissions(locked, rx));
    {
        const testkit::FilePermissionsApply permissions;
        app = std::make_unique<clsApplication>();
        const AppError refused = libraryError([&] { app->Initialize(link); }, ftora::kErrDatabaseOpen);
        EXPECT_EQ(refused.description().toStdString(),
                  QStringLiteral("A new database cannot be made at \"%1\": it links to \"%2/office.mdb\", and the "
                                 "folder \"%2\" cannot be written. Let the program write to that folder, then start "
                                 "again.")
                      .arg(link, locked)
                      .toStdString());
    }
    QFile::setPermissions(locked, rx | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    EXPECT_TRUE(QDir(locked).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// A program folder reached through a folder link whose database name is a relative link up
// and over (`proglink -> real/prog`, `real/prog/ftora700.mdb -> ../shared/ftora700.mdb`): the
// system resolves ".." from the real folder. A desk opens (or first makes) the database there at
// once and makes nothing beside the folder link.
TEST_F(ApplicationTest, ADatabaseLinkedUpFromAFolderReachedThroughALinkOpensAtOnce)
{
    app.reset();
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "there already" : "made by the start");
        const QString root = folders.root() + (there ? QStringLiteral("/there") : QStringLiteral("/first"));
        QDir().mkpath(root + QStringLiteral("/real/prog"));
        QDir().mkpath(root + QStringLiteral("/real/shared"));
        ASSERT_EQ(::symlink("real/prog", QFile::encodeName(root + QStringLiteral("/proglink")).constData()), 0);
        ASSERT_EQ(::symlink("../shared/ftora700.mdb",
                            QFile::encodeName(root + QStringLiteral("/real/prog/ftora700.mdb")).constData()),
                  0);
        const QString database = root + QStringLiteral("/real/shared/ftora700.mdb");
        if (there)
            dao::schema::createNewDatabase(database);

        const QString name = root + QStringLiteral("/proglink/ftora700.mdb");
        const long before = processorMs();
        QElapsedTimer took;
        took.start();
        app = std::make_unique<clsApplication>();
        ASSERT_TRUE(app->Initialize(name));
        // A start that sat out the wait for another desk's making takes the whole of it and
        // passes it asleep (the quiet-wait test below). A loaded machine slows the making itself
        // by seconds: a start that took longer than the wait passes still when a good part of it
        // was work, not sleep.
        const qint64 waited = took.elapsed();
        const long busy = processorMs() - before;
        EXPECT_TRUE(waited < kMakingWaitMs || busy >= waited / 4)
            << waited << " ms, of which " << busy << " ms of processor time";
        EXPECT_EQ(app->database().path(), QFileInfo(database).canonicalFilePath());
        EXPECT_EQ(app->newDatabaseBehindLink(), there ? QString() : QFileInfo(database).canonicalFilePath());
        app.reset();
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/shared")));
    }
}

// `pointer -> real/pointer`: a program folder (or a database name) "pointer/../A" is real/A to
// the system. The start opens the database there, or first makes it there, and makes no folder A
// beside the link.
TEST_F(ApplicationTest, DotDotAfterAFolderLinkReachesTheRealFoldersDatabase)
{
    app.reset();
    const struct {
        const char *what;
        bool there;
        bool named;  // given to Initialize, relative to the current folder, not by FEASTORA_HOME
    } cases[] = {{"there already", true, false}, {"made by the start", false, false}, {"named", true, true}};
    const QString here = QDir::currentPath();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = QDir(folders.root()).canonicalPath() + QLatin1Char('/') + QLatin1String(c.what);
        const QString real = root + QStringLiteral("/real/A");
        QDir().mkpath(real);
        ASSERT_TRUE(testkit::layDotDotAfterALink(root));
        const QString database = real + QStringLiteral("/ftora700.mdb");
        if (c.there) {
            dao::schema::createNewDatabase(database);
            dao::Database::open(database)->execute(QStringLiteral("UPDATE Master SET CompanyName = 'Real A'"));
        }

        const testkit::ScopedEnv home("FEASTORA_HOME", root + QStringLiteral("/pointer/../A"));
        {
            ASSERT_TRUE(QDir::setCurrent(root));
            const struct Back {
                QString folder;
                ~Back() { QDir::setCurrent(folder); }
            } back{here};
            app = std::make_unique<clsApplication>();
            ASSERT_TRUE(app->Initialize(c.named ? QStringLiteral("pointer/../A/ftora700.mdb") : QString()));
        }
        EXPECT_EQ(app->database().path(), database);
        EXPECT_TRUE(app->newDatabaseBehindLink().isEmpty());
        auto rs = app->database().openRecordset(QStringLiteral("SELECT [CompanyName] FROM [Master]"));
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toString() == QStringLiteral("Real A"), c.there);
        rs.reset();
        app.reset();
        EXPECT_TRUE(QFileInfo(database).isFile());
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));
    }
}

// While another desk makes the database, a start waits for it without busying the processor,
// and when the making outlasts the wait it says that another desk is making it.
TEST_F(ApplicationTest, AStartWaitsQuietlyForAnotherDesksMakingAndSaysSo)
{
    app.reset();
    const QString path = folders.root() + QStringLiteral("/making/ftora700.mdb");
    QDir().mkpath(QFileInfo(path).absolutePath());
    int held[2], done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t maker = testkit::forkChild([&] {
        ::close(held[0]);
        ::close(done[1]);
        dao::Hold making(path, dao::Hold::Make);
        (void)!::write(held[1], "h", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);  // until the other desk has given up
        return 0;
    });
    ASSERT_GT(maker, 0);
    ::close(held[1]);
    ::close(done[0]);
    char c = 0;
    if (::read(held[0], &c, 1) != 1) {
        const std::optional<int> ended = testkit::reapChild(maker, kDeskMs);
        ASSERT_TRUE(ended.has_value());
        EXPECT_TRUE(testkit::childExitedWith(*ended, 0));
        FAIL() << "the other desk took no hold";
    }

    const long before = processorMs();
    QElapsedTimer took;
    took.start();
    app = std::make_unique<clsApplication>();
    const AppError e = libraryError([&] { app->Initialize(path); }, ftora::kErrDatabaseOpen);
    const qint64 waited = took.elapsed();
    const long busy = processorMs() - before;
    ::close(done[1]);
    const std::optional<int> ended = testkit::reapChild(maker, kDeskMs);
    ASSERT_TRUE(ended.has_value()) << "the other desk did not end";
    EXPECT_TRUE(testkit::childExitedWith(*ended, 0));

    EXPECT_EQ(e.description(),
              QStringLiteral("Another desk is making the database \"%1\" and has not finished within "
                             "10 seconds. Wait until the program is up on that desk, then start again.")
                  .arg(path));
    // The bound is kept, and a loaded machine may add to it; a wait that spins takes the
    // processor nearly all the time, a pausing one a small part of it (more under a sanitizer).
    EXPECT_GE(waited, kMakingWaitMs);
    EXPECT_LT(waited, 3 * kMakingWaitMs);
    EXPECT_LT(busy, waited / 4) << "ms of processor time in a wait of " << waited << " ms";
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A desk killed while it makes the database leaves the file it was building under its temporary
// name, with its journal, lock file and markers. The next first start removes them and makes the
// database; files of like names that are no such leftover stay.
TEST_F(ApplicationTest, TheNextFirstStartRemovesWhatAKilledMakingLeft)
{
    app.reset();
    const struct {
        const char *what;
        rlim_t limit;  // the size of file at which the making is killed
    } cases[] = {
        {"while the engine sets up the file", 8 * 1024},
        {"while the tables are written", 64 * 1024},
    };
    const QStringList others = {QStringLiteral(".office.mdb.0123456789abcdef0123456789abcdef.new"),
                                QStringLiteral(".ftora700.mdb.notes.new"), QStringLiteral("ftora700.mdb.new")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = folders.root() + QStringLiteral("/killed%1").arg(c.limit);
        const QString path = folder + QStringLiteral("/ftora700.mdb");
        for (const QString &name : others)
            testkit::TempFolders::writeFile(folder + QLatin1Char('/') + name, "a user's");

        const pid_t desk = testkit::forkChild([&] {
            std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
            const rlimit limit{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            clsApplication killed;
            killed.Initialize(path);
            return 0;
        });
        ASSERT_GT(desk, 0);
        const std::optional<int> ended = testkit::reapChild(desk, kDeskMs);
        ASSERT_TRUE(ended.has_value()) << "the making did not end";
        ASSERT_TRUE(testkit::childKilledBy(*ended, SIGKILL)) << "the making was not killed";
        ASSERT_FALSE(QFileInfo::exists(path));
        QStringList left =
            QDir(folder).entryList({QStringLiteral(".ftora700.mdb.*.new*")}, QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll(QStringLiteral(".ftora700.mdb.notes.new"));
        // The file, its journal, its lock file and its session marker.
        for (const char *pattern : {"\\.new$", "\\.new-journal$", "\\.new\\.lck$", "\\.new\\.s-"}) {
            const QRegularExpression leftover(QStringLiteral("^\\.ftora700\\.mdb\\.[0-9a-f]{32}")
                                              + QLatin1String(pattern));
            ASSERT_FALSE(left.filter(leftover).isEmpty())
                << pattern << ": " << left.join(QLatin1Char(' ')).toStdString();
        }

        app = std::make_unique<clsApplication>();
        ASSERT_TRUE(app->Initialize(path));
        app.reset();
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll(QStringLiteral("ftora700.mdb.lck"));  // a desk's, as after any start
        files.sort();
        QStringList wanted = others + QStringList{QStringLiteral("ftora700.mdb")};
        wanted.sort();
        EXPECT_EQ(files.join(QLatin1Char(' ')).toStdString(), wanted.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(testkit::sqlite(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }
}

// Two desks that start at the same instant on a folder without a database: one makes it, the
// other waits for it, and both open the one sound database (round after round).
TEST_F(ApplicationTest, DesksThatStartTogetherOnANewFolderBothOpenTheOneDatabase)
{
    app.reset();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const QString folder = folders.root() + QStringLiteral("/together%1").arg(round);
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/ftora700.mdb");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t desks[2];
        for (int d = 0; d < 2; ++d) {
            desks[d] = testkit::forkChild([&] {
                ::close(go[1]);
                char c = 0;
                (void)!::read(go[0], &c, 1);
                try {
                    clsApplication desk;
                    return desk.Initialize(path) ? 0 : 2;
                } catch (const AppError &e) {
                    testkit::TempFolders::writeFile(folder + QStringLiteral("/desk%1.txt").arg(d),
                                                    e.description().toUtf8());
                    return 1;
                }
            });
        }
        ::close(go[0]);
        (void)!::write(go[1], "go", 2);  // both at once
        ::close(go[1]);
        // Every desk is waited for, and one that hangs is ended, before anything is asserted.
        std::optional<int> ended[2];
        for (int d = 0; d < 2; ++d)
            ended[d] = testkit::reapChild(desks[d], kDeskMs);
        for (int d = 0; d < 2; ++d) {
            ASSERT_GT(desks[d], 0) << "desk " << d << " did not start";
            ASSERT_TRUE(ended[d].has_value()) << "desk " << d << " did not end in time";
            EXPECT_TRUE(testkit::childExitedWith(*ended[d], 0))
                << "desk " << d << ": "
                << testkit::TempFolders::readFile(folder + QStringLiteral("/desk%1.txt").arg(d)).toStdString();
        }
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeIf([](const QString &f) { return f.endsWith(QStringLiteral(".lck")); });
        EXPECT_EQ(files, QStringList{QStringLiteral("ftora700.mdb")});
        EXPECT_EQ(testkit::sqlite(path, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
    }
}

TEST_F(ApplicationTest, SecurityIsFreshAtEachRequestSoACancelledDialogLeavesNothing)
{
    auto pending = app->Security();
    pending->Users()->Add(QStringLiteral("Anna"), QStringLiteral("pw-anna"), QStringLiteral("pw-anna"));
    EXPECT_TRUE(pending->IsDirty());
    // No Save: the next request knows nothing of Anna.
    auto fresh = app->Security();
    EXPECT_NE(fresh, pending);
    EXPECT_EQ(fresh->Users()->Count(), 0);
    EXPECT_FALSE(fresh->IsDirty());
}

TEST_F(ApplicationTest, OptionsAreStoredAndReadBackInTheNextRun)
{
    auto o = app->Options();
    o->setShowTips(0);
    o->setDefaultAccountType(1);
    o->setSalesTaxRate(Currency::fromString(QStringLiteral("8.125")));
    o->setTerms(QStringLiteral("Net 30"));
    o->setServiceChgRate(Currency::fromString(QStringLiteral("18.5")));
    o->setServiceChgOnFood(1);
    o->setServiceChgOnLabor(1);
    o->setUseItemPricing(1);
    o->setTaxOnServiceChg(1);
    o->setDefaultOnPremise(true);
    o->setDefaultInvoiceDocument(QStringLiteral("invoice.rpt"));
    o->setInvoiceMessage(QStringLiteral("Thank you!"));
    o->Save();
    EXPECT_FALSE(o->IsDirty());

    startApp();
    auto r = app->Options();
    EXPECT_EQ(r->ShowTips(), 0);
    EXPECT_EQ(r->DefaultAccountType(), 1);
    EXPECT_EQ(r->SalesTaxRate(), Currency::fromString(QStringLiteral("8.125")));
    EXPECT_EQ(r->Terms(), QStringLiteral("Net 30"));
    EXPECT_EQ(r->ServiceChgRate(), Currency::fromString(QStringLiteral("18.5")));
    EXPECT_EQ(r->ServiceChgOnFood(), 1);
    EXPECT_EQ(r->ServiceChgOnBeverages(), 0);
    EXPECT_EQ(r->ServiceChgOnLabor(), 1);
    EXPECT_EQ(r->UseItemPricing(), 1);
    EXPECT_EQ(r->TaxOnServiceChg(), 1);
    EXPECT_TRUE(r->DefaultOnPremise());
    EXPECT_EQ(r->DefaultInvoiceDocument(), QStringLiteral("invoice.rpt"));
    EXPECT_EQ(r->DefaultFunctionSheetDocument(), QString());
    EXPECT_EQ(r->InvoiceMessage(), QStringLiteral("Thank you!"));
    // Saving the options leaves the sign-in switch alone.
    EXPECT_FALSE(app->Security()->Enabled());

    r->setSalesTaxRate(Currency::fromString(QStringLiteral("100.5")));
    const AppError e = brokenRules([&] { r->Save(); });
    ASSERT_EQ(r->BrokenRules()->Count(), 1);
    EXPECT_EQ(r->BrokenRules()->Item(1)->Description(),
              QStringLiteral("The sales tax rate must lie between 0 and 100 percent."));
}

}  // namespace
