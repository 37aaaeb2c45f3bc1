#include "host/qt/window_host.h"

#include <QMessageBox>

#include <thread>

#include <algorithm>

#include "firmware/firmware.h"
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
    if (view_ != nullptr) view_->RepaintNow();
}

platform::ClientPoint WindowHost::CursorClientPos() {
    if (keyboardKey_ >= 0) return KeyCentre(keyboardKey_);
    return mouse_;
}

bool WindowHost::LeftButtonDown() { return keyboardKey_ >= 0 || mouseDown_; }

void WindowHost::MessageBox(const char* text, const char* caption) {
    HostBase::MessageBox(text, caption);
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

void WindowHost::SetKeyboardKey(int keyIndex) { keyboardKey_ = (keyIndex >= 0 && keyIndex < kKeyCount) ? keyIndex : -1; }

void WindowHost::SetSlider(int32_t position) {
    slider_ = std::clamp(position, platform::kSliderMin, platform::kSliderMax);
}

void WindowHost::FaceChanged(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (view_ != nullptr) view_->PictureChanged(x, y, width, height);
}

}  // namespace gzhost
