// gzsim-window: the simulator's window, which gzsim runs in its place
// (window_program.h). Run by itself it takes gzsim's whole command line.
#include <iostream>

#include "host/common/app_options.h"
#include "host/common/memory_dump.h"
#include "host/common/window_program.h"
#include "host/headless/headless_run.h"

int main(int argc, char** argv) {
    gzhost::AdoptLauncherPath();
    gzhost::AppOptions options;
    const int status = gzhost::ParseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    if (options.dumpMemory) return gzhost::DumpMemory(options.host.dataDir, std::cout, std::cerr);
    if (options.headless) return gzhost::RunHeadless(options);
    return gzhost::RunWindowHost(options, argc, argv);
}
