/*
 * Tests the reading memory end to end: the statistics summary, storing, removing and clearing
 * readings, and the memory screen's views, cursor, delete and leave keys. The fixture writes a
 * memory file and a reading count, powers the firmware on over them, and afterwards checks the
 * files rather than g_runtime.memory, so each test shows what a power cycle would keep. Views
 * follow reading kinds; the tests check which views open, which are skipped and where the cursor
 * may stand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/measure/memory_store.h"
#include "firmware/screens/screens_state.h"
#include "screens/screen_fixture.h"

namespace gztest {
namespace {

// Records are built as first value, second value, kind.
constexpr MemoryRecord Plain(float f) { return {f, 0.0f, kReadingForce}; }
constexpr MemoryRecord Tested(float f, float mm) { return {f, mm, kReadingTest}; }
constexpr MemoryRecord CofPair(float s, float k) { return {s, k, kReadingCof}; }

class MemoryScreenTest : public ScreenTest {
protected:
    // Powers on (again) over the data memory an earlier run left behind.
    void PowerOnWithReadings(const std::vector<MemoryRecord>& readings,
                             const std::function<void(SettingsRecord&)>& change = {}) {
        host->RepaintPicture();  // the next tick powers on afresh
        // Sized to the whole in-RAM memory and zero-filled, so slots past the given readings read
        // as zero.
        std::vector<uint8_t> bytes(sizeof g_runtime.memory, 0);
        if (!readings.empty()) {  // data() of an empty vector may be null
            std::memcpy(bytes.data(), readings.data(), readings.size() * sizeof(MemoryRecord));
        }
        WriteBytes(DataFile(kMemoryFileName), bytes);
        // The count is set first and change runs after it, so a case can still override
        // memory_count.
        PowerOnWith([&](SettingsRecord& s) {
            s.memory_count = static_cast<int32_t>(readings.size());
            if (change) change(s);
        });
    }
    // What the files say, not what memory holds.
    MemoryRecord FileSlot(int slot) const {
        // Reads the file afresh on every call and copies the bytes at slot times the record size.
        const std::vector<uint8_t> bytes = ReadBytes(DataFile(kMemoryFileName));
        MemoryRecord r{};
        std::memcpy(&r, bytes.data() + slot * sizeof r, sizeof r);
        return r;
    }
    int32_t FileCount() const {
        // Relies on the settings file holding a SettingsRecord image, reading memory_count at its
        // offset.
        const std::vector<uint8_t> bytes = ReadBytes(DataFile(kSettingsFileName));
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + offsetof(SettingsRecord, memory_count), sizeof count);
        return count;
    }
    std::vector<float> FileFirstValues() const {
        std::vector<float> values;
        for (int i = 0; i < FileCount(); ++i) values.push_back(FileSlot(i).firstValue);
        return values;
    }
    static std::string Marker() {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>(g_screens.memory.viewMarker[i]);
        return s;
    }
    const MemoryScreenState& m = g_screens.memory;
};

struct SummaryCase {
    std::vector<float> values;
    MemoryStatistics want;
};

// Deviation divides by the count: for 2,4,4,4,5,5,7,9 the mean is 5, squared deviations add to 32,
// 32/8 is 4, giving 2. One reading has zero range and deviation; none gives all zeros.
TEST(MemoryStatisticsTest, SummaryInSinglePrecision) {
    const float root = std::sqrt(98.0f / 3.0f);
    const SummaryCase cases[] = {
        // The extreme farthest from zero comes first.
        {{3.0f, -8.0f, 5.0f}, {-8.0f, 5.0f, 13.0f, 0.0f, root}},
        {{4.0f}, {4.0f, 4.0f, 0.0f, 4.0f, 0.0f}},
        {{2.0f, 4.0f, 4.0f, 4.0f, 5.0f, 5.0f, 7.0f, 9.0f}, {9.0f, 2.0f, 7.0f, 5.0f, 2.0f}},
        {{}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const SummaryCase& c : cases) {
        const MemoryStatistics s = SummariseReadings(c.values.data(), static_cast<int32_t>(c.values.size()));
        EXPECT_EQ(s.max, c.want.max) << c.values.size();
        EXPECT_EQ(s.min, c.want.min);
        EXPECT_EQ(s.range, c.want.range);
        EXPECT_EQ(s.mean, c.want.mean);
        EXPECT_FLOAT_EQ(s.deviation, c.want.deviation);
    }
}

// Deviation is rounded to the cell's 0.001 step, so 5.71548 shows as 5.715; field 4 of the
// statistics block holds it.
TEST_F(MemoryScreenTest, StatisticsOfTheForceViewInTheUnitOfTheView) {
    PowerOnWithReadings({Plain(3.0f), Plain(-8.0f), Plain(5.0f)});
    g_measure.g_cell_id = 0;  // N in steps of 0.001
    openMemoryScreen();
    ASSERT_EQ(g_runtime.ScreenState, kScreenMemory);
    EXPECT_EQ(m.memoryView, 1);
    EXPECT_EQ(m.Statistics.max, -8.0f);
    EXPECT_EQ(m.Statistics.min, 5.0f);
    EXPECT_EQ(m.Statistics.range, 13.0f);
    EXPECT_EQ(m.Statistics.mean, 0.0f);
    EXPECT_EQ(m.Statistics.deviation, RoundToResolution(std::sqrt(98.0f / 3.0f), 0.001f));
    EXPECT_EQ(FieldText(kFieldStatistics), "~#8.000");
    EXPECT_EQ(FieldText(kFieldStatistics + 4), "##5.715");
}

TEST_F(MemoryScreenTest, DistanceRangeInInchesWithoutMetricUnits) {
    // Unit 1003 turns metric units off; both readings are tests, so opening lands on view 2 and
    // the end position leads to view 3.
    PowerOnWithReadings({Tested(10.0f, 25.4f), Tested(20.0f, 50.8f)}, [](SettingsRecord& s) { s.unit = 1003; });
    ASSERT_EQ(g_runtime.settings.metric_units, 0);
    openMemoryScreen();
    ASSERT_EQ(m.memoryView, 2);
    Click(kKeyBottom);  // the end position
    Click(kKeyRight);   // view 3: the distances
    ASSERT_EQ(m.memoryView, 3);
    // The range is converted to inches, 25.4 mm giving 1.0, while max keeps the stored
    // millimetres.
    EXPECT_FLOAT_EQ(m.Statistics.range, 1.0f);
    EXPECT_FLOAT_EQ(m.Statistics.max, 50.8f) << "the field converts the extremes";
}

struct CapacityCase {
    uint8_t model;
    int capacity;
};

TEST_F(MemoryScreenTest, FullMemoryDropsItsOldestReadingWrittenOnce) {
    // Model 0 holds 99 readings and model 1 holds 50.
    for (const CapacityCase c : {CapacityCase{0, 99}, CapacityCase{1, 50}}) {
        PowerOnWithReadings({});
        g_runtime.model = c.model;
        for (int i = 1; i <= c.capacity; ++i) storeReading(static_cast<float>(i), 0.0f, kReadingForce);
        EXPECT_EQ(FileCount(), c.capacity);
        // Clearing the write log means the check below sees only the overflowing store's writes,
        // memory file before settings file.
        host->writes.clear();
        storeReading(1000.0f, 0.0f, kReadingForce);
        EXPECT_EQ(FileCount(), c.capacity) << "the count stays at the capacity";
        EXPECT_EQ(FileSlot(0).firstValue, 2.0f) << "the first reading went";
        EXPECT_EQ(FileSlot(c.capacity - 2).firstValue, static_cast<float>(c.capacity));
        EXPECT_EQ(FileSlot(c.capacity - 1).firstValue, 1000.0f);
        const std::vector<std::string> once = {kMemoryFileName, kSettingsFileName};
        EXPECT_EQ(host->writes, once) << "the shifted memory is written whole, once";
    }
}

// An earlier run's readings are in the file; the first SAVE of this run
// must add to them, not write over them with an unread memory.
TEST_F(MemoryScreenTest, ReadingsOfAnEarlierRunSurviveTheFirstStore) {
    PowerOnWithReadings({Plain(1.0f), Tested(2.0f, 3.0f), CofPair(0.5f, 0.25f)});
    // The new reading must land after the three read from the file, slot 2 keeping its CoF kind.
    std::memset(g_runtime.memory, 0, sizeof g_runtime.memory);  // whatever memory holds, the file counts
    storeReading(9.0f, 0.0f, kReadingForce);
    EXPECT_EQ(FileFirstValues(), (std::vector<float>{1.0f, 2.0f, 0.5f, 9.0f}));
    EXPECT_EQ(FileSlot(2).readingKind, kReadingCof);
}

TEST_F(MemoryScreenTest, EveryChangeOfTheCountReachesTheSettingsFile) {
    PowerOnWith();
    storeReading(1.0f, 0.0f, kReadingForce);
    storeReading(2.0f, 0.0f, kReadingForce);
    EXPECT_EQ(FileCount(), 2);
    // Removing slot 0 shifts 2.0 down and writes a count of 1; removing slot 1 then fails, and
    // clearMemory zeroes the count and the first slot in the files.
    ASSERT_TRUE(RemoveReading(0));
    EXPECT_EQ(FileCount(), 1);
    EXPECT_EQ(FileSlot(0).firstValue, 2.0f);
    EXPECT_FALSE(RemoveReading(1)) << "beyond the stored readings";
    storeReading(3.0f, 0.0f, kReadingForce);
    clearMemory();
    EXPECT_EQ(FileCount(), 0);
    EXPECT_EQ(FileSlot(0).firstValue, 0.0f);
}

TEST_F(MemoryScreenTest, DeletingTheOnlyCofReadingMovesToTheNextView) {
    // The newest reading is CoF, so the screen opens on view 4; the right key deletes it and the
    // screen wraps to view 1 rather than closing.
    PowerOnWithReadings({Plain(1.0f), Tested(2.0f, 3.0f), CofPair(0.5f, 0.25f)});
    openMemoryScreen();
    ASSERT_EQ(m.memoryView, 4);
    EXPECT_EQ(Marker(), "Cs->");
    Click(kKeyRight);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMemory);
    EXPECT_EQ(m.memoryView, 1) << "views 5 has no reading left; view 1 has";
    EXPECT_EQ(m.memoryViewKind, kReadingForce);
    EXPECT_EQ(FileCount(), 2);
}

TEST_F(MemoryScreenTest, DeletingTheLastReadingLeavesTheScreen) {
    // STATS opens the screen modally; deleting its only reading must both return to main and clear
    // modal_screen_open.
    PowerOnWithReadings({Plain(1.0f)}, [](SettingsRecord& s) { s.softkey2_action = kActionStats; });
    Click(kKeyRight);  // STATS
    ASSERT_EQ(g_runtime.ScreenState, kScreenMemory);
    EXPECT_EQ(g_runtime.modal_screen_open, 1);
    Click(kKeyRight);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(g_runtime.modal_screen_open, 0);
    EXPECT_EQ(FileCount(), 0);
}

struct EndCase {
    std::vector<MemoryRecord> readings;
    bool endPosition;
};

TEST_F(MemoryScreenTest, EndPositionAndMarkerOnlyWithATestOrCofReading) {
    // Only with a test or CoF reading stored can the cursor step past the last force reading to
    // the end position, index count, which shows the L -> marker and hides the delete label. One
    // up press then stands on a reading again, the marker on the row below the cursor.
    const EndCase cases[] = {
        {{Plain(1.0f), Plain(2.0f)}, false},
        {{Tested(5.0f, 1.0f), Plain(1.0f), Plain(2.0f)}, true},
        {{CofPair(0.1f, 0.2f), Plain(1.0f), Plain(2.0f)}, true},
    };
    for (const EndCase& c : cases) {
        PowerOnWithReadings(c.readings);
        openMemoryScreen();
        ASSERT_EQ(m.memoryView, 1);
        const int32_t count = static_cast<int32_t>(c.readings.size());
        Click(kKeyBottom);
        Click(kKeyBottom);
        EXPECT_EQ(m.memoryCursor, c.endPosition ? count : count - 1);
        EXPECT_EQ(m.deleteLabelShown, !c.endPosition);
        EXPECT_EQ(FieldText(kFieldListValues + kMemoryCursorRow), c.endPosition ? "L ->" : "+##2.00");
        Click(kKeyMiddle);  // back on the last reading, or the one before it
        EXPECT_EQ(m.memoryCursor, c.endPosition ? count - 1 : count - 2);
        EXPECT_TRUE(m.deleteLabelShown);
        for (int r = 0; r < kMemoryListRows; ++r) {
            const bool marker = c.endPosition && r == kMemoryCursorRow + 1;
            EXPECT_EQ(FieldText(kFieldListValues + r) == "L ->", marker) << r;
        }
        leaveMemoryScreen();
    }
}

TEST_F(MemoryScreenTest, RightKeyAtTheEndStepsThroughTheViewsThatHaveReadings) {
    // One down press from the newest force reading reaches the end position at 2; each right press
    // there moves to the next view with readings, 2 and 3, then back to 1.
    PowerOnWithReadings({Tested(5.0f, 1.0f), Plain(1.0f)});
    openMemoryScreen();
    Click(kKeyBottom);
    ASSERT_EQ(m.memoryCursor, 2);
    std::vector<int32_t> views;
    std::vector<std::string> markers;
    for (int i = 0; i < 3; ++i) {
        Click(kKeyRight);
        views.push_back(m.memoryView);
        markers.push_back(Marker());
    }
    EXPECT_EQ(views, (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(markers, (std::vector<std::string>{"Lt->", "Dt->", "L ->"}));
    EXPECT_EQ(FileCount(), 2) << "nothing deleted";
}

TEST_F(MemoryScreenTest, UpStopsAtTheFirstReadingOfTheKind) {
    // List numbers are 1-based slot positions, so the test reading in slot 2 leaves a gap between
    // #1 and #3.
    PowerOnWithReadings({Plain(1.0f), Tested(5.0f, 1.0f), Plain(2.0f), Plain(3.0f)});
    openMemoryScreen();
    for (int i = 0; i < 4; ++i) Click(kKeyMiddle);
    EXPECT_EQ(m.memoryCursor, 0);
    EXPECT_EQ(FieldText(kFieldListNumbers + kMemoryCursorRow), "#1");
    EXPECT_EQ(FieldText(kFieldListNumbers + kMemoryCursorRow + 1), "#3") << "the test reading is not listed";
}

// After a delete the cursor may stand on a reading of another kind; the
// next delete must remove the reading the cursor row shows.
TEST_F(MemoryScreenTest, DeleteRemovesTheReadingTheCursorRowShows) {
    // After the 2.0 in slot 2 is deleted the cursor lands on 0, showing #1; the second delete must
    // take that 1.0, not the CoF reading now in slot 1, which leaves only view 4.
    PowerOnWithReadings({Plain(1.0f), CofPair(0.5f, 0.25f), Plain(2.0f)});
    openMemoryScreen();
    ASSERT_EQ(m.memoryCursor, 2);
    Click(kKeyRight);  // deletes 2.0
    EXPECT_EQ(m.memoryCursor, 0);
    EXPECT_EQ(FieldText(kFieldListNumbers + kMemoryCursorRow), "#1");
    Click(kKeyRight);  // deletes 1.0, the reading shown
    ASSERT_EQ(FileCount(), 1);
    EXPECT_EQ(FileSlot(0).readingKind, kReadingCof);
    EXPECT_EQ(m.memoryView, 4);
}

TEST_F(MemoryScreenTest, FlippedTheLeftKeyDeletesAndTheRightKeyLeaves) {
    PowerOnWithReadings({Plain(1.0f), Plain(2.0f)}, [](SettingsRecord& s) { s.display_flipped = 1; });
    openMemoryScreen();
    Click(kKeyLeft);
    EXPECT_EQ(FileCount(), 1);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMemory);
    Click(kKeyRight);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
}

TEST_F(MemoryScreenTest, LeavingReturnsToTheScreenItWasOpenedFrom) {
    // returnScreenState records the screen current at opening; leaving sets menu_open again only
    // for the menu.
    const int32_t openers[] = {kScreenMain, kScreenMenu, kScreenTest};
    for (int32_t opener : openers) {
        PowerOnWithReadings({Plain(1.0f)});
        g_runtime.ScreenState = opener;
        openMemoryScreen();
        EXPECT_EQ(m.returnScreenState, opener);
        Click(kKeyLeft);
        EXPECT_EQ(g_runtime.ScreenState, opener);
        EXPECT_EQ(g_runtime.menu_open, opener == kScreenMenu ? 1 : 0);
        g_runtime.menu_open = 0;
    }
}

// A crafted memory: kinds no view shows, a count beyond the capacity, and
// values that are not numbers. Everything stays in bounds, nothing hangs,
// and looking at it leaves the file as it is.
TEST_F(MemoryScreenTest, CraftedMemoryIsShownWithinBoundsAndKeptAsItIs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every slot starts with kind 7, which no view counts; only slots 3 and 98 count as force and
    // slot 50 as test, whatever their NaN or infinite values.
    std::vector<MemoryRecord> readings(kMemorySlots, MemoryRecord{7.0f, 7.0f, 7});
    readings[3] = Plain(nan);
    readings[50] = MemoryRecord{inf, -inf, 0x101};  // reads as kind 1
    readings[98] = Plain(-inf);
    PowerOnWithReadings(readings, [](SettingsRecord& s) { s.memory_count = 100000; });
    const std::vector<uint8_t> before = ReadBytes(DataFile(kMemoryFileName));
    openMemoryScreen();
    ASSERT_EQ(g_runtime.ScreenState, kScreenMemory);
    EXPECT_EQ(m.kindCounts[kReadingForce], 2);
    EXPECT_EQ(m.kindCounts[kReadingTest], 1);
    EXPECT_EQ(m.kindCounts[kReadingCof], 0);
    // Presses past both ends and right at the end position must keep the cursor in range and leave
    // the file bytes identical.
    for (int key : {kKeyMiddle, kKeyMiddle, kKeyMiddle, kKeyBottom, kKeyBottom, kKeyBottom, kKeyBottom}) Click(key);
    Click(kKeyRight);  // the end position: the next view
    EXPECT_EQ(m.memoryView, 2);
    EXPECT_EQ(ReadBytes(DataFile(kMemoryFileName)), before);
    EXPECT_GE(m.memoryCursor, 0);
    EXPECT_LE(m.memoryCursor, MemorySlotCount());
}

TEST_F(MemoryScreenTest, ReadingsNoViewShowsNeverHoldTheScreen) {
    // With the newest reading of kind 9 the screen closes at once; with a force reading added,
    // deleting it leaves only kind 9 and the screen closes too, one reading still counted.
    PowerOnWithReadings({MemoryRecord{1.0f, 0.0f, 9}});
    openMemoryScreen();
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain) << "the newest reading is of no view";
    PowerOnWithReadings({MemoryRecord{1.0f, 0.0f, 9}, Plain(2.0f)});
    openMemoryScreen();
    ASSERT_EQ(g_runtime.ScreenState, kScreenMemory);
    Click(kKeyRight);  // deletes the only reading a view shows
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(FileCount(), 1);
}

}  // namespace
}  // namespace gztest
