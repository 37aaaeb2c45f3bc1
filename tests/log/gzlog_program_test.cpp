// The gzlog program end to end: started as a process, fed by a LogChannel.
#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <regex>

#include "host/log/log_text.h"
#include "log/log_fixture.h"

extern char** environ;

namespace gztest {
namespace {

constexpr int kPatienceMs = 10000;  // generous: only a hang reaches it

long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class GzlogProgram : public LogTest {
protected:
    // Every gzlog this test started and has not seen end is ended here, pass
    // or fail: a failed check must not leave a viewer running.
    void TearDown() override {
        for (pid_t child : running_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        running_.clear();
        for (int fd : {out_, err_}) {
            if (fd >= 0) close(fd);
        }
        LogTest::TearDown();
    }

    void Start(const std::vector<std::string>& args) {
        int out[2];
        int err[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> all{GZLOG_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, GZLOG_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned == 0) running_.push_back(pid_);
        ASSERT_EQ(spawned, 0);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }

    void StartViewing() {
        Start({"--runtime-dir", runtimeDir});
        const long long deadline = NowMs() + kPatienceMs;
        while (!gzlog::ViewerPresent(gzlog::ViewerSocketPath(runtimeDir))) {
            ASSERT_LT(NowMs(), deadline) << "gzlog did not announce itself: " << ReadAll(err_);
            usleep(5000);
        }
    }

    // The next line on gzlog's standard output ("" when none came).
    std::string NextLine() {
        const long long deadline = NowMs() + kPatienceMs;
        for (;;) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            const long long left = deadline - NowMs();
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return "";
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            pending_.append(chunk, static_cast<size_t>(n));
        }
    }

    static std::string ReadAll(int fd) {
        std::string text;
        char chunk[4096];
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 1000) > 0) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            text.append(chunk, static_cast<size_t>(n));
        }
        return text;
    }

    // gzlog's exit status, or -1 when it did not end in time (it is killed).
    int WaitExit() {
        const long long deadline = NowMs() + kPatienceMs;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (NowMs() > deadline) return -1;
            usleep(5000);
        }
        running_.erase(std::remove(running_.begin(), running_.end(), pid_), running_.end());
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid_ = -1;
    std::vector<pid_t> running_;  // started, not yet seen to end
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
};

// The text of a printed line after its "HH:MM:SS.mmm " stamp. Only the stamp
// goes through the regex: libstdc++'s matcher recurses for each character,
// and the lines of thousands of characters here would overflow the stack.
std::string TextOf(const std::string& line) {
    static const std::regex stamp(R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\.[0-9]{3} )");
    constexpr size_t kStampLength = 13;
    if (line.size() < kStampLength || !std::regex_match(line.substr(0, kStampLength), stamp)) {
        return "<not stamped: " + line + ">";
    }
    return line.substr(kStampLength);
}

TEST_F(GzlogProgram, PrintsEveryLineWithATimeStampInOrder) {
    StartViewing();
    channel.Write("first line\n");
    channel.Write("piece ").WriteNumber(-42).Write(" joined\n");
    channel.Write(u"Kraft \u00E9 \U0001F600\n");
    // A 3000-character piece that the next one pushes out of the buffer:
    // it reaches gzlog through the socket, before the line after it.
    channel.Write(Repeat('A', 3000).c_str());
    channel.Write(Repeat('B', 3000).c_str());
    channel.Write("\n");
    channel.Printf("%s done\n", "all");

    const std::vector<std::string> expected{"first line", "piece -42 joined", "Kraft \xC3\xA9 \xF0\x9F\x98\x80",
                                            Repeat('A', 3000), Repeat('B', 3000), "all done"};
    for (const std::string& text : expected) EXPECT_EQ(TextOf(NextLine()), text);

    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_FALSE(gzlog::ViewerPresent(gzlog::ViewerSocketPath(runtimeDir))) << "gzlog must remove its socket";
    EXPECT_NE(ReadAll(err_).find(runtimeDir), std::string::npos) << "gzlog says where it listens";
}

TEST_F(GzlogProgram, ShowsLinesLeftInTheBufferAndKeepsAnUnfinishedOne) {
    // A previous viewer ended before taking these.
    SetBuffer(u"left over\nhalf ");
    StartViewing();
    EXPECT_EQ(TextOf(NextLine()), "left over");
    channel.Write("a line\n");
    EXPECT_EQ(TextOf(NextLine()), "half a line");
    kill(pid_, SIGINT);
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(GzlogProgram, AClosedOutputEndsItAndRemovesTheSocket) {
    StartViewing();
    close(out_);
    out_ = -1;
    channel.Write("nobody reads this\n");
    EXPECT_EQ(WaitExit(), 1);
    EXPECT_FALSE(gzlog::ViewerPresent(gzlog::ViewerSocketPath(runtimeDir)));
}

TEST_F(GzlogProgram, ASecondViewerOnTheSameDirectoryIsRefused) {
    StartViewing();
    const pid_t first = pid_;
    const int firstOut = out_;
    const int firstErr = err_;
    Start({"--runtime-dir", runtimeDir});
    EXPECT_EQ(WaitExit(), 1);
    EXPECT_NE(ReadAll(err_).find("another viewer"), std::string::npos);
    close(out_);
    close(err_);
    pid_ = first;
    out_ = firstOut;
    err_ = firstErr;
    // The first one is undisturbed.
    channel.Write("still served\n");
    EXPECT_EQ(TextOf(NextLine()), "still served");
}

TEST_F(GzlogProgram, SurvivesAShortenedOrGarbledBuffer) {
    StartViewing();
    channel.Write("first\n");
    EXPECT_EQ(TextOf(NextLine()), "first");

    // Another program of this user shortens the buffer, then fills it with
    // junk and no terminator, waking gzlog each time.
    const int fd = shm_open(names.memory.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    sem_t* event = sem_open(names.event.c_str(), 0);
    ASSERT_NE(event, SEM_FAILED);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    sem_post(event);
    // gzlog reads what is left and gives the buffer its size back (this
    // process writes nothing meanwhile).
    const long long deadline = NowMs() + kPatienceMs;
    struct stat st{};
    while (fstat(fd, &st) == 0 && st.st_size == 0 && NowMs() < deadline) usleep(5000);
    EXPECT_EQ(st.st_size, static_cast<off_t>(gzlog::kBufferBytes));
    channel.Write("second\n");
    EXPECT_EQ(TextOf(NextLine()), "second");

    const std::string junk(gzlog::kBufferBytes, '\xFF');
    ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), 0), static_cast<ssize_t>(junk.size()));
    sem_post(event);
    std::string nonCharacters;
    for (size_t i = 0; i < gzlog::kBufferUnits; ++i) nonCharacters += "\xEF\xBF\xBF";  // U+FFFF
    EXPECT_TRUE(TextOf(NextLine()) == nonCharacters) << "the junk is shown as one line, nothing beyond it";
    channel.Write("third\n");
    EXPECT_EQ(TextOf(NextLine()), "third");

    sem_close(event);
    close(fd);
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(GzlogProgram, RemovesTheSharedObjectsWhenItIsTheirLastUser) {
    StartViewing();
    struct stat st{};
    ASSERT_EQ(stat(gzlog::SharedMemoryPath(names.memory).c_str(), &st), 0);
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitExit(), 0);
    for (const std::string& path : {gzlog::SharedMemoryPath(names.memory), gzlog::SharedMemoryPath(names.lock),
                                    gzlog::SemaphorePath(names.event)}) {
        EXPECT_NE(stat(path.c_str(), &st), 0) << path;
    }
}

TEST_F(GzlogProgram, RefusesARuntimeDirectoryOthersMayWriteInto) {
    ASSERT_EQ(chmod(runtimeDir.c_str(), 0777), 0);
    Start({"--runtime-dir", runtimeDir});
    EXPECT_EQ(WaitExit(), 1);
    EXPECT_NE(ReadAll(err_).find("others may write"), std::string::npos);
    EXPECT_FALSE(gzlog::ViewerPresent(gzlog::ViewerSocketPath(runtimeDir)));
}

// The fixture itself: a test that started two viewers and failed before
// waiting for either still ends both.
TEST_F(GzlogProgram, EndsEveryViewerItStartedPassOrFail) {
    struct Failing : GzlogProgram {
        void TestBody() override {}
        using GzlogProgram::SetUp;
        using GzlogProgram::TearDown;
        using GzlogProgram::Start;
        using GzlogProgram::StartViewing;
        using GzlogProgram::pid_;
        using GzlogProgram::runtimeDir;
    } failing;
    failing.SetUp();
    failing.StartViewing();
    const pid_t first = failing.pid_;
    // A second one refused by the first; neither is waited for.
    failing.Start({"--runtime-dir", failing.runtimeDir});
    const pid_t second = failing.pid_;
    failing.TearDown();
    for (pid_t child : {first, second}) {
        const bool ended = waitpid(child, nullptr, WNOHANG) == -1 && errno == ECHILD;
        EXPECT_TRUE(ended) << "gzlog " << child << " left running";
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
}

struct CommandLineCase {
    std::vector<std::string> args;
    int status;
    const char* says;  // on stdout or stderr
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << a << ' ';
}

std::string CommandLineName(const ::testing::TestParamInfo<CommandLineCase>& info) {
    static const char* const kNames[] = {"Help", "UnknownOption", "MissingValue", "MissingDirectory"};
    return kNames[info.index];
}

class GzlogCommandLine : public GzlogProgram, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(GzlogCommandLine, AnswersWithStatusAndMessage) {
    Start(GetParam().args);
    EXPECT_EQ(WaitExit(), GetParam().status);
    const std::string said = ReadAll(out_) + ReadAll(err_);
    EXPECT_NE(said.find(GetParam().says), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GzlogCommandLine,
    ::testing::Values(CommandLineCase{{"--help"}, 0, "Usage: gzlog"},
                      CommandLineCase{{"--bogus"}, 2, "unknown option '--bogus'"},
                      CommandLineCase{{"--runtime-dir"}, 2, "--runtime-dir needs a value"},
                      CommandLineCase{{"--runtime-dir", "/nonexistent/gzlog"}, 1, "does not exist"}),
    CommandLineName);

}  // namespace
}  // namespace gztest
