// A disk that fails, for a program the tests start: preloaded (LD_PRELOAD), this library lets
// the Nth write into chosen folders fail, as a full disk (ENOSPC) or a failing medium (EIO) has
// it fail. It reaches what goes through the C library's entry points: SQLite's and Qt's
// writes, syncs, truncations and renames, and the program's own.
//
// Set by the environment of the program (tests/support/FailingWrites.h builds it):
//   FEASTORA_FAILWRITE_FOLDERS  folders, separated by ":"; an operation counts when its file is
//                               directly in one of them (or is the folder itself, synced)
//   FEASTORA_FAILWRITE_KINDS    the kinds that count, separated by ",": write, truncate, sync,
//                               rename (all when unset)
//   FEASTORA_FAILWRITE_AT       N: the Nth operation that counts fails (none when unset or 0)
//   FEASTORA_FAILWRITE_ERRNO    ENOSPC (the default), EIO, EFBIG, EDQUOT or a number
//   FEASTORA_FAILWRITE_ONWARD   kinds, as above, whose operations fail from the Nth on as well:
//                               "write" for a disk that stays full, where every later write
//                               fails (a sync, truncation or rename that needs no room passes);
//                               none when unset, the Nth alone fails
//   FEASTORA_FAILWRITE_TRACE    a file to which each operation that counts is appended as a line
//                               "<n>\t<kind>\t<call>\t<ok|failed>\t<path>[ -> <new path>]"
// While a full disk (ENOSPC) has refused an operation, statvfs and fstatvfs show no room left
// on the folders, as they would on a disk that is full.
// Found with dlsym by a program that knows of it: feastora_failwrite_lift() makes room, nothing
// fails from then on; feastora_failwrite_count() gives the number of operations counted so far.

#define _GNU_SOURCE

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

enum Kind {
    kWrite = 1,
    kTruncate = 2,
    kSync = 4,
    kRename = 8,
    kEveryKind = 15
};

static const char *kindName(enum Kind kind)
{
    switch (kind) {
    case kWrite:
        return "write";
    case kTruncate:
        return "truncate";
    case kSync:
        return "sync";
    case kRename:
        return "rename";
    default:
        return "?";
    }
}

#define MAX_FOLDERS 8

static struct {
    char folders[MAX_FOLDERS][PATH_MAX];
    int folderCount;
    unsigned kinds;
    long at;
    int error;
    unsigned onward;
    int traceFd;
} g_settings;

static atomic_long g_count;
static atomic_bool g_lifted;
static atomic_bool g_failed;  // an operation has failed
static atomic_int g_ready;  // 0 not read, 1 being read, 2 read

// The definition of a name that comes after this library's: the C library's (or a sanitizer's).
static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static int errorNamed(const char *text)
{
    if (!text || !*text || strcmp(text, "ENOSPC") == 0)
        return ENOSPC;
    if (strcmp(text, "EIO") == 0)
        return EIO;
    if (strcmp(text, "EFBIG") == 0)
        return EFBIG;
    if (strcmp(text, "EDQUOT") == 0)
        return EDQUOT;
    const int n = atoi(text);
    return n > 0 ? n : ENOSPC;
}

static unsigned kindsNamed(const char *text, unsigned unset)
{
    if (!text || !*text)
        return unset;
    unsigned kinds = 0;
    for (unsigned kind = kWrite; kind <= kRename; kind <<= 1)
        if (strstr(text, kindName((enum Kind)kind)))
            kinds |= kind;
    return kinds;
}

static void readFolders(const char *list)
{
    const char *p = list;
    while (*p && g_settings.folderCount < MAX_FOLDERS) {
        const char *end = strchr(p, ':');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        char name[PATH_MAX];
        if (n > 0 && n < sizeof name) {
            memcpy(name, p, n);
            name[n] = '\0';
            // The folder as the system names it, the form /proc/self/fd gives.
            if (realpath(name, g_settings.folders[g_settings.folderCount]))
                ++g_settings.folderCount;
        }
        p += n;
        if (*p == ':')
            ++p;
    }
}

static void readSettings(void)
{
    int expected = 0;
    if (!atomic_compare_exchange_strong(&g_ready, &expected, 1)) {
        while (atomic_load(&g_ready) != 2) {}
        return;
    }
    g_settings.traceFd = -1;
    g_settings.error = ENOSPC;
    const char *folders = getenv("FEASTORA_FAILWRITE_FOLDERS");
    if (folders)
        readFolders(folders);
    g_settings.kinds = kindsNamed(getenv("FEASTORA_FAILWRITE_KINDS"), kEveryKind);
    const char *at = getenv("FEASTORA_FAILWRITE_AT");
    if (at)
        g_settings.at = atol(at);
    g_settings.error = errorNamed(getenv("FEASTORA_FAILWRITE_ERRNO"));
    g_settings.onward = kindsNamed(getenv("FEASTORA_FAILWRITE_ONWARD"), 0);
    const char *trace = getenv("FEASTORA_FAILWRITE_TRACE");
    if (trace && *trace) {
        int (*openFile)(const char *, int, ...) = (int (*)(const char *, int, ...))next("open");
        g_settings.traceFd = openFile(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    atomic_store(&g_ready, 2);
}

// Whether a resolved path is directly in one of the folders, or is one of them.
static bool inFolders(const char *path)
{
    const char *slash = strrchr(path, '/');
    if (!slash)
        return false;
    const size_t parent = slash == path ? 1 : (size_t)(slash - path);
    for (int i = 0; i < g_settings.folderCount; ++i) {
        const char *folder = g_settings.folders[i];
        const size_t n = strlen(folder);
        if ((n == parent && strncmp(folder, path, n) == 0) || strcmp(folder, path) == 0)
            return true;
    }
    return false;
}

// The file an open descriptor writes, as the system names it; false for none (a pipe, a socket).
static bool pathOfFd(int fd, char *out, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, size - 1);
    if (n <= 0 || out[0] != '/')
        return false;
    out[n] = '\0';
    // A file removed while open is "<path> (deleted)": still a file of that folder.
    static const char deleted[] = " (deleted)";
    const size_t d = sizeof deleted - 1;
    if ((size_t)n > d && strcmp(out + n - d, deleted) == 0)
        out[n - d] = '\0';
    return true;
}

// A name as the system reaches it: its folder resolved, its last part kept (a rename moves a
// link, not the file it names).
static bool pathOfName(int dirFd, const char *name, char *out, size_t size)
{
    if (!name || !*name)
        return false;
    const char *slash = strrchr(name, '/');
    const char *last = slash ? slash + 1 : name;
    char given[PATH_MAX];
    if (slash) {
        const size_t n = slash == name ? 1 : (size_t)(slash - name);
        if (n >= sizeof given)
            return false;
        memcpy(given, name, n);
        given[n] = '\0';
    } else {
        strcpy(given, ".");
    }
    char folder[PATH_MAX];
    if (given[0] != '/' && dirFd != AT_FDCWD) {
        char base[PATH_MAX];
        char joined[2 * PATH_MAX];
        if (!pathOfFd(dirFd, base, sizeof base))
            return false;
        snprintf(joined, sizeof joined, "%s/%s", base, given);
        if (!realpath(joined, folder))
            return false;
    } else if (!realpath(given, folder)) {
        return false;
    }
    const int written = snprintf(out, size, "%s/%s", strcmp(folder, "/") == 0 ? "" : folder, last);
    return written > 0 && (size_t)written < size;
}

static void trace(long n, enum Kind kind, const char *call, bool failed, const char *path, const char *to)
{
    if (g_settings.traceFd < 0)
        return;
    char line[2 * PATH_MAX + 128];
    int length = snprintf(line, sizeof line, "%ld\t%s\t%s\t%s\t%s%s%s\n", n, kindName(kind), call,
                          failed ? "failed" : "ok", path, to ? " -> " : "", to ? to : "");
    if (length <= 0)
        return;
    if ((size_t)length >= sizeof line)
        length = (int)sizeof line - 1;
    static ssize_t (*writeFile)(int, const void *, size_t);
    if (!writeFile)
        writeFile = (ssize_t(*)(int, const void *, size_t))next("write");
    // One write of an appended line: the lines of several threads do not mix.
    if (writeFile(g_settings.traceFd, line, (size_t)length) < 0)
        return;
}

// Counts an operation that reached one of the folders; true when it must fail, errno set.
static bool failsCounted(enum Kind kind, const char *call, const char *path, const char *to)
{
    const long n = atomic_fetch_add(&g_count, 1) + 1;
    const bool fails = !atomic_load(&g_lifted) && g_settings.at > 0
        && (n == g_settings.at || ((g_settings.onward & kind) && n > g_settings.at));
    trace(n, kind, call, fails, path, to);
    if (fails) {
        atomic_store(&g_failed, true);
        errno = g_settings.error;
    }
    return fails;
}

static bool counts(enum Kind kind)
{
    readSettings();
    return g_settings.folderCount > 0 && (g_settings.kinds & kind);
}

static bool failsOnFd(enum Kind kind, const char *call, int fd)
{
    if (!counts(kind))
        return false;
    const int saved = errno;
    char path[PATH_MAX];
    const bool counted = pathOfFd(fd, path, sizeof path) && inFolders(path);
    errno = saved;
    return counted && failsCounted(kind, call, path, NULL);
}

static bool failsOnPath(enum Kind kind, const char *call, const char *name)
{
    if (!counts(kind))
        return false;
    const int saved = errno;
    char path[PATH_MAX];
    const bool counted = pathOfName(AT_FDCWD, name, path, sizeof path) && inFolders(path);
    errno = saved;
    return counted && failsCounted(kind, call, path, NULL);
}

static bool failsOnRename(const char *call, int fromDir, const char *fromName, int toDir, const char *toName)
{
    if (!counts(kRename))
        return false;
    const int saved = errno;
    char from[PATH_MAX], to[PATH_MAX];
    const bool fromIn = pathOfName(fromDir, fromName, from, sizeof from) && inFolders(from);
    const bool toIn = pathOfName(toDir, toName, to, sizeof to) && inFolders(to);
    errno = saved;
    if (!fromIn && !toIn)
        return false;
    return failsCounted(kRename, call, fromIn ? from : fromName, toIn ? to : toName);
}

EXPORT void feastora_failwrite_lift(void)
{
    atomic_store(&g_lifted, true);
}

EXPORT long feastora_failwrite_count(void)
{
    return atomic_load(&g_count);
}

// Each entry point: counted, failed or passed on to the definition it stands before.
#define PASS_ON(type, name, params, ...)                                                                               \
    static type(*real) params;                                                                                         \
    if (!real)                                                                                                         \
        real = (type(*) params)next(name);                                                                             \
    return real(__VA_ARGS__)

EXPORT ssize_t write(int fd, const void *buffer, size_t count)
{
    if (failsOnFd(kWrite, "write", fd))
        return -1;
    PASS_ON(ssize_t, "write", (int, const void *, size_t), fd, buffer, count);
}

EXPORT ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    if (failsOnFd(kWrite, "pwrite", fd))
        return -1;
    PASS_ON(ssize_t, "pwrite", (int, const void *, size_t, off_t), fd, buffer, count, offset);
}

EXPORT ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    if (failsOnFd(kWrite, "pwrite64", fd))
        return -1;
    PASS_ON(ssize_t, "pwrite64", (int, const void *, size_t, off64_t), fd, buffer, count, offset);
}

EXPORT ssize_t writev(int fd, const struct iovec *vector, int count)
{
    if (failsOnFd(kWrite, "writev", fd))
        return -1;
    PASS_ON(ssize_t, "writev", (int, const struct iovec *, int), fd, vector, count);
}

EXPORT ssize_t pwritev(int fd, const struct iovec *vector, int count, off_t offset)
{
    if (failsOnFd(kWrite, "pwritev", fd))
        return -1;
    PASS_ON(ssize_t, "pwritev", (int, const struct iovec *, int, off_t), fd, vector, count, offset);
}

EXPORT ssize_t pwritev64(int fd, const struct iovec *vector, int count, off64_t offset)
{
    if (failsOnFd(kWrite, "pwritev64", fd))
        return -1;
    PASS_ON(ssize_t, "pwritev64", (int, const struct iovec *, int, off64_t), fd, vector, count, offset);
}

EXPORT ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    if (failsOnFd(kWrite, "sendfile", out))
        return -1;
    PASS_ON(ssize_t, "sendfile", (int, int, off_t *, size_t), out, in, offset, count);
}

EXPORT ssize_t sendfile64(int out, int in, off64_t *offset, size_t count)
{
    if (failsOnFd(kWrite, "sendfile64", out))
        return -1;
    PASS_ON(ssize_t, "sendfile64", (int, int, off64_t *, size_t), out, in, offset, count);
}

EXPORT ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned int flags)
{
    if (failsOnFd(kWrite, "copy_file_range", out))
        return -1;
    PASS_ON(ssize_t, "copy_file_range", (int, off64_t *, int, off64_t *, size_t, unsigned int), in, inOffset, out,
            outOffset, count, flags);
}

EXPORT int ftruncate(int fd, off_t length)
{
    if (failsOnFd(kTruncate, "ftruncate", fd))
        return -1;
    PASS_ON(int, "ftruncate", (int, off_t), fd, length);
}

EXPORT int ftruncate64(int fd, off64_t length)
{
    if (failsOnFd(kTruncate, "ftruncate64", fd))
        return -1;
    PASS_ON(int, "ftruncate64", (int, off64_t), fd, length);
}

EXPORT int truncate(const char *path, off_t length)
{
    if (failsOnPath(kTruncate, "truncate", path))
        return -1;
    PASS_ON(int, "truncate", (const char *, off_t), path, length);
}

EXPORT int truncate64(const char *path, off64_t length)
{
    if (failsOnPath(kTruncate, "truncate64", path))
        return -1;
    PASS_ON(int, "truncate64", (const char *, off64_t), path, length);
}

EXPORT int fsync(int fd)
{
    if (failsOnFd(kSync, "fsync", fd))
        return -1;
    PASS_ON(int, "fsync", (int), fd);
}

EXPORT int fdatasync(int fd)
{
    if (failsOnFd(kSync, "fdatasync", fd))
        return -1;
    PASS_ON(int, "fdatasync", (int), fd);
}

EXPORT int rename(const char *from, const char *to)
{
    if (failsOnRename("rename", AT_FDCWD, from, AT_FDCWD, to))
        return -1;
    PASS_ON(int, "rename", (const char *, const char *), from, to);
}

EXPORT int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    if (failsOnRename("renameat", fromDir, from, toDir, to))
        return -1;
    PASS_ON(int, "renameat", (int, const char *, int, const char *), fromDir, from, toDir, to);
}

EXPORT int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    if (failsOnRename("renameat2", fromDir, from, toDir, to))
        return -1;
    PASS_ON(int, "renameat2", (int, const char *, int, const char *, unsigned int), fromDir, from, toDir, to, flags);
}

// Whether a disk that is full now holds the file or folder: no room is shown there.
static bool shownFull(int fd, const char *name)
{
    readSettings();
    if (g_settings.error != ENOSPC || !atomic_load(&g_failed) || atomic_load(&g_lifted))
        return false;
    const int saved = errno;
    char path[PATH_MAX];
    const bool in =
        (name ? pathOfName(AT_FDCWD, name, path, sizeof path) : pathOfFd(fd, path, sizeof path)) && inFolders(path);
    errno = saved;
    return in;
}

static void noRoom(struct statvfs *buffer)
{
    buffer->f_bfree = 0;
    buffer->f_bavail = 0;
}

EXPORT int statvfs(const char *path, struct statvfs *buffer)
{
    static int (*real)(const char *, struct statvfs *);
    if (!real)
        real = (int (*)(const char *, struct statvfs *))next("statvfs");
    const int done = real(path, buffer);
    if (done == 0 && shownFull(-1, path))
        noRoom(buffer);
    return done;
}

EXPORT int statvfs64(const char *path, struct statvfs64 *buffer)
{
    static int (*real)(const char *, struct statvfs64 *);
    if (!real)
        real = (int (*)(const char *, struct statvfs64 *))next("statvfs64");
    const int done = real(path, buffer);
    if (done == 0 && shownFull(-1, path)) {
        buffer->f_bfree = 0;
        buffer->f_bavail = 0;
    }
    return done;
}

EXPORT int fstatvfs(int fd, struct statvfs *buffer)
{
    static int (*real)(int, struct statvfs *);
    if (!real)
        real = (int (*)(int, struct statvfs *))next("fstatvfs");
    const int done = real(fd, buffer);
    if (done == 0 && shownFull(fd, NULL))
        noRoom(buffer);
    return done;
}

EXPORT int fstatvfs64(int fd, struct statvfs64 *buffer)
{
    static int (*real)(int, struct statvfs64 *);
    if (!real)
        real = (int (*)(int, struct statvfs64 *))next("fstatvfs64");
    const int done = real(fd, buffer);
    if (done == 0 && shownFull(fd, NULL)) {
        buffer->f_bfree = 0;
        buffer->f_bavail = 0;
    }
    return done;
}
