// A held force key's repeats wait for the tick that takes the force, and
// the key's release before it drops them (repeats_for_tick.h): a window
// that finds repeats and the release queued together moves nothing after
// the release.
#include <QApplication>
#include <QKeyEvent>
#include <QSlider>

#include <chrono>
#include <vector>

#include "window_fixture.h"

namespace gztest {
namespace {

uint64_t SteadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

enum class Does { Press, Repeat, Release, RepeatRelease, Deactivate, Pause };

struct Event {
    Does does;
    Qt::Key key = Qt::Key_Up;
};

struct Case {
    const char* name;
    std::vector<Event> events;
    int beforeTick;  // slider positions moved once the events are handled
    int afterTick;   // and after the next tick
};

TEST_F(WindowTest, AForceKeysRepeatsWaitForTheTickAndItsReleaseDropsThem) {
    ShowUnscaled();
    QWidget* to = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get();
    auto send = [&](QEvent::Type type, Qt::Key key, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        event.setTimestamp(SteadyMs());  // fresh: handled as X sent it
        QApplication::sendEvent(to, &event);
    };
    const Case cases[] = {
        {"a fresh repeat waits for the tick", {{Does::Repeat}}, 0, 100},
        {"two repeats before one tick both count", {{Does::Repeat}, {Does::Repeat}}, 0, 200},
        {"the key's release before the tick drops its repeats",
         {{Does::Repeat}, {Does::Repeat}, {Does::Release}},
         0,
         0},
        {"X's repeat comes as a marked release and press: not a release",
         {{Does::Repeat}, {Does::RepeatRelease}, {Does::Repeat}},
         0,
         200},
        {"another key's release leaves them", {{Does::Repeat}, {Does::Release, Qt::Key_Down}}, 0, 100},
        {"the large step waits too", {{Does::Repeat, Qt::Key_PageUp}}, 0, 1000},
        {"a press acts at once, after the repeats before it",
         {{Does::Repeat, Qt::Key_PageUp}, {Does::Press, Qt::Key_Down}},
         900,
         900},
        {"the window losing the keyboard drops them", {{Does::Repeat}, {Does::Deactivate}}, 0, 0},
        {"paused, a repeat acts at once", {{Does::Pause}, {Does::Repeat}}, 100, 100},
        {"pausing lets the waiting ones act", {{Does::Repeat}, {Does::Pause}}, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetPaused(false);
        window->SetTicking(true);  // a tick within 50 ms, as the window runs
        window->Slider()->setValue(0);
        for (const Event& e : c.events) {
            switch (e.does) {
                case Does::Press: send(QEvent::KeyPress, e.key, false); break;
                case Does::Repeat: send(QEvent::KeyPress, e.key, true); break;
                case Does::Release: send(QEvent::KeyRelease, e.key, false); break;
                case Does::RepeatRelease: send(QEvent::KeyRelease, e.key, true); break;
                case Does::Deactivate: {
                    QEvent deactivate(QEvent::WindowDeactivate);
                    QApplication::sendEvent(window.get(), &deactivate);
                    break;
                }
                case Does::Pause: window->SetPaused(true); break;
            }
        }
        EXPECT_EQ(window->Slider()->value(), c.beforeTick);
        window->RunTimerTick();
        EXPECT_EQ(window->Slider()->value(), c.afterTick);
        EXPECT_EQ(host->SliderPosition(), c.afterTick);  // what the firmware reads
    }
}

}  // namespace
}  // namespace gztest
