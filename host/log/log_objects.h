// The three named objects the log writer and its viewer share, each owning
// one handle that is opened by name on first use (whichever process comes
// first creates the object) and closed when destroyed. The objects stay in
// the system after both processes end, as a writer may still hold them.
#pragma once

#include <semaphore.h>

#include <cstddef>
#include <string>

namespace gzlog {

// A process-shared robust mutex in a small shared-memory object of its own:
// a holder that dies leaves it to the next locker instead of blocking it.
class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex() { Close(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when the lock was obtained within timeoutMs, also when its
    // previous holder died holding it (the lock is then made consistent).
    bool Lock(const std::string& name, unsigned timeoutMs);
    void Unlock();
    void Close();
    bool IsOpen() const { return block_ != nullptr; }

private:
    struct Block;
    Block* block_ = nullptr;
};

// Shared memory of a fixed size, read and write, zero-filled when created.
class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory() { Close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // The mapped view (the existing one if already mapped), null on failure.
    void* Map(const std::string& name, size_t size);
    void Close();
    void* View() const { return view_; }

private:
    void* view_ = nullptr;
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

    bool Signal(const std::string& name);
    // True only when signalled within timeoutMs (0: just look). An
    // interrupting signal ends the wait early with false.
    bool Wait(const std::string& name, unsigned timeoutMs);
    void Close();
    bool IsOpen() const { return sem_ != nullptr; }

private:
    bool Open(const std::string& name);
    sem_t* sem_ = nullptr;
};

}  // namespace gzlog
