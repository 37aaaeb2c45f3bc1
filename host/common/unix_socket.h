// A Unix domain socket bound to a path in the runtime directory, as the log
// viewer's presence point and the stand link's sockets are. Binding replaces
// a stale socket file (nobody answers on it) but leaves a live socket or any
// other file alone; closing removes the path only while it is still this
// socket's, since a later program may have taken it over.
#pragma once

#include <sys/types.h>
#include <sys/un.h>

#include <string>

namespace gzhost {

// False when the path does not fit a socket address.
bool MakeUnixAddress(const std::string& path, sockaddr_un& addr);

class BoundUnixSocket {
public:
    enum class Result { Ok, InUse, Failed };

    BoundUnixSocket() = default;
    ~BoundUnixSocket() { Close(); }
    BoundUnixSocket(const BoundUnixSocket&) = delete;
    BoundUnixSocket& operator=(const BoundUnixSocket&) = delete;

    // A new socket of the type (SOCK_DGRAM, SOCK_SEQPACKET, with flags such
    // as SOCK_NONBLOCK) bound at path. inUse is the error when a live socket
    // holds the path; error says why on anything but Ok.
    Result Bind(const std::string& path, int type, const std::string& inUse, std::string& error);
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    void Close();

private:
    int fd_ = -1;
    std::string path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

}  // namespace gzhost
