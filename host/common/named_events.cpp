#include "host/common/named_events.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace gzhost {

namespace {

struct Event {
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;
};

Event& Lookup(const char* name) {
    // Never destroyed: a program ended by exit() (Qt does so when its X
    // server goes away) would otherwise destroy the condition variable the
    // sound thread still waits on, and hang in its destructor.
    static auto* registryMutex = new std::mutex;
    static auto* registry = new std::map<std::string, std::unique_ptr<Event>>;
    std::lock_guard<std::mutex> lock(*registryMutex);
    auto& slot = (*registry)[name];
    if (!slot) slot = std::make_unique<Event>();
    return *slot;
}

}  // namespace

void SignalNamedEvent(const char* name) {
    Event& e = Lookup(name);
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        e.signalled = true;
    }
    e.cv.notify_one();
}

bool WaitNamedEvent(const char* name, uint32_t timeoutMs) {
    Event& e = Lookup(name);
    std::unique_lock<std::mutex> lock(e.mutex);
    if (timeoutMs == UINT32_MAX) {
        e.cv.wait(lock, [&] { return e.signalled; });
    } else if (!e.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return e.signalled; })) {
        return false;
    }
    e.signalled = false;  // auto-reset
    return true;
}

}  // namespace gzhost
