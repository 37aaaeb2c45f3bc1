#include "host/stand/seqpacket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace gzlink {

namespace {

using Clock = std::chrono::steady_clock;

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, MsLeft(deadline));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & events) != 0;
    }
}

// A connected non-blocking socket, or -1. A listener whose queue is full
// makes connect fail with EAGAIN; that is tried again until the deadline.
int Connect(const std::string& path, Clock::time_point deadline) {
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) return -1;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
        if (errno == EINTR) continue;
        if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
            break;
        }
        if (errno != EAGAIN || MsLeft(deadline) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
    return -1;
}

bool SendWithin(int fd, const void* message, size_t size, Clock::time_point deadline) {
    for (;;) {
        const ssize_t n = send(fd, message, size, MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(size)) return true;
        if (n >= 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN || !WaitFor(fd, POLLOUT, deadline)) return false;
    }
}

// Someone accepts on the path: a live socket, not a stale file.
bool SomeoneListens(const sockaddr_un& addr) {
    const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const int status = connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const bool live = status == 0 || errno == EAGAIN || errno == EINPROGRESS;
    close(probe);
    return live;
}

}  // namespace

std::string LinkSocketPath(const std::string& runtimeDir, const char* name) { return runtimeDir + "/" + name; }

SeqpacketListener::Result SeqpacketListener::Listen(const std::string& path, std::string& error) {
    Close();
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) {
        error = "socket path '" + path + "' is too long; choose a shorter runtime directory";
        return Result::Failed;
    }
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = "'" + path + "' exists and is not a socket";
            return Result::Failed;
        }
        if (SomeoneListens(addr)) {
            error = "another program serves '" + path + "'";
            return Result::InUse;
        }
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return Result::Failed;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, SOMAXCONN) != 0 ||
        stat(path.c_str(), &st) != 0) {
        error = "cannot listen on '" + path + "': " + std::strerror(errno);
        close(fd);
        return Result::Failed;
    }
    fd_ = fd;
    path_ = path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return Result::Ok;
}

int SeqpacketListener::Accept() {
    if (fd_ < 0) return -1;
    for (;;) {
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

void SeqpacketListener::Close() {
    if (fd_ < 0) return;
    struct stat st{};
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

long Transact(const std::string& path, const void* message, size_t size, void* reply, size_t replyMax,
              int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = Connect(path, deadline);
    if (fd < 0) return -1;
    long got = -1;
    if (SendWithin(fd, message, size, deadline) && WaitFor(fd, POLLIN, deadline)) {
        const ssize_t n = recv(fd, reply, replyMax, MSG_DONTWAIT);
        if (n >= 0) got = static_cast<long>(n);
    }
    close(fd);
    return got;
}

bool SendOneMessage(const std::string& path, const void* message, size_t size, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = Connect(path, deadline);
    if (fd < 0) return false;
    const bool sent = SendWithin(fd, message, size, deadline);
    close(fd);
    return sent;
}

}  // namespace gzlink
