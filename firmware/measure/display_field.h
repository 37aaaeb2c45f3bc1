// The 21 numbered value fields of the screens. A screen sets a field up once
// and feeds it a value every tick; only the characters that changed since the
// last drawing are drawn again.
#pragma once

#include <cstdint>

#include "firmware/measure/number_format.h"

inline constexpr int kDisplayFieldCount = 21;
inline constexpr int kFieldWidthMax = 20;
// A text set directly may run two characters past the width.
inline constexpr int kFieldTextMax = kFieldWidthMax + 2;

enum FieldKind : uint8_t {
    kFieldForce = 0,
    kFieldDistance = 1,
    kFieldInteger = 2,
    kFieldNumber = 3,
    kFieldText = 4,
    kFieldTime = 5,
    kFieldForceUnsigned = 6,
    kFieldStaticCof = 7,   // number behind glyph 6
    kFieldKineticCof = 8,  // number behind glyph 7
};

// Glyph codes that lead some field kinds.
inline constexpr char16_t kGlyphClock = 27;
inline constexpr char16_t kGlyphStaticCof = 6;
inline constexpr char16_t kGlyphKineticCof = 7;

// A separator position no text has: the next drawing is a full one.
inline constexpr int32_t kSeparatorUnknown = 10;

// Everything a field's formatting reads besides the field's own set-up: its
// value, and the unit, resolution and number style of the moment.
struct FieldFormatInputs {
    uint32_t floatBits = 0;
    int32_t intValue = 0;
    uint32_t unitFactorBits = 0;
    uint32_t forceResolutionBits = 0;
    uint32_t resolutionLoggedBits = 0;  // the resolution last logged (RoundToResolution)
    uint8_t unit = 0;
    uint8_t radixPeriod = 0;
    uint8_t metric = 0;
    bool operator==(const FieldFormatInputs&) const = default;
};

struct DisplayField {
    int32_t intValue = 0;
    float floatValue = 0.0f;
    char16_t text[kFieldTextMax + 1] = {};
    char16_t drawn[kFieldTextMax + 1] = {};
    int32_t x = 0;
    int16_t y = 0;
    int32_t width = 0;
    uint8_t kind = 0;
    uint8_t alignment = 0;
    float resolution = 0.0f;
    int32_t decimals = 0;
    uint8_t fontId = 0;
    uint8_t palette = 0;
    uint8_t drawnPalette = 0;
    int32_t drawnSeparator = kSeparatorUnknown;  // index of the first "." at the last drawing
    int32_t drawnWidth = 0;                      // pixels the last drawing covered from x
    // What lets a tick that would set the field as it stands skip it: the
    // text is the formatting of formatInputs (nothing else wrote it since),
    // and the display shows the text as the last drawing drew it, in
    // drawnPalette, with the fonts of drawnFontLoads.
    bool formatKept = false;
    FieldFormatInputs formatInputs;
    bool drawnCurrent = false;
    uint32_t drawnFontLoads = 0;
};

void SetupField(int i, int32_t x, int16_t y, int32_t width, uint8_t kind, uint8_t alignment,
                float resolution, uint8_t fontId, uint8_t palette);
// Blanks the text (not drawn), stores v and refreshes.
void SetFieldFloat(int i, float v);
// Stores v and refreshes, keeping the text as it is until formatted.
void SetFieldFloatNoBlank(int i, float v);
// Stores v only; the next refresh shows it.
void StoreFieldFloat(int i, float v);
void SetFieldInt(int i, int32_t n);
// Replaces the field text (ended after the new text) and draws it.
void SetFieldText(int i, const char16_t* text);
void SetFieldPalette(int i, uint8_t palette);
void SetFieldKind(int i, uint8_t kind);
void FillField(int i, char16_t code);
void BlankField(int i);
void RefreshField(int i);
void DrawField(int i);
// Something was painted over the field: its next drawing draws every
// character, not only the changed ones.
void ForgetFieldDrawing(int i);
// True while the field's text stands on the display as last drawn, in its
// palette and fonts: setting the same text again would draw nothing.
bool FieldShownAsItStands(int i);

// The unit name centred in its 120 x 52 box at (centreX, y).
void DrawUnitBox(int index, int32_t centreX, int32_t y);
