#include "host/common/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gzhost {

SerialPort::~SerialPort() {
    if (master_ >= 0) ::close(master_);
}

bool SerialPort::Open(std::string& error) {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname(fd) == nullptr) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const std::string path = ptsname(fd);
    // Raw mode is set on the terminal side and stays for every reader that
    // opens it. Opening and closing it once also makes the master report a
    // hang-up until a reader comes, which is how lines to nobody are told.
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    termios mode{};
    if (::tcgetattr(slave, &mode) == 0) {
        ::cfmakeraw(&mode);
        ::tcsetattr(slave, TCSANOW, &mode);
    }
    ::close(slave);
    master_ = fd;
    path_ = path;
    return true;
}

bool SerialPort::ReaderAttached() const {
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, 0) < 0) return false;
    return (p.revents & POLLHUP) == 0;
}

void SerialPort::Write(const char* data, size_t size) {
    if (master_ < 0 || size == 0) return;
    if (!ReaderAttached()) {
        dropped_ += size;
        return;
    }
    while (size > 0) {
        const ssize_t n = ::write(master_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            dropped_ += size;
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace gzhost
