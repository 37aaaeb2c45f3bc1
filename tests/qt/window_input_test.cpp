// The keys on the picture, by mouse and keyboard, at the picture's own size
// and scaled.
#include <QApplication>
#include <QTest>

#include <climits>

#include "firmware/runtime/keypad.h"
#include "host/qt/face_view.h"
#include "window_fixture.h"

namespace gztest {
namespace {

// One gauge key: its port bit, the event numbers for press and release, and the key code the press
// event converts to.
struct KeyCase {
    const char* name;
    int bit;
    uint8_t pressEvent;
    uint8_t pressCode;
    uint8_t releaseEvent;
};

// Indexed by port bit.
const KeyCase kKeys[] = {
    {"left", kKeyLeft, 7, LeftPressed, 8},
    {"middle", kKeyMiddle, 4, MiddlePressed, 5},
    {"right", kKeyRight, 1, RightPressed, 2},
    {"bottom", kKeyBottom, 10, BottomPressed, 11},
};

// The port is active low: every bit is high and the pressed key's bit is cleared, so bit 2 gives
// 0xFB.
uint8_t PortWith(int bit) { return static_cast<uint8_t>(0xFF & ~(1u << bit)); }

TEST_F(WindowTest, ClickAtEachKeysCentreGivesThatKeysEvents) {
    ShowUnscaled();
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        const platform::ClientPoint centre = KeyCentre(k.bit);
        PressAt(centre);
        EXPECT_EQ(PortNow(), PortWith(k.bit));
        const uint8_t press = EventNow();
        EXPECT_EQ(press, k.pressEvent);
        EXPECT_EQ(ToKeyCode(press), k.pressCode);
        ReleaseAt(centre);
        // After the release, every port bit is high again and the key's own release event follows.
        EXPECT_EQ(PortNow(), 0xFF);
        EXPECT_EQ(EventNow(), k.releaseEvent);
    }
}

TEST_F(WindowTest, PointsOnARegionsEdgesCountAndOneBeyondDoNot) {
    ShowUnscaled();
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        const KeyRegion& r = kKeyRegions[k.bit];
        // The corners at x + width and y + height are inside, so a region includes both of its far
        // edges.
        const platform::ClientPoint inside[] = {
            {r.x, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}, {r.x + r.width, r.y}};
        // Each point lies one pixel beyond a region edge, on the left, right, top or bottom.
        const platform::ClientPoint outside[] = {
            {r.x - 1, r.y}, {r.x + r.width + 1, r.y + r.height}, {r.x, r.y - 1}, {r.x, r.y + r.height + 1}};
        for (const auto& p : inside) {
            PressAt(p);
            EXPECT_EQ(PortNow(), PortWith(k.bit)) << p.x << "," << p.y;
            ReleaseAt(p);
        }
        for (const auto& p : outside) {
            PressAt(p);
            EXPECT_EQ(PortNow(), 0xFF) << p.x << "," << p.y;
            ReleaseAt(p);
        }
    }
    // This point is expected to lie in no key region: pressing there leaves the port at 0xFF.
    PressAt({485, 620});
    EXPECT_EQ(PortNow(), 0xFF);
    ReleaseAt({485, 620});
}

TEST_F(WindowTest, ButtonUpOverAKeyOrOtherButtonsPressNothing) {
    ShowUnscaled();
    const platform::ClientPoint centre = KeyCentre(kKeyMiddle);
    // Moving without a button leaves the key up, yet the host still tracks the cursor at the key's
    // centre.
    QTest::mouseMove(window->View(), window->View()->ClientToWidget(centre));
    EXPECT_EQ(PortNow(), 0xFF);
    EXPECT_EQ(host->CursorClientPos().x, centre.x);
    QTest::mousePress(window->View(), Qt::RightButton, Qt::NoModifier, window->View()->ClientToWidget(centre));
    EXPECT_EQ(PortNow(), 0xFF);
    QTest::mouseRelease(window->View(), Qt::RightButton, Qt::NoModifier, window->View()->ClientToWidget(centre));
}

TEST_F(WindowTest, DraggingOffAKeyReleasesIt) {
    ShowUnscaled();
    const platform::ClientPoint centre = KeyCentre(kKeyRight);
    PressAt(centre);
    EXPECT_EQ(PortNow(), PortWith(kKeyRight));
    // Moving 100 pixels up while the button stays down leaves the key's area, which releases the
    // key before any button release.
    QTest::mouseMove(window->View(), window->View()->ClientToWidget({centre.x, centre.y - 100}));
    EXPECT_EQ(PortNow(), 0xFF);
    ReleaseAt({centre.x, centre.y - 100});
}

// A scaled picture keeps its key areas: along a line through each key's
// centre, the widget pixels that press the key form one run whose ends are
// where the scaled region's edges fall.
TEST_F(WindowTest, ScaledWindowMapsClicksToTheSameKeyAreas) {
    // Fitting into 1366 by 738 shrinks the picture, which the next asserts hold between 0.5 and
    // 0.8.
    window->FitTo(QSize(1366, 738));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    gzhost::FaceView* view = window->View();
    const double s = view->Scale();
    ASSERT_LT(s, 0.8);
    ASSERT_GT(s, 0.5);
    const QRectF picture = view->PictureRect();
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        const KeyRegion& r = kKeyRegions[k.bit];
        PressAt(KeyCentre(k.bit));
        EXPECT_EQ(PortNow(), PortWith(k.bit));
        ReleaseAt(KeyCentre(k.bit));

        const QPoint c = view->ClientToWidget(KeyCentre(k.bit));
        // Scans widget pixels along one line through the key's centre, pressing and releasing at
        // each, and returns the first and last pixels that pressed the key.
        const auto run = [&](bool horizontal) {
            int first = INT_MAX;
            int last = INT_MIN;
            const int from = horizontal ? c.x() : c.y();
            // The scan reaches past the scaled region by 6 pixels on each side; a width of 80 at
            // scale 0.6 scans 54 pixels each way.
            const int span = static_cast<int>((horizontal ? r.width : r.height) * s) + 6;
            for (int v = from - span; v <= from + span; ++v) {
                const QPoint at = horizontal ? QPoint(v, c.y()) : QPoint(c.x(), v);
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
                const bool down = PortNow() == PortWith(k.bit);
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
                if (down) {
                    // Any pressed pixel after the first must directly follow the last one; a gap
                    // would split the key's area.
                    if (first != INT_MAX) {
                        EXPECT_EQ(v, last + 1) << "the key's pixels are not one run";
                    }
                    first = std::min(first, v);
                    last = v;
                }
            }
            return std::pair{first, last};
        };
        const auto [left, right] = run(true);
        EXPECT_NEAR(left, picture.x() + (r.x - platform::kPictureClientX) * s, 1.0);
        // The region includes x + width, so its exclusive end is x + width + 1; both ends go from
        // client to widget pixels through the picture's origin and the scale, within one pixel for
        // rounding.
        EXPECT_NEAR(right + 1, picture.x() + (r.x + r.width + 1 - platform::kPictureClientX) * s, 1.0);
        const auto [top, bottom] = run(false);
        EXPECT_NEAR(top, picture.y() + (r.y - platform::kPictureClientY) * s, 1.0);
        EXPECT_NEAR(bottom + 1, picture.y() + (r.y + r.height + 1 - platform::kPictureClientY) * s, 1.0);
    }
}

struct ShortcutCase {
    Qt::Key key;
    int bit;
};

TEST_F(WindowTest, KeyboardShortcutHoldsTheGaugeKeyWhileHeld) {
    ShowUnscaled();
    // Left, middle and right each have a letter and a second key; the bottom key has Space only.
    const ShortcutCase cases[] = {
        {Qt::Key_A, kKeyLeft},     {Qt::Key_Left, kKeyLeft},    {Qt::Key_S, kKeyMiddle},
        {Qt::Key_Return, kKeyMiddle}, {Qt::Key_D, kKeyRight},   {Qt::Key_Right, kKeyRight},
        {Qt::Key_Space, kKeyBottom},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QTest::keyPress(window.get(), c.key);
        EXPECT_EQ(PortNow(), PortWith(c.bit));
        EXPECT_EQ(ToKeyCode(EventNow()), kKeys[c.bit].pressCode);
        QTest::keyRelease(window.get(), c.key);
        EXPECT_EQ(PortNow(), 0xFF);
        // The release's event is read so that it has reached the firmware before the next key is
        // pressed.
        EventNow();
    }
}

TEST_F(WindowTest, LosingTheFocusLetsTheKeyboardKeyGo) {
    ShowUnscaled();
    QTest::keyPress(window.get(), Qt::Key_Space);
    ASSERT_EQ(PortNow(), PortWith(kKeyBottom));
    // Deactivation comes with no key release, yet the held bottom key must still be let go.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    EXPECT_EQ(PortNow(), 0xFF);
}

}  // namespace
}  // namespace gztest
