// gzstand as a program, and gzsim --headless --realtime running tests
// against it end to end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "firmware/runtime/settings.h"
#include "firmware/stand/stand_messages.h"
#include "host/stand/seqpacket.h"

// The spawned programs inherit this process's environment through posix_spawn.
extern char** environ;

namespace gztest {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPatience = 30s;  // only a hang reaches it

// A program started with pipes on its standard input and output (standard
// error joins the output).
class Process {
public:
    // A child still running is killed and reaped. Wait sets pid_ to -1 once the child has ended,
    // so a finished process is not signalled here.
    ~Process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_}) {
            if (fd >= 0) close(fd);
        }
    }

    // Both pipes are close-on-exec, so only the dup2'd copies on descriptors 0, 1 and 2 reach the
    // child. argv[0] must be a path, since posix_spawn does not search PATH. The args are copied
    // because argv needs non-const char pointers.
    bool Start(const std::vector<std::string>& args) {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<std::string> all = args;
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool started = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends, so reading out_ sees end of file once the child
        // exits.
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        return started;
    }

    void Write(const std::string& text) { [[maybe_unused]] ssize_t n = write(in_, text.data(), text.size()); }

    // Reads output until it contains text; false when the time ran out or
    // the program ended first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds patience = kPatience) {
        const auto deadline = Clock::now() + patience;
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
        }
        return true;
    }

    // The exit status, or -1 when it did not end in time (it is killed).
    int Wait(std::chrono::milliseconds patience = kPatience) {
        const auto deadline = Clock::now() + patience;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            ReadSome(10);
            if (Clock::now() > deadline) return -1;
        }
        pid_ = -1;
        while (ReadSome(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void Signal(int signal) { kill(pid_, signal); }
    const std::string& Output() const { return output_; }

private:
    // Returns false on a poll time-out or error, end of file or read error. A timeout of 0 only
    // checks what is already there.
    bool ReadSome(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        output_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string output_;
};

// The temporary directory serves as both the data and the runtime directory for the programs each
// test starts.
class StandProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "gzstand.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Writes text into a file in the test directory and returns its path.
    std::string File(const std::string& name, const std::string& text) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // The settings record gzsim powers on with.
    void Settings(const std::string& text) const {
        // The make-settings program turns the text file into Settingsdata.bin in the test
        // directory. gzsim reads it from there through --data-dir.
        Process make;
        ASSERT_TRUE(make.Start({MAKE_SETTINGS_PATH, File("test.settings", text), dir + "/Settingsdata.bin"}));
        ASSERT_EQ(make.Wait(), 0) << make.Output();
    }
    // Waiting for "serving" makes sure the stand's sockets exist before the gauge starts.
    bool StartStand(Process& stand, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {GZSTAND_PATH, "--runtime-dir", dir};
        args.insert(args.end(), extra.begin(), extra.end());
        return stand.Start(args) && stand.WaitForOutput("serving");
    }
    // The gauge runs the script, and its exit status, 0 on success, is what the tests check.
    bool StartGauge(Process& gauge, const std::string& script) {
        return gauge.Start({GZSIM_PATH, "--headless", "--realtime", "--data-dir", dir, "--runtime-dir", dir,
                            "--script", File("test.txt", script)});
    }

    std::string dir;
};

// --help exits with 0, a --rate out of range exits with 2 and names the range, and a second stand
// on the same directory exits with 1. SIGTERM ends the first stand with 0 and removes its command
// socket.
TEST_F(StandProgramTest, HelpUsageErrorsAndASecondStand) {
    Process help;
    ASSERT_TRUE(help.Start({GZSTAND_PATH, "--help"}));
    EXPECT_EQ(help.Wait(), 0);
    EXPECT_NE(help.Output().find("Usage: gzstand"), std::string::npos);

    Process bad;
    ASSERT_TRUE(bad.Start({GZSTAND_PATH, "--rate", "0"}));
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_NE(bad.Output().find("--rate must be a number from 1 to 5000"), std::string::npos) << bad.Output();

    Process first;
    ASSERT_TRUE(StartStand(first));
    Process second;
    ASSERT_TRUE(second.Start({GZSTAND_PATH, "--runtime-dir", dir}));
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_NE(second.Output().find("another program serves"), std::string::npos) << second.Output();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(gzlink::LinkSocketPath(dir, gzlink::kCommandSocketName)));
}

TEST_F(StandProgramTest, CommandsAreAnsweredAndPrinted) {
    Process stand;
    ASSERT_TRUE(StartStand(stand));
    StandCommand c;
    c.code = kStandLoadRun;
    c.arg1 = 50.0f;
    c.arg3 = 600.0f;
    StandCommand reply;
    // One command on one connection with a 1000 ms time-out. The stand's 28-byte reply echoes the
    // code, and it prints the command with its arguments.
    const long n = gzlink::Transact(gzlink::LinkSocketPath(dir, gzlink::kCommandSocketName), &c, sizeof c, &reply,
                                    sizeof reply, 1000);
    ASSERT_EQ(n, 28);
    EXPECT_EQ(reply.code, kStandLoadRun);
    EXPECT_TRUE(stand.WaitForOutput("command 1006 load test (target, -, speed) 50 0 600"));
}

TEST_F(StandProgramTest, LoadTestAgainstTheStandEndsWithItsResultStored) {
    Settings("test_mode 1053\ntarget_load 50\nload_test_speed 600\nsoftkey1_action 1172\nsoftkey2_action 1173\n");
    Process stand;
    // The expected second value, 5, equals the target load 50 divided by this stiffness 10.
    ASSERT_TRUE(StartStand(stand, {"--stiffness", "10"}));
    Process gauge;
    ASSERT_TRUE(StartGauge(gauge,
                           "wait 4000\n"
                           "expect stand.linkLost false\n"
                           "expect stand.testState 2\n"
                           "click left\n"
                           "expect stand.testState 0\n"
                           "wait 3000\n"
                           "expect stand.testState 1\n"
                           "expect last_test_result.firstValue 50\n"
                           "expect last_test_result.secondValue 5\n"
                           "expect memory.0.readingKind 1\n"));
    EXPECT_EQ(gauge.Wait(), 0) << gauge.Output();
    EXPECT_TRUE(stand.WaitForOutput("command 1006 load test (target, -, speed) 50 0 600"));

    // The memory file in the data directory must hold the same result as its first record.
    std::ifstream file(dir + "/" + kMemoryFileName, std::ios::binary);
    MemoryRecord stored{};
    file.read(reinterpret_cast<char*>(&stored), sizeof stored);
    ASSERT_TRUE(file);
    EXPECT_EQ(stored.firstValue, 50.0f);
    EXPECT_EQ(stored.secondValue, 5.0f);
    EXPECT_EQ(stored.readingKind, 1u);
}

TEST_F(StandProgramTest, NotReadyStopsTheTestAndSilenceLosesTheLink) {
    Settings("test_mode 1053\ntarget_load 50\nsoftkey1_action 1172\n");
    Process stand;
    // The stand reports not ready at a rate of 200, so the started test must return to state 2
    // within 300 ms.
    ASSERT_TRUE(StartStand(stand, {"--not-ready", "--rate", "200"}));
    Process gauge;
    ASSERT_TRUE(StartGauge(gauge,
                           "wait 4000\n"
                           "expect stand.linkLost false\n"
                           "click left\n"
                           "wait 300\n"
                           "expect stand.testState 2\n"
                           "wait 2500\n"
                           "expect stand.linkLost true\n"));
    // Waiting for the start command, then a short pause, makes the stand fall silent only after
    // the test has been started and stopped. The gauge's later 2.5 s wait then sees the link lost.
    ASSERT_TRUE(stand.WaitForOutput("command 1006"));
    std::this_thread::sleep_for(300ms);
    stand.Write("silence\n");
    EXPECT_EQ(gauge.Wait(), 0) << gauge.Output();
    EXPECT_TRUE(stand.WaitForOutput("silent"));
}

}  // namespace
}  // namespace gztest
