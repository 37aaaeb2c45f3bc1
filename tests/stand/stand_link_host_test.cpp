// The host's stand link over real sockets: commands in order to a fake stand
// (also one that never answers), the stream server with its time-out,
// bounded threads, and the waits when the firmware cannot take more.
#include <dirent.h>
#include <poll.h>
#include <sys/un.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "firmware/stand/stand_messages.h"
#include "host/stand/seqpacket.h"
#include "host/stand/stand_link_host.h"
#include "stand/stand_fixture.h"

namespace gztest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every polling wait in this file gives up after this long, so a test fails instead of blocking
// forever.
constexpr auto kPatience = 10s;  // only a hang reaches it

// Counts this process's threads as the entries of /proc/self/task, skipping "." and "..". It
// returns -1 when the directory cannot be opened, so two calls on such a system still compare
// equal.
int ThreadCount() {
    int n = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return -1;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
    return n;
}

// What the link handed to the firmware, taken from the server's thread.
struct Received {
    // Take runs on the server's thread while the test reads, so messages and refused are only
    // touched under this lock.
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> messages;  // empty: a connection without one
    int refuseFirst = 0;                         // say "full" this many times first
    // How many calls have been refused so far; it stops growing once it reaches refuseFirst.
    int refused = 0;

    // Stands in for the firmware's inbox: a false result means "full", and the link must hand the
    // same message in again. With refuseFirst 20, calls 1 to 20 return false and call 21 stores.
    // Otherwise it stores a copy of the bytes, or an empty vector when received is false.
    bool Take(const void* bytes, size_t length, bool received) {
        std::lock_guard<std::mutex> lock(mutex);
        if (refused < refuseFirst) {
            ++refused;
            return false;
        }
        const auto* b = static_cast<const uint8_t*>(bytes);
        messages.push_back(received ? std::vector<uint8_t>(b, b + length) : std::vector<uint8_t>{});
        return true;
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages.size();
    }
    // Polls every 2 ms until at least n entries are stored, and gives up with false after
    // kPatience.
    bool WaitFor(size_t n) {
        const auto deadline = Clock::now() + kPatience;
        while (Count() < n) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
};

// Each test gets its own temporary runtime directory, where the link keeps its sockets, and a
// fresh link built by StartLink.
class StandLinkHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, which is why it writes into the string's own
        // buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "gzlink.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The link goes first, while the directory it was given still exists.
        link.reset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }
    void StartLink() {
        // The delivery callback passes received.Take's result back to the link, so refusals reach
        // the server. Report texts are collected under reportsMutex, and tests count them to check
        // how often a condition is said.
        link = std::make_unique<gzhost::StandLinkHost>(
            dir, [this](const void* b, size_t n, bool r) { return received.Take(b, n, r); },
            [this](const std::string& text) {
                std::lock_guard<std::mutex> lock(reportsMutex);
                reports.push_back(text);
            });
        link->Start();
    }
    // The stream tests call this before connecting, since a connection made before the server
    // listens would fail.
    bool WaitListening() {
        const auto deadline = Clock::now() + kPatience;
        while (!link->Listening()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    std::string StreamPath() const { return gzlink::LinkSocketPath(dir, gzlink::kStreamSocketName); }
    std::string CommandPath() const { return gzlink::LinkSocketPath(dir, gzlink::kCommandSocketName); }
    // Opens a stream connection without sending anything. A failed connect is flagged but the
    // descriptor is still returned.
    int Connect() {
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, StreamPath().c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
        return fd;
    }
    size_t Reports() {
        std::lock_guard<std::mutex> lock(reportsMutex);
        return reports.size();
    }

    std::string dir;
    Received received;
    std::mutex reportsMutex;
    std::vector<std::string> reports;
    std::unique_ptr<gzhost::StandLinkHost> link;
};

// A stand's command socket that hands each connection's message to the test.
struct FakeStand {
    // Listens on the command socket path that the link connects to for each command.
    gzlink::SeqpacketListener listener;
    // The next command, read from a fresh connection; the connection stays
    // open (answer it or not) until the next call.
    std::vector<uint8_t> Next(bool answer) {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            // A negative result means no connection is waiting yet, so the loop retries every
            // millisecond until kPatience runs out.
            const int fd = listener.Accept();
            if (fd >= 0) {
                pollfd p{fd, POLLIN, 0};
                // Waits up to 5 s for the command to arrive before reading it.
                poll(&p, 1, 5000);
                // The 64-byte buffer is larger than a 28-byte command, so one recv takes the whole
                // packet. An error or end of stream yields an empty vector.
                std::vector<uint8_t> bytes(64);
                const ssize_t n = recv(fd, bytes.data(), bytes.size(), 0);
                bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
                // When answering, the command is echoed back as its reply.
                if (answer) send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                // The previous connection is closed only now, so an unanswered one stays open and
                // the link has to wait out its time-out.
                if (open >= 0) close(open);
                open = fd;
                return bytes;
            }
            if (Clock::now() > deadline) return {};
            std::this_thread::sleep_for(1ms);
        }
    }
    ~FakeStand() {
        if (open >= 0) close(open);
    }
    // The last accepted connection, or -1 before the first.
    int open = -1;
};

// All three commands are queued before the stand reads any. Each arrives on its own connection,
// byte for byte and in send order.
TEST_F(StandLinkHostTest, CommandsReachTheStandInOrderByteForByte) {
    FakeStand stand;
    std::string error;
    ASSERT_EQ(stand.listener.Listen(CommandPath(), error), gzlink::SeqpacketListener::Result::Ok) << error;
    StartLink();
    const std::vector<Cmd> sent = {{1021}, {1006, 50.0f, 0.0f, 600.0f}, {1022}};
    for (const Cmd& c : sent) {
        const auto bytes = WireBytes(c);
        link->Send(bytes.data(), bytes.size());
    }
    for (const Cmd& c : sent) EXPECT_EQ(stand.Next(true), WireBytes(c));
}

// A stand that takes a command and never answers holds neither the caller
// nor the order: the next command follows after the time-out.
TEST_F(StandLinkHostTest, AStandThatNeverAnswersCostsTheSenderOnlyItsTimeOut) {
    FakeStand stand;
    std::string error;
    ASSERT_EQ(stand.listener.Listen(CommandPath(), error), gzlink::SeqpacketListener::Result::Ok) << error;
    StartLink();
    for (uint32_t code : {1032u, 1021u, 1022u}) {
        const auto bytes = WireBytes({code});
        link->Send(bytes.data(), bytes.size());
    }
    // All three were handed over before the stand even took the first.
    EXPECT_EQ(stand.Next(false), WireBytes({1032}));
    // Timing starts once the first command, which gets no reply, has been read.
    const auto first = Clock::now();
    EXPECT_EQ(link->CommandsDone(), 0u) << "the first transaction waits for its reply";
    EXPECT_EQ(stand.Next(false), WireBytes({1021}));
    const auto waited = Clock::now() - first;
    // The second command comes only after the first transaction times out. 900 ms leaves a margin
    // below a one-second wait.
    EXPECT_GE(waited, 900ms);
    EXPECT_EQ(stand.Next(true), WireBytes({1022}));
}

// No stand listens on the command socket here. Each keep-alive must still count as done, and none
// of them may produce a report.
TEST_F(StandLinkHostTest, WithoutAStandCommandsAreDroppedQuietly) {
    StartLink();
    for (int i = 0; i < 100; ++i) {
        const auto bytes = WireBytes({kStandKeepAlive});
        link->Send(bytes.data(), bytes.size());
    }
    const auto deadline = Clock::now() + kPatience;
    while (link->CommandsDone() < 100 && Clock::now() < deadline) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(link->CommandsDone(), 100u);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(StandLinkHostTest, EachStreamConnectionIsOneMessageOrNone) {
    StartLink();
    ASSERT_TRUE(WaitListening());
    StreamMessage m;
    m.kind = 2;
    m.force = 12.5f;
    // One message on its own connection, sent with a 1000 ms time-out.
    ASSERT_TRUE(gzlink::SendOneMessage(StreamPath(), &m, sizeof m, 1000));
    ASSERT_TRUE(received.WaitFor(1));
    // Closed without a message.
    close(Connect());
    ASSERT_TRUE(received.WaitFor(2));
    // A message longer than the largest one read: cut to 16384 bytes.
    std::vector<uint8_t> big(20000, 7);
    ASSERT_TRUE(gzlink::SendOneMessage(StreamPath(), big.data(), big.size(), 1000));
    ASSERT_TRUE(received.WaitFor(3));
    // The server's thread may still call Take, so the entries are read under the lock.
    std::lock_guard<std::mutex> lock(received.mutex);
    const auto* sent = reinterpret_cast<const uint8_t*>(&m);
    EXPECT_EQ(received.messages[0], std::vector<uint8_t>(sent, sent + sizeof m));
    EXPECT_TRUE(received.messages[1].empty());
    EXPECT_EQ(received.messages[2].size(), kStreamReadMax);
}

// The silent connection is held open. It must be delivered as a connection without a message only
// after about a second, and the gauge's end must then be closed.
TEST_F(StandLinkHostTest, AConnectionThatSendsNothingIsClosedAfterASecond) {
    StartLink();
    ASSERT_TRUE(WaitListening());
    const int silent = Connect();
    const auto start = Clock::now();
    ASSERT_TRUE(received.WaitFor(1));
    EXPECT_GE(Clock::now() - start, 900ms);
    char byte;
    // recv returning 0 means the peer shut down in an orderly way.
    EXPECT_EQ(recv(silent, &byte, 1, 0), 0) << "the gauge closed its end";
    close(silent);
    std::lock_guard<std::mutex> lock(received.mutex);
    EXPECT_TRUE(received.messages[0].empty()) << "counted as a connection without a message";
}

// 200 connections stay open without sending while the thread count is checked. An unchanged count
// shows the server does not add a thread per connection. Afterwards each one sends and closes, and
// all 200 messages must arrive.
TEST_F(StandLinkHostTest, AFloodOfConnectionsCreatesNoThreads) {
    StartLink();
    ASSERT_TRUE(WaitListening());
    const int threads = ThreadCount();
    std::vector<int> open;
    for (int i = 0; i < 200; ++i) open.push_back(Connect());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ThreadCount(), threads);
    StreamMessage m;
    m.kind = 2;
    for (int fd : open) {
        send(fd, &m, sizeof m, MSG_NOSIGNAL);
        close(fd);
    }
    ASSERT_TRUE(received.WaitFor(200));
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(StandLinkHostTest, AFullInboxMakesTheServerWaitAndLosesNothing) {
    // The first 20 deliveries are refused, so the server must keep retrying the same message
    // rather than dropping it.
    received.refuseFirst = 20;
    StartLink();
    ASSERT_TRUE(WaitListening());
    for (int i = 0; i < 5; ++i) {
        StreamMessage m;
        m.kind = 2;
        m.travel = static_cast<float>(i);
        // Each message carries its index in travel, and the later check reads the order back from
        // it.
        ASSERT_TRUE(gzlink::SendOneMessage(StreamPath(), &m, sizeof m, 2000));
    }
    ASSERT_TRUE(received.WaitFor(5));
    std::lock_guard<std::mutex> lock(received.mutex);
    EXPECT_EQ(received.refused, 20);
    for (int i = 0; i < 5; ++i) {
        StreamMessage m;
        std::memcpy(&m, received.messages[i].data(), sizeof m);
        EXPECT_EQ(m.travel, static_cast<float>(i));
    }
}

TEST_F(StandLinkHostTest, AnOccupiedSocketPathIsTriedAgainAfterAPauseAndSaidOnce) {
    // A regular file occupies the stream socket path, so listening fails until it is removed.
    std::ofstream(StreamPath()) << "not a socket";
    StartLink();
    // 2.5 s spans several attempts, but the failure must be reported only once.
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(link->Listening());
    EXPECT_EQ(Reports(), 1u) << "said once, not at every attempt";
    std::filesystem::remove(StreamPath());
    ASSERT_TRUE(WaitListening());
    EXPECT_EQ(Reports(), 2u) << "and said when it is served";
    link->Stop();
    EXPECT_FALSE(std::filesystem::exists(StreamPath())) << "the socket goes with the link";
}

// bind followed by close leaves a socket file with no listener behind it. The link must take over
// that path, yet a second listener on a live socket gets InUse.
TEST_F(StandLinkHostTest, AStaleSocketIsReplacedALiveOneLeftAlone) {
    // A socket file nobody listens on, as a crashed program leaves it.
    const int dead = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, StreamPath().c_str());
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(dead);
    ASSERT_TRUE(std::filesystem::exists(StreamPath()));
    StartLink();
    ASSERT_TRUE(WaitListening());
    // A second simulator on the same runtime directory leaves it alone.
    gzlink::SeqpacketListener second;
    std::string error;
    EXPECT_EQ(second.Listen(StreamPath(), error), gzlink::SeqpacketListener::Result::InUse) << error;
    StreamMessage m;
    m.kind = 2;
    ASSERT_TRUE(gzlink::SendOneMessage(StreamPath(), &m, sizeof m, 1000));
    EXPECT_TRUE(received.WaitFor(1));
}

}  // namespace
}  // namespace gztest
