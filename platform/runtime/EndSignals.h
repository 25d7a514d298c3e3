#pragma once

#include <functional>

// SIGTERM and SIGHUP (a logout, a shutdown, a plain kill) end the program as the user would
// end it, not as a crash. The handler only writes a byte into a socket; the event loop reads
// it and runs onSignal, where anything may be done. Later signals while onSignal has not
// finished the program are ignored (one ending is enough).
namespace vb {

// Installs the handlers (once per process). Call it after the application object exists.
void watchEndSignals(std::function<void()> onSignal);

}  // namespace vb
