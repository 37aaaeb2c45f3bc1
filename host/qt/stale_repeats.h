// Key repeats that waited behind a busy window. While a force key is held,
// X sends a repeat about 25 times a second; when the window cannot keep up
// (a loaded machine), the repeats queue up in front of the key's release
// and each would still move the force, for as long after the release as
// the queue is deep. A repeat is acted on only while it is fresh.
#pragma once

#include <cstdint>

namespace gzhost {

class StaleRepeats {
public:
    // How long a repeat may have waited to be handled.
    static constexpr int64_t kFreshMs = 150;

    // Called with every key event's time (the X server's milliseconds, 0
    // when the platform gives none) and the window's steady clock now; true
    // when the event waited longer than kFreshMs. The two clocks differ by
    // an offset of their own: the smallest difference seen so far stands
    // for it (an event handled at once), and a difference that jumps by a
    // minute either way (the server's clock wrapped or was reset) starts
    // the offset afresh.
    bool Waited(uint64_t eventMs, int64_t nowMs);
    // The same, now on the steady clock.
    bool Waited(uint64_t eventMs);

private:
    bool known_ = false;
    int64_t offsetMs_ = 0;
};

}  // namespace gzhost
