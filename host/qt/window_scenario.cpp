/*
 * Drives a scenario against the live window. WindowTarget forwards each scenario action to the
 * GaugeWindow or its WindowHost. Its waits spin a nested Qt event loop, so ticks, repaints and
 * user input go on while simulated time passes. Any wait throws WindowClosed once the window is
 * closed, and RunWindowScenario turns that into a result with closed set. RunWindowScenario marks
 * the window as running a scenario for the whole run, and a scope guard puts the previous mark
 * back on every exit path.
 */
#include "host/qt/window_scenario.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <iostream>

#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"

namespace gzhost {

// Elapsed time is measured on the simulated clock, not wall time, so while the clock is paused the
// loop keeps going until time resumes or the window closes.
void WindowTarget::WaitMs(uint32_t ms) {
    if (window_.IsClosed()) throw WindowClosed{};
    const SimClock& clock = host_.Clock();
    const uint32_t start = clock.NowMs();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&window_, &GaugeWindow::Closed, &loop, &QEventLoop::quit);
    for (;;) {
        // Unsigned subtraction still gives the elapsed milliseconds when NowMs wraps past 2^32.
        const uint32_t done = clock.NowMs() - start;
        if (done >= ms) break;
        // The speed may change or the clock pause meanwhile: look again
        // at least every 100 ms of wall time.
        const int wall = clock.WallMsFor(ms - done);
        // A negative wall time also gets the 100 ms slice, so the loop never waits on the timer
        // for longer than that.
        timer.start(wall < 0 ? 100 : std::min(wall, 100));
        // Returns on the timer or on Closed; the Closed connection is what ends a wait at once
        // when the user closes the window.
        loop.exec();
        if (window_.IsClosed()) throw WindowClosed{};
    }
}

bool WindowTarget::WaitForLine(const std::string& text, uint32_t ms) {
    const uint32_t start = host_.Clock().NowMs();
    // The line is looked for before any wait, so one already taken in returns true even when ms is
    // 0.
    while (!host_.TakeLineWith(text)) {
        const uint32_t done = host_.Clock().NowMs() - start;
        if (done >= ms) return false;
        // Waits in slices of at most 20 ms of simulated time: with ms = 50 and no line, it waits
        // 20, 20, then 10, and returns false.
        WaitMs(std::min<uint32_t>(ms - done, 20));
    }
    return true;
}

void WindowTarget::SetMouse(int32_t x, int32_t y, std::optional<bool> down) {
    // INT32_MIN as x leaves the pointer where it is, and y is then ignored.
    if (x != INT32_MIN) host_.SetMousePosition({x, y});
    if (down) host_.SetMouseButton(*down);
}

void WindowTarget::SetSlider(int32_t position) { window_.SetSliderPosition(position); }

void WindowTarget::ChooseCapacity(int row) { window_.ChooseCapacity(row); }

void WindowTarget::ChooseModel(int row) { window_.ChooseModel(row); }

std::vector<uint32_t> WindowTarget::Display() { return host_.DisplayPixels(); }

std::vector<uint32_t> WindowTarget::Face() { return host_.Face(); }

uint32_t WindowTarget::NowMs() { return host_.TickCountMs(); }

void WindowTarget::PowerCycle() { window_.PowerCycle(); }

bool WindowTarget::Stream(const void* bytes, size_t length) { return host_.Recorder().Deliver(bytes, length, true); }

void WindowTarget::Close() { window_.close(); }

TraceWriter* WindowTarget::Trace() { return &host_.Trace(); }

RunResult RunWindowScenario(GaugeWindow& window, WindowHost& host, const std::vector<ScenarioCommand>& commands,
                            const std::string& name, const std::string& baseDir, bool closeOnFailure) {
    WindowTarget target(window, host);
    RunResult result;
    const bool wasRunning = window.ScenarioRunning();
    window.SetScenarioRunning(true);
    // The destructor restores the previous flag on every way out, including exceptions other than
    // WindowClosed, so a nested run leaves an outer one still marked.
    struct Ended {
        GaugeWindow& window;
        bool wasRunning;
        ~Ended() { window.SetScenarioRunning(wasRunning); }
    } ended{window, wasRunning};
    try {
        result = RunScenario(commands, name, target, std::cout, baseDir);
    } catch (const WindowTarget::WindowClosed&) {
        // Whatever the scenario did before the close is dropped; a fresh RunResult reports only
        // closed.
        result = RunResult{};
        result.closed = true;
        return result;
    }
    if (result.status != 0) {
        // Scenario output went to standard output through RunScenario; only the failure message
        // goes to standard error.
        std::cerr << "gzsim: " << result.message << "\n";
        if (closeOnFailure) window.close();
    }
    return result;
}

}  // namespace gzhost
