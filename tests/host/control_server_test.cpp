// The live control's transport in one process: a client socket written
// and read by the test, the server polled as the gauge's thread does.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/common/control_server.h"
#include "host/common/unix_socket.h"
#include "support/test_host.h"

namespace gztest {
namespace {

using gzhost::ControlServer;

class ControlServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("control");
        chmod(dir.c_str(), 0700);
        path = dir + "/gauge.sock";
        std::string error;
        server = ControlServer::Open(path, error);
        ASSERT_NE(server, nullptr) << error;
    }
    void TearDown() override {
        server.reset();
        for (int fd : clients) close(fd);
        RemoveTempDir(dir);
    }

    int Connect() {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        gzhost::MakeUnixAddress(path, addr);
        EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        clients.push_back(fd);
        return fd;
    }
    static void Send(int fd, const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
        }
    }
    // Polls the server and answers every line it hands over with
    // "ran LINE", as the gauge would run it.
    std::vector<std::string> Serve(int polls = 20) {
        std::vector<std::string> ran;
        for (int i = 0; i < polls; ++i) {
            server->Poll(10);
            std::string line;
            while (server->TakeLine(line)) {
                ran.push_back(line);
                server->Answer("ran " + line);
            }
        }
        return ran;
    }
    // Every whole answer line the client has received so far.
    static std::vector<std::string> Answers(int fd) {
        std::string text;
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    std::string dir;
    std::string path;
    std::unique_ptr<ControlServer> server;
    std::vector<int> clients;
};

TEST_F(ControlServerTest, TheSocketIsTheUsersAlone) {
    struct stat st{};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ControlServerTest, ADirectoryOthersCanWriteIsRefusedWithTheReason) {
    const std::string open = dir + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    chmod(open.c_str(), 0777);
    std::string error;
    EXPECT_EQ(ControlServer::Open(open + "/gauge.sock", error), nullptr);
    EXPECT_NE(error.find("others may write into it"), std::string::npos) << error;
    EXPECT_EQ(ControlServer::Open(dir + "/missing/gauge.sock", error), nullptr);
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST_F(ControlServerTest, EachLineGetsOneAnswerInOrder) {
    const int fd = Connect();
    Send(fd, "state\r\nwait 50\n\nlast");  // CR LF, a blank line, no end yet
    EXPECT_EQ(Serve(), (std::vector<std::string>{"state", "wait 50", ""}));
    Send(fd, " line\n");
    EXPECT_EQ(Serve(), (std::vector<std::string>{"last line"}));
    EXPECT_EQ(Answers(fd), (std::vector<std::string>{"ran state", "ran wait 50", "ran ", "ran last line"}));
}

TEST_F(ControlServerTest, ALineOverTheLimitIsAnsweredAndDropped) {
    const int fd = Connect();
    const std::string longest(ControlServer::kMaxLineBytes, 'x');
    // One over the limit arriving in pieces, then one at the limit.
    std::vector<std::string> ran;
    const auto serve = [&] {
        for (const auto& line : Serve(5)) ran.push_back(line.size() > 10 ? std::to_string(line.size()) : line);
    };
    Send(fd, "state\n" + std::string(3000, 'y'));
    serve();
    Send(fd, std::string(3000, 'y'));
    serve();
    Send(fd, "\n" + longest + "\nstate\n");
    serve();
    EXPECT_EQ(ran, (std::vector<std::string>{"state", "4096", "state"}));
    const auto answers = Answers(fd);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[1], "error: line longer than 4096 bytes; dropped");
    EXPECT_EQ(answers[3], "ran state");
}

TEST_F(ControlServerTest, AFloodIsRefusedLineByLineAndTheRestRuns) {
    const int fd = Connect();
    std::string flood;
    for (int i = 0; i < 1000; ++i) flood += "wait " + std::to_string(i) + "\n";
    // Nothing runs while the flood arrives: it all waits at once.
    server->Poll(100);  // the client is taken
    Send(fd, flood);
    server->Poll(100);
    std::vector<std::string> ran = Serve();
    ASSERT_EQ(ran.size(), ControlServer::kMaxWaitingLines);
    EXPECT_EQ(ran.back(), "wait " + std::to_string(ControlServer::kMaxWaitingLines - 1));
    const auto answers = Answers(fd);
    ASSERT_EQ(answers.size(), 1000u);
    for (size_t i = 0; i < answers.size(); ++i) {
        if (i < ControlServer::kMaxWaitingLines) {
            EXPECT_EQ(answers[i], "ran wait " + std::to_string(i));
        } else {
            EXPECT_EQ(answers[i].rfind("error: flood", 0), 0u) << answers[i];
        }
    }
    // Afterwards the client is served as before.
    Send(fd, "state\n");
    EXPECT_EQ(Serve(), (std::vector<std::string>{"state"}));
}

TEST_F(ControlServerTest, ClientsComeOneAfterAnotherAndAGoneClientsLinesStillRun) {
    const int first = Connect();
    const int second = Connect();  // waits until the first has gone
    Send(second, "second\n");
    Send(first, "press left\nwait 1000\n");
    std::string line;
    for (int i = 0; i < 20 && !server->TakeLine(line); ++i) server->Poll(10);
    EXPECT_EQ(line, "press left");
    // Gone before its answers: what it sent still runs, nothing is lost.
    close(first);
    clients.erase(clients.begin());
    server->Answer("ok");
    EXPECT_EQ(Serve(), (std::vector<std::string>{"wait 1000", "second"}));
    EXPECT_EQ(Answers(second), (std::vector<std::string>{"ran second"}));
}

}  // namespace
}  // namespace gztest
