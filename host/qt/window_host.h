// The host behind the window: the real clock, the mouse and keyboard as the
// key port sees them, the slider position, and the face picture mirrored
// into the view as the firmware reports what it drew.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "host/common/host_base.h"

class QWidget;

namespace gzhost {

class FaceView;

class WindowHost : public HostBase {
public:
    explicit WindowHost(const HostOptions& options);

    uint32_t TickCountMs() override;
    // Shows what is drawn so far, then really waits (the power-on splash).
    void SleepMs(uint32_t ms) override;
    // Paints what the firmware has drawn so far, at once.
    void Present() override;

    platform::ClientPoint CursorClientPos() override;
    bool LeftButtonDown() override;
    int32_t SliderPosition() override { return slider_; }
    void MessageBox(const char* text, const char* caption) override;

    // The view that shows the face, and the window that owns message boxes.
    void Attach(FaceView* view, QWidget* window);

    // The mouse over the picture, in client coordinates.
    void SetMouse(platform::ClientPoint p, bool down);
    void SetMousePosition(platform::ClientPoint p);
    void SetMouseButton(bool down);
    // A key held on the keyboard (index by port bit, -1 none) stands for the
    // mouse held down on that key's centre.
    void SetKeyboardKey(int keyIndex);
    int KeyboardKey() const { return keyboardKey_; }
    void SetSlider(int32_t position);


private:
    void FaceChanged(const platform::FaceRect* rects, int32_t count) override;

    std::chrono::steady_clock::time_point start_;
    FaceView* view_ = nullptr;
    QWidget* window_ = nullptr;
    platform::ClientPoint mouse_{-1, -1};
    bool mouseDown_ = false;
    int keyboardKey_ = -1;
    int32_t slider_;
};

}  // namespace gzhost
