/*
 * Gives each X input test a fresh temporary directory, a WindowHost installed as the platform
 * host, reset firmware and host config, and a shown, focused GaugeWindow; TearDown undoes these in
 * reverse order. Tests drive the window by running xdotool as a child process while RunUntil keeps
 * the Qt event loop turning, so the window handles the X events as they arrive. Helpers turn a
 * gauge key's region into a screen point for xdotool or a window rectangle, and Grab reads pixels
 * back from the screen. RunFastUntilTick raises the window's speed only for the wait and sets it
 * back to 1.0 afterwards.
 */
#include "xinput_fixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <filesystem>

#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "host/config/config_file.h"
#include "host/qt/face_view.h"
#include "host/qt/key_look.h"
#include "platform/platform.h"

namespace gztest {

// A function-local static, so every test shares one reason; SetUp skips each test while it is
// non-empty.
std::string& XInputSkipReason() {
    static std::string reason;
    return reason;
}

void XInputTest::SetUp() {
    if (!XInputSkipReason().empty()) GTEST_SKIP() << XInputSkipReason();
    // mkdtemp replaces the trailing XXXXXX in place, so after the call the pattern buffer holds
    // the path of the created directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "gzx.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    gzhost::HostOptions options;
    options.dataDir = dir;
    options.programDir = dir;
    options.runtimeDir = dir;
    host = std::make_unique<gzhost::WindowHost>(options);
    // TearDown clears this only after the window is destroyed, so the window never outlives the
    // host it was built on.
    platform::SetHost(host.get());
    ResetFirmware();
    gzhost::ResetHostConfig();
    window = std::make_unique<gzhost::GaugeWindow>(*host);
    // The first power-on's splash at ten times the clock's speed: every test
    // begins with WaitForMainScreen, which puts the clock back to real time.
    window->SetSpeed(10.0);
    window->FitTo(QGuiApplication::primaryScreen()->availableGeometry().size());
    // Placed at the screen origin and sized to the available area, so key centres mapped to global
    // coordinates land on visible pixels for xdotool.
    window->move(0, 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    // With --sync, xdotool waits until the focus has arrived, so the keystrokes and clicks that
    // follow go to this window.
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
}

void XInputTest::TearDown() {
    if (window) {
        // Nothing may stay pressed for the next test's window.
        Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        window->close();
    }
    // The window goes before the host, since it was constructed with a reference to it.
    window.reset();
    platform::SetHost(nullptr);
    host.reset();
    gzhost::ResetHostConfig();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

void XInputTest::Xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(p.waitForStarted(5000));
    // The window goes on running while xdotool types and clicks.
    ASSERT_TRUE(RunUntil([&] { return p.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

void XInputTest::RunFor(int ms) { QTest::qWait(ms); }

bool XInputTest::RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        // The time is checked only after done() has failed, so a condition already true returns
        // true even when ms is 0; otherwise it is polled every 5 ms.
        if (elapsed.elapsed() > ms) return false;
        QTest::qWait(5);
    }
    return true;
}

void XInputTest::AllInputRead() {
    RunFor(100);  // the last events on their way from the X server
    // Waits for the host's count of unread input to reach zero, then 150 ms more so the firmware
    // acts on what it last read.
    ASSERT_TRUE(RunUntil([&] { return host->Input().Pending() == 0; }, 10000));
    RunFor(150);
}

bool XInputTest::RunFastUntilTick(uint32_t untilMs, const std::function<void()>& start) {
    window->SetSpeed(10.0);
    if (start) start();
    // Both must hold: the gauge clock past untilMs and Holding() false; the 15 s limit is
    // wall-clock time, not gauge time.
    const bool passed = RunUntil([&] { return host->TickCountMs() > untilMs && !window->Holding(); }, 15000);
    window->SetSpeed(1.0);
    return passed;
}

void XInputTest::WaitForMainScreen() {
    // 3300 ms of gauge time, which at ten times speed passes in roughly a third of a second of
    // wall time.
    ASSERT_TRUE(RunFastUntilTick(3300));
    RunFor(200);
    ASSERT_EQ(g_runtime.ScreenState, kScreenMain);
    ASSERT_EQ(g_runtime.device_off, 0);
}

QPoint XInputTest::KeyOnScreen(int key) const {
    const KeyRegion& r = kKeyRegions[key];
    // Integer halves pick the centre: a region at x 10 with width 21 gives 10 + 10 = 20.
    const QPoint widget = window->View()->ClientToWidget({r.x + r.width / 2, r.y + r.height / 2});
    return window->View()->mapToGlobal(widget);
}

QStringList XInputTest::MoveTo(int key) const {
    const QPoint p = KeyOnScreen(key);
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

QRect XInputTest::KeyInWindow(int key) const {
    const QRect picture = gzhost::KeyPictureRect(key);
    const QRectF target = window->View()->PictureRect();
    const double s = window->View()->Scale();
    // Picture coordinates are scaled and offset into the view: picture x 40, target x 5 and scale
    // 1.5 give 65; toAlignedRect rounds outward to whole pixels.
    const QRect inView = QRectF(target.x() + picture.x() * s, target.y() + picture.y() * s, picture.width() * s,
                                picture.height() * s)
                             .toAlignedRect();
    // mapTo turns the view's position into window coordinates, the frame Grab expects.
    return QRect(window->View()->mapTo(window.get(), inView.topLeft()), inView.size());
}

QImage XInputTest::Grab(const QRect& rect) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = window->mapToGlobal(rect.topLeft());
    // grabWindow with id 0 reads the whole screen at global coordinates, so whatever is on top
    // there is what gets captured; RGB32 gives one fixed pixel format for comparisons.
    return screen->grabWindow(0, origin.x(), origin.y(), rect.width(), rect.height()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

}  // namespace gztest
