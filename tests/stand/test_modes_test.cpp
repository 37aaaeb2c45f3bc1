// The tests' command sequences, byte for byte, and their results from the
// stand's stream.
#include <cstring>

#include "stand/stand_fixture.h"
#include "firmware/runtime/runtime_state.h"

namespace gztest {
namespace {

class TestModesTest : public StandTest {};

// Sends a single zero command and compares its whole frame, so a change to its length, field order
// or byte order fails here.
TEST_F(TestModesTest, ZeroCommandIsTheDocumentedTwentyEightBytes) {
    PowerOnWith();
    SendStandCommand(kStandZeroForce, 0.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> want = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x04, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(host->standCommands.size(), 1u);
    EXPECT_EQ(host->standCommands[0].bytes, want);
}

// One wire-sequence case: settings adjusts the record before power-on, act drives the firmware,
// and expected lists every command that must reach the stand, in order.
struct SequenceCase {
    const char* name;
    std::function<void(SettingsRecord&)> settings;
    std::function<void()> act;
    std::vector<Cmd> expected;
};

class SequenceTest : public StandTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, SendsExactlyItsSequence) {
    PowerOnWith(GetParam().settings);
    GetParam().act();
    ExpectWire(GetParam().expected);
}

// With default settings the target and speed sent are both 1, as in LoadStartZeroesFirst; each
// start case begins with the reset sequence, and the zero option puts its two commands before even
// that.
const SequenceCase kSequences[] = {
    {"Reset", {}, [] { ResetStand(); }, kResetSequence},
    {"LoadStart",
     [](SettingsRecord& s) {
         // The target and speed reach the load run as its first and third arguments.
         s.target_load = 50.0f;
         s.load_test_speed = 600.0f;
     },
     [] { StartTest(); },
     Join({kResetSequence, {{1021}, {1001}, {1002}, {1006, 50.0f, 0.0f, 600.0f}, {1024}, {1022}}})},
    {"LoadStartZeroesFirst", [](SettingsRecord& s) { s.test_option_1163 = 1; }, [] { StartTest(); },
     Join({{{1025}, {1026}}, kResetSequence, {{1021}, {1001}, {1002}, {1006, 1.0f, 0.0f, 1.0f}, {1024}, {1022}}})},
    {"DistStart",
     [](SettingsRecord& s) {
         // The distance test sends target and speed as its first two arguments.
         s.test_mode = kTestModeDist;
         s.target_distance = 12.5f;
         s.dist_test_speed = 300.0f;
     },
     [] { StartTest(); }, Join({kResetSequence, {{1021}, {1001}, {1002}, {1007, 12.5f, 300.0f}, {1024}, {1022}}})},
    {"BreakStartCompression",
     [](SettingsRecord& s) {
         // Compression sends 1 as the break run's first argument, tension 0; the drop and the
         // minimum go out in their own commands before it.
         s.test_mode = kTestModeBreak;
         s.break_test_type = kTestTypeComp;
         s.break_drop_percent = 40.0f;
         s.min_break = 20.0f;
         s.break_test_speed = 100.0f;
     },
     [] { StartTest(); },
     Join({kResetSequence,
           {{1021}, {1001}, {1002}, {1017, 40.0f}, {1016, 20.0f}, {1005, 1.0f, 100.0f}, {1024}, {1022}}})},
    {"BreakStartTension", [](SettingsRecord& s) { s.test_mode = kTestModeBreak; }, [] { StartTest(); },
     Join({kResetSequence, {{1021}, {1001}, {1002}, {1017, 50.0f}, {1016, 1.0f}, {1005, 0.0f, 1.0f}, {1024}, {1022}}})},
    {"Return", {}, [] { ReturnStand(); }, Join({kResetSequence, kReturnSequence})},
    {"ManualStop", {}, [] { StopTest(); }, kManualEndOfTestSequence},
    {"LimitStopAndEndOfTest", {},
     [] {
         // Forces the running state without a start so that only the limit's commands are sent.
         g_stand.testState = kTestRunning;
         StreamMessage m;
         m.status = kReady;
         m.limit = kLimitLoad;
         // A ready message carrying the load limit bit ends the test with the limit stop and then
         // the end-of-test sequence.
         ProcessStreamMessage(m);
     },
     Join({kLimitStopSequence, kEndOfTestSequence})},
    {"LimitWithReturnAfterwards", [](SettingsRecord& s) { s.test_option_1161 = 1; },
     [] {
         // With option 1161 set, the same limit is also followed by a reset and a return.
         g_stand.testState = kTestRunning;
         StreamMessage m;
         m.status = kReady;
         m.limit = kLimitLoad;
         ProcessStreamMessage(m);
     },
     Join({kLimitStopSequence, kEndOfTestSequence, kResetSequence, kReturnSequence})},
    {"NoStartWithoutAStandTest", [](SettingsRecord& s) { s.test_mode = 0; }, [] { StartTest(); }, {}},
    {"NoStopWithoutAStandTest", [](SettingsRecord& s) { s.test_mode = 0; }, [] { StopTest(); }, {}},
};

// Each instance is named after its case, so case names must stay unique.
INSTANTIATE_TEST_SUITE_P(Stand, SequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestModesTest, NoKeepAliveWithoutATestMode) {
    PowerOnWith([](SettingsRecord& s) { s.test_mode = kTestModeOff; });
    // Three seconds of ticks pass without a single command when no test mode is set.
    Run(3000);
    EXPECT_TRUE(host->standCommands.empty());
}

TEST_F(TestModesTest, KeepAliveEvery500MsOnTheTickClock) {
    PowerOnWith([](SettingsRecord& s) { s.test_mode = kTestModeDist; });
    Run(3000);
    std::vector<uint32_t> times;
    for (const auto& sent : host->standCommands) {
        EXPECT_EQ(sent.bytes, WireBytes({kStandKeepAlive}));
        times.push_back(sent.timeMs);
    }
    // At least five sends make the interval check cover several gaps.
    ASSERT_GE(times.size(), 5u);
    // Power-on ended at 3050: the first tick strictly later than 500 ms
    // after it, then the first tick strictly later than 500 ms after each.
    EXPECT_EQ(times[0], 3600u);
    // With the 50 ms ticks seen here, the tick exactly 500 ms later is not strictly later, so each
    // gap is 550 ms: 3050 + 550 = 3600.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i], times[i - 1] + 550);
}

TEST_F(TestModesTest, StartStopKeyRunsAndStopsWithTheManualEnd) {
    PowerOnWith();
    EXPECT_EQ(g_stand.testState, kTestStopped) << "entering the screen stops";
    Click(kKeyLeft);
    EXPECT_EQ(g_stand.testState, kTestRunning);
    EXPECT_EQ(Sent(), Join({kResetSequence, {{1021}, {1001}, {1002}, {1006, 1.0f, 0.0f, 1.0f}, {1024}, {1022}}}));
    // Clearing the record makes Sent show only what the next key sends.
    host->standCommands.clear();
    Click(kKeyLeft);
    EXPECT_EQ(g_stand.testState, kTestStopped);
    EXPECT_EQ(Sent(), kManualEndOfTestSequence);
    host->standCommands.clear();
    Click(kKeyRight);  // return
    EXPECT_EQ(g_stand.testState, kTestStopped);
    EXPECT_EQ(Sent(), Join({kResetSequence, kReturnSequence}));
    EXPECT_EQ(g_runtime.last_test_result.readingKind, 0u) << "the reset clears the result";
}

TEST_F(TestModesTest, LoadResultFollowsTheExampleAndIsStoredInTheFile) {
    PowerOnWith([](SettingsRecord& s) { s.target_load = 50.0f; });
    Click(kKeyLeft);
    Stream(40.0f, 10.0f);
    host->standCommands.clear();
    Stream(55.0f, 12.0f, kReady, kLimitLoad);
    EXPECT_EQ(g_stand.testState, kTestFinished);
    // Linear interpolation between the last message (40 N at 10 mm) and the limit message (55 N at
    // 12 mm) at the 50 N target: 10 + 2 / (15 / 5) = 10.6667 mm; the force result is the target
    // itself.
    const float travel = (12.0f - 10.0f) / ((55.0f - 40.0f) / (55.0f - 50.0f)) + 10.0f;
    EXPECT_EQ(g_runtime.last_test_result.firstValue, 50.0f);
    EXPECT_EQ(g_runtime.last_test_result.secondValue, travel);
    EXPECT_NEAR(travel, 10.6667f, 1e-4f);
    EXPECT_EQ(g_runtime.last_test_result.readingKind, 1u);
    EXPECT_EQ(Sent(), Join({kLimitStopSequence, kEndOfTestSequence}));

    const std::vector<uint8_t> file = ReadBytes(DataFile(kMemoryFileName));
    // The memory file is 1200 bytes, and the result lands in its first record at offset 0.
    ASSERT_EQ(file.size(), 1200u);
    MemoryRecord stored{};
    std::memcpy(&stored, file.data(), sizeof stored);
    EXPECT_EQ(stored.firstValue, 50.0f);
    EXPECT_EQ(stored.secondValue, travel);
    EXPECT_EQ(stored.readingKind, 1u);
    EXPECT_EQ(g_runtime.settings.memory_count, 1);
}

// One limit case: before holds ready messages without a limit streamed first, then force, travel
// and limit form the ending message, and the two result fields are what the test must store.
struct ResultCase {
    const char* name;
    std::function<void(SettingsRecord&)> settings;
    std::vector<StreamMessage> before;  // ready, no limit
    float force;
    float travel;
    uint32_t limit;
    float resultForce;
    float resultTravel;
};

// Only force and travel are set; status and limit keep their defaults, and the test below streams
// just these two values.
StreamMessage At(float force, float travel) {
    StreamMessage m;
    m.force = force;
    m.travel = travel;
    return m;
}

class ResultTest : public StandTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, ComputesTheResultFromTheLimitMessage) {
    const ResultCase& c = GetParam();
    PowerOnWith(c.settings);
    Click(kKeyLeft);
    for (const StreamMessage& m : c.before) Stream(m.force, m.travel);
    EXPECT_EQ(g_stand.testState, kTestRunning);
    Stream(c.force, c.travel, kReady, c.limit);
    EXPECT_EQ(g_stand.testState, kTestFinished);
    EXPECT_EQ(g_runtime.last_test_result.firstValue, c.resultForce);
    EXPECT_EQ(g_runtime.last_test_result.secondValue, c.resultTravel);
    ASSERT_EQ(g_runtime.settings.memory_count, 1);
    EXPECT_EQ(g_runtime.memory[0].firstValue, c.resultForce);
    EXPECT_EQ(g_runtime.memory[0].secondValue, c.resultTravel);
    EXPECT_EQ(g_runtime.memory[0].readingKind, 1u);
}

const auto kDist = [](SettingsRecord& s) {
    s.test_mode = kTestModeDist;
    s.target_distance = 5.0f;
};
const auto kDistComp = [](SettingsRecord& s) {
    s.test_mode = kTestModeDist;
    s.dist_test_type = kTestTypeComp;
    s.target_distance = -5.0f;
};

// With no earlier message the load result is the target force with the limit message's travel,
// uninterpolated. DistInterpolated finds the force at the 5 mm target, 20 + 10 / (2 / 1) = 25 N,
// yet keeps the limit message's 6 mm travel. Break tests keep the peak force and its travel (30 N
// at 2 mm, or -30 N at -2 mm), not the values of the ending message.
const ResultCase kResults[] = {
    {"LoadFirstMessageAtTheLimit", [](SettingsRecord& s) { s.target_load = 50.0f; }, {}, 55.0f, 12.0f, 0xC0, 50.0f,
     12.0f},
    {"LoadLimitExactlyAtTheTarget", [](SettingsRecord& s) { s.target_load = 50.0f; }, {At(40, 10)}, 50.0f, 12.0f,
     0x40, 50.0f, 12.0f},
    {"DistLimitExactlyAtTheTarget", kDist, {At(20, 4)}, 30.0f, 5.0f, 0x200, 30.0f, 5.0f},
    {"DistInterpolated", kDist, {At(20, 4)}, 30.0f, 6.0f, 0x200,
     (30.0f - 20.0f) / ((6.0f - 4.0f) / (6.0f - 5.0f)) + 20.0f, 6.0f},
    {"DistCompressionEndsOnItsOwnBit", kDistComp, {At(-20, -4)}, -30.0f, -5.0f, 0x100, -30.0f, -5.0f},
    {"BreakTensionKeepsTheHighest", [](SettingsRecord& s) { s.test_mode = kTestModeBreak; },
     {At(10, 1), At(30, 2), At(25, 3)}, 2.0f, 4.0f, 0xC00, 30.0f, 2.0f},
    {"BreakCompressionKeepsTheLowest",
     [](SettingsRecord& s) {
         s.test_mode = kTestModeBreak;
         s.break_test_type = kTestTypeComp;
     },
     {At(-10, -1), At(-30, -2), At(-25, -3)}, -2.0f, -4.0f, 0x800, -30.0f, -2.0f},
};

INSTANTIATE_TEST_SUITE_P(Stand, ResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestModesTest, CompressionDistTestIgnoresTheTensionBit) {
    PowerOnWith(kDistComp);
    Click(kKeyLeft);
    // A tension distance bit reaching a compression distance test leaves it running and stores
    // nothing.
    Stream(-20.0f, -4.0f, kReady, kLimitDistTens);
    EXPECT_EQ(g_stand.testState, kTestRunning);
    EXPECT_EQ(g_runtime.settings.memory_count, 0);
}

TEST_F(TestModesTest, NotReadyStopsTheEvaluationWithoutACommand) {
    PowerOnWith();
    Click(kKeyLeft);
    host->standCommands.clear();
    // A busy bit on top of kReady stops the test at once and sends no command.
    Stream(10.0f, 1.0f, kReady | kStatusBusy);
    EXPECT_EQ(g_stand.testState, kTestStopped);
    EXPECT_TRUE(Sent().empty());
    Stream(60.0f, 2.0f, kReady, kLimitLoad);
    EXPECT_EQ(g_stand.testState, kTestStopped) << "a stopped test takes no limit";
    // Clearing any one of these bits from kReady also stops a running test.
    for (uint32_t missing : {0x100u, 0x200u, 0x800u}) {
        g_stand.testState = kTestRunning;
        Stream(10.0f, 1.0f, kReady & ~missing);
        EXPECT_EQ(g_stand.testState, kTestStopped) << std::hex << missing;
    }
}

// A test stopped by hand leaves its last message behind; the next test's
// first message at the limit must not be interpolated with it.
TEST_F(TestModesTest, ANewTestDoesNotInterpolateWithTheLastTestsMessage) {
    PowerOnWith([](SettingsRecord& s) { s.target_load = 50.0f; });
    Click(kKeyLeft);
    Stream(40.0f, 10.0f);
    Click(kKeyLeft);  // stop by hand
    Click(kKeyLeft);  // a new test
    Stream(55.0f, 12.0f, kReady, kLimitLoad);
    // The travel is the limit message's own 12 mm: the message left by the stopped test takes no
    // part in interpolation.
    EXPECT_EQ(g_runtime.last_test_result.secondValue, 12.0f);
}

TEST_F(TestModesTest, ReturnAfterTheEndClearsTheStoredResult) {
    PowerOnWith([](SettingsRecord& s) {
        s.test_option_1161 = 1;
        s.target_load = 50.0f;
    });
    Click(kKeyLeft);
    Stream(55.0f, 12.0f, kReady, kLimitLoad);
    // With option 1161 the limit ends in the stopped state, since the reset and return follow at
    // once and leave readingKind at 0.
    EXPECT_EQ(g_stand.testState, kTestStopped);
    EXPECT_EQ(g_runtime.last_test_result.readingKind, 0u);
    ASSERT_EQ(g_runtime.settings.memory_count, 1);
    EXPECT_EQ(g_runtime.memory[0].secondValue, 12.0f) << "stored before the return cleared it";
}

}  // namespace
}  // namespace gztest
