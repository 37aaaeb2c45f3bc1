// A short decimal word read as a float at a fraction of strtof's cost: the
// numbers a long generated script repeats on every line.
#pragma once

#include <cstdint>
#include <string_view>

namespace gzhost {

// Reads an optional sign, digits and at most one point, with at most seven
// significant digits and ten after the point ("10.0", "-3.25", "+.5",
// "12."), to the float strtof gives. The digits are then a whole number
// below 2^24 and the power of ten below 10^11, both exact in a float, so
// one division rounds exactly once, to nearest as strtof does. Any other
// word (an exponent, hex, more digits) gives false and is left to the C
// library.
inline bool ShortDecimalToFloat(std::string_view s, float& out) {
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
    uint32_t digits = 0;
    int significant = 0;
    int afterPoint = -1;  // -1 before the point
    bool anyDigit = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (afterPoint >= 0) return false;
            afterPoint = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        anyDigit = true;
        if ((digits != 0 || c != '0') && ++significant > 7) return false;
        if (afterPoint >= 0 && ++afterPoint > 10) return false;
        digits = digits * 10 + static_cast<uint32_t>(c - '0');
    }
    if (!anyDigit) return false;
    const float value = static_cast<float>(digits) / kPowersOfTen[afterPoint < 0 ? 0 : afterPoint];
    out = negative ? -value : value;
    return true;
}

}  // namespace gzhost
