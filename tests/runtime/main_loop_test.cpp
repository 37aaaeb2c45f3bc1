#include <cstring>
#include <string>
#include <vector>

#include "firmware/display/lcd.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Records what the scheduler calls, with the clock at the time.
struct Calls {
    std::vector<std::string> list;
};
Calls* g_calls = nullptr;

void RecordKey(uint8_t code) { g_calls->list.push_back("key:" + std::to_string(code)); }
void RecordPeriodic() { g_calls->list.push_back("periodic"); }
void LeaveToMain(uint8_t) {
    g_calls->list.push_back("menu-key");
    g_runtime.ScreenState = kScreenMain;
}
void MainPeriodic() { g_calls->list.push_back("main-periodic"); }

class MainLoopTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        g_calls = &calls;
    }
    void TearDown() override {
        g_calls = nullptr;
        FirmwareTest::TearDown();
    }
    // Powers on, then replaces every screen by recorders.
    void PowerOnWithRecorders() {
        Run(50);
        for (auto& entry : g_runtime.ScreenTable) entry = {RecordKey, RecordPeriodic};
        calls.list.clear();
    }
    void PressAt(int bit) {
        const platform::ClientPoint centre = KeyCentre(bit);
        host->SetCursor(centre.x, centre.y);
        host->SetButton(true);
    }
    Calls calls;
};

TEST_F(MainLoopTest, FirstTickPowersOnAfterTheSplash) {
    Run(49);
    EXPECT_EQ(host->log.find("firstLight"), std::string::npos);
    Run(1);
    // The splash held the tick for 3 s of the virtual clock.
    EXPECT_EQ(host->TickCountMs(), 3050u);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_NE(host->log.find("firstLightX 1013\n"), std::string::npos);
    const size_t bt = host->log.find("btExists 1\n");
    const size_t main = host->log.find("firstLight 3\n");
    const size_t last = host->log.find("firstLight 5\n");
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(bt, main);
    EXPECT_LT(main, last);
    // The ticks that fell due during the splash are not made up.
    EXPECT_EQ(host->NextTickMs(), 3100u);
}

TEST_F(MainLoopTest, PowerOnTraceIsInOrder) {
    Run(50);
    const std::string& log = host->log;
    const size_t backlight = log.find("SetBacklightInt:15728\n");
    const size_t mode = log.find("firstLightX 1013\n");
    const size_t bt = log.find("btExists 1\n");
    const size_t first = log.find("firstLight 3\n");
    const size_t last = log.find("firstLight 5\n");
    ASSERT_NE(backlight, std::string::npos);
    EXPECT_LT(backlight, mode);
    EXPECT_LT(mode, bt);
    EXPECT_LT(bt, first);
    EXPECT_LT(first, last);
    EXPECT_EQ(g_runtime.model, 0);  // the Bluetooth module answers: GZA
    EXPECT_EQ(g_runtime.settings.metric_units, 1);
    EXPECT_EQ(g_runtime.last_test_result.readingKind, 1u);
}

TEST_F(MainLoopTest, TickWithoutKeysRunsNoHandlerButPeriodicWork) {
    PowerOnWithRecorders();
    Run(50);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"periodic"}));
}

TEST_F(MainLoopTest, EveryRawEventReachesTheHandlerEvenAsNoKey) {
    PowerOnWithRecorders();
    PressAt(kKeyRight);
    Run(50);                    // press
    Run(500);                   // held: raw 3, KeyCode 255
    host->SetButton(false);
    Run(50);                    // release after hold: no raw event
    std::vector<std::string> keys;
    for (const auto& c : calls.list) {
        if (c.rfind("key:", 0) == 0) keys.push_back(c);
    }
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front(), "key:1");
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i], "key:255");
}

TEST_F(MainLoopTest, HandlerThatChangesScreenRunsTheNewScreensWorkInTheSameTick) {
    PowerOnWithRecorders();
    g_runtime.ScreenTable[kScreenMenu] = {LeaveToMain, nullptr};
    g_runtime.ScreenTable[kScreenMain] = {RecordKey, MainPeriodic};
    g_runtime.ScreenState = kScreenMenu;
    PressAt(kKeyLeft);
    Run(50);
    EXPECT_EQ(calls.list, (std::vector<std::string>{"menu-key", "main-periodic"}));
}

TEST_F(MainLoopTest, ScreenStateOutOfRangeRunsNothing) {
    PowerOnWithRecorders();
    g_runtime.ScreenState = 6;
    PressAt(kKeyLeft);
    Run(100);
    EXPECT_TRUE(calls.list.empty());
    g_runtime.ScreenState = -1;
    Run(100);
    EXPECT_TRUE(calls.list.empty());
}

TEST_F(MainLoopTest, TestModeStartsOnTheTestScreen) {
    Run(50);
    g_runtime.settings.test_mode = 1053;
    SaveSettings();
    PowerOn();
    EXPECT_EQ(g_runtime.ScreenState, kScreenTest);
    EXPECT_NE(host->log.find("firstLight 4\n"), std::string::npos);
}

// Keep-alives are counted through the stand command stub's absence: the
// scheduler records the due time it sets.
TEST_F(MainLoopTest, KeepAliveFollowsItsDueTimeOnlyWithATestMode) {
    Run(50);
    EXPECT_EQ(g_runtime.keepalive_due_ms, 3050u + 500u);
    Run(1000);
    EXPECT_EQ(g_runtime.keepalive_due_ms, 3550u);  // test mode OFF: never sent

    g_runtime.settings.test_mode = 1053;
    SaveSettings();
    PowerOn();  // at 4050, with its own 3 s splash
    const uint32_t poweredOn = host->TickCountMs();
    EXPECT_EQ(g_runtime.keepalive_due_ms, poweredOn + 500);
    // The first tick strictly later than the due time sends and re-arms.
    std::vector<uint32_t> dues;
    for (int i = 0; i < 40; ++i) {
        Run(50);
        if (dues.empty() || dues.back() != g_runtime.keepalive_due_ms) dues.push_back(g_runtime.keepalive_due_ms);
    }
    ASSERT_GE(dues.size(), 3u);
    for (size_t i = 1; i < dues.size(); ++i) {
        EXPECT_GT(dues[i], dues[i - 1] + 500 - 1);
        EXPECT_LE(dues[i], dues[i - 1] + 550);
    }
}

TEST_F(MainLoopTest, WhileOffOnlyThePortIsPolled) {
    PowerOnWithRecorders();
    g_runtime.device_off = 1;
    for (int bit : {kKeyLeft, kKeyRight, kKeyBottom}) {
        PressAt(bit);
        Run(200);
        host->SetButton(false);
        Run(100);
    }
    EXPECT_TRUE(calls.list.empty());
    EXPECT_EQ(g_runtime.device_off, 1);
    EXPECT_EQ(LcdGetPixel(160, 120), LcdColourRgb(kDarkGrey));
    EXPECT_NE(host->log.find("port val:fe\n"), std::string::npos);  // left key
    EXPECT_NE(host->log.find("port val:ff\n"), std::string::npos);
}

TEST_F(MainLoopTest, HoldingThePowerKeySwitchesOffAndItTakesAFreshPressToSwitchOn) {
    Run(50);
    PressAt(kKeyMiddle);
    Run(3000);
    EXPECT_EQ(g_runtime.device_off, 0);  // 3 s from the press not yet passed at the tick
    Run(150);
    EXPECT_EQ(g_runtime.device_off, 1);
    // The key is still down: the gauge stays off.
    Run(1000);
    EXPECT_EQ(g_runtime.device_off, 1);
    host->SetButton(false);
    Run(100);
    EXPECT_EQ(g_runtime.device_off, 1);
    PressAt(kKeyMiddle);
    Run(50);
    EXPECT_EQ(g_runtime.device_off, 0);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    // PowerOn started the key machines afresh; the held key does not switch
    // the gauge off again at once.
    Run(500);
    EXPECT_EQ(g_runtime.device_off, 0);
}

TEST_F(MainLoopTest, PowerOffSavesTheSettings) {
    Run(50);
    g_runtime.settings.mode = 1015;
    PressAt(kKeyMiddle);
    Run(3200);
    ASSERT_EQ(g_runtime.device_off, 1);
    const auto bytes = ReadBytes(DataFile(kSettingsFileName));
    ASSERT_EQ(bytes.size(), sizeof(SettingsRecord));
    int32_t mode = 0;
    std::memcpy(&mode, bytes.data() + offsetof(SettingsRecord, mode), 4);
    EXPECT_EQ(mode, 1015);
}

TEST_F(MainLoopTest, WipedDisplayRunsPowerOnAgain) {
    Run(3200);
    g_runtime.settings.mode = 1014;  // not saved: the reload brings the file's value back
    host->RepaintPicture();
    Run(50);
    EXPECT_EQ(g_runtime.settings.mode, 1013);
    EXPECT_NE(LcdGetPixel(5, 5), host->PictureOwnPixel(377, 303));
}

}  // namespace
}  // namespace gztest
