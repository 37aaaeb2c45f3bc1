// The stand link's local sockets: Unix domain sockets of type
// SOCK_SEQPACKET, which keep message boundaries, named in the runtime
// directory. Shared by the simulator and the gzstand emulator.
#pragma once

#include <cstddef>
#include <string>

#include "host/common/unix_socket.h"

namespace gzlink {

// The stand serves the command socket; the gauge serves the stream socket.
inline constexpr char kCommandSocketName[] = "VnCommandPipe";
inline constexpr char kStreamSocketName[] = "VnStreamMessagePipe";

std::string LinkSocketPath(const std::string& runtimeDir, const char* name);

// A listening socket bound to a path (see BoundUnixSocket: a stale socket
// file is replaced, a live one left to its owner, the path removed on Close
// while it is still this socket's).
class SeqpacketListener {
public:
    using Result = gzhost::BoundUnixSocket::Result;

    // error says why on anything but Ok.
    Result Listen(const std::string& path, std::string& error);
    // A waiting connection (non-blocking, closed on exec), or -1.
    int Accept();
    int Fd() const { return socket_.Fd(); }
    bool IsOpen() const { return socket_.Fd() >= 0; }
    void Close() { socket_.Close(); }

private:
    gzhost::BoundUnixSocket socket_;
};

// One call-style transaction within timeoutMs in all: connect, send the
// message, read one reply of up to replyMax bytes, close. Returns the
// reply's length, or -1 (nobody listens, refused, time ran out).
long Transact(const std::string& path, const void* message, size_t size, void* reply, size_t replyMax,
              int timeoutMs);

// Connects, sends one message and closes, within timeoutMs (the stand's
// stream: one message a connection).
bool SendOneMessage(const std::string& path, const void* message, size_t size, int timeoutMs);

}  // namespace gzlink
