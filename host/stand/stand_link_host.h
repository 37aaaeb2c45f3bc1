// The host's side of the stand link: a sender thread that performs each
// command as one transaction with the stand, in order, and a server thread
// that accepts the stand's stream connections and hands each message to the
// firmware. Two threads however many connections come.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace gzhost {

class StandLinkHost {
public:
    // Takes one ended stream connection (see DeliverStreamMessage); false
    // when it cannot take it yet, and the server waits and offers it again.
    using Deliver = std::function<bool(const void* bytes, size_t length, bool received)>;
    // Says what went wrong (from the link's threads); default: standard error.
    using Report = std::function<void(const std::string& text)>;

    // Commands waiting beyond this are dropped (a stand that takes every
    // command but answers none would otherwise grow the queue for ever).
    static constexpr size_t kMaxQueuedCommands = 1024;
    // Open stream connections at once; more wait in the socket's queue.
    static constexpr size_t kMaxConnections = 64;
    // A stream connection that sends nothing is closed after this.
    static constexpr int kConnectionTimeoutMs = 1000;
    // A socket that cannot be created is tried again after this.
    static constexpr int kRetryPauseMs = 1000;

    StandLinkHost(std::string runtimeDir, Deliver deliver, Report report = {});
    ~StandLinkHost();
    StandLinkHost(const StandLinkHost&) = delete;
    StandLinkHost& operator=(const StandLinkHost&) = delete;

    void Start();
    // Ends both threads (a transaction in progress finishes first, within
    // its time-out) and removes the stream socket.
    void Stop();
    // Queues one command message (at most 28 bytes are kept).
    void Send(const void* message, size_t size);

    // For tests and the benchmark.
    bool Listening() const { return listening_; }
    uint64_t CommandsDone() const { return commandsDone_; }
    uint64_t CommandsDropped() const { return commandsDropped_; }
    uint64_t ConnectionsServed() const { return connectionsServed_; }
    const std::string& StreamPath() const { return streamPath_; }

private:
    struct Queued {
        std::array<uint8_t, 28> bytes;
        size_t size;
    };

    void SenderMain();
    void ServerMain();
    // Hands one connection's outcome over, waiting while the firmware's
    // inbox is full (the stand is slowed down, nothing is lost) unless the
    // link is stopping.
    void Hand(const void* bytes, size_t length, bool received);
    // Sleeps up to ms, ending early when Stop is called.
    void Pause(int ms);
    void Say(const std::string& text);

    std::string commandPath_;
    std::string streamPath_;
    Deliver deliver_;
    Report report_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    bool stopping_ = false;
    int wakeFd_[2] = {-1, -1};  // a byte here ends the server's poll

    std::thread sender_;
    std::thread server_;
    std::atomic<bool> listening_{false};
    std::atomic<uint64_t> commandsDone_{0};
    std::atomic<uint64_t> commandsDropped_{0};
    std::atomic<uint64_t> connectionsServed_{0};
};

}  // namespace gzhost
