/*
 * Keeps one help window for all the help commands, with its owner and file set by InitHelp. Each
 * Show call goes through viewer(), which creates the window when needed, reloads the file when it
 * changed, and brings the window to the front. The QPointers become null when the window is
 * deleted by its owner or on close.
 */
#include "common/modHelp.h"

#include "platform/runtime/Paths.h"
#include "platform/shell/HelpViewer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace modHelp {

namespace {

QPointer<QWidget> g_owner;
QString g_helpFile;
QPointer<desktop::HelpViewer> g_viewer;

// The help window, opened on first use and loaded from the help file.
desktop::HelpViewer *viewer()
{
    const QString file = HelpFilePath();
    if (!g_viewer) {
        g_viewer = new desktop::HelpViewer(g_owner);
        // Without an owner nothing else deletes the window, so it deletes itself when closed.
        if (!g_owner)
            g_viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (g_viewer->helpFile().path() != file || g_viewer->helpFile().isEmpty())
        g_viewer->load(file);
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
    return g_viewer;
}

}  // namespace

void InitHelp(QWidget *owner)
{
    // A new owner closes the current window, so the next one is created under that owner.
    if (g_viewer && g_owner != owner)
        CloseHelp();
    g_owner = owner;
    g_helpFile = Paths::programFolder() + QStringLiteral("/ftora700.hlp");
}

void CloseHelp()
{
    if (g_viewer) {
        g_viewer->close();
        delete g_viewer.data();
    }
}

void ShowHelpContext(int topic)
{
    viewer()->showTopic(topic);
}

void ShowHelpContents()
{
    viewer()->showContents();
}

void ShowHelpSearch()
{
    desktop::HelpViewer *v = viewer();
    v->showContents();
    v->showSearch();
}

desktop::HelpViewer *HelpWindow()
{
    return g_viewer;
}

QString HelpFilePath()
{
    return g_helpFile.isEmpty() ? Paths::programFolder() + QStringLiteral("/ftora700.hlp") : g_helpFile;
}

}  // namespace modHelp
