// The named objects the log writer and its viewer share, each owning one
// handle. Whichever process comes first creates an object, exclusively and
// with mode 0600. One found in place is used only when it belongs to this
// user, nobody else may open it and it has the expected size, so another
// user can neither read nor inject log text, nor break or stall a program
// with objects prepared beforehand. The last program to stop using the
// objects of a runtime directory removes them (ChannelUsers).
#pragma once

#include <semaphore.h>
#include <time.h>

#include <cstddef>
#include <string>

#include "host/log/log_names.h"

namespace gzlog {

// A point on the monotonic clock that a series of waits is bounded by.
class Deadline {
public:
    explicit Deadline(unsigned ms);
    // Milliseconds left, 0 once passed.
    unsigned LeftMs() const;

private:
    timespec when_{};
};

// A process-shared robust mutex in a small shared-memory object of its own:
// a holder that dies leaves it to the next locker instead of blocking it.
class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex() { Close(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Opens the lock object, creating it when missing; false with error
    // when it cannot be used.
    bool Open(const std::string& name, std::string& error);
    // True when the lock was obtained within timeoutMs (0: only when it is
    // free now), also when its previous holder died holding it (the lock is
    // then made consistent).
    bool Lock(unsigned timeoutMs);
    void Unlock();
    void Close();
    bool IsOpen() const { return block_ != nullptr; }
    // The size of the lock object.
    static size_t ObjectSize();

private:
    struct Block;
    Block* block_ = nullptr;
    int fd_ = -1;
};

// Shared memory of a fixed size, zero-filled when created. It is read and
// written with pread and pwrite rather than through a mapping, so that an
// object shortened behind the program's back reads as zeros instead of
// killing the reader with SIGBUS.
class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory() { Close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    bool Open(const std::string& name, size_t size, std::string& error);
    // Reads all of it (Size() bytes) into out. What a shortened object
    // lacks reads as zeros, and the object gets its size back.
    bool Read(void* out);
    // False for a range beyond Size() or a failed write.
    bool Write(size_t offset, const void* data, size_t bytes);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    size_t Size() const { return size_; }

private:
    int fd_ = -1;
    size_t size_ = 0;
};

// An auto-reset event made of a named semaphore: Signal raises it only when
// it is not raised already, and Wait lowers it whole, so several signals
// before a wait lead to one wake-up.
class NamedEvent {
public:
    NamedEvent() = default;
    ~NamedEvent() { Close(); }
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    bool Open(const std::string& name, std::string& error);
    bool Signal();
    // True only when signalled within timeoutMs (0: just look). An
    // interrupting signal ends the wait early with false.
    bool Wait(unsigned timeoutMs);
    void Close();
    bool IsOpen() const { return sem_ != nullptr; }

private:
    sem_t* sem_ = nullptr;
};

// The programs using the shared objects of one runtime directory: each
// holds a shared flock on kUsersFileName there from before it opens the
// objects until after it has closed them. One that leaves and can take the
// lock exclusively is the last, and removes the objects meanwhile (those of
// this user's), so a newcomer waits and then creates fresh ones. The kernel drops the lock of
// a program that is killed, so a crash never keeps the objects alive for
// good: the next program that ends last removes them.
class ChannelUsers {
public:
    ChannelUsers() = default;
    ~ChannelUsers() { Leave(); }
    ChannelUsers(const ChannelUsers&) = delete;
    ChannelUsers& operator=(const ChannelUsers&) = delete;

    // Joins, waiting up to timeoutMs while a leaving program removes the
    // objects. False when not joined: with error set when it never can be,
    // with error empty when the wait ran out.
    bool Join(const std::string& runtimeDir, unsigned timeoutMs, std::string& error);
    // Call after closing the objects.
    void Leave();
    bool Joined() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    LogObjectNames names_;
};

}  // namespace gzlog
