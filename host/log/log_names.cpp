/*
 * Builds the meeting points of the log writer and viewer: the viewer's socket path inside a
 * runtime directory, and three shared-object names, each ending in a 64-bit hash of the resolved
 * directory. It also turns those names into their /dev/shm paths and unlinks the objects.
 */
#include "host/log/log_names.h"

#include <semaphore.h>
#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace gzlog {

namespace {

// When realpath fails, for example because the directory does not exist, the spelling as given is
// hashed, so two spellings of a missing directory give different names.
std::string ResolvedDir(const std::string& dir) {
    char resolved[PATH_MAX];
    if (realpath(dir.c_str(), resolved) != nullptr) return resolved;
    return dir;
}

// FNV-1a, 64 bits: stable across builds and processes, unlike std::hash.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

std::string ViewerSocketPath(const std::string& runtimeDir) {
    return runtimeDir + "/" + kViewerSocketName;
}

LogObjectNames MakeLogObjectNames(const std::string& runtimeDir) {
    char suffix[24];
    // A dot, 16 hex digits and the NUL take 18 of the 24 bytes.
    std::snprintf(suffix, sizeof suffix, ".%016llx",
                  static_cast<unsigned long long>(Fnv1a(ResolvedDir(runtimeDir))));
    return {std::string("/VNT_LOG_MAPNAME") + suffix, std::string("/VNT_LOG_MAPLOCKNAME") + suffix,
            std::string("/VNT_LOG_EVENTNAME") + suffix};
}

void RemoveLogObjects(const LogObjectNames& names) {
    shm_unlink(names.memory.c_str());
    shm_unlink(names.lock.c_str());
    sem_unlink(names.event.c_str());
}

void RemoveLogObjects(const std::string& runtimeDir) { RemoveLogObjects(MakeLogObjectNames(runtimeDir)); }

// glibc keeps shared memory as files in /dev/shm, semaphores there too with
// the prefix "sem.".
std::string SharedMemoryPath(const std::string& name) { return "/dev/shm" + name; }

// substr(1) drops the name's leading slash, so "/A.x" becomes "/dev/shm/sem.A.x".
std::string SemaphorePath(const std::string& name) { return "/dev/shm/sem." + name.substr(1); }

}  // namespace gzlog
