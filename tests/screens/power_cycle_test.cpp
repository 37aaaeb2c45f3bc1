// Switching the gauge off from any screen and on again gives a live main
// screen: no flag of the screen that was left behind may keep the main
// screen's work stopped or the keys remapped.
#include <string>
#include <vector>

#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/main_screen.h"
#include "screens/screen_fixture.h"

namespace gztest {
namespace {

struct CycleCase {
    const char* from;
    bool flipped;
    std::vector<int> keys;  // clicked from the main screen to get there
    int32_t screen;
};

// The value editor is SETTINGS / FILTER: six rows down, into SETTINGS, two
// rows down, edit (the menu shows upright, so the keys are the same with
// the display flipped).
const std::vector<int> kToEditor = {kKeyMiddle, kKeyBottom, kKeyBottom, kKeyBottom, kKeyBottom, kKeyBottom,
                                    kKeyBottom, kKeyRight,  kKeyBottom, kKeyBottom, kKeyRight};

class PowerCycleTest : public ScreenTest {};

TEST_F(PowerCycleTest, EveryScreenComesBackAsALiveMainScreen) {
    const CycleCase cases[] = {
        {"main", false, {}, kScreenMain},
        {"menu", false, {kKeyMiddle}, kScreenMenu},
        {"editor", false, kToEditor, kScreenEditor},
        {"main", true, {}, kScreenMain},
        {"menu", true, {kKeyMiddle}, kScreenMenu},
        {"editor", true, kToEditor, kScreenEditor},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.flipped ? " flipped" : ""));
        ResetFirmware();
        PowerOnWith([&](SettingsRecord& s) { s.display_flipped = c.flipped ? 1 : 0; });
        for (int key : c.keys) Click(key);
        ASSERT_EQ(g_runtime.ScreenState, c.screen);
        PowerOff();  // what the held power key or auto-off on battery does
        Tick();
        ASSERT_EQ(g_runtime.device_off, 1);
        Click(kKeyMiddle);  // the power key
        ASSERT_EQ(g_runtime.device_off, 0);
        EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
        EXPECT_EQ(g_runtime.menu_open, 0);
        EXPECT_EQ(g_runtime.modal_screen_open, 0);
        SetForce(100.0f);
        for (int i = 0; i < 5; ++i) Tick();
        EXPECT_NE(FieldText(kFieldMain).find("100.00"), std::string::npos)
            << "reading: '" << FieldText(kFieldMain) << "'";
    }
}

}  // namespace
}  // namespace gztest
