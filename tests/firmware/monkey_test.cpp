// The monkey: an hour of random use on the virtual clock from each screen
// (short and long key presses, the force slider, the capacity and model
// lists, stand stream messages, a repaint of the bare picture), with fixed
// seeds so that a failure repeats.
// After every 50 ms tick the gauge must still be sound: a screen state in the
// table, nothing drawn outside the display, no more readings than the model
// holds, and every reading it holds also in "Memorydata.bin".
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace gztest {
namespace {

constexpr int kTicksPerHour = 72000;  // of 50 ms

// The test host without the records that would grow for an hour, and with
// every reported rectangle checked against the display area.
class MonkeyHost : public TestHost {
public:
    using TestHost::TestHost;

    void LogWrite(const char*) override {}
    void LogWrite(const char16_t*) override {}
    void SendStandCommand(const void*, size_t) override {}
    void FaceChanged(const platform::FaceRect* rects, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) {
            const platform::FaceRect& r = rects[i];
            const bool inside = r.width > 0 && r.height > 0 && r.x >= platform::kDisplayLeft &&
                                r.y >= platform::kDisplayTop &&
                                r.x + r.width <= platform::kDisplayLeft + platform::kDisplayWidth &&
                                r.y + r.height <= platform::kDisplayTop + platform::kDisplayHeight;
            if (!inside) badRects.push_back(r);
        }
    }

    std::vector<platform::FaceRect> badRects;
};

struct Start {
    const char* name;
    int32_t screen;  // where the monkey starts
    bool average;    // the main screen in AVERAGE mode
    unsigned seed;
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name << " seed " << start.seed; }

class MonkeyTest : public ::testing::TestWithParam<Start> {
protected:
    void SetUp() override {
        dataDir = MakeMemoryTempDir("gzmonkey");
        ASSERT_FALSE(dataDir.empty());
        gzhost::HostOptions options;
        options.dataDir = dataDir;
        host = std::make_unique<MonkeyHost>(options);
        platform::SetHost(host.get());
        ResetFirmware();
        SelectCapacityRow(5);
        SelectModel(0);
    }
    void TearDown() override {
        platform::SetHost(nullptr);
        host.reset();
        RemoveTempDir(dataDir);
    }

    std::vector<uint8_t> ReadFile(const char* name) const {
        std::vector<uint8_t> bytes(4096);
        const long n = host->ReadDataFile(name, bytes.data(), bytes.size());
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return bytes;
    }

    // The settings (and readings) the start needs, in the files, before the
    // first power-on.
    void WriteStartFiles(int32_t screen, bool average) {
        SetDefaults(ResolutionNewtons());
        SettingsRecord& s = g_runtime.settings;
        s.softkey1_action = kActionSave;
        s.softkey2_action = kActionStats;
        if (average) s.mode = kModeAverage;
        if (screen == kScreenTest) {
            s.test_mode = kTestModeLoad;
            s.softkey1_action = kActionStartStop;
            s.softkey2_action = kActionReturn;
        }
        if (screen == kScreenMemory) {
            for (int i = 0; i < 12; ++i) {
                g_runtime.memory[i] = MemoryRecord{static_cast<float>(i * 7 - 30), static_cast<float>(i), uint32_t(i % 3)};
            }
            s.memory_count = 12;
            ASSERT_EQ(host->WriteDataFile(kMemoryFileName, g_runtime.memory, sizeof g_runtime.memory),
                      platform::SaveResult::Ok);
        }
        ASSERT_EQ(host->WriteDataFile(kSettingsFileName, &s, sizeof s), platform::SaveResult::Ok);
        ResetFirmware();
        SelectCapacityRow(5);
        SelectModel(0);
    }

    void Press(int key) {
        const platform::ClientPoint p = KeyCentre(key);
        host->SetCursor(p.x, p.y);
        host->SetButton(true);
    }
    void Release() {
        host->SetButton(false);
        host->SetCursor(-1000, -1000);
    }
    void Click(int key) {
        Press(key);
        host->Advance(100);
        Release();
        host->Advance(50);
    }

    // The frame of picture pixels around the display, as loaded.
    bool FrameUntouched() {
        const int32_t left = platform::kDisplayLeft - 1;
        const int32_t right = platform::kDisplayLeft + platform::kDisplayWidth;
        const int32_t top = platform::kDisplayTop - 1;
        const int32_t bottom = platform::kDisplayTop + platform::kDisplayHeight;
        const auto same = [&](int32_t x, int32_t y) { return host->GetFacePixel(x, y) == host->PictureOwnPixel(x, y); };
        for (int32_t x = left; x <= right; ++x) {
            if (!same(x, top) || !same(x, bottom)) return false;
        }
        for (int32_t y = top; y <= bottom; ++y) {
            if (!same(left, y) || !same(right, y)) return false;
        }
        return true;
    }

    // Every face pixel outside the display, as loaded.
    long PixelsChangedOutsideDisplay() {
        long changed = 0;
        for (int32_t y = 0; y < platform::kFaceHeight; ++y) {
            for (int32_t x = 0; x < platform::kFaceWidth; ++x) {
                const bool inDisplay = x >= platform::kDisplayLeft && x < platform::kDisplayLeft + platform::kDisplayWidth &&
                                       y >= platform::kDisplayTop && y < platform::kDisplayTop + platform::kDisplayHeight;
                if (!inDisplay && host->GetFacePixel(x, y) != host->PictureOwnPixel(x, y)) ++changed;
            }
        }
        return changed;
    }

    // What must hold after every tick; the first broken rule, or empty.
    std::string Broken() {
        const FirmwareSnapshot s = TakeSnapshot();
        if (s.screen < 0 || s.screen > kScreenInfo) return "screen state " + std::to_string(s.screen);
        if (!host->badRects.empty()) {
            const platform::FaceRect& r = host->badRects.front();
            return "drew outside the display: " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                   std::to_string(r.width) + "x" + std::to_string(r.height);
        }
        if (!FrameUntouched()) return "a pixel around the display changed";
        const int capacity = s.model == 0 ? kMemorySlotsGZA : kMemorySlotsGZB;
        if (s.memoryCount < 0 || s.memoryCount > capacity) return "memory count " + std::to_string(s.memoryCount);
        if (s.settings.memory_count < 0 || s.settings.memory_count > kMemorySlotsGZA) {
            return "memory_count " + std::to_string(s.settings.memory_count);
        }
        const std::vector<uint8_t> file = ReadFile(kMemoryFileName);
        if (s.memoryCount > 0 && file.size() < s.memoryCount * sizeof(MemoryRecord)) return "Memorydata.bin is short";
        for (int i = 0; i < s.memoryCount; ++i) {
            if (std::memcmp(file.data() + i * sizeof(MemoryRecord), &s.memory[i], sizeof(MemoryRecord)) != 0) {
                return "reading " + std::to_string(i) + " differs from Memorydata.bin";
            }
        }
        return {};
    }

    std::string dataDir;
    std::unique_ptr<MonkeyHost> host;
};

TEST_P(MonkeyTest, AnHourOfRandomUseKeepsTheGaugeSound) {
    const Start start = GetParam();
    WriteStartFiles(start.screen, start.average);
    host->Advance(3100);  // power-on and its splash
    if (start.screen == kScreenMenu) Click(kKeyMiddle);
    if (start.screen == kScreenMemory) Click(kKeyRight);
    ASSERT_EQ(TakeSnapshot().screen, start.screen);
    if (start.average) {
        ASSERT_EQ(g_runtime.settings.mode, kModeAverage);
    }

    std::mt19937 random(start.seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int heldTicks = 0;  // of the key now down
    int visited[8] = {};  // ticks on each screen state
    int presses = 0, longHolds = 0, offTimes = 0, streams = 0;
    for (int tick = 0; tick < kTicksPerHour; ++tick) {
        if (heldTicks > 0 && --heldTicks == 0) Release();
        if (heldTicks == 0 && chance(0.08)) {
            Press(pick(0, kKeyCount - 1));
            // Mostly short presses; some held past the 500 ms hold time, some
            // past the 3 s that switch the gauge off.
            heldTicks = chance(0.85) ? pick(1, 3) : pick(10, 70);
            ++presses;
            longHolds += heldTicks >= 10 ? 1 : 0;
        }
        if (chance(0.05)) host->SetSlider(chance(0.2) ? 5 : pick(platform::kSliderMin, platform::kSliderMax));
        if (chance(0.002)) SelectCapacityRow(pick(0, 7));
        if (chance(0.001)) SelectModel(pick(0, 1));
        // Now and then the window system repaints the bare picture: power-on.
        if (chance(0.0005)) {
            host->RepaintPicture();
            host->badRects.clear();  // the host's own repaint of the whole face
        }
        if (chance(0.01)) {
            static constexpr uint32_t kLimits[] = {0, 0, 0, kLimitLoad, kLimitDistComp, kLimitDistTens, kLimitBreak};
            StreamMessage m;
            m.kind = kStandMessageKind;
            m.force = static_cast<float>(pick(-12000, 12000)) / 10.0f;
            m.travel = static_cast<float>(pick(-2000, 2000)) / 10.0f;
            m.status = chance(0.9) ? kStatusReadyBits : static_cast<uint32_t>(random());
            m.limit = kLimits[pick(0, 6)];
            streams += DeliverStreamMessage(&m, chance(0.9) ? sizeof m : static_cast<size_t>(pick(0, 63)), true) ? 1 : 0;
        }
        host->Advance(50);
        offTimes += g_runtime.device_off ? 1 : 0;
        if (!g_runtime.device_off) visited[g_runtime.ScreenState & 7] += 1;
        const std::string broken = Broken();
        ASSERT_TRUE(broken.empty()) << start.name << " seed " << start.seed << ", tick " << tick << ": " << broken;
    }
    EXPECT_EQ(PixelsChangedOutsideDisplay(), 0);
    // The monkey did get around: keys, long holds, time switched off, messages.
    EXPECT_GT(presses, 3000);
    EXPECT_GT(longHolds, 300);
    EXPECT_GT(streams, 100);
    EXPECT_GT(offTimes, 0);  // the gauge was switched off and on again
    EXPECT_GT(visited[kScreenMenu], 0);
    EXPECT_GT(visited[start.screen], 0);
}

INSTANTIATE_TEST_SUITE_P(FromEveryScreen, MonkeyTest,
                         ::testing::Values(Start{"Main", kScreenMain, false, 1}, Start{"Average", kScreenMain, true, 2},
                                           Start{"Menu", kScreenMenu, false, 3},
                                           Start{"Memory", kScreenMemory, false, 4},
                                           Start{"Test", kScreenTest, false, 5}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gztest
