/*
 * Loads the menu text file, the language, string and font tables, into g_display.menu_text. Check
 * bounds-tests every table entry, string and glyph against the file size and gathers the tables.
 * Install runs only after that and keeps two copies of the bytes, the second shifted by one byte,
 * so a string at any file position can be handed out in place as aligned char16_t. The lookups
 * that follow read the installed image without checking again and rely on the earlier Check;
 * GetText instead copies into one shared buffer that each call overwrites.
 */
#include "firmware/display/menu_text_file.h"

#include <bit>
#include <cstring>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/display/menu_text_format.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "platform/platform.h"

// In-place texts are handed out as char16_t straight from the file bytes.
static_assert(std::endian::native == std::endian::little, "menu texts are read in place as little-endian");

using namespace menufile;

namespace {

// Returned whenever a text cannot be found or read.
constexpr const char16_t kNoText[] = u"*****";

const uint8_t* ImageBytes() { return reinterpret_cast<const uint8_t*>(g_display.menu_text.evenImage.data()); }

// A bounds view of untrusted bytes. Positions are 64-bit so that a 32-bit
// position plus a 32-bit offset can never wrap around.
struct Bytes {
    const uint8_t* data;
    size_t size;
    // pos <= size is tested first so size - pos cannot underflow. Example: size 100, pos 98,
    // length 4 fails because 4 > 2.
    bool Has(uint64_t pos, uint64_t length) const { return pos <= size && length <= size - pos; }
    // The reads are unchecked; each caller calls Has first.
    uint16_t U16(uint64_t pos) const { return ReadU16(data + pos); }
    uint32_t U32(uint64_t pos) const { return ReadU32(data + pos); }
};

// Filled during Check and installed only when every check passes.
struct Tables {
    LanguageEntry languages[kMaxLanguages];
    int32_t languageCount = 0;
    FontEntry fonts[kMaxFonts];
    int32_t fontCount = 0;
    // Per font, glyph code to glyph index plus 1; 0 means no glyph.
    GlyphCodeTable glyphCodes[kMaxFonts] = {};
};

const char* CheckStrings(const Bytes& b, uint64_t section, Tables& out) {
    for (int i = 0; i < kMaxLanguages; ++i) {
        const uint64_t entry = section + i * kLanguageEntrySize;
        if (!b.Has(entry, 2)) return "the language table runs past the end";
        const uint16_t id = b.U16(entry);
        // An id of 0 ends the table, and entries after it are never read.
        if (id == 0) break;
        if (!b.Has(entry, kLanguageEntrySize)) return "the language table runs past the end";
        const LanguageEntry lang{id, b.U16(entry + 2), b.U32(entry + 4)};
        const uint64_t index = section + lang.indexPosition;
        // The whole index is bounds-tested before any of its entries is read.
        if (!b.Has(index, static_cast<uint64_t>(lang.stringCount) * kStringIndexEntrySize)) {
            return "a string index lies outside the file";
        }
        for (uint32_t j = 0; j < lang.stringCount; ++j) {
            // A record's offset counts from the start of its index.
            const uint64_t record = index + b.U32(index + j * kStringIndexEntrySize + 2);
            if (record < kHeaderSize) return "a string record lies inside the header";
            if (!b.Has(record, kStringRecordHead)) return "a string record lies outside the file";
            const uint64_t length = b.U16(record + 2);
            // The characters and the 0 after them: in-place readers stop at it.
            if (!b.Has(record + kStringRecordHead, length * 2 + 2)) return "a string runs past the end";
            if (b.U16(record + kStringRecordHead + length * 2) != 0) return "a string lacks its ending 0";
        }
        // Added only once all its strings pass. The loop bound keeps the count within
        // kMaxLanguages.
        out.languages[out.languageCount++] = lang;
    }
    return nullptr;
}

const char* CheckFonts(const Bytes& b, uint64_t section, Tables& out) {
    for (int i = 0; i < kMaxFonts; ++i) {
        const uint64_t entry = section + i * kFontEntrySize;
        if (!b.Has(entry, 4)) return "the font table runs past the end";
        const uint16_t height = b.U16(entry + 2);
        // A font height of 0 ends the table.
        if (height == 0) break;
        if (!b.Has(entry, kFontEntrySize)) return "the font table runs past the end";
        const FontEntry font{b.U16(entry), height, b.U16(entry + 4), b.U32(entry + 6)};
        const uint64_t index = section + font.indexPosition;
        if (!b.Has(index, static_cast<uint64_t>(font.glyphCount) * kGlyphIndexEntrySize)) {
            return "a glyph index lies outside the file";
        }
        // Filled for the slot that the font will take when fontCount is incremented below.
        GlyphCodeTable& codes = out.glyphCodes[out.fontCount];
        for (uint32_t j = 0; j < font.glyphCount; ++j) {
            const uint64_t entry = index + j * kGlyphIndexEntrySize;
            const uint64_t record = index + b.U32(entry + 2);
            if (!b.Has(record, kGlyphRecordHead)) return "a glyph record lies outside the file";
            // A glyph's pixel bytes are its width's stride times the font height.
            const uint64_t pixels = static_cast<uint64_t>(GlyphStride(b.U16(record + 2))) * height;
            if (!b.Has(record + kGlyphRecordHead, pixels)) return "a glyph's pixels run past the end";
            // The first glyph of a code is the one drawn.
            const uint16_t code = b.U16(entry);
            // Codes at or above kTabledGlyphCodes get no table entry.
            if (code < kTabledGlyphCodes && codes[code] == 0) codes[code] = static_cast<uint16_t>(j + 1);
        }
        out.fonts[out.fontCount++] = font;
    }
    return nullptr;
}

// Returns the reason for refusing the bytes, or null. On failure out may be partly filled and must
// not be used.
const char* Check(const uint8_t* data, size_t size, Tables& out) {
    if (data == nullptr || size < kHeaderSize) return "shorter than its header";
    // Text positions are kept as 32-bit offsets.
    if (size > UINT32_MAX) return "too large";
    const Bytes b{data, size};
    // A section position taken from the header is covered by the Has test of each entry read
    // through it.
    if (const char* why = CheckStrings(b, b.U32(kStringSectionField), out)) return why;
    return CheckFonts(b, b.U32(kFontSectionField), out);
}

// Counts past every reset, as a font may be replaced in place by one.
uint32_t g_menuTextLoads = 0;

void Install(const uint8_t* data, size_t size, const Tables& tables) {
    ++g_menuTextLoads;
    // Zero-filled with room for the one-byte shift and a trailing zero. Example: size 7 gives 5
    // units, 10 bytes, and oddImage holds the file in bytes 1..7.
    const size_t units = size / 2 + 2;
    g_display.menu_text.evenImage.assign(units, 0);
    g_display.menu_text.oddImage.assign(units, 0);
    std::memcpy(g_display.menu_text.evenImage.data(), data, size);
    std::memcpy(reinterpret_cast<uint8_t*>(g_display.menu_text.oddImage.data()) + 1, data, size);
    g_display.menu_text.imageSize = size;
    g_display.menu_text.imageLoaded = true;
    g_display.menu_text.stringSection = ReadU32(data + kStringSectionField);
    g_display.menu_text.fontSection = ReadU32(data + kFontSectionField);
    std::memcpy(g_display.menu_text.languages, tables.languages, sizeof g_display.menu_text.languages);
    g_display.menu_text.languageCount = tables.languageCount;
    std::memcpy(g_display.menu_text.fonts, tables.fonts, sizeof g_display.menu_text.fonts);
    g_display.menu_text.fontCount = tables.fontCount;
    std::memcpy(g_display.menu_text.glyphCodes, tables.glyphCodes, sizeof g_display.menu_text.glyphCodes);
    uint8_t* slot = g_display.menu_text.fontSlot;
    std::memset(slot, 0, sizeof g_display.menu_text.fontSlot);
    static_assert(kMaxFonts < 256);
    // Walking from the end lets the lowest index win for a repeated id. A slot holds index plus 1,
    // and 0 means no font.
    for (int32_t i = tables.fontCount - 1; i >= 0; --i) {
        if (tables.fonts[i].fontId < 256) slot[tables.fonts[i].fontId] = static_cast<uint8_t>(i + 1);
    }
}

// The characters of the string record at a checked file position, in place.
const char16_t* CharactersAt(uint32_t record) {
    const size_t pos = static_cast<size_t>(record) + kStringRecordHead;
    // File byte pos sits at byte pos + 1 of oddImage. Example: pos 9 is oddImage byte 10, unit 5.
    return pos % 2 == 0 ? g_display.menu_text.evenImage.data() + pos / 2 : g_display.menu_text.oddImage.data() + (pos + 1) / 2;
}

}  // namespace

// Checks the bytes without installing them.
const char* CheckMenuTextImage(const uint8_t* data, size_t size) {
    Tables tables;
    return Check(data, size, tables);
}

bool LoadMenuTextImage(const uint8_t* data, size_t size) {
    Tables tables;
    // A refused image leaves the loaded state as it was.
    if (Check(data, size, tables) != nullptr) return false;
    Install(data, size, tables);
    return true;
}

bool MenuTextLoaded() { return g_display.menu_text.imageLoaded; }

uint32_t MenuTextLoads() { return g_menuTextLoads; }

void LoadMenuTextFile(int32_t /*defaultLanguage*/, int32_t /*language*/) {
    // A call made while one is in progress returns at once, and a loaded image is never read
    // again.
    if (g_display.menu_text.loadingGuard) return;
    g_display.menu_text.loadingGuard = true;
    if (!g_display.menu_text.imageLoaded) {
        std::vector<uint8_t> bytes;
        bool usable = platform::host().ReadProgramFile(kMenuTextFileName, bytes);
        if (usable) {
            Tables tables;
            if (const char* why = Check(bytes.data(), bytes.size(), tables)) {
                // A damaged file is no better than none: say why in the log
                // and carry on without texts, as for a missing file.
                LogPrintf("%s: %s; the file is not used\n", kMenuTextFileName, why);
                usable = false;
            } else {
                Install(bytes.data(), bytes.size(), tables);
            }
        }
        // Shown both for a missing file and for a refused one.
        if (!usable) platform::host().MessageBox("Binary file not found!", "VNGZM");
    }
    g_display.menu_text.loadingGuard = false;
}

// Null before loading. An unknown id falls back to the file's first language.
const LanguageEntry* FindLanguage(int32_t languageId) {
    if (!g_display.menu_text.imageLoaded || g_display.menu_text.languageCount == 0) return nullptr;
    for (int32_t i = 0; i < g_display.menu_text.languageCount; ++i) {
        if (g_display.menu_text.languages[i].languageId == languageId) return &g_display.menu_text.languages[i];
    }
    return &g_display.menu_text.languages[0];
}

uint32_t StringCount(const LanguageEntry* language) {
    return g_display.menu_text.imageLoaded && language != nullptr ? language->stringCount : 0;
}

// Unchecked: j must be below StringCount of a language from FindLanguage. The position returned
// counts from the start of the file.
StringIndexEntry StringIndexAt(const LanguageEntry* language, uint32_t j) {
    const uint32_t base = g_display.menu_text.stringSection + language->indexPosition;
    const uint8_t* entry = ImageBytes() + base + j * kStringIndexEntrySize;
    return {ReadU16(entry), static_cast<uint32_t>(base + ReadU32(entry + 2))};
}

// The first entry with the tag wins; 0 means no string.
uint32_t FindString(const LanguageEntry* language, uint32_t tag) {
    const uint32_t count = StringCount(language);
    for (uint32_t j = 0; j < count; ++j) {
        const StringIndexEntry e = StringIndexAt(language, j);
        if (e.tag == tag) return e.position;
    }
    return 0;
}

const char16_t* GetText(uint32_t textOffset) {
    // Offsets come from checked records; anything else reads as no text.
    const Bytes b{ImageBytes(), g_display.menu_text.imageSize};
    // A record inside the header or running past the end reads as no text.
    if (!g_display.menu_text.imageLoaded || textOffset == 0 || !b.Has(textOffset, kStringRecordHead)) return kNoText;
    const uint16_t length = b.U16(textOffset + 2);
    if (!b.Has(textOffset + kStringRecordHead, length * 2u)) return kNoText;
    // Longer texts are cut to kMaxTextChars. The ending 0 is written here, so the file's own is
    // not needed.
    const uint16_t kept = length > kMaxTextChars ? kMaxTextChars : length;
    g_display.menu_text.textBuffer.leadWord = b.U16(textOffset);
    g_display.menu_text.textBuffer.length = kept;
    for (uint16_t i = 0; i < kept; ++i) {
        g_display.menu_text.textBuffer.text[i] = static_cast<char16_t>(b.U16(textOffset + kStringRecordHead + 2u * i));
    }
    g_display.menu_text.textBuffer.text[kept] = 0;
    return g_display.menu_text.textBuffer.text;
}

const char16_t* GetTextIn(uint32_t tag, int32_t languageId) {
    const uint32_t record = FindString(FindLanguage(languageId), tag);
    // In place, ending at the 0 that CheckStrings required.
    return record == 0 ? nullptr : CharactersAt(record);
}

const char16_t* GetTagText(uint32_t tag) {
    // FindLanguage already falls back to the first language, so the English step is reached only
    // when the tag itself is missing.
    if (const char16_t* text = GetTextIn(tag, g_runtime.settings.language)) return text;
    if (const char16_t* text = GetTextIn(tag, kLanguageEnglish)) return text;
    return kNoText;
}

const FontEntry* MenuTextFonts(int32_t* count) {
    *count = g_display.menu_text.imageLoaded ? g_display.menu_text.fontCount : 0;
    return g_display.menu_text.imageLoaded ? g_display.menu_text.fonts : nullptr;
}

FontGlyphs MenuTextFontGlyphs(uint8_t fontId) {
    const MenuTextFileState& t = g_display.menu_text;
    if (!t.imageLoaded || t.fontCount == 0) return {};
    // The first font with the id, else the file's first font.
    const int32_t i = t.fontSlot[fontId] == 0 ? 0 : t.fontSlot[fontId] - 1;
    return {&t.fonts[i], ImageBytes() + t.fontSection + t.fonts[i].indexPosition, &t.glyphCodes[i]};
}

const uint8_t* MenuTextBytes() { return g_display.menu_text.imageLoaded ? ImageBytes() : nullptr; }
size_t MenuTextSize() { return g_display.menu_text.imageLoaded ? g_display.menu_text.imageSize : 0; }
// Unlike the two above, it answers even before a file is loaded.
uint32_t MenuTextFontSection() { return g_display.menu_text.fontSection; }

