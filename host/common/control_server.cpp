#include "host/common/control_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "host/log/runtime_dir.h"

namespace gzhost {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

std::string TooLong() {
    return "error: line longer than " + std::to_string(ControlServer::kMaxLineBytes) + " bytes; dropped";
}

std::string Flood() {
    return "error: flood: " + std::to_string(ControlServer::kMaxWaitingLines) +
           " lines already wait to run; line dropped";
}

}  // namespace

bool ControlServer::OpenOption(const std::string& path, std::unique_ptr<ControlServer>& server) {
    if (path.empty()) return true;
    std::string error;
    server = Open(path, error);
    if (server == nullptr) std::cerr << "gzsim: " << error << "\n";
    return server != nullptr;
}

std::unique_ptr<ControlServer> ControlServer::Open(const std::string& path, std::string& error) {
    std::unique_ptr<ControlServer> server(new ControlServer());
    server->path_ = path;
    if (path == "-") {
        server->stdio_ = true;
        return server;
    }
    // Anybody who may write into the directory could put a socket of their
    // own in its place and take the gauge's commands: as for the runtime
    // directory, only a directory nobody else can write to will do.
    const std::filesystem::path p(path);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    std::string why;
    const std::string safeDir = gzlog::SafeRuntimeDir(dir, why);
    if (safeDir.empty()) {
        error = "--control " + path + ": " + why;
        return nullptr;
    }
    const std::string socketPath = safeDir + "/" + p.filename().string();
    // Made with mode 0600 from the start: nobody else may connect even
    // for an instant.
    const mode_t old = umask(0177);
    const auto bound = server->listener_.Bind(socketPath, SOCK_STREAM | SOCK_NONBLOCK,
                                              "another gzsim listens on '" + path + "'", why);
    umask(old);
    if (bound != BoundUnixSocket::Result::Ok || listen(server->listener_.Fd(), 4) != 0) {
        error = "--control " + path + ": " + (bound == BoundUnixSocket::Result::Ok ? std::strerror(errno) : why);
        return nullptr;
    }
    chmod(socketPath.c_str(), 0600);
    return server;
}

ControlServer::~ControlServer() {
    if (client_ >= 0) close(client_);
}

size_t ControlServer::WaitingLines() const { return entries_.size() - refused_; }

bool ControlServer::ReadPaused() const {
    if (stdio_) return WaitingLines() >= kMaxWaitingLines;
    return refused_ >= kMaxRefusedLines || unsent_.size() >= kMaxUnsentBytes;
}

bool ControlServer::Ended() const { return stdio_ && inputEnded_ && entries_.empty() && taken_ == 0; }

void ControlServer::Poll(int timeoutMs) {
    if (client_ >= 0 && inputEnded_ && entries_.empty() && taken_ == 0 && unsent_.empty()) DropClient();
    pollfd fds[2];
    nfds_t count = 0;
    const bool reading = !inputEnded_ && !ReadPaused();
    if (stdio_) {
        if (reading) fds[count++] = {STDIN_FILENO, POLLIN, 0};
    } else if (client_ < 0) {
        // The next client is taken once every line of the last one ran.
        if (entries_.empty() && taken_ == 0) fds[count++] = {listener_.Fd(), POLLIN, 0};
    } else {
        const short events = static_cast<short>((reading ? POLLIN : 0) | (unsent_.empty() ? 0 : POLLOUT));
        if (events != 0) fds[count++] = {client_, events, 0};
    }
    if (count == 0) {
        if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
        return;
    }
    if (poll(fds, count, timeoutMs) <= 0) return;
    if (!stdio_ && client_ < 0) {
        Accept();
        return;
    }
    if ((fds[0].revents & POLLOUT) != 0) Send();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && reading) ReadClient();
}

void ControlServer::Accept() {
    const int fd = accept4(listener_.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    client_ = fd;
    inputEnded_ = false;
    discarding_ = false;
    input_.clear();
}

void ControlServer::ReadClient() {
    char buffer[kReadChunk];
    const int fd = stdio_ ? STDIN_FILENO : client_;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        // The end of the client's lines; a last line without its line feed
        // still counts.
        inputEnded_ = true;
        if (!input_.empty() || discarding_) input_ += '\n';
    } else {
        input_.append(buffer, static_cast<size_t>(n));
    }
    SplitLines();
}

void ControlServer::SplitLines() {
    size_t start = 0;
    for (size_t end; (end = input_.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = input_.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (discarding_ || line.size() > kMaxLineBytes) {
            discarding_ = false;
            Queue({TooLong(), true});
        } else {
            Queue({std::move(line), false});
        }
    }
    input_.erase(0, start);
    // A line that has grown past the limit is not kept while its end is
    // awaited: it is dropped as it comes, and answered once it ends.
    if (input_.size() > kMaxLineBytes) discarding_ = true;
    if (discarding_) input_.clear();
}

void ControlServer::Queue(Entry entry) {
    if (!entry.refused && !stdio_ && WaitingLines() >= kMaxWaitingLines) entry = {Flood(), true};
    if (entry.refused) ++refused_;
    entries_.push_back(std::move(entry));
}

bool ControlServer::TakeLine(std::string& line) {
    // A line is taken only once the one before it was answered, so every
    // answer, refusals included, goes out in the order of the lines.
    if (taken_ != 0) return false;
    bool refusals = false;
    while (!entries_.empty() && entries_.front().refused) {
        Reply(entries_.front().line);
        entries_.pop_front();
        --refused_;
        refusals = true;
    }
    // Refusals go out together: a flood's answers in one write, not one
    // each.
    if (refusals && !stdio_) Send();
    if (entries_.empty()) return false;
    line = std::move(entries_.front().line);
    entries_.pop_front();
    ++taken_;
    return true;
}

void ControlServer::Answer(const std::string& text) {
    if (taken_ > 0) --taken_;
    Reply(text);
    if (!stdio_) Send();
}

void ControlServer::Reply(const std::string& text) {
    if (stdio_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    if (client_ < 0) return;  // the client has gone; the line still ran
    unsent_ += text;
    unsent_ += '\n';
}

void ControlServer::Send() {
    while (!unsent_.empty() && client_ >= 0) {
        const ssize_t n = send(client_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            unsent_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        } else {
            // Gone: what it sent still runs, its answers are dropped.
            unsent_.clear();
            close(client_);
            client_ = -1;
            inputEnded_ = true;
        }
    }
}

void ControlServer::DropClient() {
    if (client_ >= 0) close(client_);
    client_ = -1;
    input_.clear();
    discarding_ = false;
    inputEnded_ = false;
}

}  // namespace gzhost
