/*
 * Tests the firmware keypad: ScanKeys turning a cursor point and button into active-low port bits,
 * the flipped-menu remap, the raw-to-KeyCode table, and the press/hold/release machines read by
 * ReadKeyEvent. It also covers power-off by holding a key and auto-off through MarkActivity and
 * CheckAutoOff. Keys are pressed by moving the host's cursor to a key centre and setting its
 * button. Time moves only through host->SleepMs, so each tick count maps to exact virtual
 * milliseconds.
 */
#include <vector>

#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class KeypadTest : public FirmwareTest {
protected:
    // Every test starts from the default settings at newton resolution, since several tests change
    // g_runtime.settings.
    void SetUp() override {
        FirmwareTest::SetUp();
        SetDefaults(ResolutionNewtons());
    }
    // The key stays down until the test calls host->SetButton(false).
    void Down(int bit) {
        const platform::ClientPoint centre = KeyCentre(bit);
        host->SetCursor(centre.x, centre.y);
        host->SetButton(true);
    }
    // Runs the key machines once per 50 ms, as MainTick does, and collects
    // the KeyCodes of the ticks that had a raw event.
    std::vector<int> Events(int ticks) {
        // Raw 0 means the tick had no event and is left out. For example, Events(2) right after a
        // press holds only the press code.
        std::vector<int> codes;
        for (int i = 0; i < ticks; ++i) {
            host->SleepMs(50);
            const uint8_t raw = ReadKeyEvent();
            if (raw != 0) codes.push_back(ToKeyCode(raw));
        }
        return codes;
    }
};

// `port` is what ScanKeys should return: a pressed key clears its bit, and 0xFF means no key.
struct PortCase {
    int x;
    int y;
    bool button;
    uint8_t port;
};

TEST_F(KeypadTest, PointsMapToThePortBits) {
    const PortCase cases[] = {
        {446, 628, true, 0xFE},   // left centre
        {544, 629, true, 0xFD},   // middle centre: the power key alone is 253
        {644, 629, true, 0xFB},   // right centre
        {545, 692, true, 0xF7},   // bottom centre
        {484, 651, true, 0xFE},   // left key's right-bottom corner is inside
        {409, 606, true, 0xFE},   // and its top-left corner
        {485, 620, true, 0xFF},   // one pixel right of the left key
        {408, 620, true, 0xFF},
        {615, 715, true, 0xF7},   // bottom key's corner
        {616, 715, true, 0xFF},
        {100, 100, true, 0xFF},   // button down outside every key
        {446, 628, false, 0xFF},  // over a key without the button
    };
    // Cursor and button persist in the host, so each case sets both.
    for (const PortCase& c : cases) {
        host->SetCursor(c.x, c.y);
        host->SetButton(c.button);
        EXPECT_EQ(ScanKeys(), c.port) << c.x << "," << c.y;
    }
}

TEST_F(KeypadTest, RemapSwapsLeftRightAndMiddleBottom) {
    // Only the low four bits survive the remap.
    EXPECT_EQ(RemapFlippedKeys(0xFE), 0x0B);  // left -> right, high bits cleared
    EXPECT_EQ(RemapFlippedKeys(0xFD), 0x07);  // middle -> bottom
    EXPECT_EQ(RemapFlippedKeys(0xFF), 0x0F);
}

TEST_F(KeypadTest, ToKeyCodeTable) {
    // Indexed by raw value 0 to 12, where 255 means the raw value names no key. Anything from 13
    // up also maps to 255.
    const int expected[13] = {255, 1, 255, 255, 2, 6, 4, 0, 255, 255, 3, 7, 5};
    for (int raw = 0; raw < 13; ++raw) EXPECT_EQ(ToKeyCode(static_cast<uint8_t>(raw)), expected[raw]) << raw;
    EXPECT_EQ(ToKeyCode(13), 255);
    EXPECT_EQ(ToKeyCode(200), 255);
}

// The press shows at the first tick. Releasing a side key before its hold is due gives NoKey, not
// a release code.
TEST_F(KeypadTest, ShortClickGivesPressThenNoKeyForSideKeys) {
    Down(kKeyLeft);
    std::vector<int> codes = Events(2);
    host->SetButton(false);
    const std::vector<int> after = Events(2);
    codes.insert(codes.end(), after.begin(), after.end());
    EXPECT_EQ(codes, (std::vector<int>{LeftPressed, NoKey}));
}

TEST_F(KeypadTest, HeldMiddleKeyRepeatsAndReleases) {
    Down(kKeyMiddle);
    std::vector<int> codes = Events(14);  // 700 ms
    host->SetButton(false);
    const std::vector<int> after = Events(2);
    codes.insert(codes.end(), after.begin(), after.end());
    // Press at 50; hold due at 550, passed at 600; held on every later tick.
    const std::vector<int> expected = {MiddlePressed, MiddleHeld, MiddleHeld, MiddleHeld, MiddleReleased};
    EXPECT_EQ(codes, expected);
}

TEST_F(KeypadTest, HeldRightKeyGivesNoKeyAndNothingOnRelease) {
    Down(kKeyRight);
    // A hold on the right key yields NoKey codes. Releasing after that hold yields no raw event at
    // all, so `after` stays empty.
    std::vector<int> codes = Events(13);  // press at 50, held from 600 on
    host->SetButton(false);
    const std::vector<int> after = Events(3);
    EXPECT_EQ(codes, (std::vector<int>{RightPressed, NoKey, NoKey}));
    EXPECT_TRUE(after.empty());
}

TEST_F(KeypadTest, FlippedMenuSwapsTheKeys) {
    // The remap needs both the flip and an open menu. The Events(1) after the release lets the
    // left key's machine see the key up before the middle key is pressed.
    g_runtime.display_flip_active = 1;
    g_runtime.menu_open = 1;
    Down(kKeyLeft);
    EXPECT_EQ(Events(1), (std::vector<int>{RightPressed}));
    host->SetButton(false);
    Events(1);
    Down(kKeyMiddle);
    EXPECT_EQ(Events(1), (std::vector<int>{BottomPressed}));
}

// The click signals one host event and takes its length from key_sound_ms. With length 0 no second
// signal is added, so the count stays at 1.
TEST_F(KeypadTest, KeyClickUsesTheKeySoundLength) {
    g_runtime.settings.key_sound_ms = 25;
    Down(kKeyBottom);
    Events(1);
    ASSERT_EQ(host->signalled.size(), 1u);
    EXPECT_EQ(g_runtime.sound_duration_ms.load(), 25u);
    host->SetButton(false);
    Events(1);
    g_runtime.settings.key_sound_ms = 0;
    Down(kKeyBottom);
    Events(1);
    EXPECT_EQ(host->signalled.size(), 1u);  // no click at length 0
}

// `flipped` and `modal` are copied into g_runtime before the press. `ticksToOff` is the tick at
// which device_off is first set.
struct PowerHoldCase {
    const char* name;
    int key;
    uint8_t flipped;
    uint8_t modal;
    int ticksToOff;  // 0: never
};

class PowerHoldTest : public KeypadTest, public ::testing::WithParamInterface<PowerHoldCase> {};

TEST_P(PowerHoldTest, HoldSwitchesOffOnlyWhereAllowed) {
    const PowerHoldCase& c = GetParam();
    g_runtime.display_flip_active = c.flipped;
    g_runtime.modal_screen_open = c.modal;
    Down(c.key);
    int offAt = 0;
    // Stops at the first tick with device_off set, or after 100 ticks (5 s), which is past the
    // latest expected tick of 73.
    for (int tick = 1; tick <= 100 && offAt == 0; ++tick) {
        host->SleepMs(50);
        ReadKeyEvent();
        if (g_runtime.device_off) offAt = tick;
    }
    // Middle: 50 + 3000 = 3050 ms is tick 61 exactly, so the first strictly later tick is 62.
    // Bottom: 3600 ms is tick 72, so it turns off at 73.
    EXPECT_EQ(offAt, c.ticksToOff);
}

// Press at tick 1 (50 ms). Middle: off on the first tick later than
// 50 + 3000. Bottom (flipped): held at tick 12 (600 ms), off after 3600 ms.
INSTANTIATE_TEST_SUITE_P(Keys, PowerHoldTest,
                         ::testing::Values(PowerHoldCase{"middle_normal", kKeyMiddle, 0, 0, 62},
                                           PowerHoldCase{"middle_flipped", kKeyMiddle, 1, 0, 0},
                                           PowerHoldCase{"middle_modal", kKeyMiddle, 0, 1, 0},
                                           PowerHoldCase{"bottom_flipped", kKeyBottom, 1, 0, 73},
                                           PowerHoldCase{"bottom_normal", kKeyBottom, 0, 0, 0},
                                           PowerHoldCase{"bottom_flipped_modal", kKeyBottom, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadTest, AutoOffOnlyWithoutExternalPower) {
    // This first part relies on external power being present by default.
    g_runtime.settings.auto_off_s = 60;
    MarkActivity(0.0f);  // at 0 ms
    host->SleepMs(60000);
    CheckAutoOff(0.0f, CapacityNewtons());
    EXPECT_EQ(g_runtime.device_off, 0);  // external power refreshes the activity

    g_runtime.external_power_present = false;
    MarkActivity(0.0f);
    // `start` is the time MarkActivity recorded. The check at the end shows that CheckAutoOff
    // without external power did not move it.
    const uint32_t start = host->TickCountMs();
    host->SleepMs(60000);
    CheckAutoOff(0.0f, CapacityNewtons());
    EXPECT_EQ(g_runtime.device_off, 0);  // not strictly later yet
    host->SleepMs(1);
    CheckAutoOff(0.0f, CapacityNewtons());
    EXPECT_EQ(g_runtime.device_off, 1);
    EXPECT_EQ(g_runtime.keypad.last_activity_ms, start);
}

// The capacity here is 500 N, so 1 % is 5 N.
TEST_F(KeypadTest, ForceMovingMoreThanOnePercentRestartsTheDelay) {
    g_runtime.external_power_present = false;
    g_runtime.settings.auto_off_s = 60;
    MarkActivity(0.0f);
    host->SleepMs(59000);
    // 5.0 does not restart the delay, so at 60001 ms the 60 s delay has been exceeded.
    CheckAutoOff(5.0f, CapacityNewtons());  // exactly 1 % of 500 N: not more
    host->SleepMs(1001);
    CheckAutoOff(5.0f, CapacityNewtons());
    EXPECT_EQ(g_runtime.device_off, 1);

    // device_off is cleared by hand so the second half starts from a gauge that is on.
    g_runtime.device_off = 0;
    MarkActivity(0.0f);
    host->SleepMs(59000);
    // 5.1 N exceeds 1 %, restarting the delay at 59000 ms. 1001 ms later only that much of the new
    // delay has passed.
    CheckAutoOff(5.1f, CapacityNewtons());
    host->SleepMs(1001);
    CheckAutoOff(5.1f, CapacityNewtons());
    EXPECT_EQ(g_runtime.device_off, 0);
}

TEST_F(KeypadTest, AutoOffZeroNeverSwitchesOff) {
    g_runtime.external_power_present = false;
    g_runtime.settings.auto_off_s = 0;
    MarkActivity(0.0f);
    // 4,000,000 ms is far past any delay the setting could give, so 0 must mean disabled rather
    // than "at once".
    host->SleepMs(4000000);
    CheckAutoOff(0.0f, CapacityNewtons());
    EXPECT_EQ(g_runtime.device_off, 0);
}

TEST_F(KeypadTest, StateOutsideTheMachineFallsBackToIdle) {
    // 7 lies outside the key machine's states, so it must fall back to idle. The press then shows
    // on the first tick and the second tick has no event, its hold not yet due.
    g_runtime.keypad.key_state[kKeyMiddle] = 7;
    Down(kKeyMiddle);
    std::vector<int> codes = Events(2);
    EXPECT_EQ(codes, (std::vector<int>{MiddlePressed}));
}

}  // namespace
}  // namespace gztest
