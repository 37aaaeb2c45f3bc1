// Rounding to a resolution and number-to-text formatting of forces,
// distances and plain numbers, in the display unit and with the user's
// decimal separator.
#pragma once

#include <cstdint>

// Number texts are at most 20 characters plus the end; every formatter writes
// into a buffer of this many 16-bit codes and never past it.
inline constexpr int kNumberTextMax = 20;
inline constexpr int kNumberTextCapacity = kNumberTextMax + 1;

// Alignment of PadField and the display fields.
inline constexpr uint8_t kAlignText = 0;
inline constexpr uint8_t kAlignRight = 2;

// Glyph codes of the fonts used by the number texts.
inline constexpr char16_t kGlyphFill = 1;        // fill of sign-glyph fields
inline constexpr char16_t kGlyphMinus = 10;      // minus of sign-glyph fields
inline constexpr char16_t kGlyphPositive = 30;   // force sign, tension
inline constexpr char16_t kGlyphNegative = 31;   // force sign, compression

// The nearer integer, ties upwards (2.5 gives 3, -2.5 gives -2). Values
// beyond the 32-bit range saturate; NaN gives 0.
int32_t RoundNearest(double x);
// The integer part (towards zero), as a cast gives it; values beyond the
// 32-bit range saturate and NaN gives 0, where a cast would be undefined
// (a stored setting or a user factor may hold anything).
int32_t SaturateToInt32(double x);
// v brought to the nearest multiple of the resolution r; logs a change of r.
float RoundToResolution(float v, float r);
float RoundToStep(float v, float s);
int DecimalsFor(float r);
// ConvertFromNewtons is in firmware.h.

// The "%.Nf" text of v for decimals 0..5 (empty otherwise), cut to 20
// characters.
void FloatToText(char16_t* buffer, float v, int decimals);
// Right-aligns text in width characters with the sign in position 0;
// false (text unchanged) when it is longer than the width.
bool PadField(char16_t* text, uint8_t alignment, int width, bool keepPosition1, bool signGlyph);

void FormatForce(float v, char16_t* text, int width, uint8_t alignment, bool signGlyph);
void FormatDistance(float v, char16_t* text, int width, uint8_t alignment, bool signGlyph);
void FormatNumber(float v, char16_t* text, int width, float r, uint8_t alignment, bool signGlyph);

// Length of a 0-ended 16-bit text.
int TextLength(const char16_t* text);
