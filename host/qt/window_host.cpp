#include "host/qt/window_host.h"

#include <QMessageBox>

#include <thread>

#include "firmware/display/display_surface.h"
#include "firmware/runtime/keypad.h"
#include "host/common/controls.h"
#include "host/qt/face_view.h"

namespace gzhost {

WindowHost::WindowHost(const HostOptions& options)
    : HostBase(options), start_(std::chrono::steady_clock::now()), slider_(kSliderStart) {}

uint32_t WindowHost::TickCountMs() {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void WindowHost::SleepMs(uint32_t ms) {
    Present();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WindowHost::Present() {
    FlushDisplay();
    if (view_ != nullptr) view_->RepaintNow();
}

platform::ClientPoint WindowHost::CursorClientPos() {
    if (keyboardKey_ >= 0) {
        const KeyRegion& r = kKeyRegions[keyboardKey_];
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    return mouse_;
}

bool WindowHost::LeftButtonDown() { return keyboardKey_ >= 0 || mouseDown_; }

void WindowHost::MessageBox(const char* text, const char* caption) {
    HostBase::MessageBox(text, caption);
    // The box runs its own event loop: show the display as drawn so far
    // behind it.
    FlushDisplay();
    QMessageBox::warning(window_, QString::fromUtf8(caption), QString::fromUtf8(text));
}

void WindowHost::Attach(FaceView* view, QWidget* window) {
    view_ = view;
    window_ = window;
}

void WindowHost::SetMouse(platform::ClientPoint p, bool down) {
    mouse_ = p;
    mouseDown_ = down;
}

void WindowHost::SetMousePosition(platform::ClientPoint p) { mouse_ = p; }

void WindowHost::SetMouseButton(bool down) { mouseDown_ = down; }

void WindowHost::SetKeyboardKey(int keyIndex) { keyboardKey_ = (keyIndex >= 0 && keyIndex < 4) ? keyIndex : -1; }

void WindowHost::SetSlider(int32_t position) {
    slider_ = position < kSliderMin ? kSliderMin : (position > kSliderMax ? kSliderMax : position);
}

void WindowHost::FaceChanged(const platform::FaceRect* rects, int32_t count) {
    if (view_ == nullptr) return;
    for (int32_t i = 0; i < count; ++i) view_->PictureChanged(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
}

}  // namespace gzhost
