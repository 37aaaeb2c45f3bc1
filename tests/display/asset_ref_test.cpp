// Text from the committed menu-text file, drawn into the headless display
// and compared pixel for pixel with reference pictures in tests/display/ref/.
//
// After a deliberate change of the fonts, regenerate the references with
//   GZ_UPDATE_REFS=1 ctest -R AssetText
// and look at the new pictures before committing them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/menu/menu_text.h"
#include "support/ref_picture.h"
#include "support/test_host.h"

namespace gztest {
namespace {

namespace fs = std::filesystem;

const fs::path kAsset = fs::path(GZ_SOURCE_DIR) / "assets/generated" / kMenuTextFileName;
const fs::path kRefDir = fs::path(GZ_SOURCE_DIR) / "tests/display/ref";
const fs::path kActualDir = fs::path(GZ_BINARY_DIR) / "text_ref_actual";

struct Sample {
    uint8_t font;
    const char16_t* text;
    friend void PrintTo(const Sample& s, std::ostream* os) { *os << "font " << int{s.font}; }
};

// A few words per font: letters of the four languages, digits, the radix
// and sign characters, and symbols the screens draw in that font.
const Sample kSamples[] = {
    {0, u"Kraft Unit\u00E9s a\u00F1o 09 \u0002\u0003"},
    {1, u"kgf N -0.5"},
    {2, u"-12.50"},
    {3, u"+123.4 \u0006\u000A\u0012"},
};

class AssetText : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        if (!fs::exists(kAsset)) GTEST_SKIP() << "no committed " << kAsset;
        std::ifstream in(kAsset, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const char* why = CheckMenuTextImage(bytes.data(), bytes.size());
        ASSERT_EQ(why, nullptr) << why;
        ASSERT_TRUE(LoadMenuTextImage(bytes.data(), bytes.size()));
    }
};

TEST_F(AssetText, HoldsTheFourFontsAndLanguages) {
    for (uint8_t font = 0; font < 4; ++font) {
        ASSERT_NE(FindFont(font), nullptr);
        EXPECT_EQ(FindFont(font)->fontId, font);
        EXPECT_GT(FontHeight(font), 0);
    }
    for (int32_t language : {kLanguageEnglish, kLanguageDeutsch, kLanguageEspanol, kLanguageFrench}) {
        ASSERT_NE(FindLanguage(language), nullptr);
        EXPECT_EQ(FindLanguage(language)->languageId, language);
    }
}

// One picture per font: the sample in each of the nine palettes, one line
// each, on the full display width over a blue ground (which shows where
// text did not paint).
class AssetTextRefs : public AssetText, public testing::WithParamInterface<Sample> {};

TEST_P(AssetTextRefs, MatchesItsReferencePicture) {
    const Sample& sample = GetParam();
    const int line = FontHeight(sample.font);
    ASSERT_GT(line, 0);
    ASSERT_LE(line, kLcdHeight);
    const int width = kLcdWidth;
    const int height = line * kPaletteCount;
    std::vector<uint32_t> picture;
    for (uint8_t palette = 0; palette < kPaletteCount; ++palette) {
        LcdClear(kBlue);
        DrawText(sample.text, 0, 0, sample.font, palette);
        const auto shown = host->DisplayPixels();
        picture.insert(picture.end(), shown.begin(), shown.begin() + static_cast<ptrdiff_t>(width) * line);
    }

    const std::string name = "font" + std::to_string(sample.font) + ".png";
    ExpectMatchesReference(picture, width, height, kRefDir / name, kActualDir);
}

INSTANTIATE_TEST_SUITE_P(Text, AssetTextRefs, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<Sample>& info) {
                             return "Font" + std::to_string(info.param.font);
                         });

}  // namespace
}  // namespace gztest
