// The menu walked as a user walks it: mouse clicks on the key areas, read by
// the keypad on the 50 ms tick, from the main screen; then the settings file
// and a power cycle show what was kept.
#include <gtest/gtest.h>

#include <cstring>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/runtime_state.h"
#include "menu/menu_fixture.h"

namespace gztest {
namespace {

class MenuWalkTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        SaveSettings();  // the defaults, so that power-on has a file to load
        Run(100);        // power-on, then the main screen
        ASSERT_EQ(g_runtime.ScreenState, kScreenMain);
    }
    // Holds the key down for ms, then lets it go.
    void Press(int key, uint32_t ms) {
        const platform::ClientPoint centre = KeyCentre(key);
        host->SetCursor(centre.x, centre.y);
        host->SetButton(true);
        Run(ms);
        host->SetButton(false);
        Run(50);
    }
    void Click(int key) { Press(key, 100); }
    void Clicks(int key, int times) {
        for (int i = 0; i < times; ++i) Click(key);
    }
    SettingsRecord FileSettings() const {
        const std::vector<uint8_t> bytes = ReadBytes(DataFile(kSettingsFileName));
        SettingsRecord r{};
        EXPECT_EQ(bytes.size(), sizeof r);
        if (bytes.size() == sizeof r) std::memcpy(&r, bytes.data(), sizeof r);
        return r;
    }
};

TEST_F(MenuWalkTest, ChoicesReachTheFileWhenTheMenuIsLeftFromTheTop) {
    Click(kKeyMiddle);  // the main screen opens the menu
    ASSERT_EQ(g_runtime.ScreenState, kScreenMenu);
    Click(kKeyRight);  // MODE
    Clicks(kKeyBottom, 2);
    Click(kKeyLeft);  // PK TENS
    Click(kKeyBottom);
    Click(kKeyRight);  // UNITS
    Click(kKeyMiddle);
    Click(kKeyLeft);  // lbf
    EXPECT_EQ(g_runtime.settings.mode, 1015);
    EXPECT_EQ(g_runtime.settings.unit, 1003);
    EXPECT_EQ(FileSettings().unit, 1004) << "nothing is saved while the menu is open";

    Click(kKeyLeft);  // leave from the top
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    const SettingsRecord saved = FileSettings();
    EXPECT_EQ(saved.mode, 1015);
    EXPECT_EQ(saved.unit, 1003);
    EXPECT_EQ(saved.metric_units, 0);

    // The next power-on starts from the file.
    g_runtime.settings.unit = 1004;
    PowerOn();
    EXPECT_EQ(g_runtime.settings.unit, 1003);
    EXPECT_EQ(g_measure.g_unit, kUnitLbf);
}

TEST_F(MenuWalkTest, HeldKeysDoNotRepeatInTheMenu) {
    Click(kKeyMiddle);
    Press(kKeyBottom, 2000);
    EXPECT_EQ(g_menu.nav.highlightId, 1001u) << "one press, one step";
    EXPECT_EQ(g_runtime.device_off, 0);
}

}  // namespace
}  // namespace gztest
