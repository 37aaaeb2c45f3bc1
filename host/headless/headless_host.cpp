#include "host/headless/headless_host.h"

#include "firmware/display/lcd.h"
#include "firmware/runtime/main_loop.h"
#include "host/common/controls.h"

namespace gzhost {

HeadlessHost::HeadlessHost(const HostOptions& options) : HostBase(options), slider_(kSliderStart) {}

void HeadlessHost::SetSlider(int32_t p) {
    slider_ = p < kSliderMin ? kSliderMin : (p > kSliderMax ? kSliderMax : p);
}

void HeadlessHost::DataOutput(const char* text) {
    HostBase::DataOutput(text);
    // Keep whole lines for wait-line; a line may arrive in pieces.
    pending_ += text;
    size_t nl;
    while ((nl = pending_.find_first_of("\r\n")) != std::string::npos) {
        if (nl > 0) transmitted_.push_back(pending_.substr(0, nl));
        pending_.erase(0, nl + 1);
    }
}

void HeadlessHost::RunTimerTick() {
    CheckDisplayLost();
    DeviceTimerTick();
}

void HeadlessHost::Advance(uint32_t ms) {
    const uint32_t target = now_ + ms;
    while (static_cast<int32_t>(target - nextTick_) >= 0) {
        now_ = nextTick_;
        RunTimerTick();
        nextTick_ = (now_ / 50 + 1) * 50;
    }
    if (static_cast<int32_t>(target - now_) > 0) now_ = target;
}

bool HeadlessHost::AdvanceUntilLine(const std::string& text, uint32_t ms) {
    const auto found = [&] {
        for (; linesSeen_ < transmitted_.size(); ++linesSeen_) {
            if (transmitted_[linesSeen_].find(text) != std::string::npos) {
                ++linesSeen_;
                return true;
            }
        }
        return false;
    };
    if (found()) return true;
    const uint32_t target = now_ + ms;
    while (static_cast<int32_t>(target - nextTick_) >= 0) {
        now_ = nextTick_;
        RunTimerTick();
        nextTick_ = (now_ / 50 + 1) * 50;
        if (found()) return true;
    }
    if (static_cast<int32_t>(target - now_) > 0) now_ = target;
    return false;
}

}  // namespace gzhost
