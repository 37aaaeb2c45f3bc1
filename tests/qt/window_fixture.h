// A window on a virtual clock, with the log and message boxes captured, in a
// fresh temporary program and data directory.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"
#include "support/test_host.h"

namespace gztest {

class VirtualClockWindowHost : public RecordingHost<gzhost::WindowHost> {
public:
    using RecordingHost::RecordingHost;

    uint32_t ClockMs() override { return now; }
    void SleepMs(uint32_t ms) override {
        Present();
        now += ms;
    }

    uint32_t now = 0;
};

// The largest difference of one colour channel between two pictures of the
// same size: the smooth scaling's rounding lets repaints differ by one level.
int LargestChannelDifference(const QImage& a, const QImage& b);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window at the picture's own size (scale 1).
    void ShowUnscaled();
    // Presses (and keeps down) the left button at a client point.
    void PressAt(platform::ClientPoint p);
    void ReleaseAt(platform::ClientPoint p);
    std::string ReadFile(const std::string& path) const;
    // What the screen shows of a part of the window (after pending paints).
    QImage OnScreen(const QWidget* part) const;
    // The key port and key event as the firmware reads them once every
    // input made so far has reached it (one tick each, without running the
    // firmware's tick).
    uint8_t PortNow();
    // Runs BODY with the window's real host in place of the recording one
    // (the fixture's window closed first), then puts the recording host back.
    void WithRealHost(const std::function<void(gzhost::WindowHost&)>& body);
    uint8_t EventNow();

    std::string dir;
    std::unique_ptr<VirtualClockWindowHost> host;
    std::unique_ptr<gzhost::GaugeWindow> window;
};

}  // namespace gztest
