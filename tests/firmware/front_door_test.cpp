// The front door (firmware/firmware.h): what a host may do to the gauge and
// learn from it.
#include <string>

#include "firmware/firmware.h"
#include "firmware/app/screen_table.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/screens_state.h"
#include "firmware/widgets/widgets_state.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class FrontDoorTest : public FirmwareTest {};

// The centre is each area's top-left corner plus half its size, with integer halving: an area at x
// 10 and width 5 gives x 12. KeyAt must find this same key there, so no other key's area may claim
// that point first.
TEST_F(FrontDoorTest, EachKeysCentreIsTheCentreOfItsAreaAndFindsThatKey) {
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyRegion& r = kKeyRegions[key];
        const platform::ClientPoint c = KeyCentre(key);
        EXPECT_EQ(c.x, r.x + r.width / 2) << key;
        EXPECT_EQ(c.y, r.y + r.height / 2) << key;
        EXPECT_EQ(KeyAt(c), key);
    }
}

TEST_F(FrontDoorTest, NoKeyOutsideTheAreasOrBeyondTheFour) {
    // The face's top-left corner lies in no key area. KeyAt answers -1 for a point that finds no
    // key.
    EXPECT_EQ(KeyAt({0, 0}), -1);
    const KeyRegion& left = kKeyRegions[kKeyLeft];
    EXPECT_EQ(KeyAt({left.x - 1, left.y}), -1);
    EXPECT_EQ(KeyAt({left.x, left.y}), kKeyLeft);  // edges belong to the key
    // An index outside 0 to kKeyCount - 1 gives a centre with x of -1. That point finds no key, so
    // pressing a "centre" of a key that does not exist never reaches a real key.
    EXPECT_EQ(KeyCentre(-1).x, -1);
    EXPECT_EQ(KeyCentre(kKeyCount).x, -1);
    EXPECT_EQ(KeyAt(KeyCentre(kKeyCount)), -1);
}

// In every capacity row, turning a position into newtons and back must return the same position.
// This is checked at both ends of travel, on both sides of zero, and at 5 and 6, where position 5
// is zero force.
TEST_F(FrontDoorTest, PositionForAForceGivesBackThePositionOfThatForce) {
    for (int row = 0; row < kCapacityRows; ++row) {
        SelectCapacityRow(row);
        for (int32_t p : {platform::kSliderMin, -1258, -1, 5, 6, 777, platform::kSliderMax}) {
            EXPECT_EQ(SliderPositionForForce(SliderPositionNewtons(p)), p) << "row " << row << " p " << p;
        }
    }
}

TEST_F(FrontDoorTest, PositionForAForceBeyondTheTravelIsItsEnd) {
    SelectCapacityRow(5);
    // A force far past the row's range stops at the slider's end instead of going beyond it.
    EXPECT_EQ(SliderPositionForForce(1e5f), platform::kSliderMax);
    EXPECT_EQ(SliderPositionForForce(-1e5f), platform::kSliderMin);
    EXPECT_EQ(SliderPositionForForce(0.0f), 5);  // position 5 is zero force
}

TEST_F(FrontDoorTest, ACapacityRowSetsTheCellAndBothFactorsAndIsLogged) {
    for (int row : {0, 3, 7}) {
        // The factors are zeroed first, so an equal value afterwards proves SelectCapacityRow
        // wrote them.
        g_measure.tension_factor = 0.0f;
        g_measure.compression_factor = 0.0f;
        host->log.clear();
        SelectCapacityRow(row);
        EXPECT_EQ(g_measure.g_cell_id, row);
        EXPECT_EQ(g_measure.tension_factor, NewtonsPerCountTable[row]);
        EXPECT_EQ(g_measure.compression_factor, NewtonsPerCountTable[row]);
        // rfind from position 0 returns 0 only when the log starts with "cur_sel:ROW,range:".
        // Clearing the log above makes this the first thing written.
        EXPECT_EQ(host->log.rfind("cur_sel:" + std::to_string(row) + ",range:", 0), 0u) << host->log;
        // The resolution comes from the row's newton column, offset by kResolutionColumn.
        EXPECT_EQ(ResolutionNewtons(), kCapacityTable[row][kResolutionColumn + kUnitN]);
    }
}

TEST_F(FrontDoorTest, SelectionsOutsideTheirListsChangeNothing) {
    // Known good values are set first, so any change made by a rejected index would show in the
    // checks.
    SelectCapacityRow(2);
    SelectModel(1);
    SelectUnitColumn(3);
    host->log.clear();
    for (int wrong : {-1, 8, 1000}) {
        SelectCapacityRow(wrong);
        SelectModel(wrong);
        SelectUnitColumn(wrong);
    }
    // Model 2 and unit column 6 are also outside their lists. Model stays 1 and unit stays 3.
    SelectModel(2);
    SelectUnitColumn(6);
    EXPECT_EQ(g_measure.g_cell_id, 2);
    EXPECT_EQ(g_measure.tension_factor, NewtonsPerCountTable[2]);
    EXPECT_EQ(g_runtime.model, 1);
    EXPECT_EQ(g_measure.g_unit, 3);
    // A rejected selection writes nothing to the log.
    EXPECT_EQ(host->log, "");
}

TEST_F(FrontDoorTest, ModelAndUnitColumnAreTaken) {
    SelectModel(0);
    EXPECT_EQ(g_runtime.model, 0);
    SelectModel(1);
    EXPECT_EQ(g_runtime.model, 1);
    for (int column = 0; column <= 5; ++column) {
        SelectUnitColumn(column);
        EXPECT_EQ(g_measure.g_unit, column);
    }
}

TEST_F(FrontDoorTest, TheFirstTickFindsTheBarePictureAndPowersOn) {
    // The first tick sees the bare picture and runs the power-on. Its splash advances the host
    // clock to 3000 ms.
    FirmwareTimerTick();
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(host->TickCountMs(), 3000u);  // the splash held the clock
    EXPECT_NE(host->log.find("firstLight 5\n"), std::string::npos);
    host->log.clear();
    // The display now holds a drawn picture, so no second "firstLight" is logged.
    FirmwareTimerTick();  // the display is drawn: no second power-on
    EXPECT_EQ(host->log.find("firstLight"), std::string::npos);
}

TEST_F(FrontDoorTest, TheSnapshotCopiesTheStateItShows) {
    Run(50);
    g_runtime.menu_open = 1;
    g_runtime.settings.memory_count = 2;
    g_runtime.memory[0] = MemoryRecord{1.5f, 2.5f, 1};
    g_runtime.memory[1] = MemoryRecord{-3.0f, 0.0f, 0};
    // This slot is past memory_count, so the snapshot's count of 2 excludes it.
    g_runtime.memory[2] = MemoryRecord{9.0f, 9.0f, 2};  // not in use
    g_measure.force.net = 12.25f;
    g_measure.overloadCount = 7;
    g_menu.nav.highlightId = 1001;
    g_screens.average.cofKinetic = 0.5f;
    g_widgets.tensionMarkerX = 201;

    const FirmwareSnapshot s = TakeSnapshot();
    EXPECT_EQ(s.screen, kScreenMain);
    EXPECT_EQ(s.model, g_runtime.model);
    EXPECT_EQ(s.menuOpen, 1);
    EXPECT_EQ(s.capacityRow, g_measure.g_cell_id);
    EXPECT_EQ(s.force.net, 12.25f);
    EXPECT_EQ(s.overloadCount, 7u);
    EXPECT_EQ(s.settings.memory_count, 2);
    ASSERT_EQ(s.memoryCount, 2);
    EXPECT_EQ(s.memory[0].secondValue, 2.5f);
    EXPECT_EQ(s.memory[1].firstValue, -3.0f);
    EXPECT_EQ(s.highlightId, 1001u);
    EXPECT_EQ(s.kineticFriction, 0.5f);
    EXPECT_EQ(s.tensionMarkerX, 201);

    // A copy: later changes do not reach it.
    g_measure.force.net = 0.0f;
    EXPECT_EQ(s.force.net, 12.25f);
}

TEST_F(FrontDoorTest, ResetGivesEverySubsystemItsStartState) {
    Run(50);
    // One change is made in each subsystem's state: measure, menu, screens and runtime. The reset
    // must undo each of them.
    g_measure.CapacityTable[5][kUnitUser] = 123.0f;
    g_menu.text.textOffset[3] = 99;
    g_screens.average.averageCount = 4;
    g_runtime.keypad.key_port = 0x0F;
    ResetFirmware();
    EXPECT_EQ(g_measure.CapacityTable, kCapacityTable);
    EXPECT_EQ(g_menu.text.textOffset[3], 0u);
    EXPECT_EQ(g_screens.average.averageCount, 0);
    // The reset sets the keypad port to 0xFF.
    EXPECT_EQ(g_runtime.keypad.key_port, 0xFF);
    EXPECT_EQ(g_runtime.ScreenTable, kScreenTable);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
}

}  // namespace
}  // namespace gztest
