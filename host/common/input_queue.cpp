#include "host/common/input_queue.h"

#include "firmware/runtime/keypad.h"

namespace gzhost {

int PressedKeyOf(const PointerState& s) {
    if (!s.down) return -1;
    for (int bit = 0; bit < 4; ++bit) {
        const KeyRegion& r = kKeyRegions[bit];
        if (r.x <= s.point.x && s.point.x <= r.x + r.width && r.y <= s.point.y && s.point.y <= r.y + r.height) {
            return bit;
        }
    }
    return -1;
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
