// gzsim: the force gauge simulator, headless here, in its window through the
// window program (window_program.h), which it runs in its place.
#include <cstdio>
#include <iostream>

#include "host/common/app_options.h"
#include "host/common/memory_dump.h"
#include "host/common/window_program.h"
#include "host/headless/headless_run.h"

int main(int argc, char** argv) {
    gzhost::AppOptions options;
    const int status = gzhost::ParseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    if (options.dumpMemory) return gzhost::DumpMemory(options.host.dataDir, std::cout, std::cerr);
    if (options.headless) return gzhost::RunHeadless(options);
#ifdef GZ_HAVE_WINDOW
    return gzhost::RunWindowProgram(argv);
#else
    std::fputs("gzsim: this build has no window; use --headless\n", stderr);
    return 2;
#endif
}
