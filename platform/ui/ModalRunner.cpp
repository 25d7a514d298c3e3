/*
 * Runs a widget as a modal window and returns the result stored on it as a dynamic property, which
 * defaults to 2. runModal resets the result first. It then lets a hook registered for the object
 * name drive the window, or an interceptor claim it, or else runs a local event loop that
 * HideWatcher quits once the window is hidden or destroyed. A QDialog's finished signal is bridged
 * into the same property, so accept and reject feed the result. Opening and closing are journaled
 * with the window's name and its final result.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/ui/Journal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

// The dynamic property that holds a window's result; a missing or non-integer value reads as 2.
constexpr char kResultProperty[] = "modalResult";

QHash<QString, ui::ModalHook> &hooks()
{
    static QHash<QString, ui::ModalHook> map;
    return map;
}

ui::ModalInterceptor &interceptor()
{
    static ui::ModalInterceptor f;
    return f;
}

// Ends the loop once the window is really hidden (closed, hidden or destroyed).
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget *window, QEventLoop *loop, int *lastResult)
        : m_window(window), m_loop(loop), m_lastResult(lastResult)
    {
        window->installEventFilter(this);
        // The destroyed connection ends the loop if the window is deleted while it is shown.
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide) {
            // A window that deletes itself on close is gone before the loop ends: keep its result now.
            *m_lastResult = ui::modalResult(m_window);
            QPointer<QWidget> window = m_window;
            QPointer<QEventLoop> loop = m_loop;
            // A minimised window is hidden too but stays visible; look once the hide is done.
            QTimer::singleShot(0, loop, [window, loop] {
                if (loop && (!window || !window->isVisible()))
                    loop->quit();
            });
        }
        // The filter never consumes the event, so the window still hides normally.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    // Both pointers point at runModal's locals, which are declared before the watcher in the same
    // scope and so outlive it.
    QEventLoop *m_loop;
    int *m_lastResult;
};

void journalModal(const QString &name, const char *event, int result = 0)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), QStringLiteral("modal"));
    entry.insert(QStringLiteral("event"), QString::fromLatin1(event));
    entry.insert(QStringLiteral("window"), name);
    // A result of 0 is left out, so the "opened" line has no result key.
    if (result)
        entry.insert(QStringLiteral("result"), result);
    ui::writeJournal(entry);
}

}  // namespace

namespace ui {

void setModalResult(QWidget *window, int result)
{
    if (window)
        window->setProperty(kResultProperty, result);
}

// Returns 2 for a null window or for one with no integer result stored.
int modalResult(const QWidget *window)
{
    if (!window)
        return 2;
    bool ok = false;
    const int result = window->property(kResultProperty).toInt(&ok);
    return ok ? result : 2;
}

void endModal(QWidget *window, int result)
{
    setModalResult(window, result);
    if (window)
        window->hide();
}

int runModal(QWidget *window)
{
    if (!window)
        return 2;
    QPointer<QWidget> guard(window);
    const QString name = window->objectName();
    // Reset so that a window reused from an earlier run starts as cancelled.
    setModalResult(window, 2);

    QMetaObject::Connection finished;
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        // Rejected (0) becomes 2, so reject() reads as cancel and accept() as 1; any other done()
        // code passes through unchanged.
        finished = QObject::connect(dialog, &QDialog::finished, dialog,
                                    [dialog](int r) { setModalResult(dialog, r == QDialog::Rejected ? 2 : r); });
    }
    journalModal(name, "opened");

    int lastResult = 2;
    const ModalHook hook = hooks().value(name);
    if (hook) {
        window->show();
        hook(window);
        if (guard && guard->isVisible())
            guard->hide();
    } else if (interceptor() && interceptor()(window)) {
        if (guard && guard->isVisible())
            guard->hide();
    } else {
        // Remembered so it can be restored after the loop; a child widget is first made a
        // top-level window so it can be shown modally on its own.
        const Qt::WindowModality previous = window->windowModality();
        if (!window->isWindow())
            window->setWindowFlag(Qt::Window, true);
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HideWatcher watcher(window, &loop, &lastResult);
        window->show();
        window->raise();
        window->activateWindow();
        loop.exec(QEventLoop::DialogExec);
        if (guard) {
            guard->removeEventFilter(&watcher);
            guard->setWindowModality(previous);
        }
    }

    // Disconnected so that a finished signal after the run cannot overwrite the stored result.
    if (finished)
        QObject::disconnect(finished);
    // guard is null when the window was deleted during the run; the result that HideWatcher kept
    // at hide time is used instead.
    const int result = guard ? modalResult(guard) : lastResult;
    journalModal(name, "closed", result);
    return result;
}

void setModalHook(const QString &windowName, ModalHook hook)
{
    if (hook)
        hooks().insert(windowName, std::move(hook));
    else
        hooks().remove(windowName);
}

void clearModalHooks()
{
    hooks().clear();
}

void setModalInterceptor(ModalInterceptor f)
{
    interceptor() = std::move(f);
}

}  // namespace ui
