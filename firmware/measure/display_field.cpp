#include "firmware/measure/display_field.h"

#include <bit>
#include <cstdint>

#include "firmware/display/lcd.h"
#include "firmware/display/menu_text_file.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"

namespace {

bool ValidField(int i) { return i >= 0 && i < kDisplayFieldCount; }

int32_t SeparatorIndex(const char16_t* text) {
    for (int32_t i = 0; text[i] != 0; ++i) {
        if (text[i] == u'.') return i;
    }
    return 0;
}

// The colour behind a palette's ink (its level 0).
uint8_t PaletteBackground(uint8_t palette) {
    if (palette == 0 || palette > 8) return kBlack;
    return palette == 8 ? kRed : kWhite;
}

// 0 when the font lacks the glyph, as TextWidth measures it.
// An integer wider than its field would run over its neighbours: it shows
// as the widest value the field holds (9999999 in seven places, the sign
// taking a place of its own below zero), as a display saturates.
int32_t WidestIntegerShown(int32_t n, int32_t width) {
    if (width <= 0) return n;
    int64_t most = 1;
    for (int32_t k = 0; k < width && most <= INT32_MAX; ++k) most *= 10;
    const int64_t high = most - 1;
    const int64_t low = -(most / 10 - 1);
    if (n > high) return static_cast<int32_t>(high < INT32_MAX ? high : INT32_MAX);
    if (n < low) return static_cast<int32_t>(low);
    return n;
}

int32_t GlyphAdvance(char16_t code, uint8_t fontId) { return FindGlyph(code, fontId).width; }

void FillText(DisplayField& f, char16_t code) {
    for (int32_t k = 0; k < f.width; ++k) f.text[k] = code;
    f.text[f.width] = 0;
    f.formatKept = false;
}

// Drawing the field's text again would draw nothing: it stands on the
// display as drawn, in this palette, with these fonts.
bool ShownAsItStands(const DisplayField& f) {
    return f.drawnCurrent && f.palette == f.drawnPalette && f.drawnFontLoads == MenuTextLoads();
}

// The kinds whose formatting writes the whole text; a text field keeps
// what it was given.
bool FormatsText(uint8_t kind) { return kind <= kFieldKineticCof && kind != kFieldText; }

FieldFormatInputs FormatInputsNow(const DisplayField& f) {
    const uint8_t unit = g_measure.g_unit;
    const int column = unit < 6 ? static_cast<int>(unit) : static_cast<int>(kUnitN);
    FieldFormatInputs in;
    in.floatBits = std::bit_cast<uint32_t>(f.floatValue);
    in.intValue = f.intValue;
    in.unitFactorBits = std::bit_cast<uint32_t>(g_runtime.settings.user_unit_factor);
    in.forceResolutionBits =
        std::bit_cast<uint32_t>(g_measure.CapacityTable[CurrentCellRow()][kResolutionColumn + column]);
    in.resolutionLoggedBits = std::bit_cast<uint32_t>(g_measure.last_resolution);
    in.unit = unit;
    in.radixPeriod = static_cast<uint8_t>(g_runtime.settings.radix_period);
    in.metric = static_cast<uint8_t>(g_runtime.settings.metric_units);
    return in;
}

void FormatByKind(DisplayField& f) {
    switch (f.kind) {
        case kFieldForce:
            FormatForce(f.floatValue, f.text, f.width, f.alignment, true);
            break;
        case kFieldForceUnsigned:
            FormatForce(f.floatValue, f.text, f.width, f.alignment, true);
            f.text[0] = kGlyphFill;
            break;
        case kFieldDistance:
            FormatDistance(f.floatValue, f.text, f.width, f.alignment, true);
            break;
        case kFieldInteger: {
            char16_t digits[12];
            IntToText(WidestIntegerShown(f.intValue, f.width), digits);
            int k = 0;
            for (; digits[k] != 0 && k < 11; ++k) f.text[k] = digits[k];
            f.text[k] = 0;
            PadField(f.text, f.alignment, f.width, true, true);
            break;
        }
        case kFieldNumber:
        case kFieldStaticCof:
        case kFieldKineticCof:
            FormatNumber(f.floatValue, f.text, f.width, f.resolution, f.alignment, true);
            if (f.kind == kFieldStaticCof) f.text[0] = kGlyphStaticCof;
            if (f.kind == kFieldKineticCof) f.text[0] = kGlyphKineticCof;
            break;
        case kFieldTime:
            FloatToText(f.text, static_cast<float>(f.intValue) / 1000.0f, f.decimals);
            PadField(f.text, f.alignment, f.width, false, true);
            f.text[0] = kGlyphClock;
            break;
        default:  // text fields are set directly
            break;
    }
}

}  // namespace

void SetupField(int i, int32_t x, int16_t y, int32_t width, uint8_t kind, uint8_t alignment,
                float resolution, uint8_t fontId, uint8_t palette) {
    if (!ValidField(i)) return;
    DisplayField& f = g_measure.display_fields[i];
    f.x = x;
    f.y = y;
    f.width = width < 0 ? 0 : (width > kFieldWidthMax ? kFieldWidthMax : width);
    f.kind = kind;
    f.alignment = alignment;
    f.resolution = resolution;
    f.decimals = DecimalsFor(resolution);
    f.fontId = fontId;
    f.palette = palette;
    f.drawnWidth = 0;  // what was drawn at the old place is not ours to clear
    // The field may have moved: its blanks are drawn whole at the new place,
    // not compared with what was drawn at the old one.
    f.drawnSeparator = kSeparatorUnknown;
    FillField(i, u' ');
    f.drawnSeparator = kSeparatorUnknown;
    f.drawnCurrent = false;
    FillText(f, u' ');
}

void SetFieldFloat(int i, float v) {
    if (!ValidField(i)) return;
    DisplayField& f = g_measure.display_fields[i];
    // Blanked first for the kinds that leave the text alone; the others
    // write all of it.
    if (!FormatsText(f.kind)) FillText(f, u' ');
    f.floatValue = v;
    RefreshField(i);
}

void SetFieldFloatNoBlank(int i, float v) {
    if (!ValidField(i)) return;
    g_measure.display_fields[i].floatValue = v;
    RefreshField(i);
}

void StoreFieldFloat(int i, float v) {
    if (!ValidField(i)) return;
    g_measure.display_fields[i].floatValue = v;
}

void SetFieldInt(int i, int32_t n) {
    if (!ValidField(i)) return;
    g_measure.display_fields[i].intValue = n;
    RefreshField(i);
}

void SetFieldText(int i, const char16_t* text) {
    if (!ValidField(i) || text == nullptr) return;
    DisplayField& f = g_measure.display_fields[i];
    const int32_t limit = f.width + 2 < kFieldTextMax ? f.width + 2 : kFieldTextMax;
    int32_t k = 0;
    bool same = true;
    for (; k < limit && text[k] != 0; ++k) {
        same = same && f.text[k] == text[k];
        f.text[k] = text[k];
    }
    same = same && f.text[k] == 0;
    // Ended here, so no tail of a longer former text stays in the field.
    f.text[k] = 0;
    f.formatKept = false;
    // A screen sets its names and symbols every tick; unchanged, they stand.
    if (same && ShownAsItStands(f)) return;
    DrawField(i);
}

void SetFieldPalette(int i, uint8_t palette) {
    if (!ValidField(i)) return;
    g_measure.display_fields[i].palette = palette;
}

void SetFieldKind(int i, uint8_t kind) {
    if (!ValidField(i)) return;
    g_measure.display_fields[i].kind = kind;
    g_measure.display_fields[i].formatKept = false;
}

void FillField(int i, char16_t code) {
    if (!ValidField(i)) return;
    DisplayField& f = g_measure.display_fields[i];
    if (f.kind == kFieldText) return;
    FillText(f, code);
    DrawField(i);
}

void BlankField(int i) {
    if (!ValidField(i)) return;
    DisplayField& f = g_measure.display_fields[i];
    if (f.width <= 0) return;
    // The text's width, or what the last drawing covered when that is more
    // (a text with a glyph the font lacks measures 0).
    const int32_t textWidth = TextWidth(f.text, f.fontId);
    const int32_t width = textWidth > f.drawnWidth ? textWidth : f.drawnWidth;
    LcdFillRect(f.x, f.y, width, FontHeight(f.fontId), kWhite);
    f.drawnWidth = 0;  // nothing of the field is left on the display
    f.formatKept = false;
    f.drawnCurrent = false;
    f.text[0] = u' ';
    for (int32_t k = 1; k < f.width; ++k) f.text[k] = kGlyphFill;
    f.text[f.width] = 0;
    for (int32_t k = 0; k <= f.width; ++k) f.drawn[k] = f.text[k];
}

void RefreshField(int i) {
    if (!ValidField(i)) return;
    DisplayField& f = g_measure.display_fields[i];
    if (!FormatsText(f.kind)) {
        DrawField(i);
        return;
    }
    // A steady reading: the text would come out as it stands, already
    // drawn in this palette, so neither formatting nor drawing would
    // change anything.
    const FieldFormatInputs inputs = FormatInputsNow(f);
    if (f.formatKept && inputs == f.formatInputs && ShownAsItStands(f)) return;
    FormatByKind(f);
    DrawField(i);
    f.formatKept = true;
    f.formatInputs = inputs;
}

void DrawField(int i) {
    if (!ValidField(i)) return;
    DisplayField& f = g_measure.display_fields[i];
    const int32_t separator = SeparatorIndex(f.text);
    const bool incremental = f.palette == f.drawnPalette && separator == f.drawnSeparator;
    int32_t advance = 0;
    int32_t k = 0;
    for (; k < kFieldTextMax && f.text[k] != 0; ++k) {
        const char16_t c = f.text[k];
        if (incremental && c == f.drawn[k]) {
            advance += GlyphAdvance(c, f.fontId);
            continue;
        }
        advance += DrawGlyph(c, static_cast<int16_t>(f.x + advance), f.y, f.fontId, f.palette);
        f.drawn[k] = c;
    }
    if (!incremental) f.drawn[k] = 0;
    // A narrower text than the last one (a number after the wider overload
    // text, a shorter name) would leave the old glyphs' tail standing.
    if (advance < f.drawnWidth) {
        LcdFillRect(f.x + advance, f.y, f.drawnWidth - advance, FontHeight(f.fontId), PaletteBackground(f.palette));
    }
    f.drawnWidth = advance;
    f.drawnPalette = f.palette;
    f.drawnSeparator = separator;
    f.drawnCurrent = true;
    f.drawnFontLoads = MenuTextLoads();
}

void ForgetFieldDrawing(int i) {
    if (!ValidField(i)) return;
    g_measure.display_fields[i].drawnSeparator = kSeparatorUnknown;
    g_measure.display_fields[i].drawnCurrent = false;
}

bool FieldShownAsItStands(int i) { return ValidField(i) && ShownAsItStands(g_measure.display_fields[i]); }

void DrawUnitBox(int index, int32_t centreX, int32_t y) {
    if (g_runtime.display_flip_active) y += 35;
    LcdFillRect(centreX - 60, y, 120, 52, kWhite);
    const char16_t* name = UnitName(index);
    const uint8_t font = TextWidth(name, 1) <= 120 ? 1 : 0;
    // The name may live in a shared buffer: measure and draw it before any
    // other text lookup.
    const int32_t width = TextWidth(name, font);
    const int32_t top = y + (FontHeight(1) - FontHeight(font)) / 2;
    DrawText(name, static_cast<int16_t>(centreX - width / 2), static_cast<int16_t>(top), font, 1);
}
