// A firmware test with a small menu-text file loaded: every labelled menu
// row has its English label as text, a few rows have German texts, and two
// pattern fonts cover ASCII and the number-field glyphs. Keys are handed to
// the current screen's handler as the main tick does.
#pragma once

#include <string>
#include <vector>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/menu/editor.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/menu/settings_binding.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/menu_text_image.h"
#include "support/test_host.h"

namespace gztest {

inline constexpr int kFont0Height = 28;
inline constexpr int kFont1Height = 40;
inline constexpr int kFont0Width = 8;
inline constexpr int kFont1Width = 20;

inline std::u16string Widen(const char* text) {
    std::u16string out;
    for (const char* p = text; *p != 0; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return out;
}

inline std::vector<ImageLanguage> MenuLanguages() {
    ImageLanguage english{1149, {}};
    for (int i = 0; i < kMenuDataRows; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (row.label == nullptr) continue;
        bool seen = false;
        for (const ImageString& s : english.strings) seen = seen || s.tag == row.id;
        if (!seen) english.strings.push_back({static_cast<uint16_t>(row.id), Widen(row.label)});
    }
    english.strings.push_back({1178, u"CODE?"});
    english.strings.push_back({1179, u"LOCKED"});
    ImageLanguage german{1150, {{1012, u"MODUS"}, {1001, u"EINHEIT"}, {1148, u"SPRACHE"}, {1179, u"GESPERRT"}}};
    return {english, german};
}

inline std::vector<ImageFont> MenuFonts() {
    std::u16string codes;
    for (char16_t c = 32; c < 127; ++c) codes += c;
    const std::u16string symbols = {1, 6, 7, 10, 27, 30, 31};
    return {PatternFont(0, kFont0Height, codes + symbols, [](char16_t) { return kFont0Width; }),
            PatternFont(1, kFont1Height, codes + symbols, [](char16_t) { return kFont1Width; })};
}

class MenuTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        const std::vector<uint8_t> image = MenuTextImageBuilder().Build(MenuLanguages(), MenuFonts());
        ASSERT_TRUE(LoadMenuTextImage(image.data(), image.size()));
        SetDefaults(ResolutionNewtons());
        g_runtime.model = 0;
        InitMenuText();
    }

    // One key event, dispatched as the main tick dispatches it.
    void Key(uint8_t keyCode) { g_runtime.ScreenTable[g_runtime.ScreenState].key(keyCode); }
    void Up() { Key(MiddlePressed); }
    void Down() { Key(BottomPressed); }
    void Open() { Key(RightPressed); }
    void Back() { Key(LeftPressed); }

    // Moves the highlight to the row with this id in the current list.
    void MoveTo(uint32_t id) {
        for (int i = 0; i < 40 && g_menu.nav.highlightId != id; ++i) Down();
        for (int i = 0; i < 40 && g_menu.nav.highlightId != id; ++i) Up();
        ASSERT_EQ(g_menu.nav.highlightId, id) << "row " << id << " not reachable in list " << g_menu.nav.currentMenu;
    }
    // From the current list, opens each of the rows in turn.
    void OpenPath(const std::vector<uint32_t>& ids) {
        for (uint32_t id : ids) {
            MoveTo(id);
            Open();
        }
    }
    // Opens a choice list by its path, moves to the choice and takes it.
    void Choose(const std::vector<uint32_t>& path, uint32_t choice) {
        OpenPath(path);
        MoveTo(choice);
        Back();
    }

    // The ids of the list shown, read by walking the highlight from top to
    // bottom (the highlight ends on the last row).
    std::vector<uint32_t> ListedIds() {
        for (int i = 0; i < 40; ++i) Up();
        std::vector<uint32_t> ids{g_menu.nav.highlightId};
        for (int i = 0; i < 40; ++i) {
            Down();
            if (g_menu.nav.highlightId == ids.back()) break;
            ids.push_back(g_menu.nav.highlightId);
        }
        return ids;
    }

    std::vector<uint8_t> SettingsImage() const {
        const auto* p = reinterpret_cast<const uint8_t*>(&g_runtime.settings);
        return {p, p + sizeof g_runtime.settings};
    }
};

}  // namespace gztest
