/*
 * Runs the AVERAGE measurement as a state machine that averageStep advances one step per call:
 * Armed blanks the fields and starts the wait, Waiting holds until the net force passes the start
 * force, Delay waits the initial delay, and Running sums the net force each call until the
 * duration ends or the force falls back. Its progress lives in g_screens.average, which
 * main_screen.cpp reads to pick the shown values and the peak panel layout and writes to arm a run
 * after a zero. FinishRun turns the mean and the larger peak into the kinetic and static
 * coefficients of friction, dividing each by sled_mass.
 */
#include "firmware/screens/average_mode.h"

#include <cmath>

#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/screens_state.h"

namespace {

// Whole seconds of a duration setting, in ms. A negative, NaN or absurdly
// long value from a crafted record is held to 0 .. about 46 days, so the
// deadline stays on the 32-bit clock.
uint32_t WholeSecondsMs(float seconds) {
    // 4,000,000 s times 1000 is 4.0e9 ms, still below 2^32 (about 4.29e9), so the product cannot
    // wrap.
    constexpr float kMaxSeconds = 4000000.0f;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(seconds > 0.0f)) return 0;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    // The fraction is dropped: 2.7 s gives 2 * 1000 = 2000 ms.
    return static_cast<uint32_t>(std::trunc(seconds)) * 1000u;
}

// The unsigned difference read as signed survives the clock wrapping: now 5 and deadline
// 0xFFFFFFF0 give 21, so the deadline counts as reached.
bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// A negative sound length from the record requests no sound rather than a huge unsigned one.
uint32_t SoundMs(int32_t ms) { return ms > 0 ? static_cast<uint32_t>(ms) : 0; }

void WaitForStartForce(uint32_t now) {
    const SettingsRecord& s = g_runtime.settings;
    // While waiting, the average field holds the start force, so the main value (drawn grey) shows
    // the force the run waits for.
    g_measure.force.average = s.average_start_force;
    // Called on every waiting tick; until the threshold is crossed nothing else changes.
    if (!startForceReached()) return;
    RequestSound(SoundMs(s.average_sound_ms));
    g_screens.average.phaseEndMs = now + WholeSecondsMs(s.cof_initial_delay);
    g_screens.average.AverageState = kAverageDelay;
    g_screens.average.shortfallOccurred = false;
    // Cleared only after the threshold test, so the mean of the run starts from zero rather than
    // from the start force.
    g_measure.force.average = 0.0f;
    g_screens.main.blinkActive = false;
    // Layout 2 puts the countdown in the lower panel field for the delay.
    drawPeakPanel(2);
    // Both net peaks start at the start force. Setting the raw peaks alone
    // would not last: the next tick takes them from the slider's extremes,
    // which still hold the forces of the wait since the zero.
    RestartPeaksAt(s.average_start_force - g_measure.force.tareOffset);
}

// Reached from Running when the duration ends; a shortfall goes to Result without calling it, so
// the coefficients are not recomputed then.
void FinishRun() {
    const float sled = g_runtime.settings.sled_mass;
    if (g_runtime.settings.cof_enabled) {
        BlankField(kFieldMain);
        drawPeakPanel(1);
    } else {
        drawPeakPanel(0);
    }
    const ForceReading& r = g_measure.force;
    g_screens.average.cofKinetic = std::fabs(r.average / sled);
    // The peak of larger magnitude wins: tension 1.5 and compression -2.0 give -2.0.
    const float peak = std::fabs(r.netPeakTens) > std::fabs(r.netPeakComp) ? r.netPeakTens : r.netPeakComp;
    // With sled_mass 1.96133, a peak of -2.0 gives |-2.0 / 1.96133| ≈ 1.0197.
    g_screens.average.cofStatic = std::fabs(peak / sled);
    g_screens.average.AverageState = kAverageResult;
}

}  // namespace

// The sign of the start force sets the direction: 5 needs a net force of at least 5, -5 needs one
// below -5, and 0 is met by any net force of 0 or more.
bool startForceReached() {
    const float start = g_runtime.settings.average_start_force;
    const float net = g_measure.force.net;
    return start >= 0.0f ? net >= start : net < start;
}

void averageStep() {
    const uint32_t now = TickClockMs();
    const SettingsRecord& s = g_runtime.settings;
    switch (g_screens.average.AverageState) {
        // Armed lasts one call: it moves straight on to Waiting and tests the start force in the
        // same call.
        case kAverageArmed:
            g_screens.main.blinkActive = true;
            drawPeakPanel(1);
            BlankField(kFieldCofStatic);
            BlankField(kFieldCofKinetic);
            BlankField(kFieldMain);
            g_screens.average.AverageState = kAverageWaiting;
            WaitForStartForce(now);
            break;
        case kAverageWaiting:
            WaitForStartForce(now);
            break;
        case kAverageDelay:
            if (!Reached(now, g_screens.average.phaseEndMs)) break;
            g_screens.average.averageStartMs = now;
            // The run's deadline counts from the moment the delay ended, not from when the start
            // force was met.
            g_screens.average.phaseEndMs = g_screens.average.averageStartMs + WholeSecondsMs(s.average_duration);
            RequestSound(SoundMs(s.average_sound_ms));
            g_screens.average.AverageState = kAverageRunning;
            g_screens.average.averageSum = 0.0f;
            g_screens.average.averageCount = 0;
            drawPeakPanel(2);
            break;
        case kAverageRunning:
            if (Reached(now, g_screens.average.phaseEndMs)) {
                FinishRun();
                break;
            }
            g_screens.average.averageSum += g_measure.force.net;
            g_screens.average.averageCount += 1;
            // Running mean over ticks, not time: three ticks of 1, 2 and 6 give 9 / 3 = 3.
            g_measure.force.average = g_screens.average.averageSum / static_cast<float>(g_screens.average.averageCount);
            // A force falling back past the start force ends the run at once with a tone ten times
            // the usual length.
            if (s.shortfall_enabled && !startForceReached()) {
                RequestSound(SoundMs(s.average_sound_ms) * 10u);
                g_screens.average.shortfallOccurred = true;
                // Kept so the lower panel can show, in red, how far into the run the force fell
                // back.
                g_screens.average.shortfallElapsedMs = now - g_screens.average.averageStartMs;
                g_screens.average.AverageState = kAverageResult;
            }
            break;
        default:  // idle and result: nothing to do
            break;
    }
}

