/*
 * Checks the info screen: the capacity line built for a load cell row, the about and Bluetooth
 * pages opened through the menu, how each key acts on them in both display orientations, and the
 * power-on splash compared pixel for pixel with stored pictures. Each test sets g_measure and
 * g_runtime fields directly, calls a firmware entry point, then reads the screen state or the
 * fixture host's display pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/info_screen.h"
#include "firmware/screens/screens_state.h"
#include "screens/screen_fixture.h"
#include "support/ref_picture.h"

namespace gztest {
namespace {

namespace fs = std::filesystem;

// References are read from the source tree; the build tree directory is handed to
// ExpectMatchesReference as the place for the pictures actually drawn.
const fs::path kRefDir = fs::path(GZ_SOURCE_DIR) / "tests/screens/ref";
const fs::path kActualDir = fs::path(GZ_BINARY_DIR) / "screens_ref_actual";

// Narrows each UTF-16 unit to one char, so only ASCII text comes out intact; it stops at the first
// zero unit, so the buffer must be terminated.
std::string Ascii(const char16_t* text) {
    std::string s;
    for (const char16_t* p = text; *p != 0; ++p) s += static_cast<char>(*p);
    return s;
}

using InfoScreenTest = ScreenTest;

TEST_F(InfoScreenTest, CapacityLineInWholeNewtonsAndPounds) {
    const struct {
        int32_t row;
        const char* line;
    } cases[] = {{0, "10 N | 2 lb"}, {5, "500 N | 100 lb"}, {7, "2500 N | 500 lb"}};
    for (const auto& c : cases) {
        g_measure.g_cell_id = c.row;
        char16_t line[kCapacityLineCapacity];
        CapacityLine(line);
        EXPECT_EQ(Ascii(line), c.line);
    }
}

// Opened from the menu as the menu opens it, with the menu left behind.
class InfoPageTest : public ScreenTest {
protected:
    void Open(int page) {
        PowerOnWith();
        EnterMenu();
        // Clearing the flag here lets the next test see menu_open return to 1 only because a key
        // went back to the menu.
        g_runtime.menu_open = 0;
        showInfoScreen(page);
    }
};

TEST_F(InfoPageTest, RightKeyShowsTheBatteryLinesAgainAndAgain) {
    Open(kInfoAboutRequest);
    ASSERT_EQ(g_runtime.ScreenState, kScreenInfo);
    EXPECT_EQ(g_screens.info.infoPage, kInfoPageAbout);
    // Whole pixel vectors are compared: the first right press must change the picture and the
    // second must leave it identical, so the battery view repeats instead of moving on.
    const auto page = host->DisplayPixels();
    Click(kKeyRight);
    const auto battery = host->DisplayPixels();
    EXPECT_NE(battery, page);
    Click(kKeyRight);
    EXPECT_EQ(host->DisplayPixels(), battery);
    EXPECT_EQ(g_runtime.ScreenState, kScreenInfo);
}

TEST_F(InfoPageTest, EveryOtherKeyGoesBackToTheMenu) {
    for (int key : {kKeyLeft, kKeyMiddle, kKeyBottom}) {
        Open(kInfoBluetoothRequest);
        EXPECT_EQ(g_screens.info.infoPage, kInfoPageBluetooth);
        Click(key);
        EXPECT_EQ(g_runtime.ScreenState, kScreenMenu) << key;
        EXPECT_EQ(g_runtime.menu_open, 1);
        // Marks the picture for a fresh power-on at the next Open.
        host->RepaintPicture();
    }
}

TEST_F(InfoPageTest, FlippedTheLeftKeyShowsTheBatteryAndTheRightKeyLeaves) {
    PowerOnWith([](SettingsRecord& s) { s.display_flipped = 1; });
    showInfoScreen(kInfoAboutRequest);
    const auto page = host->DisplayPixels();
    Click(kKeyLeft);
    EXPECT_EQ(g_runtime.ScreenState, kScreenInfo);
    EXPECT_NE(host->DisplayPixels(), page);
    Click(kKeyRight);
    EXPECT_NE(g_runtime.ScreenState, kScreenInfo);
}

// The splash: what power-on shows, on the two models and the smallest and
// largest load cells, and the logo drawn in its parts.
struct SplashCase {
    const char* name;
    int variant;
    uint8_t model;
    int32_t row;
};

class SplashTest : public ScreenTest, public testing::WithParamInterface<SplashCase> {};

TEST_P(SplashTest, MatchesItsReferencePicture) {
    const SplashCase& c = GetParam();
    PowerOnWith();
    g_runtime.model = c.model;
    g_measure.g_cell_id = c.row;
    const uint32_t start = host->TickCountMs();
    drawSplash(c.variant);
    // Elapsed time comes from the host's tick clock, so drawSplash itself must hold for the 3000
    // ms.
    EXPECT_GE(host->TickCountMs() - start, 3000u) << "the splash stays for three seconds";
    ExpectMatchesReference(host->DisplayPixels(), kLcdWidth, kLcdHeight, kRefDir / (std::string(c.name) + ".png"),
                           kActualDir);
}

// Each name serves both as the test name and as the stem of its reference PNG.
INSTANTIATE_TEST_SUITE_P(Splash, SplashTest,
                         testing::Values(SplashCase{"splash_gza_row5", 3, 0, 5}, SplashCase{"splash_gza_row0", 3, 0, 0},
                                         SplashCase{"splash_gzb_row7", 3, 1, 7},
                                         SplashCase{"splash_parts", 4, 0, 5}),
                         [](const testing::TestParamInfo<SplashCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gztest
