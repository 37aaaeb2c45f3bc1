// The tick pump on its own, without a window: ticks on the window's clock,
// the power-on hold, pause, step and speed.
#include <QTest>
#include <QTimer>

#include "firmware/firmware.h"
#include "host/qt/tick_pump.h"
#include "host/qt/window_host.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class TickPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("gzpump");
        ASSERT_FALSE(dir.empty());
        gzhost::HostOptions options;
        options.dataDir = dir;
        options.programDir = dir;
        options.runtimeDir = dir;
        host = std::make_unique<gzhost::WindowHost>(options);
        platform::SetHost(host.get());
        ResetFirmware();
        pump = std::make_unique<gzhost::TickPump>(*host);
        QObject::connect(pump.get(), &gzhost::TickPump::Ticked, [this] { ++ticks; });
    }
    void TearDown() override {
        pump.reset();
        platform::SetHost(nullptr);
        host.reset();
        RemoveTempDir(dir);
    }

    std::string dir;
    std::unique_ptr<gzhost::WindowHost> host;
    std::unique_ptr<gzhost::TickPump> pump;
    int ticks = 0;
};

TEST_F(TickPumpTest, RunsTicksOnTheWindowsClockAndPausesStepsAndChangesSpeed) {
    pump->SetSpeed(10.0);  // the power-on's 3 s hold in 0.3 s
    EXPECT_EQ(pump->TimerIntervalMs(), 0);  // not started
    pump->Start(nullptr);
    EXPECT_EQ(pump->TimerIntervalMs(), gzhost::TickPump::kTickMs / 10);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ticks >= 10; }, 10000));
    EXPECT_GE(host->TickCountMs(), 3000u);  // the hold passed on the firmware's clock
    EXPECT_EQ(TakeLiveReading().poweredOff, 0);

    pump->SetPaused(true);
    EXPECT_EQ(pump->TimerIntervalMs(), 0);
    const int ticksWhenPaused = ticks;
    const uint32_t clockWhenPaused = host->TickCountMs();
    QTest::qWait(60);
    EXPECT_EQ(ticks, ticksWhenPaused);
    EXPECT_EQ(host->TickCountMs(), clockWhenPaused);

    // Each step: 50 ms on the firmware's clock, one tick.
    pump->Step();
    pump->Step();
    EXPECT_EQ(ticks, ticksWhenPaused + 2);
    EXPECT_EQ(host->TickCountMs(), clockWhenPaused + 2 * gzhost::TickPump::kTickMs);
    EXPECT_TRUE(pump->Paused());

    pump->SetSpeed(0.5);
    EXPECT_EQ(pump->TimerIntervalMs(), 0);  // still paused
    pump->SetPaused(false);
    EXPECT_EQ(pump->TimerIntervalMs(), 2 * gzhost::TickPump::kTickMs);
    const uint32_t resumed = host->TickCountMs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= ticksWhenPaused + 4; }, 5000));
    EXPECT_GE(host->TickCountMs(), resumed + gzhost::TickPump::kTickMs);

    pump->SetTicking(false);
    EXPECT_EQ(pump->TimerIntervalMs(), 0);
}

// What the user does while the firmware holds its tick (the splash) waits
// for the tick's end; a step inside the hold moves the hold on.
TEST_F(TickPumpTest, ActionsDuringTheHoldRunAfterTheTick) {
    bool ran = false;
    bool ranInTick = true;
    int ticksBeforeAction = -1;
    QObject::connect(pump.get(), &gzhost::TickPump::HoldStarted, [this, &ran, &ranInTick, &ticksBeforeAction] {
        EXPECT_TRUE(pump->Holding());
        pump->OutsideTick([this, &ran, &ranInTick, &ticksBeforeAction] {
            ran = true;
            ranInTick = pump->InTick();
            ticksBeforeAction = ticks;
        });
        EXPECT_FALSE(ran);
    });
    // Paused, the hold passes only by steps: 60 of them make its 3 s.
    pump->SetPaused(true);
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, [this] { pump->Step(); });
    stepper.start(1);
    pump->RunTick();  // the power-on, held
    stepper.stop();
    EXPECT_FALSE(pump->Holding());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranInTick);
    EXPECT_EQ(ticksBeforeAction, 0);  // before Ticked: the tick is over, its followers not yet told
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(host->TickCountMs(), 3000u);
}

}  // namespace
}  // namespace gztest
