// The data cable as a pseudo-terminal: bytes arrive as sent, nothing waits
// for a reader, and lines sent to nobody are not handed to a later reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/common/serial_port.h"

namespace gztest {
namespace {

// Reads what arrives within ms (stops early once want bytes came).
std::string ReadFor(int fd, int ms, size_t want = SIZE_MAX) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < want) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

int OpenReader(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }

TEST(SerialPort, AReaderGetsTheBytesAsSent) {
    gzhost::SerialPort port;
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    ASSERT_EQ(port.Path().rfind("/dev/pts/", 0), 0u) << port.Path();
    const int reader = OpenReader(port.Path());
    ASSERT_GE(reader, 0);
    // Tabs, CR LF and an 8-bit byte: a terminal's line discipline would
    // turn CR into LF or echo it back.
    const std::string line = "  12.50\tN  \t  10.00\t\xB0\r\n";
    port.Write(line.data(), line.size());
    EXPECT_EQ(ReadFor(reader, 2000, line.size()), line);
    EXPECT_EQ(port.Dropped(), 0u);
    ::close(reader);
}

TEST(SerialPort, LinesToNobodyAreLostNotHeldForTheNextReader) {
    gzhost::SerialPort port;
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    const std::string early = "early\r\n";
    port.Write(early.data(), early.size());
    EXPECT_EQ(port.Dropped(), early.size());
    const int reader = OpenReader(port.Path());
    ASSERT_GE(reader, 0);
    const std::string late = "late\r\n";
    port.Write(late.data(), late.size());
    EXPECT_EQ(ReadFor(reader, 2000, late.size()), late);
    ::close(reader);
}

TEST(SerialPort, AReaderThatNeverReadsNeverStallsTheWriter) {
    gzhost::SerialPort port;
    std::string error;
    ASSERT_TRUE(port.Open(error)) << error;
    const int reader = OpenReader(port.Path());
    ASSERT_GE(reader, 0);
    const std::string line(100, 'x');
    // Far more than a terminal buffers: each write returns at once.
    for (int i = 0; i < 2000; ++i) port.Write(line.data(), line.size());
    EXPECT_GT(port.Dropped(), 0u);
    ::close(reader);
}

// gzsim --serial: the path is printed, and the DATA key's line arrives on
// it byte for byte as the data-out file has it.
TEST(SerialPortProgram, GzsimSendsTheDataLineToThePseudoTerminal) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("gzserial." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string settings = dir.string() + "/Settingsdata.bin";
    const std::string make = std::string(GZ_BINARY_DIR) + "/tests/gz_scenario_settings " GZ_SOURCE_DIR
                             "/tests/scenarios/data_line.settings " + settings;
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Real time, so there is time to open the port before the key.
    std::ofstream(dir / "serial.gzs") << "wait 3600\nforce 12.5\nwait 100\nclick left\nwait-line N 500\n";
    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string gzsim = std::string(GZ_BINARY_DIR) + "/gzsim";
        const std::string script = (dir / "serial.gzs").string();
        ::execl(gzsim.c_str(), "gzsim", "--headless", "--realtime", "--serial", "--script", script.c_str(),
                "--data-dir", dir.c_str(), "--runtime-dir", dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errPipe[1]);
    // "gzsim: serial data port /dev/pts/N"
    std::string err;
    const std::string prefix = "serial data port ";
    const auto havePath = [&] {
        const size_t p = err.find(prefix);
        return p != std::string::npos && err.find('\n', p) != std::string::npos;
    };
    while (!havePath()) {
        const std::string more = ReadFor(errPipe[0], 5000, 1);
        if (more.empty()) break;
        err += more;
    }
    const size_t at = err.find(prefix);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string path = err.substr(at + prefix.size(), err.find('\n', at) - at - prefix.size());
    const int reader = OpenReader(path);
    ASSERT_GE(reader, 0) << path;
    const std::string want = "  12.50\tN  \t  10.00\t  20.00\t \r\n";
    EXPECT_EQ(ReadFor(reader, 15000, want.size()), want);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFor(errPipe[0], 100);
    ::close(reader);
    ::close(errPipe[0]);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gztest
