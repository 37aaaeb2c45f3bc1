#include "host/log/log_channel.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "host/log/log_objects.h"
#include "host/log/log_text.h"
#include "host/log/viewer_socket.h"
#include "platform/platform.h"

namespace gzlog {

namespace {

// How long one handed-over line may wait for the viewer to take it.
constexpr unsigned kHandOverTimeoutMs = 1000;

}  // namespace

struct LogChannel::Impl {
    // Writes come from the window thread and, rarely, from the sound thread.
    mutable std::mutex guard;
    std::string runtimeDir = DefaultRuntimeDir();
    std::string socketPath = ViewerSocketPath(runtimeDir);
    LogObjectNames names;
    bool namesMade = false;
    // Released in reverse order: event, memory, mutex.
    NamedMutex lock;
    SharedMemory buffer;
    NamedEvent lineReady;
    ViewerSender sender;

    template <typename Unit>
    void Write(const Unit* text);
    void HandOver(std::u16string_view text);
    void CloseAll();
};

template <typename Unit>
void LogChannel::Impl::Write(const Unit* text) {
    if (text == nullptr) return;
    std::lock_guard<std::mutex> hold(guard);
    if (!ViewerPresent(socketPath)) return;

    // The text and its terminator must fit the buffer: 5000 characters or
    // more are dropped whole (and not even scanned to their end).
    size_t length = 0;
    bool lineFeed = false;
    for (; text[length] != 0; ++length) {
        if (length + 1 >= kBufferUnits) return;
        if (text[length] == '\n') lineFeed = true;
    }

    if (!namesMade) {
        names = MakeLogObjectNames(runtimeDir);
        namesMade = true;
    }
    auto* units = static_cast<char16_t*>(buffer.Map(names.memory, kBufferBytes));
    if (units == nullptr) return;
    if (!lock.Lock(names.lock, kLockTimeoutMs)) return;

    size_t used = BufferLength(units);
    if (used + length + 1 > kBufferUnits) {
        // The viewer is behind: give it the buffered lines directly.
        HandOver(std::u16string_view(units, used));
        units[0] = 0;
        used = 0;
    }
    for (size_t i = 0; i < length; ++i) {
        if constexpr (sizeof(Unit) == 1) {
            units[used + i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));  // Latin-1
        } else {
            units[used + i] = text[i];
        }
    }
    units[used + length] = 0;
    lock.Unlock();

    if (lineFeed) lineReady.Signal(names.event);
}

void LogChannel::Impl::HandOver(std::u16string_view text) {
    for (std::u16string_view piece : SplitLines(text)) {
        // A viewer that is gone or does not keep up loses the rest rather
        // than stall the simulator once per line.
        if (!sender.Send(socketPath, ToUtf8(piece), kHandOverTimeoutMs)) break;
    }
}

void LogChannel::Impl::CloseAll() {
    sender.Close();
    lineReady.Close();
    buffer.Close();
    lock.Close();
    namesMade = false;
}

LogChannel::LogChannel() : impl_(new Impl) {}

LogChannel::~LogChannel() { delete impl_; }

LogChannel& LogChannel::Write(const char* text) {
    impl_->Write(text);
    return *this;
}

LogChannel& LogChannel::Write(const char16_t* text) {
    impl_->Write(text);
    return *this;
}

LogChannel& LogChannel::WriteNumber(int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    char16_t wide[16];
    size_t i = 0;
    for (; digits[i] != 0; ++i) wide[i] = static_cast<char16_t>(digits[i]);
    wide[i] = 0;
    return Write(wide);
}

LogChannel& LogChannel::Printf(const char* format, ...) {
    if (format == nullptr) return *this;
    va_list args;
    va_start(args, format);
    const std::string text = platform::FormatTextV(format, args);
    va_end(args);
    return Write(text.c_str());
}

void LogChannel::SetRuntimeDir(const std::string& dir) {
    std::lock_guard<std::mutex> hold(impl_->guard);
    if (dir == impl_->runtimeDir) return;
    impl_->CloseAll();
    impl_->runtimeDir = dir;
    impl_->socketPath = ViewerSocketPath(dir);
}

std::string LogChannel::RuntimeDir() const {
    std::lock_guard<std::mutex> hold(impl_->guard);
    return impl_->runtimeDir;
}

LogChannel& TheLogChannel() {
    static LogChannel channel;
    return channel;
}

}  // namespace gzlog
