// Live control of the window: the control server's lines run on the
// window's thread between ticks, as a scenario's would, each answered.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

namespace gzhost {

class ControlServer;
class GaugeWindow;
class WindowHost;

class WindowControl : public QObject {
public:
    WindowControl(std::unique_ptr<ControlServer> server, GaugeWindow& window, WindowHost& host);
    ~WindowControl() override;

private:
    void Serve();

    std::unique_ptr<ControlServer> server_;
    GaugeWindow& window_;
    WindowHost& host_;
    QTimer timer_;
    bool running_ = false;  // a line runs (its wait turns the event loop)
};

}  // namespace gzhost
