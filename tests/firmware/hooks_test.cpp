// The hooks through which a lower firmware folder reaches a higher one
// (runtime/hooks.h), and the table of screens the top layer gives the
// scheduler: both filled at every reset.
#include "firmware/app/screen_table.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/info_screen.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/test_modes.h"
#include "firmware/stand/test_screen.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class HooksTest : public FirmwareTest {};

// The hooks are cleared first, so a filled hook can only come from the reset.
TEST_F(HooksTest, TheResetFillsEveryHookWithTheFunctionThatServesIt) {
    g_runtime.hooks = UpwardHooks{};
    ResetFirmware();
    const UpwardHooks& h = g_runtime.hooks;
    EXPECT_EQ(h.startScreen, &StartScreen);
    EXPECT_EQ(h.openMemoryScreen, &openMemoryScreen);
    EXPECT_EQ(h.showInfoScreen, &showInfoScreen);
    EXPECT_EQ(h.standForce, &SnapshotStandForce);
    EXPECT_EQ(h.standTravel, &SnapshotStandTravel);
    EXPECT_EQ(h.restartStandLinkWatch, &RestartStandLinkWatch);
    EXPECT_EQ(h.drawStartStopSymbol, &drawStartStopSymbol);
    EXPECT_EQ(h.standStartStopAction, &StandStartStopAction);
    EXPECT_EQ(h.standReturnAction, &StandReturnAction);
    // This hook is checked only to differ from the value an empty UpwardHooks holds.
    EXPECT_NE(h.zeroStandForce, UpwardHooks{}.zeroStandForce);
    EXPECT_EQ(g_runtime.ScreenTable, kScreenTable);
}

TEST_F(HooksTest, TheZeroHookSendsTheStandItsZeroCommand) {
    g_runtime.hooks.zeroStandForce();
    // Calling the hook must queue a stand command whose code is kStandZeroForce.
    const std::vector<StandCommand> sent = RecentStandCommands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().code, static_cast<uint32_t>(kStandZeroForce));
}

TEST_F(HooksTest, StartScreenTakesTheTestScreenOrElseTheMainScreen) {
    const struct {
        int32_t asked;
        int32_t shown;
    } cases[] = {{kScreenTest, kScreenTest}, {kScreenMain, kScreenMain}, {kScreenMenu, kScreenMain}};
    for (const auto& c : cases) {
        // The state is set to the info screen before each case, so every case must move it.
        // kScreenMenu is not taken and falls back to kScreenMain.
        g_runtime.ScreenState = kScreenInfo;
        StartScreen(c.asked);
        EXPECT_EQ(g_runtime.ScreenState, c.shown) << c.asked;
    }
}

TEST_F(HooksTest, AHookNotFilledDoesNothing) {
    // A default UpwardHooks is safe to call. Its actions do nothing, its readings return 0, the
    // screen stays unchanged and no stand command is sent.
    const UpwardHooks h;
    g_runtime.ScreenState = kScreenInfo;
    h.startScreen(kScreenTest);
    h.openMemoryScreen();
    h.showInfoScreen(1);
    h.zeroStandForce();
    h.restartStandLinkWatch();
    h.drawStartStopSymbol();
    h.standStartStopAction();
    h.standReturnAction();
    EXPECT_EQ(h.standForce(), 0.0f);
    EXPECT_EQ(h.standTravel(), 0.0f);
    EXPECT_EQ(g_runtime.ScreenState, kScreenInfo);
    EXPECT_TRUE(RecentStandCommands().empty());
}

}  // namespace
}  // namespace gztest
