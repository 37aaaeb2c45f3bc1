// The Plot tab: what it keeps of a run, when it repaints, what it draws and
// what it saves.
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTabWidget>

#include <filesystem>
#include <map>
#include <set>

#include "firmware/firmware.h"
#include "host/qt/plot_data.h"
#include "host/qt/plot_frame.h"
#include "host/qt/plot_page.h"
#include "host/qt/plot_view.h"
#include "host/qt/side_panel.h"
#include "support/ref_picture.h"
#include "window_fixture.h"

namespace gztest {
namespace {

namespace fs = std::filesystem;
using gzhost::PlotData;
using gzhost::PlotMarkKind;

LiveReading Reading(float net) {
    LiveReading r;
    r.screen = 2;
    r.unit = kUnitN;
    r.force.current = net;
    r.force.net = net;
    r.overloadThreshold = 550.0f;
    return r;
}

TEST(PlotData, ADayOfAMovingForceStaysBoundedAndKeepsItsExtremes) {
    PlotData data;
    const uint32_t day = 24u * 3600u * 1000u;
    uint32_t t = 0;
    for (uint32_t tick = 0; t < day; ++tick) {
        t = 3050 + tick * 50;
        float net = static_cast<float>(tick % 200) - 100.0f;  // a saw, never still
        if (tick == 1000) net = 480.0f;                          // one spike early in the day
        if (tick == 900000) net = -470.0f;
        data.Add(t, Reading(net), 0);
        ASSERT_LE(data.Points().size(), PlotData::kMaxPoints);
    }
    float lo = 0;
    float hi = 0;
    for (const auto& p : data.Points()) {
        lo = std::min(lo, p.net);
        hi = std::max(hi, p.net);
    }
    EXPECT_EQ(hi, 480.0f);
    EXPECT_EQ(lo, -470.0f);
    EXPECT_EQ(data.Points().back().timeMs, t);
    EXPECT_TRUE(std::is_sorted(data.Points().begin(), data.Points().end(),
                               [](const auto& a, const auto& b) { return a.timeMs < b.timeMs; }));
}

TEST(PlotData, AForceThatHoldsStillAddsNoPoints) {
    PlotData data;
    for (uint32_t t = 50; t <= 100000; t += 50) data.Add(t, Reading(12.5f), 0);
    EXPECT_EQ(data.Points().size(), 2u);
    EXPECT_EQ(data.Points().back().timeMs, 100000u);
    EXPECT_EQ(data.LastChangeMs(), 50u);
}

TEST(PlotData, ZeroingStoringAndTransmittingLeaveMarks) {
    PlotData data;
    LiveReading r = Reading(10.0f);
    data.Add(50, r, 0);
    r.force.tareOffset = 10.0f;  // zeroed
    data.Add(100, r, 0);
    r.memoryCount = 1;  // stored
    data.Add(150, r, 0);
    data.Add(200, r, 1);  // a line transmitted
    data.Add(250, r, 1);
    const std::pair<uint32_t, PlotMarkKind> want[] = {
        {100, PlotMarkKind::Zeroed}, {150, PlotMarkKind::Stored}, {200, PlotMarkKind::Transmitted}};
    ASSERT_EQ(data.Marks().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(data.Marks()[i].timeMs, want[i].first);
        EXPECT_EQ(data.Marks()[i].kind, want[i].second);
    }
}

// Test starts and ends read the firmware's snapshot: a host of its own.
class PlotDataTest : public FirmwareTest {};

TEST_F(PlotDataTest, AStandTestIsFollowedFromItsStartToItsEnd) {
    PlotData data;
    LiveReading r = Reading(0.0f);
    r.screen = 3;
    r.testMode = PlotData::kTestModeBreak;
    r.testState = 2;  // stopped: no test yet
    data.Add(50, r, 0);
    EXPECT_EQ(data.LastTest(), nullptr);
    r.testState = 0;
    const float steps[][2] = {{1, 10}, {2, 30}, {3, 25}};
    uint32_t t = 100;
    for (const auto& s : steps) {
        r.travel.distanceRel = s[0];
        r.force.net = s[1];
        data.Add(t += 50, r, 0);
    }
    ASSERT_NE(data.LastTest(), nullptr);
    EXPECT_TRUE(data.LastTest()->running);
    r.testState = 1;
    data.Add(t += 50, r, 0);
    const gzhost::StandTestTrace* test = data.LastTest();
    EXPECT_FALSE(test->running);
    ASSERT_EQ(test->points.size(), 3u);
    EXPECT_EQ(test->points[1].travel, 2.0f);
    EXPECT_EQ(test->points[1].net, 30.0f);
}

// A run with every kind of line: a ramp, a zeroing, a stored and a
// transmitted reading, the peaks and a compression.
void FillRun(PlotData& data) {
    LiveReading r = Reading(0.0f);
    size_t sent = 0;
    for (uint32_t t = 50, i = 0; t <= 10000; t += 50, ++i) {
        const float net = i < 60 ? i * 2.0f : i < 120 ? 240.0f - i * 3.0f : -120.0f + (i - 120) * 1.5f;
        r.force.net = net;
        r.force.netPeakTens = std::max(r.force.netPeakTens, net);
        r.force.netPeakComp = std::min(r.force.netPeakComp, net);
        if (i == 40) r.force.tareOffset = 1.0f;
        if (i == 100) r.memoryCount = 1;
        if (i == 150) sent = 1;
        data.Add(t, r, sent);
    }
}

// The plot draws the same pixels for the same points (tests/qt/ref/plot_time.png).
TEST(PlotView, DrawsTheReferencePicture) {
    PlotData data;
    FillRun(data);
    gzhost::PlotView view(data);
    view.resize(360, 240);
    const QImage first = view.Picture();
    EXPECT_EQ(first, view.Picture());
    // The window's way, the background from its image, twice: the same.
    for (int i = 0; i < 2; ++i) {
        QImage cached(view.size(), QImage::Format_RGB32);
        QPainter p(&cached);
        view.PaintCached(p);
        p.end();
        EXPECT_EQ(cached, first);
    }
    const QImage rgb = first.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> pixels(static_cast<size_t>(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) pixels[static_cast<size_t>(y) * rgb.width() + x] = line[x] & 0xFFFFFF;
    }
    ExpectMatchesReference(pixels, rgb.width(), rgb.height(), fs::path(GZ_SOURCE_DIR) / "tests/qt/ref/plot_time.png",
                           fs::path(GZ_BINARY_DIR) / "plot_ref_actual");
}

TEST(PlotView, SavesTheShownPointsAsCsvAndThePictureAsPngAndSvg) {
    PlotData data;
    FillRun(data);
    gzhost::PlotView view(data);
    view.resize(360, 240);
    view.SetSpan(0);
    const fs::path dir = fs::temp_directory_path() / ("gzplot." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const QString base = QString::fromStdString((dir / "plot").string());
    ASSERT_TRUE(view.SaveTo(base + ".csv"));
    ASSERT_TRUE(view.SaveTo(base + ".png"));
    ASSERT_TRUE(view.SaveTo(base + ".svg"));
    QFile csv(base + ".csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.front(), "time_ms,net_force,unit,event");
    EXPECT_TRUE(lines.contains("50,0,N,"));
    EXPECT_TRUE(lines.contains("2050,,,zeroed"));
    EXPECT_TRUE(lines.contains("5050,,,stored"));
    EXPECT_TRUE(lines.contains("7550,,,transmitted"));
    EXPECT_TRUE(lines.contains("3000,118,N,"));
    EXPECT_EQ(QImage(base + ".png").size(), QSize(360, 240));
    QSvgRenderer svg(base + ".svg");
    EXPECT_TRUE(svg.isValid());
    EXPECT_FALSE(view.SaveTo(QString::fromStdString((dir / "no/such/dir/plot.svg").string())));
    EXPECT_FALSE(view.SaveTo(QString::fromStdString((dir / "no/such/dir/plot.csv").string())));
    fs::remove_all(dir);
}

// Between the window's steps a repaint covers only the curve's new end,
// and draws there what a whole painting draws.
TEST(PlotView, ARepaintOfTheNewEndDrawsWhatAWholePaintingDraws) {
    PlotData data;
    LiveReading r = Reading(0.0f);
    uint32_t t = 50;
    const auto run = [&](uint32_t until) {
        for (; t <= until; t += 50) {
            r.force.net = static_cast<float>((t * 7919u) % 201u) - 100.0f;
            r.force.netPeakTens = 100;
            r.force.netPeakComp = -100;
            data.Add(t, r, t > 7000 ? 1 : 0);  // a mark among the new points
        }
    };
    run(5000);
    gzhost::PlotView view(data);
    view.resize(360, 240);
    QImage shown(view.size(), QImage::Format_RGB32);
    {
        QPainter p(&shown);
        view.PaintCached(p);
    }
    EXPECT_TRUE(view.Changed().isEmpty());
    run(5400);  // the window's step is 2 s: the same window
    QRegion part = view.Changed();
    EXPECT_LT(part.boundingRect().width(), 40);
    {
        QPainter p(&shown);
        view.PaintCached(p, part);
    }
    EXPECT_EQ(shown, view.Picture());
    // A new peak: its lines and the legend besides the curve's end.
    r.force.netPeakTens = 120;  // inside the scale
    r.force.net = 42;
    data.Add(t, r, 0);
    t += 50;
    part = view.Changed();
    EXPECT_NE(part, QRegion(view.rect()));
    int area = 0;
    for (const QRect& q : part) area += q.width() * q.height();
    EXPECT_LT(area, view.width() * view.height() / 4);
    {
        QPainter p(&shown);
        view.PaintCached(p, part);
    }
    EXPECT_EQ(shown, view.Picture());
    run(6100);  // the next step: all of it
    EXPECT_EQ(view.Changed(), QRegion(view.rect()));
}

// A stand test changes the travel plot's legend at every step: the grid
// and labels are drawn again, over the same image, and what shows is what a
// whole painting draws. A new image each step churned a third of a megabyte
// a repaint, which left the window's heap growing by steps over an hour.
TEST_F(PlotDataTest, AStandTestRedrawsItsPlotBackgroundInPlace) {
    PlotData data;
    LiveReading r = Reading(0.0f);
    r.screen = 3;
    r.testMode = PlotData::kTestModeLoad;
    r.testState = 0;
    gzhost::PlotView view(data);
    view.SetKind(gzhost::PlotView::Kind::Travel);
    view.resize(360, 240);
    QImage shown(view.size(), QImage::Format_RGB32);
    const uchar* kept = nullptr;
    uint32_t t = 50;
    for (int step = 1; step <= 30; ++step) {
        r.travel.distanceRel = step * 0.5f;
        r.force.net = step * 1.5f;
        const uint64_t shape = data.ShapeVersion();
        data.Add(t += 50, r, 0);
        ASSERT_NE(data.ShapeVersion(), shape) << step;  // the background is drawn again
        {
            QPainter p(&shown);
            view.PaintCached(p);
        }
        if (kept == nullptr) kept = view.Background().constBits();
        ASSERT_EQ(view.Background().constBits(), kept) << step;
    }
    EXPECT_EQ(shown, view.Picture());
    view.resize(400, 260);  // another size: another image, drawn whole
    shown = QImage(view.size(), QImage::Format_RGB32);
    {
        QPainter p(&shown);
        view.PaintCached(p);
    }
    EXPECT_EQ(view.Background().size(), view.size());
    EXPECT_EQ(shown, view.Picture());
}

// Painted part by part in narrow bands, as the ticks repaint it, the plot
// is the whole painting's picture: the level lines' dashes and dots, the
// marks' letters and the curve fall where one painting puts them, whatever
// column a band starts at.
TEST(PlotView, APictureMadeOfNarrowBandsIsTheWholePicture) {
    PlotData data;
    FillRun(data);
    gzhost::PlotView view(data);
    view.resize(360, 240);
    const QImage whole = view.Picture().convertToFormat(QImage::Format_RGB32);
    for (const int band : {1, 4, 5, 7, 13}) {
        QImage banded(view.size(), QImage::Format_RGB32);
        banded.fill(Qt::magenta);
        QPainter p(&banded);
        for (int x = 0; x < view.width(); x += band) view.PaintCached(p, QRegion(x, 0, band, view.height()));
        p.end();
        EXPECT_EQ(banded, whole) << "bands of " << band << " columns";
    }
}

// The rows of the curve's colour in each column of a picture.
std::map<int, std::set<int>> CurveRows(const QImage& picture) {
    std::map<int, std::set<int>> rows;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == gzhost::plot::kCurve.rgb()) rows[x].insert(y);
        }
    }
    return rows;
}

// A force held still for seconds and then raised within the held line's
// last column is drawn as a level line and a step up, not as a ramp from
// where the hold began, whatever the window of time.
TEST(PlotView, AForceHeldStillThenRaisedIsDrawnLevelToTheStep) {
    for (const uint32_t span : {10000u, 60000u, 0u}) {
        PlotData data;
        for (uint32_t t = 50; t <= 30000; t += 50) data.Add(t, Reading(20.0f), 0);
        data.Add(30001, Reading(80.0f), 0);  // in the same column as the held line's end
        gzhost::PlotView view(data);
        view.SetSpan(span);
        view.resize(360, 240);
        const auto rows = CurveRows(view.Picture());
        ASSERT_GT(rows.size(), 20u) << "span " << span;
        // Every column of the hold but the step's own holds the same one row.
        std::set<int> held;
        for (auto column = rows.begin(); std::next(column) != rows.end(); ++column) {
            held.insert(column->second.begin(), column->second.end());
        }
        EXPECT_EQ(held.size(), 1u) << "span " << span;
        EXPECT_GT(rows.rbegin()->second.size(), 10u) << "span " << span << ": the step";
    }
}

// The window shown unscaled and powered on, its panel on the Plot tab; a
// tick runs the window's timer 50 ms on and lets the repaints happen.
class PlotTabTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ShowUnscaled();
        window->RunTimerTick();  // power-on
        panel = window->Panel();
        panel->show();
        panel->Tabs()->setCurrentWidget(panel->Plot());
        view = panel->Plot()->View();
    }
    void tick() {
        host->now += 50;
        window->RunTimerTick();
        QApplication::processEvents();
    }
    gzhost::SidePanel* panel = nullptr;
    gzhost::PlotView* view = nullptr;
};

// In the window: the tab takes every tick's force; with the tab on show a
// moving force repaints once a tick, a steady one every two seconds and at
// the window's steps.
TEST_F(PlotTabTest, TakesEveryTickAndRepaintsOnlyWhenThePictureChanges) {
    window->SetSliderPosition(4000);
    tick();
    EXPECT_EQ(panel->Plot()->Data().Points().back().net, SliderPositionNewtons(4000));
    EXPECT_EQ(panel->Plot()->Data().Points().back().timeMs, host->TickCountMs());
    // Moving: every tick shows.
    int before = view->Repaints();
    for (int i = 0; i < 10; ++i) {
        window->SetSliderPosition(4000 + 300 * (i + 1));
        tick();
    }
    EXPECT_EQ(view->Repaints() - before, 10);
    // Steady once the last move has left the 10 s window.
    for (int i = 0; i < 220; ++i) tick();
    before = view->Repaints();
    for (int i = 0; i < 100; ++i) tick();
    EXPECT_LE(view->Repaints() - before, 5) << "5 s: the 2 s steps, and the line lengthened 2 s after a painting";
    EXPECT_GE(view->Repaints() - before, 2) << "5 s: the 2 s steps";
    // Hidden: nothing painted, the points still taken.
    panel->Tabs()->setCurrentIndex(0);
    before = view->Repaints();
    window->SetSliderPosition(-3000);
    tick();
    EXPECT_EQ(view->Repaints(), before);
    EXPECT_EQ(panel->Plot()->Data().Points().back().net, SliderPositionNewtons(-3000));
}

// Through the window's steps the plot on screen moves by whole columns and
// draws only the strip that comes in, its edges and the level lines: what
// is on screen is, tick by tick, what a painting of the whole draws.
TEST_F(PlotTabTest, OnScreenMovesOnByWholeColumnsAndStaysTheWholePainting) {
    // The peaks first, so that the scale holds; then a force that moves
    // inside them every tick for four of the 10 s window's 2 s steps.
    for (const int position : {9000, -9000}) {
        window->SetSliderPosition(position);
        tick();
    }
    for (int i = 0; i < 30; ++i) tick();
    const int64_t whole = int64_t{view->width()} * view->height();
    int64_t largest = 0;
    int steps = 0;
    for (int i = 0; i < 170; ++i) {
        window->SetSliderPosition(static_cast<int>((i * 7919) % 12001) - 6000);
        const int64_t before = view->PaintedPixels();
        const uint32_t stepBefore = host->TickCountMs() / 2000;
        tick();
        steps += host->TickCountMs() / 2000 != stepBefore;
        largest = std::max(largest, view->PaintedPixels() - before);
        ASSERT_EQ(OnScreen(view), view->Picture()) << "tick " << i;
    }
    EXPECT_GE(steps, 4);
    EXPECT_LT(largest, whole / 2) << "a step draws the strip that comes in, not all of it";
}

// A force dragged a few rows a tick, with holds and steps between the
// drags, in the 10 s and the 60 s window: what is on screen is, at every
// tick that moves the force, what a painting of the whole draws, and a
// dragged tick between the window's steps paints the rows its points span,
// not a band of the plot's height.
TEST_F(PlotTabTest, ADraggedForcePaintsOnlyTheRowsItMovesAndStaysTheWholePainting) {
    for (const uint32_t span : {10000u, 60000u}) {
        view->SetSpan(span);
        for (const int position : {9000, -9000}) {
            window->SetSliderPosition(position);
            tick();
        }
        int position = -6000;
        int step = 137;
        int64_t largest = 0;
        int dragged = 0;
        for (int i = 0; i < 400; ++i) {
            // Held still for 2.5 s every 6 s, then moved on by a jump.
            const bool held = i % 120 >= 70;
            const bool jumped = i % 120 == 0 && i > 0;
            if (!held) position += jumped ? 1500 : step;
            if (position > 6000 || position < -6000) {
                step = -step;
                position = std::clamp(position, -6000, 6000);
            }
            window->SetSliderPosition(position);
            const int64_t before = view->PaintedPixels();
            // The window of time moves on once the clock passes its right edge.
            const auto windowOf = [&] { return (panel->Plot()->Data().NowMs() + span / 5 - 1) / (span / 5); };
            const uint32_t windowBefore = windowOf();
            tick();
            // (A held force lengthens its line every two seconds only.)
            if (!held) {
                ASSERT_EQ(OnScreen(view), view->Picture()) << "span " << span << ", tick " << i;
            }
            // (The first columns after the peaks hold their rows too.)
            if (!held && !jumped && i > 10 && windowOf() == windowBefore) {
                largest = std::max(largest, view->PaintedPixels() - before);
                ++dragged;
            }
        }
        EXPECT_GT(dragged, 200) << "span " << span;
        EXPECT_GT(largest, 0) << "span " << span;
        EXPECT_LT(largest, 2 * view->height()) << "span " << span << ": a dragged tick paints a few rows";
    }
}

}  // namespace
}  // namespace gztest
