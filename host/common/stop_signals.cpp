#include "host/common/stop_signals.h"

#include <signal.h>

namespace gzhost {

namespace {

std::atomic<bool> g_stop{false};

void RequestStop(int) { g_stop = true; }

}  // namespace

std::atomic<bool>& StopRequested() { return g_stop; }

void InstallStopSignals() {
    struct sigaction action{};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait interrupted by the signal ends early.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace gzhost
