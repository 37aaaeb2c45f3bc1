// The signals that end the programs beside the simulator (gzlog, gzstand):
// Ctrl+C, SIGTERM and SIGHUP set a flag the program polls, and a closed
// output pipe shows as a failed write instead of ending the program before
// it has removed its socket.
#pragma once

#include <atomic>

namespace gzhost {

// The flag that the stop signals set.
std::atomic<bool>& StopRequested();
void InstallStopSignals();

}  // namespace gzhost
