// What runs the firmware in the window, without any widget: the 50 ms
// timer on the window's clock, the quiet ticks gathered into one wake, the
// firmware's hold (the power-on splash) with the events still running,
// pause, step and speed. The window shows what it says through its signals.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class QEventLoop;

namespace gzhost {

class WindowHost;

class TickPump : public QObject {
    Q_OBJECT

public:
    // Milliseconds of the firmware's clock between two ticks.
    static constexpr int kTickMs = 50;

    // Takes the host's hold (the firmware held runs the events here) and its
    // hook before an input (gathered ticks due run first).
    explicit TickPump(WindowHost& host, QObject* parent = nullptr);
    ~TickPump() override;

    // Starts the timer. Until ready() says so (the picture first painted,
    // so the power-on splash is seen), at most a second, wakes do nothing.
    void Start(std::function<bool()> ready);
    // The first tick at once when the timer runs (not paused, ticking),
    // and the ticks' spacing from it.
    void TickNowIfRunning();

    // One tick: what waited for it (SetBeforeTick), the next input, the
    // firmware tick, the display flushed, the trace and the session
    // recorder; then Ticked.
    void RunTick();
    // Runs before every tick, outside it: input held back for the tick.
    void SetBeforeTick(std::function<void()> action) { beforeTick_ = std::move(action); }
    // What the timer does when it fires: the ticks due (one, or several
    // while nothing happens on the gauge), then whether to go on gathering.
    void RunWake();
    // Ticks the timer runs a wake: 1, or kGatherTicks while the gauge is quiet.
    int TicksPerWake() const { return ticksPerWake_; }
    // Runs action now, or after the tick running (a message box or a hold
    // inside it): what the user does to the gauge never lands mid-tick.
    void OutsideTick(std::function<void()> action);
    // Ends gathering: the ticks due run now, the timer goes back to 50 ms.
    void LeaveGathering();

    // The timer runs from Start; tests drive ticks themselves.
    void SetTicking(bool on);
    // Every tick on time, none gathered: a scenario's waits and checks, or
    // a recording's frames, expect it.
    void SetScenarioRunning(bool running);
    bool ScenarioRunning() const { return scenarioRunning_; }
    void SetEveryTickWanted(bool wanted);

    void SetPaused(bool paused);
    bool Paused() const;
    // One 50 ms step (pausing first); inside a hold it moves the hold on.
    void Step();
    // 0.25 to 10 times the wall clock.
    void SetSpeed(double speed);
    double Speed() const;
    // Wall milliseconds between wakes while the timer runs; 0 stopped.
    int TimerIntervalMs() const { return timer_.isActive() ? timer_.interval() : 0; }
    // A tick that takes an input comes within one tick's time.
    bool NextTickSoon() const;

    bool InTick() const { return inTick_; }
    // True while the firmware holds its thread (the power-on splash).
    bool Holding() const { return holding_; }
    // The window is closing: no more ticks, a hold ends at once.
    void Close();

signals:
    // After every tick, outside it.
    void Ticked();
    // A hold began, or looked round during the hold (the picture and the
    // clock may be shown).
    void HoldStarted();
    void HoldWoke();
    // Pause or speed changed, or a step was made.
    void TimeChanged();

private:
    void HoldFirmware(uint32_t ms);
    void ApplyTimer();
    bool MayGather() const;

    WindowHost& host_;
    QTimer timer_;
    QEventLoop* holdLoop_ = nullptr;
    std::function<bool()> ready_;
    std::function<void()> beforeTick_;
    std::vector<std::function<void()>> afterTick_;
    qint64 startedMs_ = 0;
    bool started_ = false;  // the timer runs only from Start
    bool ticking_ = true;
    bool inTick_ = false;
    bool holding_ = false;
    bool closed_ = false;
    bool scenarioRunning_ = false;
    bool everyTickWanted_ = false;
    // Gathering quiet ticks (RunWake): ticks a wake, quiet ticks in a row,
    // the firmware clock at the last tick the timer ran, and whether the
    // next wake puts the timer back on its usual spacing.
    int ticksPerWake_ = 1;
    int quietTicks_ = 0;
    uint32_t lastTickMs_ = 0;
    bool realign_ = false;
};

}  // namespace gzhost
