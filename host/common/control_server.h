// Live control's transport: scenario lines from one client at a time on a
// Unix stream socket (or from standard input), each answered with exactly
// one line, in order. The server never blocks the gauge: it reads and
// writes only what is ready, and the gauge's thread takes the lines when it
// runs them.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "host/common/unix_socket.h"

namespace gzhost {

class ControlServer {
public:
    // A line longer than this is answered with an error and dropped.
    static constexpr size_t kMaxLineBytes = 4096;
    // Lines a client may send ahead of their answers. On a socket, lines
    // beyond these while they wait are a flood: each is answered with an
    // error and dropped. Standard input is read only as the lines are run.
    static constexpr size_t kMaxWaitingLines = 64;
    // Refused lines waiting for their turn to be answered, and answer bytes
    // a client has not read: beyond these the client is not read from until
    // it catches up, so that a client that never reads cannot grow them.
    static constexpr size_t kMaxRefusedLines = 4096;
    static constexpr size_t kMaxUnsentBytes = 1 << 20;

    // path "-": standard input, answers on standard output. Otherwise a
    // socket at path, mode 0600, in a directory only this user can write
    // to. nullptr with error saying why when it cannot be had.
    static std::unique_ptr<ControlServer> Open(const std::string& path, std::string& error);
    // --control's opening for both hosts: none when PATH is empty; false,
    // with the reason on standard error, when it cannot be opened.
    static bool OpenOption(const std::string& path, std::unique_ptr<ControlServer>& server);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Waits up to timeoutMs (-1: until something happens) for a client, its
    // lines or room to send answers, and takes what is ready.
    void Poll(int timeoutMs);
    // The next line to run, in the order received; refused lines are
    // answered here in their turn. Each line taken needs one Answer.
    bool TakeLine(std::string& line);
    void Answer(const std::string& text);

    // Standard input has ended and every line of it was answered: the
    // program ends as with `close`.
    bool Ended() const;
    bool ClientConnected() const { return client_ >= 0 || stdio_; }
    const std::string& Path() const { return path_; }

private:
    struct Entry {
        std::string line;
        bool refused = false;  // line holds the error answer
    };

    ControlServer() = default;
    void Accept();
    void ReadClient();
    void SplitLines();
    void Queue(Entry entry);
    void Reply(const std::string& text);  // queued, not yet sent
    void Send();
    void DropClient();
    bool ReadPaused() const;
    size_t WaitingLines() const;

    bool stdio_ = false;
    bool inputEnded_ = false;  // this client sends no more
    std::string path_;
    BoundUnixSocket listener_;
    int client_ = -1;
    std::string input_;        // bytes received, not yet a whole line
    bool discarding_ = false;  // inside a line over the limit
    std::deque<Entry> entries_;
    size_t refused_ = 0;
    size_t taken_ = 0;         // lines taken and not yet answered
    std::string unsent_;
};

}  // namespace gzhost
