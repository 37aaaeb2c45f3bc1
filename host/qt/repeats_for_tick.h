// A held force key's repeats wait for the tick that takes the force, and
// the key's release before that tick drops them. A window that was busy
// (a loaded machine, a stop) finds X's repeats queued in front of the
// release, all in the same batch of events: acted on as they come, the
// fresh ones among them (stale_repeats.h lets those through) would move the
// force after the key is up. Waiting costs nothing visible: the firmware
// reads the force only at its ticks, and the slider shows a move with the
// tick after it anyway.
#pragma once

#include <utility>
#include <vector>

#include "host/qt/key_bindings.h"

namespace gzhost {

class RepeatsForTick {
public:
    void Add(KeyAction action) { waiting_.push_back(action); }
    // The key is up: its repeats not taken yet never act.
    void Drop(KeyAction action) { std::erase(waiting_, action); }
    // The keyboard went elsewhere; no release will come.
    void DropAll() { waiting_.clear(); }
    // The repeats waiting, in the order they came; none wait afterwards.
    std::vector<KeyAction> Take() { return std::exchange(waiting_, {}); }
    bool Empty() const { return waiting_.empty(); }

private:
    std::vector<KeyAction> waiting_;
};

}  // namespace gzhost
