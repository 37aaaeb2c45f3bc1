#include <cstdlib>

#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "host/common/named_events.h"
#include "host/common/sound.h"
#include "support/test_host.h"

namespace gztest {
namespace {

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
    platform::SetHost(nullptr);  // the thread must not need the firmware's host
    g_runtime.sound_duration_ms.store(20000);
    gzhost::SignalNamedEvent("VNT_SOUND_EVENT");
    gzhost::StopSoundThread();
    platform::SetHost(host.get());
    EXPECT_FALSE(gzhost::SoundThreadRunning());
}

}  // namespace
}  // namespace gztest
