// The committed face picture, tone and start-up font file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/asset_files.h"
#include "host/common/png_io.h"
#include "platform/platform.h"

namespace gzassets {
namespace {

// Little-endian reads without bounds checks; the tests check sizes before calling them, and U32
// joins two U16 halves.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// Could the firmware ever draw this colour? Fills use eight fixed colours;
// text uses palette colours converted from RGB565, whose components are
// multiples of 8 (green: 4), or 255.
bool FirmwareCanDraw(uint32_t rgb) {
    const uint32_t fills[] = {0x000000, 0xFFFFFF, 0x38393A, 0x00FF00, 0xFF0000, 0x0000FF, 0x808080, 0xFFFF00};
    if (std::find(std::begin(fills), std::end(fills), rgb) != std::end(fills)) return true;
    // A colour counts as drawable when each component is 255 or a multiple of its step. 0xF8FCF8
    // gives 248, 252 and 248, so it is drawable; a red of 0x12 (18) is not.
    const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto fits = [](uint32_t v, uint32_t step) { return v == 255 || v % step == 0; };
    return fits(r, 8) && fits(g, 4) && fits(b, 8);
}

struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Row-major with no bounds check, so the picture tests assert the expected size before calling
    // it.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

const Picture& Face() {
    static const Picture face = [] {
        Picture p;
        // A failed read leaves size 0. The size test then fails, and the other picture tests stop
        // at their ASSERT_EQ before At reads anything.
        if (!gzhost::ReadPng(GeneratedDir() + "/face.png", p.pixels, p.width, p.height)) p.width = p.height = 0;
        return p;
    }();
    return face;
}

TEST(FacePicture, HasTheSizeOfThePictureControl) {
    EXPECT_EQ(Face().width, platform::kFaceWidth);
    EXPECT_EQ(Face().height, platform::kFaceHeight);
}

TEST(FacePicture, ProbePointsShowAColourTheFirmwareNeverDraws) {
    // The host learns that the display was wiped when a probe point shows the
    // picture's own colour again; that only works if no drawing produces it.
    ASSERT_EQ(Face().width, platform::kFaceWidth);
    // Offsets inside the display near its top-left, top-right and bottom-left corners.
    const std::pair<int, int> probes[] = {{5, 5}, {315, 5}, {5, 235}};
    for (const auto& [x, y] : probes) {
        const uint32_t c = Face().At(platform::kDisplayLeft + x, platform::kDisplayTop + y);
        EXPECT_FALSE(FirmwareCanDraw(c)) << "probe (" << x << "," << y << ") colour " << std::hex << c;
    }
}

TEST(FacePicture, DisplayWindowStandsOutFromItsFrame) {
    ASSERT_EQ(Face().width, platform::kFaceWidth);
    auto distance = [](uint32_t a, uint32_t b) {
        int d = 0;
        // Sum of the three channel differences, from 0 to 765.
        for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return d;
    };
    // Just inside and just outside each edge of the window.
    const int l = platform::kDisplayLeft, t = platform::kDisplayTop;
    // r and b are the last column and row inside the display: 372 + 320 - 1 = 691 and 298 + 240 -
    // 1 = 537. Their midpoints mx and my are 531 and 417.
    const int r = l + platform::kDisplayWidth - 1, b = t + platform::kDisplayHeight - 1;
    const int mx = (l + r) / 2, my = (t + b) / 2;
    // Each pair is a pixel on an edge and the pixel three steps outside it, across that edge.
    const std::pair<std::pair<int, int>, std::pair<int, int>> edges[] = {
        {{l, my}, {l - 3, my}}, {{r, my}, {r + 3, my}}, {{mx, t}, {mx, t - 3}}, {{mx, b}, {mx, b + 3}},
    };
    for (const auto& [inside, outside] : edges) {
        EXPECT_GT(distance(Face().At(inside.first, inside.second), Face().At(outside.first, outside.second)), 30)
            << "at (" << inside.first << "," << inside.second << ")";
    }
}

TEST(FacePicture, KeysLieUnderTheClickAreas) {
    // Client-area key rectangles less the picture control's offset. A key is
    // drawn as one raised shape: inside its click area the picture changes
    // smoothly, and it differs from the housing well outside it.
    ASSERT_EQ(Face().width, platform::kFaceWidth);
    struct Area {
        int x, y, w, h;
    };
    const Area keys[] = {{409, 606, 75, 45}, {507, 607, 75, 45}, {607, 607, 75, 45}, {475, 670, 140, 45}};
    for (const Area& k : keys) {
        // Client coordinates become picture coordinates: the first key's area starts at 409 - 11 =
        // 398, 606 - 11 = 595.
        const int x0 = k.x - platform::kPictureClientX, y0 = k.y - platform::kPictureClientY;
        const uint32_t centre = Face().At(x0 + k.w / 2, y0 + k.h / 2);
        // The housing is sampled 14 pixels above the area's top edge, at its horizontal middle.
        const uint32_t housing = Face().At(x0 + k.w / 2, y0 - 14);
        EXPECT_NE(centre, housing) << "key at " << k.x << "," << k.y;
        // Corners are taken 4 pixels in from the area's edges, and each must be within 60 of the
        // centre in every channel.
        for (const auto& [px, py] : {std::pair{x0 + 4, y0 + 4}, {x0 + k.w - 5, y0 + 4}, {x0 + 4, y0 + k.h - 5},
                                     {x0 + k.w - 5, y0 + k.h - 5}}) {
            const uint32_t c = Face().At(px, py);
            int d = 0;
            for (int shift : {16, 8, 0}) {
                d = std::max(d, std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((centre >> shift) & 0xFF)));
            }
            EXPECT_LT(d, 60) << "corner (" << px << "," << py << ") of the key at " << k.x << "," << k.y
                             << " is off the key";
        }
    }
}

TEST(Tone, IsShortMonoPcmThatLoopsWithoutAClick) {
    const std::vector<uint8_t> wav = ReadBytes(GeneratedDir() + "/GzmTone.wav");
    // 44 bytes is the canonical header: RIFF and WAVE tags, a 16-byte fmt chunk (format at 20,
    // channels at 22, rate at 24, bits at 34), then the data chunk's tag and size at 36 and 40.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U16(wav, 20), 1u) << "PCM";
    EXPECT_EQ(U16(wav, 22), 1u) << "mono";
    const uint32_t rate = U32(wav, 24);
    EXPECT_EQ(U16(wav, 34), 16u) << "16-bit";
    ASSERT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    const uint32_t bytes = U32(wav, 40);
    // The data chunk must follow the header directly and end the file.
    ASSERT_EQ(wav.size(), 44u + bytes);
    std::vector<int> s;
    // Samples are signed 16-bit little-endian, read through U16 and reinterpreted as int16_t.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) s.push_back(static_cast<int16_t>(U16(wav, i)));
    // With a rate of 8000 this asks for more than 800 samples; the next line allows at most 16000.
    ASSERT_GT(s.size(), rate / 10) << "at least a tenth of a second";
    EXPECT_LE(s.size(), rate * 2u) << "at most two seconds";
    int steepest = 0, loudest = 0;
    for (size_t i = 1; i < s.size(); ++i) steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
    for (int v : s) loudest = std::max(loudest, std::abs(v));
    // A loop plays the last sample and then the first, so that jump may be no larger than the
    // steepest step inside the tone.
    EXPECT_LE(std::abs(s.front() - s.back()), steepest) << "the jump from the end back to the start";
    EXPECT_GT(loudest, 3000);
    EXPECT_LT(loudest, 32000) << "no clipping";
}

TEST(StartupFont, ReadsToItsEndMarkWithPaletteIndexesInRange) {
    const std::vector<uint8_t> f = ReadBytes(GeneratedDir() + "/font20_60p.bin");
    ASSERT_FALSE(f.empty());
    // The palette size is in byte 0, with two bytes per palette colour after it. Glyph records
    // follow, each a 16-bit code, a width byte, a height byte and width x height palette indexes,
    // ended by code 0xFFFF.
    const size_t colours = f[0];
    ASSERT_GT(colours, 0u);
    size_t at = 1 + 2 * colours;
    int glyphs = 0;
    bool ended = false;
    // Ends at the end mark, or leaves ended false when the bytes run out first.
    while (at + 2 <= f.size()) {
        const uint32_t code = U16(f, at);
        if (code == 0xFFFF) {
            ended = true;
            at += 2;
            break;
        }
        ASSERT_LE(at + 4, f.size());
        const size_t w = f[at + 2], h = f[at + 3];
        ASSERT_LE(at + 4 + w * h, f.size()) << "glyph " << code;
        // Each pixel byte must index the palette read at the start.
        for (size_t i = 0; i < w * h; ++i) ASSERT_LT(f[at + 4 + i], colours);
        at += 4 + w * h;
        ++glyphs;
    }
    EXPECT_TRUE(ended);
    // Bytes after the end mark count as a failure.
    EXPECT_EQ(at, f.size()) << "nothing after the end mark";
    EXPECT_GT(glyphs, 10);
    EXPECT_LT(glyphs, 500);
}

}  // namespace
}  // namespace gzassets
