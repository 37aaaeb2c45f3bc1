// The simulated device: the load cell and the Bluetooth module that power-on
// reads are what the user chose in the lists.
#include <cstring>
#include <ostream>
#include <string>

#include "firmware/measure/measure_state.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/host_startup.h"
#include "host/config/config_file.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Each test starts from a reset host configuration and a host started with no controls or timer,
// then runs 3100 ms so the first power-on and its splash are over before the test body.
class SimulatedDeviceTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        // Resetting before StartHost makes both lists start on their first rows (capacity row 5,
        // model 0) whatever an earlier test chose.
        gzhost::ResetHostConfig();
        gzhost::StartHost(dataDir, gzhost::StartupSteps{});
        Run(3100);  // the first power-on and its splash
    }
    void TearDown() override {
        // Reset again so this test's choices do not reach the next test.
        gzhost::ResetHostConfig();
        FirmwareTest::TearDown();
    }
    // The power key held off, then pressed on again, and the splash.
    void PowerOffAndOn() {
        // Holding the middle key for 3600 ms switches the gauge off, and the assertion checks
        // that; a 100 ms press switches it on again, and the 4000 ms run covers the splash. A
        // failed ASSERT here leaves only this helper, not the calling test.
        host->SetCursor(KeyCentre(kKeyMiddle).x, KeyCentre(kKeyMiddle).y);
        host->SetButton(true);
        Run(3600);
        host->SetButton(false);
        Run(50);
        ASSERT_EQ(g_runtime.device_off, 1);
        host->SetButton(true);
        Run(100);
        host->SetButton(false);
        Run(4000);
        ASSERT_EQ(g_runtime.device_off, 0);
    }
};

// With no choice made, device parameter 12 holds the row (5) and parameters 11 and 7 hold 0, the
// Bluetooth module is there, and nothing waits for a power-on.
TEST_F(SimulatedDeviceTest, TheFirstRowsAreTheDeviceOfEveryEarlierRun) {
    // Row 5 and GZA, with its module, as the gauge always started.
    EXPECT_EQ(host->DeviceParameter(12), 5);
    EXPECT_EQ(host->DeviceParameter(11), 0);
    EXPECT_EQ(host->DeviceParameter(7), 0);
    EXPECT_TRUE(host->BluetoothModulePresent());
    EXPECT_EQ(g_measure.g_cell_id, 5);
    EXPECT_EQ(g_runtime.model, 0);
    EXPECT_STREQ(g_runtime.bt_address, "112233AABBCC");
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, 550.0f);
    EXPECT_FALSE(host->CapacityAwaitsPowerOn());
    EXPECT_FALSE(host->ModelAwaitsPowerOn());
}

// One row and model picked in the lists, with the overload threshold the next power-on must load;
// model 0 is named GZA in the test names.
struct Choice {
    int row;
    int model;
    float overloadEnter;  // from the power-on after the choice
};

void PrintTo(const Choice& c, std::ostream* os) { *os << "row " << c.row << " model " << c.model; }

class SimulatedDeviceChoice : public SimulatedDeviceTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(SimulatedDeviceChoice, APowerOnKeepsTheChoiceAndTakesItsThresholds) {
    const Choice c = GetParam();
    const float before = g_measure.overloadEnter;
    host->ChooseCapacity(c.row);
    host->ChooseModel(c.model);
    // At once: the cell and the model; the thresholds wait for power-on.
    EXPECT_EQ(g_measure.g_cell_id, c.row);
    EXPECT_EQ(g_runtime.model, c.model);
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, before);
    // A choice waits for power-on only when it differs from the default: row 5 or model 0 awaits
    // nothing.
    EXPECT_EQ(host->CapacityAwaitsPowerOn(), c.row != 5);
    EXPECT_EQ(host->ModelAwaitsPowerOn(), c.model != 0);

    PowerOffAndOn();
    EXPECT_EQ(g_measure.g_cell_id, c.row);
    EXPECT_EQ(g_runtime.model, c.model);
    // Only model 0 keeps the Bluetooth module and its address; model 1 reports none, and the log's
    // btExists line says the same.
    EXPECT_EQ(g_runtime.bt_present, c.model == 0 ? 1 : 0);
    EXPECT_STREQ(g_runtime.bt_address, c.model == 0 ? "112233AABBCC" : "");
    EXPECT_FLOAT_EQ(g_measure.overloadEnter, c.overloadEnter);
    EXPECT_FALSE(host->CapacityAwaitsPowerOn());
    EXPECT_FALSE(host->ModelAwaitsPowerOn());
    EXPECT_NE(host->log.find("btExists " + std::to_string(c.model == 0 ? 1 : 0) + "\n"), std::string::npos);
}

// For example, Choice{0, 1, 11.0f} runs as Row0GZB; Choice{5, 1, 550.0f} keeps the default
// threshold, so only the model awaits power-on.
INSTANTIATE_TEST_SUITE_P(Rows, SimulatedDeviceChoice,
                         ::testing::Values(Choice{6, 0, 1100.0f}, Choice{6, 1, 1100.0f}, Choice{0, 1, 11.0f},
                                           Choice{7, 0, 2750.0f}, Choice{5, 1, 550.0f}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             return "Row" + std::to_string(info.param.row) + (info.param.model == 0 ? "GZA" : "GZB");
                         });

// Rows -1, 8 and 100 leave parameter 12 at 5, and models -1 and 2 leave the module in place; the
// firmware's cell and model keep their defaults too.
TEST_F(SimulatedDeviceTest, ChoicesOutsideTheListsChangeNothing) {
    for (int row : {-1, 8, 100}) {
        host->ChooseCapacity(row);
        EXPECT_EQ(host->DeviceParameter(12), 5) << row;
    }
    for (int model : {-1, 2}) {
        host->ChooseModel(model);
        EXPECT_TRUE(host->BluetoothModulePresent()) << model;
    }
    EXPECT_EQ(g_measure.g_cell_id, 5);
    EXPECT_EQ(g_runtime.model, 0);
}

// Going back to rows 5 and 0 before any power-on clears both waits.
TEST_F(SimulatedDeviceTest, ChoosingBackBeforePowerOnAwaitsNothing) {
    host->ChooseCapacity(2);
    host->ChooseModel(1);
    host->ChooseCapacity(5);
    host->ChooseModel(0);
    EXPECT_FALSE(host->CapacityAwaitsPowerOn());
    EXPECT_FALSE(host->ModelAwaitsPowerOn());
}

}  // namespace
}  // namespace gztest
