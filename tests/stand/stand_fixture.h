// A gauge powered on in a stand test mode, on the test screen, with the
// TestHost as the stand: it records every command message. Stream messages
// are handed in as a stream connection hands them.
#pragma once

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_state.h"
#include "firmware/stand/test_modes.h"
#include "firmware/stand/test_screen.h"
#include "screens/screen_fixture.h"

namespace gztest {

inline constexpr uint32_t kReady = kStatusReadyBits;

// One command as the stand reads it off the wire.
struct Cmd {
    uint32_t code;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    bool operator==(const Cmd&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Cmd& c) {
    return out << "{" << c.code << ", " << c.a1 << ", " << c.a2 << ", " << c.a3 << "}";
}

// The 28 bytes of a command, written out word by word, little-endian.
inline std::vector<uint8_t> WireBytes(const Cmd& c) {
    std::vector<uint8_t> out;
    const auto word = [&out](uint32_t w) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    };
    const auto real = [&word](float f) {
        uint32_t w = 0;
        std::memcpy(&w, &f, 4);
        word(w);
    };
    word(2);
    word(0);
    word(0);
    word(c.code);
    real(c.a1);
    real(c.a2);
    real(c.a3);
    return out;
}

// The command sequences as the stand must see them.
inline const std::vector<Cmd> kResetSequence = {{1021}, {1033, 1}, {1000}, {1023, 1}, {1024},
                                                {1027}, {1030},    {1055}, {1031, 1, 2}, {1022}};
inline const std::vector<Cmd> kLimitStopSequence = {{1021}, {1001}, {1024}, {1022}};
inline const std::vector<Cmd> kEndOfTestSequence = {{1021}, {1023, 0}, {1024}, {1027}, {1055}, {1022}, {1031, 1}};
inline const std::vector<Cmd> kManualEndOfTestSequence = {{1021}, {1003}, {1000}, {1023, 0}, {1024},
                                                          {1027}, {1055}, {1022}, {1031, 1}};
inline const std::vector<Cmd> kReturnSequence = {{1021}, {1001}, {1002}, {1007, 0, 1000}, {1024}, {1022}};

inline std::vector<Cmd> Join(std::initializer_list<std::vector<Cmd>> parts) {
    std::vector<Cmd> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class StandTest : public ScreenTest {
protected:
    // Stores the settings (LOAD, start/stop on soft key 1, return on soft
    // key 2, then `change`), powers on, lets the stand report once (so the
    // link-lost message is gone) and forgets what was sent so far. In test
    // mode OFF the gauge is on the main screen.
    void PowerOnWith(const std::function<void(SettingsRecord&)>& change = {}) {
        SetDefaults(ResolutionNewtons());
        g_runtime.settings.test_mode = kTestModeLoad;
        g_runtime.settings.softkey1_action = kActionStartStop;
        g_runtime.settings.softkey2_action = kActionReturn;
        if (change) change(g_runtime.settings);
        SaveSettings();
        host->SetSlider(5);
        Run(50);
        if (g_runtime.settings.test_mode != kTestModeOff) {
            ASSERT_EQ(g_runtime.ScreenState, kScreenTest);
            Stream(0.0f, 0.0f);
            ASSERT_FALSE(g_stand.testMessageShown);
        }
        host->standCommands.clear();
    }

    // One stream message, handed in as a connection would, and the tick
    // that takes it.
    void Stream(float force, float travel, uint32_t status = kReady, uint32_t limit = 0) {
        StreamMessage m;
        m.kind = kStandMessageKind;
        m.force = force;
        m.travel = travel;
        m.status = status;
        m.limit = limit;
        ASSERT_TRUE(DeliverStreamMessage(&m, sizeof m, true));
        Run(50);
    }

    // The commands sent, decoded from the bytes the stand received; with
    // keepAlives false the keep-alives are left out.
    std::vector<Cmd> Sent(bool keepAlives = false) const {
        std::vector<Cmd> out;
        for (const auto& sent : host->standCommands) {
            EXPECT_EQ(sent.bytes.size(), 28u);
            if (sent.bytes.size() != 28) continue;
            uint32_t w[7];
            std::memcpy(w, sent.bytes.data(), sizeof w);
            Cmd c{w[3]};
            std::memcpy(&c.a1, &w[4], 4);
            std::memcpy(&c.a2, &w[5], 4);
            std::memcpy(&c.a3, &w[6], 4);
            if (keepAlives || c.code != kStandKeepAlive) out.push_back(c);
        }
        return out;
    }

    // Every byte sent equals the wire bytes of the expected commands.
    void ExpectWire(const std::vector<Cmd>& expected) const {
        std::vector<uint8_t> want;
        for (const Cmd& c : expected) {
            const auto bytes = WireBytes(c);
            want.insert(want.end(), bytes.begin(), bytes.end());
        }
        std::vector<uint8_t> got;
        for (const auto& sent : host->standCommands) got.insert(got.end(), sent.bytes.begin(), sent.bytes.end());
        EXPECT_EQ(got, want);
    }

};

}  // namespace gztest
