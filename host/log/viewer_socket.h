// The log viewer's presence point: a Unix datagram socket named
// "Vantor Log" in the runtime directory. The writer only looks for the path
// (as cheap as a window lookup) and, when the shared buffer overflows, sends
// the buffered lines to it, one UTF-8 line per datagram.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "host/common/unix_socket.h"

namespace gzlog {

// True when a socket exists at path (it may be stale; the writer does not
// pay for finding out).
bool ViewerPresent(const std::string& socketPath);

// The viewer's end: binds the socket, receives the handed-over lines and
// removes the socket again (only if it is still its own).
class ViewerSocket {
public:
    enum class BindResult { Ok, AlreadyRunning, Failed };

    ViewerSocket() = default;

    // Binds the socket in runtimeDir, replacing a stale one (no process
    // answers on it). A live viewer or a non-socket file at the path is left
    // alone. error says why on anything but Ok.
    BindResult Bind(const std::string& runtimeDir, std::string& error);
    // Every datagram queued now, without waiting.
    std::vector<std::string> ReceiveQueued();
    // Waits up to timeoutMs for a datagram to arrive; false on timeout.
    bool WaitReadable(int timeoutMs) const;
    void Close() { socket_.Close(); }
    int Fd() const { return socket_.Fd(); }
    const std::string& Path() const { return socket_.Path(); }

private:
    gzhost::BoundUnixSocket socket_;
};

// The writer's end of the overflow hand-over. Each Send waits for the
// viewer to take the line, but never longer than timeoutMs (0: not at all),
// so a viewer that hangs cannot hang the simulator.
class ViewerSender {
public:
    ViewerSender() = default;
    ~ViewerSender() { Close(); }
    ViewerSender(const ViewerSender&) = delete;
    ViewerSender& operator=(const ViewerSender&) = delete;

    // False when the line did not reach the viewer (gone, stale, too slow).
    bool Send(const std::string& socketPath, const std::string& line, unsigned timeoutMs);
    void Close();

private:
    int fd_ = -1;
};

}  // namespace gzlog
