// Which file a name stands for, and what this program may do to it.
#include "tests/dao/DaoFixture.h"
#include "tests/support/TestKit.h"

#include "dao/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        for (const char *folder : {"A", "B", "real/A", "real/prog", "real/shared", "real/pointer", "shared"})
            ASSERT_TRUE(QDir().mkpath(at(QLatin1String(folder))));
        link(QStringLiteral("real/prog"), QStringLiteral("proglink"));
        link(QStringLiteral("real/pointer"), QStringLiteral("pointer"));
    }

    QString at(const QString &name) const { return m_root + QLatin1Char('/') + name; }
    // A link at `name` whose target is written as given (relative targets stay relative).
    void link(const QString &target, const QString &name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(name)).constData()), 0)
            << name.toStdString();
    }
    // A file that is not the database: a name resolved as text would land on it.
    void decoy(const QString &name) { testkit::TempFolders::writeFile(at(name), "not the office's database"); }

    QTemporaryDir m_dir;
    QString m_root;
};

// Each layout of links an office may have: the name resolves where the system opens or makes the
// file, a hold and an open key it alike, and a desk of another process is refused while the hold
// lives. A name resolved as text (".." taken back over a folder link) would reach the decoys.
TEST_F(FileNamesTest, ANameStandsForTheFileTheSystemReaches)
{
    const struct {
        const char *layout;
        QString name;
        QString file;  // where the system has it, under the root
        bool made;  // the file is there before the test opens it
    } cases[] = {
        {"absolute chain", QStringLiteral("A/chain.mdb"), QStringLiteral("real/shared/abs.mdb"), true},
        {"relative link in a plain folder", QStringLiteral("real/prog/plain.mdb"),
         QStringLiteral("real/shared/plain.mdb"), true},
        {"relative link with .. in a folder reached through a folder link", QStringLiteral("proglink/up.mdb"),
         QStringLiteral("real/shared/up.mdb"), true},
        {"the same, dangling", QStringLiteral("proglink/gone.mdb"), QStringLiteral("real/shared/gone.mdb"), false},
        {"a chain whose last hop is such a link", QStringLiteral("A/pointed.mdb"),
         QStringLiteral("real/shared/office.mdb"), true},
        {"a program folder that is itself a link", QStringLiteral("proglink/own.mdb"),
         QStringLiteral("real/prog/own.mdb"), true},
        {".. after a folder link", QStringLiteral("pointer/../A/over.mdb"), QStringLiteral("real/A/over.mdb"), true},
        {"the same, made through the name", QStringLiteral("pointer/../A/new.mdb"), QStringLiteral("real/A/new.mdb"),
         false},
    };
    const char *const decoys[] = {"shared/up.mdb", "shared/gone.mdb", "shared/office.mdb", "A/over.mdb", "A/new.mdb"};
    link(at(QStringLiteral("B/hop.mdb")), QStringLiteral("A/chain.mdb"));
    link(at(QStringLiteral("real/shared/abs.mdb")), QStringLiteral("B/hop.mdb"));
    link(QStringLiteral("../shared/plain.mdb"), QStringLiteral("real/prog/plain.mdb"));
    link(QStringLiteral("../shared/up.mdb"), QStringLiteral("real/prog/up.mdb"));
    link(QStringLiteral("../shared/gone.mdb"), QStringLiteral("real/prog/gone.mdb"));
    link(at(QStringLiteral("pointer/current.mdb")), QStringLiteral("A/pointed.mdb"));
    link(QStringLiteral("../shared/office.mdb"), QStringLiteral("real/pointer/current.mdb"));
    for (const char *name : decoys)
        decoy(QLatin1String(name));

    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        try {
            const QString name = at(c.name);
            const QString file = at(c.file);
            if (c.made)
                dao::Database::create(file)->close();
            EXPECT_EQ(dao::fileBehind(name), file);
            if (!c.made) {
                // Made through the name, the database is where the system put it.
                std::unique_ptr<dao::Database> made = dao::Database::create(name);
                EXPECT_EQ(made->path(), file);
            }
            EXPECT_EQ(QFileInfo(name).canonicalFilePath(), file);
            {
                const dao::Hold hold(name);
                EXPECT_EQ(hold.path(), file);
                EXPECT_EQ(dao::Database::open(name, dao::OpenMode::Exclusive)->path(), hold.path());
            }
            {
                const HoldingProcess holder([&] {
                    static std::unique_ptr<dao::Hold> hold;
                    hold = std::make_unique<dao::Hold>(name);
                    return true;
                });
                EXPECT_TRUE(holder.holding());
                for (const QString &desk : {name, file})
                    EXPECT_EQ(testkit::errorNumber([&] { dao::Database::open(desk, dao::OpenMode::Shared); }),
                              dao::errFileInUse)
                        << desk.toStdString();
            }
            EXPECT_EQ(testkit::errorNumber([&] { dao::Database::open(name, dao::OpenMode::Shared); }), 0);
        } catch (const AppError &e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    for (const char *name : decoys)
        EXPECT_EQ(testkit::TempFolders::readFile(at(QLatin1String(name))), QByteArray("not the office's database"))
            << name;
}

// A loop of links is said as one, for the name asked; a link into a folder that is not there
// names that folder; two names of one file, by link or hard link, are one file.
TEST_F(FileNamesTest, LoopsMissingFoldersAndOtherNames)
{
    link(QStringLiteral("second.mdb"), QStringLiteral("A/first.mdb"));
    link(QStringLiteral("first.mdb"), QStringLiteral("A/second.mdb"));
    link(QStringLiteral("loop"), QStringLiteral("B/loop"));
    for (const QString &name : {at(QStringLiteral("A/first.mdb")), at(QStringLiteral("B/loop/ftora700.mdb"))}) {
        try {
            dao::fileBehind(name);
            ADD_FAILURE() << "no loop found for " << name.toStdString();
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), dao::errCannotOpen);
            EXPECT_TRUE(e.description().contains(name)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String("Too many levels of symbolic links")))
                << e.description().toStdString();
        }
        EXPECT_EQ(testkit::errorNumber([&] { dao::Database::create(name); }), dao::errCannotOpen);
    }

    link(at(QStringLiteral("unmounted/share/office.mdb")), QStringLiteral("A/away.mdb"));
    EXPECT_EQ(dao::fileBehind(at(QStringLiteral("A/away.mdb"))), at(QStringLiteral("unmounted/share/office.mdb")));

    const QString file = at(QStringLiteral("real/shared/one.mdb"));
    testkit::TempFolders::writeFile(file, "x");
    link(file, QStringLiteral("A/one.mdb"));
    ASSERT_EQ(
        ::link(QFile::encodeName(file).constData(), QFile::encodeName(at(QStringLiteral("B/one.mdb"))).constData()), 0);
    EXPECT_TRUE(dao::sameFile(at(QStringLiteral("A/one.mdb")), at(QStringLiteral("B/one.mdb"))));
    EXPECT_FALSE(dao::sameFile(at(QStringLiteral("A/one.mdb")), at(QStringLiteral("A/away.mdb"))));
    EXPECT_EQ(dao::hardLinkCount(at(QStringLiteral("A/one.mdb"))), 2);
    EXPECT_EQ(dao::hardLinkCount(at(QStringLiteral("A/away.mdb"))), 0);
}

// A name the system refuses is refused with the system's own reason, as it answers a making of the
// file (open with O_CREAT) or a look-up of the name (realpath): nothing of it is read as text, so
// no ".." is taken back over a part that is not there or over a file.
TEST_F(FileNamesTest, ANameTheSystemRefusesIsRefusedForItsReason)
{
    enum Witness {
        Making,
        LookUp
    };
    const struct {
        const char *name;
        int error;
        Witness witness;
    } cases[] = {
        {"A/file.mdb/", ENOTDIR, LookUp},
        {"A/file.mdb/.", ENOTDIR, Making},
        {"A/file.mdb/..", ENOTDIR, Making},
        {"A/file.mdb/../x.mdb", ENOTDIR, Making},
        {"A/missing/.", ENOENT, Making},
        {"A/missing/..", ENOENT, Making},
        {"A/missing/../x.mdb", ENOENT, Making},
        {"A/missing/y/../x.mdb", ENOENT, Making},
        {"A/missing/./x.mdb", ENOENT, Making},
        {"proglink/far.mdb", ENOENT, Making},  // a link to ../../missing/x/../office.mdb
        {"A/missing.mdb/", EISDIR, Making},
        {"A/slashed.mdb", EISDIR, Making},  // a link to "gone.mdb/"
        {"A/slashed.mdb/", EISDIR, Making},
        {"A/deep.mdb", ENOENT, Making},  // a link to "gone/office.mdb/"
    };
    testkit::TempFolders::writeFile(at(QStringLiteral("A/file.mdb")), "a file, not a folder");
    link(QStringLiteral("../../missing/x/../office.mdb"), QStringLiteral("real/prog/far.mdb"));
    link(QStringLiteral("gone.mdb/"), QStringLiteral("A/slashed.mdb"));
    link(QStringLiteral("gone/office.mdb/"), QStringLiteral("A/deep.mdb"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = at(QLatin1String(c.name));
        const QByteArray native = QFile::encodeName(name);
        int system = 0;
        if (c.witness == Making) {
            const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            system = fd < 0 ? errno : 0;
            if (fd >= 0) {
                ::close(fd);
                ::unlink(native.constData());
            }
        } else {
            char *real = ::realpath(native.constData(), nullptr);
            system = real ? 0 : errno;
            ::free(real);
        }
        EXPECT_EQ(system, c.error) << "the system answers " << strerror(system);
        const QString expected =
            dao::errorDescription(dao::errCannotOpen, name, QString::fromLocal8Bit(strerror(c.error)));
        try {
            const QString file = dao::fileBehind(name);
            ADD_FAILURE() << "taken for " << file.toStdString();
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), dao::errCannotOpen);
            EXPECT_EQ(e.description(), expected);
        }
        int error = 0;
        EXPECT_TRUE(dao::fileBehind(name, &error).isEmpty());
        EXPECT_EQ(error, c.error) << strerror(error);
        EXPECT_EQ(testkit::errorNumber([&] { dao::Database::create(name); }), dao::errCannotOpen);
    }
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("A/missing.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("A/x.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("office.mdb"))));
    EXPECT_EQ(testkit::TempFolders::readFile(at(QStringLiteral("A/file.mdb"))), QByteArray("a file, not a folder"));
}

// A name that leads through a folder or file whose name is not valid UTF-8 cannot be named back
// to the system (decoded, it would name another folder): it is refused as not supported, whether
// the name is there, to be made, or a link to either.
TEST_F(FileNamesTest, ANameNotInUtf8OnTheWayIsRefusedAsNotSupported)
{
    const QByteArray latin = QFile::encodeName(m_root) + "/caf\xe9";
    ASSERT_EQ(::mkdir(latin.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(QByteArray(latin + "/sub").constData(), 0755), 0);
    const int fd = ::open(QByteArray(latin + "/office.mdb").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::symlink("../caf\xe9/office.mdb", QFile::encodeName(at(QStringLiteral("A/there.mdb"))).constData()), 0);
    ASSERT_EQ(::symlink("../caf\xe9/new.mdb", QFile::encodeName(at(QStringLiteral("A/tobe.mdb"))).constData()), 0);
    ASSERT_EQ(::symlink("../caf\xe9", QFile::encodeName(at(QStringLiteral("A/folder"))).constData()), 0);
    for (const char *name : {"A/there.mdb", "A/tobe.mdb", "A/folder/office.mdb", "A/folder/sub/x.mdb", "A/folder/"}) {
        SCOPED_TRACE(name);
        int error = 0;
        EXPECT_TRUE(dao::fileBehind(at(QLatin1String(name)), &error).isEmpty());
        EXPECT_EQ(error, EILSEQ) << strerror(error);
        try {
            const QString file = dao::fileBehind(at(QLatin1String(name)));
            ADD_FAILURE() << "taken for " << file.toStdString();
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), dao::errCannotOpen);
            EXPECT_EQ(e.description(),
                      dao::errorDescription(dao::errCannotOpen, at(QLatin1String(name)),
                                            QStringLiteral("a folder or file on its way has a name that is not valid "
                                                           "UTF-8, and such names are not supported")));
        }
    }
}

// A name and its reason are said whole, whatever characters the name holds.
TEST_F(FileNamesTest, ARefusalNamesTheWholePath)
{
    const QString folder = at(QStringLiteral("a|b %2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = folder + QStringLiteral("/office.mdb");
    dao::Database::create(name)->close();
    ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::WriteOwner | QFileDevice::WriteUser));
    {
        const testkit::FilePermissionsApply permissions;
        try {
            dao::Database::open(name);
            ADD_FAILURE() << "a file that may not be read was opened";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), dao::errCannotOpen);
            EXPECT_EQ(e.description(),
                      QStringLiteral("The database engine cannot open the file '%1': Permission denied").arg(name));
        }
    }
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The modes of these files and folders, with the rights the program has (all, or lowered as an
// ordinary user's), as they are asked of the system.
struct Rights {
    QString name;
    QFileDevice::Permissions permissions;
};

std::vector<Rights> rightsCases(const QString &root)
{
    const auto r = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    const auto w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    const auto x = QFileDevice::ExeOwner | QFileDevice::ExeUser;
    return {{root + QStringLiteral("/writable.mdb"), r | w},
            {root + QStringLiteral("/readonly.mdb"), r},
            {root + QStringLiteral("/folder"), r | w | x},
            {root + QStringLiteral("/lockedfolder"), r | x},
            {root + QStringLiteral("/unsearchablefolder"), r | w}};
}

void makeRightsCases(const std::vector<Rights> &cases)
{
    for (const Rights &c : cases) {
        if (c.name.endsWith(QLatin1String("folder"))) {
            ASSERT_TRUE(QDir().mkpath(c.name));
        } else {
            testkit::TempFolders::writeFile(c.name, "x");
        }
        ASSERT_TRUE(QFile::setPermissions(c.name, c.permissions));
    }
}

// Where the system cannot be asked, the answer worked out from the modes is the system's own.
TEST(FileRightsTest, TheAnswerFromTheModesIsTheSystems)
{
    QTemporaryDir dir;
    const std::vector<Rights> cases = rightsCases(dir.path());
    makeRightsCases(cases);
    for (const bool lowered : {false, true}) {
        std::optional<testkit::FilePermissionsApply> permissions;
        if (lowered)
            permissions.emplace();
        for (const Rights &c : cases) {
            SCOPED_TRACE(c.name.toStdString() + (lowered ? " (rights lowered)" : ""));
            // A file is made or removed in a folder with the rights to write and to search it.
            const bool folder = QFileInfo(c.name).isDir();
            const bool system =
                ::faccessat(AT_FDCWD, QFile::encodeName(c.name).constData(), folder ? W_OK | X_OK : W_OK, AT_EACCESS)
                == 0;
            EXPECT_EQ(dao::detail::mayWriteByMode(c.name), system);
            EXPECT_EQ(dao::mayWrite(c.name), system);
            if (folder) {
                EXPECT_EQ(dao::mayRemove(c.name + QStringLiteral("/inside.mdb")), system);
            }
        }
        EXPECT_FALSE(dao::mayWrite(dir.path() + QStringLiteral("/missing.mdb")));
    }
    for (const Rights &c : cases)
        QFile::setPermissions(c.name, c.permissions | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// A container whose filter forbids the system's check (EPERM), or a kernel without it (ENOSYS):
// a database that may be written opens for writing, and one that may not still opens read-only.
TEST(FileRightsTest, ADatabaseOpensAsItsModeSaysWhereTheCheckIsForbidden)
{
#ifndef SYS_faccessat2
    GTEST_SKIP() << "no such call on this system";
#else
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("writable.mdb"));
    const QString readOnly = dir.filePath(QStringLiteral("readonly.mdb"));
    for (const QString &file : {writable, readOnly}) {
        std::unique_ptr<dao::Database> db = dao::Database::create(file);
        dao::TableDef table = db->createTableDef(QStringLiteral("T"));
        table.fields().append(table.createField(QStringLiteral("A"), dao::dbLong));
        db->tableDefs().append(table);
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    for (const int answer : {EPERM, ENOSYS}) {
        SCOPED_TRACE(answer == EPERM ? "EPERM" : "ENOSYS");
        const pid_t child = testkit::forkChild([&] {
            const testkit::FilePermissionsApply permissions;
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_faccessat2, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(answer) & SECCOMP_RET_DATA)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
            if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
                || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0
                || ::syscall(SYS_faccessat2, AT_FDCWD, ".", W_OK, AT_EACCESS) == 0 || errno != answer)
                return 9;
            const auto changes = [](const QString &file) {
                return testkit::errorNumber(
                    [&] { dao::Database::open(file)->execute(QStringLiteral("INSERT INTO T (A) VALUES (1)")); });
            };
            int code = 0;
            if (changes(writable) != 0)
                code |= 1;
            if (changes(readOnly) != dao::errReadOnly)
                code |= 2;
            return code;
        });
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(testkit::childExitedWith(status, 0))
            << "1: the writable database opened read-only; 2: the read-only one opened for writing; 9: no filter";
    }
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

}  // namespace
