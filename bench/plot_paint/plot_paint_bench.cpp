// The Plot tab's own work (Google Benchmark, offscreen): one tick's point
// taken, and one painting of the plot at the panel's size, for a force
// that jumps every tick and for a day's run shown whole.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <clocale>

#include "host/qt/plot_data.h"
#include "host/qt/plot_view.h"

namespace {

LiveReading Reading(float net) {
    LiveReading r;
    r.screen = 2;
    r.unit = kUnitN;
    r.force.net = net;
    r.force.netPeakTens = 500;
    r.force.netPeakComp = -500;
    r.overloadThreshold = 550;
    return r;
}

// A force anywhere on the slider every tick, as window_cost.sh's moving case.
float Jumping(uint32_t i) { return static_cast<float>((i * 7919u) % 1001u) - 500.0f; }

void BM_TakeTick(benchmark::State& state) {
    gzhost::PlotData data;
    uint32_t i = 0;
    for (auto _ : state) {
        ++i;
        data.Add(3050 + i * 50, Reading(Jumping(i)), 0);
    }
}
BENCHMARK(BM_TakeTick);

void PaintLoop(benchmark::State& state, uint32_t spanMs, uint32_t ticks, bool cached = false) {
    gzhost::PlotData data;
    for (uint32_t i = 0; i < ticks; ++i) data.Add(3050 + i * 50, Reading(Jumping(i)), 0);
    gzhost::PlotView view(data);
    view.resize(300, 550);  // the panel's plot at the window's first size
    view.SetSpan(spanMs);
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        if (cached) {
            view.PaintCached(p);
        } else {
            view.Paint(p, view.size());
        }
    }
}

void BM_Paint10s(benchmark::State& state) { PaintLoop(state, 10000, 2000); }
BENCHMARK(BM_Paint10s)->Unit(benchmark::kMicrosecond);
// As the window repaints: the background from its image.
void BM_Paint10sCached(benchmark::State& state) { PaintLoop(state, 10000, 2000, true); }
BENCHMARK(BM_Paint10sCached)->Unit(benchmark::kMicrosecond);
void BM_Paint60s(benchmark::State& state) { PaintLoop(state, 60000, 2000); }
BENCHMARK(BM_Paint60s)->Unit(benchmark::kMicrosecond);
void BM_PaintADayWhole(benchmark::State& state) { PaintLoop(state, 0, 24u * 3600u * 20u); }
BENCHMARK(BM_PaintADayWhole)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
