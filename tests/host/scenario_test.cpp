/*
 * Checks how scenario scripts are parsed and run. ParseScenario turns text into commands that
 * carry a verb, arguments and a line number, or into an error naming the file and line.
 * RunScenario then drives a ScenarioTarget and returns a status and message. RecordingTarget
 * writes each call it receives as a line of text so a test can compare the whole log, and its
 * clock moves only through WaitMs. CompareDiffTest checks where a failed compare puts its
 * difference picture. ScenarioStateTest checks `expect` and `state` against the firmware's global
 * state.
 */
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "firmware/firmware.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/png_io.h"
#include "host/common/scenario.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// The name "demo.gzs" is what every error message below begins with.
gzhost::ParseResult Parse(const std::string& text) {
    std::istringstream in(text);
    return gzhost::ParseScenario(in, "demo.gzs");
}

TEST(ScenarioParse, CommentsAndBlankLinesAreSkipped) {
    const auto r = Parse("# start\n\nwait 100   # a comment\n  click middle\nhold bottom 3500\nmouse 1 2 down\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.commands.size(), 4u);
    EXPECT_EQ(r.commands[0].verb, "wait");
    EXPECT_EQ(r.commands[0].line, 3);
    EXPECT_EQ(r.commands[3].args, (std::vector<std::string>{"1", "2", "down"}));
}

TEST(ScenarioParse, QuotedTextKeepsItsBlanks) {
    // The quoted text becomes a single argument, blanks included.
    const auto r = Parse("wait-line \"12.35 N\" 500\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.commands[0].args[0], "12.35 N");
}

struct BadLine {
    std::string text;
    std::string message;
};

TEST(ScenarioParse, BadLinesNameTheFileAndLine) {
    const BadLine cases[] = {
        {"dance\n", "demo.gzs:1: unknown command 'dance'"},
        {"wait\n", "demo.gzs:1: wrong number of arguments for 'wait'"},
        {"wait 1 2\n", "demo.gzs:1: wrong number of arguments for 'wait'"},
        {"# ok\nwait soon\n", "demo.gzs:2: bad time 'soon'"},
        {"wait -5\n", "demo.gzs:1: bad time '-5'"},
        {"press top\n", "demo.gzs:1: unknown key 'top' (left, middle, right, bottom)"},
        {"slider 13501\n", "demo.gzs:1: slider position must be -13500..13500"},
        {"cell 8\n", "demo.gzs:1: capacity row must be 0..7"},
        {"model GZC\n", "demo.gzs:1: model must be GZA or GZB"},
        {"mouse 1 2 sideways\n", "demo.gzs:1: expected 'down' or 'up'"},
        {"force lots\n", "demo.gzs:1: bad force 'lots'"},
        {"wait-line \"open 100\n", "demo.gzs:1: unterminated quotation mark"},
        {"stream 1 2 0xB00\n", "demo.gzs:1: wrong number of arguments for 'stream'"},
        {"stream 1e39 2 0 0\n", "demo.gzs:1: stream: bad force or travel '1e39'"},
        {"stream 1 x 0 0\n", "demo.gzs:1: stream: bad force or travel 'x'"},
        {"stream 1 2 0x100000000 0\n", "demo.gzs:1: stream: status and limit must be 32-bit words"},
        {"stream 1 2 0xB00 -1\n", "demo.gzs:1: stream: status and limit must be 32-bit words"},
        {"stream 1 2 0x 0\n", "demo.gzs:1: stream: status and limit must be 32-bit words"},
        {"power-cycle now\n", "demo.gzs:1: wrong number of arguments for 'power-cycle'"},
        // A NUL byte inside a word ends the C conversion early; the word is
        // still not a number.
        {std::string("wait \0\0" "0\n", 8), "demo.gzs:1: bad time '" + std::string("\0\0" "0", 3) + "'"},
        {std::string("wait 5\0" "9\n", 9), "demo.gzs:1: bad time '" + std::string("5\0" "9", 3) + "'"},
        {std::string("stream 1 2 0xB00 1\0\n", 21), "demo.gzs:1: stream: status and limit must be 32-bit words"},
        {std::string("force 1\0\n", 9), "demo.gzs:1: bad force '" + std::string("1\0", 2) + "'"},
    };
    // Only the error text is compared. Each case must fail on its first bad line with exactly this
    // message.
    for (const BadLine& c : cases) {
        const auto r = Parse(c.text);
        EXPECT_EQ(r.error, c.message) << c.text;
    }
}

// A target that records what the runner asks for.
class RecordingTarget : public gzhost::ScenarioTarget {
public:
    void WaitMs(uint32_t ms) override {
        log += "wait " + std::to_string(ms) + "\n";
        // The log records every wait, and `now` advances by the waited time, which NowMs then
        // reports.
        now += ms;
    }
    // Succeeds only for the text "yes", so a test picks success or failure by the word it waits
    // for.
    bool WaitForLine(const std::string& text, uint32_t) override { return text == "yes"; }
    void SetMouse(int32_t x, int32_t y, std::optional<bool> down) override {
        // An x of INT32_MIN means the pointer did not move. Only a button change, if any, is
        // logged.
        if (x != INT32_MIN) log += "at " + std::to_string(x) + "," + std::to_string(y) + "\n";
        if (down) log += *down ? "down\n" : "up\n";
    }
    void SetSlider(int32_t p) override { log += "slider " + std::to_string(p) + "\n"; }
    void ChooseCapacity(int row) override { log += "cell " + std::to_string(row) + "\n"; }
    void ChooseModel(int row) override { log += "model " + std::to_string(row) + "\n"; }
    // A white 320×240 display. A compare against a black reference therefore differs in every
    // pixel.
    std::vector<uint32_t> Display() override { return std::vector<uint32_t>(320 * 240, 0xFFFFFF); }
    std::vector<uint32_t> Face() override { return std::vector<uint32_t>(1065 * 961, 0); }
    uint32_t NowMs() override { return now; }
    void Close() override { log += "close\n"; }
    void PowerCycle() override { log += "power-cycle\n"; }
    std::string log;
    uint32_t now = 0;
};

TEST(ScenarioRun, ClickAndHoldExpandToPressWaitReleaseWait) {
    const auto r = Parse("click left\nhold bottom 700\n");
    RecordingTarget target;
    std::ostringstream out;
    const auto result = gzhost::RunScenario(r.commands, "demo.gzs", target, out);
    EXPECT_EQ(result.status, 0);
    // A click moves to the key's centre (446,628 for left), holds it for 100 ms and releases it,
    // then waits 50 ms. A hold uses its own time, here 700 ms.
    EXPECT_EQ(target.log,
              "at 446,628\ndown\nwait 100\nup\nwait 50\n"
              "at 545,692\ndown\nwait 700\nup\nwait 50\n");
}

TEST(ScenarioRun, AStreamValueBelowTheNormalFloatsRunsAsTheNearestFloat) {
    const auto r = Parse("stream 1e-40 -1e-44 0xB00 0\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    // Stream messages reach the firmware, so the firmware is reset before and after to keep the
    // test's state out of other tests.
    ResetFirmware();
    RecordingTarget target;
    std::ostringstream out;
    const auto result = gzhost::RunScenario(r.commands, "demo.gzs", target, out);
    EXPECT_EQ(result.status, 0) << result.message;
    ResetFirmware();
}

TEST(ScenarioRun, CloseEndsTheScenario) {
    const auto r = Parse("close\nwait 100\n");
    RecordingTarget target;
    std::ostringstream out;
    const auto result = gzhost::RunScenario(r.commands, "demo.gzs", target, out);
    EXPECT_TRUE(result.closed);
    // The `wait 100` after close never reaches the target.
    EXPECT_EQ(target.log, "close\n");
}

TEST(ScenarioRun, FailedChecksStopWithStatusOneAndTheLine) {
    RecordingTarget target;
    std::ostringstream out;
    auto result = gzhost::RunScenario(Parse("wait 10\nwait-line no 100\nwait 5\n").commands, "demo.gzs", target, out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, "demo.gzs:2: wait-line: no transmitted line with 'no' within 100 ms");
    EXPECT_EQ(target.log, "wait 10\n");
    // The same target is reused: waiting for "yes" succeeds and the run ends with status 0.
    result = gzhost::RunScenario(Parse("wait-line yes 100\n").commands, "demo.gzs", target, out);
    EXPECT_EQ(result.status, 0);
}

// A failed compare's picture of the differences: beside the reference, or
// in $GZ_DIFF_DIR when that is set.
class CompareDiffTest : public testing::Test {
protected:
    // All 320 × 240 = 76800 reference pixels are black.
    void SetUp() override {
        dir = MakeTempDir("gzdiff");
        ASSERT_FALSE(dir.empty());
        // The target shows white; the reference is black.
        ASSERT_TRUE(gzhost::WritePng(dir + "/ref.png", std::vector<uint32_t>(320 * 240, 0), 320, 240));
    }
    void TearDown() override {
        // Unset so that the setting cannot reach tests that run later in the same process.
        unsetenv("GZ_DIFF_DIR");
        RemoveTempDir(dir);
    }
    gzhost::RunResult Compare() {
        RecordingTarget target;
        std::ostringstream out;
        return gzhost::RunScenario(Parse("compare " + dir + "/ref.png\n").commands, "demo.gzs", target, out);
    }
    std::string dir;
};

TEST_F(CompareDiffTest, WithoutADiffDirectoryTheDiffLiesBesideTheReference) {
    // Cleared in case the test's environment already sets it.
    unsetenv("GZ_DIFF_DIR");
    const auto result = Compare();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.message.find("76800 pixels differ"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("see " + dir + "/ref.diff.png"), std::string::npos) << result.message;
    EXPECT_TRUE(std::filesystem::exists(dir + "/ref.diff.png"));
}

TEST_F(CompareDiffTest, TheDiffDirectoryTakesTheDiffAndIsMadeWhenMissing) {
    // The directory does not exist yet, so the compare has to create it.
    const std::string diffDir = dir + "/build/diffs";
    setenv("GZ_DIFF_DIR", diffDir.c_str(), 1);
    const auto result = Compare();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.message.find("see " + diffDir + "/ref.diff.png"), std::string::npos) << result.message;
    EXPECT_TRUE(std::filesystem::exists(diffDir + "/ref.diff.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/ref.diff.png")) << "nothing beside the reference";
}

TEST_F(CompareDiffTest, AnUnwritableDiffIsSaid) {
    // A path under /proc that cannot be created. The compare still fails with status 1, and the
    // message names the picture it could not write.
    setenv("GZ_DIFF_DIR", "/proc/no-such-place", 1);
    const auto result = Compare();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.message.find("cannot write /proc/no-such-place/ref.diff.png"), std::string::npos)
        << result.message;
}

class ScenarioStateTest : public FirmwareTest {};

TEST_F(ScenarioStateTest, ExpectComparesStateFieldsWithTolerance) {
    RecordingTarget target;
    target.now = 1234;
    std::ostringstream out;
    const auto run = [&](const std::string& text) {
        return gzhost::RunScenario(Parse(text).commands, "demo.gzs", target, out).status;
    };
    EXPECT_EQ(run("expect time_ms 1234\n"), 0);
    // 0.1 / 1234 ≈ 8.1e-5, which is within tolerance. The 1235 on the next line is off by 1 / 1234
    // ≈ 8.1e-4 and fails.
    EXPECT_EQ(run("expect time_ms 1234.1\n"), 0);  // within 1e-4 relative
    EXPECT_EQ(run("expect time_ms 1235\n"), 1);
    EXPECT_EQ(run("expect screen 2\n"), 0);
    // An unknown field fails the check rather than the parse.
    EXPECT_EQ(run("expect settings.nothing 1\n"), 1);
    EXPECT_EQ(run("state\n"), 0);
    EXPECT_NE(out.str().find("\"time_ms\":1234"), std::string::npos);
    // The state output ends its line.
    EXPECT_EQ(out.str().back(), '\n');
}

// The state a `state` or `expect` line reads is built once for a run of
// such lines, and anew after any other command: each case's command changes
// the gauge without moving the clock, and the lines after it must see that.
class ModelTarget : public RecordingTarget {
public:
    // Both overrides change firmware globals directly without waiting, so only a rebuilt state can
    // see the change.
    void ChooseModel(int row) override { SelectModel(row); }
    void PowerCycle() override { ++g_runtime.settings.memory_count; }
};

TEST_F(ScenarioStateTest, StateLinesAfterACommandSeeWhatItChanged) {
    struct Case {
        const char* script;
        const char* lastState;  // a part of the last `state` line
    };
    // In each case `state` or `expect` lines come both before and after the changing command. The
    // last `state` must show the new value.
    const Case cases[] = {
        {"expect model 0\nstate\nmodel GZB\nexpect model 1\nstate\n", "\"model\":1,"},
        {"state\nexpect model 0\nmodel GZB\nstate\nexpect model 1\n", "\"model\":1,"},
        {"state\nexpect settings.memory_count 0\npower-cycle\nexpect settings.memory_count 1\nstate\n",
         "\"memory_count\":1,"},
    };
    for (const Case& c : cases) {
        // Each case starts with model 0 and memory_count 0, which its first `expect` relies on.
        ResetFirmware();
        SelectModel(0);
        g_runtime.settings.memory_count = 0;
        ModelTarget target;
        std::ostringstream out;
        const auto result = gzhost::RunScenario(Parse(c.script).commands, "demo.gzs", target, out);
        EXPECT_EQ(result.status, 0) << c.script << result.message;
        const std::string text = out.str();
        ASSERT_GE(text.size(), 2u) << c.script;
        // The search starts two characters from the end to skip the trailing newline. It finds the
        // newline that ends the line before the last, so the match is made only within the last
        // line.
        const size_t lastLine = text.rfind('\n', text.size() - 2);
        ASSERT_NE(lastLine, std::string::npos) << c.script;
        EXPECT_NE(text.find(c.lastState, lastLine), std::string::npos) << c.script << text.substr(lastLine);
    }
    // The firmware is restored afterwards, so later tests start from the defaults.
    ResetFirmware();
    SelectModel(0);
}

}  // namespace
}  // namespace gztest
