// Opening, locking, creating and compacting database files.
#include "tests/dao/DaoFixture.h"
#include "tests/support/SqliteWriteFault.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileTest : public DaoTest {
protected:
    void writeFile(const QString &file, const QByteArray &content)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(FileTest, OpenTellsMissingForeignAndHeldFilesApart)
{
    writeFile(path(QStringLiteral("text.mdb")), "just some text, not a database at all");
    writeFile(path(QStringLiteral("empty.mdb")), QByteArray());
    {
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path(QStringLiteral("plain.mdb"))).constData(), &other), SQLITE_OK);
        sqlite3_exec(other, "CREATE TABLE x (a)", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    struct Case {
        const char *file;
        int error;
    };
    const Case cases[] = {
        {"missing.mdb", dao::errFileNotFound},     {"text.mdb", dao::errUnrecognizedFormat},
        {"empty.mdb", dao::errUnrecognizedFormat}, {"plain.mdb", dao::errUnrecognizedFormat},
        {".", dao::errUnrecognizedFormat},
    };
    for (const Case &c : cases) {
        for (auto mode : {dao::OpenMode::Shared, dao::OpenMode::Exclusive})
            EXPECT_EQ(errorOf([&] { dao::Database::open(path(QString::fromUtf8(c.file)), mode); }), c.error) << c.file;
    }
    // A file of a later format of this engine is not read.
    m_db.reset();
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "UPDATE _dao_info SET value = '99' WHERE key = 'format'", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    EXPECT_EQ(errorOf([&] { dao::Database::open(path()); }), dao::errUnrecognizedFormat);
    // Opening never makes a file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.mdb"))));
    // A database file that exists is never overwritten by create.
    EXPECT_EQ(errorOf([&] { dao::Database::create(path()); }), dao::errDatabaseExists);
    EXPECT_EQ(errorOf([&] { dao::Database::create(path(QStringLiteral("text.mdb"))); }), dao::errDatabaseExists);
}

// A file of this engine that lost a table of its catalog is not read as a database.
TEST_F(FileTest, AFileWithoutAPartOfItsCatalogIsNoDatabase)
{
    m_db.reset();
    for (const char *table : {"_dao_tables", "_dao_fields", "_dao_indexes", "_dao_index_fields", "_dao_relations",
                              "_dao_relation_fields", "_dao_queries"}) {
        const QString copy = path(QStringLiteral("without%1.mdb").arg(QLatin1String(table)));
        ASSERT_TRUE(QFile::copy(path(), copy));
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(copy).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, QByteArray("DROP TABLE ").append(table).constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        EXPECT_EQ(errorOf([&] { dao::Database::open(copy); }), dao::errUnrecognizedFormat) << table;
    }
    EXPECT_NO_THROW(dao::Database::open(path()));
}

TEST_F(FileTest, SharedAndExclusiveOpensThroughAnotherDescriptor)
{
    // create() holds the file exclusively.
    EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Shared); }), dao::errFileInUse);
    m_db.reset();
    {
        auto a = dao::Database::open(path(), dao::OpenMode::Shared);
        auto b = dao::Database::open(path(), dao::OpenMode::Shared);
        EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), dao::errFileInUse);
        // A compacted copy may replace the file next: no compaction while a program has it open.
        EXPECT_EQ(errorOf([&] { dao::Database::compact(path(), path(QStringLiteral("copy.mdb"))); }),
                  dao::errFileInUse);
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("copy.mdb"))));
        b->close();
        EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), dao::errFileInUse);
    }
    auto x = dao::Database::open(path(), dao::OpenMode::Exclusive);
    EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Shared); }), dao::errFileInUse);
    EXPECT_EQ(errorOf([&] { dao::Database::compact(path(), path(QStringLiteral("copy.mdb"))); }), dao::errFileInUse);
    x.reset();
    EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), 0);
}

// Another process holds the lock file the way a running program does.
TEST_F(FileTest, AnotherProcessHoldingTheFileIsSeen)
{
    m_db.reset();
    const QByteArray lock = QFile::encodeName(path() + QStringLiteral(".lck"));
    for (const bool exclusive : {true, false}) {
        const HoldingProcess other([&] {
            const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0666);
            return ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0;
        });
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), dao::errFileInUse);
        EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Shared); }),
                  exclusive ? int(dao::errFileInUse) : 0);
    }
    EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), 0);
}

// Another process has the database open as a program does (its session marker locked) and
// its lock file was deleted: an exclusive open and the in-use check still see it; another
// shared open may go on.
TEST_F(FileTest, ALiveSessionMarkerKeepsTheFileInUseWithoutItsLockFile)
{
    m_db.reset();
    {
        std::unique_ptr<dao::Database> held;
        const HoldingProcess other(
            [&] {
                held = dao::Database::open(path(), dao::OpenMode::Shared);
                return true;
            },
            [&] { held->close(); });
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(errorOf([&] { dao::Database::checkNotInUse(path()); }), dao::errFileInUse);
        ASSERT_TRUE(QFile::remove(path() + QStringLiteral(".lck")));
        EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), dao::errFileInUse);
        EXPECT_EQ(errorOf([&] { dao::Database::checkNotInUse(path()); }), dao::errFileInUse);
        EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Shared); }), 0);
    }
    EXPECT_EQ(errorOf([&] { dao::Database::checkNotInUse(path()); }), 0);
    EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), 0);
}

// A hold keeps every other program out as an exclusive open does, also when its lock file was
// deleted and while the file itself is replaced; the holder opens, compacts and checks the file
// through it. When it ends, the file may be opened again.
TEST_F(FileTest, AHoldKeepsOtherProgramsOutWhileTheFileIsReplaced)
{
    m_db.reset();
    const QString copy = path(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(path(), copy));
    {
        std::unique_ptr<dao::Hold> hold;
        const HoldingProcess holder(
            [&] {
                hold = std::make_unique<dao::Hold>(path());
                dao::Database::open(path(), dao::OpenMode::Exclusive)->close();
                dao::Database::compact(path(), path(QStringLiteral("compacted.mdb")));
                dao::Database::checkNotInUse(path());
                return true;
            },
            [&] { hold.reset(); });
        ASSERT_TRUE(holder.holding());
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("compacted.mdb"))));
        const auto refused = [&](const char *when) {
            SCOPED_TRACE(when);
            for (auto mode : {dao::OpenMode::Shared, dao::OpenMode::Exclusive})
                EXPECT_EQ(errorOf([&] { dao::Database::open(path(), mode); }), dao::errFileInUse);
            EXPECT_EQ(errorOf([&] { dao::Database::checkNotInUse(path()); }), dao::errFileInUse);
            EXPECT_EQ(errorOf([&] { dao::Hold second(path()); }), dao::errFileInUse);
            EXPECT_EQ(errorOf([&] { dao::Database::compact(path(), path(QStringLiteral("mine.mdb"))); }),
                      dao::errFileInUse);
        };
        refused("held");
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path()).constData()), 0);
        refused("the file replaced");
        ASSERT_TRUE(QFile::remove(path() + QStringLiteral(".lck")));
        refused("the lock file deleted");
    }
    EXPECT_EQ(errorOf([&] { dao::Database::open(path(), dao::OpenMode::Exclusive); }), 0);
    EXPECT_EQ(errorOf([&] { dao::Hold again(path()); }), 0);
}

TEST_F(FileTest, CompactingWritesAnEqualCopyToANewFile)
{
    table(QStringLiteral("T"),
          {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"Name", dao::dbText, 20}, {"Notes", dao::dbMemo}},
          QStringLiteral("ID"));
    db().createQueryDef(QStringLiteral("qryNames"), QStringLiteral("SELECT Name FROM T ORDER BY Name"));
    {
        dao::Transaction tx(db());
        for (int i = 0; i < 200; ++i)
            db().execute(QStringLiteral("INSERT INTO T (Name, Notes) VALUES (?, ?)"),
                         {QStringLiteral("name %1").arg(i, 3, 10, QLatin1Char('0')), QString(2000, QLatin1Char('n'))});
        tx.commit();
    }
    db().execute(QStringLiteral("DELETE FROM T WHERE ID > 3"));
    m_db.reset();

    const QString copy = path(QStringLiteral("copy.mdb"));
    dao::Database::compact(path(), copy);
    EXPECT_LT(QFileInfo(copy).size(), QFileInfo(path()).size());
    {
        auto c = dao::Database::open(copy, dao::OpenMode::Exclusive);
        auto rs = c->openRecordset(QStringLiteral("qryNames"));
        EXPECT_EQ(rs->recordCount(), 3);
        EXPECT_EQ(rs->value(0).toString(), QStringLiteral("name 000"));
        c->execute(QStringLiteral("INSERT INTO T (Name) VALUES ('new')"));
        EXPECT_EQ(c->lastAutoNumber(), 4);  // numbering goes on from the highest key kept
        EXPECT_TRUE(c->tableDefs().item(QStringLiteral("T")).indexes().item(QStringLiteral("PrimaryKey")).primary());
    }
    struct Case {
        QString source;
        QString target;
        int error;
    };
    const Case cases[] = {
        {path(), copy, dao::errDatabaseExists},
        {path(QStringLiteral("missing.mdb")), path(QStringLiteral("x.mdb")), dao::errFileNotFound},
        {path(), path(QStringLiteral("nodir/x.mdb")), dao::errCannotOpen},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { dao::Database::compact(c.source, c.target); }), c.error) << c.target.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.mdb"))));
}

// A copy that cannot be written whole (here a file-size limit standing for a full disk)
// fails and leaves no target behind.
TEST_F(FileTest, CompactingThatFailsLeavesNoTarget)
{
    table(QStringLiteral("T"), {{"Notes", dao::dbMemo}});
    {
        dao::Transaction tx(db());
        for (int i = 0; i < 100; ++i)
            db().execute(QStringLiteral("INSERT INTO T (Notes) VALUES (?)"), {QString(2000, QLatin1Char('n'))});
        tx.commit();
    }
    m_db.reset();
    const QString copy = path(QStringLiteral("copy.mdb"));
    const pid_t child = testkit::forkChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            dao::Database::compact(path(), copy);
        } catch (const AppError &) {
            return QFileInfo::exists(copy) ? 1 : 0;
        }
        return 2;  // no error
    });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(testkit::childExitedWith(status, 0)) << "1: a partial copy was left; 2: no error was reported";
    EXPECT_FALSE(QFileInfo::exists(copy));
    dao::Database::compact(path(), copy);  // nothing in the way of the next try
    EXPECT_EQ(dao::Database::open(copy)->openRecordset(QStringLiteral("T"))->recordCount(), 100);
}

// SQLite plays a journal into whatever file bears its database's name, so a name is settled
// before another file takes it: a save left unfinished in the file there is undone in that file,
// and a journal whose file is gone is removed. A file in use elsewhere is not touched.
TEST_F(FileTest, ASettledNameKeepsNoJournalForTheNextFile)
{
    table(QStringLiteral("T"), {{"N", dao::dbLong}});
    for (int i = 1; i <= 3; ++i)
        db().execute(QStringLiteral("INSERT INTO T (N) VALUES (?)"), {i});
    EXPECT_EQ(errorOf([&] { dao::Database::settle(path()); }), dao::errFileInUse);
    m_db.reset();

    ASSERT_GT(testkit::leaveUnfinishedSave(path()), 0);
    dao::Database::settle(path());
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-journal")));
    EXPECT_EQ(dao::Database::open(path())->openRecordset(QStringLiteral("SELECT Sum(N) FROM T"))->value(0).toInt(), 6);
    {
        // The table the unfinished save made is gone with it.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master WHERE name = 'zz'", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 0);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }

    // A journal whose database was deleted.
    const QString gone = path(QStringLiteral("gone.mdb"));
    ASSERT_TRUE(QFile::copy(path(), gone));
    ASSERT_GT(testkit::leaveUnfinishedSave(gone), 0);
    ASSERT_TRUE(QFile::remove(gone));
    dao::Database::settle(gone);
    EXPECT_FALSE(QFileInfo::exists(gone + QStringLiteral("-journal")));
}

// An undo that SQLite begins and cannot finish (the disk is full, or fails to write) leaves the
// file part way and its journal still holding the save: settling the name, and every open, refuse
// with a sentence that names the cause and leave both as they were, so that the undo can finish
// later. A log whose saves cannot be folded into the file is kept so too. Once the disk takes
// writes again, settling undoes the save (or folds the log in) and removes what held it.
TEST_F(FileTest, AnUndoThatCannotFinishKeepsTheFileAndWhatHoldsItsSave)
{
    table(QStringLiteral("T"), {{"N", dao::dbLong}});
    for (int i = 1; i <= 3; ++i)
        db().execute(QStringLiteral("INSERT INTO T (N) VALUES (?)"), {i});
    m_db.reset();
    // A copy of the database with a log that holds a committed save (N = 4) not yet in the file.
    const auto leaveUnfoldedLog = [&](const QString &file) {
        const QString writer = path(QStringLiteral("writer.mdb"));
        if (!QFile::copy(path(), writer))
            return false;
        sqlite3 *raw = nullptr;
        bool done = sqlite3_open(QFile::encodeName(writer).constData(), &raw) == SQLITE_OK
            && sqlite3_exec(raw,
                            "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; INSERT INTO T (N) VALUES (4);",
                            nullptr, nullptr, nullptr)
                == SQLITE_OK;
        done = done && QFile::copy(writer, file)
            && QFile::copy(writer + QStringLiteral("-wal"), file + QStringLiteral("-wal"));
        sqlite3_close(raw);
        QFile::remove(writer);
        return done && QFileInfo(file + QStringLiteral("-wal")).size() > 0;
    };
    const QString noRoom = QStringLiteral("the disk that holds it has no room");
    const QString makeRoom = QStringLiteral("Make room on the disk that holds it");
    const struct {
        const char *what;
        bool log;
        int result;
        int error;
        QString cause;
        QString remedy;
        int sum;  // of N once settled
    } cases[] = {
        {"a journal, a full disk", false, SQLITE_FULL, ENOSPC, noRoom, makeRoom, 6},
        {"a journal, a disk that fails", false, SQLITE_IOERR_WRITE, EIO,
         QStringLiteral("writing to the disk that holds it fails (Input/output error)"),
         QStringLiteral("Have the disk that holds it checked"), 6},
        {"a log, a full disk", true, SQLITE_FULL, ENOSPC, noRoom, makeRoom, 10},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("case%1.mdb").arg(++n));
        const QString held = file + QLatin1String(c.log ? "-wal" : "-journal");
        if (c.log) {
            ASSERT_TRUE(leaveUnfoldedLog(file));
        } else {
            ASSERT_TRUE(QFile::copy(path(), file));
            ASSERT_GT(testkit::leaveUnfinishedSave(file), 0);
        }
        const QByteArray fileBefore = testkit::TempFolders::readFile(file);
        const QByteArray heldBefore = testkit::TempFolders::readFile(held);
        const QString sentence =
            QStringLiteral("The database '%1' holds a save that did not finish, which cannot be undone while %2.")
                .arg(file, c.cause);
        {
            testkit::SqliteWriteFault disk(file, c.result, c.error);
            // Nothing the rights show is in the way.
            EXPECT_EQ(errorOf([&] { dao::Database::checkCanSettle(file); }), 0);
            const std::function<void()> settle = [&] { dao::Database::settle(file); };
            const std::function<void()> exclusive = [&] { dao::Database::open(file, dao::OpenMode::Exclusive); };
            const std::function<void()> shared = [&] { dao::Database::open(file, dao::OpenMode::Shared); };
            std::vector<std::pair<const char *, std::function<void()>>> calls = {{"settle", settle}};
            // A log is read without writing the file: the opens go on with it.
            if (!c.log)
                calls.insert(calls.end(), {{"exclusive open", exclusive}, {"shared open", shared}});
            for (const auto &[call, fn] : calls) {
                SCOPED_TRACE(call);
                const int refusedBefore = disk.refused();
                try {
                    fn();
                    ADD_FAILURE() << "nothing was refused";
                } catch (const AppError &e) {
                    EXPECT_EQ(e.number(), dao::errCannotRecover);
                    EXPECT_EQ(e.description(), sentence);
                    EXPECT_EQ(dao::remedyOf(e), c.remedy);
                }
                EXPECT_GT(disk.refused(), refusedBefore) << "the undo was not tried";
                EXPECT_EQ(testkit::TempFolders::readFile(file), fileBefore);
                EXPECT_EQ(testkit::TempFolders::readFile(held), heldBefore);
            }
        }
        dao::Database::settle(file);
        for (const char *companion : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(file + QLatin1String(companion))) << companion;
        EXPECT_EQ(testkit::sqlite(file, QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        EXPECT_EQ(testkit::sqlite(file, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'zz';")),
                  QStringLiteral("0"));
        EXPECT_EQ(dao::Database::open(file)->openRecordset(QStringLiteral("SELECT Sum(N) FROM T"))->value(0).toInt(),
                  c.sum);
    }
}

// A journal whose header is still zero holds no save, for SQLite as for the engine: the journal
// of a writer killed before its pages left the cache, and a save's journal whose header was
// zeroed after its pages reached the file. SQLite takes neither back into the file; settling
// the name removes it and leaves the file as it is.
TEST_F(FileTest, AJournalWhoseHeaderIsZeroHoldsNoSave)
{
    m_db.reset();
    const QString journal = path() + QStringLiteral("-journal");
    const auto zeroHeader = [&] {
        QFile f(journal);
        return f.open(QIODevice::ReadWrite) && f.write(QByteArray(12, '\0')) == 12;  // its mark and count
    };
    const auto zeroFirstByte = [&] {
        QFile f(journal);
        return f.open(QIODevice::ReadWrite) && f.read(8).count('\0') < 7 && f.seek(0)
            && f.write(QByteArray(1, '\0')) == 1;
    };
    const struct {
        const char *what;
        std::function<bool()> leave;
    } cases[] = {
        {"killed before its pages left the cache", [&] { return testkit::leaveJournalWithoutSave(path()) > 0; }},
        {"a save's journal whose header is zeroed",
         [&] { return testkit::leaveUnfinishedSave(path()) > 0 && zeroHeader(); }},
        // SQLite reads the first byte alone: the rest of the header does not make it a save.
        {"a save's journal whose first byte alone is zeroed",
         [&] { return testkit::leaveUnfinishedSave(path()) > 0 && zeroFirstByte(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.leave());
        const QByteArray before = testkit::TempFolders::readFile(path());
        {
            sqlite3 *raw = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        EXPECT_EQ(testkit::TempFolders::readFile(path()), before) << "SQLite took the journal for a save";
        ASSERT_TRUE(QFileInfo::exists(journal));
        {
            // Where nothing may be removed, it is a leftover (3051), not a save that cannot be
            // undone (3050).
            const QByteArray folder = QFile::encodeName(m_dir.path());
            ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
            const testkit::FilePermissionsApply permissions;
            EXPECT_EQ(errorOf([&] { dao::Database::checkCanSettle(path()); }), dao::errCannotOpen);
            ::chmod(folder.constData(), 0700);
        }
        EXPECT_EQ(errorOf([&] { dao::Database::checkCanSettle(path()); }), 0);
        EXPECT_EQ(errorOf([&] { dao::Database::settle(path()); }), 0);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(testkit::TempFolders::readFile(path()), before);
    }
}

// What keeps the files left beside a database from being undone or removed is said in one
// sentence that names the database as asked and, through a link, the file it is, followed by
// what to do: a save is refused (3050); a journal that holds none is a leftover (3051), removed
// where it may be. An exclusive open is refused only by a save.
TEST_F(FileTest, WhatKeepsTheLeftoversIsSaidWithWhatToDo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "no file can be given to another user here";
    m_db.reset();
    const uid_t stranger = 65534;
    enum Folder {
        Plain,
        KeepsToOwners,  // another user's, with the sticky bit
        Locked,
    };
    const QString owners = QStringLiteral("Ask the owner of that journal to remove it, or the owner of the folder to "
                                          "let others remove its files");
    const QString write = QStringLiteral("Let the program write to it");
    const QString writeFolder = QStringLiteral("Let the program write to that folder");
    // In the sentences %1 is the name asked, %2 the file, %3 its journal, %4 its folder.
    const struct {
        const char *what;
        bool save;
        Folder folder;
        bool link;
        bool readOnlyFile;
        int error;
        QString sentence;
        QString remedy;
    } cases[] = {
        {"no save, another user's journal that cannot be written", false, Plain, false, false, 0, {}, {}},
        {"no save, beside a file that cannot be written", false, Plain, true, true, 0, {}, {}},
        {"no save, in a folder that keeps files to their owners", false, KeepsToOwners, false, false,
         dao::errCannotOpen,
         QStringLiteral("The file '%3' is left beside the database '%2' and cannot be removed while it belongs to "
                        "another user."),
         owners},
        {"no save, in a folder that cannot be written, through a link", false, Locked, true, false, dao::errCannotOpen,
         QStringLiteral("The file '%3' is left beside the database '%1', which is the file '%2', and cannot be "
                        "removed while its folder '%4' cannot be written."),
         writeFolder},
        {"a save, in a folder that cannot be written", true, Locked, false, false, dao::errCannotRecover,
         QStringLiteral("The database '%2' holds a save that did not finish, which cannot be undone while its "
                        "folder '%4' cannot be written."),
         write},
        {"a save, in a folder that cannot be written, through a link", true, Locked, true, false, dao::errCannotRecover,
         QStringLiteral("The database '%1', which is the file '%2', holds a save that did not finish, which cannot "
                        "be undone while its folder '%4' cannot be written."),
         write},
        {"a save, in a folder that keeps files to their owners, through a link", true, KeepsToOwners, true, false,
         dao::errCannotRecover,
         QStringLiteral("The database '%1', which is the file '%2', holds a save that did not finish, which cannot "
                        "be undone while its journal '%3' belongs to another user and cannot be removed."),
         owners},
    };
    // Another user's journal; a save's may be written, for it to be undone.
    const auto giveAway = [stranger](const QString &file, mode_t mode) {
        const QByteArray name = QFile::encodeName(file);
        return ::chown(name.constData(), stranger, stranger) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QStringLiteral("case%1").arg(++n));
        const QString file = folder + QStringLiteral("/office.mdb");
        const QString journal = file + QStringLiteral("-journal");
        const QString name = c.link ? path(QStringLiteral("link%1.mdb").arg(n)) : file;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(path(), file));
        if (c.link) {
            ASSERT_TRUE(QFile::link(file, name));
        }
        ASSERT_GT(c.save ? testkit::leaveUnfinishedSave(file) : testkit::leaveJournalWithoutSave(file), 0);
        const QByteArray native = QFile::encodeName(folder);
        ASSERT_TRUE(giveAway(journal, c.save ? 0666 : 0644));
        if (c.readOnlyFile) {
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        }
        if (c.folder == KeepsToOwners) {
            ASSERT_EQ(::chown(native.constData(), stranger, stranger), 0);
        }
        ASSERT_EQ(::chmod(native.constData(), c.folder == Locked ? 0555 : c.folder == KeepsToOwners ? 01777 : 0755), 0);
        const QByteArray before = testkit::TempFolders::readFile(file);
        const QString sentence = QString(c.sentence)
                                     .replace(QLatin1String("%1"), name)
                                     .replace(QLatin1String("%2"), file)
                                     .replace(QLatin1String("%3"), journal)
                                     .replace(QLatin1String("%4"), folder);
        {
            const testkit::FilePermissionsApply permissions;
            const auto said = [&](const char *call, const std::function<void()> &fn, int error,
                                  const QString &expected) {
                SCOPED_TRACE(call);
                try {
                    fn();
                    EXPECT_EQ(error, 0) << "nothing was refused";
                } catch (const AppError &e) {
                    EXPECT_EQ(e.number(), error);
                    EXPECT_EQ(e.description(), expected);
                    EXPECT_EQ(dao::remedyOf(e), c.remedy);
                }
            };
            const std::function<void()> check = [&] { dao::Database::checkCanSettle(name); };
            const std::function<void()> open = [&] { dao::Database::open(name, dao::OpenMode::Exclusive)->close(); };
            const std::function<void()> settle = [&] { dao::Database::settle(name); };
            said("check", check, c.error, sentence);
            said("exclusive open", open, c.save ? c.error : 0, c.save ? sentence : QString());
            // SQLite run by the super-user gives a journal it opens to the database's owner.
            if (QFileInfo::exists(journal)) {
                EXPECT_EQ(::chown(QFile::encodeName(journal).constData(), stranger, stranger), 0);
            }
            said("settle", settle, c.error, sentence);
        }
        EXPECT_EQ(QFileInfo::exists(journal), c.error != 0);
        if (!c.save) {
            EXPECT_EQ(testkit::TempFolders::readFile(file), before);
        }
        ::chmod(native.constData(), 0755);
        ::chown(native.constData(), 0, 0);
    }
}

// The compacted copy numbers on from the highest key left, or from 1 in an empty table.
TEST_F(FileTest, CompactingResetsTheAutoNumbers)
{
    table(QStringLiteral("A"), {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"X", dao::dbLong}},
          QStringLiteral("ID"));
    table(QStringLiteral("B"), {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"X", dao::dbLong}},
          QStringLiteral("ID"));
    for (int i = 0; i < 5; ++i) {
        db().execute(QStringLiteral("INSERT INTO A (X) VALUES (1)"));
        db().execute(QStringLiteral("INSERT INTO B (X) VALUES (1)"));
    }
    db().execute(QStringLiteral("DELETE FROM A WHERE ID > 3"));
    db().execute(QStringLiteral("DELETE FROM B"));
    m_db.reset();
    const QString copy = path(QStringLiteral("copy.mdb"));
    dao::Database::compact(path(), copy);
    auto db = dao::Database::open(copy);
    db->execute(QStringLiteral("INSERT INTO A (X) VALUES (2)"));
    EXPECT_EQ(db->lastAutoNumber(), 4);
    db->execute(QStringLiteral("INSERT INTO B (X) VALUES (2)"));
    EXPECT_EQ(db->lastAutoNumber(), 1);
}

// Numbers kept for a table are never given again: not at once, not after a compaction (also
// one of a copy whose table was renamed), and a lower number kept later lowers nothing.
TEST_F(FileTest, KeptNumbersAreNotGivenAgainAfterACompaction)
{
    for (const char *name : {"A", "B"})
        table(QString::fromLatin1(name), {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"X", dao::dbLong}},
              QStringLiteral("ID"));
    for (int i = 0; i < 3; ++i)
        db().execute(QStringLiteral("INSERT INTO A (X) VALUES (1)"));
    db().keepNumbersThrough(QStringLiteral("A"), 7);
    db().keepNumbersThrough(QStringLiteral("a"), 5);
    db().execute(QStringLiteral("INSERT INTO A (X) VALUES (2)"));
    EXPECT_EQ(db().lastAutoNumber(), 8);
    db().execute(QStringLiteral("DELETE FROM A WHERE ID > 3"));
    db().keepNumbersThrough(QStringLiteral("B"), 4);
    db().tableDefs().item(QStringLiteral("B")).setName(QStringLiteral("C"));
    EXPECT_EQ(errorOf([&] { db().keepNumbersThrough(QStringLiteral("Missing"), 1); }), dao::errItemNotFound);
    m_db.reset();
    QString source = path();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QString copy = path(QStringLiteral("copy%1.mdb").arg(round));
        dao::Database::compact(source, copy);
        auto c = dao::Database::open(copy, dao::OpenMode::Exclusive);
        c->execute(QStringLiteral("INSERT INTO A (X) VALUES (2)"));
        EXPECT_EQ(c->lastAutoNumber(), 8);
        c->execute(QStringLiteral("DELETE FROM A WHERE ID > 3"));
        c->execute(QStringLiteral("INSERT INTO C (X) VALUES (2)"));
        EXPECT_EQ(c->lastAutoNumber(), 5);
        c->execute(QStringLiteral("DELETE FROM C"));
        source = copy;
    }
}

// Makes a file or folder unwritable for this process (an immutable flag when running as the
// super-user, whom permissions do not stop); false when that cannot be done here.
bool makeUnwritable(const QString &file, bool on)
{
    if (!on) {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        return true;
    }
    QFile::setPermissions(
        file,
        QFile::permissions(file)
            & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    if (::access(QFile::encodeName(file).constData(), W_OK) == 0 && ::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file});
    return ::access(QFile::encodeName(file).constData(), W_OK) != 0;
}

// A database that can only be read opens for reading; a change is refused as read-only.
TEST_F(FileTest, AnUnwritableFileOrFolderOpensReadOnly)
{
    table(QStringLiteral("T"), {{"N", dao::dbLong}});
    db().execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    m_db.reset();
    QFile::remove(path() + QStringLiteral(".lck"));
    for (const QString &target : {path(), m_dir.path()}) {
        if (!makeUnwritable(target, true)) {
            makeUnwritable(target, false);
            GTEST_SKIP() << "cannot make a file unwritable here";
        }
        try {
            auto db = dao::Database::open(path());
            EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT N FROM T"))->value(0).toInt(), 1);
            EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO T (N) VALUES (2)")); }), dao::errReadOnly)
                << target.toStdString();
            EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("ALTER TABLE T ADD COLUMN X LONG")); }),
                      dao::errReadOnly);
        } catch (const AppError &e) {
            ADD_FAILURE() << target.toStdString() << ": " << e.description().toStdString();
        }
        makeUnwritable(target, false);
    }
    // A database cannot be made in a folder that cannot be written; the message tells why.
    ASSERT_TRUE(makeUnwritable(m_dir.path(), true));
    try {
        dao::Database::create(path(QStringLiteral("new.mdb")));
        ADD_FAILURE() << "created in an unwritable folder";
    } catch (const AppError &e) {
        EXPECT_FALSE(e.description().contains(QLatin1String("No such file"))) << e.description().toStdString();
    }
    makeUnwritable(m_dir.path(), false);
}

// A link to the database takes the same lock as the file itself.
TEST_F(FileTest, ALinkCannotPassALock)
{
    m_db.reset();
    auto shared = dao::Database::open(path(), dao::OpenMode::Shared);
    const QString link = path(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(path(), link));
    EXPECT_EQ(errorOf([&] { dao::Database::open(link, dao::OpenMode::Exclusive); }), dao::errFileInUse);
    shared.reset();
    EXPECT_EQ(errorOf([&] { dao::Database::open(link, dao::OpenMode::Exclusive); }), 0);
}

// A damaged file is found when it is opened; the message names it and tells the engine's finding.
TEST_F(FileTest, ADamagedFileIsFoundAtOpen)
{
    table(QStringLiteral("T"), {{"Notes", dao::dbMemo}, {"N", dao::dbLong}});
    {
        dao::Transaction tx(db());
        for (int i = 0; i < 300; ++i)
            db().execute(QStringLiteral("INSERT INTO T (Notes, N) VALUES (?, ?)"), {QString(300, QLatin1Char('n')), i});
        tx.commit();
    }
    m_db.reset();
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        ASSERT_GT(size, 16 * 4096);
        f.seek(size / 2 / 4096 * 4096);
        f.write(QByteArray(3 * 4096, '\xA5'));
    }
    try {
        dao::Database::open(path());
        ADD_FAILURE() << "the damaged file was opened";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), dao::errDamaged);
        EXPECT_TRUE(e.description().contains(path())) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QLatin1String("reports"))) << e.description().toStdString();
    }
}

// The whole-file check runs only when the file may be damaged: after a session that did not
// close cleanly, or when the file changed since the last clean close. Damage the check does not
// look for is reported when a read meets it, and the next open checks the file.
class CleanCloseTest : public FileTest {
protected:
    // Rows enough for pages that opening the database does not read.
    void fill()
    {
        table(QStringLiteral("T"), {{"Notes", dao::dbMemo}, {"N", dao::dbLong}});
        dao::Transaction tx(db());
        for (int i = 0; i < 300; ++i)
            db().execute(QStringLiteral("INSERT INTO T (Notes, N) VALUES (?, ?)"), {QString(300, QLatin1Char('n')), i});
        tx.commit();
    }
    // Overwrites pages in the middle of the file; with keepTime the file keeps its modification
    // time, as if the damage came from below the file system.
    void damage(bool keepTime)
    {
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
        {
            QFile f(path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GT(f.size(), 16 * 4096);
            f.seek(f.size() / 2 / 4096 * 4096);
            f.write(QByteArray(3 * 4096, '\xA5'));
        }
        if (keepTime) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), times, 0), 0);
        }
    }
    // A session of another process that ends without closing the database.
    void openAndDie()
    {
        const pid_t child = testkit::forkChild([&] {
            // Left open on purpose: the leak checker looks away from the session it keeps.
            testkit::withoutLeakCheck([&] { dao::Database::open(path()).release(); });
            return 0;
        });
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(testkit::childExitedWith(status, 0)) << "the other process that opens the database";
    }
    int readAll()
    {
        return errorOf([&] {
            auto db = dao::Database::open(path());
            db->openRecordset(QStringLiteral("SELECT Sum(Len(Notes)) FROM T"));
        });
    }
};

TEST_F(CleanCloseTest, TheFileIsCheckedOnlyWhenItMayBeDamaged)
{
    fill();
    m_db.reset();
    // Closed cleanly and not changed since: the open does not read the whole file, so damage
    // that kept the file's time is found by the first read of the damaged rows...
    damage(true);
    {
        std::unique_ptr<dao::Database> opened;
        EXPECT_EQ(errorOf([&] { opened = dao::Database::open(path()); }), 0);
        ASSERT_TRUE(opened);
        EXPECT_EQ(errorOf([&] { opened->openRecordset(QStringLiteral("SELECT Sum(Len(Notes)) FROM T")); }),
                  dao::errDamaged);
    }
    // ... and the session that met it does not count as closed cleanly: the next open refuses it.
    EXPECT_EQ(errorOf([&] { dao::Database::open(path()); }), dao::errDamaged);
    EXPECT_EQ(errorOf([&] { dao::Database::open(path()); }), dao::errDamaged);
}

TEST_F(CleanCloseTest, ASessionThatDidNotCloseMakesTheNextOpenCheck)
{
    fill();
    m_db.reset();
    // Another session is still open when this one closes; then it ends without closing.
    auto other = dao::Database::open(path());
    openAndDie();
    other.reset();
    damage(true);
    EXPECT_EQ(errorOf([&] { dao::Database::open(path()); }), dao::errDamaged);
}

TEST_F(CleanCloseTest, SessionsThatCloseCleanlyLeaveNoMarkers)
{
    fill();
    m_db.reset();
    {
        auto a = dao::Database::open(path());
        auto b = dao::Database::open(path());
        a->execute(QStringLiteral("INSERT INTO T (N) VALUES (1000)"));
    }
    const QStringList left =
        QDir(m_dir.path())
            .entryList({QFileInfo(path()).fileName() + QStringLiteral(".[st]-*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    // A sound file whose last session died is checked once, then opens without the check.
    openAndDie();
    EXPECT_EQ(readAll(), 0);
    damage(true);
    EXPECT_EQ(errorOf([&] { dao::Database::open(path()); }), 0);
}

}  // namespace
