// The writer side of the log channel: diagnostic text goes to a separate
// viewer (gzlog) through a shared buffer, when a viewer is running.
#pragma once

#include <cstdint>
#include <string>

namespace gzlog {

class LogChannel {
public:
    LogChannel();
    ~LogChannel();
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    LogChannel& Write(const char* text);       // 8-bit text
    LogChannel& Write(const char16_t* text);   // UTF-16 text
    LogChannel& WriteNumber(int32_t value);
    LogChannel& Printf(const char* format, ...);

    // Where the viewer's presence point lives and the namespace of the
    // shared objects; two simulators with different runtime dirs never meet.
    void SetRuntimeDir(const std::string& dir);

private:
    struct Impl;
    Impl* impl_;
};

// The one channel of the process.
LogChannel& TheLogChannel();

// Default runtime directory: $GZ_RUNTIME_DIR, else $XDG_RUNTIME_DIR, else /tmp.
std::string DefaultRuntimeDir();

}  // namespace gzlog
