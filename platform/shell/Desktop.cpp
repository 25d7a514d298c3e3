/*
 * Passes desktop requests, such as opening an address or file or starting a detached program,
 * through one replaceable Backend, and reads launcher (.desktop) files for their command and
 * display name. The free functions check their input first and only then call backend(). That is
 * the installed replacement or a lazily created SystemBackend, and setBackend swaps it without
 * taking ownership.
 */
#include "platform/shell/Desktop.h"

#include "platform/runtime/Paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

desktop::Backend *g_backend = nullptr;

// The plain value of a key ("Name", "Exec") of a launcher's [Desktop Entry] group.
QString launcherValue(const QString &path, QLatin1String key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Each group header switches this flag, so keys in later groups are ignored. The key must be
    // followed directly by '=', so looking up Name skips "Name[de]=x" and "Name = x"; the first
    // match wins.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(key) && line.mid(key.size()).startsWith(QLatin1Char('=')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

desktop::SystemBackend &systemBackend()
{
    static desktop::SystemBackend b;
    return b;
}

}  // namespace

namespace desktop {

bool SystemBackend::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemBackend::startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

Backend &backend()
{
    // A null g_backend means no replacement is installed.
    return g_backend ? *g_backend : systemBackend();
}

void setBackend(Backend *b)
{
    g_backend = b;
}

bool hasScheme(const QString &address)
{
    // "scheme://..." or one of the schemes that take no slashes. A drive letter
    // ("c:\x") or a host with a port ("localhost:8080") is no scheme.
    static const QRegularExpression hierarchical(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression opaque(QStringLiteral("^(mailto|news|tel|urn|about|data):"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString text = address.trimmed();
    // Surrounding spaces are ignored. "c:\x" fails both patterns because the drive letter is
    // followed neither by "//" nor by one of the listed names.
    return hierarchical.match(text).hasMatch() || opaque.match(text).hasMatch();
}

bool open(const QString &pathOrUrl)
{
    const QString text = pathOrUrl.trimmed();
    if (text.isEmpty())
        return false;
    // Addresses with a scheme are handed over without any existence check; only paths are checked.
    if (hasScheme(text))
        return openUrl(QUrl(text, QUrl::TolerantMode));
    const QFileInfo info(text);
    if (!info.exists())
        return false;
    // As named: absoluteFilePath would drop a ".." after a folder link by text.
    return openUrl(QUrl::fromLocalFile(Paths::absoluteName(text)));
}

bool openUrl(const QUrl &url)
{
    // Invalid or empty URLs are refused here, before the backend is asked.
    if (!url.isValid() || url.isEmpty())
        return false;
    return backend().openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    // A blank program name returns false without reaching the backend.
    if (program.trimmed().isEmpty())
        return false;
    return backend().startDetached(program, arguments, workingDirectory);
}

QStringList launcherCommand(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0)
        return {};
    // The field codes stand for files or addresses handed over; a shortcut hands none.
    static const QRegularExpression fieldCode(QStringLiteral("^%[fFuUdDnNickvm]$"));
    QStringList command;
    // splitCommand honours quoting, so Exec=app --open %U yields app and --open. A field code is
    // dropped only as a whole argument, so --file=%f stays. An unreadable file or a missing Exec
    // gives an empty list.
    for (QString argument : QProcess::splitCommand(launcherValue(path, QLatin1String("Exec")))) {
        if (fieldCode.match(argument).hasMatch())
            continue;
        command.append(argument.replace(QLatin1String("%%"), QLatin1String("%")));
    }
    return command;
}

QIcon fileIcon(const QString &path)
{
    // Created once on first use and shared by every call.
    static QFileIconProvider provider;
    return provider.icon(QFileInfo(path));
}

QString fileDisplayName(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0 && info.isFile()) {
        const QString name = launcherValue(path, QLatin1String("Name"));
        if (!name.isEmpty())
            return name;
    }
    // A path ending in a separator has no file name, so its absolute form is shown instead.
    if (info.fileName().isEmpty())
        return Paths::absoluteName(path);
    return info.fileName();
}

}  // namespace desktop
