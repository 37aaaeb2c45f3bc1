/*
 * Sets up and tears down the Qt window tests. Each test gets a temporary directory, a
 * virtual-clock host registered as the platform host, freshly reset firmware and host
 * configuration, and a gauge window whose own ticking is off so that tests run ticks themselves.
 * The helpers show the window at scale 1, press and release at client points, and feed pending
 * input through ticks before reading keys. Others grab the screen, read files and run a body
 * against a real host.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "firmware/firmware.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "host/config/config_file.h"
#include "host/qt/face_view.h"
#include "platform/platform.h"

namespace gztest {

// Walks only a's size, so b must be at least as large. Alpha is ignored; red 200 against 198 gives
// 2.
int LargestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}


void WindowTest::SetUp() {
    dir = MakeTempDir("gzqt");
    ASSERT_FALSE(dir.empty());
    gzhost::HostOptions options;
    options.dataDir = dir;
    options.programDir = dir;
    options.runtimeDir = dir;  // the window's stand link serves its socket here
    host = std::make_unique<VirtualClockWindowHost>(options);
    platform::SetHost(host.get());
    ResetFirmware();
    gzhost::ResetHostConfig();
    window = std::make_unique<gzhost::GaugeWindow>(*host);
    // With ticking off, nothing moves the firmware except a test's RunTimerTick.
    window->SetTicking(false);
}

// The window was built on *host, so it goes before the host. The platform host is cleared before
// the host is freed.
void WindowTest::TearDown() {
    window.reset();
    platform::SetHost(nullptr);
    host.reset();
    gzhost::ResetHostConfig();
    RemoveTempDir(dir);
}

void WindowTest::ShowUnscaled() {
    window->View()->SetPreferredScale(1.0);
    window->resize(window->sizeHint());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_DOUBLE_EQ(window->View()->Scale(), 1.0);
}

void WindowTest::PressAt(platform::ClientPoint p) {
    QTest::mousePress(window->View(), Qt::LeftButton, Qt::NoModifier, window->View()->ClientToWidget(p));
}

void WindowTest::ReleaseAt(platform::ClientPoint p) {
    QTest::mouseRelease(window->View(), Qt::LeftButton, Qt::NoModifier, window->View()->ClientToWidget(p));
}

// BeginTick runs until Input reports nothing pending, so ScanKeys sees every queued input.
uint8_t WindowTest::PortNow() {
    while (host->Input().Pending() > 0) host->BeginTick();
    return ScanKeys();
}

uint8_t WindowTest::EventNow() {
    while (host->Input().Pending() > 0) host->BeginTick();
    return ReadKeyEvent();
}

QImage WindowTest::OnScreen(const QWidget* part) const {
    QApplication::processEvents();
    // grabWindow takes window coordinates, so the part's origin is mapped into the window first.
    const QPoint at = part->mapTo(window.get(), QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), part->width(), part->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

std::string WindowTest::ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The window is destroyed and not rebuilt. Afterwards the fixture's host is the platform host
// again.
void WindowTest::WithRealHost(const std::function<void(gzhost::WindowHost&)>& body) {
    window.reset();
    gzhost::WindowHost real(host->Options());
    platform::SetHost(&real);
    body(real);
    platform::SetHost(host.get());
}

}  // namespace gztest
