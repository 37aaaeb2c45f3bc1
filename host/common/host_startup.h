// The start of a host, written once: the headless host and the window run
// the same steps in the order the window's creation fixes.
#pragma once

#include <functional>
#include <string>

#include "host/common/controls.h"

namespace gzhost {

// What only some hosts do at start. The window builds its controls (the
// lists showing their first rows) and starts its 50 ms timer; the headless
// host has neither, its virtual clock ticks when a scenario waits.
struct StartupSteps {
    std::function<void()> showControls;
    std::function<void()> startTimer;
    // The rows the lists show, chosen in the firmware as well.
    int capacityRow = kCapacityStartRow;
    int modelRow = kModelStartRow;
    // A power cycle (power_cycle.h) starts the firmware the same way, but
    // the program is running already: no log line of the window's creation,
    // no host configuration read again.
    bool powerCycle = false;
};

// With the host installed: the startup font; the log line of the window's
// creation; the controls, with the lists' rows (at program start capacity
// row 5, GZA) chosen in the firmware as well; the timer; the host
// configuration, read and written back at once. The stand link's server
// will start last.
void StartHost(const std::string& programDir, const StartupSteps& steps);

}  // namespace gzhost
