// The one start-up path both hosts run (host_startup.h).
#include <string>

#include "firmware/measure/measure_state.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/host_startup.h"
#include "host/config/config_file.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Each test runs on a reset host configuration, so StartHost never reads choices left by an
// earlier test.
class StartupTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        gzhost::ResetHostConfig();
    }
    void TearDown() override {
        gzhost::ResetHostConfig();
        FirmwareTest::TearDown();
    }
    // Returns where text first appears in the host log; a missing text fails here and returns
    // npos, so any ordering check that needs it as the earlier position fails too.
    size_t At(const std::string& text) const {
        const size_t at = host->log.find(text);
        EXPECT_NE(at, std::string::npos) << text << " missing from:\n" << host->log;
        return at;
    }
};

TEST_F(StartupTest, StepsRunInTheOrderOfTheWindowsCreation) {
    gzhost::StartupSteps steps;
    steps.showControls = [this] { host->log += "[controls]\n"; };
    steps.startTimer = [this] { host->log += "[timer]\n"; };
    // Model 1 is set before start-up so that finding model 0 afterwards shows the model list's
    // first row was applied.
    g_runtime.model = 1;
    gzhost::StartHost(dataDir, steps);

    const size_t font = At("ReadCombinedFontToRam a\n");
    const size_t created = At("case WM_INITDIALOG:\n");
    const size_t controls = At("[controls]\n");
    const size_t lists = At("cur_sel:5,range:");
    const size_t timer = At("[timer]\n");
    const size_t config = At("g_force_fs_mvpv,");
    EXPECT_LT(font, created);
    EXPECT_LT(created, controls);
    EXPECT_LT(controls, lists);
    EXPECT_LT(lists, timer);
    EXPECT_LT(timer, config);

    // The lists' first rows are the firmware's too.
    EXPECT_EQ(g_measure.g_cell_id, 5);
    EXPECT_EQ(g_runtime.model, 0);
    // The configuration file was written back at once.
    EXPECT_FALSE(ReadBytes(DataFile("Rezidudu.ini")).empty());
}

// Empty steps mean no control or timer callbacks, yet the dialog is created, the lists are filled
// and the configuration is still written.
TEST_F(StartupTest, AHostWithoutControlsOrTimerStartsAsWell) {
    gzhost::StartHost(dataDir, gzhost::StartupSteps{});
    At("case WM_INITDIALOG:\n");
    At("cur_sel:5,range:");
    EXPECT_FALSE(ReadBytes(DataFile("Rezidudu.ini")).empty());
}

}  // namespace
}  // namespace gztest
