/*
 * Implements the stand link's socket calls with deadlines on a steady clock. Each blocking step is
 * a non-blocking call followed by a poll for the time left, so Transact and SendOneMessage stop
 * once their shared deadline passes. Connect, SendWithin and WaitFor all use one deadline computed
 * once per call. Each connection is opened, used for one exchange and closed before the call
 * returns. SeqpacketListener binds through BoundUnixSocket and then listens, and Accept hands out
 * non-blocking descriptors for the caller to poll.
 */
#include "host/stand/seqpacket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace gzlink {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0, so a passed deadline makes poll return at once instead of waiting forever, as a
// negative timeout would.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, MsLeft(deadline));
        // After a signal, the poll restarts with the time recomputed from the deadline, so
        // interruptions do not lengthen the wait.
        if (n < 0 && errno == EINTR) continue;
        // False on timeout, on error, or when only POLLERR or POLLHUP came back without the
        // requested event.
        return n > 0 && (p.revents & events) != 0;
    }
}

// A connected non-blocking socket, or -1. A listener whose queue is full
// makes connect fail with EAGAIN; that is tried again until the deadline.
int Connect(const std::string& path, Clock::time_point deadline) {
    sockaddr_un addr{};
    if (!gzhost::MakeUnixAddress(path, addr)) return -1;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
        if (errno == EINTR) continue;
        // The non-blocking connect is still under way; once POLLOUT arrives, SO_ERROR tells
        // whether it succeeded.
        if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
            break;
        }
        // Any error but EAGAIN gives up at once, as does EAGAIN after the deadline; a path with no
        // socket therefore fails immediately.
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
        // Anything short of the whole message counts as failure, with no attempt to send the rest.
        if (n >= 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN || !WaitFor(fd, POLLOUT, deadline)) return false;
    }
}

}  // namespace

std::string LinkSocketPath(const std::string& runtimeDir, const char* name) { return runtimeDir + "/" + name; }

SeqpacketListener::Result SeqpacketListener::Listen(const std::string& path, std::string& error) {
    const std::string inUse = "another program serves '" + path + "'";
    const Result bound = socket_.Bind(path, SOCK_SEQPACKET | SOCK_NONBLOCK, inUse, error);
    if (bound != Result::Ok) return bound;
    if (listen(socket_.Fd(), SOMAXCONN) != 0) {
        error = "cannot listen on '" + path + "': " + std::strerror(errno);
        // Closing the bound socket on failure also removes its path while it is still this
        // socket's.
        socket_.Close();
        return Result::Failed;
    }
    return Result::Ok;
}

int SeqpacketListener::Accept() {
    if (Fd() < 0) return -1;
    for (;;) {
        const int fd = accept4(Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Only EINTR retries; with nothing waiting, the non-blocking accept fails at once and -1
        // is returned.
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

long Transact(const std::string& path, const void* message, size_t size, void* reply, size_t replyMax,
              int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = Connect(path, deadline);
    if (fd < 0) return -1;
    long got = -1;
    // Only the first reply message is read; a longer reply is cut by the seqpacket socket, and
    // replyMax is returned.
    if (SendWithin(fd, message, size, deadline) && WaitFor(fd, POLLIN, deadline)) {
        const ssize_t n = recv(fd, reply, replyMax, MSG_DONTWAIT);
        // An empty reply gives 0, distinct from the -1 for failure.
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
