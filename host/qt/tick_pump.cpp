#include "host/qt/tick_pump.h"

#include <QDateTime>
#include <QEventLoop>

#include <algorithm>
#include <cmath>

#include "firmware/firmware.h"
#include "host/common/session_recorder.h"
#include "host/common/trace_writer.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

// Ticks wait for the first paint (so the power-on splash is seen), but not
// forever: a window started hidden still runs.
constexpr qint64 kFirstPaintWaitMs = 1000;
// While the gauge shows the same picture and does nothing else, the window
// wakes once for this many ticks: a wake costs far more than a quiet tick,
// most of it in the kernel and the event loop, and twenty of them a second
// were most of what a steady reading cost. The ticks still run each at its
// own time on the firmware's clock; what the last of them draws shows at most
// (kGatherTicks - 1) x 50 ms late, and any input ends the gathering first.
constexpr int kGatherTicks = 4;
// Quiet ticks in a row before gathering: a second, longer than the
// firmware's short periodic work (a test's 500 ms keep-alive, a beep).
constexpr int kQuietTicksBeforeGathering = 20;
// How often a hold looks round while the clock is paused or slow.
constexpr int kHoldLookMs = 20;

}  // namespace

TickPump::TickPump(WindowHost& host, QObject* parent) : QObject(parent), host_(host) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const bool waitForPaint =
            ready_ && !ready_() && QDateTime::currentMSecsSinceEpoch() - startedMs_ < kFirstPaintWaitMs;
        if (!waitForPaint) RunWake();
    });
    host_.SetHoldHandler([this](uint32_t ms) { HoldFirmware(ms); });
    host_.SetBeforeInput([this] { LeaveGathering(); });
}

TickPump::~TickPump() {
    host_.SetHoldHandler(nullptr);
    host_.SetBeforeInput(nullptr);
}

void TickPump::Start(std::function<bool()> ready) {
    ready_ = std::move(ready);
    startedMs_ = QDateTime::currentMSecsSinceEpoch();
    started_ = true;
    ApplyTimer();
}

void TickPump::TickNowIfRunning() {
    if (!timer_.isActive()) return;  // paused, or not ticking
    RunTick();
    ApplyTimer();
}

void TickPump::RunTick() {
    // A message box shown by the firmware, or its hold, runs an event loop;
    // the timer must not start another tick inside this one.
    if (inTick_ || closed_) return;
    if (beforeTick_) beforeTick_();
    inTick_ = true;
    host_.BeginTick();
    host_.Recorder().BeforeTick(host_.TickCountMs(), host_.CursorClientPos(), host_.LeftButtonDown(),
                                host_.SliderPosition());
    FirmwareTimerTick();
    FlushDisplay();
    host_.Trace().Tick(host_.TickCountMs());
    host_.Recorder().AfterTick(host_.TickCountMs());
    inTick_ = false;
    // What the user did to the firmware while it was busy.
    std::vector<std::function<void()>> actions;
    actions.swap(afterTick_);
    for (auto& action : actions) action();
    emit Ticked();
}

void TickPump::RunWake() {
    if (inTick_ || closed_) return;
    const int ticks = ticksPerWake_;
    for (int lag = ticks - 1; lag >= 0 && !closed_; --lag) {
        host_.SetTickLag(static_cast<uint32_t>(lag) * kTickMs);
        RunTick();
    }
    host_.SetTickLag(0);
    lastTickMs_ = host_.TickCountMs();
    if (host_.TakeActivity() || !MayGather()) {
        quietTicks_ = 0;
        ticksPerWake_ = 1;
    } else {
        quietTicks_ += ticks;
        quietTicks_ = std::min(quietTicks_, kQuietTicksBeforeGathering);
        if (quietTicks_ >= kQuietTicksBeforeGathering) ticksPerWake_ = kGatherTicks;
    }
    // A changed spacing, or the first wake after LeaveGathering's.
    if (realign_ || ticksPerWake_ != ticks) {
        realign_ = false;
        ApplyTimer();
    }
}

bool TickPump::MayGather() const {
    // Paused, held, scripted or recorded, every tick keeps its own wake.
    // (A key or button held is activity: TakeActivity.)
    return ticking_ && !host_.Clock().Paused() && !scenarioRunning_ && !everyTickWanted_ && !holding_;
}

void TickPump::OutsideTick(std::function<void()> action) {
    LeaveGathering();
    if (inTick_) {
        afterTick_.push_back(std::move(action));
    } else {
        action();
    }
}

void TickPump::LeaveGathering() {
    quietTicks_ = 0;
    if (ticksPerWake_ == 1) return;
    ticksPerWake_ = 1;
    if (inTick_ || closed_) return;  // the wake running now puts the timer back
    // The ticks whose time passed since the last wake run first, so that
    // what comes next (an input) reaches the tick after them, as it would
    // have with a wake every tick.
    const uint32_t now = host_.TickCountMs();
    // More than a wake's ticks are due only after the process was stopped:
    // as the ordinary timer does, the ticks of that stall are left out.
    const uint32_t mostDue = static_cast<uint32_t>(kGatherTicks * kTickMs);
    if (now - lastTickMs_ > mostDue) lastTickMs_ = now - mostDue;
    while (now - lastTickMs_ >= static_cast<uint32_t>(kTickMs) && !closed_) {
        lastTickMs_ += kTickMs;
        host_.SetTickLag(now - lastTickMs_);
        RunTick();
    }
    host_.SetTickLag(0);
    // The next tick at its own time, and every 50 ms from there.
    if (!started_ || !ticking_ || host_.Clock().Paused() || closed_) return;
    const int wall = host_.Clock().WallMsFor(lastTickMs_ + kTickMs - now);
    timer_.start(std::max(0, wall));
    realign_ = true;
}

void TickPump::HoldFirmware(uint32_t ms) {
    // The firmware's thread stays here, as the gauge's does, but the window
    // goes on painting and taking input: the input queue keeps what the
    // user does for the ticks after the hold, in order.
    SimClock& clock = host_.Clock();
    const uint32_t start = clock.NowMs();
    holding_ = true;
    emit HoldStarted();
    QEventLoop loop;
    holdLoop_ = &loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!closed_) {
        const uint32_t done = clock.NowMs() - start;
        if (done >= ms) break;
        const int wall = clock.WallMsFor(ms - done);
        // Paused: look again now and then (a step or resume moves it on).
        wake.start(wall < 0 ? kHoldLookMs : std::min(wall, kHoldLookMs));
        loop.exec();
        emit HoldWoke();
    }
    // Closed meanwhile: the hold is over at once, as if its time had
    // passed, so the firmware finishes its tick and the program can end.
    const uint32_t done = clock.NowMs() - start;
    if (done < ms) clock.Advance(ms - done);
    holdLoop_ = nullptr;
    holding_ = false;
}

void TickPump::SetTicking(bool on) {
    LeaveGathering();
    ticking_ = on;
    ApplyTimer();
}

void TickPump::SetScenarioRunning(bool running) {
    if (running) LeaveGathering();
    scenarioRunning_ = running;
}

void TickPump::SetEveryTickWanted(bool wanted) {
    if (wanted) LeaveGathering();
    everyTickWanted_ = wanted;
}

void TickPump::ApplyTimer() {
    const SimClock& clock = host_.Clock();
    if (!started_ || !ticking_ || clock.Paused() || closed_) {
        timer_.stop();
        return;
    }
    // Ticks come kTickMs apart on the firmware's clock.
    const int interval = std::max(1, static_cast<int>(std::lround(kTickMs / clock.Speed())));
    timer_.start(interval * ticksPerWake_);
}

void TickPump::SetPaused(bool paused) {
    LeaveGathering();
    host_.Clock().SetPaused(paused);
    if (holdLoop_ != nullptr) holdLoop_->quit();
    ApplyTimer();
    emit TimeChanged();
}

bool TickPump::Paused() const { return host_.Clock().Paused(); }

void TickPump::Step() {
    if (!Paused()) SetPaused(true);
    host_.Clock().Advance(kTickMs);
    // Inside a hold the step only moves the hold on.
    if (holdLoop_ != nullptr) holdLoop_->quit();
    if (!inTick_) RunTick();
    emit TimeChanged();
}

void TickPump::SetSpeed(double speed) {
    LeaveGathering();
    host_.Clock().SetSpeed(speed);
    ApplyTimer();
    emit TimeChanged();
}

double TickPump::Speed() const { return host_.Clock().Speed(); }

bool TickPump::NextTickSoon() const {
    return timer_.isActive() && timer_.interval() <= kTickMs && !inTick_ && !holding_;
}

void TickPump::Close() {
    closed_ = true;
    timer_.stop();
    if (holdLoop_ != nullptr) holdLoop_->quit();
}

}  // namespace gzhost
