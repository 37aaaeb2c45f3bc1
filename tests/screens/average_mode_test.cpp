/*
 * Tests the average mode of the main screen as a state machine. It starts idle after power-on, and
 * the zero key arms it into waiting for the start force or straight into the initial delay. From
 * there it runs and then shows a result. Each test powers on through PowerOnAverage, then drives
 * force with SetForce and time with Tick, Run and Click. It checks g_screens.average, the main
 * screen's layout and blink flags, g_measure's force values and display fields, and the sounds
 * requested. The timings below show that one Tick advances the clock by 50 ms.
 */
#include <gtest/gtest.h>

#include "firmware/measure/measure_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/screens_state.h"
#include "screens/screen_fixture.h"

namespace gztest {
namespace {

class AverageModeTest : public ScreenTest {
protected:
    // Average mode and a 250 ms tone are set first, so change can override either.
    void PowerOnAverage(const std::function<void(SettingsRecord&)>& change = {}) {
        PowerOnWith([&](SettingsRecord& s) {
            s.mode = kModeAverage;
            s.average_sound_ms = 250;
            if (change) change(s);
        });
    }
    // The zero key, pressed with no force on the gauge: the tick that sees
    // the key arms the run. The key goes up at the next tick.
    void Arm() {
        const platform::ClientPoint centre = KeyCentre(kKeyBottom);
        host->SetCursor(centre.x, centre.y);
        host->SetButton(true);
        Tick();
        host->SetButton(false);
    }
    // Ticks until the average state changes or ms have passed; the time taken.
    uint32_t RunUntilStateChanges(uint32_t ms) {
        const uint8_t state = g_screens.average.AverageState;
        const uint32_t start = host->TickCountMs();
        while (g_screens.average.AverageState == state && host->TickCountMs() - start < ms) Tick();
        // Unsigned subtraction keeps the elapsed time right across a clock wrap.
        return host->TickCountMs() - start;
    }
};

TEST_F(AverageModeTest, StartMainScreenLeavesTheModeIdle) {
    PowerOnAverage();
    EXPECT_EQ(g_screens.average.AverageState, kAverageIdle);
    EXPECT_EQ(g_screens.main.PeakPanelLayout, 1);
    EXPECT_EQ(g_measure.display_fields[kFieldMain].palette, kPaletteGrey);
}

TEST_F(AverageModeTest, AZeroStartForceStartsInTheTickOfTheZero) {
    PowerOnAverage();
    // With a zero start force there is nothing to wait for. The arming tick goes straight to the
    // delay, with no blinking and layout 2.
    Arm();
    EXPECT_EQ(g_screens.average.AverageState, kAverageDelay);
    EXPECT_FALSE(g_screens.main.blinkActive);
    EXPECT_EQ(g_screens.main.PeakPanelLayout, 2);
    Tick();
    EXPECT_EQ(g_screens.average.AverageState, kAverageRunning) << "no delay: averaging starts on the next tick";
}

TEST_F(AverageModeTest, WaitsBlinkingForTheStartForce) {
    PowerOnAverage([](SettingsRecord& s) { s.average_start_force = 20.0f; });
    Arm();
    EXPECT_EQ(g_screens.average.AverageState, kAverageWaiting);
    EXPECT_TRUE(g_screens.main.blinkActive);
    EXPECT_EQ(g_measure.force.average, 20.0f) << "the main value shows the start force";
    int changes = 0;
    bool visible = g_screens.main.blinkVisible;
    // 20 ticks of 50 ms make one second, or five 200 ms blink phases. The visibility flips four or
    // five times, depending on where the phases fall.
    for (int i = 0; i < 20; ++i) {
        Tick();
        changes += g_screens.main.blinkVisible != visible;
        visible = g_screens.main.blinkVisible;
    }
    EXPECT_GE(changes, 4) << "200 ms phases over one second";
    EXPECT_LE(changes, 5);
    // 19 is below the start force of 20, so the mode keeps waiting. 21 reaches it in one tick.
    SetForce(19.0f);
    Run(500);
    EXPECT_EQ(g_screens.average.AverageState, kAverageWaiting);
    SetForce(21.0f);
    Tick();
    EXPECT_EQ(g_screens.average.AverageState, kAverageDelay);
    // Blinking stops with the value shown.
    EXPECT_TRUE(g_screens.main.blinkVisible);
}

TEST_F(AverageModeTest, DurationAndDelayUseWholeSeconds) {
    PowerOnAverage([](SettingsRecord& s) {
        s.average_duration = 10.5f;
        s.cof_initial_delay = 0.9f;
    });
    Arm();
    // Times count in whole seconds. The 0.9 s delay truncates to 0 and ends after one 50 ms tick.
    // The 10.5 s duration truncates to 10000 ms.
    EXPECT_EQ(RunUntilStateChanges(5000), 50u) << "a delay of 0.9 s is no delay";
    ASSERT_EQ(g_screens.average.AverageState, kAverageRunning);
    EXPECT_EQ(RunUntilStateChanges(20000), 10000u);
    EXPECT_EQ(g_screens.average.AverageState, kAverageResult);
    // 200 ticks fit in 10 s, but the tick that ends the run adds no sample, as the mean test below
    // also shows.
    EXPECT_EQ(g_screens.average.averageCount, 199);
}

TEST_F(AverageModeTest, InitialDelayShowsTheTimeToItsEnd) {
    PowerOnAverage([](SettingsRecord& s) { s.cof_initial_delay = 2.0f; });
    Arm();
    ASSERT_EQ(g_screens.average.AverageState, kAverageDelay);
    Run(500);
    // After 500 ms of a 2 s delay, 1.5 s remain, and the rest of the delay takes 1500 ms.
    EXPECT_EQ(FieldText(kFieldPanelLower), "^###1.5");
    EXPECT_EQ(RunUntilStateChanges(5000), 1500u);
}

TEST_F(AverageModeTest, ResultIsTheMeanOfTheNetForce) {
    PowerOnAverage([](SettingsRecord& s) { s.average_duration = 2.0f; });
    Arm();
    Tick();  // averaging starts
    // The clock time at which the run ends.
    const uint32_t end = g_screens.average.phaseEndMs;
    double sum = 0;
    int n = 0;
    // Samples each tick while the next still falls before the end, alternating 30 and 10. The Tick
    // after the loop ends the run.
    for (int i = 0; host->TickCountMs() + 50 < end; ++i) {
        SetForce(i % 2 ? 10.0f : 30.0f);
        Tick();
        sum += g_measure.force.net;
        ++n;
    }
    Tick();
    ASSERT_EQ(g_screens.average.AverageState, kAverageResult);
    EXPECT_EQ(g_screens.average.averageCount, n);
    // The result is the mean of the net force over the sampled ticks, and their count matches.
    EXPECT_NEAR(g_measure.force.average, sum / n, 1e-3);
    EXPECT_EQ(g_screens.main.PeakPanelLayout, 0);
    EXPECT_EQ(g_measure.display_fields[kFieldMain].palette, kPaletteBlack);
}

TEST_F(AverageModeTest, ShortfallEndsTheRunWithTheElapsedTimeInRed) {
    PowerOnAverage([](SettingsRecord& s) {
        s.average_start_force = 20.0f;
        s.shortfall_enabled = 1;
    });
    Arm();
    SetForce(25.0f);
    Tick();  // start force reached
    Tick();  // averaging starts
    ASSERT_EQ(g_screens.average.AverageState, kAverageRunning);
    // 3150 ms of Run plus the next Tick make 3200 ms of averaging when the force drops.
    Run(3200 - 50);
    const size_t before = Sounds();
    // Falling below the start force of 20 while running is a shortfall.
    SetForce(19.0f);
    Tick();
    EXPECT_EQ(g_screens.average.AverageState, kAverageResult);
    EXPECT_TRUE(g_screens.average.shortfallOccurred);
    EXPECT_EQ(g_screens.average.shortfallElapsedMs, 3200u);
    EXPECT_EQ(Sounds(), before + 1);
    // The shortfall tone lasts 2500 ms, not the 250 ms set for the mode.
    EXPECT_EQ(g_runtime.sound_duration_ms.load(), 2500u);
    EXPECT_EQ(g_screens.main.PeakPanelLayout, 2);
    EXPECT_EQ(FieldText(kFieldPanelLower), "^###3.2");
    EXPECT_EQ(g_measure.display_fields[kFieldPanelLower].palette, kPaletteRed);
}

TEST_F(AverageModeTest, NegativeStartForceIsReachedBelowIt) {
    PowerOnAverage([](SettingsRecord& s) {
        s.average_start_force = -5.0f;
        s.shortfall_enabled = 1;
    });
    Arm();
    SetForce(-5.0f);
    // A force equal to a negative start force does not reach it. -8 does, and one more tick then
    // starts the run.
    Run(200);
    EXPECT_EQ(g_screens.average.AverageState, kAverageWaiting) << "reached only strictly below";
    SetForce(-8.0f);
    Tick();
    Tick();
    ASSERT_EQ(g_screens.average.AverageState, kAverageRunning);
    Run(300);
    EXPECT_EQ(g_screens.average.AverageState, kAverageRunning);
    // Rising above -5 again is the shortfall for a negative start force.
    SetForce(-4.9f);
    Tick();
    EXPECT_TRUE(g_screens.average.shortfallOccurred);
}

TEST_F(AverageModeTest, CoefficientsOfFriction) {
    PowerOnAverage([](SettingsRecord& s) {
        s.cof_enabled = 1;
        s.sled_mass = 2.0f;
        s.average_duration = 1.0f;
    });
    Arm();
    Tick();
    ASSERT_EQ(g_screens.average.AverageState, kAverageRunning);
    // The last tick of the run ends it with these values.
    Run(g_screens.average.phaseEndMs - host->TickCountMs() - 50);
    // The Run above stopped one tick short of phaseEndMs. These planted values are what that last
    // tick averages.
    g_measure.force.average = 1.0f;
    g_screens.average.averageSum = 1.0f;
    g_screens.average.averageCount = 1;
    // The clock moves to the run's end, and ForceTick measures first. The peaks set afterwards are
    // then the ones averageStep sees, not values computed from the simulated force.
    host->SleepMs(50);
    ForceTick();
    g_measure.force.netPeakTens = 2.0f;
    g_measure.force.netPeakComp = -3.0f;
    averageStep();
    EXPECT_EQ(g_screens.average.AverageState, kAverageResult);
    EXPECT_FLOAT_EQ(g_screens.average.cofStatic, 1.5f);
    EXPECT_FLOAT_EQ(g_screens.average.cofKinetic, 0.5f);
    EXPECT_EQ(g_screens.main.PeakPanelLayout, 1);
    // The coefficients reach their display fields only through updateMainScreen, shown with three
    // decimals.
    updateMainScreen();
    EXPECT_EQ(FieldText(kFieldCofStatic), "^###1.500");
    EXPECT_EQ(FieldText(kFieldCofKinetic), "^###0.500");
}

TEST_F(AverageModeTest, NoToneWithSoundNone) {
    PowerOnAverage([](SettingsRecord& s) {
        // A tone length of 0 silences the mode, so even the shortfall below, which sounds in the
        // test above, requests nothing.
        s.average_sound_ms = 0;
        s.average_duration = 1.0f;
        s.average_start_force = 10.0f;
        s.shortfall_enabled = 1;
    });
    const size_t before = Sounds();
    Arm();
    SetForce(12.0f);
    Run(300);
    SetForce(5.0f);
    Run(300);
    EXPECT_TRUE(g_screens.average.shortfallOccurred);
    EXPECT_EQ(Sounds(), before);
}

TEST_F(AverageModeTest, ChangingModeAbandonsTheRun) {
    PowerOnAverage([](SettingsRecord& s) { s.softkey2_action = kActionMode; });
    Arm();
    SetForce(12.0f);
    Run(1000);
    ASSERT_EQ(g_screens.average.AverageState, kAverageRunning);
    const float running = g_measure.force.average;
    // The right key acts as the mode key here. Leaving the mode returns to idle without resetting
    // the average shown.
    Click(kKeyRight);
    EXPECT_EQ(g_screens.average.AverageState, kAverageIdle);
    EXPECT_EQ(g_measure.force.average, running);
}

TEST_F(AverageModeTest, PeaksOfTheRunStartAtTheStartForce) {
    PowerOnAverage([](SettingsRecord& s) { s.average_start_force = 20.0f; });
    Arm();
    SetForce(-30.0f);  // a push while waiting is not part of the run
    Tick();
    SetForce(25.0f);
    Tick();
    ASSERT_EQ(g_screens.average.AverageState, kAverageDelay);
    // On reaching the start force, both raw peaks restart at the start force less the tare offset,
    // which drops the -30 push.
    EXPECT_EQ(g_measure.force.peakTens, 20.0f - g_measure.force.tareOffset);
    EXPECT_EQ(g_measure.force.peakComp, 20.0f - g_measure.force.tareOffset);
    Tick();
    EXPECT_NEAR(g_measure.force.netPeakComp, 20.0f, 0.004f) << "the push while waiting is not part of the run";
    // The 25 of that tick already raises the tension peak.
    EXPECT_NEAR(g_measure.force.netPeakTens, 25.0f, 0.05f);
    SetForce(22.0f);
    Tick();
    // The compression peak tracks the lowest force: 22 leaves it at 20, and 17 moves it down.
    EXPECT_NEAR(g_measure.force.netPeakComp, 20.0f, 0.004f);
    SetForce(17.0f);
    Tick();
    EXPECT_NEAR(g_measure.force.netPeakComp, 17.0f, 0.05f) << "and follows the force from there";
}

}  // namespace
}  // namespace gztest
