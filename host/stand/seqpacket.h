// The stand link's local sockets: Unix domain sockets of type
// SOCK_SEQPACKET, which keep message boundaries, named in the runtime
// directory. Shared by the simulator and the gzstand emulator.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace gzlink {

// The stand serves the command socket; the gauge serves the stream socket.
inline constexpr char kCommandSocketName[] = "VnCommandPipe";
inline constexpr char kStreamSocketName[] = "VnStreamMessagePipe";

std::string LinkSocketPath(const std::string& runtimeDir, const char* name);

// A listening socket bound to a path. A stale socket file (nobody accepts
// on it) is replaced; a live one is left to its owner. Close removes the
// path only while it is still this socket's.
class SeqpacketListener {
public:
    enum class Result { Ok, InUse, Failed };

    SeqpacketListener() = default;
    ~SeqpacketListener() { Close(); }
    SeqpacketListener(const SeqpacketListener&) = delete;
    SeqpacketListener& operator=(const SeqpacketListener&) = delete;

    // error says why on anything but Ok.
    Result Listen(const std::string& path, std::string& error);
    // A waiting connection (non-blocking, closed on exec), or -1.
    int Accept();
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

private:
    int fd_ = -1;
    std::string path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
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
