// Off and on from every screen in the window, with real X input: the middle
// key held 3.6 s where a key can switch the gauge off, Gauge -> Power cycle
// (through the menu bar's keys) where none can. The gauge must come back as
// a power-on by the same menu item leaves it (same screen, no flag left
// from before) and live: the force moves the reading on the X server's
// pixels.
#include <QComboBox>
#include <QImage>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/info_screen.h"
#include "firmware/stand/stand_messages.h"
#include "host/qt/face_view.h"
#include "platform/platform.h"
#include "xinput_fixture.h"

namespace gztest {
namespace {

enum class Off { HeldKey, PowerCycleMenu };

struct OffOnCase {
    const char* name;
    std::function<void(SettingsRecord&)> settings;
    bool gzb;
    std::vector<int> setupKeys;  // in both runs, after a force of 10 N
    std::vector<int> keys;       // the way to the screen
    bool startTest;              // the way starts a stand test (stream messages around START)
    float wayForce;              // the force at the end of the way (the average's start), 0 none
    int screen;                  // where the way ends
    Off off;
};

void LoadTest(SettingsRecord& s) {
    s.test_mode = kTestModeLoad;
    s.target_load = 50.0f;
    s.softkey1_action = kActionStartStop;
    s.softkey2_action = kActionReturn;
}

void Average(SettingsRecord& s) {
    s.mode = kModeAverage;
    s.average_start_force = 20.0f;
    s.cof_initial_delay = 2;
    s.average_duration = 5;
}

void SaveAndStats(SettingsRecord& s) {
    s.softkey1_action = kActionSave;
    s.softkey2_action = kActionStats;
}

void Defaults(SettingsRecord&) {}

const std::vector<int> kToSettings = {kKeyMiddle, kKeyBottom, kKeyBottom, kKeyBottom, kKeyBottom,
                                      kKeyBottom, kKeyBottom, kKeyRight};

std::vector<int> Then(std::vector<int> a, std::initializer_list<int> b) {
    a.insert(a.end(), b);
    return a;
}

const std::vector<int> kToAbout = Then(kToSettings, {kKeyBottom, kKeyBottom, kKeyBottom, kKeyRight});

const OffOnCase kCases[] = {
    {"main", Defaults, false, {}, {}, false, 0, kScreenMain, Off::HeldKey},
    {"menu", Defaults, false, {}, {kKeyMiddle, kKeyBottom}, false, 0, kScreenMenu, Off::HeldKey},
    {"editor", Defaults, false, {}, Then(kToSettings, {kKeyBottom, kKeyBottom, kKeyRight}), false, 0, kScreenEditor,
     Off::PowerCycleMenu},
    {"memory", SaveAndStats, false, {kKeyLeft}, {kKeyRight, kKeyBottom}, false, 0, kScreenMemory, Off::PowerCycleMenu},
    {"test stopped", LoadTest, false, {}, {}, false, 0, kScreenTest, Off::HeldKey},
    {"test running", LoadTest, false, {}, {kKeyLeft}, true, 0, kScreenTest, Off::HeldKey},
    {"average", Average, false, {}, {kKeyBottom}, false, 25, kScreenMain, Off::HeldKey},
    {"info about", Defaults, false, {}, Then(kToAbout, {kKeyRight}), false, 0, kScreenInfo, Off::HeldKey},
    {"info bluetooth", Defaults, true, {}, Then(kToAbout, {kKeyBottom, kKeyRight}), false, 0, kScreenInfo,
     Off::HeldKey},
};

// What a power-on sets afresh, whatever the screen was.
struct Flags {
    int32_t screen, testState, infoPage;
    uint8_t deviceOff, menuOpen, modal, flip, average, overload;
    bool deleteLabel, blink, locked;
    int32_t memoryCount;
    bool operator==(const Flags&) const = default;
};

Flags FlagsNow() {
    const FirmwareSnapshot s = TakeSnapshot();
    return {s.screen, s.testState, s.infoPage, s.poweredOff, s.menuOpen, s.modalScreenOpen,
            s.displayFlipped, s.averageState, s.overloadActive, s.deleteLabelShown, s.blinkActive,
            s.passwordLocked, s.memoryCount};
}

std::string Describe(const Flags& f) {
    return "screen " + std::to_string(f.screen) + ", test " + std::to_string(f.testState) + ", info " +
           std::to_string(f.infoPage) + ", off " + std::to_string(f.deviceOff) + ", menu " +
           std::to_string(f.menuOpen) + ", modal " + std::to_string(f.modal) + ", flip " + std::to_string(f.flip) +
           ", average " + std::to_string(f.average) + ", overload " + std::to_string(f.overload) + ", delete " +
           std::to_string(f.deleteLabel) + ", blink " + std::to_string(f.blink) + ", locked " +
           std::to_string(f.locked) + ", readings " + std::to_string(f.memoryCount);
}

void Stream(float force, float travel) {
    StreamMessage m;
    m.kind = kStandMessageKind;
    m.force = force;
    m.travel = travel;
    m.status = kStatusReadyBits;
    DeliverStreamMessage(&m, sizeof m, true);
}

class XInputOffAndOn : public XInputTest, public ::testing::WithParamInterface<OffOnCase> {
protected:
    // Short presses on the gauge's keys, one xdotool run.
    void Keys(const std::vector<int>& keys) {
        if (keys.empty()) return;
        QStringList args;
        for (const int key : keys) {
            args << MoveTo(key) << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                 << QStringLiteral("0.15") << QStringLiteral("mouseup") << QStringLiteral("1")
                 << QStringLiteral("sleep") << QStringLiteral("0.25");
        }
        Xdotool(args);
        AllInputRead();
    }
    void Hold(int key, int ms) {
        Xdotool(MoveTo(key) << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                            << QString::number(ms / 1000.0, 'f', 3) << QStringLiteral("mouseup")
                            << QStringLiteral("1"));
    }
    // A power-on started by `start`, its splash waited out fast; the clock
    // is back to real time before the stand's one-second watch could miss
    // a message.
    void PowerOnBy(const std::function<void()>& start) {
        ASSERT_TRUE(RunFastUntilTick(host->TickCountMs() + 3050, start));
        RunFor(300);
    }
    // Gauge -> Power cycle, by the menu bar's keys.
    void PowerCycleByMenu() {
        PowerOnBy([&] {
            Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                     QStringLiteral("alt+g"), QStringLiteral("p")});
        });
    }
    void Force(float newtons) {
        window->SetSliderPosition(SliderPositionForForce(static_cast<float>(newtons)));
        RunFor(300);
    }
    // The display as the X server shows it.
    QImage Display() {
        const QRectF target = window->View()->PictureRect();
        const double s = window->View()->Scale();
        const QRect inView = QRectF(target.x() + platform::kDisplayLeft * s, target.y() + platform::kDisplayTop * s,
                                    platform::kDisplayWidth * s, platform::kDisplayHeight * s)
                                 .toAlignedRect();
        return Grab(QRect(window->View()->mapTo(window.get(), inView.topLeft()), inView.size()));
    }
};

TEST_P(XInputOffAndOn, ComesBackAsAPowerOnLeavesIt) {
    const OffOnCase& c = GetParam();
    WaitForMainScreen();
    SetDefaults(ResolutionNewtons());
    c.settings(g_runtime.settings);
    SaveSettings();
    std::remove((dir + "/" + kMemoryFileName).c_str());
    if (c.gzb != (window->ModelList()->currentIndex() == 1)) {
        window->ModelList()->setCurrentIndex(c.gzb ? 1 : 0);
        emit window->ModelList()->activated(c.gzb ? 1 : 0);
    }
    // A power-on from these settings and readings: what every case must
    // come back to.
    PowerCycleByMenu();
    Stream(0.0f, 0.0f);
    Force(10);
    Keys(c.setupKeys);
    Force(0);
    PowerCycleByMenu();
    Stream(0.0f, 0.0f);
    Force(0);
    const Flags fresh = FlagsNow();

    if (c.startTest) Stream(0.0f, 0.0f);
    Keys(c.keys);
    if (c.startTest) {
        Stream(5.0f, 0.5f);
        RunFor(100);
    }
    if (c.wayForce != 0) {
        Force(c.wayForce);
        RunFor(1000);
    }
    ASSERT_EQ(g_runtime.ScreenState, c.screen);
    const FirmwareSnapshot there = TakeSnapshot();
    EXPECT_EQ(there.testState, c.startTest ? 0 : there.testState);
    EXPECT_EQ(there.averageState, c.wayForce != 0 ? 3 : there.averageState);

    if (c.off == Off::HeldKey) {
        Hold(kKeyMiddle, 3600);
        ASSERT_TRUE(RunUntil([] { return g_runtime.device_off == 1; }, 3000));
        RunFor(300);
        PowerOnBy([&] { Hold(kKeyMiddle, 150); });
    } else {
        PowerCycleByMenu();
    }
    Stream(0.0f, 0.0f);
    Force(0);
    const Flags back = FlagsNow();
    EXPECT_EQ(back, fresh) << "after off and on: " << Describe(back) << "\nafter a power-on: " << Describe(fresh);

    // Live: the force (the stand's on the test screen) moves the reading.
    const bool stand = g_runtime.settings.test_mode != kTestModeOff;
    const bool average = g_runtime.settings.mode == kModeAverage;
    if (average) Keys({kKeyBottom});
    const auto apply = [&](float newtons) {
        if (stand) {
            Stream(newtons, newtons / 10);
            RunFor(200);
        } else {
            Force(newtons);
        }
        if (average) RunFor(3000);
    };
    apply(10);
    const float at10 = TakeSnapshot().force.net;
    const QImage shown10 = Display();
    apply(25);
    const float at25 = TakeSnapshot().force.net;
    EXPECT_NEAR(at10, 10.0f, 0.2f);
    EXPECT_NEAR(at25, 25.0f, 0.2f);
    EXPECT_NE(Display(), shown10) << "the display did not change with the force";
    Force(0);
}

// Named by screen, so that CTest can run them in groups side by side.
INSTANTIATE_TEST_SUITE_P(EveryScreen, XInputOffAndOn, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OffOnCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace gztest
