/*
 * Binds a Unix socket at a path and removes that path again on close. Bind checks what already
 * lies at the path: a non-socket fails, a socket that answers a probe connection is reported as
 * InUse, and a dead one is unlinked before the new socket is bound. It records the bound file's
 * device and inode numbers, and Close unlinks the path only while both still match.
 */
#include "host/common/unix_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gzhost {

namespace {

// A stale socket file refuses connections; a live socket takes them (or
// has its queue full).
bool SomeoneListens(const sockaddr_un& addr, int type) {
    const int probe = socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const int status = connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // A non-blocking connect that succeeds, finds the queue full (EAGAIN) or is still pending
    // counts as live; a refusal or any other error counts as stale. errno is read only when the
    // connect failed.
    const bool live = status == 0 || errno == EAGAIN || errno == EINPROGRESS;
    close(probe);
    return live;
}

}  // namespace

bool MakeUnixAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path whose length equals sun_path's size fails too, because the copy includes the
    // terminating 0.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

BoundUnixSocket::Result BoundUnixSocket::Bind(const std::string& path, int type, const std::string& inUse,
                                              std::string& error) {
    Close();
    sockaddr_un addr{};
    if (!MakeUnixAddress(path, addr)) {
        error = "socket path '" + path + "' is too long; choose a shorter runtime directory";
        return Result::Failed;
    }
    // The probe adds its own flags, so only the plain socket type is kept.
    const int baseType = type & ~(SOCK_NONBLOCK | SOCK_CLOEXEC);
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = "'" + path + "' exists and is not a socket";
            return Result::Failed;
        }
        if (SomeoneListens(addr, baseType)) {
            error = inUse;
            return Result::InUse;
        }
        // The stale file must go, or bind would find the path taken.
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return Result::Failed;
    }
    // The stat after bind records the new file's identity for Close.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || stat(path.c_str(), &st) != 0) {
        error = "cannot bind '" + path + "': " + std::strerror(errno);
        close(fd);
        return Result::Failed;
    }
    fd_ = fd;
    path_ = path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return Result::Ok;
}

void BoundUnixSocket::Close() {
    if (fd_ < 0) return;
    struct stat st{};
    // lstat does not follow a symlink, so a link placed at the path never matches and is not
    // removed.
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace gzhost
