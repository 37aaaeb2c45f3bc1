// Sampling the force: the slider's counts, peaks, overload and tare, or the
// stand's stream while a test mode is selected.
#include <cmath>
#include <limits>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "platform/platform.h"

namespace {

// A float outside the 32-bit range converts to the "integer indefinite"
// value, as the gauge's converter does; a plain cast would be undefined.
int32_t TruncateToInt32(float f) {
    // The bounds are the nearest floats just outside the int32 range, and the negated test also
    // sends NaN to INT32_MIN.
    if (!(f > -2147483904.0f && f < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

bool TestModeOff() { return g_runtime.settings.test_mode == kTestModeOff; }

void CheckOverload() {
    const float f = g_measure.force.current;
    if (!g_measure.overloadActive) {
        // Hysteresis: overload begins beyond ±overloadEnter and ends only strictly inside
        // ±overloadLeave, so a force between the two keeps the present state.
        if (f > g_measure.overloadEnter || f < -g_measure.overloadEnter) {
            g_measure.overloadActive = 1;
            ++g_measure.overloadCount;
            // Only the low 16 bits of the running count reach the stored counter.
            WriteStoredCounter(kCounterOverloads, g_measure.overloadCount & 0xFFFFu);
        }
    } else if (-g_measure.overloadLeave < f && f < g_measure.overloadLeave) {
        g_measure.overloadActive = 0;
    }
}

}  // namespace

int32_t SliderCount(int32_t p) {
    const int32_t v = p - 5;  // slider position 5 is zero force
    // Worked case: position 1355 gives v 1350, 0.1f times 2^31 is 214748368, a third truncates to
    // 71582789, and the shift gives 17476.
    float f = static_cast<float>(v) / 13500.0f;
    f = f * 2147483648.0f;
    const int32_t a = TruncateToInt32(f);
    const double third = static_cast<double>(static_cast<float>(a)) / 3.0;
    const int32_t b = static_cast<int32_t>(third);
    return b >> 12;  // arithmetic: negative counts round down
}

SliderSample SampleSlider() {
    const int32_t count = SliderCount(platform::host().SliderPosition());
    // The extremes only widen here; ResetSliderExtremes or RestartPeaksAt restart them.
    if (count > g_measure.slider_highest) g_measure.slider_highest = count;
    if (count < g_measure.slider_lowest) g_measure.slider_lowest = count;
    return {count, g_measure.slider_highest, g_measure.slider_lowest};
}

float CountsToNewtons(int32_t count) {
    // Only positive counts use tension_factor; zero and negative counts use compression_factor.
    // With row 5's 3.5351e-3, 17476 counts is about 61.78 N.
    const float factor = count > 0 ? g_measure.tension_factor : g_measure.compression_factor;
    return static_cast<float>(count) * factor;
}

float SliderPositionNewtons(int32_t p) { return CountsToNewtons(SliderCount(p)); }

bool ForceFromStand() { return g_measure.forceFromStand; }

int32_t SliderPositionForForce(float newtons) {
    int32_t best = platform::kSliderMin;
    float bestDistance = std::fabs(SliderPositionNewtons(best) - newtons);
    // Every position is tried; a tie keeps the lower position, since only a strictly smaller
    // distance replaces best.
    for (int32_t p = platform::kSliderMin + 1; p <= platform::kSliderMax; ++p) {
        const float d = std::fabs(SliderPositionNewtons(p) - newtons);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void ForceTick() {
    ForceReading& r = g_measure.force;
    // Set before sampling, so ForceFromStand reports this tick's source.
    g_measure.forceFromStand = !TestModeOff();
    if (TestModeOff()) {
        const SliderSample s = SampleSlider();
        r.current = CountsToNewtons(s.count);
        // The lowest count seen is the compression peak and the highest the tension peak.
        r.peakComp = CountsToNewtons(s.lowest);
        r.peakTens = CountsToNewtons(s.highest);
    } else {
        r.current = g_runtime.hooks.standForce();
        g_measure.travel.distance = g_runtime.hooks.standTravel();
        g_measure.travel.distanceRel = g_measure.travel.distance;
        // In a test mode the peaks follow the stand's force and record the travel at which each
        // was reached.
        if (r.current > r.peakTens) {
            r.peakTens = r.current;
            g_measure.travel.distanceAtPeakTens = g_measure.travel.distanceRel;
        }
        if (r.peakComp > r.current) {
            r.peakComp = r.current;
            g_measure.travel.distanceAtPeakComp = g_measure.travel.distanceRel;
        }
    }

    const float capacity = CapacityNewtons();
    // Peaks are clipped to ± the row's newton capacity, but current is not, so CheckOverload still
    // sees the full force.
    if (r.peakTens > capacity) r.peakTens = capacity;
    if (r.peakComp < -capacity) r.peakComp = -capacity;

    CheckOverload();

    // Net values add tareOffset, so a tare taken in slider mode brings net to zero at that force.
    r.net = r.current + r.tareOffset;
    r.netPeakTens = r.peakTens + r.tareOffset;
    r.netPeakComp = r.peakComp + r.tareOffset;

    // In a test mode the screens follow the stand, but `current` ends the
    // tick with the slider's force (auto-off and the next key's activity).
    if (!TestModeOff()) r.current = CountsToNewtons(SampleSlider().count);
}

void RestartPeaksAt(float f) {
    g_measure.force.peakTens = f;
    g_measure.force.peakComp = f;
    // Same factor choice as CountsToNewtons; f of exactly zero uses compression_factor.
    const float factor = f > 0.0f ? g_measure.tension_factor : g_measure.compression_factor;
    // f divided by the factor, rounded and clamped before the cast; a zero factor gives count 0.
    // For example, 10 N at 3.5351e-3 gives 2829.
    const double count = factor != 0.0f ? std::round(static_cast<double>(f) / factor) : 0.0;
    const double limit = 2147483647.0;
    const int32_t nearest = static_cast<int32_t>(count > limit ? limit : (count < -limit ? -limit : count));
    g_measure.slider_highest = nearest;
    g_measure.slider_lowest = nearest;
}

bool ZeroReading() {
    const double current = g_measure.force.current;
    const double capacity = CapacityNewtons();
    // Tare is refused beyond 10 % of capacity either way: at 500 N capacity, 50.1 N returns false
    // and nothing changes.
    if (current > capacity * 0.1 || current < capacity * -0.1) return false;
    if (TestModeOff()) {
        // Slider mode stores the negated force as the offset; in a test mode the stand zeroes
        // itself and tareOffset is left as it was.
        g_measure.force.tareOffset = -g_measure.force.current;
    } else {
        g_runtime.hooks.zeroStandForce();  // the stand measures the force
    }
    // On both paths the extremes restart, so the slider peaks start again from the next sample.
    ResetSliderExtremes();
    return true;
}
