// The fuzz build's memcmp for the drawing primitives: fuzz/CMakeLists.txt
// includes this before firmware/display/lcd.cpp and display_surface.cpp.
// They compare display rows and decoded glyphs with memcmp, thousands of
// bytes a tick; through the sanitizer's memcmp every compare that differs
// also went to libFuzzer's hook, which copied its first 64 bytes into the
// mutation dictionary (pixels, no use to any input) and was a quarter of
// a whole-gauge input's time. AddressSanitizer already does not check these
// reads (gauge_asan_options.cpp); the loops that read or write the pixels
// themselves keep every check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace std {

// memcmp's order, out of the sanitizers' and coverage's sight: equal runs
// 64 bytes a step (one test for eight words, which the compiler does in
// vector registers), a glyph's short rows a word a step, then byte by byte
// from where they differ.
__attribute__((no_sanitize("address", "undefined", "coverage"))) inline int gzfuzz_pixel_memcmp(
    const void* a, const void* b, size_t n) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        uint64_t u[kBlock / 8];
        uint64_t v[kBlock / 8];
        __builtin_memcpy(u, x + i, kBlock);
        __builtin_memcpy(v, y + i, kBlock);
        uint64_t differ = 0;
        for (size_t k = 0; k < kBlock / 8; ++k) differ |= u[k] ^ v[k];
        if (differ != 0) break;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t u;
        uint64_t v;
        __builtin_memcpy(&u, x + i, 8);
        __builtin_memcpy(&v, y + i, 8);
        if (u != v) break;
    }
    for (; i < n; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace std

#define memcmp gzfuzz_pixel_memcmp
