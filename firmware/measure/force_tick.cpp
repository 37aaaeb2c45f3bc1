// Sampling the force: the slider's counts, peaks, overload and tare, or the
// stand's stream while a test mode is selected.
#include <cmath>
#include <limits>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/runtime/settings.h"
#include "firmware/stand/stand_messages.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kOverloadCounter = 10;

// A float outside the 32-bit range converts to the "integer indefinite"
// value, as the gauge's converter does; a plain cast would be undefined.
int32_t TruncateToInt32(float f) {
    if (!(f > -2147483904.0f && f < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

bool TestModeOff() { return g_settings.test_mode == kTestModeOff; }

void CheckOverload() {
    const float f = g_force.current;
    if (!overloadActive) {
        if (f > overloadEnter || f < -overloadEnter) {
            overloadActive = 1;
            ++overloadCount;
            WriteStoredCounter(kOverloadCounter, overloadCount & 0xFFFFu);
        }
    } else if (-overloadLeave < f && f < overloadLeave) {
        overloadActive = 0;
    }
}

}  // namespace

int32_t SliderCount(int32_t p) {
    const int32_t v = p - 5;  // slider position 5 is zero force
    float f = static_cast<float>(v) / 13500.0f;
    f = f * 2147483648.0f;
    const int32_t a = TruncateToInt32(f);
    const double third = static_cast<double>(static_cast<float>(a)) / 3.0;
    const int32_t b = static_cast<int32_t>(third);
    return b >> 12;  // arithmetic: negative counts round down
}

SliderSample SampleSlider() {
    const int32_t count = SliderCount(platform::host().SliderPosition());
    if (count > g_slider_highest) g_slider_highest = count;
    if (count < g_slider_lowest) g_slider_lowest = count;
    return {count, g_slider_highest, g_slider_lowest};
}

float CountsToNewtons(int32_t count) {
    const float factor = count > 0 ? g_tension_factor : g_compression_factor;
    return static_cast<float>(count) * factor;
}

float SliderPositionNewtons(int32_t p) { return CountsToNewtons(SliderCount(p)); }

void ForceTick() {
    ForceReading& r = g_force;
    if (TestModeOff()) {
        const SliderSample s = SampleSlider();
        r.current = CountsToNewtons(s.count);
        r.peakComp = CountsToNewtons(s.lowest);
        r.peakTens = CountsToNewtons(s.highest);
    } else {
        r.current = SnapshotStandForce();
        g_travel.distance = SnapshotStandTravel();
        g_travel.distanceRel = g_travel.distance;
        if (r.current > r.peakTens) {
            r.peakTens = r.current;
            g_travel.distanceAtPeakTens = g_travel.distanceRel;
        }
        if (r.peakComp > r.current) {
            r.peakComp = r.current;
            g_travel.distanceAtPeakComp = g_travel.distanceRel;
        }
    }

    const float capacity = CapacityNewtons();
    if (r.peakTens > capacity) r.peakTens = capacity;
    if (r.peakComp < -capacity) r.peakComp = -capacity;

    CheckOverload();

    r.net = r.current + r.tareOffset;
    r.netPeakTens = r.peakTens + r.tareOffset;
    r.netPeakComp = r.peakComp + r.tareOffset;

    // In a test mode the screens follow the stand, but `current` ends the
    // tick with the slider's force (auto-off and the next key's activity).
    if (!TestModeOff()) r.current = CountsToNewtons(SampleSlider().count);
}

void RestartPeaksAt(float f) {
    g_force.peakTens = f;
    g_force.peakComp = f;
    const float factor = f > 0.0f ? g_tension_factor : g_compression_factor;
    const double count = factor != 0.0f ? std::round(static_cast<double>(f) / factor) : 0.0;
    const double limit = 2147483647.0;
    const int32_t nearest = static_cast<int32_t>(count > limit ? limit : (count < -limit ? -limit : count));
    g_slider_highest = nearest;
    g_slider_lowest = nearest;
}

bool ZeroReading() {
    const double current = g_force.current;
    const double capacity = CapacityNewtons();
    if (current > capacity * 0.1 || current < capacity * -0.1) return false;
    if (TestModeOff()) {
        g_force.tareOffset = -g_force.current;
    } else {
        SendStandCommand(kStandZeroForce, 0.0f, 0.0f, 0.0f);
    }
    ResetSliderExtremes();
    return true;
}
