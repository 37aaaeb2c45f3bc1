#include "firmware/screens/average_mode.h"

#include <cmath>

#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"

uint8_t AverageState = kAverageResult;
uint32_t phaseEndMs = 0;
uint32_t averageStartMs = 0;
float averageSum = 0.0f;
int32_t averageCount = 0;
bool shortfallOccurred = false;
uint32_t shortfallElapsedMs = 0;
float cofStatic = 0.0f;
float cofKinetic = 0.0f;

namespace {

// Whole seconds of a duration setting, in ms. A negative, NaN or absurdly
// long value from a crafted record is held to 0 .. about 46 days, so the
// deadline stays on the 32-bit clock.
uint32_t WholeSecondsMs(float seconds) {
    constexpr float kMaxSeconds = 4000000.0f;
    if (!(seconds > 0.0f)) return 0;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    return static_cast<uint32_t>(std::trunc(seconds)) * 1000u;
}

bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

uint32_t SoundMs(int32_t ms) { return ms > 0 ? static_cast<uint32_t>(ms) : 0; }

void WaitForStartForce(uint32_t now) {
    const SettingsRecord& s = g_settings;
    g_force.average = s.average_start_force;
    if (!startForceReached()) return;
    RequestSound(SoundMs(s.average_sound_ms));
    phaseEndMs = now + WholeSecondsMs(s.cof_initial_delay);
    AverageState = kAverageDelay;
    shortfallOccurred = false;
    g_force.average = 0.0f;
    blinkActive = false;
    drawPeakPanel(2);
    // Both net peaks start at the start force. Setting the raw peaks alone
    // would not last: the next tick takes them from the slider's extremes,
    // which still hold the forces of the wait since the zero.
    RestartPeaksAt(s.average_start_force - g_force.tareOffset);
}

void FinishRun() {
    const float sled = g_settings.sled_mass;
    if (g_settings.cof_enabled) {
        BlankField(kFieldMain);
        drawPeakPanel(1);
    } else {
        drawPeakPanel(0);
    }
    const ForceReading& r = g_force;
    cofKinetic = std::fabs(r.average / sled);
    const float peak = std::fabs(r.netPeakTens) > std::fabs(r.netPeakComp) ? r.netPeakTens : r.netPeakComp;
    cofStatic = std::fabs(peak / sled);
    AverageState = kAverageResult;
}

}  // namespace

bool startForceReached() {
    const float start = g_settings.average_start_force;
    const float net = g_force.net;
    return start >= 0.0f ? net >= start : net < start;
}

void averageStep() {
    const uint32_t now = TickClockMs();
    const SettingsRecord& s = g_settings;
    switch (AverageState) {
        case kAverageArmed:
            blinkActive = true;
            drawPeakPanel(1);
            BlankField(kFieldCofStatic);
            BlankField(kFieldCofKinetic);
            BlankField(kFieldMain);
            AverageState = kAverageWaiting;
            WaitForStartForce(now);
            break;
        case kAverageWaiting:
            WaitForStartForce(now);
            break;
        case kAverageDelay:
            if (!Reached(now, phaseEndMs)) break;
            averageStartMs = now;
            phaseEndMs = averageStartMs + WholeSecondsMs(s.average_duration);
            RequestSound(SoundMs(s.average_sound_ms));
            AverageState = kAverageRunning;
            averageSum = 0.0f;
            averageCount = 0;
            drawPeakPanel(2);
            break;
        case kAverageRunning:
            if (Reached(now, phaseEndMs)) {
                FinishRun();
                break;
            }
            averageSum += g_force.net;
            averageCount += 1;
            g_force.average = averageSum / static_cast<float>(averageCount);
            if (s.shortfall_enabled && !startForceReached()) {
                RequestSound(SoundMs(s.average_sound_ms) * 10u);
                shortfallOccurred = true;
                shortfallElapsedMs = now - averageStartMs;
                AverageState = kAverageResult;
            }
            break;
        default:  // idle and result: nothing to do
            break;
    }
}

void ResetAverageModeState() {
    AverageState = kAverageResult;
    phaseEndMs = 0;
    averageStartMs = 0;
    averageSum = 0.0f;
    averageCount = 0;
    shortfallOccurred = false;
    shortfallElapsedMs = 0;
    cofStatic = 0.0f;
    cofKinetic = 0.0f;
}
