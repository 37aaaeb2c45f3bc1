// The committed menu-text file against its sources: every text of every
// language reads back exactly, and every tag the gauge asks for is there.
#include <gtest/gtest.h>

#include <set>

#include "assets/asset_files.h"
#include "assets/menu_shape.h"

namespace gzassets {
namespace {

constexpr uint16_t kEnglish = 1149;

// Tags the screens ask for that no menu row carries: the access-code
// prompts, the info pages and the stand message.
constexpr uint16_t kMessageTags[] = {1178, 1179, 1189, 1190, 1192, 1223, 1227, 1228};

TEST(MenuTextFile, LayoutReadsWithoutFaults) {
    const MenuTextFile& file = CommittedMenuTextFile();
    for (const std::string& fault : file.faults) ADD_FAILURE() << fault;
    EXPECT_FALSE(file.languageOrder.empty());
    EXPECT_FALSE(file.fonts.empty());
}

TEST(MenuTextFile, HoldsTheFourLanguagesWithEnglishFirst) {
    // An unknown language id reads as the first language, so that must be
    // English; 1152 and 1155 are deliberately absent.
    const std::vector<uint16_t> expected = {1149, 1150, 1151, 1153};
    EXPECT_EQ(CommittedMenuTextFile().languageOrder, expected);
}

TEST(MenuTextFile, EverySourceTextReadsBack) {
    const MenuTextFile& file = CommittedMenuTextFile();
    const std::vector<SourceLanguage> sources = ReadTextSources();
    ASSERT_EQ(sources.size(), 4u);
    for (const SourceLanguage& source : sources) {
        SCOPED_TRACE(source.file);
        const auto it = file.texts.find(source.id);
        ASSERT_NE(it, file.texts.end()) << "language " << source.id << " missing from the file";
        EXPECT_EQ(it->second.size(), source.texts.size()) << "the file holds texts the source does not";
        for (const auto& [tag, text] : source.texts) {
            const auto found = it->second.find(tag);
            ASSERT_NE(found, it->second.end()) << "tag " << tag;
            EXPECT_EQ(ToUtf8(found->second), ToUtf8(text)) << "tag " << tag;
        }
    }
}

TEST(MenuTextFile, EveryLanguageHasATextForEveryRowAndMessage) {
    std::set<uint16_t> wanted(std::begin(kMessageTags), std::end(kMessageTags));
    for (const MenuShapeRow& row : kMenuShape) wanted.insert(static_cast<uint16_t>(row.id));
    const MenuTextFile& file = CommittedMenuTextFile();
    for (const auto& [language, texts] : file.texts) {
        for (uint16_t tag : wanted) {
            EXPECT_TRUE(texts.count(tag)) << "language " << language << " lacks tag " << tag;
        }
    }
}

TEST(MenuTextFile, TextsAreShortAndPrintable) {
    for (const auto& [language, texts] : CommittedMenuTextFile().texts) {
        for (const auto& [tag, text] : texts) {
            SCOPED_TRACE("language " + std::to_string(language) + " tag " + std::to_string(tag));
            EXPECT_FALSE(text.empty());
            EXPECT_LE(text.size(), 45u);
            for (char16_t c : text) EXPECT_TRUE(c >= 0x20 && (c < 0x7F || c >= 0xA0)) << int(c);
        }
    }
}

TEST(MenuTextFile, TranslationsAreTranslated) {
    // A language that only copied English would still pass the other tests.
    const MenuTextFile& file = CommittedMenuTextFile();
    const auto& english = file.texts.at(kEnglish);
    for (uint16_t language : {1150, 1151, 1153}) {
        int differing = 0;
        for (const auto& [tag, text] : file.texts.at(language)) {
            if (english.count(tag) && english.at(tag) != text) ++differing;
        }
        EXPECT_GT(differing, static_cast<int>(english.size()) / 2) << "language " << language;
    }
}

TEST(MenuTextFile, UnitNamesAreTheUsualSymbols) {
    // Unit names are drawn beside values and transmitted, always in English.
    const std::pair<uint16_t, std::u16string> units[] = {
        {1003, u"lbf"}, {1004, u"N"}, {1005, u"kgf"}, {1006, u"OZF"}, {1007, u"gf"}, {1010, u"in"}, {1011, u"mm"},
    };
    for (const auto& [tag, name] : units) {
        EXPECT_EQ(ToUtf8(CommittedMenuTextFile().Text(kEnglish, tag)), ToUtf8(name)) << tag;
    }
}

}  // namespace
}  // namespace gzassets
