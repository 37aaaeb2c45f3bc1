/*
 * Renders a grey proof sheet of built fonts and menu texts. Page is a white canvas 30000 rows tall
 * that records the lowest glyph row drawn and is cropped to it when taken; glyph levels become
 * grey through the gauge palette. DrawTypeSheet first lists every font with its glyph table and
 * field samples, then sets one column per language with each text in font 0 beside its tag in font
 * 3.
 */
#include "type_sheet.h"

#include <algorithm>
#include <string>

#include "symbols.h"
#include "text_source.h"

namespace assetgen {

namespace {

constexpr int kMargin = 12;
constexpr int kTagWidth = 72;
constexpr int kDisplayWidth = 320;
// 72 + 320 + 24 = 416 pixels per language column.
constexpr int kColumnWidth = kTagWidth + kDisplayWidth + 24;

// Palette 1 of the gauge (black ink on white), red component of its RGB565
// colours after the display's conversion.
constexpr uint16_t kPalette1[16] = {0xFFFF, 0xEF7D, 0xDEFB, 0xCE79, 0xBDD7, 0xAD55, 0x9CD3, 0x8C51,
                                    0x73AE, 0x632C, 0x52AA, 0x4228, 0x3186, 0x2104, 0x1082, 0x0000};

uint8_t Grey(uint8_t level) {
    // Keeps the top five bits of the red field as an 8-bit value and turns 245 and up into pure
    // white: 0xFFFF gives 248, drawn as 255, and 0x0000 gives 0.
    const int r = (kPalette1[level & 15] & 0xF800) >> 8;
    return static_cast<uint8_t>(r >= 245 ? 255 : r);
}

class Page {
public:
    explicit Page(int width) : width_(width), pixels_(static_cast<size_t>(width) * kMaxHeight, 255) {}

    void Fill(int x, int y, int w, int h, uint8_t grey) {
        for (int yy = std::max(0, y); yy < std::min(kMaxHeight, y + h); ++yy) {
            for (int xx = std::max(0, x); xx < std::min(width_, x + w); ++xx) Set(xx, yy, grey);
        }
    }
    // Overwrites every pixel of the glyph cell, background included; a code the font lacks draws
    // nothing and advances 0.
    int Glyph(const Font& font, char16_t code, int x, int y) {
        const assetgen::Glyph* g = font.Find(code);
        if (g == nullptr) return 0;
        for (int r = 0; r < font.height; ++r) {
            for (int c = 0; c < g->width; ++c) Set(x + c, y + r, Grey(g->levels[static_cast<size_t>(r) * g->width + c]));
        }
        // Only glyphs extend used_; Fill does not, so a fill below the last glyph is cropped off.
        used_ = std::max(used_, y + font.height);
        return g->width;
    }
    int Text(const Font& font, const std::u16string& text, int x, int y) {
        int advance = 0;
        for (char16_t c : text) advance += Glyph(font, c, x + advance, y);
        return advance;
    }
    int used() const { return used_; }
    GreyImage Take() {
        GreyImage img;
        img.width = width_;
        // Crops to the last glyph row plus a margin and moves the buffer out.
        img.height = used_ + kMargin;
        pixels_.resize(static_cast<size_t>(width_) * img.height);
        img.pixels = std::move(pixels_);
        return img;
    }

private:
    static constexpr int kMaxHeight = 30000;
    void Set(int x, int y, uint8_t grey) {
        if (x < 0 || y < 0 || x >= width_ || y >= kMaxHeight) return;
        pixels_[static_cast<size_t>(y) * width_ + x] = grey;
    }
    int width_;
    std::vector<uint8_t> pixels_;
    int used_ = 0;
};

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

const Font* FontById(const std::vector<Font>& fonts, uint16_t id) {
    for (const Font& f : fonts) {
        if (f.id == id) return &f;
    }
    // Falls back to the first font when the id is absent, so null comes only from an empty list.
    return fonts.empty() ? nullptr : &fonts.front();
}

// All glyphs of a font in rows, each cell marked underneath so the advances
// can be seen.
int DrawGlyphTable(Page& page, const Font& font, int y, int width) {
    int x = kMargin;
    bool dark = false;
    for (const Glyph& g : font.glyphs) {
        // Wraps when the glyph would pass the right margin; a glyph wider than the row is still
        // placed.
        if (x + g.width > width - kMargin) {
            x = kMargin;
            y += font.height + 8;
        }
        page.Glyph(font, g.code, x, y);
        // Alternating shades under each cell show where one advance ends and the next begins.
        page.Fill(x, y + font.height + 1, g.width, 2, dark ? 120 : 200);
        dark = !dark;
        x += g.width;
    }
    return y + font.height + 12;
}

// Numbers as the display fields show them: sign slot, fill, digits.
std::vector<std::u16string> FieldSamples() {
    using namespace sym;
    return {
        std::u16string{kPlusSlot, kFill, kFill} + u"12.345",
        std::u16string{kMinusSlot, kFill, kFill} + u"98.760",
        std::u16string{kPlusSlot, u' ', kFill, kFill} + u"204",
        std::u16string{u' ', kDash, kDash, kDash, kDash, kDash, kDash},
        u"0123456789",
    };
}

}  // namespace

GreyImage DrawTypeSheet(const std::vector<LanguageTexts>& languages, const std::vector<Font>& fonts) {
    // At least 1600 pixels, wider when the language columns need it: five languages give 24 + 5 ×
    // 416 = 2104.
    const int width = std::max<int>(1600, kMargin * 2 + static_cast<int>(languages.size()) * kColumnWidth);
    Page page(width);
    const Font* label = FontById(fonts, 0);
    const Font* small = FontById(fonts, 3);
    // With no fonts nothing is drawn, and the sheet is only the 12-row margin.
    if (label == nullptr) return page.Take();
    int y = kMargin;
    for (const Font& font : fonts) {
        page.Text(*label,
                  U16("Font " + std::to_string(font.id) + ": line height " + std::to_string(font.height) + ", " +
                      std::to_string(font.glyphs.size()) + " glyphs"),
                  kMargin, y);
        y += label->height + 4;
        y = DrawGlyphTable(page, font, y, width);
        int x = kMargin;
        for (const std::u16string& sample : FieldSamples()) {
            // The backdrop goes down first and the glyph cells paint over it with their own white,
            // so the grey shows in the 2-pixel border around each sample.
            page.Fill(x - 2, y - 2, font.TextWidth(sample) + 4, font.height + 4, 225);
            x += page.Text(font, sample, x, y) + 24;
        }
        y += font.height + 28;
    }
    // Every text of every language in the menu font, beside its tag; the
    // grey line marks the display's width.
    const int top = y;
    for (size_t li = 0; li < languages.size(); ++li) {
        const int x0 = kMargin + static_cast<int>(li) * kColumnWidth;
        int row = top;
        page.Text(*label, U16("Language " + std::to_string(languages[li].id) + " ") + Utf8ToUtf16(languages[li].name),
                  x0, row);
        row += label->height + 6;
        for (const auto& [tag, text] : languages[li].texts) {
            // Centres the smaller tag font on the text line.
            page.Text(*small, U16(std::to_string(tag)), x0, row + (label->height - small->height) / 2);
            page.Text(*label, text, x0 + kTagWidth, row);
            page.Fill(x0 + kTagWidth + kDisplayWidth, row, 1, label->height, 170);
            row += label->height;
        }
    }
    return page.Take();
}

}  // namespace assetgen
