// Placeholder writer: drops every text until the shared-memory channel lands.
#include "host/log/log_channel.h"

#include <cstdarg>
#include <cstdlib>

namespace gzlog {

struct LogChannel::Impl {
    std::string runtimeDir;
};

LogChannel::LogChannel() : impl_(new Impl) {}
LogChannel::~LogChannel() { delete impl_; }
LogChannel& LogChannel::Write(const char*) { return *this; }
LogChannel& LogChannel::Write(const char16_t*) { return *this; }
LogChannel& LogChannel::WriteNumber(int32_t) { return *this; }
LogChannel& LogChannel::Printf(const char*, ...) { return *this; }
void LogChannel::SetRuntimeDir(const std::string& dir) { impl_->runtimeDir = dir; }

LogChannel& TheLogChannel() {
    static LogChannel channel;
    return channel;
}

std::string DefaultRuntimeDir() {
    if (const char* d = std::getenv("GZ_RUNTIME_DIR"); d && *d) return d;
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return d;
    return "/tmp";
}

}  // namespace gzlog
