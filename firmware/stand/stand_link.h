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
#include "firmware/runtime/screen_hooks.h"
#include "firmware/stand/stand_messages.h"

// DeliverStreamMessage, the host's entry, is in firmware.h.

// True when more than 1000 ms have passed since a stream connection was
// last processed.
bool StandLinkLost();

// The commands sent last (up to 32), oldest first.
std::vector<StandCommand> RecentStandCommands();
