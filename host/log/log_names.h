// Where the log writer and its viewer meet: the viewer's socket in the
// runtime directory, and the names of the shared objects. The names carry a
// hash of the runtime directory, so that simulators with different runtime
// directories never share a buffer.
#pragma once

#include <cstddef>
#include <string>

#include "host/log/runtime_dir.h"

namespace gzlog {

// The viewer's presence point, a Unix datagram socket in the runtime dir.
inline constexpr char kViewerSocketName[] = "Vantor Log";
// The shared buffer: one NUL-terminated UTF-16 text of at most 5000 code
// units (terminator included) at offset 0.
inline constexpr size_t kBufferBytes = 10000;
inline constexpr size_t kBufferUnits = kBufferBytes / sizeof(char16_t);
// The writer never waits longer than this on the channel in one write, and
// after one such wait not at all until the viewer responds again.
inline constexpr unsigned kWriterWaitMs = 5;
// The viewer may wait for a writer that is busy handing lines over.
inline constexpr unsigned kViewerLockTimeoutMs = 5000;
// Every program that has the shared objects open holds a shared lock on
// this file in the runtime dir; the last one to leave removes the objects.
inline constexpr char kUsersFileName[] = "gzlog.users";

struct LogObjectNames {
    std::string memory;  // shared memory object of the buffer
    std::string lock;    // shared memory object holding the robust mutex
    std::string event;   // named semaphore: a complete line is waiting
};

std::string ViewerSocketPath(const std::string& runtimeDir);

// The directory is resolved (symlinks, "..", trailing slashes) when it
// exists, so that every spelling of one directory gives the same names.
LogObjectNames MakeLogObjectNames(const std::string& runtimeDir);

// Unlinks the three shared objects of a runtime directory (processes that
// have them open keep them until they close them).
void RemoveLogObjects(const LogObjectNames& names);
void RemoveLogObjects(const std::string& runtimeDir);

// Where the system keeps a shared object by that name (for messages, and for
// the owner and mode of a semaphore, which has no descriptor to ask).
std::string SharedMemoryPath(const std::string& name);
std::string SemaphorePath(const std::string& name);

}  // namespace gzlog
