#include "platform/runtime/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString cleanFolder(const QString &path)
{
    QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// An XDG base folder: the variable when it names an absolute path, else the default under home.
QString xdgBase(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return cleanFolder(value);
    return cleanFolder(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

}  // namespace

namespace Paths {

QString programFolder()
{
    const QString home = qEnvironmentVariable("FEASTORA_HOME");
    if (!home.isEmpty())
        return cleanFolder(QFileInfo(home).absoluteFilePath());
    if (QCoreApplication::instance())
        return cleanFolder(QCoreApplication::applicationDirPath());
    // Before the application object exists: the folder of the running executable.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return cleanFolder(QFileInfo(self.symLinkTarget()).absolutePath());
}

QString userConfigDir()
{
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/FEASTORA");
}

QString userDataDir()
{
    return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/FEASTORA");
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Cannot create the folder %1").arg(info.absolutePath()));
    QSaveFile file(path);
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
