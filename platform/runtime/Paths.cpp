#include "platform/runtime/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

// A folder's name, made absolute as absoluteName makes it, without a trailing "/": names of files
// in it are made by adding "/" and the file's name.
QString folderName(const QString &name)
{
    QString p = Paths::absoluteName(name);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// An XDG base folder: the variable when it names an absolute path, else the default under home.
QString xdgBase(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return folderName(value);
    return folderName(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

}  // namespace

namespace Paths {

QString absoluteName(const QString &name)
{
    if (name.isEmpty())
        return name;
    QString p = name.startsWith(QLatin1Char('/')) ? name : QDir::currentPath() + QLatin1Char('/') + name;
    static const QRegularExpression doubled(QStringLiteral("//+"));
    p.replace(doubled, QStringLiteral("/"));
    return p;
}

QString folderOfName(const QString &name)
{
    // "a/b/" is b, in a.
    const QString p = folderName(name);
    if (p.isEmpty())
        return p;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : p.left(slash);
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("FEASTORA_HOME");
    if (!home.isEmpty())
        return folderName(home);
    if (QCoreApplication::instance())
        return folderName(QCoreApplication::applicationDirPath());
    // Before the application object exists: the folder of the running executable.
    return folderOfName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

QByteArray programFolderBytes()
{
    QByteArray folder = qgetenv("FEASTORA_HOME");
    if (folder.isEmpty()) {
        QByteArray exe(PATH_MAX, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", exe.data(), size_t(exe.size()));
        if (n <= 0 || n >= exe.size())
            return {};
        exe.truncate(n);
        return exe.left(std::max<qsizetype>(exe.lastIndexOf('/'), 1));
    }
    if (!folder.startsWith('/')) {
        QByteArray here(PATH_MAX, '\0');
        if (::getcwd(here.data(), size_t(here.size())))
            folder = QByteArray(here.constData()) + '/' + folder;
    }
    return folder;
}

bool isSupportedName(const QByteArray &name)
{
    return name.isValidUtf8();
}

QString userConfigDir()
{
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/FEASTORA");
}

QString userDataDir()
{
    return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/FEASTORA");
}

QString saveFileName(const QString &path)
{
    const QString name = absoluteName(path);
    const QString real = QDir(folderOfName(name)).canonicalPath();
    return real.isEmpty() ? name : QDir(real).filePath(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1));
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString name = absoluteName(path);
    const QString folder = folderOfName(name);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    QSaveFile file(saveFileName(name));
    // Unbuffered, so that a short write (full disk, size limit) shows here and
    // commit() never renames a truncated file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return fail(message);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace Paths
