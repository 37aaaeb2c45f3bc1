// The menu-text file "vngzmv1.bin" (layout in menu_text_format.h): the
// texts of every language and the fonts the text drawing uses. It is loaded
// once and kept whole; texts are looked up by their position in the file or
// by tag (menu/menu_text.h gives every menu row its text).
//
//   GetTagText(1189)          a message tag in the current language, else
//                             English, else "*****" (in place, never null)
//   GetTextIn(1004, 1149)     a tag in one language, in place; null when missing
//   GetText(position)         the text at a file position (copied, <= 45 chars)
// Copied texts live in one shared buffer: each GetText overwrites the last,
// so draw the result at once. In-place texts stay valid for the rest of the
// program (until a test assigns a fresh g_display.menu_text).
#pragma once

#include <cstddef>
#include <cstdint>

#include "firmware/display/menu_text_format.h"
#include "firmware/runtime/menu_ids.h"

inline constexpr const char* kMenuTextFileName = "vngzmv1.bin";

// Longest text GetText hands out; longer strings are cut to this.
inline constexpr int kMaxTextChars = static_cast<int>(menufile::kMaxTextLength);

// One entry of the file's language table.
struct LanguageEntry {
    uint16_t languageId;
    uint16_t stringCount;
    uint32_t indexPosition;  // of its string index, from the start of the string section
};

// One entry of the file's font table.
struct FontEntry {
    uint16_t fontId;
    uint16_t height;         // line height, and the height of every glyph
    uint16_t glyphCount;
    uint32_t indexPosition;  // of its glyph index, from the start of the font section
};

// Character codes below this (ASCII and Latin-1: digits, letters, the symbol
// glyphs) find their glyph through a table made when the file is loaded, not
// by searching the font's glyph index, since a display field looks up every
// character it shows on every tick.
inline constexpr char16_t kTabledGlyphCodes = 256;
using GlyphCodeTable = uint16_t[kTabledGlyphCodes];

// Loads the file unless it is loaded already. A missing or damaged file
// shows "Binary file not found!" (caption "VNGZM") and leaves the gauge
// without texts and fonts; the next call tries again. The two languages are
// accepted for the caller's sake and do not change what is loaded.
void LoadMenuTextFile(int32_t defaultLanguage, int32_t language);

// Why these bytes cannot be used as a menu-text file, or null when every
// position and count in them stays inside the buffer.
const char* CheckMenuTextImage(const uint8_t* data, size_t size);
// Checks the bytes and, when sound, makes a copy of them the loaded file
// (replacing any file loaded before). False leaves everything unchanged.
bool LoadMenuTextImage(const uint8_t* data, size_t size);
bool MenuTextLoaded();
// How many times a file was installed since the program started (never
// reset): whatever was measured with the fonts of an older count is stale.
uint32_t MenuTextLoads();

// The language with this id; the file's first language when the id is not
// in the file; null when no file (or no language) is loaded.
const LanguageEntry* FindLanguage(int32_t languageId);
// Position in the file of the first string of the language with this tag;
// 0 when none.
uint32_t FindString(const LanguageEntry* language, uint32_t tag);
// The language's string index in file order, for a caller that looks up
// many tags at once in one pass: the count (0 when no file is loaded or
// language is null), and entry j's tag and the position FindString gives
// for it.
struct StringIndexEntry {
    uint32_t tag;
    uint32_t position;
};
uint32_t StringCount(const LanguageEntry* language);
StringIndexEntry StringIndexAt(const LanguageEntry* language, uint32_t j);

// The text at a file position ("*****" for 0), copied and cut to 45 chars.
const char16_t* GetText(uint32_t textOffset);
// The tag's text in that language (the first language when the id is not in
// the file), in place; null when the tag is missing or no file is loaded.
const char16_t* GetTextIn(uint32_t tag, int32_t languageId);
// The tag's text in the `language` setting, else in English, else "*****".
const char16_t* GetTagText(uint32_t tag);

// The font table for the glyph lookup: count set to the number of fonts,
// null when no file is loaded.
const FontEntry* MenuTextFonts(int32_t* count);
// The loaded file's bytes and size (null, 0 when none), and the position of
// its font section.
// What the glyph lookup needs of the font with this id, else of the first
// font: its entry, its glyph index in the loaded file and, per code below
// kTabledGlyphCodes, 1 + the position of the code's first glyph in that
// index (0: the font lacks it). All null when no file (or no font) is loaded.
struct FontGlyphs {
    const FontEntry* font = nullptr;
    const uint8_t* index = nullptr;
    const GlyphCodeTable* codes = nullptr;
};
FontGlyphs MenuTextFontGlyphs(uint8_t fontId);
const uint8_t* MenuTextBytes();
size_t MenuTextSize();
uint32_t MenuTextFontSection();
