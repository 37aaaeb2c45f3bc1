/*
 * Keeps firmware time as an anchored value plus the wall time since the anchor, scaled by the
 * speed. Each change of speed or pause, and each manual advance, re-anchors first, so time already
 * elapsed keeps the rate it ran at.
 */
#include "host/qt/sim_clock.h"

#include <algorithm>
#include <cmath>

namespace gzhost {

SimClock::SimClock() : anchorWall_(Clock::now()) {}

double SimClock::Elapsed() const {
    if (paused_) return anchorMs_;
    const std::chrono::duration<double, std::milli> wall = Clock::now() - anchorWall_;
    return anchorMs_ + wall.count() * speed_;
}

void SimClock::Anchor() {
    anchorMs_ = Elapsed();
    anchorWall_ = Clock::now();
}

uint32_t SimClock::NowMs() const {
    // The tick count wraps like the gauge's 32-bit counter.
    return static_cast<uint32_t>(static_cast<uint64_t>(Elapsed()));
}

void SimClock::SetSpeed(double speed) {
    Anchor();
    speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
}

void SimClock::SetPaused(bool paused) {
    Anchor();
    paused_ = paused;
}

void SimClock::Advance(uint32_t ms) {
    Anchor();
    anchorMs_ += ms;
}

int SimClock::WallMsFor(uint32_t ms) const {
    if (paused_) return -1;
    // 50 firmware ms at speed 0.25 take 200 wall ms; at speed 10 they take 5.
    return std::max(1, static_cast<int>(std::ceil(ms / speed_)));
}

}  // namespace gzhost
