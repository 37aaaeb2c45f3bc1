// The host behind the window: its firmware clock (the wall clock with time
// control), the mouse and keyboard as the key port sees them, the slider
// position, and the face picture mirrored into the view as the firmware
// draws.
#pragma once

#include <functional>
#include <string>

#include "host/common/host_base.h"
#include "host/common/input_queue.h"
#include "host/qt/sim_clock.h"

class QWidget;

namespace gzhost {

class FaceView;

class WindowHost : public HostBase {
public:
    explicit WindowHost(const HostOptions& options, std::vector<uint32_t> picture = {});

    // The firmware's clock: the window's clock, less the lag of a tick run
    // late (SetTickLag).
    uint32_t TickCountMs() override;
    // Shows what is drawn so far, then holds the firmware for ms on its
    // clock (the power-on splash) while the window goes on painting and
    // taking input.
    void SleepMs(uint32_t ms) override;
    // Paints what the firmware has drawn so far, at once.
    void Present() override;

    platform::ClientPoint CursorClientPos() override;
    bool LeftButtonDown() override;
    int32_t SliderPosition() override { return slider_; }
    void MessageBox(const char* text, const char* caption) override;
    void LogWrite(const char* text) override;
    void LogWrite(const char16_t* text) override;
    void ErrorLine(const char* text) override;
    platform::SaveResult WriteDataFile(const char* name, const void* data, size_t size) override;
    void SignalEvent(const char* name) override;
    void DataOutput(const char* text) override;
    void SendStandCommand(const void* message, size_t size) override;

    // A tick run `ms` after its time (the window wakes for several ticks at
    // once while nothing happens): the firmware reads its clock as it was
    // then. 0 for a tick on time.
    void SetTickLag(uint32_t ms) { tickLag_ = ms; }
    // Whether the gauge did anything a user or a peer could notice (drew,
    // logged, sent, sounded, saved, held, or took input) since the last
    // call.
    bool TakeActivity();
    // Called before an input reaches the queue, so that ticks whose time has
    // passed can run first.
    void SetBeforeInput(std::function<void()> hook) { beforeInput_ = std::move(hook); }

    // The view that shows the face, and the window that owns message boxes.
    void Attach(FaceView* view, QWidget* window);
    // Runs the window's events while the firmware is held; without one the
    // hold really sleeps.
    void SetHoldHandler(std::function<void(uint32_t)> handler) { hold_ = std::move(handler); }

    SimClock& Clock() { return clock_; }

    // Once per tick, before the firmware reads the keys: the next input the
    // user made reaches the firmware.
    void BeginTick() { input_.NextTick(); }
    // The gauge key the firmware reads as held this tick (-1 none).
    int PressedKey() const { return PressedKeyOf(input_.Current()); }
    const InputQueue& Input() const { return input_; }

    // The mouse over the picture, in client coordinates.
    void SetMouse(platform::ClientPoint p, bool down);
    void SetMousePosition(platform::ClientPoint p);
    void SetMouseButton(bool down);
    // A key held on the keyboard (index by port bit, -1 none) stands for the
    // mouse held down on that key's centre.
    void SetKeyboardKey(int keyIndex);
    int KeyboardKey() const { return keyboardKey_; }
    void SetSlider(int32_t position);

    // Log text written since the last call, for the window's log view.
    std::string TakeLogText();

protected:
    // The window's clock; tests put a virtual one in its place.
    virtual uint32_t ClockMs() { return clock_.NowMs(); }

private:
    void FaceChanged(const platform::FaceRect* rects, int32_t count) override;
    void InputChanged();
    void KeepLogText(const std::string& text);

    SimClock clock_;
    std::function<void(uint32_t)> hold_;
    FaceView* view_ = nullptr;
    QWidget* window_ = nullptr;
    InputQueue input_;
    platform::ClientPoint mouse_{-1, -1};
    bool mouseDown_ = false;
    int keyboardKey_ = -1;
    int32_t slider_;
    std::string logText_;
    uint32_t tickLag_ = 0;
    bool activity_ = false;
    uint64_t standConnectionsSeen_ = 0;
    std::function<void()> beforeInput_;
};

}  // namespace gzhost
