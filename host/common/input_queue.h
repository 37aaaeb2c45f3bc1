// The pointer as the firmware's key scan reads it, fed by a window's input
// events. A window delivers a press and a release whenever the user makes
// them, the firmware looks once every 50 ms: a short click that falls
// between two ticks must still be seen pressed on one tick and released on
// the next, and a backlog (the firmware held its thread) is replayed in the
// order it happened.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/platform.h"

namespace gzhost {

struct PointerState {
    platform::ClientPoint point{-1, -1};
    bool down = false;

    bool operator==(const PointerState& o) const {
        return point.x == o.point.x && point.y == o.point.y && down == o.down;
    }
};

// The gauge key (port bit 0..3) that the pointer holds down, -1 for none.
int PressedKeyOf(const PointerState& s);

class InputQueue {
public:
    // The pointer as the user has it now; kept in order behind earlier ones.
    void Push(const PointerState& s);
    // Once per tick, before the firmware reads the keys: applies the waiting
    // changes up to and including the first that presses or lets go of a
    // key, so that each key change stays on the firmware's view for a tick.
    void NextTick();
    // What the firmware reads during this tick.
    const PointerState& Current() const { return current_; }
    // What the user does now (the last change pushed).
    const PointerState& Latest() const { return pending_.empty() ? current_ : pending_.back(); }
    size_t Pending() const { return pending_.size(); }

    // Far more changes than a person makes while the firmware is held; past
    // this, pointer moves that press nothing are merged.
    static constexpr size_t kMaxPending = 512;

private:
    PointerState current_;
    std::deque<PointerState> pending_;
};

}  // namespace gzhost
