#include "host/log/log_channel.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "host/log/log_objects.h"
#include "host/log/log_text.h"
#include "host/log/viewer_socket.h"
#include "platform/platform.h"

namespace gzlog {

struct LogChannel::Impl {
    ~Impl() { CloseAll(); }

    // Writes come from the window thread and, rarely, from the sound thread.
    mutable std::mutex guard;
    std::string configuredDir;  // "" for the default
    // Resolved on the first write; a directory or objects that cannot be
    // used turn the channel off, said once on stderr.
    bool resolved = false;
    bool off = false;
    std::string dir;
    std::string socketPath;
    LogObjectNames names;
    // Left after the objects are closed: declared before them.
    ChannelUsers users;
    NamedMutex lock;
    SharedMemory buffer;
    NamedEvent lineReady;
    ViewerSender sender;
    std::array<char16_t, kBufferUnits> units{};  // the buffer, as read
    // After one wait that ran out, the viewer counts as gone: nothing
    // waits for it, and what cannot be written at once is dropped and
    // counted, until a text is written again (after a note).
    bool stalled = false;
    uint64_t droppedLines = 0;
    bool droppedPiece = false;  // the last dropped text left a line open

    template <typename Unit>
    void Write(const Unit* text);
    bool Resolve();
    bool OpenObjects(const Deadline& deadline);
    size_t HandOver(size_t used, const Deadline& deadline);
    std::u16string Note(size_t used) const;
    template <typename Unit>
    void Drop(const Unit* text, size_t length);
    void TurnOff(const std::string& why);
    void CloseObjects();
    void CloseAll();
    void Reset();
};

template <typename Unit>
void LogChannel::Impl::Write(const Unit* text) {
    if (text == nullptr) return;
    std::lock_guard<std::mutex> hold(guard);
    if (!Resolve() || !ViewerPresent(socketPath)) return;

    // The text and its terminator must fit the buffer: 5000 characters or
    // more are dropped whole (and not even scanned to their end).
    size_t length = 0;
    bool lineFeed = false;
    for (; text[length] != 0; ++length) {
        if (length + 1 >= kBufferUnits) return;
        if (text[length] == '\n') lineFeed = true;
    }

    const Deadline deadline(stalled ? 0 : kWriterWaitMs);
    if (!OpenObjects(deadline)) return Drop(text, length);
    if (!lock.Lock(deadline.LeftMs())) {
        stalled = true;
        return Drop(text, length);
    }
    if (!buffer.Read(units.data())) {
        lock.Unlock();
        return Drop(text, length);
    }

    const size_t found = BufferLength(units.data());
    size_t used = found;
    std::u16string note = Note(used);
    bool handOverFailed = false;
    if (used + note.size() + length + 1 > kBufferUnits) {
        // The viewer is behind: give it the buffered lines directly.
        used = HandOver(used, deadline);
        handOverFailed = used > 0;
        note = Note(used);
        // A text that fits only alone goes first; the note waits.
        if (used + note.size() + length + 1 > kBufferUnits) note.clear();
    }
    const size_t from = used == found ? used : 0;  // where the buffer changes
    const bool fits = used + note.size() + length + 1 <= kBufferUnits;
    if (fits) {
        note.copy(units.data() + used, note.size());
        used += note.size();
        for (size_t i = 0; i < length; ++i) {
            if constexpr (sizeof(Unit) == 1) {
                units[used + i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));  // Latin-1
            } else {
                units[used + i] = text[i];
            }
        }
        used += length;
    }
    // Unless the text was appended or lines were handed over, the buffer
    // stays as it was (perhaps full without a terminator).
    const bool changed = fits || used < found;
    if (changed) units[used] = 0;
    const bool written =
        !changed || buffer.Write(from * sizeof(char16_t), units.data() + from, (used + 1 - from) * sizeof(char16_t));
    lock.Unlock();

    if (!fits || !written) {
        stalled = true;
        return Drop(text, length);
    }
    if (!note.empty()) {
        droppedLines = 0;
        droppedPiece = false;
    }
    stalled = handOverFailed;
    if (lineFeed || !note.empty()) {
        std::string error;
        if (!lineReady.Open(names.event, error)) return TurnOff(error);
        lineReady.Signal();
    }
}

bool LogChannel::Impl::Resolve() {
    if (resolved) return !off;
    resolved = true;
    std::string error;
    dir = configuredDir.empty() ? DefaultRuntimeDir(&error) : SafeRuntimeDir(configuredDir, error);
    if (dir.empty()) {
        TurnOff(error);
        return false;
    }
    socketPath = ViewerSocketPath(dir);
    names = MakeLogObjectNames(dir);
    return true;
}

bool LogChannel::Impl::OpenObjects(const Deadline& deadline) {
    if (lock.IsOpen()) return true;
    std::string error;
    // A failed join without an error is a moment in which the last user
    // removes the objects: the next write tries again.
    if (!users.Join(dir, deadline.LeftMs(), error)) {
        if (!error.empty()) TurnOff(error);
        return false;
    }
    if (!buffer.Open(names.memory, kBufferBytes, error) || !lock.Open(names.lock, error)) {
        TurnOff(error);
        return false;
    }
    return true;
}

size_t LogChannel::Impl::HandOver(size_t used, const Deadline& deadline) {
    const std::u16string_view text(units.data(), used);
    size_t delivered = 0;  // units of the buffer the viewer has
    for (std::u16string_view piece : SplitLines(text)) {
        // A viewer that is gone or does not keep up gets the rest through
        // the buffer, later, rather than stall the simulator.
        if (!sender.Send(socketPath, ToUtf8(piece), deadline.LeftMs())) break;
        delivered = std::min(used, static_cast<size_t>(piece.data() - text.data()) + piece.size() + 1);
    }
    if (SplitLines(text.substr(delivered)).empty()) return 0;
    std::copy(units.begin() + static_cast<ptrdiff_t>(delivered), units.begin() + static_cast<ptrdiff_t>(used),
              units.begin());
    return used - delivered;
}

// Tells the viewer how many lines it missed, on a line of its own.
std::u16string LogChannel::Impl::Note(size_t used) const {
    const uint64_t lines = droppedLines + (droppedPiece ? 1 : 0);
    if (lines == 0) return {};
    char text[96];
    std::snprintf(text, sizeof text, "%s(%llu log line%s dropped while the viewer did not respond)\n",
                  used > 0 && units[used - 1] != u'\n' ? "\n" : "", static_cast<unsigned long long>(lines),
                  lines == 1 ? "" : "s");
    return std::u16string(text, text + std::strlen(text));
}

template <typename Unit>
void LogChannel::Impl::Drop(const Unit* text, size_t length) {
    for (size_t i = 0; i < length; ++i) droppedLines += text[i] == '\n' ? 1 : 0;
    droppedPiece = length > 0 ? text[length - 1] != '\n' : droppedPiece;
}

// Stays a user of the directory's objects until it leaves the directory,
// so that refused objects are removed only when nobody uses them.
void LogChannel::Impl::TurnOff(const std::string& why) {
    std::fprintf(stderr, "gzsim: log channel off: %s\n", why.c_str());
    CloseObjects();
    off = true;
}

void LogChannel::Impl::CloseObjects() {
    sender.Close();
    lineReady.Close();
    buffer.Close();
    lock.Close();
}

void LogChannel::Impl::CloseAll() {
    CloseObjects();
    users.Leave();
}

void LogChannel::Impl::Reset() {
    CloseAll();
    resolved = false;
    off = false;
    dir.clear();
    socketPath.clear();
    names = {};
    stalled = false;
    droppedLines = 0;
    droppedPiece = false;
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
    if (dir == impl_->configuredDir) return;
    // Starts afresh: whatever was dropped was the other directory's.
    impl_->Reset();
    impl_->configuredDir = dir;
}

std::string LogChannel::RuntimeDir() const {
    std::lock_guard<std::mutex> hold(impl_->guard);
    return impl_->configuredDir;
}

LogChannel& TheLogChannel() {
    static LogChannel channel;
    return channel;
}

}  // namespace gzlog
