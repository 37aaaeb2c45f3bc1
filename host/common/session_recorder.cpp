#include "host/common/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/common/png_io.h"

namespace gzhost {

namespace {

namespace fs = std::filesystem;

// Stream messages held for the next tick at most; beyond, the stand link
// waits and offers them again (nothing is lost).
constexpr size_t kMaxHeldStreams = 1024;
constexpr const char* kKeyNames[] = {"left", "middle", "right", "bottom"};

std::string Stem(const std::string& path) { return fs::path(path).replace_extension().string(); }

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string Word(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// The data file copied beside the recording, or the copy of an earlier
// recording removed when the gauge starts without one; the header's words.
std::string CopyDataFile(const std::string& dataDir, const char* name, const std::string& copy,
                         std::string& error) {
    const fs::path source = fs::path(dataDir) / name;
    std::error_code ec;
    if (!fs::exists(source, ec)) {
        fs::remove(copy, ec);
        return std::string("no ") + name;
    }
    if (!fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec)) {
        error = "cannot copy " + source.string() + " to " + copy + ": " + ec.message();
        return {};
    }
    return std::string(name) + " as " + FileName(copy);
}

}  // namespace

SessionRecorder::~SessionRecorder() {
    if (file_ != nullptr) std::fclose(file_);
}

bool SessionRecorder::Active() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_ != nullptr;
}

bool SessionRecorder::Begin(const std::string& path, const std::string& dataDir, int row, int model,
                            std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) {
        error = "a session is being recorded already (" + path_ + ")";
        return false;
    }
    const std::string stem = Stem(path);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string settings = CopyDataFile(dataDir, "Settingsdata.bin", stem + ".settings", error);
    const std::string memory =
        settings.empty() ? std::string() : CopyDataFile(dataDir, "Memorydata.bin", stem + ".memory", error);
    if (memory.empty()) {
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    file_ = file;
    recording_.store(true, std::memory_order_release);
    path_ = path;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::string name = FileName(stem);
    const int shownRow = std::clamp(row, 0, 7);
    Line(std::string("# gzsim ") + GZ_VERSION + " session recorded " + date);
    Line(std::string("# model ") + (model == 1 ? "GZB" : "GZA") + ", capacity row " + std::to_string(shownRow) +
         " (" + kCapacityRowNames[shownRow] + ")");
    Line("# started from " + settings + ", " + memory + " (from " + dataDir + ")");
    Line("# replay, from this file's directory:");
    Line("#   mkdir replay; cp " + name + ".settings replay/Settingsdata.bin; cp " + name +
         ".memory replay/Memorydata.bin   # those that were written");
    Line("#   gzsim --headless --script " + FileName(path) + " --data-dir replay");
    pending_.clear();
    streams_.clear();
    // The replay starts with the lists' first rows.
    if (row != kCapacityStartRow) pending_.push_back("cell " + std::to_string(row));
    if (model != kModelStartRow) pending_.push_back(model == 1 ? "model GZB" : "model GZA");
    started_ = false;
    origin_ = written_ = lastTickEnd_ = 0;
    key_ = -1;
    slider_ = kSliderStart;
    return true;
}

void SessionRecorder::Line(const std::string& text) {
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
}

void SessionRecorder::WriteWaitTo(uint32_t ms) {
    if (static_cast<int32_t>(ms - written_) <= 0) return;
    Line("wait " + std::to_string(ms - written_));
    written_ = ms;
}

void SessionRecorder::CapacityChosen(int row) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) pending_.push_back("cell " + std::to_string(row));
}

void SessionRecorder::ModelChosen(int row) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) pending_.push_back(row == 1 ? "model GZB" : "model GZA");
}

void SessionRecorder::PowerCycled() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) pending_.push_back("power-cycle");
}

bool SessionRecorder::Deliver(const void* bytes, size_t length, bool received) {
    // Not recording: straight to the firmware, which takes it from any
    // thread, without the lock.
    if (!recording_.load(std::memory_order_acquire)) return DeliverStreamMessage(bytes, length, received);
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr) return DeliverStreamMessage(bytes, length, received);
    if (streams_.size() >= kMaxHeldStreams) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    streams_.push_back({std::vector<uint8_t>(p, p + std::min(length, sizeof(StreamMessage))), received});
    return true;
}

void SessionRecorder::RecordTickInputs(uint32_t tickMs, platform::ClientPoint cursor, bool down, int32_t slider) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr) return;
    if (!started_) {
        // The replay's first tick, at 50 ms, powers the gauge on as this
        // one does.
        started_ = true;
        origin_ = tickMs - 50;
    }
    // The window's clock reads a few ms off the 50 ms grid now and then;
    // the replay's ticks are on it.
    tickMs_ = tickMs;
    const uint32_t tickRel = (tickMs - origin_ + 25) / 50 * 50;
    std::vector<std::string> lines;
    lines.swap(pending_);
    size_t handed = 0;
    for (; handed < streams_.size(); ++handed) {
        const Stream& s = streams_[handed];
        if (!DeliverStreamMessage(s.bytes.data(), s.bytes.size(), s.received)) break;
        if (!s.received) {
            lines.push_back("# a stand connection without a message (a scenario cannot say it)");
            continue;
        }
        // As the firmware reads it: a short message leaves the rest unset.
        StreamMessage m;
        m.kind = kStandMessageKind;
        std::memcpy(&m, s.bytes.data(), s.bytes.size());
        lines.push_back("stream " + Number(m.force) + " " + Number(m.travel) + " " + Word(m.status) + " " +
                        Word(m.limit));
    }
    streams_.erase(streams_.begin(), streams_.begin() + static_cast<std::ptrdiff_t>(handed));
    // The firmware reads which key the held button is on.
    const int key = down ? KeyAt(cursor) : -1;
    if (key != key_) {
        lines.push_back(key < 0 ? std::string("release") : std::string("press ") + kKeyNames[key]);
        key_ = key;
    }
    if (slider != slider_) {
        lines.push_back("slider " + std::to_string(slider));
        slider_ = slider;
    }
    if (!lines.empty()) {
        WriteWaitTo(lastTickEnd_);
        for (const std::string& line : lines) Line(line);
        std::fflush(file_);
    }
    tickRel_ = tickRel;
}

void SessionRecorder::RecordTickEnd(uint32_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr || !started_) return;
    // A tick that held the clock (the power-on splash) ends later; the
    // next input goes after that.
    const uint32_t held = nowMs - tickMs_;
    lastTickEnd_ = held >= 50 ? tickRel_ + held : tickRel_;
}

bool SessionRecorder::End(const std::vector<uint32_t>& display, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr) {
        error = "no session is being recorded";
        return false;
    }
    WriteWaitTo(lastTickEnd_);
    // Given after the last tick but already done to the gauge (a power
    // cycle, a list): the checks below see it.
    for (const std::string& line : pending_) Line(line);
    pending_.clear();
    // Messages no tick took: the gauge still gets them, the replay need not.
    for (const Stream& s : streams_) DeliverStreamMessage(s.bytes.data(), s.bytes.size(), s.received);
    streams_.clear();
    const FirmwareSnapshot state = TakeSnapshot();
    const std::string picture = Stem(path_) + "-end.png";
    Line("# the end: as the session left the gauge");
    Line("expect screen " + std::to_string(state.screen));
    Line("expect settings.memory_count " + std::to_string(state.settings.memory_count));
    Line("expect force.current " + Number(state.force.current));
    Line("compare " + FileName(picture));
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    recording_.store(false, std::memory_order_release);
    if (!closed) error = "cannot write " + path_;
    if (!WritePng(picture, display, platform::kDisplayWidth, platform::kDisplayHeight)) {
        error = "cannot write " + picture;
        return false;
    }
    return closed;
}

}  // namespace gzhost
