// Statistics of the data memory screen's view.
#include <cmath>
#include <utility>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/measure/memory_store.h"
#include "firmware/screens/memory_views.h"
#include "firmware/screens/screens_state.h"

namespace {

constexpr float kMillimetresPerInch = 25.4f;
constexpr int kStatisticCount = 5;

// Range and deviation are differences, so they go into the display unit
// here, where the field cannot tell them from a reading.
float ToDisplayUnit(float v) {
    switch (g_screens.memory.memoryView) {
        case 1:
        case 2: return RoundToResolution(ConvertFromNewtons(v, g_measure.g_unit), UnitResolution());
        case 3: return g_runtime.settings.metric_units ? v : v / kMillimetresPerInch;
        default: return v;
    }
}

}  // namespace

MemoryStatistics SummariseReadings(const float* values, int32_t n) {
    MemoryStatistics s;
    if (n <= 0) return s;
    float max = -1000000.0f;
    float min = 1000000.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float x = values[i];
        if (x > max) max = x;
        if (x < min) min = x;
        sum += x;
    }
    // The first statistic is the extreme farthest from zero: for
    // compression readings the most negative one.
    if (std::fabs(min) > std::fabs(max)) std::swap(min, max);
    const float count = static_cast<float>(n);
    const float mean = sum / count;
    float squares = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float d = values[i] - mean;
        squares += d * d;
    }
    s.max = max;
    s.min = min;
    s.range = std::fabs(max - min);
    s.mean = mean;
    s.deviation = std::sqrt(squares / count);
    return s;
}

void computeStatistics() {
    const int32_t count = MemoryCountInUse();
    const uint8_t kind = g_screens.memory.memoryViewKind;
    float values[kMemorySlots];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const MemoryRecord r = GetMemoryRecord(i);
        if (ReadingKindOf(r) == kind) values[n++] = MemoryViewValue(r);
    }
    MemoryStatistics s = SummariseReadings(values, n);
    s.range = ToDisplayUnit(s.range);
    s.deviation = ToDisplayUnit(s.deviation);
    g_screens.memory.Statistics = s;
}

void showStatistics() {
    // Max, min and mean are converted by their fields' kind; range and
    // deviation are converted already and shown as plain numbers.
    const MemoryStatistics& s = g_screens.memory.Statistics;
    const float shown[kStatisticCount] = {s.max, s.min, s.range, s.mean, s.deviation};
    for (int k = 0; k < kStatisticCount; ++k) SetFieldFloat(kFieldStatistics + k, shown[k]);
}
