/*
 * Checks the headless host's tick timing, then runs the gzsim program as a child process to check
 * its exit statuses, messages, scenario scripts, stored readings and --dump-memory. The tick tests
 * replace the main screen's periodic callback with CountTick, which counts calls and can log the
 * host clock at each one. The gzsim tests write a script into the fixture's dataDir and run gzsim
 * through the shell with all output sent to a file. They then match the exit status and text, and
 * use the absence of Settingsdata.bin to show that nothing ran.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "host/common/png_io.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// These are globals because the periodic callback takes no arguments. g_times is written only
// while a test points it at a live vector.
int g_ticks = 0;
std::vector<uint32_t>* g_times = nullptr;
void CountTick() {
    ++g_ticks;
    if (g_times) g_times->push_back(platform::host().TickCountMs());
}

class HeadlessTest : public FirmwareTest {};

TEST_F(HeadlessTest, TicksFallOnTheGridAndOverrunsAreNotMadeUp) {
    std::vector<uint32_t> times;
    g_times = &times;
    Run(50);  // power-on with its 3 s splash: clock at 3050
    // The callback is swapped in after power-on, so no tick of the splash is counted.
    g_runtime.ScreenTable[kScreenMain].periodic = CountTick;
    times.clear();
    Run(200);
    // Reset before `times` leaves scope, so that a later tick cannot push into a vector that no
    // longer exists.
    g_times = nullptr;
    // The tick at 50 ran until 3050; the next grid point after it is 3100.
    EXPECT_EQ(times, (std::vector<uint32_t>{3100, 3150, 3200, 3250}));
    // 3050 + 200 = 3250, so the wait ends on the fourth grid tick.
    EXPECT_EQ(host->TickCountMs(), 3250u);
}

TEST_F(HeadlessTest, WaitsShorterThanATickAccumulate) {
    // The counter is global, so it is cleared before each use.
    g_ticks = 0;
    Run(50);
    g_runtime.ScreenTable[kScreenMain].periodic = CountTick;
    // Each 10 ms wait is shorter than the 50 ms grid step. Ten of them carry the clock from 3050
    // to 3150 and still produce two ticks.
    for (int i = 0; i < 10; ++i) Run(10);
    EXPECT_EQ(host->TickCountMs(), 3150u);
    EXPECT_EQ(g_ticks, 2);  // 3100 and 3150
}

// gzsim itself: exit statuses and messages as documented.
// Output goes to a file of the test's own directory: tests run in parallel.
std::string RunGzsim(const std::string& dir, const std::string& args, int& status) {
    const std::string out = dir + "/gzsim_out.txt";
    // The command goes through the shell. "2>&1" puts stderr in the same file, so usage and parse
    // errors can be matched too.
    const std::string command = std::string(GZ_BINARY_DIR) + "/gzsim " + args + " > " + out + " 2>&1";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS extracts the program's exit code from it.
    status = WEXITSTATUS(raw);
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GzsimTest : public FirmwareTest {
protected:
    // Every call writes the same file, dataDir/s.gzs, so each script replaces the one before.
    std::string Script(const std::string& text) {
        const std::string path = dataDir + "/s.gzs";
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(GzsimTest, ScenarioLineThatDoesNotParseExitsTwoWithFileAndLine) {
    int status = 0;
    const std::string path = Script("wait 10\nfly away\n");
    const std::string out = RunGzsim(dataDir, "--headless --data-dir " + dataDir + " --script " + path, status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find(path + ":2: unknown command 'fly'"), std::string::npos) << out;
    // Nothing ran: no settings file was written.
    EXPECT_FALSE(std::filesystem::exists(DataFile("Settingsdata.bin")));
}

TEST_F(GzsimTest, FailedExpectExitsOne) {
    int status = 0;
    const std::string out =
        RunGzsim(dataDir, "--headless --data-dir " + dataDir + " --script " + Script("wait 100\nexpect screen 0\n"), status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(":2: expect screen: wanted 0, found 2"), std::string::npos) << out;
}

TEST_F(GzsimTest, LcdWritesTheDisplayAndStateGoesToStdout) {
    int status = 0;
    const std::string png = dataDir + "/d.png";
    const std::string out = RunGzsim(
        dataDir, "--headless --data-dir " + dataDir + " --script " + Script("wait 4000\nlcd " + png + "\nstate\n"), status);
    EXPECT_EQ(status, 0) << out;
    // State is printed as JSON to stdout, starting with the clock and the current screen.
    EXPECT_NE(out.find("{\"time_ms\":4000,\"screen\":2,"), std::string::npos) << out;
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(gzhost::ReadPng(png, pixels, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

// Every number is checked before anything runs: one out of range for its
// command is a usage error naming the file and line, never an abort midway.
TEST_F(GzsimTest, NumbersOutOfRangeAreFoundBeforeAnythingRuns) {
    const char* lines[] = {"force 1e39", "force -1e39", "force 0x1p128", "force 0x10", "force nan",
                           "force inf",  "wait 99999999999999999999", "slider 13501", "cell 8",
                           "mouse 1 1e3", "hold left -1", "compare x.png 1.5"};
    // Each bad line follows a valid `wait 4000`. Because no settings file appears, even that wait
    // did not run, which shows that checking happens before running.
    for (const char* line : lines) {
        int status = 0;
        const std::string path = Script(std::string("wait 4000\n") + line + "\n");
        const std::string out = RunGzsim(dataDir, "--headless --data-dir " + dataDir + " --script " + path, status);
        EXPECT_EQ(status, 2) << line << ": " << out;
        EXPECT_NE(out.find(path + ":2: "), std::string::npos) << line << ": " << out;
        EXPECT_FALSE(std::filesystem::exists(DataFile("Settingsdata.bin"))) << line << ": something ran";
    }
}

// A case gives the command-line arguments, the expected exit status, and text that must appear in
// the combined output.
struct UsageCase {
    const char* args;
    int status;
    const char* text;
};

TEST_F(GzsimTest, CommandLineErrorsAndHelp) {
    const UsageCase cases[] = {
        {"--help", 0, "--headless"},
        {"--version", 0, "gzsim "},
        {"--bogus", 2, "unknown option '--bogus'"},
        {"--headless --script", 2, "--script needs a value"},
        {"--headless --data-dir /nonexistent/dir", 2, "data directory '/nonexistent/dir' does not exist"},
        {"--realtime", 2, "--realtime goes with --headless"},
        {"--headless --script /nonexistent.gzs", 2, "cannot open scenario /nonexistent.gzs"},
        {"--help", 0, "--control PATH"},
        {"--help", 0, "--record FILE"},
        {"--headless --control", 2, "--control needs a value"},
        {"--headless --control - --script -", 2, "cannot share them"},
        {"--headless --control - --data-out -", 2, "cannot share them"},
        {"--dump-memory --control -", 2, "--dump-memory runs nothing"},
        {"--headless --record /nonexistent/dir/s.gzs", 2, "--record: cannot write /nonexistent/dir/s.gzs"},
    };
    for (const UsageCase& c : cases) {
        int status = -1;
        const std::string out = RunGzsim(dataDir, c.args, status);
        EXPECT_EQ(status, c.status) << c.args;
        EXPECT_NE(out.find(c.text), std::string::npos) << c.args << ": " << out;
    }
}

TEST_F(GzsimTest, ScriptFromStandardInput) {
    int status = 0;
    const std::string out =
        RunGzsim(dataDir, "--headless --data-dir " + dataDir + " --script - < " + Script("wait 60\nexpect screen 2\nstate\n"), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"time_ms\":3050"), std::string::npos) << out;
}

// Readings stored in one run (which ends with close, saving no settings)
// are all there in the next, and the next run's SAVE adds to them.
TEST_F(GzsimTest, StoredReadingsSurviveTheEndOfTheProgram) {
    // Settings are saved beforehand so that gzsim starts with the left softkey saving a reading
    // and the right one opening the stats screen (screen 1).
    SetDefaults(ResolutionNewtons());
    g_runtime.settings.softkey1_action = kActionSave;
    g_runtime.settings.softkey2_action = kActionStats;
    SaveSettings();
    const std::string args = "--headless --data-dir " + dataDir + " --script ";
    int status = -1;
    std::string out = RunGzsim(
        dataDir, args + Script("wait 3100\nforce 3\nwait 100\nclick left\nforce -8\nwait 100\nclick left\n"
                               "force 5\nwait 100\nclick left\nclose\n"),
        status);
    ASSERT_EQ(status, 0) << out;
    out = RunGzsim(dataDir,
                   args + Script("wait 3100\nexpect settings.memory_count 3\nforce 1\nwait 100\nclick left\n"
                                 "click right\nexpect screen 1\nexpect memory_screen.kindCounts.0 4\n"),
                   status);
    ASSERT_EQ(status, 0) << out;

    // What the gauge wrote, as --dump-memory reads it.
    out = RunGzsim(dataDir, "--dump-memory --data-dir " + dataDir, status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "slot,kind,first,first_quantity,second,second_quantity");
    std::vector<float> firsts;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, kind, first, quantity;
        std::getline(fields, slot, ',');
        std::getline(fields, kind, ',');
        std::getline(fields, first, ',');
        std::getline(fields, quantity, ',');
        // Slots are numbered from 0 with no gaps, in the order they were stored.
        EXPECT_EQ(slot, std::to_string(firsts.size()));
        EXPECT_EQ(kind, "0");
        EXPECT_EQ(quantity, "force N");
        firsts.push_back(std::stof(first));
    }
    ASSERT_EQ(firsts.size(), 4u) << out;
    const float want[] = {3.0f, -8.0f, 5.0f, 1.0f};
    // A tolerance of 0.02 is used rather than exact equality.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(firsts[i], want[i], 0.02f) << i;
}

struct DumpCase {
    const char* name;
    size_t settingsBytes;  // 0: no file
    size_t memoryBytes;
    int status;
    const char* text;
};

TEST_F(GzsimTest, DumpMemoryNeedsWholeFiles) {
    SetDefaults(ResolutionNewtons());
    g_runtime.settings.memory_count = 1;
    // The settings file is the raw image of the settings struct, with memory_count set to 1.
    // Taking a prefix of this image gives a truncated file of any length.
    std::vector<uint8_t> settings(sizeof g_runtime.settings);
    std::memcpy(settings.data(), &g_runtime.settings, sizeof g_runtime.settings);
    // A single record at slot 0 with kind 2. The "whole" case expects it back as "0,2,0.25,static
    // COF,0.125,kinetic COF".
    const MemoryRecord reading{0.25f, 0.125f, 2};
    std::vector<uint8_t> memory(sizeof g_runtime.memory, 0);
    std::memcpy(memory.data(), &reading, sizeof reading);
    const DumpCase cases[] = {
        {"whole", sizeof g_runtime.settings, sizeof g_runtime.memory, 0, "0,2,0.25,static COF,0.125,kinetic COF\n"},
        {"no memory", sizeof g_runtime.settings, 0, 1, "cannot read"},
        {"short memory", sizeof g_runtime.settings, 1199, 1, "Memorydata.bin is too short: 1199 bytes"},
        {"no settings", 0, sizeof g_runtime.memory, 1, "cannot read"},
        {"short settings", 100, sizeof g_runtime.memory, 1, "Settingsdata.bin is too short"},
    };
    for (const DumpCase& c : cases) {
        // Both files are removed first, so each case sees only the files it writes itself.
        std::filesystem::remove(DataFile(kSettingsFileName));
        std::filesystem::remove(DataFile(kMemoryFileName));
        // Writes the first settingsBytes bytes of the image. A size of 0 writes no file at all.
        if (c.settingsBytes) WriteBytes(DataFile(kSettingsFileName), {settings.begin(), settings.begin() + c.settingsBytes});
        if (c.memoryBytes) WriteBytes(DataFile(kMemoryFileName), {memory.begin(), memory.begin() + c.memoryBytes});
        int status = -1;
        const std::string out = RunGzsim(dataDir, "--dump-memory --data-dir " + dataDir, status);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_NE(out.find(c.text), std::string::npos) << c.name << ": " << out;
    }
    int status = -1;
    // --dump-memory does not combine with --headless. This is a usage error with status 2, checked
    // apart from the file cases.
    const std::string out = RunGzsim(dataDir, "--dump-memory --headless", status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("--dump-memory runs nothing"), std::string::npos) << out;
}

}  // namespace
}  // namespace gztest
