#include "tools/gzlog/log_viewer.h"

#include <time.h>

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
    const std::string dir = gzlog::SafeRuntimeDir(runtimeDir, error);
    if (dir.empty()) return false;
    names_ = gzlog::MakeLogObjectNames(dir);
    if (!users_.Join(dir, gzlog::kViewerLockTimeoutMs, error)) {
        if (error.empty()) error = "the shared objects of '" + dir + "' are being removed; try again";
        return false;
    }
    if (!buffer_.Open(names_.memory, gzlog::kBufferBytes, error) || !lock_.Open(names_.lock, error) ||
        !lineReady_.Open(names_.event, error)) {
        return false;
    }
    if (!lock_.Lock(gzlog::kViewerLockTimeoutMs)) {
        error = "cannot obtain the buffer's lock '" + gzlog::SharedMemoryPath(names_.lock) + "'";
        return false;
    }
    lock_.Unlock();
    // A signal already pending is covered by the first look at the buffer
    // in Run.
    lineReady_.Wait(0);
    return socket_.Bind(dir, error) == gzlog::ViewerSocket::BindResult::Ok;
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
        if (lineReady_.Wait(kPollMs)) TakeBuffer(stop);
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
    while (!lock_.Lock(kPollMs)) {
        if (stop.load()) return;
    }
    // Lines are taken out of a copy: whatever a writer left in the object,
    // or however it shortened it, nothing is read beyond that copy.
    std::vector<std::string> lines;
    if (buffer_.Read(units_.data())) {
        lines = gzlog::TakeCompleteLines(units_.data(), units_.size());
        if (!lines.empty()) {
            const size_t rest = gzlog::BufferLength(units_.data(), units_.size());
            buffer_.Write(0, units_.data(), (rest + 1) * sizeof(char16_t));
        }
    }
    // A writer hands lines over only while it holds the buffer's lock, and
    // its datagrams are queued before it lets go: those queued now came
    // before the lines taken, so they are printed first. They are received
    // before the lock is let go, since a writer may hand over again at once
    // (lines written after these), and under the print lock, so that the
    // receiver thread cannot print those later datagrams ahead of these lines.
    std::lock_guard<std::mutex> hold(printMutex_);
    const std::vector<std::string> handedOver = socket_.ReceiveQueued();
    lock_.Unlock();
    Print(handedOver);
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
