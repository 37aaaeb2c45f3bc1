// The writer side of the log channel: diagnostic text goes to a separate
// viewer (gzlog) through a shared buffer, when a viewer is running.
#pragma once

#include <cstdint>
#include <string>

#include "host/log/log_names.h"

namespace gzlog {

class LogChannel {
public:
    LogChannel();
    ~LogChannel();
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    // Without a viewer every write is dropped at once and creates nothing.
    // Texts of 5000 characters or more are dropped whole. 8-bit text is
    // Latin-1. A write that holds a line feed wakes the viewer.
    LogChannel& Write(const char* text);       // 8-bit text
    LogChannel& Write(const char16_t* text);   // UTF-16 text
    LogChannel& WriteNumber(int32_t value);
    LogChannel& Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Where the viewer's presence point lives and the namespace of the
    // shared objects; two simulators with different runtime dirs never meet.
    // Changing it lets go of the objects of the previous directory.
    void SetRuntimeDir(const std::string& dir);
    std::string RuntimeDir() const;

private:
    struct Impl;
    Impl* impl_;
};

// The one channel of the process.
LogChannel& TheLogChannel();

}  // namespace gzlog
