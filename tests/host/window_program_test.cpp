// gzsim runs its window as a program of its own, so that a headless run
// does not load Qt (window_program.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/common/host_base.h"
#include "host/common/window_program.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Runs the command through the shell with popen, reads its standard output in 4096-byte chunks
// until end of file, and stores the exit code in status; when popen fails it returns an empty
// string and leaves status as the caller set it, so a -1 start value then fails the caller's
// status check.
std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    status = WEXITSTATUS(pclose(pipe));
    return out;
}

TEST(WindowProgram, AHeadlessGzsimLoadsNoQtLibrary) {
    // The dynamic loader lists every library it loads (LD_DEBUG=libs).
    int status = -1;
    // The loader writes its library listing to standard error, so 2>&1 merges it into the captured
    // text along with the version line.
    const std::string out = RunCommand("LD_DEBUG=libs " + std::string(GZ_BINARY_DIR) + "/gzsim --version 2>&1", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("gzsim "), std::string::npos) << out;
    // Finding libpng proves the loader listing was captured at all, so the missing libQt below
    // means no Qt library was loaded rather than that nothing was listed.
    EXPECT_NE(out.find("libpng"), std::string::npos) << out;  // the listing is there
    EXPECT_EQ(out.find("libQt"), std::string::npos) << out;
}

TEST(WindowProgram, IsLookedForBesideGzsimThenWhereItIsInstalled) {
    const auto candidates = gzhost::WindowProgramCandidates("/opt/x/bin");
    // The order is the directory of gzsim itself, then libexec/gzsim beside that directory's
    // parent, then the configured install libexec directory.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], "/opt/x/bin/gzsim-window");
    EXPECT_EQ(candidates[1], "/opt/x/bin/../libexec/gzsim/gzsim-window");
    EXPECT_EQ(candidates[2], std::string(GZ_INSTALL_LIBEXEC_DIR_FOR_TEST) + "/gzsim-window");
}

TEST(WindowProgram, MissingItGzsimSaysSoAndExitsTwo) {
    const auto installed = gzhost::WindowProgramCandidates("/nowhere");
    // An installed copy would be found through the third candidate and gzsim would not fail, so
    // the test cannot run in that case.
    if (::access(installed[2].c_str(), X_OK) == 0) GTEST_SKIP() << "a window program is installed";
    const std::string dir = MakeTempDir("window_program");
    // A copy in a fresh directory has no gzsim-window beside it or in the relative libexec place.
    std::filesystem::copy_file(std::string(GZ_BINARY_DIR) + "/gzsim", dir + "/gzsim");
    std::filesystem::permissions(dir + "/gzsim", std::filesystem::perms::owner_all);
    int status = -1;
    const std::string out = RunCommand(dir + "/gzsim --data-dir " + dir + " 2>&1", status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("gzsim-window is not installed"), std::string::npos) << out;
    EXPECT_NE(out.find(dir + "/gzsim-window"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    RemoveTempDir(dir);
}

TEST(WindowProgram, TakesGzsimsPathAsItsOwnAndDoesNotPassItOn) {
    ::setenv("GZSIM_LAUNCHER", "/opt/x/bin/gzsim", 1);
    // The launcher path is taken from GZSIM_LAUNCHER and the variable is then removed, so programs
    // started later do not inherit it.
    gzhost::AdoptLauncherPath();
    EXPECT_EQ(gzhost::ExecutablePath(), "/opt/x/bin/gzsim");
    EXPECT_EQ(gzhost::ExecutableDir(), "/opt/x/bin");
    EXPECT_EQ(std::getenv("GZSIM_LAUNCHER"), nullptr);
    // Clearing the path keeps the made-up launcher path from reaching the tests that run after
    // this one.
    gzhost::SetExecutablePath("");
    EXPECT_NE(gzhost::ExecutablePath(), "/opt/x/bin/gzsim");
}

}  // namespace
}  // namespace gztest
