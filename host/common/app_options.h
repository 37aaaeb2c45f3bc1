// The command line of gzsim.
#pragma once

#include <string>

#include "host/common/host_base.h"

namespace gzhost {

struct AppOptions {
    bool headless = false;
    bool realtime = false;
    bool dumpMemory = false;  // print the stored readings and exit
    std::string scriptPath;  // "" none, "-" standard input
    std::string recordPath;   // "" none: the run written as a scenario
    std::string controlPath;  // "" none, "-" standard input and output
    HostOptions host;
};

// Parses argv. Returns -1 to go on, or an exit status (0 after --help or
// --version, 2 for a usage error, with the message already printed).
int ParseCommandLine(int argc, char** argv, AppOptions& options);

// The window host (built with Qt); returns the program's exit status.
int RunWindowHost(const AppOptions& options, int argc, char** argv);

}  // namespace gzhost
