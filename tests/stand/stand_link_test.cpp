// The firmware's side of the stand link: the stream record, the inbox that
// the host's server fills from its own thread, the per-tick snapshot and the
// link supervision.
#include <atomic>
#include <thread>

#include "stand/stand_fixture.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/runtime_state.h"

namespace gztest {
namespace {

class StandLinkTest : public StandTest {
protected:
    // Hands in words.size() * 4 bytes as one received message, without running a tick.
    static void Deliver(const std::vector<uint32_t>& words) {
        ASSERT_TRUE(DeliverStreamMessage(words.data(), words.size() * 4, true));
    }
};

// The full message sets words 10 and 11 to 0x10A and 0x10B. The short one then copies only its 9
// words. Words 9 and 12 to 15 are reset to zero while 10 and 11 keep their earlier values, and a
// zero status word is not ready.
TEST_F(StandLinkTest, ShortMessageLeavesTheRestResetAndWordsTenAndElevenKept) {
    PowerOnWith();
    std::vector<uint32_t> full(16);
    for (uint32_t i = 0; i < 16; ++i) full[i] = 0x100 + i;
    Deliver(full);
    EXPECT_EQ(g_stand.streamRecord.word10, 0x10Au);
    // 36 bytes: words 0..8.
    std::vector<uint32_t> shortMessage(9);
    for (uint32_t i = 0; i < 9; ++i) shortMessage[i] = 0x200 + i;
    Deliver(shortMessage);
    uint32_t words[16];
    std::memcpy(words, &g_stand.streamRecord, sizeof words);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(words[i], 0x200u + i) << i;
    for (int i : {9, 12, 13, 14, 15}) EXPECT_EQ(words[i], 0u) << i;
    EXPECT_EQ(words[10], 0x10Au);
    EXPECT_EQ(words[11], 0x10Bu);
    EXPECT_FALSE(StandReady(words[9]));
}

// A 16384-byte message fills only the 64-byte record: byte 0 comes from the first word, and byte
// 63 takes 0xFF from the rest.
TEST_F(StandLinkTest, OnlyTheFirstSixtyFourBytesCount) {
    PowerOnWith();
    std::vector<uint32_t> longMessage(4096, 0xFFFFFFFFu);
    longMessage[0] = 2;
    Deliver(longMessage);
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&g_stand.streamRecord);
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[63], 0xFF);
    EXPECT_EQ(sizeof g_stand.streamRecord, 64u);
}

// Stream's own tick plus 8 ticks of 50 ms puts 400 ms between messages, which never loses the
// link. Exactly 1000 ms after the stamp the link still holds, and at 1001 ms it is lost, so the
// limit is strictly more than a second.
TEST_F(StandLinkTest, LinkIsLostOnlyAfterMoreThanASecondWithoutAConnection) {
    PowerOnWith();
    for (int i = 0; i < 5; ++i) {
        Stream(1.0f, 1.0f);
        for (int t = 0; t < 8; ++t) {
            Run(50);  // 400 ms between messages
            EXPECT_FALSE(StandLinkLost());
        }
    }
    Stream(1.0f, 1.0f);
    const uint32_t last = g_stand.lastStreamTick;
    EXPECT_EQ(last, host->TickCountMs()) << "stamped by the tick that took it";
    host->SleepMs(1000);
    EXPECT_FALSE(StandLinkLost());
    host->SleepMs(1);
    EXPECT_TRUE(StandLinkLost());
}

// The first test ends on the load limit and stores one result. After the next test starts, an
// empty delivery must refresh lastStreamTick but not re-evaluate the stored limit, so the new test
// keeps running and memory_count stays at 1.
TEST_F(StandLinkTest, AConnectionWithoutAMessageCountsButIsNotEvaluatedAgain) {
    PowerOnWith();
    Click(kKeyLeft);
    Stream(60.0f, 6.0f, kReady, kLimitLoad);
    ASSERT_EQ(g_stand.testState, kTestFinished);
    Click(kKeyLeft);  // the next test
    ASSERT_EQ(g_stand.testState, kTestRunning);
    Run(500);
    const uint32_t before = g_stand.lastStreamTick;
    ASSERT_TRUE(DeliverStreamMessage(nullptr, 0, false));
    Run(50);
    EXPECT_EQ(g_stand.testState, kTestRunning) << "the old limit must not end the new test";
    EXPECT_EQ(g_runtime.settings.memory_count, 1);
    EXPECT_GT(g_stand.lastStreamTick, before);
    EXPECT_EQ(g_stand.lastStreamTick, host->TickCountMs());
}

// A tick measures from the snapshot taken before it. A message taken by one tick therefore shows
// in the measurement only on the next tick.
TEST_F(StandLinkTest, TheForceReachesTheMeasurementThroughTheNextTicksSnapshot) {
    PowerOnWith();
    StreamMessage m;
    m.kind = 2;
    m.force = 12.5f;
    m.travel = 3.25f;
    m.status = kReady;
    ASSERT_TRUE(DeliverStreamMessage(&m, sizeof m, true));
    Run(50);
    EXPECT_EQ(g_measure.force.net, 0.0f) << "this tick measured from the snapshot taken before";
    EXPECT_EQ(g_stand.streamSnapshot.force, 12.5f);
    Run(50);
    EXPECT_EQ(g_measure.force.net, 12.5f);
    EXPECT_EQ(g_measure.travel.distanceRel, 3.25f);
}

// Once kStreamInboxCapacity messages are waiting, both a message and an empty connection are
// refused. The next tick drains the inbox and delivery succeeds again.
TEST_F(StandLinkTest, AFullInboxRefusesUntilTheNextTick) {
    PowerOnWith();
    StreamMessage m;
    m.status = kReady;
    for (size_t i = 0; i < kStreamInboxCapacity; ++i) ASSERT_TRUE(DeliverStreamMessage(&m, sizeof m, true)) << i;
    EXPECT_FALSE(DeliverStreamMessage(&m, sizeof m, true));
    EXPECT_FALSE(DeliverStreamMessage(nullptr, 0, false));
    Run(50);
    EXPECT_TRUE(DeliverStreamMessage(&m, sizeof m, true));
}

// The host's server delivers from its own thread while the firmware ticks:
// every message is evaluated, in order (run under ThreadSanitizer too).
TEST_F(StandLinkTest, MessagesFromAnotherThreadAreAllEvaluatedInOrder) {
    // The huge target load keeps the test from ending while 20000 messages stream in.
    PowerOnWith([](SettingsRecord& s) { s.target_load = 1e9f; });
    Click(kKeyLeft);
    constexpr int kMessages = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> outOfOrder{0};
    std::thread stand([&] {
        for (int i = 0; i < kMessages; ++i) {
            StreamMessage m;
            m.kind = 2;
            m.status = kReady;
            m.force = static_cast<float>(i);
            m.travel = static_cast<float>(i);
            while (!DeliverStreamMessage(&m, sizeof m, true)) std::this_thread::yield();
        }
        done = true;
    });
    float seen = -1.0f;
    // The loop ends only when the producer is done and the last travel, kMessages - 1, has been
    // evaluated.
    while (!done || g_stand.prevTravel < kMessages - 1) {
        Run(50);
        // Travel grows by one per message, so any drop in prevTravel between ticks means messages
        // were evaluated out of order.
        if (g_stand.prevTravel < seen) ++outOfOrder;
        seen = g_stand.prevTravel;
        // The bound is on the simulated tick clock, not on wall time.
        ASSERT_LT(host->TickCountMs(), 10000000u) << "the messages never all arrived";
    }
    stand.join();
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(g_stand.testState, kTestRunning);
    EXPECT_EQ(g_stand.prevForce, kMessages - 1.0f);
}

// 40 commands are sent but 32 are kept, so codes 1 to 8 are dropped and code 9 comes first.
TEST_F(StandLinkTest, TheLast32CommandsAreKeptOldestFirst) {
    PowerOnWith();
    for (uint32_t code = 1; code <= 40; ++code) SendStandCommand(code, static_cast<float>(code), 0.0f, 0.0f);
    const std::vector<StandCommand> recent = RecentStandCommands();
    ASSERT_EQ(recent.size(), 32u);
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(recent[i].code, 9 + i);
        EXPECT_EQ(recent[i].arg1, static_cast<float>(9 + i));
    }
}

}  // namespace
}  // namespace gztest
