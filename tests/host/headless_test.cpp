#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "firmware/runtime/main_loop.h"
#include "host/common/png_io.h"
#include "support/test_host.h"

namespace gztest {
namespace {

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
    ScreenTable[kScreenMain].periodic = CountTick;
    times.clear();
    Run(200);
    g_times = nullptr;
    // The tick at 50 ran until 3050; the next grid point after it is 3100.
    EXPECT_EQ(times, (std::vector<uint32_t>{3100, 3150, 3200, 3250}));
    EXPECT_EQ(host->TickCountMs(), 3250u);
}

TEST_F(HeadlessTest, WaitsShorterThanATickAccumulate) {
    g_ticks = 0;
    Run(50);
    ScreenTable[kScreenMain].periodic = CountTick;
    for (int i = 0; i < 10; ++i) Run(10);
    EXPECT_EQ(host->TickCountMs(), 3150u);
    EXPECT_EQ(g_ticks, 2);  // 3100 and 3150
}

// gzsim itself: exit statuses and messages as documented.
// Output goes to a file of the test's own directory: tests run in parallel.
std::string RunGzsim(const std::string& dir, const std::string& args, int& status) {
    const std::string out = dir + "/gzsim_out.txt";
    const std::string command = std::string(GZ_BINARY_DIR) + "/gzsim " + args + " > " + out + " 2>&1";
    const int raw = std::system(command.c_str());
    status = WEXITSTATUS(raw);
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GzsimTest : public FirmwareTest {
protected:
    std::string Script(const std::string& text) {
        const std::string path = dataDir + "/s.gz";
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
    for (const char* line : lines) {
        int status = 0;
        const std::string path = Script(std::string("wait 4000\n") + line + "\n");
        const std::string out = RunGzsim(dataDir, "--headless --data-dir " + dataDir + " --script " + path, status);
        EXPECT_EQ(status, 2) << line << ": " << out;
        EXPECT_NE(out.find(path + ":2: "), std::string::npos) << line << ": " << out;
        EXPECT_FALSE(std::filesystem::exists(DataFile("Settingsdata.bin"))) << line << ": something ran";
    }
}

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
        {"--headless --script /nonexistent.gz", 2, "cannot open scenario /nonexistent.gz"},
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

}  // namespace
}  // namespace gztest
