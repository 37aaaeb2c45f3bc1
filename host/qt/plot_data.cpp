#include "host/qt/plot_data.h"

#include <algorithm>

namespace gzhost {

namespace {

constexpr int32_t kTestRunning = 0;

bool IsStandTest(int32_t mode) {
    return mode == PlotData::kTestModeLoad || mode == PlotData::kTestModeDist || mode == PlotData::kTestModeBreak;
}

}  // namespace

void PlotData::Clear() {
    *this = PlotData();
    ++shapeVersion_;
}

void PlotData::Add(uint32_t timeMs, const LiveReading& r, size_t transmittedLines) {
    nowMs_ = timeMs;
    if (r.poweredOff) {
        haveLast_ = false;
        return;
    }
    const auto set = [this](auto& field, auto value) {
        if (field == value) return;
        field = value;
        ++shapeVersion_;
    };
    // The peaks are not part of the shape: a view repaints their lines.
    peakTens_ = r.force.netPeakTens;
    peakComp_ = r.force.netPeakComp;
    set(overload_, r.overloadThreshold);
    set(unit_, static_cast<int>(r.unit));
    if (haveLast_) {
        if (r.force.tareOffset != lastTare_) AddMark(timeMs, PlotMarkKind::Zeroed);
        if (r.memoryCount > lastMemoryCount_) AddMark(timeMs, PlotMarkKind::Stored);
        if (transmittedLines > lastTransmitted_) AddMark(timeMs, PlotMarkKind::Transmitted);
    }
    haveLast_ = true;
    lastTare_ = r.force.tareOffset;
    lastMemoryCount_ = r.memoryCount;
    lastTransmitted_ = transmittedLines;
    AddPoint(timeMs, r.force.net);
    FollowTest(timeMs, r);
}

void PlotData::AddPoint(uint32_t timeMs, float net) {
    const size_t n = points_.size();
    // A force that holds still moves its last point along instead of adding
    // one: a steady run costs no memory and no drawing.
    if (n >= 2 && points_[n - 1].net == net && points_[n - 2].net == net) {
        points_[n - 1].timeMs = timeMs;
        return;
    }
    if (n == 0 || points_[n - 1].net != net) lastChangeMs_ = timeMs;
    points_.push_back({timeMs, net});
    ThinOlderHalf(points_, kMaxPoints, [](const PlotPoint& p) { return p.net; });
}

void PlotData::AddMark(uint32_t timeMs, PlotMarkKind kind) {
    marks_.push_back({timeMs, kind});
    if (marks_.size() > kMaxMarks) marks_.pop_front();
    lastChangeMs_ = timeMs;
    ++shapeVersion_;
}

void PlotData::FollowTest(uint32_t timeMs, const LiveReading& r) {
    const bool running = r.screen == kScreenTest && IsStandTest(r.testMode) && r.testState == kTestRunning;
    if (running && (!test_ || !test_->running)) {
        // A new test: its target from the settings, once.
        const FirmwareSnapshot s = TakeSnapshot();
        StandTestTrace t;
        t.mode = r.testMode;
        t.startMs = timeMs;
        t.target = r.testMode == kTestModeLoad   ? s.settings.target_load
                   : r.testMode == kTestModeDist ? s.settings.target_distance
                                                  : s.settings.min_break;
        test_ = std::move(t);
        ++shapeVersion_;
    }
    if (!test_ || !test_->running) return;
    if (running) {
        const TravelPoint p{r.travel.distanceRel, r.force.net};
        auto& points = test_->points;
        if (points.empty() || points.back().travel != p.travel || points.back().net != p.net) {
            points.push_back(p);
            ThinOlderHalf(points, kMaxTestPoints, [](const TravelPoint& q) { return q.net; });
            lastChangeMs_ = timeMs;
            ++shapeVersion_;
        }
        return;
    }
    // Ended: the tick that ended it shows where the force went (the drop
    // of a break); a result when the gauge made one (a test stopped by
    // hand leaves none).
    const TravelPoint last{r.travel.distanceRel, r.force.net};
    const bool moved = test_->points.empty() || test_->points.back().travel != last.travel ||
                       test_->points.back().net != last.net;
    if (r.screen == kScreenTest && moved) {
        test_->points.push_back(last);
    }
    test_->running = false;
    const MemoryRecord result = TakeSnapshot().lastTestResult;
    if (result.readingKind == 1) test_->result = TravelPoint{result.secondValue, result.firstValue};
    lastChangeMs_ = timeMs;
    ++shapeVersion_;
}

}  // namespace gzhost
