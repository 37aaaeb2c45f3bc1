// The loader against cut and scrambled files: nothing it accepts may lead a
// later lookup or drawing outside the loaded bytes (run this under ASan or
// valgrind to see that), and every cut of a sound image is refused.
#include <random>
#include <vector>

#include "firmware/display/text.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "menu/menu_text_fixture.h"

namespace gztest {
namespace {

std::vector<uint8_t> SoundImage(bool odd) {
    std::vector<ImageLanguage> languages = {
        {1149, {{1012, u"MODE"}, {1001, u"UNITS"}, {1189, u"About"}}},
        {1150, {{1012, u"MODUS"}, {1013, u"ECHTZEIT"}}},
    };
    std::vector<ImageFont> fonts = {
        PatternFont(0, 4, u"AMODE0123", [](char16_t c) { return 1 + c % 5; }),
        PatternFont(2, 7, u"0123-", [](char16_t) { return 6; }),
    };
    return MenuTextImageBuilder().Build(languages, fonts, ImageLayout{odd});
}

// Touches everything a loaded file can be asked for.
void UseEverything() {
    for (int32_t language : {1149, 1150, 1152}) {
        g_runtime.settings.language = language;
        InitMenuText();
        for (int32_t row = 0; row < kMenuRowCount; ++row) {
            const char16_t* text = RowText(row);
            size_t n = 0;
            while (text[n] != 0) ++n;
            ASSERT_LE(n, static_cast<size_t>(kMaxTextChars));
        }
        for (uint32_t tag : {1012u, 1001u, 1013u, 1189u, 0u, 0xFFFFu}) {
            if (const char16_t* text = GetTextIn(tag, language)) {
                volatile char16_t sink = 0;
                for (const char16_t* p = text; *p != 0; ++p) sink = *p;
                (void)sink;
            }
            GetTagText(tag);
        }
    }
    for (uint8_t font : {0, 1, 2, 3}) {
        FontHeight(font);
        TextWidth(u"AMODE 0123-", font);
        DrawText(u"AMODE 0123-", 10, 10, font, 1);
        DrawText(u"0", -5, 235, font, 8);
    }
}

// The host serves no menu-text file: only the bytes given here are loaded.
class MenuTextRobust : public MenuTextTest, public testing::WithParamInterface<bool> {};

TEST_P(MenuTextRobust, EveryCutOfASoundImageIsRefused) {
    const auto sound = SoundImage(GetParam());
    ASSERT_TRUE(LoadMenuTextImage(sound.data(), sound.size()));
    UseEverything();
    for (size_t size = 0; size < sound.size(); ++size) {
        g_menu.text = MenuTextState{};
        // A copy of exactly this size, so that a read past it is caught.
        const std::vector<uint8_t> cut(sound.begin(), sound.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_FALSE(LoadMenuTextImage(cut.data(), cut.size())) << "cut to " << size;
        UseEverything();
    }
}

TEST_P(MenuTextRobust, ScrambledImagesNeverLeadOutside) {
    const auto sound = SoundImage(GetParam());
    std::mt19937 random(GetParam() ? 20240611u : 7u);
    int accepted = 0;
    for (int round = 0; round < 1500; ++round) {
        g_menu.text = MenuTextState{};
        std::vector<uint8_t> bytes = sound;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
                case 0: bytes[at] = static_cast<uint8_t>(random()); break;
                case 1: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
                default: bytes[at] = (random() % 2) ? 0xFF : 0x00; break;
            }
        }
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        if (LoadMenuTextImage(bytes.data(), bytes.size())) ++accepted;
        UseEverything();
        if (HasFatalFailure()) return;
    }
    // Most single-field changes leave a usable file (a changed letter or
    // pixel); the loader must not refuse everything.
    EXPECT_GT(accepted, 100);
}

INSTANTIATE_TEST_SUITE_P(MenuText, MenuTextRobust, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OddRecords") : std::string("EvenRecords");
                         });

}  // namespace
}  // namespace gztest
