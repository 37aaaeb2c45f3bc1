// Writes a session as a scenario that replays it: every input at the tick
// that read it, with waits on the gauge's own clock between them, and at
// the end what the gauge showed and held, as checks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace gzhost {

class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Starts writing to path: the header, with the data files in dataDir
    // copied beside it. The gauge must start from power-on at its next tick
    // (program start, or just after a power cycle); row and model are the
    // host's lists. False with error saying why.
    bool Begin(const std::string& path, const std::string& dataDir, int row, int model, std::string& error);
    // Writes the rest of the ticks, the checks and the last picture
    // (display, 320 x 240) beside the file, and closes it.
    bool End(const std::vector<uint32_t>& display, std::string& error);
    bool Active() const;
    const std::string& Path() const { return path_; }

    // Inputs given between ticks, in order.
    void CapacityChosen(int row);
    void ModelChosen(int row);
    void PowerCycled();
    // Any thread: a stand stream connection's outcome. While recording it
    // is held until the next tick starts, so that the line is written
    // where the gauge takes it; otherwise it goes to the firmware at once.
    // False when it cannot be taken yet (see DeliverStreamMessage).
    bool Deliver(const void* bytes, size_t length, bool received);

    // On the gauge's thread, just before each firmware tick, with what the
    // tick will read; and just after it, with the clock then. Inline: while
    // nothing is recorded a tick pays a load and a branch, not the lock.
    void BeforeTick(uint32_t tickMs, platform::ClientPoint cursor, bool down, int32_t slider) {
        if (recording_.load(std::memory_order_acquire)) RecordTickInputs(tickMs, cursor, down, slider);
    }
    void AfterTick(uint32_t nowMs) {
        if (recording_.load(std::memory_order_acquire)) RecordTickEnd(nowMs);
    }

private:
    struct Stream {
        std::vector<uint8_t> bytes;
        bool received;
    };

    void RecordTickInputs(uint32_t tickMs, platform::ClientPoint cursor, bool down, int32_t slider);
    void RecordTickEnd(uint32_t nowMs);
    void Line(const std::string& text);
    void WriteWaitTo(uint32_t ms);

    mutable std::mutex mutex_;  // the stand link's thread delivers
    std::FILE* file_ = nullptr;
    // file_ is open; read without the lock by the per-tick calls, which
    // check file_ again under it.
    std::atomic<bool> recording_{false};
    std::string path_;
    std::vector<std::string> pending_;  // lines given since the last tick
    std::vector<Stream> streams_;
    bool started_ = false;       // the first tick has come
    uint32_t origin_ = 0;        // the gauge's clock at the replay's 0
    uint32_t written_ = 0;       // the replay's clock where the file stands
    uint32_t lastTickEnd_ = 0;   // the replay's clock after the last tick
    uint32_t tickMs_ = 0;        // the gauge's clock at the tick running
    uint32_t tickRel_ = 0;       // and the replay's
    int key_ = -1;               // as the replay has them
    int32_t slider_ = 0;
};

}  // namespace gzhost
