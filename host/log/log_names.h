// Where the log writer and its viewer meet: the viewer's socket in the
// runtime directory, and the names of the shared objects. The names carry a
// hash of the runtime directory, so that simulators with different runtime
// directories never share a buffer.
#pragma once

#include <cstddef>
#include <string>

namespace gzlog {

// The viewer's presence point, a Unix datagram socket in the runtime dir.
inline constexpr char kViewerSocketName[] = "Vantor Log";
// The shared buffer: one NUL-terminated UTF-16 text of at most 5000 code
// units (terminator included) at offset 0.
inline constexpr size_t kBufferBytes = 10000;
inline constexpr size_t kBufferUnits = kBufferBytes / sizeof(char16_t);
inline constexpr unsigned kLockTimeoutMs = 5000;

struct LogObjectNames {
    std::string memory;  // shared memory object of the buffer
    std::string lock;    // shared memory object holding the robust mutex
    std::string event;   // named semaphore: a complete line is waiting
};

// Default runtime directory: $GZ_RUNTIME_DIR, else $XDG_RUNTIME_DIR, else /tmp.
std::string DefaultRuntimeDir();

std::string ViewerSocketPath(const std::string& runtimeDir);

// The directory is resolved (symlinks, "..", trailing slashes) when it
// exists, so that every spelling of one directory gives the same names.
LogObjectNames MakeLogObjectNames(const std::string& runtimeDir);

// Unlinks the three shared objects of a runtime directory (processes that
// have them open keep them until they close them).
void RemoveLogObjects(const std::string& runtimeDir);

}  // namespace gzlog
