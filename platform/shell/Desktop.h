#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the program asks of the desktop: open a document or a web address with
// the user's chosen application, start a program, show a file's icon and name.
// Every call goes through one backend, which tests replace with a recorder.
namespace desktop {

class Backend {
public:
    virtual ~Backend() = default;
    // Opens a document or address with the desktop's application for it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program with an argument list; never through a command shell.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory) = 0;
};

// QDesktopServices and QProcess::startDetached.
class SystemBackend : public Backend {
public:
    bool openUrl(const QUrl &url) override;
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory) override;
};

Backend &backend();
// Replaces the backend (not owned); nullptr restores the system backend.
void setBackend(Backend *backend);

// True when the text begins with a URL scheme ("https://", "mailto:"), as opposed
// to a file path or a bare host name ("www.x.com", "localhost:8080").
bool hasScheme(const QString &address);

// Opens a URL, or a local file or folder given by path; false when a local path
// does not exist or the desktop refuses.
bool open(const QString &pathOrUrl);
bool openUrl(const QUrl &url);
bool startProgram(const QString &program, const QStringList &arguments = {}, const QString &workingDirectory = {});

// The icon the desktop shows for the file, and its display name (a launcher's
// Name entry, otherwise the file name).
QIcon fileIcon(const QString &path);
// The program and arguments a launcher (".desktop" file) starts, without the field
// codes for handed-over files; empty for any other file or a launcher without one.
QStringList launcherCommand(const QString &path);
QString fileDisplayName(const QString &path);

}  // namespace desktop
