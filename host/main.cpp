// gzsim: the force gauge simulator, in its window or headless.
#include <cstdio>
#include <iostream>

#include "host/common/app_options.h"
#include "host/common/memory_dump.h"
#include "host/headless/headless_run.h"

int main(int argc, char** argv) {
    gzhost::AppOptions options;
    const int status = gzhost::ParseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    if (options.dumpMemory) return gzhost::DumpMemory(options.host.dataDir, std::cout, std::cerr);
    if (options.headless) return gzhost::RunHeadless(options);
#ifdef GZ_HAVE_WINDOW
    return gzhost::RunWindowHost(options, argc, argv);
#else
    std::fputs("gzsim: this build has no window; use --headless\n", stderr);
    return 2;
#endif
}
