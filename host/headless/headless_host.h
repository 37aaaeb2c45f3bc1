// The headless host: the firmware on a virtual clock that moves only when
// asked to, with the mouse, slider and lists set by commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/common/host_base.h"

namespace gzhost {

class HeadlessHost : public HostBase {
public:
    explicit HeadlessHost(const HostOptions& options);

    uint32_t TickCountMs() override { return now_; }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    platform::ClientPoint CursorClientPos() override { return cursor_; }
    bool LeftButtonDown() override { return button_; }
    int32_t SliderPosition() override { return slider_; }

    // Advances the clock by ms, running every 50 ms timer tick that falls
    // due: the first at 50 ms, then on the 50 ms grid; a tick that overruns
    // (the power-on splash) moves the next one to the next grid point after
    // it ended, and missed ticks are not made up.
    void Advance(uint32_t ms);
    // Runs ticks until a transmitted line contains text or ms have passed.
    bool AdvanceUntilLine(const std::string& text, uint32_t ms);
    // One timer tick: the display check, the firmware tick, then the flush
    // of what it drew.
    void RunTimerTick();

    void SetCursor(int32_t x, int32_t y) { cursor_ = {x, y}; }
    void SetButton(bool down) { button_ = down; }
    void SetSlider(int32_t p);
    int32_t Slider() const { return slider_; }
    uint32_t NextTickMs() const { return nextTick_; }

private:
    // Runs the ticks that fall due within ms, stopping early when done()
    // says so after a tick; true when it stopped early.
    bool RunTicksUntil(uint32_t ms, const std::function<bool()>& done);

    uint32_t now_ = 0;
    uint32_t nextTick_ = 50;
    platform::ClientPoint cursor_{0, 0};
    bool button_ = false;
    int32_t slider_;
};

}  // namespace gzhost
