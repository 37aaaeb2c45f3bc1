/*
 * Finds and runs the window program, and hands it gzsim's own path. RunWindowProgram tries the
 * candidates in order, sets the launcher variable, and replaces the process with the first
 * executable one. AdoptLauncherPath reads that variable in the window program and then clears it.
 */
#include "host/common/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/host_base.h"

namespace gzhost {

namespace {

// How gzsim tells the window program its own path; removed again at once so
// that programs the window starts do not inherit it.
constexpr const char* kLauncherVariable = "GZSIM_LAUNCHER";

}  // namespace

std::vector<std::string> WindowProgramCandidates(const std::string& launcherDir) {
    const std::string name = std::string("/") + kWindowProgramName;
    // Example: for "/opt/x/bin" the order is "/opt/x/bin/gzsim-window", then
    // "/opt/x/bin/../libexec/gzsim/gzsim-window", then the install directory plus "/gzsim-window".
    return {launcherDir + name, launcherDir + "/../libexec/gzsim" + name, std::string(GZ_INSTALL_LIBEXEC_DIR) + name};
}

int RunWindowProgram(char** argv) {
    const std::string self = ExecutablePath();
    const auto candidates = WindowProgramCandidates(ExecutableDir());
    for (const auto& path : candidates) {
        // A candidate that is missing or not executable is skipped.
        if (::access(path.c_str(), X_OK) != 0) continue;
        // When gzsim's own path is unknown, the variable is not set and the window program keeps
        // its own path.
        if (!self.empty()) ::setenv(kLauncherVariable, self.c_str(), 1);
        ::execv(path.c_str(), argv);
        // execv returns only on failure, and then the remaining candidates are not tried.
        std::fprintf(stderr, "gzsim: cannot run the window program %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    std::fprintf(stderr, "gzsim: the window program %s is not installed (looked for", kWindowProgramName);
    for (const auto& path : candidates) std::fprintf(stderr, " %s", path.c_str());
    std::fputs("); use --headless\n", stderr);
    return 2;
}

void AdoptLauncherPath() {
    const char* launcher = std::getenv(kLauncherVariable);
    if (launcher == nullptr) return;
    // A relative value is not adopted, but it is still removed.
    if (launcher[0] == '/') SetExecutablePath(launcher);
    ::unsetenv(kLauncherVariable);
}

}  // namespace gzhost
