// gzsim --dump-memory: the stored readings of a data directory as CSV, so
// that the data memory reaches a spreadsheet without the export cable.
#pragma once

#include <ostream>
#include <string>

namespace gzhost {

// Prints a header line, then one line per stored reading (slot, kind, first
// value and its quantity, second value and its quantity) and returns 0; a
// missing, unreadable or short "Settingsdata.bin" or "Memorydata.bin" gives
// one message on err and 1.
int DumpMemory(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace gzhost
