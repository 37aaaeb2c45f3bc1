// Byte layout of the menu-text file "vngzmv1.bin": little-endian, packed,
// every position a byte count. Shared by the loader (menu texts) and the
// glyph lookup (text drawing); both read only positions the loader checked.
//
//   header      0: 30 bytes free (the generator writes a name), 30: u32 string
//               section position, 34: u32 string section size, 38: u32 font
//               section size (both sizes informative), 42: u32 font section
//               position, two bytes free
//   strings     language table: up to 20 x {u16 id, u16 count, u32 index pos
//               (from the string section)}, id 0 ends it;
//               string index: count x {u16 tag, u32 record pos (from the index)},
//               sorted by tag;
//               record: u16 lead word (0), u16 length n (<= 45), n x u16
//               UTF-16, u16 0
//   fonts       font table: up to 20 x {u16 id, u16 height, u16 glyph count,
//               u32 index pos (from the font section)}, height 0 ends it;
//               glyph index: count x {u16 code, u32 record pos (from the index)},
//               sorted by code;
//               record: u16 code, u16 width w, u16 height, height rows of
//               (w * 4 + 7) / 8 bytes, 4 bits a pixel, left pixel high nibble
//
// The asset generator writes the file from this header too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace menufile {

inline constexpr size_t kHeaderSize = 46;
inline constexpr size_t kNameSize = 30;
inline constexpr size_t kStringSectionField = 30;
inline constexpr size_t kStringSectionSizeField = 34;
inline constexpr size_t kFontSectionSizeField = 38;
inline constexpr size_t kFontSectionField = 42;

inline constexpr int kMaxLanguages = 20;
inline constexpr size_t kLanguageEntrySize = 8;
inline constexpr size_t kStringIndexEntrySize = 6;
inline constexpr size_t kStringRecordHead = 4;  // lead word, length
inline constexpr size_t kMaxTextLength = 45;     // UTF-16 units of one text

inline constexpr int kMaxFonts = 20;
inline constexpr size_t kFontEntrySize = 10;
inline constexpr size_t kGlyphIndexEntrySize = 6;
inline constexpr size_t kGlyphRecordHead = 6;  // unused word, width, unused word

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes in one pixel row of a glyph of this width.
inline constexpr uint32_t GlyphStride(uint32_t width) { return (width * 4 + 7) / 8; }

}  // namespace menufile
