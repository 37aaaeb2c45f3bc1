// gzlog: shows the simulator's log lines in a terminal.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/common/stop_signals.h"
#include "host/log/runtime_dir.h"
#include "host/log/log_names.h"
#include "tools/gzlog/log_viewer.h"

namespace {

// GZ_DEFAULT_RUNTIME_DIR_HELP is spliced in by adjacent string literal concatenation, so it must
// expand to a string literal; the exit statuses listed are the ones main returns.
const char kUsage[] =
    "Usage: gzlog [--runtime-dir DIR] [--help]\n"
    "Shows the log lines of the gauge simulators that share DIR, each with the\n"
    "time it arrived (HH:MM:SS.mmm), until interrupted.\n"
    "\n"
    "  --runtime-dir DIR  where the simulator and the viewer meet, a directory\n"
    "                     only you can write to (default\n"
    "                     " GZ_DEFAULT_RUNTIME_DIR_HELP ")\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 ended by a signal; 1 cannot start or output failed; 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string runtimeDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("gzlog %s\n", GZ_VERSION);
            return 0;
        } else if (arg == "--runtime-dir") {
            if (i + 1 >= argc) {
                std::fputs("gzlog: --runtime-dir needs a value\n", stderr);
                return 2;
            }
            runtimeDir = argv[++i];
        } else {
            std::fprintf(stderr, "gzlog: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    std::string error;
    // An empty --runtime-dir value also falls back to the default, since only emptiness is tested;
    // the assignment inside the condition stores the default before it is checked, and a failed
    // lookup leaves runtimeDir empty with the reason in error.
    if (runtimeDir.empty() && (runtimeDir = gzlog::DefaultRuntimeDir(&error)).empty()) {
        std::fprintf(stderr, "gzlog: no runtime directory: %s\n", error.c_str());
        return 1;
    }
    // Run watches the same flag that StopRequested returns, so an interrupt after this point ends
    // Run normally and main returns 0.
    gzhost::InstallStopSignals();
    gzlogview::LogViewer viewer(stdout);
    if (!viewer.Start(runtimeDir, error)) {
        std::fprintf(stderr, "gzlog: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "gzlog: showing the log of the simulators in %s (Ctrl+C ends)\n", runtimeDir.c_str());
    viewer.Run(gzhost::StopRequested());
    // Run also returns when printing fails, so that case is told apart here and reported with
    // status 1.
    if (viewer.OutputFailed()) {
        std::fputs("gzlog: cannot write the output; ending\n", stderr);
        return 1;
    }
    return 0;
}
