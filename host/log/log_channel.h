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
    // Latin-1. A write that holds a line feed wakes the viewer. A write
    // waits at most a few milliseconds for the viewer, and after one such
    // wait not at all until the viewer responds again: meanwhile texts are
    // dropped and counted, and a note with their number goes first when
    // writing works again.
    LogChannel& Write(const char* text);       // 8-bit text
    LogChannel& Write(const char16_t* text);   // UTF-16 text
    LogChannel& WriteNumber(int32_t value);
    LogChannel& Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Where the viewer's presence point lives and the namespace of the
    // shared objects; two simulators with different runtime dirs never meet.
    // "" (the start) is DefaultRuntimeDir(). A directory others may write
    // into, or shared objects that are not this user's own, turn the channel
    // off with one line on stderr. Changing the directory lets go of the
    // objects of the previous one.
    void SetRuntimeDir(const std::string& dir);
    std::string RuntimeDir() const;  // as set

private:
    struct Impl;
    Impl* impl_;
};

// The one channel of the process.
LogChannel& TheLogChannel();

}  // namespace gzlog
