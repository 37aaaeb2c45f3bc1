#include "firmware/measure/number_format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

constexpr float kUnitFactors[6] = {0.10197162f, 0.22480895f, 1.0f, 3.5969431f, 101.97162f, 0.0f};

void LogResolutionChange(float r) {
    const int row = CurrentCellRow();
    const int column = g_measure.g_unit < 6 ? static_cast<int>(g_measure.g_unit) : static_cast<int>(kUnitN);
    LogLabelFloat("precision(really resolution) changed to:", r, "\r\n");
    LogLabelNumber("precision(really resolution) as long:", SaturateToInt32(r));
    LogLabelNumber("g_cell_id", g_measure.g_cell_id);
    LogLabelNumber("g_unit", g_measure.g_unit);
    LogLabelFloat("precision?:", g_measure.CapacityTable[row][kResolutionColumn + column], "\r\n");
}

// A product that the 32-bit rounding cannot hold (or NaN, infinity) is left
// as it is: at that size a float has no digits below the resolution anyway,
// and going through the integer would show a wrapped, wrong number.
bool FitsRounding(double x) { return std::isfinite(x) && std::fabs(x) < 2147483647.0; }

}  // namespace

int32_t RoundNearest(double x) {
    if (std::isnan(x)) return 0;
    const double down = std::floor(x);
    const double up = std::ceil(x);
    const double nearest = (x - down < up - x) ? down : up;
    if (nearest >= 2147483647.0) return 2147483647;
    if (nearest <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(nearest);
}

int32_t SaturateToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(x);
}

float RoundToResolution(float v, float r) {
    if (r != g_measure.last_resolution) {
        g_measure.last_resolution = r;
        LogResolutionChange(r);
    }
    if (r < 1.0f) {
        const int32_t n = RoundNearest(1.0 / static_cast<double>(r));
        if (n == 0) return 0.0f;
        const float scaled = static_cast<float>(n) * v;
        if (!FitsRounding(scaled)) return v;
        return static_cast<float>(RoundNearest(scaled)) / static_cast<float>(n);
    }
    const float steps = v / r;
    if (!FitsRounding(steps)) return v;
    return static_cast<float>(RoundNearest(r)) * static_cast<float>(RoundNearest(steps));
}

float RoundToStep(float v, float s) {
    if (!(s > 0.0f)) return v;  // no step to round to
    const float magnitude = std::fabs(v) + s / 2.0f;
    const float steps = std::trunc(magnitude / s);
    const float rounded = steps * s;
    return v < 0.0f ? -rounded : rounded;
}

int DecimalsFor(float r) {
    if (r < 0.001f) return 4;
    if (r < 0.0099f) return 3;
    if (r < 0.099f) return 2;
    if (r < 0.99f) return 1;
    return 0;
}

float ConvertFromNewtons(float v, int column) {
    if (column < 0 || column > 5) return v;
    const float factor = column == kUnitUser ? g_runtime.settings.user_unit_factor : kUnitFactors[column];
    return v * factor;
}

namespace {

// The "%.*f" text of a float below 2^40 in magnitude (decimals 0..5) in
// integer arithmetic: v is m * 2^e exactly (24-bit m), so v * 10^decimals is
// m * 10^decimals * 2^e, which 64 bits hold, and the right shift rounds to
// nearest with ties to even as the C library does. The display fields format
// every tick, and this costs a small part of what snprintf does.
void ExactFixedText(char* text, float v, int decimals) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const int32_t biased = static_cast<int32_t>((bits >> 23) & 0xFF);
    uint64_t scaled = bits & 0x7FFFFF;
    if (biased != 0) scaled |= 0x800000;  // not subnormal: the leading 1
    for (int d = 0; d < decimals; ++d) scaled *= 10;
    // v = m * 2^-shift
    const int32_t shift = biased == 0 ? 149 : 150 - biased;
    if (shift <= 0) {
        scaled <<= -shift;  // below 2^(24 + 17 + 16)
    } else if (shift >= 64) {
        scaled = 0;  // below half a unit of the last decimal
    } else {
        const uint64_t remainder = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        scaled >>= shift;
        if (remainder > half || (remainder == half && (scaled & 1) != 0)) ++scaled;
    }
    // Least significant first: the decimals, the point, the whole part.
    char digits[24];
    int n = 0;
    for (int d = 0; d < decimals; ++d, scaled /= 10) digits[n++] = static_cast<char>('0' + scaled % 10);
    if (decimals > 0) digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    } while (scaled != 0);
    int length = 0;
    if ((bits >> 31) != 0) text[length++] = '-';
    while (n > 0) text[length++] = digits[--n];
    text[length] = 0;
}

}  // namespace

void FloatToText(char16_t* buffer, float v, int decimals) {
    buffer[0] = 0;
    if (decimals < 0 || decimals > 5) return;
    // Large enough for any float with five decimals; the copy below cuts it.
    char text[64];
    if (std::isfinite(v) && std::fabs(v) < 0x1p40f) {
        ExactFixedText(text, v, decimals);
    } else {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    }
    int i = 0;
    for (; i < kNumberTextMax && text[i] != 0; ++i) buffer[i] = static_cast<char16_t>(text[i]);
    buffer[i] = 0;
}

int TextLength(const char16_t* text) {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

bool PadField(char16_t* text, uint8_t alignment, int width, bool keepPosition1, bool signGlyph) {
    if (alignment != kAlignRight) return true;
    if (width > kNumberTextMax) width = kNumberTextMax;
    if (width < 0) return false;
    const int len = TextLength(text);
    if (len > width) return false;
    const char16_t fill = signGlyph ? kGlyphFill : u' ';

    int point = 0;
    for (int i = 0; i < len; ++i) {
        if (text[i] == u'.') {
            point = i;
            break;
        }
    }
    if (point > 0 && g_runtime.settings.radix_period == 0) text[point] = u',';

    // Copy from a snapshot of the source: the digit meant for position 1 may
    // move to position 0 after position 1 was already written.
    char16_t source[kNumberTextCapacity];
    for (int i = 0; i <= len; ++i) source[i] = text[i];

    bool negative = false;
    int s = len;
    for (int d = width; d >= 0; --d) {
        text[d] = s < 0 ? fill : source[s];
        if (text[d] == u'-') {
            text[d] = fill;
            negative = true;
        }
        if (d == 0 && negative) text[0] = signGlyph ? kGlyphMinus : u'-';
        if (d == 1 && point == 0 && !keepPosition1) {
            text[1] = u' ';
            ++s;
        }
        --s;
    }
    return true;
}

void FormatForce(float v, char16_t* text, int width, uint8_t alignment, bool signGlyph) {
    const int column = g_measure.g_unit < 6 ? static_cast<int>(g_measure.g_unit) : static_cast<int>(kUnitN);
    const float r = g_measure.CapacityTable[CurrentCellRow()][kResolutionColumn + column];
    FloatToText(text, RoundToResolution(ConvertFromNewtons(v, g_measure.g_unit), r), DecimalsFor(r));
    PadField(text, alignment, width, false, signGlyph);
    if (signGlyph) text[0] = (text[0] == u'-' || text[0] == kGlyphMinus) ? kGlyphNegative : kGlyphPositive;
}

void FormatDistance(float v, char16_t* text, int width, uint8_t alignment, bool signGlyph) {
    const bool metric = g_runtime.settings.metric_units != 0;
    const float value = metric ? v : v / 25.4f;
    FloatToText(text, RoundToStep(value, metric ? 0.02f : 0.001f), metric ? 2 : 3);
    PadField(text, alignment, width, false, signGlyph);
}

void FormatNumber(float v, char16_t* text, int width, float r, uint8_t alignment, bool signGlyph) {
    FloatToText(text, RoundToStep(v, r), DecimalsFor(r));
    PadField(text, alignment, width, false, signGlyph);
}
