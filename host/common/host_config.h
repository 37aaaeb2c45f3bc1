// The host configuration file at the start and the close of both hosts.
#pragma once

#include <string>

namespace gzhost {

// Finds, reads and writes back the host configuration file.
void StartHostConfig(const std::string& programDir);
// Writes the host configuration file (closing the window).
void WriteHostConfig();

}  // namespace gzhost
