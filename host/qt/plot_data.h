// What the Plot tab shows, gathered a tick at a time: the net force on the
// gauge's clock, the marks where the gauge was zeroed, stored a reading or
// transmitted one, and each stand test's force against travel. Memory stays
// bounded over any run: a force that holds still adds no point, and the
// older half of a full series is thinned to the lowest and highest of every
// four points, so the peaks a run reached stay in the picture.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "firmware/firmware.h"

namespace gzhost {

struct PlotPoint {
    uint32_t timeMs;
    float net;  // newtons
};

enum class PlotMarkKind : uint8_t { Zeroed, Stored, Transmitted };

struct PlotMark {
    uint32_t timeMs;
    PlotMarkKind kind;
};

struct TravelPoint {
    float travel;  // mm
    float net;     // newtons
};

// One stand test, from its start key to its end.
struct StandTestTrace {
    int32_t mode = 0;         // the settings' test mode (LOAD, DIST, BREAK)
    uint32_t startMs = 0;
    float target = 0.0f;      // LOAD: force N; DIST: travel mm; BREAK: the least break force N
    std::vector<TravelPoint> points;
    bool running = true;
    std::optional<TravelPoint> result;  // the result the gauge stored
};

class PlotData {
public:
    static constexpr size_t kMaxPoints = 16384;
    static constexpr size_t kMaxMarks = 4096;
    static constexpr size_t kMaxTestPoints = 16384;
    static constexpr int32_t kTestModeLoad = 1053;
    static constexpr int32_t kTestModeDist = 1054;
    static constexpr int32_t kTestModeBreak = 1055;

    // One tick's reading, at the gauge's clock; transmittedLines is how many
    // lines the gauge has transmitted so far. result is asked for only when
    // a test ends (it takes the firmware's snapshot).
    void Add(uint32_t timeMs, const LiveReading& reading, size_t transmittedLines);

    const std::vector<PlotPoint>& Points() const { return points_; }
    const std::deque<PlotMark>& Marks() const { return marks_; }
    // The last stand test, running or ended; none before the first.
    const StandTestTrace* LastTest() const { return test_ ? &*test_ : nullptr; }

    // The latest tick: its time, the peaks (net, N), the overload threshold
    // (N, 0 before power-on) and the unit column.
    uint32_t NowMs() const { return nowMs_; }
    float PeakTens() const { return peakTens_; }
    float PeakComp() const { return peakComp_; }
    float Overload() const { return overload_; }
    int Unit() const { return unit_; }
    bool Empty() const { return points_.empty(); }

    // The clock time of the latest change a picture would show: a new
    // force, a mark, a test's step. A window of time that ends at the clock
    // and starts after it shows a line that only held still.
    uint32_t LastChangeMs() const { return lastChangeMs_; }
    // Counts changes of what is drawn besides the curve and the peaks:
    // unit, overload, marks, tests.
    uint64_t ShapeVersion() const { return shapeVersion_; }

    void Clear();

private:
    void AddPoint(uint32_t timeMs, float net);
    void AddMark(uint32_t timeMs, PlotMarkKind kind);
    void FollowTest(uint32_t timeMs, const LiveReading& r);

    std::vector<PlotPoint> points_;
    std::deque<PlotMark> marks_;
    std::optional<StandTestTrace> test_;
    uint32_t nowMs_ = 0;
    uint32_t lastChangeMs_ = 0;
    uint64_t shapeVersion_ = 0;
    float peakTens_ = 0.0f;
    float peakComp_ = 0.0f;
    float overload_ = 0.0f;
    int unit_ = kUnitN;
    // The tick before, to see zeroing, storing and transmitting.
    bool haveLast_ = false;
    float lastTare_ = 0.0f;
    int32_t lastMemoryCount_ = 0;
    size_t lastTransmitted_ = 0;
};

// Thins v's older half to the lowest and highest of every four points,
// in their order, once v holds max points or more.
template <typename Point, typename Value>
void ThinOlderHalf(std::vector<Point>& v, size_t max, Value value) {
    if (v.size() < max) return;
    const size_t half = v.size() / 2 / 4 * 4;
    size_t out = 0;
    for (size_t i = 0; i < half; i += 4) {
        size_t lo = i;
        size_t hi = i;
        for (size_t k = i + 1; k < i + 4; ++k) {
            if (value(v[k]) < value(v[lo])) lo = k;
            if (value(v[k]) > value(v[hi])) hi = k;
        }
        // A group that held still keeps its first and last time.
        if (!(value(v[lo]) < value(v[hi]))) {
            lo = i;
            hi = i + 3;
        }
        v[out++] = v[std::min(lo, hi)];
        v[out++] = v[std::max(lo, hi)];
    }
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(out), v.begin() + static_cast<std::ptrdiff_t>(half));
}

}  // namespace gzhost
