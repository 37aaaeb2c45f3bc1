// The whole gauge for the fuzz targets that start from a file or a message:
// the firmware on a virtual clock, its data files in memory, its program
// files from the generated assets, and a face picture of one colour that it
// powers on over and draws into. Every run starts from program start.
//
// Besides the sanitizers, each run checks what no input may cause: a drawn
// rectangle outside the display, a pixel changed around the display, a
// ScreenState outside the table, readings beyond the model's capacity or
// other than the file holds, the program's end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "firmware/firmware.h"
#include "firmware/display/display_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "fuzz/data_files.h"
#include "platform/platform.h"

namespace gzfuzz {

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The picture's own colour under the display: the firmware powers on when it
// finds it there, and never draws it itself.
inline constexpr uint32_t kPictureColour = 0x2468AC;

class GaugeHost : public platform::Host {
public:
    GaugeHost() : face(static_cast<size_t>(platform::kFaceWidth) * platform::kFaceHeight, kPictureColour) {}

    uint32_t TickCountMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    platform::ClientPoint CursorClientPos() override { return cursor; }
    bool LeftButtonDown() override { return button; }
    int32_t SliderPosition() override { return slider; }

    void FaceChanged(const platform::FaceRect* rects, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) {
            const platform::FaceRect& r = rects[i];
            Check(r.width > 0 && r.height > 0);
            Check(r.x >= platform::kDisplayLeft && r.y >= platform::kDisplayTop);
            Check(r.x + r.width <= platform::kDisplayLeft + platform::kDisplayWidth);
            Check(r.y + r.height <= platform::kDisplayTop + platform::kDisplayHeight);
        }
    }
    uint32_t PictureOwnPixel(int32_t, int32_t) override { return kPictureColour; }

    void LogWrite(const char*) override {}
    void LogWrite(const char16_t*) override {}
    void ErrorLine(const char*) override {}
    void MessageBox(const char*, const char*) override {}
    // Writes never fail here, so nothing may end the program.
    [[noreturn]] void Exit(int) override { __builtin_trap(); }

    long ReadDataFile(const char* name, void* buffer, size_t size) override {
        const DataFiles::Bytes* file = files.Find(name);
        if (file == nullptr) return platform::kFileMissing;
        const size_t n = file->size() < size ? file->size() : size;
        if (n > 0) std::memcpy(buffer, file->data(), n);
        return static_cast<long>(n);
    }
    platform::SaveResult WriteDataFile(const char* name, const void* data, size_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        files[name].assign(bytes, bytes + size);
        return platform::SaveResult::Ok;
    }
    bool ReadProgramFile(const char* name, std::vector<uint8_t>& out) override {
        static std::map<std::string, std::vector<uint8_t>> cache;
        auto it = cache.find(name);
        if (it == cache.end()) {
            std::vector<uint8_t> bytes;
            const std::string path = std::string(GZ_ASSET_DIR) + "/" + name;
            if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
                uint8_t block[4096];
                size_t n = 0;
                while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
                std::fclose(f);
            }
            it = cache.emplace(name, std::move(bytes)).first;
        }
        if (it->second.empty()) return false;
        out = it->second;
        return true;
    }
    void SignalEvent(const char*) override {}
    void DataOutput(const char*) override {}

    std::vector<uint32_t> face;
    DataFiles files;
    uint32_t now = 0;
    platform::ClientPoint cursor{-1000, -1000};
    bool button = false;
    int32_t slider = 5;
};

inline uint32_t* DisplayOrigin(GaugeHost& h) {
    return h.face.data() + static_cast<size_t>(platform::kDisplayTop) * platform::kFaceWidth + platform::kDisplayLeft;
}

// The display area back to the picture's own colour, as a window system's
// repaint leaves it: the next tick powers the gauge on. Whole rows copied,
// not a pixel loop that the coverage counts pixel by pixel.
inline void PaintDisplayBare(GaugeHost& h) {
    static const std::vector<uint32_t> bare(platform::kDisplayWidth, kPictureColour);
    for (int32_t y = 0; y < platform::kDisplayHeight; ++y) {
        std::memcpy(DisplayOrigin(h) + static_cast<size_t>(y) * platform::kFaceWidth, bare.data(),
                    bare.size() * sizeof(uint32_t));
    }
}

// One host for the whole run.
inline GaugeHost& Host() {
    static GaugeHost* host = new GaugeHost;
    return *host;
}

// The host put back to program start: the bare picture under the display,
// no files, the clock at 0; then the firmware's reset and the host's
// start-up selections (row 5, GZA).
inline GaugeHost& StartGauge(int capacityRow = 5, int model = 0) {
    GaugeHost& h = Host();
    PaintDisplayBare(h);
    h.files.Clear();
    h.now = 0;
    h.cursor = {-1000, -1000};
    h.button = false;
    h.slider = 5;
    platform::SetHost(&h);
    // The menu-text file stays loaded from one run to the next, as it does
    // for the life of the program: loading and checking it again for every
    // input was most of the work (menu_text_fuzz fuzzes the loader). The
    // glyphs decoded from it stay too: a kept glyph is used only for the
    // same levels and colours, so it draws what decoding it again would.
    static DecodedPicture* const kept = new DecodedPicture[kDecodedPictureSlots];
    MenuTextFileState text = std::move(g_display.menu_text);
    std::swap_ranges(std::begin(g_display.decoded), std::end(g_display.decoded), kept);
    const uint64_t decodedUses = g_display.decodedUses;
    ResetFirmware();
    g_display.menu_text = std::move(text);
    std::swap_ranges(std::begin(g_display.decoded), std::end(g_display.decoded), kept);
    g_display.decodedUses = decodedUses;
    AttachDisplaySurface(h.face.data(), platform::kFaceWidth);
    SelectCapacityRow(capacityRow);
    SelectModel(model);
    return h;
}

// The frame of pixels around the display: the firmware never draws there.
inline void CheckAroundDisplay(GaugeHost& h) {
    const int32_t left = platform::kDisplayLeft - 1;
    const int32_t right = platform::kDisplayLeft + platform::kDisplayWidth;
    const int32_t top = platform::kDisplayTop - 1;
    const int32_t bottom = platform::kDisplayTop + platform::kDisplayHeight;
    const auto at = [&](int32_t x, int32_t y) { return h.face[static_cast<size_t>(y) * platform::kFaceWidth + x]; };
    for (int32_t x = left; x <= right; ++x) Check(at(x, top) == kPictureColour && at(x, bottom) == kPictureColour);
    for (int32_t y = top; y <= bottom; ++y) Check(at(left, y) == kPictureColour && at(right, y) == kPictureColour);
}

// What must hold after every tick, whatever came in. The readings in use
// are those of "Memorydata.bin" once the file is whole (a short file leaves
// the slots it did not cover as they were).
// Read from the state itself, not through a snapshot: a snapshot copies the
// whole state and every reading, every tick, a twentieth of an input's time.
inline void CheckState(GaugeHost& h) {
    const int32_t screen = g_runtime.ScreenState;
    const int memoryCount = MemoryCountInUse();
    Check(screen >= 0 && screen < 6);
    Check(memoryCount >= 0 && memoryCount <= (g_runtime.model == 0 ? 99 : 50));
    const DataFiles::Bytes* file = h.files.Find(kMemoryFileName);
    if (file != nullptr && file->size() == sizeof(MemoryRecord) * kMemorySlots) {
        Check(std::memcmp(file->data(), g_runtime.memory, sizeof(MemoryRecord) * memoryCount) == 0);
    }
}

// n timer ticks of 50 ms, each followed by the flush, as a host runs them.
inline void Tick(GaugeHost& h, int n = 1) {
    for (int i = 0; i < n; ++i) {
        h.now += 50;
        FirmwareTimerTick();
        FlushDisplay();
        CheckState(h);
    }
}

// A key held for some ticks, then released for one. The key port reads a
// press at the first tick it sees the key down and the release at the
// first it sees it up: a tick each is a whole short press.
inline void PressKey(GaugeHost& h, int key, int heldTicks = 1) {
    h.cursor = KeyCentre(key);
    h.button = true;
    Tick(h, heldTicks);
    h.button = false;
    h.cursor = {-1000, -1000};
    Tick(h);
}

// A short key script from fuzz bytes, one operation a byte: short presses,
// holds, slider moves, waits, the host's lists.
inline void RunKeyScript(GaugeHost& h, const uint8_t* data, size_t size, size_t maxOps = 64) {
    for (size_t i = 0; i < size && i < maxOps; ++i) {
        const uint8_t b = data[i];
        const int key = (b >> 3) & 3;
        switch (b & 7) {
            case 0:
            case 1:
            case 2: PressKey(h, key); break;
            case 3: PressKey(h, key, 12 + (b >> 5)); break;  // a hold past the 500 ms hold time
            case 4: h.slider = static_cast<int32_t>((static_cast<int>(b >> 3) - 16) * 843); break;
            case 5: Tick(h, 1 + (b >> 3)); break;
            case 6: SelectCapacityRow((b >> 3) & 7); break;
            case 7: SelectModel((b >> 3) & 1); break;
        }
    }
}

// Finishes a run: the picture around the display untouched.
inline void FinishRun(GaugeHost& h) { CheckAroundDisplay(h); }

}  // namespace gzfuzz

namespace gzfuzz {

// The settings file a first power-on writes (the defaults), made once.
inline const SettingsRecord& DefaultSettings() {
    static const SettingsRecord defaults = [] {
        GaugeHost& h = StartGauge();
        Tick(h);
        SettingsRecord s{};
        const std::vector<uint8_t>& file = h.files.At(kSettingsFileName);
        Check(file.size() == sizeof s);
        std::memcpy(&s, file.data(), sizeof s);
        return s;
    }();
    return defaults;
}

inline void PutSettings(GaugeHost& h, const SettingsRecord& s) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
    h.files[kSettingsFileName].assign(bytes, bytes + sizeof s);
}

}  // namespace gzfuzz
