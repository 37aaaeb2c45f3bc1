// The 320 x 240 display and its drawing primitives. Screens draw in logical
// coordinates; the 180-degree flip is applied here. The primitives write
// rows straight into the host's picture (display_surface.h).
#pragma once

#include <cstdint>

#include "firmware/runtime/menu_ids.h"

enum LcdColour : uint8_t {
    kBlack = 0,
    kWhite = 1,
    kDarkGrey = 2,
    kGreen = 3,
    kRed = 4,
    kBlue = 5,
    kGrey = 6,
    kYellow = 7,
};

inline constexpr int32_t kLcdWidth = 320;
inline constexpr int32_t kLcdHeight = 240;

// Soft-key cell identifiers: the outer cells are known by the menu ids of
// their soft key settings.
inline constexpr int32_t kSoftkeyLeft = kSoftkey1List;
inline constexpr int32_t kSoftkeyCentre = 31;
inline constexpr int32_t kSoftkeyRight = kSoftkey2List;

// 0xRRGGBB of a colour code; codes above 7 read as black.
uint32_t LcdColourRgb(uint8_t colour);

void LcdFillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
void LcdClear(uint8_t colour);
void LcdPutPixel(int32_t x, int32_t y, uint32_t rgb);
void LcdHLine(int32_t x, int32_t y, int32_t length, uint8_t colour);
void LcdVLine(int32_t x, int32_t y, int32_t length, uint8_t colour);
void LcdTriangle(int32_t x, int32_t y, int32_t size, int32_t angle);
// Reads back a logical pixel (0xRRGGBB), for tests and the screen checks.
uint32_t LcdGetPixel(int32_t x, int32_t y);

// A picture of 16 levels a pixel, two pixels a byte (the left one in the
// high nibble), `stride` bytes a row: the glyphs of the fonts.
struct LevelPicture {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};
// The colours of the 16 levels, also for every byte of two levels (left
// pixel, right pixel), so that a picture is drawn a byte at a time.
struct LevelColours {
    uint32_t level[16];
    uint32_t pair[256][2];
};
constexpr LevelColours MakeLevelColours(const uint32_t (&colours)[16]) {
    LevelColours out{};
    for (int i = 0; i < 16; ++i) out.level[i] = colours[i];
    for (int byte = 0; byte < 256; ++byte) {
        out.pair[byte][0] = colours[byte >> 4];
        out.pair[byte][1] = colours[byte & 0x0F];
    }
    return out;
}
// Draws the picture with its top left corner at (x, y), each level in its
// colour; what falls outside the display is not drawn.
void LcdDrawLevels(int32_t x, int32_t y, const LevelPicture& picture, const LevelColours& colours);

// What a drawing that a screen repeats every tick (the load bar, the
// battery) keeps of its last making: the inputs it was made from, how the
// display was turned, and the display's change count just after it.
struct KeptDrawing {
    uint64_t inputs = 0;
    uint8_t flip = 0;
    uint64_t madeAt = 0;  // 0: nothing kept
};
// True when the drawing was last made from these inputs, turned as now, and
// no row of the logical rows [y, y + height) changed since: making it again
// would change no pixel, so it need not be made.
bool LcdStillShows(const KeptDrawing& kept, uint64_t inputs, int32_t y, int32_t height);
// Records the drawing just made from these inputs.
void LcdKeep(KeptDrawing& kept, uint64_t inputs);

void drawSoftkeyBar();
void clearSoftkeyCell(int32_t cellId);
int32_t drawSoftkeyText(int32_t cellId, const char16_t* text, uint8_t fontId, uint8_t palette);
void drawBatteryOutline();

// Turns everything drawn from now on by 180 degrees (1) or not (0).
void SetDisplayFlip(uint8_t flag);

// True when the host's picture shows through the display area again (program
// start, a repaint by the window system): the caller powers the gauge on.
bool CheckDisplayLost();
