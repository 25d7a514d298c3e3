// The failing disk of the test kit, judged from outside: a python3 child that writes, syncs,
// truncates, renames and asks for free room in a folder, with the library preloaded.

#include "tests/support/FailingWrites.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Each line the child runs is one operation; it prints "ok" or the errno's name for each.
const char *const kChild = R"(
import errno, os, sys
folder, other = sys.argv[1], sys.argv[2]
def run(what, f):
    try:
        f()
        print(what, 'ok')
    except OSError as e:
        print(what, errno.errorcode[e.errno])
fd = os.open(folder + '/a', os.O_WRONLY | os.O_CREAT)
out = os.open(other + '/b', os.O_WRONLY | os.O_CREAT)
run('write', lambda: os.write(fd, b'x'))
run('outside', lambda: os.write(out, b'x'))
run('pwrite', lambda: os.pwrite(fd, b'y', 10))
run('sync', lambda: os.fsync(fd))
run('truncate', lambda: os.ftruncate(fd, 1))
run('rename', lambda: os.rename(folder + '/a', folder + '/c'))
run('write', lambda: os.write(fd, b'z'))
print('room', 'none' if os.statvfs(folder).f_bavail == 0 else 'some')
print('room-outside', 'none' if os.statvfs(other).f_bavail == 0 else 'some')
)";

class FailingWritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder());
        QDir().mkpath(other());
    }
    QString folder() const { return m_dir.path() + QStringLiteral("/full"); }
    QString other() const { return m_dir.path() + QStringLiteral("/other"); }
    QString trace() const { return m_dir.path() + QStringLiteral("/trace.txt"); }

    // What the child printed, one "<operation> <outcome>" per line.
    QStringList run(testkit::WriteFault fault)
    {
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("c")})
            QFile::remove(folder() + QLatin1Char('/') + name);
        QFile::remove(trace());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        fault.folders = {folder()};
        fault.trace = trace();
        testkit::preloadWriteFault(env, fault);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kChild), folder(), other()});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
};

}  // namespace

// The Nth operation in the folder fails with the error chosen, alone or with every later one of
// the kinds that go on failing; operations elsewhere never count, nor do kinds left out.
TEST_F(FailingWritesTest, FailsTheNthOperationInTheFolder)
{
    const struct {
        const char *what;
        int at;
        int error;
        QStringList kinds;
        QStringList onward;
        QStringList printed;
    } cases[] = {
        {"none",
         0,
         ENOSPC,
         {},
         {},
         {"write ok", "outside ok", "pwrite ok", "sync ok", "truncate ok", "rename ok", "write ok", "room some",
          "room-outside some"}},
        {"the first, a full disk",
         1,
         ENOSPC,
         {},
         {QStringLiteral("write")},
         {"write ENOSPC", "outside ok", "pwrite ENOSPC", "sync ok", "truncate ok", "rename ok", "write ENOSPC",
          "room none", "room-outside some"}},
        {"the third alone, a failing medium",
         3,
         EIO,
         {},
         {},
         {"write ok", "outside ok", "pwrite ok", "sync EIO", "truncate ok", "rename ok", "write ok", "room some",
          "room-outside some"}},
        {"the second from on, every kind",
         2,
         EIO,
         {},
         {QStringLiteral("write"), QStringLiteral("truncate"), QStringLiteral("sync"), QStringLiteral("rename")},
         {"write ok", "outside ok", "pwrite EIO", "sync EIO", "truncate EIO", "rename EIO", "write EIO", "room some",
          "room-outside some"}},
        {"renames only, the first",
         1,
         ENOSPC,
         {QStringLiteral("rename")},
         {},
         {"write ok", "outside ok", "pwrite ok", "sync ok", "truncate ok", "rename ENOSPC", "write ok", "room none",
          "room-outside some"}},
        {"syncs and truncations, the second",
         2,
         ENOSPC,
         {QStringLiteral("sync"), QStringLiteral("truncate")},
         {},
         {"write ok", "outside ok", "pwrite ok", "sync ok", "truncate ENOSPC", "rename ok", "write ok", "room none",
          "room-outside some"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteFault fault;
        fault.at = c.at;
        fault.error = c.error;
        fault.kinds = c.kinds;
        fault.onward = c.onward;
        EXPECT_EQ(run(fault), c.printed);
    }
}

// Every operation that counts is recorded with its kind, its call, what came of it and its file.
TEST_F(FailingWritesTest, RecordsEachOperationThatCounts)
{
    testkit::WriteFault fault;
    fault.at = 4;
    fault.error = EIO;
    run(fault);
    const QList<testkit::WriteOperation> ops = testkit::readWriteTrace(trace());
    QStringList seen;
    for (const testkit::WriteOperation &op : ops)
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(op.n)
                    .arg(op.kind, op.call, op.failed ? QStringLiteral("failed") : QStringLiteral("ok"), op.path);
    const QString a = folder() + QStringLiteral("/a");
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("1 write write ok ") + a, QStringLiteral("2 write pwrite64 ok ") + a,
                           QStringLiteral("3 sync fsync ok ") + a, QStringLiteral("4 truncate ftruncate64 failed ") + a,
                           QStringLiteral("5 rename rename ok %1 -> %2/c").arg(a, folder()),
                           QStringLiteral("6 write write ok %1/c").arg(folder())}));
}

// A long run is tried at the first and the last of each stretch of one kind on one file.
TEST(FailingWrites, TriesTheFirstAndTheLastOfEachStretch)
{
    const auto op = [](int n, const char *kind, const char *path) {
        testkit::WriteOperation o;
        o.n = n;
        o.kind = QString::fromLatin1(kind);
        o.path = QString::fromLatin1(path);
        return o;
    };
    const QList<testkit::WriteOperation> trace = {
        op(1, "write", "/f/a"), op(2, "write", "/f/a"), op(3, "write", "/f/a"), op(4, "sync", "/f/a"),
        op(5, "write", "/f/b"), op(6, "write", "/f/a"), op(7, "write", "/f/a"), op(8, "rename", "/f/a"),
        op(9, "sync", "/f/a"),  op(10, "sync", "/f/a"),
    };
    EXPECT_EQ(testkit::firstAndLastOfEachRun(trace), (QList<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(testkit::firstAndLastOfEachRun({}).isEmpty());
}
