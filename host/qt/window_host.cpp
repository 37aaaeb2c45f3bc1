/*
 * Connects the firmware's host calls to the window on top of HostBase. Each output the firmware
 * makes (log, message box, saved file, event, data line, stand command, sleep) goes to HostBase
 * and also raises activity_, which TakeActivity reports once and then clears. Mouse, keyboard and
 * slider changes first run the beforeInput_ hook, so ticks already due still see the old input.
 * Mouse and keyboard are then merged into one state and pushed onto the input queue. Changed face
 * rectangles are passed to the attached view, when there is one.
 */
#include "host/qt/window_host.h"

#include <QMessageBox>

#include <chrono>
#include <thread>

#include <algorithm>

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/qt/face_view.h"
#include "host/stand/stand_link_host.h"

namespace gzhost {

namespace {

// The log view shows the recent past; a gauge left off logs every tick.
constexpr size_t kMaxLogText = 256 * 1024;

}  // namespace

WindowHost::WindowHost(const HostOptions& options, std::vector<uint32_t> picture)
    : HostBase(options, std::move(picture)), slider_(kSliderStart) {}

// With the clock at 1000 and a lag of 30 set for a late tick, the firmware reads 970.
uint32_t WindowHost::TickCountMs() { return ClockMs() - tickLag_; }

bool WindowHost::TakeActivity() {
    // A stand streaming to the gauge is activity too: its messages are taken
    // at the ticks.
    const uint64_t connections = StandLink() != nullptr ? StandLink()->ConnectionsServed() : 0;
    // Besides any flagged call, activity also means a change in the stand's served-connection
    // count since the last call, or a button held now; a held button makes every call report
    // activity.
    const bool active = activity_ || connections != standConnectionsSeen_ || input_.Current().down;
    standConnectionsSeen_ = connections;
    activity_ = false;
    return active;
}

void WindowHost::SleepMs(uint32_t ms) {
    activity_ = true;
    Present();
    if (hold_) {
        hold_(ms);
        return;
    }
    // Without a handler the wait follows the window's clock: each pass sleeps the wall time
    // matching the clock time still left, or 10 ms when WallMsFor gives a negative value, then
    // checks the clock again.
    const uint32_t start = clock_.NowMs();
    while (clock_.NowMs() - start < ms) {
        const int wall = clock_.WallMsFor(ms - (clock_.NowMs() - start));
        std::this_thread::sleep_for(std::chrono::milliseconds(wall < 0 ? 10 : wall));
    }
}

void WindowHost::Present() {
    FlushDisplay();
    if (view_ != nullptr) view_->RepaintNow();
}

platform::ClientPoint WindowHost::CursorClientPos() { return input_.Current().point; }

bool WindowHost::LeftButtonDown() { return input_.Current().down; }

void WindowHost::MessageBox(const char* text, const char* caption) {
    activity_ = true;
    HostBase::MessageBox(text, caption);
    // The box runs its own event loop: show the display as drawn so far
    // behind it.
    FlushDisplay();
    QMessageBox::warning(window_, QString::fromUtf8(caption), QString::fromUtf8(text));
}

void WindowHost::LogWrite(const char* text) {
    activity_ = true;
    HostBase::LogWrite(text);
    KeepLogText(text);
}

void WindowHost::LogWrite(const char16_t* text) {
    activity_ = true;
    HostBase::LogWrite(text);
    KeepLogText(Utf16ToUtf8(text));
}

void WindowHost::ErrorLine(const char* text) {
    activity_ = true;
    HostBase::ErrorLine(text);
}

platform::SaveResult WindowHost::WriteDataFile(const char* name, const void* data, size_t size) {
    activity_ = true;
    return HostBase::WriteDataFile(name, data, size);
}

void WindowHost::SignalEvent(const char* name) {
    activity_ = true;
    HostBase::SignalEvent(name);
}

void WindowHost::DataOutput(const char* text) {
    activity_ = true;
    HostBase::DataOutput(text);
}

void WindowHost::SendStandCommand(const void* message, size_t size) {
    activity_ = true;
    HostBase::SendStandCommand(message, size);
}

void WindowHost::KeepLogText(const std::string& text) {
    logText_ += text;
    // Past 256 KiB the oldest text is dropped, leaving the newest 128 KiB, so trimming happens
    // once per half-buffer rather than on every write: at 262,200 bytes, 131,128 are erased.
    if (logText_.size() > kMaxLogText) logText_.erase(0, logText_.size() - kMaxLogText / 2);
}

std::string WindowHost::TakeLogText() { return std::exchange(logText_, {}); }

void WindowHost::Attach(FaceView* view, QWidget* window) {
    view_ = view;
    window_ = window;
}

void WindowHost::InputChanged() {
    activity_ = true;
    // A held keyboard key wins over the mouse and is pushed as a press on that key's centre; with
    // no key held, the mouse's own position and button are pushed.
    if (keyboardKey_ >= 0) {
        input_.Push({KeyCentre(keyboardKey_), true});
    } else {
        input_.Push({mouse_, mouseDown_});
    }
}

void WindowHost::SetMouse(platform::ClientPoint p, bool down) {
    if (beforeInput_) beforeInput_();
    mouse_ = p;
    mouseDown_ = down;
    InputChanged();
}

void WindowHost::SetMousePosition(platform::ClientPoint p) {
    if (beforeInput_) beforeInput_();
    mouse_ = p;
    InputChanged();
}

void WindowHost::SetMouseButton(bool down) {
    if (beforeInput_) beforeInput_();
    mouseDown_ = down;
    InputChanged();
}

void WindowHost::SetKeyboardKey(int keyIndex) {
    if (beforeInput_) beforeInput_();
    // Any index outside 0 to kKeyCount-1 means no key.
    keyboardKey_ = (keyIndex >= 0 && keyIndex < kKeyCount) ? keyIndex : -1;
    InputChanged();
}

void WindowHost::SetSlider(int32_t position) {
    position = std::clamp(position, platform::kSliderMin, platform::kSliderMax);
    // After clamping, an unchanged position does nothing: no hook runs and no activity is marked.
    if (position == slider_) return;
    if (beforeInput_) beforeInput_();
    activity_ = true;
    slider_ = position;
}

void WindowHost::FaceChanged(const platform::FaceRect* rects, int32_t count) {
    // Activity is marked before the view check, so drawing counts even when no view is attached.
    if (count > 0) activity_ = true;
    if (view_ == nullptr) return;
    for (int32_t i = 0; i < count; ++i) view_->PictureChanged(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
}

}  // namespace gzhost
