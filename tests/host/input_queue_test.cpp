// The pointer as the firmware's key scan sees it, tick by tick, whatever
// happened between two ticks.
#include <gtest/gtest.h>

#include <vector>

#include "firmware/runtime/keypad.h"
#include "host/common/input_queue.h"

namespace gztest {
namespace {

using gzhost::InputQueue;
using gzhost::PointerState;

// Integer midpoint of the key's region. For example, x=10 and width=7 give 13.
platform::ClientPoint Centre(int key) {
    const KeyRegion& r = kKeyRegions[key];
    return {r.x + r.width / 2, r.y + r.height / 2};
}

PointerState Down(int key) { return {Centre(key), true}; }
PointerState Up(int key) { return {Centre(key), false}; }

// The key held on each of the ticks after the pushes.
std::vector<int> KeysPerTick(InputQueue& q, int ticks) {
    std::vector<int> keys;
    for (int i = 0; i < ticks; ++i) {
        // Each tick takes the next pointer state from the queue before Current is read.
        q.NextTick();
        keys.push_back(gzhost::PressedKeyOf(q.Current()));
    }
    return keys;
}

// A case gives the pointer states pushed between two ticks and the key expected on each following
// tick, where -1 means no key.
struct QueueCase {
    const char* name;
    std::vector<PointerState> pushes;  // all between two ticks
    std::vector<int> keysPerTick;
};

class InputQueueCases : public ::testing::TestWithParam<QueueCase> {};

TEST_P(InputQueueCases, EachKeyChangeLastsOneTickInTheOrderMade) {
    InputQueue q;
    for (const PointerState& s : GetParam().pushes) q.Push(s);
    EXPECT_EQ(KeysPerTick(q, static_cast<int>(GetParam().keysPerTick.size())), GetParam().keysPerTick);
    // After the listed ticks, every pushed state must have been consumed.
    EXPECT_EQ(q.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, InputQueueCases,
    ::testing::Values(
        QueueCase{"ShortClick", {Down(kKeyMiddle), Up(kKeyMiddle)}, {kKeyMiddle, -1, -1}},
        QueueCase{"TwoClicks",
                  {Down(kKeyBottom), Up(kKeyBottom), Down(kKeyBottom), Up(kKeyBottom)},
                  {kKeyBottom, -1, kKeyBottom, -1, -1}},
        QueueCase{"PressThenOtherKey",
                  {Down(kKeyLeft), Up(kKeyLeft), Down(kKeyRight)},
                  {kKeyLeft, -1, kKeyRight, kKeyRight}},
        // Moves that press nothing pass with the next change.
        QueueCase{"MovesThenClick",
                  {PointerState{{10, 10}, false}, PointerState{{20, 20}, false}, Down(kKeyRight), Up(kKeyRight)},
                  {kKeyRight, -1}},
        QueueCase{"HeldStaysHeld", {Down(kKeyMiddle)}, {kKeyMiddle, kKeyMiddle, kKeyMiddle}},
        // A button down outside every key presses no key.
        QueueCase{"DownOutsideKeys", {PointerState{{5, 5}, true}, PointerState{{5, 5}, false}}, {-1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputQueue, AMoveWhileHeldReachesTheSameTick) {
    InputQueue q;
    q.Push(Down(kKeyMiddle));
    // A second push while the button is held moves the pointer 3 px within the same key.
    q.Push(PointerState{{Centre(kKeyMiddle).x + 3, Centre(kKeyMiddle).y}, true});
    q.NextTick();
    // The first tick shows the press at the centre. The move comes on the next tick, still
    // pressing the same key.
    EXPECT_EQ(q.Current().point.x, Centre(kKeyMiddle).x);
    q.NextTick();
    EXPECT_EQ(q.Current().point.x, Centre(kKeyMiddle).x + 3);
    EXPECT_EQ(gzhost::PressedKeyOf(q.Current()), kKeyMiddle);
}

TEST(InputQueue, ALongBacklogKeepsEveryKeyChange) {
    InputQueue q;
    // Three pushes per click make 3 × kMaxPending pushes, more than kMaxPending.
    const int clicks = static_cast<int>(InputQueue::kMaxPending);
    for (int i = 0; i < clicks; ++i) {
        // Moves in between press nothing and may be merged.
        q.Push(PointerState{{1, i}, false});
        q.Push(Down(kKeyLeft));
        q.Push(Up(kKeyLeft));
    }
    int presses = 0;
    int previous = -1;
    // The 4 × clicks cap ends the loop even if the queue never drains.
    for (int tick = 0; tick < 4 * clicks && q.Pending() > 0; ++tick) {
        q.NextTick();
        const int key = gzhost::PressedKeyOf(q.Current());
        // Counts rising edges only, so a press seen on several ticks counts once.
        if (key == kKeyLeft && previous != kKeyLeft) ++presses;
        previous = key;
    }
    EXPECT_EQ(presses, clicks);
}

}  // namespace
}  // namespace gztest
