// The window's firmware clock: the wall clock, run faster or slower, stopped
// while paused and moved on by hand one step at a time.
#pragma once

#include <chrono>
#include <cstdint>

namespace gzhost {

class SimClock {
public:
    SimClock();

    // Milliseconds since start on the firmware's clock.
    uint32_t NowMs() const;
    // Firmware milliseconds per wall-clock millisecond (0.25 to 10).
    void SetSpeed(double speed);
    double Speed() const { return speed_; }
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Moves the clock on by ms (a single step while paused).
    void Advance(uint32_t ms);
    // Wall-clock milliseconds until the clock has moved on by ms firmware
    // milliseconds (at least 1), or -1 while paused.
    int WallMsFor(uint32_t ms) const;

    static constexpr double kMinSpeed = 0.25;
    static constexpr double kMaxSpeed = 10.0;

private:
    using Clock = std::chrono::steady_clock;
    double Elapsed() const;
    void Anchor();

    Clock::time_point anchorWall_;
    double anchorMs_ = 0.0;  // firmware time at the anchor
    double speed_ = 1.0;
    bool paused_ = false;
};

}  // namespace gzhost
