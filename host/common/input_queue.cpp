#include "host/common/input_queue.h"

#include "firmware/firmware.h"

namespace gzhost {

int PressedKeyOf(const PointerState& s) {
    return s.down ? KeyAt(s.point) : -1;
}

void InputQueue::Push(const PointerState& s) {
    if (s == Latest()) return;
    // A move that keeps the same key state replaces a waiting move: only
    // the key changes must each reach the firmware.
    if (!pending_.empty() && pending_.size() >= kMaxPending &&
        PressedKeyOf(pending_.back()) == PressedKeyOf(s)) {
        pending_.back() = s;
        return;
    }
    pending_.push_back(s);
}

void InputQueue::NextTick() {
    const int before = PressedKeyOf(current_);
    while (!pending_.empty()) {
        current_ = pending_.front();
        pending_.pop_front();
        if (PressedKeyOf(current_) != before) break;
    }
}

}  // namespace gzhost
