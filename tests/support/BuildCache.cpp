/*
 * Makes slow-to-build files once per key and shares them between test processes running at once.
 * cachedFile names the file by a hash of the key and returns it if present. Otherwise it takes an
 * exclusive flock on a per-name lock file and checks again. It then removes stale files of the
 * same stem, has the caller's callback write a pid-suffixed part file, makes it read-only and
 * renames it into place. If the folder cannot be made or locked, the file is built per process in
 * a temporary folder instead.
 */
#include "tests/support/BuildCache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testkit {

namespace {

// Held while a file is made; the kernel lets go of it when a process dies half way.
class FolderLock {
public:
    explicit FolderLock(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return;
        // flock is retried when a signal interrupts it; any other error closes the descriptor, so
        // held() is false and the caller falls back to a temporary folder.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

QString makeInTemporaryFolder(const QString &name, const std::function<void(const QString &)> &make)
{
    // The static folder lasts until program exit and is then removed with its contents; because a
    // file is made only when missing, each name is made at most once per process, whatever key is
    // passed.
    static QTemporaryDir folder;
    const QString path = folder.path() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path))
        make(path);
    return path;
}

}  // namespace

QByteArray programStamp()
{
    // Not QCoreApplication: benchmarks use the cache without one.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    // Three lines (canonical path, byte size, modification time in milliseconds), so relinking the
    // binary changes at least the time and thus every key built from it.
    return program.canonicalFilePath().toUtf8() + '\n' + QByteArray::number(program.size()) + '\n'
        + QByteArray::number(program.lastModified().toMSecsSinceEpoch());
}

QString programName()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).fileName();
}

void removeJournals(const QString &path)
{
    for (const char *companion : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(companion));
}

QString cachedFile(const QString &name, const QByteArray &key, const std::function<void(const QString &path)> &make)
{
    return cachedFile(QStringLiteral(FEASTORA_TEST_CACHE_DIR), name, key, make);
}

QString cachedFile(const QString &folder, const QString &name, const QByteArray &key,
                   const std::function<void(const QString &path)> &make)
{
    const QFileInfo info(name);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    const QString stem = info.completeBaseName() + QLatin1Char('-');
    const QString final = folder + QLatin1Char('/') + stem + digest + QLatin1Char('.') + info.suffix();
    if (QFileInfo::exists(final))
        return final;
    if (!QDir().mkpath(folder))
        return makeInTemporaryFolder(name, make);

    // The lock is per base name, not per key, so makers of different keys of one name also wait
    // for each other; the lock file stays behind.
    FolderLock lock(folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".lock"));
    if (!lock.held())
        return makeInTemporaryFolder(name, make);
    if (QFileInfo::exists(final))
        return final;  // made by another process while this one waited

    // Left-overs of older keys and of processes killed while making.
    const QRegularExpression ours(
        QStringLiteral("^\\.?%1[0-9a-f]{16}\\.%2(\\..*|-journal|-wal|-shm)?$")
            .arg(QRegularExpression::escape(stem), QRegularExpression::escape(info.suffix())));
    // The stem ends in '-' and is followed by exactly 16 hex digits, so a file whose name only
    // starts the same, such as "db-extra.sqlite" beside "db.sqlite", does not match and is kept.
    QDir dir(folder);
    for (const QString &old : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (ours.match(old).hasMatch())
            dir.remove(old);

    const QString part = final + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    make(part);
    // A callback that writes nothing is an error, not a silent cache miss.
    if (!QFileInfo::exists(part))
        throw std::runtime_error("the cached file " + name.toStdString() + " was not made");
    // Read-only, so that a test cannot change what the others copy.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces atomically: readers see no file or the whole file.
    removeJournals(final);
    // On failure the part file is removed so that no read-only part file is left behind.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(final).constData()) != 0) {
        QFile::remove(part);
        throw std::runtime_error("the cached file " + name.toStdString() + " could not be put in place");
    }
    // What the database engine left beside the file while making it.
    const QString partName = QFileInfo(part).fileName();
    // Done after the rename, matching names that begin with the part file's name with or without a
    // leading dot.
    for (const QString &left : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (left.startsWith(partName) || left.startsWith(QLatin1Char('.') + partName))
            dir.remove(left);
    return final;
}

}  // namespace testkit
