// gzstand's simulated stand: the crosshead driven by the gauge's commands
// against a spring sample, and the limit bits each test ends with.
#include "tools/gzstand/stand_sim.h"

#include <gtest/gtest.h>

namespace gztest {
namespace {

using gzstand::SampleOptions;
using gzstand::StandSim;

// Builds a command with the given code; arguments left out stay 0, which the commands below that
// take no arguments rely on.
StandCommand Command(uint32_t code, float a1 = 0.0f, float a2 = 0.0f, float a3 = 0.0f) {
    StandCommand c;
    c.code = code;
    c.arg1 = a1;
    c.arg2 = a2;
    c.arg3 = a3;
    return c;
}

// Runs the stand in 50 ms steps until it stops (at most a minute).
void RunUntilIdle(StandSim& stand) {
    // Stops as soon as the stand reports no motion, so a stand that never stops leaves the
    // following expectations to fail rather than hanging the test.
    for (int i = 0; i < 1200 && stand.Moving(); ++i) stand.Advance(0.05);
}

// Only stiffness and break force are set; every other sample option keeps its default, which the
// quiet stand below shows carries no noise.
SampleOptions Spring(double stiffness, double breakForce) {
    SampleOptions o;
    o.stiffness = stiffness;
    o.breakForce = breakForce;
    return o;
}

TEST(StandSim, LoadTestStopsAtTheTargetLoad) {
    StandSim stand(Spring(10.0, 100.0));
    stand.Command(Command(kStandLoadRun, 50.0f, 0.0f, 600.0f));  // 10 mm/s
    // 600 mm/min is 10 mm/s, so 0.25 s moves 2.5 mm, and a stiffness of 10 gives 10 × 2.5 = 25 N,
    // still under the 50 N target, hence no limit bit yet.
    stand.Advance(0.25);
    EXPECT_NEAR(stand.Travel(), 2.5, 1e-9);
    EXPECT_NEAR(stand.Force(), 25.0, 1e-9);
    EXPECT_EQ(stand.Limit(), 0u);
    RunUntilIdle(stand);
    // The stand stops exactly at the target, 50 N / 10 = 5 mm, with no overshoot from the last
    // step.
    EXPECT_DOUBLE_EQ(stand.Force(), 50.0);
    EXPECT_DOUBLE_EQ(stand.Travel(), 5.0);
    EXPECT_EQ(stand.Limit(), kLimitLoad);
    const StreamMessage m = stand.Message();
    EXPECT_EQ(m.kind, 2u);
    EXPECT_EQ(m.force, 50.0f);
    EXPECT_EQ(m.limit, 0xC0u);
    EXPECT_TRUE(StandReady(m.status));
}

TEST(StandSim, DistTestSetsTheBitOfItsDirection) {
    StandSim stand(Spring(2.0, 1000.0));
    // A positive target moves in tension at 1200 mm/min; the spring gives 2 × 12 = 24 N at the
    // end.
    stand.Command(Command(kStandMoveTo, 12.0f, 1200.0f));
    RunUntilIdle(stand);
    EXPECT_DOUBLE_EQ(stand.Travel(), 12.0);
    EXPECT_DOUBLE_EQ(stand.Force(), 24.0);
    EXPECT_EQ(stand.Limit(), kLimitDistTens);
    stand.Command(Command(kStandSequenceBegin));
    EXPECT_EQ(stand.Limit(), 0u) << "a new sequence forgets the last end";
    stand.Command(Command(kStandMoveTo, -3.0f, 1200.0f));
    RunUntilIdle(stand);
    EXPECT_DOUBLE_EQ(stand.Travel(), -3.0);
    EXPECT_EQ(stand.Limit(), kLimitDistComp);
}

TEST(StandSim, BreakTestEndsWhenTheForceHasDroppedAfterTheMinimum) {
    StandSim stand(Spring(10.0, 80.0));
    stand.Command(Command(kStandBreakDrop, 50.0f));
    stand.Command(Command(kStandMinBreak, 20.0f));
    // Each 50 ms step at 10 mm/s moves 0.5 mm, 5 N on this spring, so the last force seen while
    // moving lies in (-80, -75].
    stand.Command(Command(kStandBreakRun, 1.0f, 600.0f));  // compression
    double lowest = 0.0;
    for (int i = 0; i < 1200 && stand.Moving(); ++i) {
        stand.Advance(0.05);
        // Only forces seen while still moving count, so the reading taken after the break does not
        // enter the minimum.
        if (stand.Moving()) lowest = std::min(lowest, stand.Force());
    }
    EXPECT_TRUE(stand.Broken());
    EXPECT_LE(lowest, -75.0);
    EXPECT_GT(lowest, -80.0) << "the sample broke at 80 N";
    EXPECT_EQ(stand.Limit(), kLimitBreak);
    EXPECT_LT(stand.Travel(), 0.0);
    // The next test gets a new sample.
    stand.Command(Command(kStandLoadRun, 30.0f, 0.0f, 600.0f));
    EXPECT_FALSE(stand.Broken());
}

TEST(StandSim, ZeroesStopAndReturn) {
    StandSim stand(Spring(10.0, 1000.0));
    stand.Command(Command(kStandMoveTo, 4.0f, 600.0f));
    RunUntilIdle(stand);
    stand.Command(Command(kStandZeroForce));
    stand.Command(Command(kStandZeroTravel));
    EXPECT_DOUBLE_EQ(stand.Force(), 0.0);
    EXPECT_DOUBLE_EQ(stand.Travel(), 0.0);
    stand.Command(Command(kStandMoveTo, 10.0f, 600.0f));
    // At 600 mm/min, 0.1 s moves 1 mm before the stop; the further second of time must add
    // nothing.
    stand.Advance(0.1);
    stand.Command(Command(kStandManualStop));
    stand.Advance(1.0);
    EXPECT_FALSE(stand.Moving());
    EXPECT_NEAR(stand.Travel(), 1.0, 1e-9);
    // The return: back to travel 0 at 1000 mm/min.
    stand.Command(Command(kStandMoveTo, 0.0f, 1000.0f));
    RunUntilIdle(stand);
    EXPECT_DOUBLE_EQ(stand.Travel(), 0.0);
}

TEST(StandSim, NotReadyAndNoise) {
    SampleOptions noisy = Spring(10.0, 100.0);
    // Noise of 0.5 bounds each force reading at rest to ±0.5 N, and over 20 messages at least one
    // must differ from 0.
    noisy.noise = 0.5;
    StandSim stand(noisy);
    stand.SetReady(false);
    bool varied = false;
    for (int i = 0; i < 20; ++i) {
        const StreamMessage m = stand.Message();
        EXPECT_FALSE(StandReady(m.status));
        EXPECT_LE(std::abs(m.force), 0.5f);
        varied = varied || m.force != 0.0f;
    }
    EXPECT_TRUE(varied);
    StandSim quiet(Spring(10.0, 100.0));
    EXPECT_EQ(quiet.Message().force, 0.0f) << "no noise unless asked";
}

}  // namespace
}  // namespace gztest
