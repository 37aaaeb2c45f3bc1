// Fuzzes the menu-text loader: whatever bytes it accepts, every lookup (rows,
// tags in each language, unit names, message tags, ids no row carries) and
// every drawing that follows (each glyph of each font, text of every kind)
// must stay inside them and inside the display.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/display/text.h"
#include "firmware/firmware.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "fuzz/null_host.h"

namespace {

void Read(const char16_t* text) {
    if (text == nullptr) return;
    volatile char16_t sink = 0;
    for (const char16_t* p = text; *p != 0; ++p) sink = *p;
    (void)sink;
}

// Tags the screens ask for outside the menu rows: password screens, info
// pages, the test screen's lost link, unit names; and ones nobody uses.
constexpr uint32_t kOtherTags[] = {1178, 1179, 1189, 1190, 1192, 1223, 1227, 1228, 1003, 1004, 1005,
                                   1006, 1007, 1010, 1011, 0,    1,    65535, 70000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint32_t> face(static_cast<size_t>(platform::kFaceWidth) * platform::kFaceHeight);
    gzfuzz::InstallNullHost();
    AttachDisplaySurface(face.data(), platform::kFaceWidth);
    g_display.menu_text = MenuTextFileState{};
    g_menu.text = MenuTextState{};
    if (!LoadMenuTextImage(data, size)) return 0;

    for (int32_t language : {kLanguageEnglish, kLanguageDeutsch, 1152, 0}) {
        g_runtime.settings.language = language;
        InitMenuText();
        for (int32_t row = 0; row < kMenuRowCount; ++row) {
            Read(RowText(row));
            Read(GetTextIn(MenuTable[row].id, language));
        }
        for (uint32_t tag : kOtherTags) {
            Read(GetTagText(tag));
            Read(GetTextIn(tag, language));
            Read(GetMenuTagDesc(tag));
        }
        Read(RowText(-1));
        Read(RowText(kMenuRowCount));
        Read(GetText(0));
    }

    // Every glyph of every font, drawn at the display's corners and beyond.
    int32_t fontCount = 0;
    if (const FontEntry* fonts = MenuTextFonts(&fontCount)) {
        for (int32_t f = 0; f < fontCount; ++f) {
            const uint8_t id = static_cast<uint8_t>(fonts[f].fontId);
            for (uint32_t code = 0; code < 0x180; ++code) {
                DrawGlyph(static_cast<char16_t>(code), static_cast<int16_t>(code % 330), static_cast<int16_t>(code % 250),
                          id, static_cast<uint8_t>(code % 10));
            }
        }
    }
    const char16_t sample[] = {u'A', u'0', u' ', 0x0A, 0x17, 0x18, u'-', 0x01A9, 0};
    for (uint8_t font = 0; font < 5; ++font) {
        FontHeight(font);
        TextWidth(sample, font);
        DrawText(sample, 0, 0, font, font);
        DrawText(sample, 300, 230, font, 1);
        DrawText(sample, -30000, 32000, font, 9);
    }
    FlushDisplay();
    // Nothing drawn outside the display.
    const auto at = [&](int32_t x, int32_t y) { return face[static_cast<size_t>(y) * platform::kFaceWidth + x]; };
    for (int32_t x = platform::kDisplayLeft - 1; x <= platform::kDisplayLeft + platform::kDisplayWidth; ++x) {
        if (at(x, platform::kDisplayTop - 1) != 0 || at(x, platform::kDisplayTop + platform::kDisplayHeight) != 0) {
            __builtin_trap();
        }
    }
    for (int32_t y = platform::kDisplayTop; y < platform::kDisplayTop + platform::kDisplayHeight; ++y) {
        if (at(platform::kDisplayLeft - 1, y) != 0 || at(platform::kDisplayLeft + platform::kDisplayWidth, y) != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
