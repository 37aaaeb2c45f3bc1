/*
 * Drives the firmware on a virtual millisecond clock: the clock moves only through Advance,
 * AdvanceUntilLine or the firmware's own SleepMs, and each due 50 ms tick runs through
 * RunTimerTick. The cursor, button and slider are plain fields set by commands and handed to the
 * recorder before each tick.
 */
#include "host/headless/headless_host.h"

#include <algorithm>

#include "firmware/firmware.h"
#include "host/common/controls.h"

namespace gzhost {

HeadlessHost::HeadlessHost(const HostOptions& options) : HostBase(options), slider_(kSliderStart) {}

void HeadlessHost::SetSlider(int32_t p) {
    // Keeps the slider inside the platform's range whatever a command asks for.
    slider_ = std::clamp(p, platform::kSliderMin, platform::kSliderMax);
}

void HeadlessHost::RunTimerTick() {
    Recorder().BeforeTick(now_, cursor_, button_, slider_);
    FirmwareTimerTick();
    FlushDisplay();
    Trace().Tick(now_);
    Recorder().AfterTick(now_);
}

bool HeadlessHost::RunTicksUntil(uint32_t ms, const std::function<bool()>& done) {
    const uint32_t target = now_ + ms;
    // The signed difference keeps the comparison correct when the 32-bit clock wraps.
    while (static_cast<int32_t>(target - nextTick_) >= 0) {
        now_ = nextTick_;
        RunTimerTick();
        // The next tick is computed from now_ after the tick, because SleepMs inside it advances
        // now_: a tick at 50 that sleeps to 1250 puts the next one at 1300.
        nextTick_ = (now_ / 50 + 1) * 50;
        if (done && done()) return true;
    }
    if (static_cast<int32_t>(target - now_) > 0) now_ = target;
    return false;
}

void HeadlessHost::Advance(uint32_t ms) { RunTicksUntil(ms, nullptr); }

bool HeadlessHost::AdvanceUntilLine(const std::string& text, uint32_t ms) {
    const auto found = [&] { return TakeLineWith(text); };
    // A line already transmitted ends the wait without moving the clock.
    return found() || RunTicksUntil(ms, found);
}

}  // namespace gzhost
