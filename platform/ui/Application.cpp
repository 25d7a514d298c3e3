/*
 * Provides a QApplication whose notify catches any exception escaping event delivery and reports
 * it under a name derived from the receiver.
 */
#include "platform/ui/Application.h"

#include "platform/runtime/Guard.h"

#include <QWidget>

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        vb::reportCurrentError(procedureNameFor(receiver));
        return false;
    }
}

QString Application::procedureNameFor(const QObject *receiver)
{
    if (!receiver)
        return QStringLiteral("Application.notify");
    QString own = receiver->objectName();
    if (own.isEmpty())
        own = QString::fromLatin1(receiver->metaObject()->className());
    QString windowName;
    if (receiver->isWidgetType()) {
        const QWidget *window = static_cast<const QWidget *>(receiver)->window();
        if (window && window != receiver)
            windowName = window->objectName();
    }
    // A widget cmdOK in window frmMain gives "frmMain.cmdOK". An unnamed receiver uses its class
    // name, and a top-level widget, a non-widget or an unnamed window gives the receiver part
    // alone.
    return windowName.isEmpty() ? own : windowName + QLatin1Char('.') + own;
}

}  // namespace ui
