#include "firmware/stand/stand_link.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "firmware/runtime/device_services.h"
#include "firmware/stand/stand_state.h"
#include "firmware/stand/test_modes.h"
#include "platform/platform.h"

StandState g_stand;

namespace {

constexpr uint32_t kLinkLostAfterMs = 1000;

// Guards streamRecord and the inbox: the host's server writes them, the
// firmware's tick takes the snapshot and the arrivals.
std::mutex g_link_lock;

}  // namespace

void ResetStandState() {
    std::lock_guard<std::mutex> lock(g_link_lock);
    g_stand = StandState{};
}

void SendStandCommand(uint32_t code, float a1, float a2, float a3) {
    StandCommand c;
    c.code = code;
    c.arg1 = a1;
    c.arg2 = a2;
    c.arg3 = a3;
    g_stand.recentCommands[g_stand.commandsSent % kRecentCommandCount] = c;
    ++g_stand.commandsSent;
    platform::host().SendStandCommand(&c, sizeof c);
}

std::vector<StandCommand> RecentStandCommands() {
    const uint32_t sent = g_stand.commandsSent;
    const uint32_t count = std::min<uint32_t>(sent, kRecentCommandCount);
    std::vector<StandCommand> out;
    out.reserve(count);
    for (uint32_t i = sent - count; i != sent; ++i) out.push_back(g_stand.recentCommands[i % kRecentCommandCount]);
    return out;
}

bool DeliverStreamMessage(const void* bytes, size_t length, bool received) {
    std::lock_guard<std::mutex> lock(g_link_lock);
    if (g_stand.inbox.size() >= kStreamInboxCapacity) return false;
    if (received) {
        // A short message leaves the rest of the record reset; words 10 and
        // 11 keep what an earlier message put there.
        StreamMessage& r = g_stand.streamRecord;
        StreamMessage fresh;
        fresh.kind = kStandMessageKind;
        fresh.word10 = r.word10;
        fresh.word11 = r.word11;
        std::memcpy(&fresh, bytes, std::min(length, sizeof fresh));
        r = fresh;
    }
    g_stand.inbox.push_back({g_stand.streamRecord, received});
    return true;
}

void ProcessStreamInbox() {
    std::vector<StreamArrival>& batch = g_stand.arrivalsInHand;
    {
        std::lock_guard<std::mutex> lock(g_link_lock);
        if (g_stand.inbox.empty()) return;
        // The two buffers trade places, so their memory is reused tick by tick.
        batch.swap(g_stand.inbox);
    }
    for (const StreamArrival& arrival : batch) {
        // A connection without a message only shows the stand is there: the
        // record it left is the previous message's, already evaluated.
        if (arrival.received) ProcessStreamMessage(arrival.record);
        g_stand.lastStreamTick = TickClockMs();
    }
    batch.clear();
}

void TakeStreamSnapshot() {
    std::lock_guard<std::mutex> lock(g_link_lock);
    g_stand.streamSnapshot = g_stand.streamRecord;
}

float SnapshotStandForce() { return g_stand.streamSnapshot.force; }

float SnapshotStandTravel() { return g_stand.streamSnapshot.travel; }

void RestartStandLinkWatch() { g_stand.lastStreamTick = TickClockMs(); }

bool StandLinkLost() { return TickClockMs() - g_stand.lastStreamTick > kLinkLostAfterMs; }
