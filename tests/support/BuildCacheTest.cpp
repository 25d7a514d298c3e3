/*
 * Tests the contract of testkit::cachedFile as these cases rely on it. Eight threads asking at
 * once share one call of the maker, get one path, and read only the finished, read-only file. A
 * later call with another key gives a new path and removes the old file and any leftover
 * ".<pid>.part" beside it, but not files of another name. An exception from the maker reaches the
 * caller and leaves nothing that stops the next call from making the file.
 */
#include "tests/support/BuildCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file never equals the expected
    // text.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file slowly, in pieces, so that a reader that does not wait sees it half made.
void writeSlowly(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // ASSERT_TRUE here returns only from writeSlowly, not from the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (char c : text) {
        f.write(&c, 1);
        f.flush();
        // At 5 ms a byte, the 16 bytes of "the whole sample" take about 80 ms, a wide window for a
        // reader that does not wait.
        QThread::msleep(5);
    }
}

}  // namespace

TEST(BuildCache, ProcessesAskingAtOnceWaitForOneMakerAndSeeOnlyTheWholeFile)
{
    QTemporaryDir folder;
    // Atomic because any of the eight threads may run the maker.
    std::atomic<int> makes{0};
    const QByteArray text = "the whole sample";
    // Sized up front so each thread writes only its own slot and no thread reallocates what
    // another uses.
    std::vector<QString> paths(8);
    std::vector<QByteArray> seen(8);
    std::vector<std::thread> threads;
    // Each thread opens the lock file itself, as a separate process does.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            paths[i] = testkit::cachedFile(folder.path(), QStringLiteral("sample.mdb"), "key 1", [&](const QString &p) {
                ++makes;
                writeSlowly(p, text);
            });
            // Read at once on return: a call that returned before the maker finished would show a
            // partial text here.
            seen[i] = readAll(paths[i]);
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(makes.load(), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(paths[i], paths[0]);
        EXPECT_EQ(seen[i], text);
    }
    EXPECT_FALSE(QFile::permissions(paths[0]).testFlag(QFileDevice::WriteOwner));  // nobody changes what others copy
}

TEST(BuildCache, AnotherKeyReplacesTheFileAndLeftOversOfAKilledMakerGo)
{
    QTemporaryDir folder;
    const QString first = testkit::cachedFile(folder.path(), QStringLiteral("sample.mdb"), "key 1",
                                              [](const QString &p) { writeSlowly(p, "one"); });
    const QString other = testkit::cachedFile(folder.path(), QStringLiteral("sample-other.mdb"), "key 1",
                                              [](const QString &p) { writeSlowly(p, "other"); });
    // What a process killed while making leaves behind.
    const QString killed = first + QStringLiteral(".4242.part");
    QFile f(killed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // Same name, new key: the test expects a different path and the first file gone.
    const QString second = testkit::cachedFile(folder.path(), QStringLiteral("sample.mdb"), "key 2",
                                               [](const QString &p) { writeSlowly(p, "two"); });
    EXPECT_NE(second, first);
    EXPECT_EQ(readAll(second), QByteArray("two"));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_EQ(readAll(other), QByteArray("other"));  // a file of another name is not touched
}

TEST(BuildCache, AFailedMakeLeavesNoFileAndTheNextCallMakesIt)
{
    QTemporaryDir folder;
    // The maker's exception is expected to pass through cachedFile unchanged.
    EXPECT_THROW(testkit::cachedFile(folder.path(), QStringLiteral("sample.mdb"), "key",
                                     [](const QString &p) {
                                         writeSlowly(p, "half");
                                         throw std::runtime_error("disk full");
                                     }),
                 std::runtime_error);
    int makes = 0;
    const QString made = testkit::cachedFile(folder.path(), QStringLiteral("sample.mdb"), "key", [&](const QString &p) {
        ++makes;
        writeSlowly(p, "whole");
    });
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(readAll(made), QByteArray("whole"));
    // Hidden files count too, so a partial file left by the failed make would raise this above
    // one.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("sample-*")}, QDir::Files | QDir::Hidden).size(), 1);
}
