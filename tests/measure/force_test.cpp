/*
 * Tests force acquisition. SliderCount turns a slider position into a converter count, and
 * CountsToNewtons scales counts by the tension or compression factor. Each ForceTick reads the
 * host slider into g_measure.force: current, tare-adjusted net, and the capacity-clipped and net
 * peaks. It also runs overload entry and exit with hysteresis. ZeroReading tares only within ten
 * percent of capacity, and RestartPeaksAt resets the peaks to a given force. The fixture selects
 * cell 5, whose capacity the tests treat as 500 N, and sets the overload thresholds before any
 * tick.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace {

struct CountCase {
    int32_t position;
    int32_t count;
};

// The slider's arithmetic, worked out step by step with its exact widths.
constexpr CountCase kCountCases[] = {
    {13500, 174697}, {5, 0}, {6, 12}, {4, -13}, {-13500, -174763}, {-1258, -16351},
};

TEST(SliderCount, FollowsTheConverterArithmetic) {
    for (const CountCase& c : kCountCases) {
        EXPECT_EQ(SliderCount(c.position), c.count) << "p = " << c.position;
    }
}

TEST(SliderCount, IsMonotonicOverTheWholeTravel) {
    // Across the full travel from -13500 to 13500, the count must never fall as the position
    // rises.
    for (int32_t p = -13500; p < 13500; ++p) {
        ASSERT_LE(SliderCount(p), SliderCount(p + 1)) << "p = " << p;
    }
}

class ForceTest : public gztest::FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        SetDefaults(ResolutionNewtons());
        g_measure.g_cell_id = 5;
        SetCountFactors(5);
        // Overload is entered above 550 N and left below 375 N on the 500 N cell.
        g_measure.overloadEnter = CapacityNewtons() * 1.1f;
        g_measure.overloadLeave = CapacityNewtons() * 0.75f;
    }
    // One tick of acquisition with the slider at p.
    void TickAt(int32_t p) {
        host->SetSlider(p);
        ForceTick();
    }
};

TEST_F(ForceTest, CountsUseTheFactorOfTheirSign) {
    // Positive counts use the tension factor and negative counts use the compression factor: 10
    // gives 20, and -10 gives -30.
    g_measure.tension_factor = 2.0f;
    g_measure.compression_factor = 3.0f;
    EXPECT_EQ(CountsToNewtons(10), 20.0f);
    EXPECT_EQ(CountsToNewtons(-10), -30.0f);
    EXPECT_EQ(CountsToNewtons(0), 0.0f);
}

TEST_F(ForceTest, SliderAtFiveIsZeroForce) {
    TickAt(5);
    EXPECT_EQ(g_measure.force.current, 0.0f);
    EXPECT_EQ(g_measure.force.net, 0.0f);
}

TEST_F(ForceTest, SliderPositionNewtonsMatchesTheTick) {
    for (int32_t p : {13500, 2000, 6, -1258, -13500}) {
        TickAt(p);
        EXPECT_EQ(g_measure.force.current, SliderPositionNewtons(p)) << "p = " << p;
        // After SetCountFactors(5), each count is worth 3.5351e-03 N. For example, 13500 gives
        // 174697 counts, about 617.6 N.
        EXPECT_EQ(g_measure.force.current, static_cast<float>(SliderCount(p)) * 3.5351e-03f);
    }
}

TEST_F(ForceTest, PeaksFollowTheExtremesAndStayWithinTheCapacity) {
    TickAt(2000);
    TickAt(-3000);
    TickAt(100);
    EXPECT_EQ(g_measure.force.peakTens, SliderPositionNewtons(2000));
    EXPECT_EQ(g_measure.force.peakComp, SliderPositionNewtons(-3000));
    EXPECT_EQ(g_measure.force.current, SliderPositionNewtons(100));

    // A tare of -5 makes net equal current - 5. Peaks are clipped to ±500, while the net peaks
    // carry the offset: 495 and -505.
    g_measure.force.tareOffset = -5.0f;
    TickAt(13500);  // about 617.6 N on a 500 N cell
    EXPECT_GT(g_measure.force.current, 600.0f);
    EXPECT_EQ(g_measure.force.peakTens, 500.0f);
    EXPECT_EQ(g_measure.force.netPeakTens, 495.0f);
    EXPECT_FLOAT_EQ(g_measure.force.net, g_measure.force.current - 5.0f);
    TickAt(-13500);
    EXPECT_EQ(g_measure.force.peakComp, -500.0f);
    EXPECT_EQ(g_measure.force.netPeakComp, -505.0f);
}

TEST_F(ForceTest, OverloadEntersAbove110PercentAndLeavesBelow75) {
    // About 617.6 N is above 550, so overload is entered and counted once.
    TickAt(13500);
    EXPECT_NEAR(g_measure.force.current, 174697 * 3.5351e-03, 1e-3);
    EXPECT_EQ(g_measure.overloadActive, 1);
    EXPECT_EQ(g_measure.overloadCount, 1u);
    TickAt(13400);  // still beyond: counted once only
    EXPECT_EQ(g_measure.overloadCount, 1u);
    // 400 N lies between 375 and 550, so overload holds. At 370 N it ends.
    TickAt(SliderPositionForForce(400.0f));
    EXPECT_EQ(g_measure.overloadActive, 1) << "between 75 % and 110 % the state holds";
    TickAt(SliderPositionForForce(370.0f));
    EXPECT_EQ(g_measure.overloadActive, 0);
    TickAt(-13500);  // compression counts as well
    EXPECT_EQ(g_measure.overloadActive, 1);
    EXPECT_EQ(g_measure.overloadCount, 2u);
}

TEST_F(ForceTest, ZeroWithinTenPercentTaresAndRestartsPeaks) {
    TickAt(5000);
    // 49 N is within ten percent of 500 N (50 N), so zeroing is allowed.
    TickAt(SliderPositionForForce(49.0f));
    const float current = g_measure.force.current;
    ASSERT_NEAR(current, 49.0f, 0.03f);  // one slider step is about 0.04 N
    ASSERT_TRUE(ZeroReading());
    EXPECT_EQ(g_measure.force.tareOffset, -current);
    TickAt(SliderPositionForForce(49.0f));
    EXPECT_EQ(g_measure.force.net, 0.0f);
    EXPECT_EQ(g_measure.force.peakTens, current) << "peaks restart from the next tick's force";
    EXPECT_EQ(g_measure.force.peakComp, current);
}

TEST_F(ForceTest, ZeroBeyondTenPercentIsRefused) {
    // 51 N is beyond the 50 N limit. The refusal must leave both the tare and slider_highest as
    // they were.
    TickAt(SliderPositionForForce(51.0f));
    g_measure.force.tareOffset = 1.5f;
    const int32_t highest = g_measure.slider_highest;
    EXPECT_FALSE(ZeroReading());
    EXPECT_EQ(g_measure.force.tareOffset, 1.5f);
    EXPECT_EQ(g_measure.slider_highest, highest);
    TickAt(SliderPositionForForce(-51.0f));
    EXPECT_FALSE(ZeroReading());
}

TEST_F(ForceTest, PeaksRestartAtAForceAndFollowFromThere) {
    for (float start : {20.0f, -7.5f, 0.0f}) {
        // The two ticks first widen the peaks to -40 and 45, so the restart has something to undo.
        TickAt(SliderPositionForForce(-40.0f));
        TickAt(SliderPositionForForce(45.0f));
        RestartPeaksAt(start);
        TickAt(SliderPositionForForce(start + 3.0f));
        // The tolerances allow for slider steps of about 0.04 N.
        EXPECT_NEAR(g_measure.force.peakComp, start, 0.004f);
        EXPECT_NEAR(g_measure.force.peakTens, start + 3.0f, 0.05f);
        TickAt(SliderPositionForForce(start - 2.0f));
        EXPECT_NEAR(g_measure.force.peakComp, start - 2.0f, 0.05f);
    }
}

TEST_F(ForceTest, TestModeTakesTheStandAndKeepsItsPeaksThroughAZero) {
    // Selects the test mode that the following comment describes.
    g_runtime.settings.test_mode = 1053;
    g_measure.force.peakTens = 20.0f;
    g_measure.force.peakComp = -4.0f;
    TickAt(2000);
    // The stand snapshot reads zero until the stand link exists: the peaks
    // keep their extremes, and `current` ends the tick with the slider's force.
    EXPECT_EQ(g_measure.force.net, 0.0f);
    EXPECT_EQ(g_measure.force.netPeakTens, 20.0f);
    EXPECT_EQ(g_measure.force.netPeakComp, -4.0f);
    EXPECT_EQ(g_measure.force.current, SliderPositionNewtons(2000));
    // With current at zero, the zero is within range and succeeds.
    g_measure.force.current = 0.0f;
    EXPECT_TRUE(ZeroReading());
    EXPECT_EQ(g_measure.force.tareOffset, 0.0f) << "the stand zeroes itself in a test mode";
    TickAt(2000);
    EXPECT_EQ(g_measure.force.peakTens, 20.0f);
}

}  // namespace
