/*
 * Hands the exception currently being handled, with the failing procedure's name, to the reporter
 * installed by setErrorReporter, or logs it as a Qt warning when none is installed or the reporter
 * throws.
 */
#include "platform/runtime/Guard.h"

#include "platform/runtime/AppError.h"

#include <QtGlobal>

#include <exception>
#include <mutex>

namespace {

std::mutex g_mutex;
vb::ErrorReporter g_reporter;

void warnCurrent(const QString &procedureName) noexcept
{
    try {
        const AppError e = AppError::fromCurrent();
        qWarning("Error %d in %s: %s", e.number(), qUtf8Printable(procedureName), qUtf8Printable(e.description()));
    } catch (...) {
    }
}

}  // namespace

namespace vb {

void setErrorReporter(ErrorReporter reporter)
{
    std::lock_guard lock(g_mutex);
    g_reporter = std::move(reporter);
}

void reportCurrentError(const QString &procedureName) noexcept
{
    ErrorReporter reporter;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock and called outside it, so a reporter that calls setErrorReporter
        // does not deadlock.
        reporter = g_reporter;
    }
    if (!reporter) {
        warnCurrent(procedureName);
        return;
    }
    // Taken before the reporter runs, since inside the catch below the current exception is the
    // reporter's own.
    const std::exception_ptr original = std::current_exception();
    try {
        reporter(procedureName);
    } catch (...) {
        // The reporter itself failed: the original failure still gets told somewhere.
        qWarning("The error reporter failed while reporting an error in %s", qUtf8Printable(procedureName));
        try {
            if (original)
                std::rethrow_exception(original);
        } catch (...) {
            warnCurrent(procedureName);
        }
    }
}

}  // namespace vb
