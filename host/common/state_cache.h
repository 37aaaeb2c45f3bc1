// The gauge's state as JSON for a scenario's `state` and `expect` lines,
// built once for a run of such lines rather than once a line: nothing
// changes the gauge between two of them (the window's timer ticks only
// inside a wait), so while no other command ran and the clock reads the
// same, what was built for the first line serves the next. A script that
// checks many fields in a row spent most of its time building the same
// state again.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/json.h"
#include "host/common/state_json.h"

namespace gzhost {

class StateCache {
public:
    const Json& State(uint32_t nowMs) {
        if (!built_ || nowMs != builtAt_) {
            state_ = BuildState(nowMs);
            dump_.clear();
            built_ = true;
            builtAt_ = nowMs;
        }
        return state_;
    }
    // State(nowMs) as one line of text.
    const std::string& Dump(uint32_t nowMs) {
        const Json& state = State(nowMs);
        if (dump_.empty()) dump_ = state.Dump();
        return dump_;
    }
    // Any other command may change the gauge.
    void Forget() { built_ = false; }

private:
    Json state_;
    std::string dump_;
    bool built_ = false;
    uint32_t builtAt_ = 0;
};

}  // namespace gzhost
