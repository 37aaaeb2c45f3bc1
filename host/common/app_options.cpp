/*
 * Turns gzsim's arguments into AppOptions and decides whether the program goes on. Arguments are
 * matched one at a time: flags set a field, value options take the next argument through a small
 * helper, and anything else prints the usage and stops. After the loop, combinations that clash
 * are rejected, the data directory must exist, and a given runtime directory is replaced by its
 * resolved path. The caller reads the result as 0 to exit successfully (help or version), 2 for a
 * usage error, and -1 to run.
 */
#include "host/common/app_options.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "host/log/runtime_dir.h"

namespace gzhost {

namespace {

// GZ_DEFAULT_RUNTIME_DIR_HELP is joined here as an adjacent literal, so it must expand to a string
// literal. The exit statuses listed at the end include the 2 that ParseCommandLine returns.
const char kUsage[] =
    "Usage: gzsim [OPTIONS]\n"
    "Simulator of a handheld digital force gauge.\n"
    "\n"
    "  --headless         no window; the firmware runs on a virtual clock\n"
    "  --realtime         with --headless: the virtual clock follows the wall clock,\n"
    "                     and the stand link is served (see gzstand)\n"
    "  --script FILE      run the scenario in FILE (- = standard input)\n"
    "  --data-dir DIR     where Settingsdata.bin and Memorydata.bin live (default .)\n"
    "  --runtime-dir DIR  where the stand link and log viewer meet, a directory\n"
    "                     only you can write to (default\n"
    "                     " GZ_DEFAULT_RUNTIME_DIR_HELP ")\n"
    "  --data-out FILE    also append every transmitted line to FILE (- = stdout)\n"
    "  --log FILE         also append every log line to FILE (- = stderr)\n"
    "  --dump-memory      print the readings stored in the data directory as CSV\n"
    "                     (slot, kind, each value with its quantity) and exit;\n"
    "                     1 when a data file is missing or short\n"
    "  --trace FILE       write a CSV line a tick to FILE (- = stdout): time_ms,\n"
    "                     screen, force_n, net_n, display_text, unit,\n"
    "                     peak_tens_n, peak_comp_n, travel_mm, test_state\n"
    "  --serial           open a pseudo-terminal, print its path and send every\n"
    "                     transmitted line to it as the gauge's data cable does\n"
    "  --record FILE      write this run as a scenario to FILE, with the data files\n"
    "                     it started from and its last picture beside it\n"
    "  --control PATH     also take scenario lines, one answer line each, from a\n"
    "                     Unix socket at PATH (mode 0600, in a directory only you\n"
    "                     can write to) or, with -, standard input\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 the scenario ran to its end or the window was closed;\n"
    "1 an expect, wait-line or compare failed; 2 a usage or scenario error.\n";

// True only when stat succeeds and reports a directory; a missing path, a plain file or a failed
// stat gives false. An empty path fails stat too.
bool IsDirectory(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Options set before an error stay set in `options`. When an option is repeated, its last value
// wins.
int ParseCommandLine(int argc, char** argv, AppOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop skips it. For example, "--script" as the last
        // argument has i + 1 == argc and fails. A value starting with "--" is still taken as the
        // value: "--script --headless" sets scriptPath to "--headless".
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gzsim: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Help and version return at once, so later arguments are never checked: "--help --bogus"
        // returns 0.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("gzsim %s\n", GZ_VERSION);
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--serial") {
            options.host.serial = true;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--dump-memory") {
            options.dumpMemory = true;
        } else if (arg == "--script") {
            if (!value(options.scriptPath)) return 2;
        } else if (arg == "--record") {
            if (!value(options.recordPath)) return 2;
        } else if (arg == "--control") {
            if (!value(options.controlPath)) return 2;
        } else if (arg == "--data-dir") {
            if (!value(options.host.dataDir)) return 2;
        } else if (arg == "--runtime-dir") {
            if (!value(options.host.runtimeDir)) return 2;
        } else if (arg == "--data-out") {
            if (!value(options.host.dataOutPath)) return 2;
        } else if (arg == "--trace") {
            if (!value(options.host.tracePath)) return 2;
        } else if (arg == "--log") {
            if (!value(options.host.logPath)) return 2;
        } else {
            std::fprintf(stderr, "gzsim: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    // The combination checks run after the loop, so the order of options on the line does not
    // matter.
    if (options.realtime && !options.headless) {
        std::fputs("gzsim: --realtime goes with --headless\n", stderr);
        return 2;
    }
    // Rejects --dump-memory together with --headless, --script, --trace, --record or --control.
    if (options.dumpMemory && (options.headless || !options.scriptPath.empty() || !options.host.tracePath.empty() ||
                               !options.recordPath.empty() || !options.controlPath.empty())) {
        std::fputs("gzsim: --dump-memory runs nothing; it goes with --data-dir alone\n", stderr);
        return 2;
    }
    // With "-", --control reads standard input and writes to standard output, while --script -
    // reads standard input and --data-out - writes to standard output.
    if (options.controlPath == "-" && (options.scriptPath == "-" || options.host.dataOutPath == "-")) {
        std::fputs("gzsim: --control - reads standard input and answers on standard output; "
                   "--script - and --data-out - cannot share them\n", stderr);
        return 2;
    }
    if (!IsDirectory(options.host.dataDir)) {
        std::fprintf(stderr, "gzsim: data directory '%s' does not exist\n", options.host.dataDir.c_str());
        return 2;
    }
    if (!options.host.runtimeDir.empty()) {
        // Resolved once, so that a link swapped later cannot lead elsewhere.
        std::string error;
        // An empty result means failure, and `error` then holds the reason. Storing the resolved
        // path replaces what the user typed.
        options.host.runtimeDir = gzlog::SafeRuntimeDir(options.host.runtimeDir, error);
        if (options.host.runtimeDir.empty()) {
            std::fprintf(stderr, "gzsim: %s\n", error.c_str());
            return 2;
        }
    }
    // -1 means no error and no early exit: the caller goes on to run.
    return -1;
}

}  // namespace gzhost
