#include "host/qt/window_control.h"

#include "host/common/control_line.h"
#include "host/common/control_server.h"
#include "host/qt/gauge_window.h"
#include "host/qt/window_scenario.h"

namespace gzhost {

namespace {

// Often enough that a client stepping the gauge line by line is not held
// up, seldom enough to cost nothing while nobody is connected.
constexpr int kPollMs = 10;

}  // namespace

WindowControl::WindowControl(std::unique_ptr<ControlServer> server, GaugeWindow& window, WindowHost& host)
    : server_(std::move(server)), window_(window), host_(host) {
    connect(&timer_, &QTimer::timeout, this, &WindowControl::Serve);
    timer_.start(kPollMs);
}

WindowControl::~WindowControl() = default;

void WindowControl::Serve() {
    // A line's wait runs the window's events, this timer's among them.
    if (running_ || window_.IsClosed()) return;
    running_ = true;
    server_->Poll(0);
    std::string line;
    WindowTarget target(window_, host_);
    bool close = false;
    while (!close && server_->TakeLine(line)) {
        const bool wasRunning = window_.ScenarioRunning();
        window_.SetScenarioRunning(true);
        ControlAnswer answer;
        try {
            answer = RunControlLine(line, target);
        } catch (const WindowTarget::WindowClosed&) {
            answer = {"error: the window was closed", true};
        }
        window_.SetScenarioRunning(wasRunning);
        server_->Answer(answer.text);
        close = answer.close || window_.IsClosed();
    }
    if (server_->Ended()) close = true;
    window_.SetControlConnected(server_->ClientConnected());
    running_ = false;
    if (close && !window_.IsClosed()) window_.close();
}

}  // namespace gzhost
