#include "host/log/viewer_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/log/log_names.h"

namespace gzlog {

namespace {

// Room for the longest line the buffer can hold (4999 units, 3 bytes each
// at most in UTF-8).
constexpr size_t kMaxDatagram = 16 * 1024;
constexpr int kReceiveBuffer = 1 << 20;

}  // namespace

bool ViewerPresent(const std::string& socketPath) {
    struct stat st{};
    return stat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

ViewerSocket::BindResult ViewerSocket::Bind(const std::string& runtimeDir, std::string& error) {
    const std::string path = ViewerSocketPath(runtimeDir);
    switch (socket_.Bind(path, SOCK_DGRAM, "another viewer is running on '" + path + "'", error)) {
        case gzhost::BoundUnixSocket::Result::Ok: break;
        case gzhost::BoundUnixSocket::Result::InUse: return BindResult::AlreadyRunning;
        case gzhost::BoundUnixSocket::Result::Failed: return BindResult::Failed;
    }
    // Only this user may send lines to the viewer, whatever the umask.
    chmod(path.c_str(), 0600);
    // A large queue lets a hand-over of many lines pass without stalling
    // the writer, which sends while it holds the buffer's lock.
    setsockopt(socket_.Fd(), SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    return BindResult::Ok;
}

std::vector<std::string> ViewerSocket::ReceiveQueued() {
    std::vector<std::string> lines;
    if (Fd() < 0) return lines;
    std::string datagram(kMaxDatagram, '\0');
    for (;;) {
        const ssize_t n = recv(Fd(), datagram.data(), datagram.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        lines.emplace_back(datagram.data(), static_cast<size_t>(n));
    }
    return lines;
}

bool ViewerSocket::WaitReadable(int timeoutMs) const {
    if (Fd() < 0) return false;
    pollfd p{Fd(), POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN) != 0;
}

bool ViewerSender::Send(const std::string& socketPath, const std::string& line, unsigned timeoutMs) {
    sockaddr_un addr{};
    if (!gzhost::MakeUnixAddress(socketPath, addr)) return false;
    if (fd_ < 0) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
    }
    // A send time-out of 0 would mean no limit: not waiting is asked for
    // with MSG_DONTWAIT instead.
    int flags = MSG_NOSIGNAL;
    if (timeoutMs == 0) {
        flags |= MSG_DONTWAIT;
    } else {
        const timeval timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }
    for (;;) {
        const ssize_t n = sendto(fd_, line.data(), line.size(), flags,
                                 reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        if (n >= 0) return true;
        if (errno != EINTR) return false;
    }
}

void ViewerSender::Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}

}  // namespace gzlog
