// The menu-text file "vngzmv1.bin": texts of every language and the fonts.
//
// All numbers little-endian, positions in bytes.
//   header      0: 30 bytes free (we write a name), 30: u32 string section,
//               34: u32 string section size, 38: u32 font section size (both
//               informative), 42: u32 font section, then two zero bytes.
//   strings     language table of 8-byte entries {u16 id, u16 count,
//               u32 index position from the section start}, ended by an
//               all-zero entry; per language its string index of 6-byte
//               entries {u16 tag, u32 record position from the index start},
//               sorted by tag, then its records {u16 lead word (0), u16 n,
//               n x u16 text, u16 0}.
//   fonts       font table of 10-byte entries {u16 id, u16 line height,
//               u16 glyph count, u32 index position from the section start},
//               ended by an all-zero entry; per font its glyph index of
//               6-byte entries {u16 code, u32 record position from the index
//               start}, sorted by code, then its records {u16 code, u16 width,
//               u16 height, height rows of (width x 4 + 7) / 8 bytes, the left
//               pixel of each pair in the high nibble}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphs.h"

namespace assetgen {

struct LanguageTexts {
    uint16_t id = 0;
    std::string name;
    // Sorted by tag, each tag once.
    std::vector<std::pair<uint16_t, std::u16string>> texts;
};

inline constexpr size_t kMaxTextLength = 45;
inline constexpr size_t kMaxTableEntries = 20;

// Languages in file order: the first is the one an unknown language id reads
// as, so English goes first.
std::vector<uint8_t> BuildMenuTextFile(const std::vector<LanguageTexts>& languages, const std::vector<Font>& fonts);

// Reads a file written by BuildMenuTextFile back, checking every position;
// false with a reason when something does not fit.
bool ReadMenuTextFile(const std::vector<uint8_t>& bytes, std::vector<LanguageTexts>& languages,
                      std::vector<Font>& fonts, std::string& error);

}  // namespace assetgen
