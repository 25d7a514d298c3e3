/*
 * Turns SIGTERM and SIGHUP into a call on the Qt event loop. The handler writes the signal number
 * as one byte into a socket pair. A QSocketNotifier on the other end drains the byte and runs the
 * callback through vb::guarded at most once. The socket pair is created once per process and kept
 * in file-scope state.
 */
#include "platform/runtime/EndSignals.h"

#include "platform/runtime/Guard.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vb {

namespace {

int g_pipe[2] = {-1, -1};

// Only async-signal-safe calls here: write() into the socket, errno kept as it was.
extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void watchEndSignals(std::function<void()> onSignal)
{
    // A second call returns at once and keeps the first callback.
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    // A full socket drops the byte rather than blocking the handler.
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        // Static across all activations: after the first signal, later bytes are read and ignored.
        static bool ending = false;
        if (ending)
            return;
        ending = true;
        vb::guarded(QStringLiteral("EndSignal"), [&] { onSignal(); });
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace vb
