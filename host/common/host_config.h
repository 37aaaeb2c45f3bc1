// Start-up and close-down steps of the window that the headless host runs
// as well: the optional font file and the host configuration file.
#pragma once

#include <string>

namespace gzhost {

// Reads the optional startup font file.
void ReadProgramFonts();
// Finds, reads and writes back the host configuration file.
void StartHostConfig(const std::string& programDir);
// Writes the host configuration file (closing the window).
void WriteHostConfig();

}  // namespace gzhost
