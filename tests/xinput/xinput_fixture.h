// A real window (real clock, real event loop) on an X server, and real X
// input sent to it with xdotool.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"

namespace gztest {

// Why the X input tests cannot run here; empty when they can.
std::string& XInputSkipReason();

class XInputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs xdotool with args and the window's events until it is done.
    void Xdotool(const QStringList& args);
    // Runs the window's events for ms.
    void RunFor(int ms);
    // Runs the window's events until done() or ms have passed.
    bool RunUntil(const std::function<bool()>& done, int ms);
    // Runs until the firmware has read every input made, and one tick more.
    void AllInputRead();
    // Waits for the first power-on to end on the main screen.
    void WaitForMainScreen();
    // Runs start() and then the window until the gauge's clock has passed
    // untilMs and nothing holds the firmware, at ten times the wall clock:
    // for waiting out a three-second splash, during which nothing else
    // runs. The clock is back at real time when it returns.
    bool RunFastUntilTick(uint32_t untilMs, const std::function<void()>& start = {});
    // The screen position of a gauge key's centre (port bit).
    QPoint KeyOnScreen(int key) const;
    // Pixels as the X server shows them, in window coordinates.
    QImage Grab(const QRect& rect) const;
    // A key's area on the picture, in window coordinates.
    QRect KeyInWindow(int key) const;
    // xdotool arguments that move the pointer to a key.
    QStringList MoveTo(int key) const;

    std::string dir;
    std::unique_ptr<gzhost::WindowHost> host;
    std::unique_ptr<gzhost::GaugeWindow> window;
};

}  // namespace gztest
