#include "firmware/menu/menu_text.h"

#include <bit>
#include <cstring>
#include <vector>

#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text_format.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/settings.h"
#include "platform/platform.h"

// In-place texts are handed out as char16_t straight from the file bytes.
static_assert(std::endian::native == std::endian::little, "menu texts are read in place as little-endian");

using namespace menufile;

namespace {

constexpr const char16_t kNoText[] = u"*****";

// The file twice: once from an even address and once shifted by one byte,
// so that the characters of a string record at any position can be handed
// out in place, correctly aligned. Held as char16_t so that reading them as
// characters is reading char16_t objects.
std::vector<char16_t> evenImage;
std::vector<char16_t> oddImage;
size_t imageSize = 0;
bool imageLoaded = false;
uint32_t stringSection = 0;
uint32_t fontSection = 0;
LanguageEntry languages[kMaxLanguages];
int32_t languageCount = 0;
FontEntry fonts[kMaxFonts];
int32_t fontCount = 0;

bool loadingGuard = false;

struct TextBuffer {
    uint16_t leadWord;
    uint16_t length;
    char16_t text[kMaxTextChars + 1];
};
TextBuffer textBuffer;

const uint8_t* ImageBytes() { return reinterpret_cast<const uint8_t*>(evenImage.data()); }

// A bounds view of untrusted bytes. Positions are 64-bit so that a 32-bit
// position plus a 32-bit offset can never wrap around.
struct Bytes {
    const uint8_t* data;
    size_t size;
    bool Has(uint64_t pos, uint64_t length) const { return pos <= size && length <= size - pos; }
    uint16_t U16(uint64_t pos) const { return ReadU16(data + pos); }
    uint32_t U32(uint64_t pos) const { return ReadU32(data + pos); }
};

struct Tables {
    LanguageEntry languages[kMaxLanguages];
    int32_t languageCount = 0;
    FontEntry fonts[kMaxFonts];
    int32_t fontCount = 0;
};

const char* CheckStrings(const Bytes& b, uint64_t section, Tables& out) {
    for (int i = 0; i < kMaxLanguages; ++i) {
        const uint64_t entry = section + i * kLanguageEntrySize;
        if (!b.Has(entry, 2)) return "the language table runs past the end";
        const uint16_t id = b.U16(entry);
        if (id == 0) break;
        if (!b.Has(entry, kLanguageEntrySize)) return "the language table runs past the end";
        const LanguageEntry lang{id, b.U16(entry + 2), b.U32(entry + 4)};
        const uint64_t index = section + lang.indexPosition;
        if (!b.Has(index, static_cast<uint64_t>(lang.stringCount) * kStringIndexEntrySize)) {
            return "a string index lies outside the file";
        }
        for (uint32_t j = 0; j < lang.stringCount; ++j) {
            const uint64_t record = index + b.U32(index + j * kStringIndexEntrySize + 2);
            if (record < kHeaderSize) return "a string record lies inside the header";
            if (!b.Has(record, kStringRecordHead)) return "a string record lies outside the file";
            const uint64_t length = b.U16(record + 2);
            // The characters and the 0 after them: in-place readers stop at it.
            if (!b.Has(record + kStringRecordHead, length * 2 + 2)) return "a string runs past the end";
            if (b.U16(record + kStringRecordHead + length * 2) != 0) return "a string lacks its ending 0";
        }
        out.languages[out.languageCount++] = lang;
    }
    return nullptr;
}

const char* CheckFonts(const Bytes& b, uint64_t section, Tables& out) {
    for (int i = 0; i < kMaxFonts; ++i) {
        const uint64_t entry = section + i * kFontEntrySize;
        if (!b.Has(entry, 4)) return "the font table runs past the end";
        const uint16_t height = b.U16(entry + 2);
        if (height == 0) break;
        if (!b.Has(entry, kFontEntrySize)) return "the font table runs past the end";
        const FontEntry font{b.U16(entry), height, b.U16(entry + 4), b.U32(entry + 6)};
        const uint64_t index = section + font.indexPosition;
        if (!b.Has(index, static_cast<uint64_t>(font.glyphCount) * kGlyphIndexEntrySize)) {
            return "a glyph index lies outside the file";
        }
        for (uint32_t j = 0; j < font.glyphCount; ++j) {
            const uint64_t record = index + b.U32(index + j * kGlyphIndexEntrySize + 2);
            if (!b.Has(record, kGlyphRecordHead)) return "a glyph record lies outside the file";
            const uint64_t pixels = static_cast<uint64_t>(GlyphStride(b.U16(record + 2))) * height;
            if (!b.Has(record + kGlyphRecordHead, pixels)) return "a glyph's pixels run past the end";
        }
        out.fonts[out.fontCount++] = font;
    }
    return nullptr;
}

const char* Check(const uint8_t* data, size_t size, Tables& out) {
    if (data == nullptr || size < kHeaderSize) return "shorter than its header";
    // Text positions are kept as 32-bit offsets.
    if (size > UINT32_MAX) return "too large";
    const Bytes b{data, size};
    if (const char* why = CheckStrings(b, b.U32(kStringSectionField), out)) return why;
    return CheckFonts(b, b.U32(kFontSectionField), out);
}

void Install(const uint8_t* data, size_t size, const Tables& tables) {
    const size_t units = size / 2 + 2;
    evenImage.assign(units, 0);
    oddImage.assign(units, 0);
    std::memcpy(evenImage.data(), data, size);
    std::memcpy(reinterpret_cast<uint8_t*>(oddImage.data()) + 1, data, size);
    imageSize = size;
    imageLoaded = true;
    stringSection = ReadU32(data + kStringSectionField);
    fontSection = ReadU32(data + kFontSectionField);
    std::memcpy(languages, tables.languages, sizeof languages);
    languageCount = tables.languageCount;
    std::memcpy(fonts, tables.fonts, sizeof fonts);
    fontCount = tables.fontCount;
}

// The characters of the string record at a checked file position, in place.
const char16_t* CharactersAt(uint32_t record) {
    const size_t pos = static_cast<size_t>(record) + kStringRecordHead;
    return pos % 2 == 0 ? evenImage.data() + pos / 2 : oddImage.data() + (pos + 1) / 2;
}

}  // namespace

const char* CheckMenuTextImage(const uint8_t* data, size_t size) {
    Tables tables;
    return Check(data, size, tables);
}

bool LoadMenuTextImage(const uint8_t* data, size_t size) {
    Tables tables;
    if (Check(data, size, tables) != nullptr) return false;
    Install(data, size, tables);
    return true;
}

bool MenuTextLoaded() { return imageLoaded; }

void LoadMenuTextFile(int32_t /*defaultLanguage*/, int32_t /*language*/) {
    if (loadingGuard) return;
    loadingGuard = true;
    if (!imageLoaded) {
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
        if (!usable) platform::host().MessageBox("Binary file not found!", "VNGZM");
    }
    loadingGuard = false;
}

const LanguageEntry* FindLanguage(int32_t languageId) {
    if (!imageLoaded || languageCount == 0) return nullptr;
    for (int32_t i = 0; i < languageCount; ++i) {
        if (languages[i].languageId == languageId) return &languages[i];
    }
    return &languages[0];
}

uint32_t FindString(const LanguageEntry* language, uint32_t tag) {
    if (!imageLoaded || language == nullptr) return 0;
    const uint8_t* index = ImageBytes() + stringSection + language->indexPosition;
    for (uint32_t j = 0; j < language->stringCount; ++j) {
        const uint8_t* entry = index + j * kStringIndexEntrySize;
        if (ReadU16(entry) == tag) {
            return static_cast<uint32_t>(stringSection + language->indexPosition + ReadU32(entry + 2));
        }
    }
    return 0;
}

void SetLanguageText(const LanguageEntry* language) {
    for (MenuEntry& row : MenuTable) {
        const uint32_t record = FindString(language, row.id);
        if (record != 0) row.textOffset = record;
    }
}

void InitMenuText() {
    LoadMenuTextFile(kLanguageEnglish, g_settings.language);
    for (MenuEntry& row : MenuTable) row.textOffset = 0;
    SetLanguageText(FindLanguage(kLanguageEnglish));
    if (g_settings.language != kLanguageEnglish) SetLanguageText(FindLanguage(g_settings.language));
}

const char16_t* GetText(uint32_t textOffset) {
    // Offsets come from checked records; anything else reads as no text.
    const Bytes b{ImageBytes(), imageSize};
    if (!imageLoaded || textOffset == 0 || !b.Has(textOffset, kStringRecordHead)) return kNoText;
    const uint16_t length = b.U16(textOffset + 2);
    if (!b.Has(textOffset + kStringRecordHead, length * 2u)) return kNoText;
    const uint16_t kept = length > kMaxTextChars ? kMaxTextChars : length;
    textBuffer.leadWord = b.U16(textOffset);
    textBuffer.length = kept;
    for (uint16_t i = 0; i < kept; ++i) {
        textBuffer.text[i] = static_cast<char16_t>(b.U16(textOffset + kStringRecordHead + 2u * i));
    }
    textBuffer.text[kept] = 0;
    return textBuffer.text;
}

const char16_t* GetMenuTagDesc(uint32_t id) {
    const int32_t row = FindRow(id);
    return row == kNoRow ? kNoText : GetText(MenuTable[row].textOffset);
}

const char16_t* GetTextIn(uint32_t tag, int32_t languageId) {
    const uint32_t record = FindString(FindLanguage(languageId), tag);
    return record == 0 ? nullptr : CharactersAt(record);
}

const char16_t* GetTagText(uint32_t tag) {
    if (const char16_t* text = GetTextIn(tag, g_settings.language)) return text;
    if (const char16_t* text = GetTextIn(tag, kLanguageEnglish)) return text;
    return kNoText;
}

const FontEntry* MenuTextFonts(int32_t* count) {
    *count = imageLoaded ? fontCount : 0;
    return imageLoaded ? fonts : nullptr;
}

const uint8_t* MenuTextBytes() { return imageLoaded ? ImageBytes() : nullptr; }
size_t MenuTextSize() { return imageLoaded ? imageSize : 0; }
uint32_t MenuTextFontSection() { return fontSection; }

void ResetMenuTextState() {
    evenImage.clear();
    evenImage.shrink_to_fit();
    oddImage.clear();
    oddImage.shrink_to_fit();
    imageSize = 0;
    imageLoaded = false;
    stringSection = 0;
    fontSection = 0;
    languageCount = 0;
    fontCount = 0;
    loadingGuard = false;
    textBuffer = TextBuffer{};
}
