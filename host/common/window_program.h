// The window is a program of its own, gzsim-window (Qt), that gzsim runs in
// its place for a window: so a headless run never maps Qt's libraries,
// which cost it more than everything else of its start. gzsim-window lies
// beside gzsim in a build and in LIBEXECDIR/gzsim when installed.
#pragma once

#include <string>
#include <vector>

namespace gzhost {

inline constexpr const char* kWindowProgramName = "gzsim-window";

// Where gzsim looks for the window program, in order, given its own
// directory: beside it, ../libexec/gzsim (an installation moved elsewhere),
// then the installed path.
std::vector<std::string> WindowProgramCandidates(const std::string& launcherDir);

// Runs the window program with gzsim's arguments in this process (same
// process id, standard streams and environment). Returns only when it cannot:
// the exit status 2, the reason printed.
int RunWindowProgram(char** argv);

// In the window program: takes gzsim's path, which gzsim hands over, as the
// program's own (ExecutablePath), so the configuration file and the data
// files are found where they are for gzsim.
void AdoptLauncherPath();

}  // namespace gzhost
