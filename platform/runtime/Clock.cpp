/*
 * Returns the system's local time unless a valid frozen time has been set; one mutex guards that
 * shared value across threads.
 */
#include "platform/runtime/Clock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
QDateTime g_fixed;
}  // namespace

namespace Clock {

QDateTime now()
{
    std::lock_guard lock(g_mutex);
    if (g_fixed.isValid())
        return g_fixed;
    return QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime &when)
{
    std::lock_guard lock(g_mutex);
    g_fixed = when;
}

void reset()
{
    // An invalid QDateTime is how now() and isFixed() know that nothing is frozen.
    setFixed(QDateTime());
}

bool isFixed()
{
    std::lock_guard lock(g_mutex);
    return g_fixed.isValid();
}

}  // namespace Clock
