// Scenarios run in the window: inputs reach the window's controls, `close`
// closes it, a failed check ends the run, and a user's close stops a wait.
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <sstream>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "host/common/scenario.h"
#include "host/qt/window_scenario.h"
#include "window_fixture.h"

namespace gztest {
namespace {

// Parses under the name "test.gzs", which later prefixes failure messages as "test.gzs:<line>:". A
// parse error fails the test through EXPECT_EQ, not ASSERT, so the test still runs whatever
// commands were parsed.
std::vector<gzhost::ScenarioCommand> Parse(const std::string& text) {
    std::istringstream in(text);
    gzhost::ParseResult parsed = gzhost::ParseScenario(in, "test.gzs");
    EXPECT_EQ(parsed.error, "");
    return parsed.commands;
}

TEST_F(WindowTest, ScenarioDrivesTheControlsAndCloseClosesTheWindow) {
    ShowUnscaled();
    // The script sets the slider to 2000, picks capacity index 3, checks model and cell, holds the
    // mouse down at 450,630, then closes. That point lies inside the left key, so the port below
    // still reads 0xFE after the run.
    const auto result = gzhost::RunWindowScenario(*window, *host,
                                                  Parse("slider 2000\ncell 3\nmodel GZB\n"
                                                        "expect model 1\nexpect g_cell_id 3\n"
                                                        "mouse 450 630 down\nclose\n"),
                                                  "test.gzs");
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(window->Slider()->value(), 2000);
    EXPECT_EQ(host->SliderPosition(), 2000);
    EXPECT_EQ(window->CapacityList()->currentIndex(), 3);
    EXPECT_EQ(PortNow(), 0xFE);  // the left key, held by the script
    EXPECT_TRUE(window->IsClosed());
    // Closing through the script left a non-empty ini file in the fixture's directory.
    EXPECT_FALSE(ReadFile(dir + "/Rezidudu.ini").empty());
}

TEST_F(WindowTest, ScenarioWithoutCloseLeavesTheWindowOpen) {
    ShowUnscaled();
    // With no `close` line the run returns closed == false and leaves the window shown.
    const auto result = gzhost::RunWindowScenario(*window, *host, Parse("model GZB\n"), "test.gzs");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.closed);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, FailedCheckEndsTheScenarioAndClosesTheWindow) {
    ShowUnscaled();
    // The check comes before `cell 2`, so it fails against the fixture's cell 5. The run stops
    // there with status 1, so `cell 2` never runs.
    const auto result = gzhost::RunWindowScenario(*window, *host, Parse("expect g_cell_id 2\ncell 2\n"), "test.gzs");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message.rfind("test.gzs:1: expect g_cell_id", 0), 0u) << result.message;
    EXPECT_EQ(g_measure.g_cell_id, 5);  // nothing after the failed line ran
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(WindowTest, WaitsLetTheTimerRunTheFirmware) {
    ShowUnscaled();
    // Ticking lets the window's timer run the firmware while the scenario waits. `own` is the
    // picture's pixel inside the display before any tick, compared after the wait.
    window->SetTicking(true);
    const uint32_t own = host->PictureOwnPixel(platform::kDisplayLeft + 5, platform::kDisplayTop + 5);
    const auto result = gzhost::RunWindowScenario(*window, *host, Parse("wait 300\n"), "test.gzs");
    EXPECT_EQ(result.status, 0);
    // The first tick found the bare picture and powered the gauge on.
    EXPECT_NE(host->GetFacePixel(platform::kDisplayLeft + 5, platform::kDisplayTop + 5), own);
}

TEST_F(WindowTest, WaitLineGivesUpAfterItsTime) {
    ShowUnscaled();
    // With nothing sent, the 60 ms wait for "NEVER" fails with status 1. A line output before the
    // second run still satisfies its wait.
    const auto result = gzhost::RunWindowScenario(*window, *host, Parse("wait-line NEVER 60\n"), "test.gzs");
    EXPECT_EQ(result.status, 1);
    host->DataOutput("  12.34 N\r\n");
    const auto found = gzhost::RunWindowScenario(*window, *host, Parse("wait-line 12.34 60\n"), "test.gzs");
    EXPECT_EQ(found.status, 0) << found.message;
}

TEST_F(WindowTest, ClosingTheWindowDuringAWaitEndsTheScenarioQuietly) {
    ShowUnscaled();
    // The timer closes the window 30 ms into a 60 s wait. The run reports closed with status 0, so
    // a user's close ends the wait without counting as a failure.
    QTimer::singleShot(30, window.get(), [this] { window->close(); });
    const auto result = gzhost::RunWindowScenario(*window, *host, Parse("wait 60000\nexpect model 1\n"), "test.gzs");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.closed);
    EXPECT_TRUE(window->IsClosed());
}

}  // namespace
}  // namespace gztest
