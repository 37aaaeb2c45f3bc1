// The trace: one CSV line per tick of what the gauge measured and showed,
// so that a run's force can be plotted or checked afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "firmware/firmware.h"

namespace gzhost {

class TraceWriter {
public:
    static constexpr const char* kHeader =
        "time_ms,screen,force_n,net_n,display_text,unit,peak_tens_n,peak_comp_n,travel_mm,test_state\n";

    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Starts writing to path ("-" standard output; a file is written anew)
    // and writes the header at once; the lines follow from the next tick.
    // A trace already running ends first. False, with the reason, when the
    // file cannot be opened.
    bool Start(const std::string& path, std::string& error);
    // Ends the trace (nothing when none runs). False, with the reason, when
    // a line could not be written.
    bool Stop(std::string& error);
    bool Active() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    // Each line reaches the file at once (the window, a run in real time,
    // where another program may follow the file); otherwise lines are
    // buffered and reach it when the trace ends or the buffer fills.
    void SetFlushEachLine(bool on) { flushEachLine_ = on; }

    // The line of the tick that ended at timeMs, when a trace runs. A write
    // that fails ends the trace with a message on the error stream; the
    // gauge goes on.
    void Tick(uint32_t timeMs) {
        if (file_ != nullptr) WriteLine(timeMs);  // inline: no trace costs a branch
    }

    // One line, its end included.
    static std::string Line(uint32_t timeMs, const LiveReading& reading);

private:
    void WriteLine(uint32_t timeMs);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool flushEachLine_ = false;
};

// The command line's --trace (nothing for an empty path): false, with the
// message on the error stream, when the file cannot be opened.
bool StartTraceOption(TraceWriter& trace, const std::string& path, bool flushEachLine);

// The shortest decimal text that reads back to the same 32-bit float
// ("nan", "inf", "-inf" for those).
std::string ShortestFloat(float v);
// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote
// or a line end.
std::string CsvField(const std::string& text);

}  // namespace gzhost
