/*
 * Loads SDL 2's shared library at run time with dlopen and fills an SdlAudio table with its
 * functions, each looked up by name. LoadSdlAudio does the loading once per process under
 * std::call_once. Every later call returns the same table, or copies the same failure message into
 * error again. Find looks up one symbol and records which one is missing.
 */
#include "host/common/sdl_audio.h"

#include <dlfcn.h>

#include <mutex>

namespace gzhost {

namespace {

// The name of SDL 2's run-time library (its soname).
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Returns bool so that the && chain in LoadSdlAudio stops at the first missing symbol, and error
// names only that one.
template <typename Function>
bool Find(void* library, const char* name, Function& to, std::string& error) {
    to = reinterpret_cast<Function>(::dlsym(library, name));
    if (to == nullptr) error = std::string(kSdlLibrary) + " has no " + name;
    return to != nullptr;
}

}  // namespace

const SdlAudio* LoadSdlAudio(std::string& error) {
    static std::once_flag once;
    static SdlAudio audio{};
    static const SdlAudio* loaded = nullptr;
    static std::string failure;
    // The lambda runs on the first call only. Callers on any thread, then or later, see the same
    // loaded and failure.
    std::call_once(once, [] {
        // With RTLD_NOW, an unresolved dependency fails here rather than at a function's first
        // call. The library is never closed, so the pointers stay valid.
        void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = ::dlerror();
            // dlerror can return null; the library's name then stands as the message.
            failure = why != nullptr ? why : kSdlLibrary;
            return;
        }
        SdlAudio& a = audio;
        const bool all = Find(library, "SDL_SetHint", a.SetHint, failure) &&
                         Find(library, "SDL_InitSubSystem", a.InitSubSystem, failure) &&
                         Find(library, "SDL_GetError", a.GetError, failure) &&
                         Find(library, "SDL_RWFromFile", a.RWFromFile, failure) &&
                         Find(library, "SDL_LoadWAV_RW", a.LoadWAV_RW, failure) &&
                         Find(library, "SDL_FreeWAV", a.FreeWAV, failure) &&
                         Find(library, "SDL_OpenAudioDevice", a.OpenAudioDevice, failure) &&
                         Find(library, "SDL_CloseAudioDevice", a.CloseAudioDevice, failure) &&
                         Find(library, "SDL_PauseAudioDevice", a.PauseAudioDevice, failure) &&
                         Find(library, "SDL_LockAudioDevice", a.LockAudioDevice, failure) &&
                         Find(library, "SDL_UnlockAudioDevice", a.UnlockAudioDevice, failure);
        // After a failed lookup, audio keeps the pointers found so far, but loaded stays null, so
        // that partial table is never returned.
        if (all) loaded = &audio;
    });
    if (loaded == nullptr) error = failure;
    return loaded;
}

}  // namespace gzhost
