/*
 * Turns texts and fonts into one little-endian byte image and parses such an image back. Writer
 * appends bytes, rejects values that do not fit their 16- or 32-bit field, and fills in fields
 * written as 0 once their values are known. BuildMenuTextFile writes a named header, the string
 * section on a 4-byte boundary, then the font section on the next one, and fills the header's four
 * position and size fields last. Each section opens with a fixed table whose offsets count from
 * the section start, and each per-entry index holds offsets that count from that index.
 */
#include "menu_file.h"

#include <stdexcept>

namespace assetgen {

namespace {

using namespace menufile;

// The string section starts on the first 4-byte boundary after the header.
constexpr size_t kStringSectionStart = (kHeaderSize + 3) / 4 * 4;
// Stored in the first kNameSize bytes of the header without its terminating null, with zeros after
// it; the static_assert in BuildMenuTextFile keeps it within that field.
constexpr char kFileName[] = "Gzm menu texts and fonts v1";

class Writer {
public:
    size_t size() const { return bytes_.size(); }
    // U16 and U32 take wider types, so an oversized value throws instead of being cut; bytes go
    // lowest first.
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint32_t v) {
        if (v > 0xFFFF) throw std::runtime_error("value does not fit 16 bits");
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint64_t v) {
        if (v > 0xFFFFFFFFu) throw std::runtime_error("position does not fit 32 bits");
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The Patch functions overwrite bytes that were already written, filling in the placeholder
    // offsets once the data they point at exists.
    void PatchU16(size_t at, uint32_t v) {
        if (v > 0xFFFF) throw std::runtime_error("value does not fit 16 bits");
        bytes_[at] = static_cast<uint8_t>(v);
        bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void PatchU32(size_t at, uint64_t v) {
        if (v > 0xFFFFFFFFu) throw std::runtime_error("position does not fit 32 bits");
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void PadTo(size_t n) {
        while (bytes_.size() < n) U8(0);
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }


private:
    std::vector<uint8_t> bytes_;
};

// Lays out a language table, then, for each language, its string index followed by its string
// records. A table entry holds the id, the number of texts and the index position from the section
// start; an index entry holds the tag and the record position from the index start. A record is a
// 0, the length, the characters and a closing 0, so "OK" takes 2 + 2 + 4 + 2 = 10 bytes.
void WriteStringSection(Writer& w, const std::vector<LanguageTexts>& languages) {
    const size_t section = w.size();
    constexpr size_t kMax = kMaxLanguages;
    if (languages.size() > kMax) throw std::runtime_error("more than 20 languages");
    // An all-zero entry ends a table that is not full.
    const size_t entries = languages.size() < kMax ? languages.size() + 1 : languages.size();
    const size_t table = w.size();
    // Reserves the table as zeros. Example: 3 languages reserve 4 entries and the fourth stays
    // zero; a full table has no end entry, and the reader stops after kMaxLanguages entries.
    for (size_t i = 0; i < entries * kLanguageEntrySize; ++i) w.U8(0);
    for (size_t li = 0; li < languages.size(); ++li) {
        const LanguageTexts& lang = languages[li];
        const size_t index = w.size();
        const size_t entry = table + li * kLanguageEntrySize;
        // A language id of 0 would read back as the end of the table, since ReadMenuTextFile stops
        // there.
        w.PatchU16(entry, lang.id);
        w.PatchU16(entry + 2, lang.texts.size());
        w.PatchU32(entry + 4, index - section);
        // The whole index goes down first with zero positions, because each record's position is
        // known only when the loop below appends it.
        for (size_t i = 0; i < lang.texts.size(); ++i) {
            w.U16(lang.texts[i].first);
            w.U32(0);
        }
        for (size_t i = 0; i < lang.texts.size(); ++i) {
            const std::u16string& text = lang.texts[i].second;
            if (text.size() > kMaxTextLength) throw std::runtime_error("text longer than 45 characters");
            // The position counts from the index start; + 2 skips the tag in the index entry.
            w.PatchU32(index + i * kStringIndexEntrySize + 2, w.size() - index);
            w.U16(0);
            w.U16(text.size());
            for (char16_t c : text) w.U16(c);
            w.U16(0);
        }
    }
}

// Packs two levels per byte with the even column in the high nibble: levels 3 and 12 in columns 0
// and 1 give 0x3C. Each row is padded with zeros to GlyphStride bytes, and only the low 4 bits of
// a level are kept.
void PutPixels(Writer& w, const Glyph& g, int height) {
    const size_t stride = GlyphStride(static_cast<uint32_t>(g.width));
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < g.width; ++x) {
            const uint8_t level = g.levels[static_cast<size_t>(y) * g.width + x] & 0x0F;
            row[x / 2] |= (x % 2 == 0) ? static_cast<uint8_t>(level << 4) : level;
        }
        for (uint8_t b : row) w.U8(b);
    }
}

// Uses the layout of the string section: a table reserved as zeros, then for each font a glyph
// index and the glyph records. An entry holds the id, the height, the glyph count and the index
// position from the section start; a record holds the code, the width, the height and that many
// rows of packed pixels.
void WriteFontSection(Writer& w, const std::vector<Font>& fonts) {
    const size_t section = w.size();
    constexpr size_t kMax = kMaxFonts;
    if (fonts.size() > kMax) throw std::runtime_error("more than 20 fonts");
    const size_t entries = fonts.size() < kMax ? fonts.size() + 1 : fonts.size();
    const size_t table = w.size();
    for (size_t i = 0; i < entries * kFontEntrySize; ++i) w.U8(0);
    for (size_t fi = 0; fi < fonts.size(); ++fi) {
        const Font& font = fonts[fi];
        if (font.height <= 0) throw std::runtime_error("a font without height would end the font table");
        const size_t index = w.size();
        const size_t entry = table + fi * kFontEntrySize;
        w.PatchU16(entry, font.id);
        w.PatchU16(entry + 2, static_cast<uint32_t>(font.height));
        w.PatchU16(entry + 4, font.glyphs.size());
        w.PatchU32(entry + 6, index - section);
        for (const Glyph& g : font.glyphs) {
            w.U16(g.code);
            w.U32(0);
        }
        for (size_t i = 0; i < font.glyphs.size(); ++i) {
            const Glyph& g = font.glyphs[i];
            w.PatchU32(index + i * kGlyphIndexEntrySize + 2, w.size() - index);
            w.U16(g.code);
            w.U16(static_cast<uint32_t>(g.width));
            w.U16(static_cast<uint32_t>(font.height));
            PutPixels(w, g, font.height);
        }
    }
}

// The callers have checked that the bytes are there.
uint32_t ReadU16(const std::vector<uint8_t>& b, size_t at) { return menufile::ReadU16(b.data() + at); }
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) { return menufile::ReadU32(b.data() + at); }

}  // namespace

// The header fields are written as 0 and patched at the end, once both sections have their final
// positions. The string size stops at the last string byte, before the padding that comes ahead of
// the font section.
std::vector<uint8_t> BuildMenuTextFile(const std::vector<LanguageTexts>& languages, const std::vector<Font>& fonts) {
    Writer w;
    static_assert(sizeof kFileName - 1 <= kNameSize);
    for (size_t i = 0; i < kNameSize; ++i) w.U8(i < sizeof kFileName - 1 ? static_cast<uint8_t>(kFileName[i]) : 0);
    w.U32(0);  // string section, patched below
    w.U32(0);  // string section size
    w.U32(0);  // font section size
    w.U32(0);  // font section
    w.PadTo(kStringSectionStart);
    static_assert(kStringSectionStart >= kHeaderSize);

    WriteStringSection(w, languages);
    const size_t stringEnd = w.size();
    // Example: strings that end at byte 250 put the font section at 252.
    w.PadTo((stringEnd + 3) / 4 * 4);
    const size_t fontStart = w.size();
    WriteFontSection(w, fonts);

    w.PatchU32(kStringSectionField, static_cast<uint32_t>(kStringSectionStart));
    w.PatchU32(kStringSectionSizeField, static_cast<uint32_t>(stringEnd - kStringSectionStart));
    w.PatchU32(kFontSectionSizeField, static_cast<uint32_t>(w.size() - fontStart));
    w.PatchU32(kFontSectionField, static_cast<uint32_t>(fontStart));
    return w.Take();
}

bool ReadMenuTextFile(const std::vector<uint8_t>& b, std::vector<LanguageTexts>& languages, std::vector<Font>& fonts,
                      std::string& error) {
    // Both outputs are cleared first; after a false return they keep whatever was read before the
    // failure.
    languages.clear();
    fonts.clear();
    // Checks that n bytes from at lie inside b without computing at + n, which could wrap for
    // offsets read from the file.
    auto fits = [&](size_t at, size_t n) { return at <= b.size() && n <= b.size() - at; };
    if (!fits(0, kHeaderSize)) return error = "shorter than the header", false;
    const size_t strings = ReadU32(b, kStringSectionField);
    const size_t fontSection = ReadU32(b, kFontSectionField);
    // Walks at most kMaxLanguages entries and stops at the first with id 0, the end entry the
    // writer leaves in a table that is not full. The language name is not stored, so it stays
    // empty.
    for (size_t i = 0; i < static_cast<size_t>(kMaxLanguages); ++i) {
        const size_t e = strings + i * kLanguageEntrySize;
        if (!fits(e, kLanguageEntrySize)) return error = "language table runs past the end", false;
        LanguageTexts lang;
        lang.id = static_cast<uint16_t>(ReadU16(b, e));
        if (lang.id == 0) break;
        const size_t count = ReadU16(b, e + 2);
        const size_t index = strings + ReadU32(b, e + 4);
        // count is at most 0xFFFF, so the product cannot wrap.
        if (!fits(index, count * kStringIndexEntrySize)) return error = "string index runs past the end", false;
        for (size_t k = 0; k < count; ++k) {
            const uint16_t tag = static_cast<uint16_t>(ReadU16(b, index + k * kStringIndexEntrySize));
            const size_t rec = index + ReadU32(b, index + k * kStringIndexEntrySize + 2);
            if (!fits(rec, kStringRecordHead)) return error = "string record runs past the end", false;
            const size_t n = ReadU16(b, rec + 2);
            const size_t chars = rec + kStringRecordHead;
            // The n characters plus the closing 0; the record's first 16-bit field is not read.
            if (!fits(chars, n * 2 + 2)) return error = "string text runs past the end", false;
            std::u16string text;
            for (size_t c = 0; c < n; ++c) text += static_cast<char16_t>(ReadU16(b, chars + c * 2));
            if (ReadU16(b, chars + n * 2) != 0) return error = "string without its 0 end", false;
            lang.texts.emplace_back(tag, text);
        }
        languages.push_back(std::move(lang));
    }
    for (size_t i = 0; i < static_cast<size_t>(kMaxFonts); ++i) {
        const size_t e = fontSection + i * kFontEntrySize;
        if (!fits(e, kFontEntrySize)) return error = "font table runs past the end", false;
        Font font;
        font.id = static_cast<uint16_t>(ReadU16(b, e));
        font.height = static_cast<int>(ReadU16(b, e + 2));
        // A height of 0 marks the end of the font table, which is why the writer rejects fonts
        // without height.
        if (font.height == 0) break;
        const size_t count = ReadU16(b, e + 4);
        const size_t index = fontSection + ReadU32(b, e + 6);
        if (!fits(index, count * kGlyphIndexEntrySize)) return error = "glyph index runs past the end", false;
        for (size_t k = 0; k < count; ++k) {
            Glyph g;
            g.code = static_cast<char16_t>(ReadU16(b, index + k * kGlyphIndexEntrySize));
            const size_t rec = index + ReadU32(b, index + k * kGlyphIndexEntrySize + 2);
            if (!fits(rec, kGlyphRecordHead)) return error = "glyph record runs past the end", false;
            // Only the width comes from the record; its height field is skipped and the font's
            // height is used instead.
            g.width = static_cast<int>(ReadU16(b, rec + 2));
            const size_t stride = GlyphStride(static_cast<uint32_t>(g.width));
            const size_t pixels = rec + kGlyphRecordHead;
            if (!fits(pixels, stride * font.height)) return error = "glyph pixels run past the end", false;
            g.levels.resize(static_cast<size_t>(g.width) * font.height);
            for (int y = 0; y < font.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    const uint8_t byte = b[pixels + y * stride + x / 2];
                    // Unpacks the nibbles in the order PutPixels packed them: 0x3C gives 3 for the
                    // even column and 12 for the odd one.
                    g.levels[static_cast<size_t>(y) * g.width + x] = (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
                }
            }
            font.glyphs.push_back(std::move(g));
        }
        fonts.push_back(std::move(font));
    }
    return true;
}

}  // namespace assetgen
