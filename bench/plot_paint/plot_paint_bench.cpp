// The Plot tab's own work (Google Benchmark, offscreen): one tick's point
// taken, one painting of the plot at the panel's size, for a force that
// jumps every tick and for a day's run shown whole, and a tick's repaint
// as the window asks for it.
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

// A force dragged as by the mouse, about 5 N (a few rows) a tick, from one
// end of the slider to the other and back; and anywhere.
float Dragged(uint32_t i) {
    const uint32_t p = (i * 5u) % 2000u;
    return static_cast<float>(p < 1000u ? p : 2000u - p) - 500.0f;
}

// A tick between the window's steps, as the window does it: the point
// taken, the part the view asks for and its painting (the background from
// its image). The steps' whole paintings are left out of the time.
void TickLoop(benchmark::State& state, float (*force)(uint32_t)) {
    gzhost::PlotData data;
    uint32_t i = 0;
    for (; i < 400; ++i) data.Add(3050 + i * 50, Reading(force(i)), 0);
    gzhost::PlotView view(data);
    view.resize(300, 550);
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter p(&image);
    view.PaintCached(p);
    int64_t pixels = 0;
    for (auto _ : state) {
        data.Add(3050 + i * 50, Reading(force(i)), 0);
        ++i;
        const QRegion part = view.Changed();
        if (part == QRegion(view.rect())) {
            state.PauseTiming();
            view.PaintCached(p, part);
            state.ResumeTiming();
            continue;
        }
        const int64_t before = view.PaintedPixels();
        view.PaintCached(p, part);
        pixels += view.PaintedPixels() - before;
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
void BM_TickDragged(benchmark::State& state) { TickLoop(state, Dragged); }
BENCHMARK(BM_TickDragged)->Unit(benchmark::kMicrosecond);
void BM_TickJumping(benchmark::State& state) { TickLoop(state, Jumping); }
BENCHMARK(BM_TickJumping)->Unit(benchmark::kMicrosecond);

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
