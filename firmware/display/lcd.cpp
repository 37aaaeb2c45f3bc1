/*
 * Maps logical drawing onto the display surface. Each primitive passes its rectangle through
 * Shown, which applies the 180-degree flip and clips to the display, then hands whole rows to a
 * DisplayRowWriter; nothing is drawn while DisplayRow(0) is null. Fills reuse prebuilt rows of the
 * eight colour codes. Level pictures are decoded through DrawLevelRow, either into a
 * set-associative slot cache in g_display.decoded or a row at a time. SetDisplayFlip changes every
 * later call, and KeptDrawing lets repeated drawings be skipped while their rows stay unchanged.
 */
#include "firmware/display/lcd.h"

#include <algorithm>
#include <cstring>

#include "firmware/display/display_state.h"
#include "firmware/display/display_surface.h"
#include "firmware/display/text.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/runtime_state.h"
#include "platform/platform.h"

namespace {

// The RGB of each LcdColour code, indexed by the code. Fill also searches it to find a prebuilt
// row for a colour.
constexpr uint32_t kColourRgb[8] = {
    0x000000, 0xFFFFFF, 0x38393A, 0x00FF00, 0xFF0000, 0x0000FF, 0x808080, 0xFFFF00,
};

// A rectangle of display pixels as shown: after the flip, clipped.
struct ShownArea {
    // Half-open after clamping: columns x0 .. x1 - 1 and rows y0 .. y1 - 1, each bound within 0
    // and the display size.
    int32_t x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Where the logical rectangle [x, x + width) x [y, y + height) is shown. A
// memory surface discards pixels outside the display instead of drawing
// over the face picture around it. 64-bit, so that no caller's sum wraps.
ShownArea Shown(int64_t x, int64_t y, int64_t width, int64_t height) {
    // Mirrors the whole rectangle, not a corner: logical x 10, width 20 covers 10..29 and becomes
    // x 290, shown 290..309.
    if (g_display.g_lcd_flip) {
        x = kLcdWidth - (x + width);
        y = kLcdHeight - (y + height);
    }
    // A rectangle entirely off one side collapses to x0 == x1 or y0 == y1, which Empty reports.
    const auto clamp = [](int64_t v, int32_t limit) {
        return static_cast<int32_t>(v < 0 ? 0 : (v > limit ? limit : v));
    };
    // Example: x -5, width 10 gives x0 0, x1 5, so only the five visible columns are written.
    return {clamp(x, kLcdWidth), clamp(y, kLcdHeight), clamp(x + width, kLcdWidth), clamp(y + height, kLcdHeight)};
}

// A display-wide row of each colour code, so that a fill hands whole rows
// to the row writer without making them first.
struct SolidRows {
    // 8 rows of 320 words, 10240 bytes, built at compile time.
    uint32_t row[8][kLcdWidth];
};
constexpr SolidRows kSolidRows = [] {
    SolidRows rows{};
    for (int c = 0; c < 8; ++c) {
        for (uint32_t& pixel : rows.row[c]) pixel = kColourRgb[c];
    }
    return rows;
}();

void Fill(const ShownArea& area, uint32_t rgb) {
    // A zero-size area or a missing surface draws nothing.
    if (area.Empty() || DisplayRow(0) == nullptr) return;
    const int32_t width = area.x1 - area.x0;
    const uint32_t* row = nullptr;
    // The first code with exactly this RGB supplies the row.
    for (int c = 0; c < 8 && row == nullptr; ++c) {
        if (kColourRgb[c] == rgb) row = kSolidRows.row[c];
    }
    // Only the first width entries are filled, as only those are read.
    uint32_t other[kLcdWidth];  // a colour of no code (LcdPutPixel)
    if (row == nullptr) {
        std::fill(other, other + width, rgb);
        row = other;
    }
    DisplayRowWriter writer(area.x0, width);
    // The last argument advances the source between rows; 0 hands the same row to every display
    // row of the area.
    writer.PutRows(area.y0, 1, area.y1 - area.y0, row, 0);
    writer.Finish();
}

// Columns c0 .. c1 - 1 of a row of levels, from `out` on in direction
// `step`. Whole bytes go two pixels at a time; a column cut off at either
// end goes alone.
template <int step>
void DrawLevelRow(const uint8_t* levels, int32_t c0, int32_t c1, const LevelColours& colours, uint32_t* out) {
    int32_t c = c0;
    // An odd start column is the low nibble of its byte. Example: c0 3, c1 10 draws column 3 from
    // levels[1], then three whole bytes for columns 4..9, with no tail.
    if ((c & 1) != 0) {
        *out = colours.level[levels[c >> 1] & 0x0F];
        out += step;
        ++c;
    }
    const uint8_t* byte = levels + (c >> 1);
    // Whole bytes left after the odd start: (c1 - c) / 2.
    const uint8_t* const pairsEnd = byte + (c1 - c) / 2;
    if constexpr (step > 0) {
        // Two bytes (four pixels) a turn, which halves the loop's own work.
        for (; pairsEnd - byte >= 2; byte += 2, out += 4) {
            std::memcpy(out, colours.pair[byte[0]], 2 * sizeof(uint32_t));
            std::memcpy(out + 2, colours.pair[byte[1]], 2 * sizeof(uint32_t));
        }
    }
    // With step -1, out starts at the rightmost pixel and moves left, so each byte's left pixel
    // lands right of its right pixel and the row comes out mirrored.
    for (; byte != pairsEnd; ++byte, out += 2 * step) {
        const uint32_t* pair = colours.pair[*byte];
        if constexpr (step > 0) {
            std::memcpy(out, pair, 2 * sizeof(uint32_t));
        } else {
            out[0] = pair[0];
            out[-1] = pair[1];
        }
    }
    // A remaining column is the high nibble of the byte at pairsEnd. Example: c0 0, c1 5 gives two
    // bytes, then column 4 from levels[2] >> 4.
    if (((c1 - c) & 1) != 0) *out = colours.level[*byte >> 4];
}

// A display pixel as shown (after the flip); 0 outside or without surface.
uint32_t ShownPixel(int32_t x, int32_t y) {
    // Reads the surface directly, so the coordinates are already after the flip.
    if (x < 0 || y < 0 || x >= kLcdWidth || y >= kLcdHeight || DisplayRow(0) == nullptr) return 0;
    return DisplayRow(y)[x];
}

// The three cells start 107 pixels apart; any other id gives -1, which every caller treats as no
// cell.
int32_t CellLeft(int32_t cellId) {
    switch (cellId) {
        case kSoftkeyLeft: return 0;
        case kSoftkeyCentre: return 107;
        case kSoftkeyRight: return 214;
        default: return -1;
    }
}

}  // namespace

uint32_t LcdColourRgb(uint8_t colour) { return colour < 8 ? kColourRgb[colour] : 0; }

void LcdFillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    // Only a rectangle reaching below the last row is refused and logged (y 200, height 50 gives
    // 250). Other overhang is clipped by Shown.
    if (y + height > kLcdHeight) {
        LogPrintf("y + height%d\n", y + height);
        return;
    }
    Fill(Shown(x, y, width, height), LcdColourRgb(colour));
}

void LcdClear(uint8_t colour) { LcdFillRect(0, 0, kLcdWidth, kLcdHeight, colour); }

// The top byte is dropped. An RGB matching no code still fills, through the row built in Fill.
void LcdPutPixel(int32_t x, int32_t y, uint32_t rgb) { Fill(Shown(x, y, 1, 1), rgb & 0xFFFFFF); }

uint32_t LcdGetPixel(int32_t x, int32_t y) {
    // The same mapping as Shown with a 1 x 1 rectangle: x becomes 319 - x.
    if (g_display.g_lcd_flip) {
        x = kLcdWidth - 1 - x;
        y = kLcdHeight - 1 - y;
    }
    return ShownPixel(x, y);
}

void LcdHLine(int32_t x, int32_t y, int32_t length, uint8_t colour) {
    if (length > 0) Fill(Shown(x, y, length, 1), LcdColourRgb(colour));
}

void LcdVLine(int32_t x, int32_t y, int32_t length, uint8_t colour) {
    if (length > 0) Fill(Shown(x, y, 1, length), LcdColourRgb(colour));
}

namespace {

// The picture decoded in its colours as shown (rows reversed when flipped),
// from its slot when the slot holds the same levels and colours; null for a
// picture too large to keep.
const uint32_t* DecodedLevels(const LevelPicture& picture, const LevelColours& colours, bool flipped) {
    // The 64-bit product cannot overflow. An empty or oversized picture or a bad stride returns
    // null, and the caller decodes row by row.
    const int64_t pixels = static_cast<int64_t>(picture.width) * picture.height;
    if (pixels <= 0 || pixels > kDecodedPictureMaxPixels || picture.stride <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(picture.stride) * static_cast<size_t>(picture.height);
    // The hash only chooses the set. A hit still compares every field, the whole colour table and
    // all the level bytes.
    const auto hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(picture.pixels)) ^
                      (static_cast<uint64_t>(colours.level[0]) << 20) ^ colours.level[15] ^ (flipped ? 1u : 0u);
    static_assert(kDecodedPictureSlots == 128 && kDecodedPictureWays == 8, "the hash keeps 4 bits for 16 sets");
    // The top 4 bits of the product give set 0..15, each holding kDecodedPictureWays slots.
    DecodedPicture* const set = g_display.decoded + ((hash * 0x9E3779B97F4A7C15ull) >> 60) * kDecodedPictureWays;
    // The slot that holds these levels in these colours, else the one
    // left unused longest.
    DecodedPicture* found = nullptr;
    DecodedPicture* oldest = set;
    for (int32_t way = 0; way < kDecodedPictureWays && found == nullptr; ++way) {
        DecodedPicture& slot = set[way];
        // The picture matches on content, not address, so changed levels behind the same pointer
        // are decoded again.
        if (slot.width == picture.width && slot.height == picture.height && slot.stride == picture.stride &&
            slot.flipped == flipped && slot.colours[0] == colours.level[0] && slot.colours[15] == colours.level[15] &&
            std::memcmp(slot.colours, colours.level, sizeof slot.colours) == 0 &&
            std::memcmp(slot.levels.data(), picture.pixels, bytes) == 0) {
            found = &slot;
        }
        // On a miss the loop sees every way, so oldest is the least recently used slot in the set.
        if (slot.lastUse < oldest->lastUse) oldest = &slot;
    }
    const bool same = found != nullptr;
    DecodedPicture& slot = same ? *found : *oldest;
    // A counter that grows on each lookup orders the slots by use.
    slot.lastUse = ++g_display.decodedUses;
    if (!same) {
        slot.width = picture.width;
        slot.height = picture.height;
        slot.stride = picture.stride;
        slot.flipped = flipped;
        std::memcpy(slot.colours, colours.level, sizeof slot.colours);
        // Kept so that later lookups can compare content.
        slot.levels.assign(picture.pixels, picture.pixels + bytes);
        slot.rgb.resize(static_cast<size_t>(pixels));
        for (int32_t r = 0; r < picture.height; ++r) {
            const uint8_t* levels = picture.pixels + static_cast<ptrdiff_t>(r) * picture.stride;
            uint32_t* row = slot.rgb.data() + static_cast<ptrdiff_t>(r) * picture.width;
            // Flipped, each row is stored reversed by writing it from its last element backward.
            // The row order is reversed later by PutRows.
            if (flipped) {
                DrawLevelRow<-1>(levels, 0, picture.width, colours, row + picture.width - 1);
            } else {
                DrawLevelRow<1>(levels, 0, picture.width, colours, row);
            }
        }
    }
    return slot.rgb.data();
}

}  // namespace

void LcdDrawLevels(int32_t x, int32_t y, const LevelPicture& picture, const LevelColours& colours) {
    // The part of the picture on the display, in its own columns and rows.
    const int32_t c0 = std::max(0, -x);
    const int32_t c1 = std::min(picture.width, kLcdWidth - x);
    const int32_t r0 = std::max(0, -y);
    const int32_t r1 = std::min(picture.height, kLcdHeight - y);
    if (c1 <= c0 || r1 <= r0 || DisplayRow(0) == nullptr) return;
    // Already clipped, so area.x0 is the left edge of the shown pixels and width equals the area's
    // width.
    const ShownArea area = Shown(x + c0, y + r0, c1 - c0, r1 - r0);
    const int32_t width = c1 - c0;
    const bool flipped = g_display.g_lcd_flip != 0;
    DisplayRowWriter writer(area.x0, width);
    if (const uint32_t* decoded = DecodedLevels(picture, colours, flipped)) {
        // Flipped, the row is kept reversed: column c1 - 1 comes first.
        const int32_t first = flipped ? picture.width - c1 : c0;
        const uint32_t* row = decoded + static_cast<ptrdiff_t>(r0) * picture.width + first;
        // Flipped, logical row y + r0 appears at row 239 - (y + r0) and the rows go upward. The
        // stride steps one decoded row per display row.
        writer.PutRows(flipped ? kLcdHeight - 1 - (y + r0) : y + r0, flipped ? -1 : 1, r1 - r0, row, picture.width);
        writer.Finish();
        return;
    }
    uint32_t row[kLcdWidth];
    for (int32_t r = r0; r < r1; ++r) {
        const uint8_t* levels = picture.pixels + static_cast<ptrdiff_t>(r) * picture.stride;
        if (flipped) {
            // Written from the right end, so column c1 - 1 ends up at index 0, the leftmost shown
            // pixel.
            DrawLevelRow<-1>(levels, c0, c1, colours, row + width - 1);
            writer.Put(kLcdHeight - 1 - (y + r), row);
        } else {
            DrawLevelRow<1>(levels, c0, c1, colours, row);
            writer.Put(y + r, row);
        }
    }
    writer.Finish();
}

void LcdTriangle(int32_t x, int32_t y, int32_t size, int32_t angle) {
    // Angles other than 90, 180 and 270 are treated as 0.
    if (angle != 90 && angle != 180 && angle != 270) angle = 0;
    const int32_t step = (angle == 0 || angle == 90) ? 1 : -1;
    const bool columnWise = angle == 90 || angle == 270;
    // Each line is 2 shorter and starts one further in. Example: size 6 at angle 0 draws lengths 4
    // and 2 at rows y + 1 and y + 2; the third has length 0 and draws nothing.
    for (int32_t i = 0; i < size / 2; ++i) {
        const int32_t length = size - 2 * (i + 1);
        if (columnWise) {
            LcdVLine(x + step * (i + 1), y + i, length, kBlack);
        } else {
            LcdHLine(x + i, y + step * (i + 1), length, kBlack);
        }
    }
}

bool LcdStillShows(const KeptDrawing& kept, uint64_t inputs, int32_t y, int32_t height) {
    // madeAt 0 means nothing was kept. Other inputs or another flip force drawing again.
    if (kept.madeAt == 0 || kept.inputs != inputs || kept.flip != g_display.g_lcd_flip) return false;
    // The logical rows go through Shown, so a flipped display checks the mirrored rows.
    const ShownArea rows = Shown(0, y, kLcdWidth, height);
    return !DisplayRowsChangedSince(rows.y0, rows.y1, kept.madeAt);
}

void LcdKeep(KeptDrawing& kept, uint64_t inputs) {
    kept.inputs = inputs;
    kept.flip = g_display.g_lcd_flip;
    // Must follow the drawing, so that its own row changes are counted before madeAt.
    kept.madeAt = DisplayChangeCount();
}

void drawSoftkeyBar() {
    // Reads the runtime flag, which SetDisplayFlip keeps equal to the drawing flip. Flipped, the
    // bar sits in the logical top rows, and Shown puts those near the bottom of the display.
    if (g_runtime.display_flip_active) {
        LcdHLine(0, 33, 320, kBlack);
        LcdVLine(106, 0, 33, kBlack);
        LcdVLine(213, 0, 33, kBlack);
    } else {
        LcdHLine(0, 207, 320, kBlack);
        LcdVLine(106, 207, 33, kBlack);
        LcdVLine(213, 207, 33, kBlack);
    }
}

void clearSoftkeyCell(int32_t cellId) {
    const int32_t left = CellLeft(cellId);
    if (left < 0) return;
    // Each cell is 106 wide and 32 high: rows 208..239, or 0..31 when flipped.
    LcdFillRect(left, g_runtime.display_flip_active ? 0 : 208, 106, 32, kWhite);
}

int32_t drawSoftkeyText(int32_t cellId, const char16_t* text, uint8_t fontId, uint8_t palette) {
    const int32_t left = CellLeft(cellId);
    if (left < 0) return cellId;
    clearSoftkeyCell(cellId);
    // 53 is half the cell width. Example: cell left 107, text 40 wide gives x 140.
    const int32_t x = left + 53 - TextWidth(text, fontId) / 2;
    int32_t y = fontId != 0 ? 213 : 208;
    if (g_runtime.display_flip_active) y -= 208;
    // An unknown cell returns its id without drawing. Otherwise the result comes from DrawText.
    return DrawText(text, static_cast<int16_t>(x), static_cast<int16_t>(y), fontId, palette);
}

void drawBatteryOutline() {
    // Flipped, every part is drawn 35 rows lower.
    const int32_t o = g_runtime.display_flip_active ? 35 : 0;
    LcdHLine(33, 22 + o, 47, kBlack);
    LcdHLine(33, 37 + o, 47, kBlack);
    LcdVLine(79, 22 + o, 15, kBlack);
    LcdVLine(33, 22 + o, 5, kBlack);
    LcdVLine(33, 32 + o, 5, kBlack);
    LcdHLine(29, 27 + o, 5, kBlack);
    LcdHLine(29, 32 + o, 5, kBlack);
    LcdVLine(29, 27 + o, 5, kBlack);
}

void SetDisplayFlip(uint8_t flag) {
    // Both flags change together. The primitives read the first, and the soft-key and battery
    // layouts read the second.
    g_display.g_lcd_flip = flag;
    g_runtime.display_flip_active = flag;
}

bool CheckDisplayLost() {
    platform::Host& h = platform::host();
    // Points just inside three corners, in shown coordinates, because ShownPixel applies no flip.
    static constexpr int32_t kProbes[3][2] = {{5, 5}, {315, 5}, {5, 235}};
    for (const auto& probe : kProbes) {
        const uint32_t own = h.PictureOwnPixel(platform::kDisplayLeft + probe[0], platform::kDisplayTop + probe[1]);
        // Any one probe matching the host's own pixel counts as lost.
        if (ShownPixel(probe[0], probe[1]) == own) return true;
    }
    return false;
}

