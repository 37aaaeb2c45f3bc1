#include "host/qt/window_scenario.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <iostream>

#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"

namespace gzhost {

void WindowTarget::WaitMs(uint32_t ms) {
    if (window_.IsClosed()) throw WindowClosed{};
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&window_, &GaugeWindow::Closed, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(std::min<uint32_t>(ms, INT_MAX)));
    loop.exec();
    if (window_.IsClosed()) throw WindowClosed{};
}

bool WindowTarget::WaitForLine(const std::string& text, uint32_t ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!host_.TakeLineWith(text)) {
        const qint64 left = static_cast<qint64>(ms) - elapsed.elapsed();
        if (left <= 0) return false;
        WaitMs(static_cast<uint32_t>(std::min<qint64>(left, 20)));
    }
    return true;
}

void WindowTarget::SetMouse(int32_t x, int32_t y, std::optional<bool> down) {
    if (x != INT32_MIN) host_.SetMousePosition({x, y});
    if (down) host_.SetMouseButton(*down);
}

void WindowTarget::SetSlider(int32_t position) { window_.SetSliderPosition(position); }

void WindowTarget::ChooseCapacity(int row) { window_.ChooseCapacity(row); }

void WindowTarget::ChooseModel(int row) { window_.ChooseModel(row); }

std::vector<uint32_t> WindowTarget::Display() { return host_.DisplayPixels(); }

std::vector<uint32_t> WindowTarget::Face() { return host_.Face(); }

uint32_t WindowTarget::NowMs() { return host_.TickCountMs(); }

void WindowTarget::Close() { window_.close(); }

RunResult RunWindowScenario(GaugeWindow& window, WindowHost& host, const std::vector<ScenarioCommand>& commands,
                            const std::string& name) {
    WindowTarget target(window, host);
    RunResult result;
    try {
        result = RunScenario(commands, name, target, std::cout, "");
    } catch (const WindowTarget::WindowClosed&) {
        result = RunResult{};
        result.closed = true;
        return result;
    }
    if (result.status != 0) {
        std::cerr << "gzsim: " << result.message << "\n";
        window.close();
    }
    return result;
}

}  // namespace gzhost
