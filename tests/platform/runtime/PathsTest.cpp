#include "platform/runtime/Paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Sets or clears an environment variable for the lifetime of the object.
class EnvOverride {
public:
    EnvOverride(const char *name, std::optional<QByteArray> value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

TEST(Paths, ProgramFolder)
{
    {
        const EnvOverride home("FEASTORA_HOME", std::nullopt);
        EXPECT_EQ(Paths::programFolder(), QCoreApplication::applicationDirPath());
        EXPECT_FALSE(Paths::programFolder().endsWith(QLatin1Char('/')));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const EnvOverride home("FEASTORA_HOME", (dir.path() + QStringLiteral("/")).toUtf8());
    EXPECT_EQ(Paths::programFolder(), dir.path());
}

// The program folder as the system names it, and whether a name is one the program can handle:
// a name that is not valid UTF-8 cannot be told back to the system.
TEST(Paths, AProgramFolderNotInUtf8IsToldApart)
{
    const struct {
        QByteArray name;
        bool supported;
    } cases[] = {
        {"/srv/caf\xc3\xa9", true},
        {"/srv/caf\xe9", false},
        {"/srv/\xc3", false},
        {"/srv/plain", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(Paths::isSupportedName(c.name), c.supported);
        const EnvOverride home("FEASTORA_HOME", c.name);
        EXPECT_EQ(Paths::programFolderBytes(), c.name);
    }
    const EnvOverride home("FEASTORA_HOME", std::nullopt);
    EXPECT_EQ(Paths::programFolderBytes(), QFile::encodeName(QCoreApplication::applicationDirPath()));
}

// Names are made absolute as text and only their doubled slashes tidied: ".." stays for the
// system, and so does a trailing "/", with which the system takes a name for a folder only.
TEST(Paths, NamesAreMadeAbsoluteWithoutCleaning)
{
    const QString here = QDir::currentPath();
    const struct {
        QString name, absolute, folder;
    } cases[] = {
        {QStringLiteral("/a/b/"), QStringLiteral("/a/b/"), QStringLiteral("/a")},
        {QStringLiteral("/a/x.mdb///"), QStringLiteral("/a/x.mdb/"), QStringLiteral("/a")},
        {QStringLiteral("x.mdb/"), here + QStringLiteral("/x.mdb/"), here},
        {QStringLiteral("//a//b///c"), QStringLiteral("/a/b/c"), QStringLiteral("/a/b")},
        {QStringLiteral("/a/link/../b/x.mdb"), QStringLiteral("/a/link/../b/x.mdb"), QStringLiteral("/a/link/../b")},
        {QStringLiteral("/x.mdb"), QStringLiteral("/x.mdb"), QStringLiteral("/")},
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("link/../b"), here + QStringLiteral("/link/../b"), here + QStringLiteral("/link/..")},
        {QStringLiteral("x.mdb"), here + QStringLiteral("/x.mdb"), here},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Paths::absoluteName(c.name), c.absolute) << c.name.toStdString();
        EXPECT_EQ(Paths::folderOfName(c.name), c.folder) << c.name.toStdString();
    }
}

// `pointer -> real/pointer`: "pointer/../A" is real/A to the system. The program folder named so,
// absolute or from the current folder, is that folder, and files written there land in it; no
// folder A is made beside the link.
TEST(Paths, AProgramFolderWithDotDotAfterAFolderLinkIsWhereTheSystemGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    const QString real = root + QStringLiteral("/real/A");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/pointer")));
    ASSERT_EQ(::symlink("real/pointer", QFile::encodeName(root + QStringLiteral("/pointer")).constData()), 0);
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    for (const QString &home : {root + QStringLiteral("/pointer/../A/"), QStringLiteral("pointer/../A")}) {
        SCOPED_TRACE(home.toStdString());
        const EnvOverride env("FEASTORA_HOME", QFile::encodeName(home));
        const QString folder = Paths::programFolder();
        EXPECT_EQ(folder, root + QStringLiteral("/pointer/../A"));
        EXPECT_EQ(QDir(folder).canonicalPath(), real);
        QString error;
        EXPECT_TRUE(Paths::writeFileAtomically(folder + QStringLiteral("/sub/today.xml"), "page", &error))
            << qPrintable(error);
        EXPECT_EQ(readAll(real + QStringLiteral("/sub/today.xml")), QByteArray("page"));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));
        QDir(real + QStringLiteral("/sub")).removeRecursively();
    }
    QDir::setCurrent(here);
}

TEST(Paths, UserFoldersFollowXdg)
{
    const EnvOverride homeDir("HOME", QByteArray("/home/tester"));
    {
        const EnvOverride config("XDG_CONFIG_HOME", std::nullopt);
        const EnvOverride data("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(Paths::userConfigDir(), QStringLiteral("/home/tester/.config/FEASTORA"));
        EXPECT_EQ(Paths::userDataDir(), QStringLiteral("/home/tester/.local/share/FEASTORA"));
    }
    {
        const EnvOverride config("XDG_CONFIG_HOME", QByteArray("/tmp/cfg/"));
        const EnvOverride data("XDG_DATA_HOME", QByteArray("/tmp/data"));
        EXPECT_EQ(Paths::userConfigDir(), QStringLiteral("/tmp/cfg/FEASTORA"));
        EXPECT_EQ(Paths::userDataDir(), QStringLiteral("/tmp/data/FEASTORA"));
    }
    {
        // Relative values are invalid by the XDG rules and ignored.
        const EnvOverride config("XDG_CONFIG_HOME", QByteArray("relative/cfg"));
        EXPECT_EQ(Paths::userConfigDir(), QStringLiteral("/home/tester/.config/FEASTORA"));
    }
    EXPECT_FALSE(QDir(QStringLiteral("/home/tester/.local/share/FEASTORA")).exists());
}

TEST(Paths, AtomicWriteReplacesTheWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/sub/folder/today.xml");
    QString error;
    ASSERT_TRUE(Paths::writeFileAtomically(path, "first version, rather long", &error)) << qPrintable(error);
    ASSERT_TRUE(Paths::writeFileAtomically(path, "second", &error)) << qPrintable(error);
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/sub/folder")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("today.xml")});
}

TEST(Paths, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/settings.ini");
    ASSERT_TRUE(Paths::writeFileAtomically(path, "old contents"));

    // A file size limit makes the write fail half way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = Paths::writeFileAtomically(path, QByteArray(4096, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});

    // A folder that cannot be created is an error too, not a crash.
    ASSERT_TRUE(Paths::writeFileAtomically(dir.path() + QStringLiteral("/plainfile"), "x"));
    EXPECT_FALSE(Paths::writeFileAtomically(dir.path() + QStringLiteral("/plainfile/inner.txt"), "y", &error));
    EXPECT_FALSE(error.isEmpty());
}
