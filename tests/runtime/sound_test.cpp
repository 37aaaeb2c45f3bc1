/*
 * Tests the sound request path and the sound thread's timing against a fake player on a
 * millisecond clock. FakeSoundPorts stores a request's duration first and then sets a one-shot
 * flag in place of the auto-reset event. Requests that arrive before the thread waits again
 * therefore collapse into one signal carrying the last duration. WaitRequest jumps the clock to
 * the next request when nothing is signalled. Sleep1Ms advances the clock one millisecond and
 * delivers any request now due. Each Stop appends the start and stop times that the tests compare.
 */
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// A sound host on a fake millisecond clock: requests arrive at set times
// (as RequestSound would post them), and the player records when it
// started and stopped.
class FakeSoundPorts : public SoundPorts {
public:
    struct Request {
        uint32_t at;
        uint32_t ms;
    };
    struct Sound {
        uint32_t start;
        uint32_t stop;
    };

    explicit FakeSoundPorts(std::vector<Request> requests) : pending_(requests.begin(), requests.end()) {}

    void WaitRequest() override {
        if (!signalled_) {
            if (pending_.empty()) {
                quit_ = true;  // nothing more will come: end the thread
                return;
            }
            // max keeps the clock from running back when the request's time has already passed.
            now_ = std::max(now_, pending_.front().at);
            Deliver();
        }
        // Consumes the signal, as an auto-reset event would.
        signalled_ = false;
    }
    void PlayLooping(const char* file) override {
        file_ = file;
        playing_ = now_;
    }
    // Pairs the time of the latest PlayLooping with the current time.
    void Stop() override { sounds.push_back({playing_, now_}); }
    uint32_t NowMs() override { return now_; }
    void Sleep1Ms() override {
        ++now_;
        while (!pending_.empty() && pending_.front().at <= now_) Deliver();
    }
    bool QuitRequested() override { return quit_; }

    std::vector<Sound> sounds;
    std::string file_;

private:
    void Deliver() {
        // As RequestSound: the length first, then the auto-reset event.
        g_runtime.sound_duration_ms.store(pending_.front().ms);
        pending_.pop_front();
        signalled_ = true;
    }
    std::deque<Request> pending_;
    uint32_t now_ = 0;
    uint32_t playing_ = 0;
    bool signalled_ = false;
    bool quit_ = false;
};

class SoundTest : public FirmwareTest {};

TEST_F(SoundTest, ZeroLengthRequestSignalsNothing) {
    RequestSound(0);
    // A zero length posts nothing. A length of 250 sets the duration and signals the event once.
    EXPECT_TRUE(host->signalled.empty());
    RequestSound(250);
    ASSERT_EQ(host->signalled.size(), 1u);
    EXPECT_EQ(host->signalled[0], "VNT_SOUND_EVENT");
    EXPECT_EQ(g_runtime.sound_duration_ms.load(), 250u);
    EXPECT_STREQ(g_runtime.sound_file, "GzmTone.wav");
}

TEST_F(SoundTest, OneBeepPlaysForItsLength) {
    std::snprintf(g_runtime.sound_file, sizeof g_runtime.sound_file, "GzmTone.wav");
    FakeSoundPorts ports({{100, 250}});
    EXPECT_EQ(SoundThreadMain(ports), 1);
    ASSERT_EQ(ports.sounds.size(), 1u);
    EXPECT_EQ(ports.sounds[0].start, 100u);
    EXPECT_EQ(ports.sounds[0].stop, 350u);
    EXPECT_EQ(ports.file_, "GzmTone.wav");
}

TEST_F(SoundTest, ClicksDuringABeepGiveExactlyOneMoreBeep) {
    // The clicks at 50, 100 and 150 ms land during the first beep and leave a single signal
    // pending. So only one more beep follows, from 250 to 500 ms.
    FakeSoundPorts ports({{0, 250}, {50, 250}, {100, 250}, {150, 250}});
    SoundThreadMain(ports);
    ASSERT_EQ(ports.sounds.size(), 2u);
    // Each click rewrote the length; the event stays set once.
    EXPECT_EQ(ports.sounds[0].start, 0u);
    EXPECT_EQ(ports.sounds[0].stop, 250u);
    EXPECT_EQ(ports.sounds[1].start, 250u);
    EXPECT_EQ(ports.sounds[1].stop, 500u);
}

TEST_F(SoundTest, ShortRequestCutsALongToneAndThenPlays) {
    // The 25 ms request at 1000 ends the 20000 ms tone at once, because 0 plus 25 has already
    // passed. The pending signal then plays 1000 to 1025.
    FakeSoundPorts ports({{0, 20000}, {1000, 25}});
    SoundThreadMain(ports);
    ASSERT_EQ(ports.sounds.size(), 2u);
    EXPECT_EQ(ports.sounds[0].stop, 1000u);  // start + 25 already past
    EXPECT_EQ(ports.sounds[1].start, 1000u);
    EXPECT_EQ(ports.sounds[1].stop, 1025u);
}

TEST_F(SoundTest, LongerRequestStretchesTheSoundNowPlaying) {
    // The 250 ms request at 10 ms moves the end of the running sound to 0 plus 250. Its signal
    // still plays another 250 ms afterwards.
    FakeSoundPorts ports({{0, 25}, {10, 250}});
    SoundThreadMain(ports);
    ASSERT_EQ(ports.sounds.size(), 2u);
    EXPECT_EQ(ports.sounds[0].stop, 250u);
    EXPECT_EQ(ports.sounds[1].stop - ports.sounds[1].start, 250u);
}

TEST_F(SoundTest, ClockWrapDoesNotCutOrStretchASound) {
    // Starts 256 ms before the 32-bit clock wraps. Unsigned subtraction keeps the length at 512
    // across the wrap.
    FakeSoundPorts ports({{0xFFFFFF00u, 512}});
    SoundThreadMain(ports);
    ASSERT_EQ(ports.sounds.size(), 1u);
    EXPECT_EQ(ports.sounds[0].stop - ports.sounds[0].start, 512u);
}

}  // namespace
}  // namespace gztest
