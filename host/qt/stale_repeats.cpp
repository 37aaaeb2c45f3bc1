/*
 * Takes the smallest clock difference seen as the offset; an event is stale when its difference
 * exceeds that offset by more than kFreshMs.
 */
#include "host/qt/stale_repeats.h"

#include <chrono>

namespace gzhost {

namespace {
// A difference this far from the offset starts the offset afresh.
constexpr int64_t kClockJumpMs = 60'000;
}

bool StaleRepeats::Waited(uint64_t eventMs, int64_t nowMs) {
    if (eventMs == 0) return false;
    const int64_t difference = nowMs - static_cast<int64_t>(eventMs);
    if (!known_ || difference < offsetMs_ - kClockJumpMs || difference > offsetMs_ + kClockJumpMs) {
        known_ = true;
        offsetMs_ = difference;
        return false;
    }
    if (difference < offsetMs_) offsetMs_ = difference;
    // With an offset of 1000 and a difference of 1200, the event waited 200 ms, more than the 150
    // allowed, so this returns true.
    return difference - offsetMs_ > kFreshMs;
}

bool StaleRepeats::Waited(uint64_t eventMs) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return Waited(eventMs, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace gzhost
