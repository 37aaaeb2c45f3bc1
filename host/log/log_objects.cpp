#include "host/log/log_objects.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gzlog {

namespace {

// Objects are private to the user: nobody else may read or inject log text.
constexpr mode_t kObjectMode = 0600;
// How long an object found at its size 0 may take to reach its size: its
// creator sizes it right after creating it.
constexpr unsigned kCreationWaitMs = 5;

timespec Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec DeadlineAfter(unsigned ms) {
    timespec t = Now();
    t.tv_sec += ms / 1000;
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

bool Passed(const timespec& deadline) {
    const timespec t = Now();
    return t.tv_sec > deadline.tv_sec || (t.tv_sec == deadline.tv_sec && t.tv_nsec >= deadline.tv_nsec);
}

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// What is wrong with an object found in place, "" when nothing. A size of
// minSize..maxSize is expected.
std::string Defect(const struct stat& st, size_t minSize, size_t maxSize) {
    if (!S_ISREG(st.st_mode)) return "is not a shared object";
    if (st.st_uid != geteuid()) return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & 077) != 0) return "has mode " + Octal(st.st_mode) + " instead of 0600";
    const auto size = static_cast<size_t>(st.st_size);
    if (size < minSize || size > maxSize) {
        return "has " + std::to_string(size) + " bytes instead of " + std::to_string(minSize);
    }
    return {};
}

std::string Refusal(const char* what, const std::string& path, const std::string& defect) {
    return std::string(what) + " '" + path + "' " + defect + "; remove it or use another runtime directory";
}

// Checks an object another process created: fd open on it. One still at
// size 0 is being set up by its creator; it gets a moment to finish.
bool CheckFound(int fd, size_t size, const char* what, const std::string& name, std::string& error) {
    const timespec deadline = DeadlineAfter(kCreationWaitMs);
    struct stat st{};
    for (;;) {
        if (fstat(fd, &st) != 0) {
            error = std::string("cannot look at ") + what + " '" + SharedMemoryPath(name) + "': " + std::strerror(errno);
            return false;
        }
        if (st.st_size != 0 || Passed(deadline)) break;
        usleep(200);
    }
    const std::string defect = Defect(st, size, size);
    if (defect.empty()) return true;
    error = Refusal(what, SharedMemoryPath(name), defect);
    return false;
}

// Opens the shared-memory object `name` of `size` bytes for reading and
// writing: created exclusively with mode 0600, or checked when it exists.
// Returns the descriptor, or -1 with error.
int OpenObject(const std::string& name, size_t size, const char* what, std::string& error) {
    // Created and removed by others meanwhile: try again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kObjectMode);
        if (fd >= 0) {
            // fchmod: the umask may have taken bits of the mode (never added any).
            if (fchmod(fd, kObjectMode) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0) return fd;
            error = std::string("cannot set up ") + what + " '" + SharedMemoryPath(name) + "': " + std::strerror(errno);
            close(fd);
            shm_unlink(name.c_str());
            return -1;
        }
        if (errno != EEXIST) {
            error = std::string("cannot create ") + what + " '" + SharedMemoryPath(name) + "': " + std::strerror(errno);
            return -1;
        }
        fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) {
            error = Refusal(what, SharedMemoryPath(name), std::string("cannot be opened (") + std::strerror(errno) +
                                                              "); it may belong to another user");
            return -1;
        }
        if (CheckFound(fd, size, what, name, error)) return fd;
        close(fd);
        return -1;
    }
    error = std::string(what) + " '" + SharedMemoryPath(name) + "' keeps disappearing";
    return -1;
}

// Objects by these names that another user made are not this program's to
// remove (only root could).
void RemoveOwnObjects(const LogObjectNames& names) {
    const auto own = [](const std::string& path) {
        struct stat st{};
        return lstat(path.c_str(), &st) == 0 && st.st_uid == geteuid();
    };
    if (own(SharedMemoryPath(names.memory))) shm_unlink(names.memory.c_str());
    if (own(SharedMemoryPath(names.lock))) shm_unlink(names.lock.c_str());
    if (own(SemaphorePath(names.event))) sem_unlink(names.event.c_str());
}

// An object shortened by another process of this user gets its size back,
// so that its pages are not touched while they are gone.
bool KeepSize(int fd, size_t size) {
    struct stat st{};
    if (fstat(fd, &st) != 0) return false;
    return static_cast<size_t>(st.st_size) >= size || ftruncate(fd, static_cast<off_t>(size)) == 0;
}

}  // namespace

Deadline::Deadline(unsigned ms) : when_(DeadlineAfter(ms)) {}

unsigned Deadline::LeftMs() const {
    const timespec t = Now();
    const long long left = (static_cast<long long>(when_.tv_sec) - t.tv_sec) * 1000 + (when_.tv_nsec - t.tv_nsec) / 1000000;
    return left > 0 ? static_cast<unsigned>(left) : 0;
}

// A fresh object is all zeros; the first process to see it sets the mutex
// up, the others wait until it is ready.
struct NamedMutex::Block {
    std::atomic<uint32_t> state;  // 0 fresh, 1 being set up, 2 ready
    pthread_mutex_t mutex;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the state is shared between processes");

namespace {

constexpr uint32_t kFresh = 0;
constexpr uint32_t kSettingUp = 1;
constexpr uint32_t kReady = 2;

bool SetUpMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    const bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
                    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
                    pthread_mutex_init(mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

}  // namespace

size_t NamedMutex::ObjectSize() { return sizeof(Block); }

bool NamedMutex::Open(const std::string& name, std::string& error) {
    if (block_ != nullptr) return true;
    const int fd = OpenObject(name, sizeof(Block), "the buffer's lock", error);
    if (fd < 0) return false;
    void* view = mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        error = "cannot map the buffer's lock '" + SharedMemoryPath(name) + "': " + std::strerror(errno);
        close(fd);
        return false;
    }
    fd_ = fd;
    block_ = static_cast<Block*>(view);
    return true;
}

bool NamedMutex::Lock(unsigned timeoutMs) {
    if (block_ == nullptr) return false;
    const timespec deadline = DeadlineAfter(timeoutMs);
    if (!KeepSize(fd_, sizeof(Block))) return false;

    uint32_t expected = kFresh;
    if (block_->state.compare_exchange_strong(expected, kSettingUp, std::memory_order_acq_rel)) {
        block_->state.store(SetUpMutex(&block_->mutex) ? kReady : kFresh, std::memory_order_release);
    }
    while (block_->state.load(std::memory_order_acquire) != kReady) {
        if (Passed(deadline)) return false;
        usleep(100);
    }

    // Even with the deadline passed, a free mutex is taken.
    const int rc = pthread_mutex_clocklock(&block_->mutex, CLOCK_MONOTONIC, &deadline);
    if (rc == EOWNERDEAD) {
        // The holder died; whatever it left in the buffer is still a valid
        // text or is bounded by the readers, so the lock is usable again.
        pthread_mutex_consistent(&block_->mutex);
        return true;
    }
    return rc == 0;
}

void NamedMutex::Unlock() {
    if (block_ != nullptr) pthread_mutex_unlock(&block_->mutex);
}

void NamedMutex::Close() {
    if (block_ == nullptr) return;
    munmap(block_, sizeof(Block));
    close(fd_);
    block_ = nullptr;
    fd_ = -1;
}

bool SharedMemory::Open(const std::string& name, size_t size, std::string& error) {
    if (fd_ >= 0) return true;
    fd_ = OpenObject(name, size, "the shared buffer", error);
    size_ = fd_ >= 0 ? size : 0;
    return fd_ >= 0;
}

bool SharedMemory::Read(void* out) {
    if (fd_ < 0) return false;
    auto* bytes = static_cast<char*>(out);
    size_t got = 0;
    while (got < size_) {
        const ssize_t n = pread(fd_, bytes + got, size_ - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < size_) {
        std::memset(bytes + got, 0, size_ - got);
        KeepSize(fd_, size_);
    }
    return true;
}

bool SharedMemory::Write(size_t offset, const void* data, size_t bytes) {
    if (fd_ < 0 || offset > size_ || bytes > size_ - offset) return false;
    const auto* from = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = pwrite(fd_, from, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        from += n;
        offset += static_cast<size_t>(n);
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

void SharedMemory::Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool NamedEvent::Open(const std::string& name, std::string& error) {
    if (sem_ != nullptr) return true;
    const std::string path = SemaphorePath(name);
    for (int attempt = 0; attempt < 3; ++attempt) {
        sem_t* sem = sem_open(name.c_str(), O_CREAT | O_EXCL, kObjectMode, 0);
        if (sem != SEM_FAILED) {
            chmod(path.c_str(), kObjectMode);  // the umask may have taken bits
            sem_ = sem;
            return true;
        }
        if (errno != EEXIST) {
            error = "cannot create the line event '" + path + "': " + std::strerror(errno);
            return false;
        }
        sem = sem_open(name.c_str(), 0);
        if (sem == SEM_FAILED && errno == ENOENT) continue;
        if (sem == SEM_FAILED) {
            error = Refusal("the line event", path, std::string("cannot be opened (") + std::strerror(errno) +
                                                        "); it may belong to another user");
            return false;
        }
        // A semaphore has no descriptor to ask, so its file is looked at
        // after opening it. Only this user can put a file of its own in the
        // sticky /dev/shm, or take one of its files away, so what is found
        // there now is what was opened.
        struct stat st{};
        const std::string defect = lstat(path.c_str(), &st) != 0 ? std::string("cannot be looked at")
                                                                   : Defect(st, sizeof(sem_t), SIZE_MAX);
        if (defect.empty()) {
            sem_ = sem;
            return true;
        }
        sem_close(sem);
        error = Refusal("the line event", path, defect);
        return false;
    }
    error = "the line event '" + path + "' keeps disappearing";
    return false;
}

bool NamedEvent::Signal() {
    if (sem_ == nullptr) return false;
    int value = 0;
    if (sem_getvalue(sem_, &value) == 0 && value > 0) return true;
    return sem_post(sem_) == 0;
}

bool NamedEvent::Wait(unsigned timeoutMs) {
    if (sem_ == nullptr) return false;
    const timespec deadline = DeadlineAfter(timeoutMs);
    if (sem_clockwait(sem_, CLOCK_MONOTONIC, &deadline) != 0) return false;
    // Auto-reset: signals that raced with this wake-up are covered by it.
    while (sem_trywait(sem_) == 0) {
    }
    return true;
}

void NamedEvent::Close() {
    if (sem_ == nullptr) return;
    sem_close(sem_);
    sem_ = nullptr;
}

bool ChannelUsers::Join(const std::string& runtimeDir, unsigned timeoutMs, std::string& error) {
    if (fd_ >= 0) return true;
    const std::string path = runtimeDir + "/" + kUsersFileName;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kObjectMode);
    if (fd < 0) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    const timespec deadline = DeadlineAfter(timeoutMs);
    while (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = "cannot lock '" + path + "': " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (Passed(deadline)) {  // the last user is still removing the objects
            close(fd);
            return false;
        }
        usleep(100);
    }
    fd_ = fd;
    names_ = MakeLogObjectNames(runtimeDir);
    return true;
}

void ChannelUsers::Leave() {
    if (fd_ < 0) return;
    // Exclusive only when no other program holds its shared lock. (Trying
    // drops this program's own shared lock either way.)
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) RemoveOwnObjects(names_);
    close(fd_);
    fd_ = -1;
}

}  // namespace gzlog
