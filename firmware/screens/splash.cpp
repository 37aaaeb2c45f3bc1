// The power-on splash: the logo, the model's series and the capacity line.
#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/info_screen.h"
#include "firmware/screens/main_screen.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kLogoFont = 2;
constexpr char16_t kLogoGlyph = 2;
constexpr int32_t kLogoTop = 10;
constexpr uint32_t kSplashMs = 3000;

// The logo in its six parts, each in its own colour, centred as one row.
void DrawLogoParts() {
    struct Part {
        char16_t glyph;
        uint8_t palette;
    };
    constexpr Part kParts[6] = {{3, kPaletteDarkGrey}, {4, kPaletteSteelBlue}, {5, kPaletteSteelBlue},
                                {6, kPaletteGrey},     {7, kPaletteGrey},      {8, kPaletteDarkGrey}};
    int32_t width = 0;
    for (const Part& p : kParts) width += FindGlyph(p.glyph, kLogoFont).width;
    int32_t x = 160 - width / 2;
    for (const Part& p : kParts) x += DrawGlyph(p.glyph, static_cast<int16_t>(x), kLogoTop, kLogoFont, p.palette);
}

void DrawWholeLogo() {
    const char16_t logo[2] = {kLogoGlyph, 0};
    DrawText(logo, static_cast<int16_t>(160 - TextWidth(logo, kLogoFont) / 2), kLogoTop, kLogoFont,
             kPaletteDarkRed);
    LcdFillRect(0, 84, kLcdWidth, 2, kWhite);
}

}  // namespace

void drawSplash(int variant) {
    LcdClear(kWhite);
    if (variant == kSplashLogoParts) {
        DrawLogoParts();
    } else {
        DrawWholeLogo();
    }
    const int32_t valueHeight = FontHeight(kLogoFont);
    // Both series names start where the wider-lettered one would.
    DrawAscii(g_runtime.model == 0 ? "GZA Series" : "GZB Series", 160 - AsciiWidth("GZB Series", 1) / 2, valueHeight + 20, 1,
              kPaletteBlack);
    DrawCapacityLine(valueHeight + FontHeight(1) + 20);

    // The splash holds the firmware thread for three seconds.
    platform::host().Present();
    const uint32_t start = TickClockMs();
    while (TickClockMs() - start < kSplashMs) {
        platform::host().SleepMs(kSplashMs - (TickClockMs() - start));
    }
}
