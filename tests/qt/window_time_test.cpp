// The window's clock: paused, stepped, slower and faster; scenarios wait on
// it; the firmware's hold waits on it while the window keeps running.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <QElapsedTimer>

#include <set>
#include <sstream>
#include <thread>

#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "host/qt/force_control.h"
#include "host/qt/label_text.h"
#include "host/qt/sim_clock.h"
#include "host/qt/window_scenario.h"
#include "window_fixture.h"

namespace gztest {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(SimClock, FollowsTheWallClockAtItsSpeedAndStandsStillWhenPaused) {
    gzhost::SimClock clock;
    clock.SetSpeed(4.0);
    const uint32_t start = clock.NowMs();
    Sleep(100);
    const uint32_t fast = clock.NowMs() - start;
    EXPECT_GE(fast, 400u);
    EXPECT_LT(fast, 4 * 400u);  // even on a busy machine
    clock.SetPaused(true);
    const uint32_t stopped = clock.NowMs();
    Sleep(50);
    EXPECT_EQ(clock.NowMs(), stopped);
    EXPECT_EQ(clock.WallMsFor(100), -1);
    clock.Advance(50);
    EXPECT_EQ(clock.NowMs(), stopped + 50);
    clock.SetPaused(false);
    clock.SetSpeed(0.25);
    EXPECT_EQ(clock.WallMsFor(50), 200);
}

TEST(SimClock, SpeedStaysWithinItsRange) {
    gzhost::SimClock clock;
    clock.SetSpeed(100.0);
    EXPECT_EQ(clock.Speed(), gzhost::SimClock::kMaxSpeed);
    clock.SetSpeed(0.0);
    EXPECT_EQ(clock.Speed(), gzhost::SimClock::kMinSpeed);
}

// A window on a host of the test's choosing instead of the recording host.
template <class Host>
class OwnHostWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window.reset();
        ownHost = std::make_unique<Host>(host->Options());
        platform::SetHost(ownHost.get());
        ResetFirmware();
        window = std::make_unique<gzhost::GaugeWindow>(*ownHost);
        window->SetTicking(false);
    }
    void TearDown() override {
        window.reset();
        platform::SetHost(host.get());
        ownHost.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<Host> ownHost;
};

// A window whose host runs on the real (time-controlled) clock.
class RealClockWindowTest : public OwnHostWindowTest<gzhost::WindowHost> {};

TEST_F(RealClockWindowTest, AStepWhilePausedRunsOneTickFiftyMillisecondsOn) {
    window->SetPaused(true);
    EXPECT_TRUE(window->Paused());
    const uint32_t before = ownHost->TickCountMs();
    // The first tick powers on; its splash hold waits on the paused clock
    // until the clock moves on, so let time pass for it by stepping.
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (window->Holding()) window->Step();
    });
    stepper.start(1);
    window->Step();
    stepper.stop();
    EXPECT_FALSE(window->Holding());
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    // 50 ms for the step, then the splash's 3 s in steps of 50.
    EXPECT_EQ(ownHost->TickCountMs() - before, 50u + 3000u);
    const uint32_t afterPowerOn = ownHost->TickCountMs();
    QTest::qWait(120);
    EXPECT_EQ(ownHost->TickCountMs(), afterPowerOn);  // paused: nothing moves
    window->Step();
    EXPECT_EQ(ownHost->TickCountMs(), afterPowerOn + 50);
}

TEST_F(RealClockWindowTest, ClosingDuringTheSplashEndsTheHoldAtOnce) {
    QTimer::singleShot(100, window.get(), [this] {
        EXPECT_TRUE(window->Holding());
        window->close();
    });
    QElapsedTimer wall;
    wall.start();
    const uint32_t before = ownHost->TickCountMs();
    window->RunTimerTick();  // power-on and its three-second splash
    EXPECT_LT(wall.elapsed(), 2000);
    EXPECT_FALSE(window->Holding());
    EXPECT_GE(ownHost->TickCountMs() - before, 3000u);
}

TEST_F(RealClockWindowTest, ScenarioWaitsPassOnTheWindowsClock) {
    window->SetSpeed(10.0);
    QElapsedTimer wall;
    wall.start();
    const uint32_t before = ownHost->TickCountMs();
    std::istringstream in("wait 2000\n");
    const auto parsed = gzhost::ParseScenario(in, "t.gzs");
    const auto result = gzhost::RunWindowScenario(*window, *ownHost, parsed.commands, "t.gzs");
    EXPECT_EQ(result.status, 0);
    EXPECT_GE(ownHost->TickCountMs() - before, 2000u);
    EXPECT_LT(wall.elapsed(), 1500);  // 2 s at ten times the speed
}

TEST_F(RealClockWindowTest, TheTimerFollowsTheSpeed) {
    window->SetTicking(true);
    window->SetSpeed(2.0);
    QTest::qWait(300);  // the first tick's splash hold passes at 2x too
    window->SetPaused(true);
    const uint32_t paused = ownHost->TickCountMs();
    QTest::qWait(100);
    EXPECT_EQ(ownHost->TickCountMs(), paused);
    window->SetPaused(false);
    QTest::qWait(100);
    EXPECT_GT(ownHost->TickCountMs(), paused + 100);
}

// A window host on a virtual clock that keeps every firmware clock reading;
// unlike the recording host it keeps the window host's own behaviour (what
// counts as activity).
class GatheringHost : public gzhost::WindowHost {
public:
    using WindowHost::WindowHost;
    uint32_t ClockMs() override { return now; }
    uint32_t TickCountMs() override {
        const uint32_t t = WindowHost::TickCountMs();
        reads.insert(t);
        return t;
    }
    // The splash's hold passes on the virtual clock.
    void SleepMs(uint32_t ms) override {
        WindowHost::SleepMs(0);
        now += ms;
    }
    uint32_t now = 0;
    std::set<uint32_t> reads;
};

class GatheringWindowTest : public OwnHostWindowTest<GatheringHost> {
protected:
    // The timer's wake when its time has come; the clock readings it made.
    std::set<uint32_t> Wake() {
        ownHost->now += 50 * window->TicksPerWake();
        ownHost->reads.clear();
        window->RunTimerWake();
        return ownHost->reads;
    }
    // Powers on and wakes until the window gathers ticks.
    void PowerOnAndGather() {
        window->SetTicking(true);
        window->RunTimerWake();  // power-on and splash
        ASSERT_EQ(g_runtime.ScreenState, kScreenMain);
        for (int wake = 0; wake < 40 && window->TicksPerWake() == 1; ++wake) Wake();
        ASSERT_EQ(window->TicksPerWake(), 4);
    }
};

TEST_F(GatheringWindowTest, QuietTicksAreGatheredEachAtItsOwnTime) {
    window->SetTicking(true);
    window->RunTimerWake();
    // Twenty quiet ticks, a wake each, before the window gathers them.
    int wakes = 0;
    while (window->TicksPerWake() == 1 && wakes < 40) {
        const std::set<uint32_t> reads = Wake();
        EXPECT_EQ(reads, std::set<uint32_t>{ownHost->now});
        ++wakes;
    }
    EXPECT_GE(wakes, 20);
    EXPECT_LE(wakes, 22);
    ASSERT_EQ(window->TicksPerWake(), 4);
    for (int wake = 0; wake < 5; ++wake) {
        const uint32_t t = ownHost->now + 200;
        EXPECT_EQ(Wake(), (std::set<uint32_t>{t - 150, t - 100, t - 50, t}));
    }
    EXPECT_EQ(window->TicksPerWake(), 4);
}

TEST_F(GatheringWindowTest, AnInputRunsTheTicksDueFirstAndEndsTheGathering) {
    PowerOnAndGather();
    const uint32_t last = ownHost->now;
    ownHost->now = last + 120;
    ownHost->reads.clear();
    ownHost->SetKeyboardKey(kKeyMiddle);
    // The two ticks whose time had come ran before the key went down (the
    // window read the clock's time now to find them).
    EXPECT_EQ(ownHost->reads, (std::set<uint32_t>{last + 50, last + 100, last + 120}));
    EXPECT_EQ(ownHost->PressedKey(), -1);
    EXPECT_EQ(window->TicksPerWake(), 1);
    // The next tick, at its own time, takes the key.
    ownHost->now = last + 150;
    ownHost->reads.clear();
    window->RunTimerWake();
    EXPECT_EQ(ownHost->reads, std::set<uint32_t>{last + 150});
    EXPECT_EQ(ownHost->PressedKey(), kKeyMiddle);
    ownHost->SetKeyboardKey(-1);
}

// After the process was stopped for seconds, an input runs the ticks of
// one wake, as the timer would, not every tick of the stall.
TEST_F(GatheringWindowTest, AStallIsNotCaughtUpTickByTick) {
    PowerOnAndGather();
    const uint32_t last = ownHost->now;
    ownHost->now = last + 10000;
    ownHost->reads.clear();
    ownHost->SetKeyboardKey(kKeyMiddle);
    const uint32_t now = ownHost->now;
    EXPECT_EQ(ownHost->reads, (std::set<uint32_t>{now - 150, now - 100, now - 50, now}));
    EXPECT_EQ(window->TicksPerWake(), 1);
    ownHost->SetKeyboardKey(-1);
}

TEST_F(GatheringWindowTest, WhatTheGaugeDoesEndsTheGathering) {
    const std::pair<const char*, std::function<void()>> activities[] = {
        {"log", [] { platform::host().LogWrite("line\n"); }},
        {"transmitted line", [] { platform::host().DataOutput("+0.00 N"); }},
        {"sound", [] { platform::host().SignalEvent("VNT_SOUND_EVENT"); }},
        {"stand command", [] { platform::host().SendStandCommand("\x01", 1); }},
        {"display drawn", [] {
             const platform::FaceRect r{400, 300, 10, 10};
             platform::host().FaceChanged(&r, 1);
         }},
        {"slider", [this] { ownHost->SetSlider(ownHost->SliderPosition() + 100); }},
    };
    for (const auto& [what, act] : activities) {
        SCOPED_TRACE(what);
        PowerOnAndGather();
        act();
        Wake();
        EXPECT_EQ(window->TicksPerWake(), 1);
    }
}

TEST_F(GatheringWindowTest, PausedOrRunningAScriptEveryTickHasItsWake) {
    PowerOnAndGather();
    window->SetPaused(true);
    EXPECT_EQ(window->TicksPerWake(), 1);
    window->SetPaused(false);
    for (int wake = 0; wake < 40; ++wake) Wake();
    EXPECT_EQ(window->TicksPerWake(), 4);
    window->SetSpeed(2.0);
    EXPECT_EQ(window->TicksPerWake(), 1);
    window->SetSpeed(1.0);
    for (int wake = 0; wake < 40; ++wake) Wake();
    ASSERT_EQ(window->TicksPerWake(), 4);

    window->SetScenarioRunning(true);
    EXPECT_EQ(window->TicksPerWake(), 1);
    for (int wake = 0; wake < 40; ++wake) Wake();
    EXPECT_EQ(window->TicksPerWake(), 1);
    window->SetScenarioRunning(false);
    // A scenario run says so for its length, and no longer.
    std::istringstream in("wait 50\n");
    const auto parsed = gzhost::ParseScenario(in, "t.gzs");
    bool runningInside = false;
    QTimer::singleShot(0, window.get(), [&] { runningInside = window->ScenarioRunning(); });
    EXPECT_EQ(gzhost::RunWindowScenario(*window, *ownHost, parsed.commands, "t.gzs").status, 0);
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(window->ScenarioRunning());
}

// A force moved between ticks reaches the screen with the tick that takes
// it, in the repaint that shows the display; with no tick coming, at once.
TEST_F(GatheringWindowTest, AForceMovedBetweenTicksIsShownWithTheTickAfterIt) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->SetTicking(true);
    window->RunTimerWake();  // power-on and splash
    Wake();
    gzhost::ForceSlider* slider = window->Force()->Slider();
    const gzhost::TickingText* newtons = window->Force()->NewtonsLabel();
    const auto onScreenAsPainted = [&] {
        const QImage shown = OnScreen(slider);  // first: it lets pending events run
        return shown == slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_TRUE(onScreenAsPainted());

    const QString before = newtons->Text();
    slider->setValue(4000);
    EXPECT_TRUE(slider->MoveWaiting());
    EXPECT_EQ(newtons->Text(), before);
    Wake();
    EXPECT_FALSE(slider->MoveWaiting());
    EXPECT_NE(newtons->Text(), before);
    EXPECT_TRUE(onScreenAsPainted());

    // Paused, no tick is coming.
    window->SetPaused(true);
    const QString paused = newtons->Text();
    slider->setValue(-4000);
    EXPECT_FALSE(slider->MoveWaiting());
    EXPECT_NE(newtons->Text(), paused);
    EXPECT_TRUE(onScreenAsPainted());

    // The ticks stop while a move waits for one: it shows by itself.
    window->SetPaused(false);
    const QString waited = newtons->Text();
    slider->setValue(6000);
    ASSERT_TRUE(slider->MoveWaiting());
    window->SetTicking(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !slider->MoveWaiting(); }, 2000));
    EXPECT_NE(newtons->Text(), waited);
    EXPECT_TRUE(onScreenAsPainted());
}

}  // namespace
}  // namespace gztest
