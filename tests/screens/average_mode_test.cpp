#include <gtest/gtest.h>

#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "screens/screen_fixture.h"

namespace gztest {
namespace {

class AverageModeTest : public ScreenTest {
protected:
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
        const KeyRegion& r = kKeyRegions[kKeyBottom];
        host->SetCursor(r.x + r.width / 2, r.y + r.height / 2);
        host->SetButton(true);
        Tick();
        host->SetButton(false);
    }
    // Ticks until the average state changes or ms have passed; the time taken.
    uint32_t RunUntilStateChanges(uint32_t ms) {
        const uint8_t state = AverageState;
        const uint32_t start = host->TickCountMs();
        while (AverageState == state && host->TickCountMs() - start < ms) Tick();
        return host->TickCountMs() - start;
    }
};

TEST_F(AverageModeTest, StartMainScreenLeavesTheModeIdle) {
    PowerOnAverage();
    EXPECT_EQ(AverageState, kAverageIdle);
    EXPECT_EQ(PeakPanelLayout, 1);
    EXPECT_EQ(g_display_fields[kFieldMain].palette, kPaletteGrey);
}

TEST_F(AverageModeTest, AZeroStartForceStartsInTheTickOfTheZero) {
    PowerOnAverage();
    Arm();
    EXPECT_EQ(AverageState, kAverageDelay);
    EXPECT_FALSE(blinkActive);
    EXPECT_EQ(PeakPanelLayout, 2);
    Tick();
    EXPECT_EQ(AverageState, kAverageRunning) << "no delay: averaging starts on the next tick";
}

TEST_F(AverageModeTest, WaitsBlinkingForTheStartForce) {
    PowerOnAverage([](SettingsRecord& s) { s.average_start_force = 20.0f; });
    Arm();
    EXPECT_EQ(AverageState, kAverageWaiting);
    EXPECT_TRUE(blinkActive);
    EXPECT_EQ(g_force.average, 20.0f) << "the main value shows the start force";
    int changes = 0;
    bool visible = blinkVisible;
    for (int i = 0; i < 20; ++i) {
        Tick();
        changes += blinkVisible != visible;
        visible = blinkVisible;
    }
    EXPECT_GE(changes, 4) << "200 ms phases over one second";
    EXPECT_LE(changes, 5);
    SetForce(19.0f);
    Run(500);
    EXPECT_EQ(AverageState, kAverageWaiting);
    SetForce(21.0f);
    Tick();
    EXPECT_EQ(AverageState, kAverageDelay);
    EXPECT_TRUE(blinkVisible);
}

TEST_F(AverageModeTest, DurationAndDelayUseWholeSeconds) {
    PowerOnAverage([](SettingsRecord& s) {
        s.average_duration = 10.5f;
        s.cof_initial_delay = 0.9f;
    });
    Arm();
    EXPECT_EQ(RunUntilStateChanges(5000), 50u) << "a delay of 0.9 s is no delay";
    ASSERT_EQ(AverageState, kAverageRunning);
    EXPECT_EQ(RunUntilStateChanges(20000), 10000u);
    EXPECT_EQ(AverageState, kAverageResult);
    EXPECT_EQ(averageCount, 199);
}

TEST_F(AverageModeTest, InitialDelayShowsTheTimeToItsEnd) {
    PowerOnAverage([](SettingsRecord& s) { s.cof_initial_delay = 2.0f; });
    Arm();
    ASSERT_EQ(AverageState, kAverageDelay);
    Run(500);
    EXPECT_EQ(FieldText(kFieldPanelLower), "^###1.5");
    EXPECT_EQ(RunUntilStateChanges(5000), 1500u);
}

TEST_F(AverageModeTest, ResultIsTheMeanOfTheNetForce) {
    PowerOnAverage([](SettingsRecord& s) { s.average_duration = 2.0f; });
    Arm();
    Tick();  // averaging starts
    const uint32_t end = phaseEndMs;
    double sum = 0;
    int n = 0;
    for (int i = 0; host->TickCountMs() + 50 < end; ++i) {
        SetForce(i % 2 ? 10.0f : 30.0f);
        Tick();
        sum += g_force.net;
        ++n;
    }
    Tick();
    ASSERT_EQ(AverageState, kAverageResult);
    EXPECT_EQ(averageCount, n);
    EXPECT_NEAR(g_force.average, sum / n, 1e-3);
    EXPECT_EQ(PeakPanelLayout, 0);
    EXPECT_EQ(g_display_fields[kFieldMain].palette, kPaletteBlack);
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
    ASSERT_EQ(AverageState, kAverageRunning);
    Run(3200 - 50);
    const size_t before = Sounds();
    SetForce(19.0f);
    Tick();
    EXPECT_EQ(AverageState, kAverageResult);
    EXPECT_TRUE(shortfallOccurred);
    EXPECT_EQ(shortfallElapsedMs, 3200u);
    EXPECT_EQ(Sounds(), before + 1);
    EXPECT_EQ(sound_duration_ms.load(), 2500u);
    EXPECT_EQ(PeakPanelLayout, 2);
    EXPECT_EQ(FieldText(kFieldPanelLower), "^###3.2");
    EXPECT_EQ(g_display_fields[kFieldPanelLower].palette, kPaletteRed);
}

TEST_F(AverageModeTest, NegativeStartForceIsReachedBelowIt) {
    PowerOnAverage([](SettingsRecord& s) {
        s.average_start_force = -5.0f;
        s.shortfall_enabled = 1;
    });
    Arm();
    SetForce(-5.0f);
    Run(200);
    EXPECT_EQ(AverageState, kAverageWaiting) << "reached only strictly below";
    SetForce(-8.0f);
    Tick();
    Tick();
    ASSERT_EQ(AverageState, kAverageRunning);
    Run(300);
    EXPECT_EQ(AverageState, kAverageRunning);
    SetForce(-4.9f);
    Tick();
    EXPECT_TRUE(shortfallOccurred);
}

TEST_F(AverageModeTest, CoefficientsOfFriction) {
    PowerOnAverage([](SettingsRecord& s) {
        s.cof_enabled = 1;
        s.sled_mass = 2.0f;
        s.average_duration = 1.0f;
    });
    Arm();
    Tick();
    ASSERT_EQ(AverageState, kAverageRunning);
    // The last tick of the run ends it with these values.
    Run(phaseEndMs - host->TickCountMs() - 50);
    g_force.average = 1.0f;
    averageSum = 1.0f;
    averageCount = 1;
    host->SleepMs(50);
    ForceTick();
    g_force.netPeakTens = 2.0f;
    g_force.netPeakComp = -3.0f;
    averageStep();
    EXPECT_EQ(AverageState, kAverageResult);
    EXPECT_FLOAT_EQ(cofStatic, 1.5f);
    EXPECT_FLOAT_EQ(cofKinetic, 0.5f);
    EXPECT_EQ(PeakPanelLayout, 1);
    updateMainScreen();
    EXPECT_EQ(FieldText(kFieldCofStatic), "^###1.500");
    EXPECT_EQ(FieldText(kFieldCofKinetic), "^###0.500");
}

TEST_F(AverageModeTest, NoToneWithSoundNone) {
    PowerOnAverage([](SettingsRecord& s) {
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
    EXPECT_TRUE(shortfallOccurred);
    EXPECT_EQ(Sounds(), before);
}

TEST_F(AverageModeTest, ChangingModeAbandonsTheRun) {
    PowerOnAverage([](SettingsRecord& s) { s.softkey2_action = kActionMode; });
    Arm();
    SetForce(12.0f);
    Run(1000);
    ASSERT_EQ(AverageState, kAverageRunning);
    const float running = g_force.average;
    Click(kKeyRight);
    EXPECT_EQ(AverageState, kAverageIdle);
    EXPECT_EQ(g_force.average, running);
}

TEST_F(AverageModeTest, PeaksOfTheRunStartAtTheStartForce) {
    PowerOnAverage([](SettingsRecord& s) { s.average_start_force = 20.0f; });
    Arm();
    SetForce(-30.0f);  // a push while waiting is not part of the run
    Tick();
    SetForce(25.0f);
    Tick();
    ASSERT_EQ(AverageState, kAverageDelay);
    EXPECT_EQ(g_force.peakTens, 20.0f - g_force.tareOffset);
    EXPECT_EQ(g_force.peakComp, 20.0f - g_force.tareOffset);
    Tick();
    EXPECT_NEAR(g_force.netPeakComp, 20.0f, 0.004f) << "the push while waiting is not part of the run";
    EXPECT_NEAR(g_force.netPeakTens, 25.0f, 0.05f);
    SetForce(22.0f);
    Tick();
    EXPECT_NEAR(g_force.netPeakComp, 20.0f, 0.004f);
    SetForce(17.0f);
    Tick();
    EXPECT_NEAR(g_force.netPeakComp, 17.0f, 0.05f) << "and follows the force from there";
}

}  // namespace
}  // namespace gztest
