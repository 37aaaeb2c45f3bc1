#include "tools/gzlog/log_viewer.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "host/log/log_text.h"

namespace gzlogview {

namespace {

// How often waiting threads look at the stop flag.
constexpr unsigned kPollMs = 200;

long long NowEpochMs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::string FormatLine(const std::string& line, long long epochMs) {
    const time_t seconds = static_cast<time_t>(epochMs / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(epochMs % 1000));
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F) c = '?';
    }
    return stamp + text;
}

bool LogViewer::Start(const std::string& runtimeDir, std::string& error) {
    struct stat st{};
    if (stat(runtimeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "runtime directory '" + runtimeDir + "' does not exist";
        return false;
    }
    names_ = gzlog::MakeLogObjectNames(runtimeDir);
    if (buffer_.Map(names_.memory, gzlog::kBufferBytes) == nullptr) {
        error = "cannot open the shared buffer " + names_.memory + ": " + std::strerror(errno);
        return false;
    }
    if (!lock_.Lock(names_.lock, gzlog::kLockTimeoutMs)) {
        error = "cannot obtain the buffer's lock " + names_.lock;
        return false;
    }
    lock_.Unlock();
    // Opens the event; a signal already pending is covered by the first
    // look at the buffer in Run.
    lineReady_.Wait(names_.event, 0);
    if (!lineReady_.IsOpen()) {
        error = "cannot open the event " + names_.event + ": " + std::strerror(errno);
        return false;
    }
    return socket_.Bind(runtimeDir, error) == gzlog::ViewerSocket::BindResult::Ok;
}

void LogViewer::Run(const std::atomic<bool>& stop) {
    std::atomic<bool> done{false};
    const auto finished = [&] { return stop.load() || outputFailed_.load(); };
    std::thread receiver([&] {
        while (!finished() && !done.load()) {
            if (socket_.WaitReadable(static_cast<int>(kPollMs))) {
                std::lock_guard<std::mutex> hold(printMutex_);
                Print(socket_.ReceiveQueued());
            }
        }
    });
    // Lines left in the buffer before this viewer started are shown first.
    TakeBuffer(stop);
    while (!finished()) {
        if (lineReady_.Wait(names_.event, kPollMs)) TakeBuffer(stop);
    }
    done = true;
    receiver.join();
    {
        std::lock_guard<std::mutex> hold(printMutex_);
        Print(socket_.ReceiveQueued());
    }
    socket_.Close();
}

void LogViewer::TakeBuffer(const std::atomic<bool>& stop) {
    // A writer busy with a hand-over holds the lock; keep trying, the
    // receiver thread takes its lines meanwhile.
    while (!lock_.Lock(names_.lock, kPollMs)) {
        if (stop.load()) return;
    }
    std::vector<std::string> lines = gzlog::TakeCompleteLines(static_cast<char16_t*>(buffer_.View()));
    // Any hand-over happened before the lines now taken were written, and
    // its datagrams are queued by now: print them first. The print lock is
    // taken before the buffer's lock is let go, so that the datagrams of a
    // later hand-over cannot be printed ahead of these lines.
    std::lock_guard<std::mutex> hold(printMutex_);
    lock_.Unlock();
    Print(socket_.ReceiveQueued());
    Print(lines);
}

void LogViewer::Print(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    const long long now = NowEpochMs();
    for (const std::string& line : lines) {
        const std::string text = FormatLine(line, now);
        std::fputs(text.c_str(), out_);
        std::fputc('\n', out_);
    }
    if (std::fflush(out_) != 0 || std::ferror(out_)) outputFailed_ = true;
}

}  // namespace gzlogview
