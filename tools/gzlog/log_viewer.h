// The viewer of the log channel: announces itself with the "Vantor Log"
// socket, and prints every line that reaches it, through the shared buffer
// or handed over on the socket, with the time it arrived.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "host/log/log_names.h"
#include "host/log/log_objects.h"
#include "host/log/viewer_socket.h"

namespace gzlogview {

class LogViewer {
public:
    explicit LogViewer(std::FILE* out) : out_(out) {}

    // Checks the runtime directory, opens (or creates) the shared objects,
    // then binds the socket, so a writer that sees the viewer finds
    // everything ready. Objects that are not this user's own are refused.
    bool Start(const std::string& runtimeDir, std::string& error);
    // Prints lines until stop is set or the output fails; removes the socket
    // at the end.
    void Run(const std::atomic<bool>& stop);
    bool OutputFailed() const { return outputFailed_; }

private:
    void TakeBuffer(const std::atomic<bool>& stop);
    // Callers hold printMutex_.
    void Print(const std::vector<std::string>& lines);

    std::FILE* out_;
    gzlog::LogObjectNames names_;
    // Left after the objects are closed: declared before them.
    gzlog::ChannelUsers users_;
    gzlog::NamedMutex lock_;
    gzlog::SharedMemory buffer_;
    gzlog::NamedEvent lineReady_;
    gzlog::ViewerSocket socket_;
    std::vector<char16_t> units_ = std::vector<char16_t>(gzlog::kBufferUnits);  // the buffer, as read
    std::mutex printMutex_;
    std::atomic<bool> outputFailed_{false};
};

// "HH:MM:SS.mmm text": the local time, the line without a trailing carriage
// return, control characters shown as '?' so that log text cannot drive the
// terminal.
std::string FormatLine(const std::string& line, long long epochMs);

}  // namespace gzlogview
