// A force key's repeats that waited behind a busy window are not acted on,
// so nothing moves the force after the key's release (stale_repeats.h).
#include <QApplication>
#include <QKeyEvent>
#include <QSlider>

#include <chrono>

#include "host/qt/stale_repeats.h"
#include "window_fixture.h"

namespace gztest {
namespace {

TEST(StaleRepeats, AnEventThatWaitedLongerThanFreshIsStale) {
    struct Step {
        uint64_t eventMs;
        int64_t nowMs;
        bool waited;
    };
    // The X server's clock runs 1,000,000 ms behind the window's here.
    const Step steps[] = {
        {5000, 1'005'000, false},   // the first sets the offset
        {5040, 1'005'060, false},   // 20 ms on the way
        {5080, 1'005'230, false},   // 150 ms: still fresh
        {5120, 1'005'271, true},    // 151 ms
        {5160, 1'006'000, true},    // a second behind
        {6000, 1'005'990, false},   // handled sooner than any before: the new offset
        {6040, 1'006'020, false},   // 0 ms against it
        {6080, 1'006'231, true},    // 161 ms against it
        {0, 1'009'000, false},      // no time: never stale
        {4'000'000, 1'010'000, false},  // the server's clock jumped: a new offset
        {4'000'040, 1'010'100, false},
        {4'000'080, 1'010'300, true},
    };
    gzhost::StaleRepeats repeats;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.eventMs);
        EXPECT_EQ(repeats.Waited(s.eventMs, s.nowMs), s.waited);
    }
}

uint64_t SteadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Sends a key press to the window as X delivers it, with its time.
void PressKey(QWidget* to, Qt::Key key, bool repeat, uint64_t timestamp) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    press.setTimestamp(timestamp);
    QApplication::sendEvent(to, &press);
}

TEST_F(WindowTest, AForceKeysRepeatThatWaitedDoesNotMoveTheForce) {
    ShowUnscaled();
    QWidget* to = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get();
    const int start = window->Slider()->value();
    PressKey(to, Qt::Key_Up, false, SteadyMs());  // the press, handled at once
    const int afterPress = window->Slider()->value();
    ASSERT_GT(afterPress, start);
    PressKey(to, Qt::Key_Up, true, SteadyMs() - 10);
    const int afterFresh = window->Slider()->value();
    EXPECT_GT(afterFresh, afterPress);
    // Repeats made a second ago, that waited behind a busy window.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
        PressKey(to, key, true, SteadyMs() - 1000);
        EXPECT_EQ(window->Slider()->value(), afterFresh) << key;
    }
    // A press (not a repeat) counts however late it comes.
    PressKey(to, Qt::Key_Down, false, SteadyMs() - 1000);
    EXPECT_EQ(window->Slider()->value(), afterPress);
}

}  // namespace
}  // namespace gztest
