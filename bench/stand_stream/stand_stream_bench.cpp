// The stand's stream under load: gzstand sends N messages a second (default
// 1000) for S seconds (default 60) while the gauge, on the test screen with
// a LOAD test running, ticks every 50 ms on the wall clock. Reports how late
// the ticks started and how long they took, and the thread count and
// resident memory second by second.
//
//   stand_stream_bench [--seconds S] [--rate N]
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/stand/stand_state.h"
#include "firmware/stand/test_modes.h"
#include "host/common/controls.h"
#include "host/common/host_config.h"
#include "host/headless/headless_host.h"
#include "host/stand/stand_link_host.h"
#include "platform/platform.h"

// posix_spawn below passes this process's environment to gzstand through it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Counts this process's threads as the entries of /proc/self/task, skipping "." and "..". Returns
// 0 when the directory cannot be opened.
int Threads() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir)) n += e->d_name[0] != '.' ? 1 : 0;
        closedir(dir);
    }
    return n;
}

// Returns the resident set size in kB from the VmRSS line. atol skips the spaces after the label
// and stops at " kB". Returns -1 when there is no such line.
long RssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    int seconds = 60;
    int rate = 1000;
    // Options are read in pairs. An unknown option, or a last one without a value, is ignored, and
    // atoi gives 0 for text that is not a number.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--rate") == 0) rate = std::atoi(argv[i + 1]);
    }
    // mkdtemp replaces the XXXXXX in place, in the string's own buffer.
    std::string dir = (std::filesystem::temp_directory_path() / "gzstandbench.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return 1;

    gzhost::HostOptions options;
    options.dataDir = dir;
    options.runtimeDir = dir;
    gzhost::HeadlessHost host(options);
    platform::SetHost(&host);
    ResetFirmware();
    // A LOAD test slow enough to run through the whole benchmark.
    SetDefaults(ResolutionNewtons());
    g_runtime.settings.test_mode = kTestModeLoad;
    g_runtime.settings.target_load = 90.0f;
    g_runtime.settings.load_test_speed = 6.0f;
    g_runtime.settings.softkey1_action = kActionStartStop;
    SaveSettings();
    ReadCombinedFontToRam();
    SelectCapacityRow(gzhost::kCapacityStartRow);
    // The link is started before gzstand is spawned, and both use dir as their runtime directory.
    host.StartStandLink();

    const std::string rateText = std::to_string(rate);
    std::vector<std::string> args = {GZSTAND_PATH, "--runtime-dir", dir, "--rate", rateText, "--quiet"};
    std::vector<char*> argv2;
    for (std::string& a : args) argv2.push_back(a.data());
    argv2.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // gzstand's stdin and stdout go to /dev/null; its stderr stays this program's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t stand = -1;
    // argv2 points into the strings of args, so args must outlive this call.
    if (posix_spawn(&stand, argv2[0], &actions, nullptr, argv2.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", GZSTAND_PATH);
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);

    // Power-on (its splash runs on the virtual clock), then the test starts.
    host.Advance(3100);
    // softkey1_action was set to start/stop, and this action starts the LOAD test once power-on
    // has run.
    StandStartStopAction();

    std::printf("stand stream: %d messages/s for %d s, gauge on the test screen, LOAD test running\n", rate, seconds);
    std::printf("%6s %10s %12s %8s %9s %8s\n", "second", "messages", "late max ms", "took ms", "threads", "RSS kB");
    std::vector<double> lateness;
    double worstLate = 0.0;
    double worstTook = 0.0;
    int minThreads = 1 << 30;
    int maxThreads = 0;
    long firstRss = -1;
    long maxRss = 0;
    const auto start = Clock::now();
    uint64_t servedBefore = host.StandLink()->ConnectionsServed();
    double secondLate = 0.0;
    double secondTook = 0.0;
    // There are twenty 50 ms ticks a second, so 60 s gives 1200 ticks. Each due time counts from
    // start, not from the previous tick, so one late tick does not push back the ones after it.
    for (int tick = 1; tick <= seconds * 20; ++tick) {
        const auto due = start + std::chrono::milliseconds(50 * tick);
        std::this_thread::sleep_until(due);
        const auto began = Clock::now();
        host.Advance(50);
        const auto ended = Clock::now();
        // late is how long after its due time the tick began; took is the wall time that a 50 ms
        // advance of the virtual clock cost.
        const double late = Ms(began - due);
        const double took = Ms(ended - began);
        lateness.push_back(late);
        secondLate = std::max(secondLate, late);
        secondTook = std::max(secondTook, took);
        worstLate = std::max(worstLate, late);
        worstTook = std::max(worstTook, took);
        // Every 20th tick closes a second: its row is printed, then the per-second maxima and the
        // served baseline are reset.
        if (tick % 20 == 0) {
            const int threads = Threads();
            const long rss = RssKb();
            const uint64_t served = host.StandLink()->ConnectionsServed();
            if (firstRss < 0 && tick >= 100) firstRss = rss;  // after the first 5 s of warm-up
            if (tick >= 100) maxRss = std::max(maxRss, rss);
            // minThreads starts at 1 << 30, so the first sample replaces it.
            minThreads = std::min(minThreads, threads);
            maxThreads = std::max(maxThreads, threads);
            // The messages column is the growth of ConnectionsServed over this second.
            std::printf("%6d %10llu %12.2f %8.2f %9d %8ld\n", tick / 20,
                        static_cast<unsigned long long>(served - servedBefore), secondLate, secondTook, threads, rss);
            std::fflush(stdout);
            servedBefore = served;
            secondLate = 0.0;
            secondTook = 0.0;
        }
    }
    std::sort(lateness.begin(), lateness.end());
    // The 99th percentile comes from the sorted list: 1200 ticks give index 1188.
    const double p99 = lateness[lateness.size() * 99 / 100];
    const bool running = g_stand.testState == kTestRunning;
    std::printf("ticks %zu: start late max %.2f ms (p99 %.2f ms), tick took max %.2f ms; threads %d..%d; "
                "RSS %ld..%ld kB after warm-up; connections %llu; test still running: %s\n",
                lateness.size(), worstLate, p99, worstTook, minThreads, maxThreads, firstRss, maxRss,
                static_cast<unsigned long long>(host.StandLink()->ConnectionsServed()), running ? "yes" : "no");

    // gzstand is stopped and reaped before the link is stopped.
    kill(stand, SIGTERM);
    waitpid(stand, nullptr, 0);
    host.StopStandLink();
    platform::SetHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // Exits 0 only when the worst lateness plus the worst duration is under one 50 ms period. The
    // two maxima can come from different ticks, so the sum is a bound.
    return worstLate + worstTook < 50.0 ? 0 : 1;
}
