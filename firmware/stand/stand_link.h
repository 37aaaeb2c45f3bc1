// The stand link: commands to the stand, the stand's stream messages, the
// per-tick snapshot and the supervision of the stream.
//
// The host sends commands on its own thread, in the order given, and runs
// the stream server; each stream connection is handed in with
// DeliverStreamMessage from whatever thread the host serves it on. The
// firmware evaluates what arrived at the start of its next tick, so message
// processing and the tick never run at the same time, and drawing stays on
// the firmware's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "firmware/firmware.h"
#include "firmware/stand/stand_messages.h"

// DeliverStreamMessage, the host's entry, is in firmware.h.

// Hands one command to the host, which sends it to the stand in order and
// without holding the tick.
void SendStandCommand(uint32_t code, float a1, float a2, float a3);
// Evaluates the stream messages that arrived since the last tick; the first
// thing every timer tick does, whether the gauge is on or off.
void ProcessStreamInbox();
void TakeStreamSnapshot();
// The stand's force (N) and travel (mm) from the per-tick stream snapshot.
float SnapshotStandForce();
float SnapshotStandTravel();
// lastStreamTick := now: the link supervision counts its 1000 ms afresh
// (the menu calls it when it closes).
void RestartStandLinkWatch();

// True when more than 1000 ms have passed since a stream connection was
// last processed.
bool StandLinkLost();

// The commands sent last (up to 32), oldest first.
std::vector<StandCommand> RecentStandCommands();
