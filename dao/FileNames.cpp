#include "dao/FileNames.h"

#include "dao/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace dao {

namespace {

// As many links as the system follows in one name before it calls it a loop.
constexpr int kMostLinks = 40;

// The system refuses the name, with its errno; fileBehind says it as the system says it.
struct Refused {
    int error;
};

[[noreturn]] void raiseRefused(const QByteArray &, int error)
{
    throw Refused{error};
}

[[noreturn]] void raiseLoop(const QByteArray &name)
{
    raiseRefused(name, ELOOP);
}

// The real path of an existing name; empty with errno set otherwise.
QByteArray realPath(const QByteArray &name)
{
    char *resolved = ::realpath(name.constData(), nullptr);
    if (!resolved)
        return {};
    QByteArray out(resolved);
    ::free(resolved);
    return out;
}

bool isDots(const QByteArray &step)
{
    return step == "." || step == "..";
}

// What the system says of the name itself, not of the rights to reach it or of a name not there.
bool refusesTheName(int error)
{
    return error == ENOTDIR || error == ELOOP;
}

// A folder that cannot be reached: its part that exists is resolved, the rest is taken as
// written. Only a message names such a path. The system takes no "." or ".." after a part that
// is not there, and neither is it read as text here: the name is refused as the system refuses it.
QByteArray reachablePart(const QByteArray &folder, const QByteArray &leaf, const QByteArray &name)
{
    QByteArray done = "/";
    const QList<QByteArray> parts = folder.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        const QByteArray next = realPath(done + (done.endsWith('/') ? "" : "/") + parts[i]);
        if (next.isEmpty()) {
            const int error = errno;
            if (refusesTheName(error))
                raiseRefused(name, error);
            QList<QByteArray> rest;
            for (const QByteArray &step : parts.mid(i))
                if (!step.isEmpty())
                    rest.append(step);
            rest.append(leaf);
            if (error == ENOENT && std::any_of(rest.begin() + 1, rest.end(), isDots))
                raiseRefused(name, ENOENT);
            return done + (done.endsWith('/') ? "" : "/") + rest.join('/');
        }
        done = next;
    }
    return done + (done.endsWith('/') ? "" : "/") + leaf;
}

// The folder a name is in, as written: the system resolves it, ".." after a link included.
QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

bool isFolder(const QByteArray &name)
{
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return ::geteuid() == 0;
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int read = ::getgroups(count, groups.data());
    return read > 0 && std::find(groups.begin(), groups.begin() + read, gid) != groups.begin() + read;
}

}  // namespace

namespace {

// A name goes back to the system as UTF-8: one in another encoding would come back as another name.
QString decoded(const QByteArray &file)
{
    if (!file.isValidUtf8())
        throw Refused{EILSEQ};
    return QFile::decodeName(file);
}

QString resolve(const QString &name)
{
    const QByteArray asked = QFile::encodeName(name);
    QByteArray current = asked;
    if (!current.startsWith('/')) {
        const QByteArray here = realPath(".");
        current = (here.isEmpty() ? QFile::encodeName(QDir::currentPath()) : here) + '/' + current;
    }
    for (int links = 0; links <= kMostLinks; ++links) {
        const qsizetype slash = current.lastIndexOf('/');
        const QByteArray leaf = current.mid(slash + 1);
        if (leaf.isEmpty() || isDots(leaf)) {
            // A name that ends so stands for a folder: the system resolves it whole, and refuses
            // it after a file or a name that is not there.
            const QByteArray real = realPath(current);
            if (!real.isEmpty())
                return decoded(real);
            int error = errno;
            if (error == ENOENT && leaf.isEmpty()) {
                // A file is not made under a name that ends in "/", in a folder that is there.
                QByteArray bare = current;
                while (bare.size() > 1 && bare.endsWith('/'))
                    bare.chop(1);
                if (!realPath(folderOf(bare)).isEmpty())
                    error = EISDIR;
            }
            raiseRefused(asked, error);
        }
        const QByteArray folder = folderOf(current);
        // The folder as the system reaches it: ".." in a link's target is taken from there.
        // (With a "/" after it, so that a file there is refused as the system refuses it.)
        const QByteArray realFolder = realPath(folder.endsWith('/') ? folder : folder + '/');
        if (realFolder.isEmpty()) {
            if (refusesTheName(errno))
                raiseRefused(asked, errno);
            return decoded(reachablePart(folder, leaf, asked));
        }
        const QByteArray candidate = realFolder + (realFolder == "/" ? "" : "/") + leaf;
        struct stat st {};
        if (::lstat(candidate.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return decoded(candidate);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(candidate.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return decoded(candidate);
        target.truncate(n);
        current = target.startsWith('/') ? target : realFolder + (realFolder == "/" ? "" : "/") + target;
    }
    raiseLoop(asked);
}

}  // namespace

QString fileBehind(const QString &name)
{
    int error = 0;
    const QString file = fileBehind(name, &error);
    if (error == EILSEQ)
        raise(errCannotOpen, name,
              QStringLiteral("a folder or file on its way has a name that is not valid UTF-8, and such names are "
                             "not supported"));
    if (error != 0)
        raise(errCannotOpen, name, QString::fromLocal8Bit(strerror(error)));
    return file;
}

QString fileBehind(const QString &name, int *error)
{
    *error = 0;
    if (name.isEmpty())
        return {};
    try {
        return resolve(name);
    } catch (const Refused &refused) {
        *error = refused.error;
        return {};
    }
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int hardLinkCount(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_nlink) : 0;
}

bool mayWrite(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
#ifdef SYS_faccessat2
    // Asked directly: glibc's fallback on an older kernel answers for the real user instead.
    if (::syscall(SYS_faccessat2, AT_FDCWD, name.constData(), isFolder(name) ? W_OK | X_OK : W_OK, AT_EACCESS) == 0)
        return true;
    // A kernel without the call, or a container's filter that forbids it, says nothing of the file.
    // EPERM is also the answer for an immutable file: a filter answers so even for the root folder.
    if (errno == EPERM && ::syscall(SYS_faccessat2, AT_FDCWD, "/", F_OK, AT_EACCESS) == 0)
        return false;
    if (errno != ENOSYS && errno != EPERM)
        return false;
#endif
    return detail::mayWriteByMode(path);
}

bool mayRemove(const QString &file)
{
    const QByteArray folder = folderOf(QFile::encodeName(file));
    if (!mayWrite(QFile::decodeName(folder)))
        return false;
    struct stat dir {
    }, st{};
    if (::stat(folder.constData(), &dir) != 0 || !(dir.st_mode & S_ISVTX))
        return true;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return true;
    const uid_t me = ::geteuid();
    return st.st_uid == me || dir.st_uid == me || hasCapability(CAP_FOWNER);
}

namespace detail {

bool mayWriteByMode(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    struct statvfs medium {};
    if (::statvfs(name.constData(), &medium) == 0 && (medium.f_flag & ST_RDONLY))
        return false;
    if (hasCapability(CAP_DAC_OVERRIDE))
        return true;
    // In a folder a file is made or removed only with the right to search it as well.
    const bool folder = S_ISDIR(st.st_mode);
    const auto allows = [&](mode_t write, mode_t search) {
        return (st.st_mode & write) != 0 && (!folder || (st.st_mode & search) != 0);
    };
    if (st.st_uid == ::geteuid())
        return allows(S_IWUSR, S_IXUSR);
    if (inGroup(st.st_gid))
        return allows(S_IWGRP, S_IXGRP);
    return allows(S_IWOTH, S_IXOTH);
}

}  // namespace detail

}  // namespace dao
