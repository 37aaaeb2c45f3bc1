// Builds small menu-text files ("vngzmv1.bin" layout) for tests: a few
// languages with their strings and a few fonts with their glyphs, so that
// tests do not depend on the generated asset.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gztest {

struct ImageString {
    uint16_t tag;
    std::u16string text;
};

struct ImageLanguage {
    uint16_t id;
    std::vector<ImageString> strings;
};

struct ImageGlyph {
    char16_t code;
    int width;
    // width x height levels 0..15, row after row.
    std::vector<uint8_t> levels;
    // Written into the unused low nibble that ends each row of an odd width.
    uint8_t padNibble = 0;
};

struct ImageFont {
    uint16_t id;
    uint16_t height;
    std::vector<ImageGlyph> glyphs;
};

struct ImageLayout {
    // Puts one spare byte before every string record, so records sit at odd
    // positions.
    bool oddStrings = false;
};

// Field positions inside a built image, for tests that damage it.
struct ImageMap {
    size_t stringSection = 0;
    size_t fontSection = 0;
    std::vector<size_t> stringRecords;  // in the order the strings were given
    std::vector<size_t> glyphRecords;
};

class MenuTextImageBuilder {
public:
    std::vector<uint8_t> Build(const std::vector<ImageLanguage>& languages,
                               const std::vector<ImageFont>& fonts, ImageLayout layout = {},
                               ImageMap* map = nullptr) {
        out_.assign(46, 0);
        const char* tag = "gztest menu-text image";
        for (size_t i = 0; tag[i] != 0 && i < 30; ++i) out_[i] = static_cast<uint8_t>(tag[i]);
        ImageMap local;
        ImageMap& m = map ? *map : local;

        m.stringSection = out_.size();
        Put32(30, static_cast<uint32_t>(m.stringSection));
        const size_t langTable = out_.size();
        out_.resize(out_.size() + 8 * (languages.size() + 1), 0);
        for (size_t l = 0; l < languages.size(); ++l) {
            const ImageLanguage& lang = languages[l];
            const size_t index = out_.size();
            Put16(langTable + 8 * l, lang.id);
            Put16(langTable + 8 * l + 2, static_cast<uint16_t>(lang.strings.size()));
            Put32(langTable + 8 * l + 4, static_cast<uint32_t>(index - m.stringSection));
            out_.resize(out_.size() + 6 * lang.strings.size(), 0);
            for (size_t s = 0; s < lang.strings.size(); ++s) {
                if (layout.oddStrings) out_.push_back(0xEE);
                const size_t record = out_.size();
                m.stringRecords.push_back(record);
                Put16(index + 6 * s, lang.strings[s].tag);
                Put32(index + 6 * s + 2, static_cast<uint32_t>(record - index));
                Append16(static_cast<uint16_t>(0xA000 + s));  // lead word, never read
                Append16(static_cast<uint16_t>(lang.strings[s].text.size()));
                for (char16_t c : lang.strings[s].text) Append16(c);
                Append16(0);
            }
        }

        if (out_.size() % 2 != 0) out_.push_back(0);
        m.fontSection = out_.size();
        Put32(42, static_cast<uint32_t>(m.fontSection));
        const size_t fontTable = out_.size();
        out_.resize(out_.size() + 10 * (fonts.size() + 1), 0);
        for (size_t f = 0; f < fonts.size(); ++f) {
            const ImageFont& font = fonts[f];
            const size_t index = out_.size();
            Put16(fontTable + 10 * f, font.id);
            Put16(fontTable + 10 * f + 2, font.height);
            Put16(fontTable + 10 * f + 4, static_cast<uint16_t>(font.glyphs.size()));
            Put32(fontTable + 10 * f + 6, static_cast<uint32_t>(index - m.fontSection));
            out_.resize(out_.size() + 6 * font.glyphs.size(), 0);
            for (size_t g = 0; g < font.glyphs.size(); ++g) {
                const ImageGlyph& glyph = font.glyphs[g];
                const size_t record = out_.size();
                m.glyphRecords.push_back(record);
                Put16(index + 6 * g, glyph.code);
                Put32(index + 6 * g + 2, static_cast<uint32_t>(record - index));
                Append16(0x5A5A);
                Append16(static_cast<uint16_t>(glyph.width));
                Append16(0xA5A5);
                const int stride = (glyph.width * 4 + 7) / 8;
                for (int r = 0; r < font.height; ++r) {
                    for (int b = 0; b < stride; ++b) {
                        const int c = 2 * b;
                        const uint8_t hi = glyph.levels[static_cast<size_t>(r * glyph.width + c)] & 0x0F;
                        const uint8_t lo = c + 1 < glyph.width
                                               ? glyph.levels[static_cast<size_t>(r * glyph.width + c + 1)] & 0x0F
                                               : glyph.padNibble & 0x0F;
                        out_.push_back(static_cast<uint8_t>(hi << 4 | lo));
                    }
                }
            }
        }
        return out_;
    }

private:
    void Put16(size_t at, uint16_t v) {
        out_[at] = static_cast<uint8_t>(v);
        out_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Append16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    std::vector<uint8_t> out_;
};

// A glyph whose levels follow a pattern that differs per code, row and
// column and covers all 16 levels, so misplaced pixels show.
inline ImageGlyph PatternGlyph(char16_t code, int width, int height) {
    ImageGlyph glyph{code, width, {}, 0x0F};
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            glyph.levels.push_back(static_cast<uint8_t>((code * 7 + r * 3 + c * 5) % 16));
        }
    }
    return glyph;
}

// A font of pattern glyphs for the given codes; each glyph's width is
// widthOf(code).
template <typename WidthOf>
ImageFont PatternFont(uint16_t id, uint16_t height, const std::u16string& codes, WidthOf widthOf) {
    ImageFont font{id, height, {}};
    for (char16_t c : codes) font.glyphs.push_back(PatternGlyph(c, widthOf(c), height));
    return font;
}

}  // namespace gztest
