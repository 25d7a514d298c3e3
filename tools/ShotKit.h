#pragma once

// Screenshots for the developer tools: the whole screen of the X server the tool runs on
// (import -window root), one PNG per shot in the folder the tool was given.

#include "platform/controls/IndexTab.h"

#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace shotkit {

// The folder the shots go to.
inline QString &folder()
{
    static QString f = QStringLiteral("shots");
    return f;
}

// Lets the window manager and the windows paint.
inline void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline void shoot(const QString &name)
{
    settle();
    const QString file = folder() + QLatin1Char('/') + name + QStringLiteral(".png");
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s\n", qPrintable(file));
}

// Shows the window and every page of its first tab strip, one shot each, then hides it.
inline void everyPage(QWidget *w, const QString &name)
{
    w->raise();
    w->activateWindow();
    auto *tabs = w->findChild<IndexTab *>();
    if (!tabs) {
        shoot(name);
    } else {
        for (int i = 0; i < tabs->NumTabs(); ++i) {
            tabs->SetCurrTab(i);
            shoot(QStringLiteral("%1-%2").arg(name).arg(i + 1));
        }
    }
    w->hide();
}

}
