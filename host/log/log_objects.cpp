#include "host/log/log_objects.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace gzlog {

namespace {

// Objects are private to the user: nobody else may read or inject log text.
constexpr mode_t kObjectMode = 0600;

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

// Creates or opens a shared-memory object of at least `size` bytes and maps
// it whole. The descriptor is not needed once the view exists.
void* MapObject(const std::string& name, size_t size) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, kObjectMode);
    if (fd < 0) return nullptr;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0;
    // Growing to the same size twice (two processes racing) changes nothing.
    if (ok && static_cast<size_t>(st.st_size) < size) ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    void* view = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    return view == MAP_FAILED ? nullptr : view;
}

}  // namespace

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

bool NamedMutex::Lock(const std::string& name, unsigned timeoutMs) {
    const timespec deadline = DeadlineAfter(timeoutMs);
    if (block_ == nullptr) block_ = static_cast<Block*>(MapObject(name, sizeof(Block)));
    if (block_ == nullptr) return false;

    uint32_t expected = kFresh;
    if (block_->state.compare_exchange_strong(expected, kSettingUp, std::memory_order_acq_rel)) {
        block_->state.store(SetUpMutex(&block_->mutex) ? kReady : kFresh, std::memory_order_release);
    }
    while (block_->state.load(std::memory_order_acquire) != kReady) {
        if (Passed(deadline)) return false;
        usleep(1000);
    }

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
    block_ = nullptr;
}

void* SharedMemory::Map(const std::string& name, size_t size) {
    if (view_ != nullptr) return view_;
    view_ = MapObject(name, size);
    size_ = view_ != nullptr ? size : 0;
    return view_;
}

void SharedMemory::Close() {
    if (view_ == nullptr) return;
    munmap(view_, size_);
    view_ = nullptr;
    size_ = 0;
}

bool NamedEvent::Open(const std::string& name) {
    if (sem_ != nullptr) return true;
    sem_t* sem = sem_open(name.c_str(), O_CREAT, kObjectMode, 0);
    if (sem == SEM_FAILED) return false;
    sem_ = sem;
    return true;
}

bool NamedEvent::Signal(const std::string& name) {
    if (!Open(name)) return false;
    int value = 0;
    if (sem_getvalue(sem_, &value) == 0 && value > 0) return true;
    return sem_post(sem_) == 0;
}

bool NamedEvent::Wait(const std::string& name, unsigned timeoutMs) {
    if (!Open(name)) return false;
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

}  // namespace gzlog
