#include "host/common/sound.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "firmware/firmware.h"
#include "host/common/host_base.h"
#include "host/common/named_events.h"
#include "host/common/sdl_audio.h"
#include "platform/platform.h"

namespace gzhost {

std::atomic<bool> quit_requested{false};

namespace {

// Loops a loaded wave from its start while playing. The device is open only
// while a sound plays: an open device, even paused, keeps SDL's audio thread
// (and a sound server) streaming silence, which is most of what a quiet
// gauge would cost.
class SdlPlayer {
public:
    bool Open(const std::string& wavPath) {
        std::string why;
        sdl_ = LoadSdlAudio(why);
        if (sdl_ == nullptr) {
            error_ = "no audio (" + why + "), sounds are silent\n";
            return false;
        }
        // Leave SIGINT and SIGTERM to the program: SDL would swallow them.
        sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = std::string("no audio device (") + sdl_->GetError() + "), sounds are silent\n";
            return false;
        }
        if (sdl_->LoadWAV_RW(sdl_->RWFromFile(wavPath.c_str(), "rb"), 1, &spec_, &wav_, &wavLength_) == nullptr) {
            error_ = "cannot load " + wavPath + ", sounds are silent\n";
            return false;
        }
        spec_.callback = &SdlPlayer::Callback;
        spec_.userdata = this;
        // Opened now, so that a missing device is said at the start; the
        // sound thread closes it (closing waits for SDL's audio thread,
        // up to a buffer's time, which the start should not).
        if (!OpenDevice()) {
            error_ = std::string("no audio device (") + sdl_->GetError() + "), sounds are silent\n";
            return false;
        }
        return true;
    }
    void Close() {
        CloseDevice();
        if (wav_ != nullptr) sdl_->FreeWAV(wav_);
        wav_ = nullptr;
    }
    void Play() {
        if (wav_ == nullptr || (device_ == 0 && !OpenDevice())) return;
        sdl_->LockAudioDevice(device_);
        position_ = 0;
        sdl_->UnlockAudioDevice(device_);
        sdl_->PauseAudioDevice(device_, 0);
    }
    void Stop() { CloseDevice(); }
    const std::string& Error() const { return error_; }

private:
    static void Callback(void* self, Uint8* stream, int length) {
        auto* p = static_cast<SdlPlayer*>(self);
        for (int i = 0; i < length; ++i) {
            stream[i] = p->wav_[p->position_];
            p->position_ = (p->position_ + 1) % p->wavLength_;
        }
    }
    bool OpenDevice() {
        device_ = sdl_->OpenAudioDevice(nullptr, 0, &spec_, nullptr, 0);
        return device_ != 0;
    }
    void CloseDevice() {
        if (device_ != 0) sdl_->CloseAudioDevice(device_);
        device_ = 0;
    }

    const SdlAudio* sdl_ = nullptr;  // set by Open: wav_ and device_ need it
    SDL_AudioSpec spec_{};
    SDL_AudioDeviceID device_ = 0;
    Uint8* wav_ = nullptr;
    Uint32 wavLength_ = 0;
    Uint32 position_ = 0;
    std::string error_;
};

class HostSoundPorts : public SoundPorts {
public:
    explicit HostSoundPorts(SdlPlayer* player) : player_(player) {}
    void WaitRequest() override { WaitNamedEvent(kSoundEventName, UINT32_MAX); }
    void PlayLooping(const char*) override {
        if (player_ != nullptr) player_->Play();
    }
    void Stop() override {
        if (player_ != nullptr) player_->Stop();
    }
    uint32_t NowMs() override {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep1Ms() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    bool QuitRequested() override { return quit_requested.load(); }

private:
    SdlPlayer* player_;
};

std::thread g_thread;
SdlPlayer g_player;

}  // namespace

void StartSoundThread(const std::string& programDir, bool silent) {
    if (g_thread.joinable()) return;
    quit_requested = false;
    SdlPlayer* player = nullptr;
    if (!silent) {
        const std::string wav = FindProgramFile(programDir, kToneFileName);
        if (g_player.Open(wav.empty() ? std::string(kToneFileName) : wav)) {
            player = &g_player;
        } else {
            platform::host().LogWrite(("sound: " + g_player.Error()).c_str());
        }
    }
    g_thread = std::thread([player] {
        if (player != nullptr) player->Stop();  // silent until asked
        HostSoundPorts ports(player);
        SoundThreadMain(ports);
    });
}

void StopSoundThread(bool programEnds) {
    if (!g_thread.joinable()) return;
    quit_requested = true;
    CutSound();
    SignalNamedEvent(kSoundEventName);
    g_thread.join();
    if (programEnds) {
        g_player.Stop();
    } else {
        g_player.Close();
    }
}

bool SoundThreadRunning() { return g_thread.joinable(); }

}  // namespace gzhost
