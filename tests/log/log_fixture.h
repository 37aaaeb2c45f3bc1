// A private runtime directory per test, a log channel pointed at it, and an
// in-process stand-in for the viewer: its socket and a direct view of the
// shared buffer and event.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/log/log_channel.h"
#include "host/log/log_names.h"
#include "host/log/log_objects.h"
#include "host/log/viewer_socket.h"

namespace gztest {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds the viewer's socket and opens the buffer, as a viewer would.
    void StartViewer();
    // The buffer's text as it stands (the viewer opens it on first use).
    std::u16string Buffer();
    // Replaces the buffer's text.
    void SetBuffer(const std::u16string& text);
    // The event's count (0 while it does not exist yet: the writer creates
    // it with the first line it signals).
    int EventCount() const;
    bool EventExists() const;
    // Lowers the event, as a viewer does after waking.
    void ResetEvent();
    bool SharedMemoryExists(const std::string& name) const;
    // The lines handed over on the socket so far.
    std::vector<std::string> HandedOver() { return viewerSocket.ReceiveQueued(); }

    std::string runtimeDir;
    gzlog::LogObjectNames names;
    gzlog::LogChannel channel;
    gzlog::ViewerSocket viewerSocket;
    gzlog::SharedMemory viewerBuffer;
};

// n copies of c, for texts of exact lengths.
inline std::string Repeat(char c, size_t n) { return std::string(n, c); }

// 8-bit text widened byte by byte, as the writer takes it.
inline std::u16string Widen(const std::string& text) {
    std::u16string out;
    for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

}  // namespace gztest
