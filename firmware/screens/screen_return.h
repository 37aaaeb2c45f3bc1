// Going back from an overlay screen (data memory, info pages) to the screen
// it was opened from, drawn afresh.
#pragma once

#include <cstdint>

// ScreenState := state, then that screen is rebuilt: the test screen, the
// menu, or the main screen (also for any other state, so that the gauge
// never stays on a screen nobody draws).
void ReturnToScreen(int32_t state);
