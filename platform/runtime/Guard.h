#pragma once

#include <QString>

#include <concepts>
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

// Wraps a callable so that every call is guarded:
//   connect(cmdOK, &QPushButton::clicked, this, vb::guard(u"cmdOK_Click"_s, [this] { ... }));
// The wrapper accepts only the arguments the callable takes, so Qt passes a
// signal's leading arguments and drops the rest, as it does for plain lambdas.
template <class F>
auto guard(QString procedureName, F f)
{
    return [ name = std::move(procedureName),
             f = std::move(f) ]<class... Args>(Args && ...args) mutable requires std::invocable<F &, Args...>
    {
        guardedCall(name, [&] { std::invoke(f, std::forward<Args>(args)...); });
    };
}

}
