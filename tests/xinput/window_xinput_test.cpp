// Real clicks and key strokes on the window, as a user makes them.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <vector>

#include "firmware/display/lcd.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "host/qt/face_view.h"
#include "platform/platform.h"
#include "xinput_fixture.h"

namespace gztest {
namespace {

// The key codes the main screen is handed, in place of its own handler.
std::vector<uint8_t> g_codes;
void RecordCode(uint8_t code) { g_codes.push_back(code); }

size_t Count(uint8_t code) {
    size_t n = 0;
    for (const uint8_t c : g_codes) n += c == code ? 1 : 0;
    return n;
}

QString Seconds(int ms) { return QString::number(ms / 1000.0, 'f', 3); }

// Press, hold for holdMs, release: one xdotool run.
QStringList Click(QStringList move, int holdMs) {
    return move << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << Seconds(holdMs)
                << QStringLiteral("mouseup") << QStringLiteral("1");
}

// Held 3.6 s the middle key switches the gauge off; a 150 ms tap switches it
// on again, and the tap's release, made while the splash holds the firmware,
// still reaches it: the main screen follows, not the menu that a middle key
// held on would open.
TEST_F(XInputTest, A150msClickPowersOnToTheMainScreen) {
    WaitForMainScreen();
    Xdotool(Click(MoveTo(kKeyMiddle), 3600));
    ASSERT_TRUE(RunUntil([] { return g_runtime.device_off == 1; }, 2000));
    RunFor(300);
    Xdotool(Click(MoveTo(kKeyMiddle), 150));
    ASSERT_TRUE(RunUntil([&] { return g_runtime.device_off == 0 && !window->Holding() && host->Input().Pending() == 0; }, 10000));
    // Long enough for a key still seen held to open the menu.
    RunFor(1500);
    EXPECT_EQ(g_runtime.device_off, 0);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(g_runtime.menu_open, 0);
}

// Clicks far shorter than a tick, with the mouse and with the keyboard,
// each reach the firmware as a press and a release.
TEST_F(XInputTest, ShortClicksAllCount) {
    WaitForMainScreen();
    g_codes.clear();
    g_runtime.ScreenTable[kScreenMain].key = RecordCode;
    for (const int holdMs : {0, 10, 20, 30}) {
        SCOPED_TRACE(holdMs);
        g_codes.clear();
        QStringList clicks = MoveTo(kKeyRight);
        for (int i = 0; i < 6; ++i) {
            clicks << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << Seconds(holdMs)
                   << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.12");
        }
        Xdotool(clicks);
        AllInputRead();
        EXPECT_EQ(Count(RightPressed), 6u);
    }
    g_codes.clear();
    Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("space"),
             QStringLiteral("space"), QStringLiteral("space"), QStringLiteral("space"), QStringLiteral("space")});
    AllInputRead();
    EXPECT_EQ(Count(BottomPressed), 5u);
    EXPECT_EQ(Count(BottomReleased), 5u);
}

// While the gauge reads a key as held the picture shows it pressed, by
// mouse and by keyboard, and as it was once let go.
TEST_F(XInputTest, AHeldKeyIsDrawnPressed) {
    WaitForMainScreen();
    const QRect area = KeyInWindow(kKeyLeft);
    const QImage before = Grab(area);
    Xdotool(MoveTo(kKeyLeft) << QStringLiteral("mousedown") << QStringLiteral("1"));
    RunFor(300);
    const QImage byMouse = Grab(area);
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("1"),
             QStringLiteral("1")});
    RunFor(300);
    EXPECT_EQ(Grab(area), before);
    Xdotool({QStringLiteral("keydown"), QStringLiteral("a")});
    RunFor(300);
    const QImage byKeyboard = Grab(area);
    Xdotool({QStringLiteral("keyup"), QStringLiteral("a")});
    RunFor(300);
    EXPECT_EQ(Grab(area), before);
    for (const QImage* pressed : {&byMouse, &byKeyboard}) {
        ASSERT_EQ(pressed->size(), before.size());
        // Sunk: most of the key's pixels change, and it is darker.
        int changed = 0;
        long long sumBefore = 0;
        long long sumPressed = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb a = before.pixel(x, y);
                const QRgb b = pressed->pixel(x, y);
                changed += a != b ? 1 : 0;
                sumBefore += qGray(a);
                sumPressed += qGray(b);
            }
        }
        EXPECT_GT(changed, before.width() * before.height() / 2);
        EXPECT_LT(sumPressed, sumBefore);
    }
}

// A click lands on the key drawn under the pointer. The key's place on the
// screen is found from the screen's own pixels (the key drawn sunk while
// its keyboard shortcut is held), not from the view's coordinate mapping,
// so a mapping that is wrong the same way in both directions still shows.
TEST_F(XInputTest, ClicksLandOnTheKeysAsDrawn) {
    WaitForMainScreen();
    g_runtime.ScreenTable[kScreenMain].key = RecordCode;
    struct Case {
        int key;
        const char* shortcut;
        uint8_t pressed;
        int outsideDy;  // towards a point beside the key that is no key
    };
    const Case cases[] = {{kKeyLeft, "a", LeftPressed, -1},
                          {kKeyMiddle, "s", MiddlePressed, -1},
                          {kKeyRight, "d", RightPressed, -1},
                          {kKeyBottom, "space", BottomPressed, 1}};
    gzhost::FaceView* view = window->View();
    // Where to look: the view below the gauge's display.
    const QPoint displayBottom = view->mapToGlobal(view->ClientToWidget(
        {platform::kPictureClientX, platform::kDisplayTop + platform::kDisplayHeight + platform::kPictureClientY}));
    const QRect search(view->mapToGlobal(QPoint(0, 0)).x(), displayBottom.y() + 2, view->width(),
                       view->mapToGlobal(QPoint(0, view->height())).y() - displayBottom.y() - 2);
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto grab = [&] {
        return screen->grabWindow(0, search.x(), search.y(), search.width(), search.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortcut);
        const QImage up = grab();
        Xdotool({QStringLiteral("keydown"), QString::fromLatin1(c.shortcut)});
        RunFor(300);
        const QImage down = grab();
        Xdotool({QStringLiteral("keyup"), QString::fromLatin1(c.shortcut)});
        AllInputRead();
        ASSERT_EQ(up.size(), down.size());
        QRect drawn;
        for (int y = 0; y < up.height(); ++y) {
            for (int x = 0; x < up.width(); ++x) {
                if (up.pixel(x, y) != down.pixel(x, y)) drawn |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(drawn.isEmpty()) << "holding the shortcut changed no pixel below the display";
        drawn.translate(search.topLeft());
        const QPoint centre = drawn.center();
        const QPoint beside(centre.x(), c.outsideDy < 0 ? drawn.top() - 8 : drawn.bottom() + 8);
        for (const QPoint& at : {centre, beside}) {
            g_codes.clear();
            Xdotool(Click({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, 10));
            AllInputRead();
            EXPECT_EQ(Count(c.pressed), at == centre ? 1u : 0u) << "click at " << at.x() << "," << at.y();
            if (at != centre) {
                EXPECT_TRUE(g_codes.empty());
            }
        }
    }
}

// While the firmware holds its thread for the splash, the window still
// runs: what the firmware showed before its hold is on the screen, and
// input made meanwhile is kept for the ticks after the hold.
TEST_F(XInputTest, TheSplashIsOnScreenDuringTheHold) {
    WaitForMainScreen();
    window->SetZoom(gzhost::Zoom::Actual);  // the display pixel for pixel
    RunFor(200);
    const QRect display(window->View()->mapTo(window.get(), window->View()->ClientToWidget(
                                                                 {platform::kDisplayLeft + platform::kPictureClientX,
                                                                  platform::kDisplayTop + platform::kPictureClientY})),
                        QSize(platform::kDisplayWidth, platform::kDisplayHeight));
    std::vector<uint32_t> presented;
    QImage onScreen;
    size_t pendingInHold = 0;
    bool sawHold = false;
    // Looks from inside the window's event loop, which must keep running.
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!window->Holding() || sawHold) return;
        sawHold = true;
        RunFor(300);
        presented = host->DisplayPixels();
        onScreen = Grab(display);
        // The power cycle put the firmware's own handler back.
        g_codes.clear();
        g_runtime.ScreenTable[kScreenMain].key = RecordCode;
        Xdotool(Click(MoveTo(kKeyRight), 20));
        pendingInHold = host->Input().Pending();
    });
    probe.start();
    window->PowerCycle();
    ASSERT_TRUE(RunUntil([&] { return sawHold && !window->Holding(); }, 10000));
    probe.stop();
    ASSERT_EQ(onScreen.size(), QSize(platform::kDisplayWidth, platform::kDisplayHeight));
    int differing = 0;
    for (int y = 0; y < onScreen.height(); ++y) {
        for (int x = 0; x < onScreen.width(); ++x) {
            const uint32_t want = presented[static_cast<size_t>(y) * platform::kDisplayWidth + x];
            differing += (onScreen.pixel(x, y) & 0xFFFFFF) != want ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GE(pendingInHold, 2u);  // at least the click's press and release
    EXPECT_TRUE(g_codes.empty());
    RunFor(300);
    EXPECT_EQ(host->Input().Pending(), 0u);
    EXPECT_EQ(Count(RightPressed), 1u);
}

}  // namespace
}  // namespace gztest
