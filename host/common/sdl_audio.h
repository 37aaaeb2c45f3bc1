// SDL 2's audio functions, from the library loaded when a sound is first to
// be played. A headless run on the virtual clock plays nothing, and linked
// in, SDL's own dependencies (sound servers, X11, Wayland, codecs: 49 of
// the 55 libraries of a headless gzsim) cost its start two thirds of its
// instructions in the dynamic loader.
#pragma once

#include <SDL.h>

#include <string>

namespace gzhost {

struct SdlAudio {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_RWFromFile) RWFromFile;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&SDL_FreeWAV) FreeWAV;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_LockAudioDevice) LockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
};

// The functions, loaded once (the library stays loaded); nullptr, with the
// reason in error, when the library or one of them cannot be found.
const SdlAudio* LoadSdlAudio(std::string& error);

}  // namespace gzhost
