/*
 * Wraps one FreeType library and face per TrueType object. Render sets the size on that face and
 * loads one glyph as a lightly hinted grey bitmap; Draw and Measure render each character in turn
 * and sum whole-pixel advances without kerning, so Measure returns what Draw would return for the
 * same text.
 */
#include "truetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

struct TrueType::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TrueType::TrueType(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path) {
    if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType cannot start");
    // The destructor does not run when the constructor throws, so the library is released here
    // first.
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
        FT_Done_FreeType(impl_->library);
        throw std::runtime_error("cannot open font " + path);
    }
}

TrueType::~TrueType() {
    // The face is released before the library that owns it.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->library);
}

bool TrueType::Has(char32_t code) const { return FT_Get_Char_Index(impl_->face, code) != 0; }

GreyBitmap TrueType::Render(char32_t code, double pixelSize) const {
    FT_Face face = impl_->face;
    // Sizes are 26.6 fixed point at 72 dpi, so points equal pixels: 17 pixels becomes 1088, and
    // width 0 means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72);
    GreyBitmap out;
    // A missing or failing glyph yields an empty bitmap with advance 0.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return out;
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    // advance.x is 26.6 fixed point; adding 32 before the shift rounds to nearest, so 600 (9.375
    // pixels) gives 9.
    out.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        // Rows step by pitch, which may be larger than the width.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) out.coverage[static_cast<size_t>(y) * out.width + x] = row[x] / 255.0f;
    }
    return out;
}

double TrueType::Draw(Mask& mask, const std::u32string& text, double pixelSize, double x, double baseline,
                      double opacity) const {
    double pen = x;
    for (char32_t c : text) {
        const GreyBitmap g = Render(c, pixelSize);
        const int ox = static_cast<int>(std::lround(pen)) + g.left;
        const int oy = static_cast<int>(std::lround(baseline)) - g.top;
        for (int y = 0; y < g.rows; ++y) {
            for (int xx = 0; xx < g.width; ++xx) {
                const int px = ox + xx;
                const int py = oy + y;
                // Pixels outside the mask are skipped, and coverage is added and clamped at 1.
                if (px < 0 || py < 0 || px >= mask.width() || py >= mask.height()) continue;
                float& v = mask.ref(px, py);
                v = std::min(1.0f, v + static_cast<float>(g.coverage[static_cast<size_t>(y) * g.width + xx] * opacity));
            }
        }
        pen += g.advance;
    }
    return pen - x;
}

double TrueType::Measure(const std::u32string& text, double pixelSize) const {
    double width = 0;
    for (char32_t c : text) width += Render(c, pixelSize).advance;
    return width;
}

}  // namespace assetgen
