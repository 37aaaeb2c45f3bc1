/*
 * Tests numeric formatting. It covers the rounding helpers (RoundNearest, SaturateToInt32,
 * RoundToStep), decimals derived from a resolution, and RoundToResolution, which logs each new
 * resolution. Field formatting is tested through FormatForce, FormatDistance and FormatNumber,
 * which pad through PadField with sign glyphs and fills. FloatToText is checked against the C
 * library's fixed-point text. Force formatting reads the cell id, unit and capacity table from
 * g_measure and the radix and unit settings from g_runtime. Each test therefore sets these before
 * formatting.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace {

// Field texts with the glyph codes spelled out: '+' glyph 30, '~' glyph 31,
// '_' glyph 10 (minus), '#' glyph 1 (fill).
std::string Show(const char16_t* text) {
    // Uses the named glyph constants, so the mapping follows their values. Any other unit of 0x80
    // or more becomes '?'.
    std::string out;
    for (const char16_t* p = text; *p; ++p) {
        switch (*p) {
            case kGlyphPositive: out += '+'; break;
            case kGlyphNegative: out += '~'; break;
            case kGlyphMinus: out += '_'; break;
            case kGlyphFill: out += '#'; break;
            default: out += *p < 0x80 ? static_cast<char>(*p) : '?';
        }
    }
    return out;
}

// Widens each byte to one char16_t, so it suits ASCII inputs only.
std::u16string U16(const std::string& s) { return {s.begin(), s.end()}; }

TEST(RoundNearest, TiesGoUpwards) {
    const struct {
        double x;
        int32_t want;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {2.4999, 2}, {-2.6, -3}, {0.0, 0}, {-0.4, 0}, {7.0, 7}};
    for (const auto& c : cases) EXPECT_EQ(RoundNearest(c.x), c.want) << c.x;
}

TEST(RoundNearest, SaturatesInsteadOfWrapping) {
    EXPECT_EQ(RoundNearest(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundNearest(-1e20), std::numeric_limits<int32_t>::min());
    // NaN gives 0 rather than a saturated value.
    EXPECT_EQ(RoundNearest(std::nan("")), 0);
}

TEST(SaturateToInt32, CutsTowardsZeroAndSaturatesWhereACastWouldBeUndefined) {
    const struct {
        double x;
        int32_t want;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {50.0, 50},
                 {2147483647.0, std::numeric_limits<int32_t>::max()},
                 {1e30, std::numeric_limits<int32_t>::max()},
                 {-1e30, std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
                 {-std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()},
                 {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(SaturateToInt32(c.x), c.want) << c.x;
}

TEST(DecimalsFor, FollowsTheResolution) {
    const struct {
        float r;
        int want;
    } cases[] = {{0.0002f, 4}, {0.0009f, 4}, {0.001f, 3}, {0.005f, 3}, {0.01f, 2},
                 {0.05f, 2},   {0.1f, 1},    {0.5f, 1},   {1.0f, 0},   {20.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(DecimalsFor(c.r), c.want) << c.r;
}

TEST(RoundToStep, KeepsTheSign) {
    // 12.345 / 0.02 = 617.25, which rounds to 617 and gives 12.34. The negative case is symmetric.
    // 0.0015 / 0.001 = 1.5 ties up to 2.
    EXPECT_FLOAT_EQ(RoundToStep(12.345f, 0.02f), 12.34f);
    EXPECT_FLOAT_EQ(RoundToStep(-12.345f, 0.02f), -12.34f);
    EXPECT_FLOAT_EQ(RoundToStep(0.0015f, 0.001f), 0.002f);
    EXPECT_FLOAT_EQ(RoundToStep(3.0f, 0.0f), 3.0f) << "no step leaves the value";
}

class FormatTest : public gztest::FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        SetDefaults(ResolutionNewtons());
        g_measure.g_cell_id = 5;
        g_measure.g_unit = kUnitN;
    }
    std::string Force(float v, int width = 7, bool signGlyph = true) {
        // A buffer of kNumberTextCapacity is formatted right-aligned in the given width, then
        // spelled out.
        char16_t text[kNumberTextCapacity];
        FormatForce(v, text, width, kAlignRight, signGlyph);
        return Show(text);
    }
};

TEST_F(FormatTest, RoundToResolutionRoundsAndLogsEachNewResolution) {
    EXPECT_FLOAT_EQ(RoundToResolution(0.123f, 0.05f), 0.1f);
    // 12.6 / 5 = 2.52, which rounds to 3 steps, so the result is 15. The switch to the new
    // resolution 5 writes the log lines checked below.
    EXPECT_FLOAT_EQ(RoundToResolution(12.6f, 5.0f), 15.0f);
    EXPECT_NE(host->log.find("precision(really resolution) changed to: 5.000 \r\n"), std::string::npos);
    EXPECT_NE(host->log.find("precision(really resolution) as long:5\n"), std::string::npos);
    EXPECT_NE(host->log.find("g_cell_id5\ng_unit2\nprecision?: 0.050 \r\n"), std::string::npos);
    host->log.clear();
    // The same resolution of 5 again must log nothing.
    RoundToResolution(1.0f, 5.0f);
    EXPECT_EQ(host->log, "") << "the same resolution again logs nothing";
}

// A user factor of infinity or NaN from a damaged settings file gives such a
// resolution; its log line must not convert it through an undefined cast.
TEST_F(FormatTest, AResolutionBeyondTheIntegersIsLoggedSaturated) {
    // Infinity is logged as int32 max and NaN as 0, the values SaturateToInt32 gives.
    RoundToResolution(1.0f, std::numeric_limits<float>::infinity());
    EXPECT_NE(host->log.find("precision(really resolution) as long:2147483647\n"), std::string::npos) << host->log;
    host->log.clear();
    RoundToResolution(1.0f, std::nanf(""));
    EXPECT_NE(host->log.find("precision(really resolution) as long:0\n"), std::string::npos) << host->log;
}

TEST_F(FormatTest, HugeValuesAreNotWrappedThroughTheInteger) {
    // Values beyond int32 come back unchanged rather than wrapped.
    EXPECT_FLOAT_EQ(RoundToResolution(1e10f, 0.05f), 1e10f);
    EXPECT_FLOAT_EQ(RoundToResolution(-1e12f, 5.0f), -1e12f);
}

// 100 N on the 500 N cell in every unit column, in a width-7 field.
TEST_F(FormatTest, EveryUnitColumnUsesItsResolution) {
    g_runtime.settings.user_unit_factor = 2.0f;
    // With factor 2 and resolution 0.1 in the user column, 100 N shows "+#200.0". In gf the text
    // fills the width, leaving only position 1 blank.
    g_measure.CapacityTable[5][kResolutionColumn + kUnitUser] = 0.1f;
    const struct {
        uint8_t unit;
        const char* want;
    } cases[] = {
        {kUnitKgf, "+10.195"}, {kUnitLbf, "+#22.48"}, {kUnitN, "+100.00"},
        {kUnitOzf, "+#359.6"}, {kUnitGf, "+ 10195"},  {kUnitUser, "+#200.0"},
    };
    for (const auto& c : cases) {
        g_measure.g_unit = c.unit;
        EXPECT_EQ(Force(100.0f), c.want) << "unit column " << int(c.unit);
    }
}

TEST_F(FormatTest, SignGlyphsAndFill) {
    g_measure.g_cell_id = 0;  // 10 N, resolution 0.001
    EXPECT_EQ(Force(-1.5f), "~#1.500");
    EXPECT_EQ(Force(1.5f), "+#1.500");
    EXPECT_EQ(Force(0.0f), "+#0.000");
    g_measure.g_cell_id = 3;  // gf resolution 1: no separator, position 1 stays blank
    g_measure.g_unit = kUnitGf;
    // In gf at resolution 1, 2 N shows 204 gf with no separator, and position 1 stays blank.
    EXPECT_EQ(Force(2.0f), "+ ##204");
    EXPECT_EQ(Force(-2.0f), "~ ##204");
}

TEST_F(FormatTest, PlainTextsUseBlanksAndAMinus) {
    g_measure.g_cell_id = 2;
    // Without sign glyphs, a positive value gets a leading blank and a negative one gets '-'.
    // "-12.500" fills all seven positions.
    EXPECT_EQ(Force(12.5f, 7, false), " 12.500");
    EXPECT_EQ(Force(-3.0f, 7, false), "- 3.000");
    EXPECT_EQ(Force(-12.5f, 7, false), "-12.500");
}

TEST_F(FormatTest, RadixCommaReplacesThePoint) {
    g_runtime.settings.radix_period = 0;
    g_measure.g_cell_id = 3;  // 100 N cell: resolution 0.01
    EXPECT_EQ(Force(12.34f), "+#12,34");
    g_runtime.settings.radix_period = 1;
    EXPECT_EQ(Force(12.34f), "+#12.34");
}

TEST_F(FormatTest, IntegerPaddingKeepsPositionOne) {
    const struct {
        const char* in;
        int width;
        bool keep1;
        bool sign;
        const char* want;
    } cases[] = {
        {"7", 4, true, true, "###7"},       {"-7", 4, true, true, "_##7"},
        {"123", 4, true, false, " 123"},    {"123", 4, false, false, "1 23"},
        {"1.5", 5, false, true, "##1.5"},   {"12", 2, true, true, "12"},
    };
    for (const auto& c : cases) {
        std::u16string text = U16(c.in);
        // Resizing to capacity zero-fills the tail, which gives padding room and keeps the text
        // terminated.
        text.resize(kNumberTextCapacity);
        EXPECT_TRUE(PadField(text.data(), kAlignRight, c.width, c.keep1, c.sign));
        EXPECT_EQ(Show(text.c_str()), c.want) << c.in << " in " << c.width;
    }
}

TEST_F(FormatTest, TextLongerThanTheWidthIsLeftAsItIs) {
    char16_t text[kNumberTextCapacity] = u"12345.678";
    // Nine characters exceed width 7, so PadField returns false and leaves the text untouched.
    EXPECT_FALSE(PadField(text, kAlignRight, 7, false, true));
    EXPECT_EQ(Show(text), "12345.678");
}

TEST_F(FormatTest, DistanceInMillimetresOrInches) {
    char16_t text[kNumberTextCapacity];
    g_runtime.settings.metric_units = 1;
    // In metric, 12.345 shows as 12.34. In the other setting, 25.4 shows as 1.000, the
    // millimetre-to-inch ratio.
    FormatDistance(12.345f, text, 7, kAlignRight, false);
    EXPECT_EQ(Show(text), "  12.34");
    g_runtime.settings.metric_units = 0;
    FormatDistance(25.4f, text, 7, kAlignRight, true);
    EXPECT_EQ(Show(text), "##1.000");
}

TEST_F(FormatTest, NumberUsesItsOwnResolution) {
    char16_t text[kNumberTextCapacity];
    // FormatNumber takes its resolution as an argument, 0.001 here, rather than from the capacity
    // table. A negative value gets the minus glyph before the fills.
    FormatNumber(0.5004f, text, 9, 0.001f, kAlignRight, true);
    EXPECT_EQ(Show(text), "####0.500");
    FormatNumber(-0.25f, text, 9, 0.001f, kAlignRight, true);
    EXPECT_EQ(Show(text), "_###0.250");
}

TEST_F(FormatTest, FloatToTextNeverWritesPastItsBuffer) {
    const float values[] = {3.4e38f, -3.4e38f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 1e10f};
    for (float v : values) {
        for (int decimals = 0; decimals <= 5; ++decimals) {
            char16_t buffer[kNumberTextCapacity + 4];
            // Four guard units past the capacity, set to '@', must survive every call. The text
            // itself must stay within kNumberTextMax.
            for (char16_t& c : buffer) c = u'@';
            FloatToText(buffer, v, decimals);
            EXPECT_LE(std::char_traits<char16_t>::length(buffer), size_t(kNumberTextMax));
            for (int i = kNumberTextCapacity; i < kNumberTextCapacity + 4; ++i) EXPECT_EQ(buffer[i], u'@');
        }
    }
    char16_t text[kNumberTextCapacity];
    // Six decimals are beyond the supported five, so the result is empty.
    FloatToText(text, 1.5f, 6);
    EXPECT_EQ(Show(text), "") << "decimals beyond 5 give an empty text";
    FloatToText(text, 2.0f / 3.0f, 5);
    EXPECT_EQ(Show(text), "0.66667");
}

// FloatToText works in integers below 2^40: it must give the C library's
// "%.*f" text for every float, ties (to even), tiny, negative zero and the
// edge of that range included.
TEST_F(FormatTest, FloatToTextIsTheCLibrarysFixedText) {
    const auto expected = [](float v, int decimals) {
        // The reference is snprintf's "%.*f" text, cut to kNumberTextMax as FloatToText cuts its
        // own.
        char text[128];
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
        return std::string(text).substr(0, kNumberTextMax);
    };
    const auto check = [&](float v, int decimals) {
        char16_t buffer[kNumberTextCapacity];
        FloatToText(buffer, v, decimals);
        ASSERT_EQ(Show(buffer), expected(v, decimals)) << "value " << v << " decimals " << decimals;
    };
    const float cases[] = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, -2.5f, 0.125f, 0.375f, -0.125f, 0.0625f, 0.03125f,
                           0.000005f, 0.0000049f, -0.0000049f, 1e-30f, 1e-45f, -1e-45f, 1.17549435e-38f,
                           9.9999f, 99.995f, 0.995f, 123456.789f, 16777216.0f, 16777217.0f, 0x1p39f,
                           0x1.fffffep39f, -0x1.fffffep39f, 0x1p40f, 3.4e38f, 2.0f / 3.0f, 0.1f, 0.2f, 0.3f};
    for (int decimals = 0; decimals <= 5; ++decimals) {
        for (const float v : cases) check(v, decimals);
    }
    // Bit patterns spread over all finite floats, and values a gauge shows.
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // A linear congruential step gives reproducible seeds. Each seed, reinterpreted as float
        // bits, covers all exponents; non-finite values are skipped.
        seed = seed * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(seed);
        if (std::isfinite(v)) check(v, i % 6);
        // The top 24 bits, shifted down by 2^23 and divided by 4096, give values in [-2048, 2048)
        // in steps of 1/4096.
        check(static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / 4096.0f, i % 6);
    }
}

TEST_F(FormatTest, FormattersCutAHugeValueToTheirBuffer) {
    char16_t text[kNumberTextCapacity + 4];
    for (char16_t& c : text) c = u'@';
    g_measure.g_unit = kUnitGf;
    // 3.0e35 N in gf is far wider than the field. The text must stop at kNumberTextMax without
    // touching the guard.
    FormatForce(3.0e35f, text, 7, kAlignRight, true);
    EXPECT_EQ(std::char_traits<char16_t>::length(text), size_t(kNumberTextMax));
    EXPECT_EQ(text[kNumberTextCapacity], u'@');
    // Infinity is padded like any text in width 7.
    FormatNumber(std::numeric_limits<float>::infinity(), text, 7, 0.001f, kAlignRight, true);
    EXPECT_EQ(Show(text), "# ##inf") << "infinity shows as it is";
}

}  // namespace
