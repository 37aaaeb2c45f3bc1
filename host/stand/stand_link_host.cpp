/*
 * Runs the host's two link threads. Send copies a command into a bounded queue under mutex_. The
 * sender thread takes commands one by one and performs each as a Transact with the stand's command
 * socket, so they reach the stand singly and in queued order. The server thread listens on the
 * stream socket and polls it together with a wake pipe and up to kMaxConnections open connections.
 * It hands each connection's single message, or its close or time-out, to deliver_. Stop sets
 * stopping_, notifies the condition variable for the sender and Pause, writes to the pipe to end
 * the server's poll, and then joins both threads.
 */
#include "host/stand/stand_link_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "firmware/firmware.h"
#include "host/stand/seqpacket.h"

namespace gzhost {

namespace {

using Clock = std::chrono::steady_clock;

// Ties a StandCommand's size to the 28 bytes Queued keeps, so a full command is never cut.
static_assert(sizeof(StandCommand) == 28);

// deadline is when an accepted connection that has sent nothing is closed and reported as having
// no message.
struct Connection {
    int fd;
    Clock::time_point deadline;
};

}  // namespace

StandLinkHost::StandLinkHost(std::string runtimeDir, Deliver deliver, Report report)
    : commandPath_(gzlink::LinkSocketPath(runtimeDir, gzlink::kCommandSocketName)),
      streamPath_(gzlink::LinkSocketPath(runtimeDir, gzlink::kStreamSocketName)),
      deliver_(std::move(deliver)),
      report_(std::move(report)) {}

StandLinkHost::~StandLinkHost() { Stop(); }

void StandLinkHost::Start() {
    // A second Start while running does nothing; the pipe is made before either thread, so the
    // server can poll it from its first round.
    if (sender_.joinable()) return;
    if (pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) {
        Say(std::string("stand link: cannot start: ") + std::strerror(errno));
        return;
    }
    // A previous Stop left stopping_ true; it is reset before the threads exist, so a restarted
    // link runs.
    stopping_ = false;
    sender_ = std::thread([this] { SenderMain(); });
    server_ = std::thread([this] { ServerMain(); });
}

void StandLinkHost::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The pipe is written only if Start got that far; its byte ends the server's poll, which does
    // not watch the condition variable.
    if (wakeFd_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(wakeFd_[1], &byte, 1);
    }
    if (sender_.joinable()) sender_.join();
    if (server_.joinable()) server_.join();
    // Closed only after both joins, because the server polls the read end until it returns.
    for (int& fd : wakeFd_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void StandLinkHost::Send(const void* message, size_t size) {
    Queued q{};
    // Longer messages are cut to 28 bytes; shorter ones keep their size.
    q.size = std::min(size, q.bytes.size());
    std::memcpy(q.bytes.data(), message, q.size);
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() >= kMaxQueuedCommands) {
        // The post-increment makes the notice appear only for the first drop; later drops are only
        // counted.
        if (commandsDropped_++ == 0) Say("stand link: the stand takes no commands; further ones are dropped");
        return;
    }
    queue_.push_back(q);
    wake_.notify_all();
}

void StandLinkHost::SenderMain() {
    std::vector<uint8_t> reply(kCommandReplyMax);
    for (;;) {
        Queued q{};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Commands still queued at Stop are discarded.
            if (stopping_) return;
            q = queue_.front();
            queue_.pop_front();
        }
        // The reply and the outcome are not looked at: a missing stand costs
        // at most the time-out and changes nothing.
        gzlink::Transact(commandPath_, q.bytes.data(), q.size, reply.data(), reply.size(), kCommandTimeoutMs);
        // Counted whether the transaction succeeded or not.
        ++commandsDone_;
    }
}

void StandLinkHost::Pause(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void StandLinkHost::Hand(const void* bytes, size_t length, bool received) {
    ++connectionsServed_;
    // Offers the outcome again every 5 ms until deliver_ takes it; once Stop is called, the loop
    // returns without delivering it.
    while (!deliver_(bytes, length, received)) {
        Pause(5);
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
    }
}

void StandLinkHost::ServerMain() {
    gzlink::SeqpacketListener listener;
    std::vector<Connection> connections;
    std::vector<uint8_t> buffer(kStreamReadMax);
    std::string lastError;
    const auto stopping = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    };

    while (!stopping()) {
        if (!listener.IsOpen()) {
            std::string error;
            if (listener.Listen(streamPath_, error) != gzlink::SeqpacketListener::Result::Ok) {
                // Said once, then tried again after a pause, not in a busy loop.
                if (error != lastError) Say("stand link: " + error + "; trying again");
                lastError = error;
                Pause(kRetryPauseMs);
                continue;
            }
            // A non-empty lastError means a failure was reported earlier, so the recovery is
            // reported too.
            if (!lastError.empty()) Say("stand link: serving " + streamPath_);
            lastError.clear();
            listening_ = true;
        }

        std::vector<pollfd> fds;
        fds.push_back({wakeFd_[0], POLLIN, 0});
        const bool roomForMore = connections.size() < kMaxConnections;
        // A negative fd makes poll skip the listener at the connection limit, so new connections
        // wait in the socket's backlog.
        fds.push_back({roomForMore ? listener.Fd() : -1, POLLIN, 0});
        for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
        // Wake for the nearest deadline of an open connection.
        int timeout = -1;
        const auto now = Clock::now();
        for (const Connection& c : connections) {
            // The extra millisecond rounds up, so poll does not wake just before a deadline and
            // spin: 340.6 ms left truncates to 340 and becomes 341.
            const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count() + 1;
            const int ms = static_cast<int>(std::clamp<long long>(left, 0, kConnectionTimeoutMs + 1));
            // With no open connections, timeout stays -1 and poll waits until something arrives.
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            // A poll error other than EINTR pauses 10 ms before the set is rebuilt, so the loop
            // does not spin.
            Pause(10);
            continue;
        }
        // The pipe byte is never drained, so after Stop every poll returns at once and the loop
        // ends on the stopping check.
        if (fds[0].revents != 0) continue;  // Stop was called

        // Each connection carries one message; what it carries (or that it
        // closed or timed out without one) goes to the firmware in order.
        std::vector<Connection> open;
        const auto after = Clock::now();
        for (size_t i = 0; i < connections.size(); ++i) {
            const Connection& c = connections[i];
            // fds holds the pipe and the listener first, so connection i sits at i + 2.
            const short events = fds[i + 2].revents;
            bool done = true;
            if (events != 0) {
                const ssize_t n = recv(c.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n > 0) {
                    Hand(buffer.data(), static_cast<size_t>(n), true);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    // A peer that closed without sending, or a read error, is handed over as no
                    // message.
                    Hand(nullptr, 0, false);
                } else {
                    // Readiness with nothing to read keeps the connection open until its deadline.
                    done = false;
                }
            } else if (after >= c.deadline) {
                Hand(nullptr, 0, false);
            } else {
                done = false;
            }
            if (done) {
                close(c.fd);
            } else {
                open.push_back(c);
            }
        }
        // Connections keep their accept order, so within a round outcomes are handed over in that
        // order.
        connections.swap(open);

        if (roomForMore && (fds[1].revents & POLLIN) != 0) {
            // Accepts every waiting connection up to the limit; newcomers are first polled in the
            // next round, each with kConnectionTimeoutMs from its accept.
            while (connections.size() < kMaxConnections) {
                const int fd = listener.Accept();
                if (fd < 0) break;
                connections.push_back({fd, Clock::now() + std::chrono::milliseconds(kConnectionTimeoutMs)});
            }
        }
    }
    // Connections still open at stop are closed without a delivery.
    for (const Connection& c : connections) close(c.fd);
    // Closing also removes the stream socket's path while it is still this socket's.
    listener.Close();
    listening_ = false;
}

void StandLinkHost::Say(const std::string& text) {
    // report_ is called from the link's threads, not from the thread that made the StandLinkHost.
    if (report_) {
        report_(text);
    } else {
        std::fprintf(stderr, "gzsim: %s\n", text.c_str());
    }
}

}  // namespace gzhost
