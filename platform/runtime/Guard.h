#pragma once

#include <QString>

#include <functional>
#include <utility>

// No exception may cross the event loop. Slots and timer handlers run their
// body through guarded(); a failure is handed to the reporter, which is called
// inside the catch block so it can read the exception with AppError::fromCurrent().
namespace vb {

using ErrorReporter = std::function<void(const QString &procedureName)>;

// Installs the reporter (an empty function restores the default, which writes to qWarning).
void setErrorReporter(ErrorReporter reporter);

// Reports the exception in flight. Call only inside a catch block. Never throws:
// a failing reporter falls back to qWarning.
void reportCurrentError(const QString &procedureName) noexcept;

// Runs f; any exception is reported under procedureName. Returns false after a failure.
template <class F>
bool guardedCall(const QString &procedureName, F &&f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportCurrentError(procedureName);
        return false;
    }
}

template <class F>
void guarded(const QString &procedureName, F &&f) noexcept
{
    guardedCall(procedureName, std::forward<F>(f));
}

// Wraps a callable so that every call is guarded: connect(x, &X::sig, guard("cmdOK_Click", [..]{...})).
template <class F>
auto guard(QString procedureName, F f)
{
    return [name = std::move(procedureName), f = std::move(f)](auto &&...args) mutable {
        guardedCall(name, [&] { f(std::forward<decltype(args)>(args)...); });
    };
}

}
