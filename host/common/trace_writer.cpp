/*
 * Writes the trace's CSV lines. Start opens the file or standard output and writes the header.
 * Tick calls WriteLine while a file is open, and WriteLine formats a fresh live reading with Line.
 * Stop flushes and closes the file, and WriteLine calls Stop itself after a failed write, so later
 * ticks write nothing. ShortestFloat and CsvField keep each field exact when read back.
 */
#include "host/common/trace_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "host/common/host_base.h"

namespace gzhost {

namespace {

// The field as drawn, without its blanks and the glyph codes below the
// printable characters (which are not text).
std::string ShownText(const char16_t* text) {
    // Example: u"  12.5\x01 " drops the 0x01 to give "  12.5 ", and trimming gives "12.5".
    std::u16string shown;
    for (const char16_t* c = text; *c != 0; ++c) {
        if (*c >= 0x20) shown += *c;
    }
    const size_t first = shown.find_first_not_of(u' ');
    // A field that is empty or all blanks gives an empty string, which also keeps npos out of the
    // length arithmetic below.
    if (first == std::u16string::npos) return {};
    const size_t last = shown.find_last_not_of(u' ');
    return Utf16ToUtf8(shown.substr(first, last - first + 1).c_str());
}

}  // namespace

std::string ShortestFloat(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    // std::to_chars with no format gives the shortest text that reads back to the same float, for
    // example 0.1f becomes "0.1".
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

std::string CsvField(const std::string& text) {
    // Example: say "hi" becomes "say ""hi""" with the quotes added around it.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool StartTraceOption(TraceWriter& trace, const std::string& path, bool flushEachLine) {
    trace.SetFlushEachLine(flushEachLine);
    std::string error;
    // An empty path starts no trace and still counts as success, while the flush setting above is
    // applied either way.
    if (path.empty() || trace.Start(path, error)) return true;
    std::fprintf(stderr, "gzsim: --trace: %s\n", error.c_str());
    return false;
}

std::string TraceWriter::Line(uint32_t timeMs, const LiveReading& r) {
    std::string line = std::to_string(timeMs);
    const auto add = [&line](const std::string& field) {
        line += ',';
        line += field;
    };
    add(std::to_string(r.screen));
    add(ShortestFloat(r.force.current));
    add(ShortestFloat(r.force.net));
    add(CsvField(ShownText(r.forceText)));
    add(CsvField(Utf16ToUtf8(UnitName(r.unit))));
    add(ShortestFloat(r.force.netPeakTens));
    add(ShortestFloat(r.force.netPeakComp));
    add(ShortestFloat(r.travel.distanceRel));
    add(std::to_string(r.testState));
    line += '\n';
    return line;
}

TraceWriter::~TraceWriter() {
    std::string error;
    Stop(error);
}

bool TraceWriter::Start(const std::string& path, std::string& error) {
    // If the old trace fails its final flush, the new one is not started and the error names the
    // old path.
    if (!Stop(error)) return false;
    std::FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write the trace " + path + ": " + std::strerror(errno);
        return false;
    }
    file_ = f;
    path_ = path;
    // A failed header closes the trace again, so Active() is false after a false return.
    if (std::fputs(kHeader, file_) < 0 || (flushEachLine_ && std::fflush(file_) != 0)) {
        const int err = errno;
        std::string ignored;
        Stop(ignored);
        error = "cannot write the trace " + path + ": " + std::strerror(err);
        return false;
    }
    return true;
}

bool TraceWriter::Stop(std::string& error) {
    if (file_ == nullptr) return true;
    bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // errno is saved before fclose, which may overwrite it.
    const int err = errno;
    // Standard output is only flushed, never closed, so the program can still write to it
    // afterwards.
    if (file_ != stdout) ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "cannot write the trace " + path_ + ": " + std::strerror(err);
    return ok;
}

void TraceWriter::WriteLine(uint32_t timeMs) {
    const std::string line = Line(timeMs, TakeLiveReading());
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                         (!flushEachLine_ || std::fflush(file_) == 0);
    if (written) return;
    // A full disk or a reader gone: the trace ends, said once, and the gauge
    // goes on.
    const std::string why = std::strerror(errno);
    std::string ignored;
    const std::string path = path_;
    Stop(ignored);
    std::fprintf(stderr, "gzsim: the trace %s has ended: %s\n", path.c_str(), why.c_str());
}

}  // namespace gzhost
