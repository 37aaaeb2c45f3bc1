// State of the stand subsystem: the link's stream record and snapshot, the
// test in progress and the test screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "firmware/stand/stand_messages.h"

enum TestStateValue : int32_t {
    kTestRunning = 0,   // stream messages are evaluated
    kTestFinished = 1,  // the screen shows the last result
    kTestStopped = 2,   // no test runs
};

// One stream connection as it reached the gauge: the stream record after its
// message was copied in, or no message at all (the connection closed or
// timed out without one).
struct StreamArrival {
    StreamMessage record;
    bool received = false;
};

// Arrivals waiting for the next tick. A full inbox refuses more, and the
// host's server waits: the stand is slowed down, nothing is dropped.
inline constexpr size_t kStreamInboxCapacity = 4096;
inline constexpr size_t kRecentCommandCount = 32;

struct StandState {
    // Written by the host's stream server under the link's lock.
    StreamMessage streamRecord{};
    std::vector<StreamArrival> inbox;

    // Everything below belongs to the firmware thread.
    std::vector<StreamArrival> arrivalsInHand;  // the tick's batch; empty between ticks
    StreamMessage streamSnapshot{};
    uint32_t lastStreamTick = 0;
    // The last commands sent, oldest first once the ring has wrapped.
    std::array<StandCommand, kRecentCommandCount> recentCommands{};
    uint32_t commandsSent = 0;

    int32_t testState = kTestRunning;
    float prevForce = 0.0f;
    float prevTravel = 0.0f;
    bool havePrev = false;
    float breakPeakForce = 0.0f;
    float breakPeakTravel = 0.0f;

    bool testInBand = true;
    int32_t testUnitShown = -1;
    int32_t testMetricShown = -1;  // the travel unit's setting when its name was set
    bool testMessageShown = false;
    bool linkLostShown = false;
};

extern StandState g_stand;

// Back to the program-start state (taken under the link's lock, since the
// host's server may be delivering).
void ResetStandState();
