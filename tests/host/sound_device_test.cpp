#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/named_events.h"
#include "host/common/sound.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Whether SDL's audio device thread runs in this process (its threads are
// named "SDLAudioP<n>" for a playback device).
bool AudioThreadRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudioP", 0) == 0) return true;
    }
    return false;
}

// Waits up to 2 s for the audio thread to be there or not.
bool AudioThreadBecomes(bool running) {
    for (int i = 0; i < 200; ++i) {
        if (AudioThreadRuns() == running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class SoundDeviceTest : public FirmwareTest {
protected:
    void TearDown() override {
        gzhost::StopSoundThread();
        FirmwareTest::TearDown();
    }
};

TEST_F(SoundDeviceTest, NoAudioDeviceMeansSilenceAndOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    gzhost::StartSoundThread(".", false);
    size_t lines = 0;
    for (size_t at = host->log.find("sound: "); at != std::string::npos; at = host->log.find("sound: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << host->log;
    // Requests still go through and the thread still ends promptly.
    RequestSound(20000);
    gzhost::StopSoundThread();
    EXPECT_FALSE(gzhost::SoundThreadRunning());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(SoundDeviceTest, TheShippedToneOpensOnTheDummyDriverAndALongToneStopsAtQuit) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gzhost::StartSoundThread(GZ_SOURCE_DIR "/assets/generated", false);
    EXPECT_TRUE(gzhost::SoundThreadRunning());
    EXPECT_EQ(host->log.find("sound: "), std::string::npos) << host->log;
    // Silent, no device stays open: an open one streams silence all the time.
    EXPECT_TRUE(AudioThreadBecomes(false));
    platform::SetHost(nullptr);  // the thread must not need the firmware's host
    g_runtime.sound_duration_ms.store(20000);
    gzhost::SignalNamedEvent("VNT_SOUND_EVENT");
    EXPECT_TRUE(AudioThreadBecomes(true)) << "the tone opens the device";
    gzhost::StopSoundThread();
    EXPECT_TRUE(AudioThreadBecomes(false)) << "the device closes with the sound";
    platform::SetHost(host.get());
    EXPECT_FALSE(gzhost::SoundThreadRunning());
}

TEST_F(SoundDeviceTest, AShortToneOpensTheDeviceOnlyWhileItSounds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gzhost::StartSoundThread(GZ_SOURCE_DIR "/assets/generated", false);
    for (int tone = 0; tone < 2; ++tone) {
        g_runtime.sound_duration_ms.store(400);
        gzhost::SignalNamedEvent("VNT_SOUND_EVENT");
        EXPECT_TRUE(AudioThreadBecomes(true)) << "tone " << tone;
        EXPECT_TRUE(AudioThreadBecomes(false)) << "tone " << tone << " ended";
    }
    gzhost::StopSoundThread();
}

}  // namespace
}  // namespace gztest
