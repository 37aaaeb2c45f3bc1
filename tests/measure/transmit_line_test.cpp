/*
 * Drives BuildTransmitLine from a table of cases. Each case writes the cell, unit, transmit and
 * tolerance flags, limits 10 and 20, and xmit_comp into the shared g_measure and g_runtime state.
 * It then builds a UTF-16 line and compares it, narrowed to ASCII, with the expected text, and
 * compares the returned length with the line's length. Two further tests check two limits. A user
 * unit name whose stored cells hold four letters and no terminator is cut to three characters.
 * Huge tolerance limits still end the line with CR LF inside kTransmitLineCapacity.
 */
#include <gtest/gtest.h>

#include <string>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/transmit_line.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace {

// One row of the table: tolerance sets both xmit_tolerance and tolerance_enabled, and want is the
// whole expected line including the trailing CR LF.
struct LineCase {
    const char* name;
    int cell;
    uint8_t unit;
    int kind;
    float value;
    bool units;
    bool tolerance;  // xmit_tolerance and tolerance_enabled, limits 10 .. 20
    int32_t xmitComp;
    const char* want;
};

const LineCase kLines[] = {
    {"force, no units", 2, kUnitN, 0, 12.5f, false, false, 1107, " 12.500\r\n"},
    {"force with units", 2, kUnitN, 0, 12.5f, true, false, 1107, " 12.500\tN  \r\n"},
    {"force with units and tolerance", 2, kUnitN, 0, 12.5f, true, true, 1107,
     " 12.500\tN  \t 10.000\t 20.000\t \r\n"},
    {"tolerance without units", 2, kUnitN, 0, 25.0f, false, true, 1107, " 25.000\t 10.000\t 20.000\tX\r\n"},
    {"at the upper limit", 2, kUnitN, 0, 20.0f, false, true, 1107, " 20.000\t 10.000\t 20.000\tX\r\n"},
    {"compression", 2, kUnitN, 0, -3.0f, true, false, 1107, "- 3.000\tN  \r\n"},
    {"compression shown positive", 2, kUnitN, 0, -3.0f, false, false, 1108, "  3.000\r\n"},
    {"tension shown negative", 2, kUnitN, 0, 3.0f, false, true, 1108, "- 3.000\t-10.000\t-20.000\tX\r\n"},
    {"lbf", 5, kUnitLbf, 0, 100.0f, true, false, 1107, "  22.48\tlbf\r\n"},
    {"gf", 5, kUnitGf, 0, 100.0f, true, false, 1107, "  10195\tgf \r\n"},
    {"distance", 5, kUnitN, 1, 12.345f, true, false, 1107, "  12.34\tmm \r\n"},
    {"static COF", 5, kUnitN, 7, 1.5f, true, false, 1108, "  1.500\tcFs\r\n"},
    {"kinetic COF", 5, kUnitN, 8, 0.5f, true, false, 1107, "  0.500\tcFk\r\n"},
};

class TransmitLineTest : public gztest::FirmwareTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TransmitLineTest, BuildsTheLine) {
    const LineCase& c = GetParam();
    SetDefaults(ResolutionNewtons());
    g_measure.g_cell_id = c.cell;
    g_measure.g_unit = c.unit;
    g_runtime.settings.xmit_units = c.units;
    g_runtime.settings.xmit_tolerance = c.tolerance;
    g_runtime.settings.tolerance_enabled = c.tolerance;
    g_runtime.settings.load_tolerance_low = 10.0f;
    g_runtime.settings.load_tolerance_high = 20.0f;
    g_runtime.settings.xmit_comp = c.xmitComp;
    // The buffer is not pre-filled, so reading it into a u16string relies on BuildTransmitLine
    // ending the line with a null.
    char16_t line[kTransmitLineCapacity];
    const int length = BuildTransmitLine(line, c.value, c.kind);
    const std::u16string got(line);
    EXPECT_EQ(std::string(got.begin(), got.end()), c.want);
    // The returned length must equal the number of characters written before that null.
    EXPECT_EQ(length, static_cast<int>(got.size()));
}

INSTANTIATE_TEST_SUITE_P(Lines, TransmitLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // "force, no units" becomes "force__no_units".
                             for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST_F(TransmitLineTest, UserUnitNameIsCutToThreeCharacters) {
    SetDefaults(ResolutionNewtons());
    g_measure.g_unit = kUnitUser;
    g_runtime.settings.user_unit_factor = 1.0f;
    // All four cells are letters with no terminator, so the builder must stop after three and the
    // line ends "\tQRS\r\n".
    const char16_t name[4] = {u'Q', u'R', u'S', u'T'};  // no end in the record
    std::copy(name, name + 4, g_runtime.settings.user_unit_name);
    g_runtime.settings.xmit_units = 1;
    char16_t line[kTransmitLineCapacity];
    BuildTransmitLine(line, 1.0f, 0);
    const std::u16string got(line);
    EXPECT_NE(std::string(got.begin(), got.end()).find("\tQRS\r\n"), std::string::npos);
}

TEST_F(TransmitLineTest, HugeLimitsStayInsideTheLine) {
    SetDefaults(ResolutionNewtons());
    g_measure.g_unit = kUnitGf;
    g_runtime.settings.xmit_units = 1;
    g_runtime.settings.xmit_tolerance = 1;
    g_runtime.settings.tolerance_enabled = 1;
    g_runtime.settings.load_tolerance_low = -3.0e35f;
    g_runtime.settings.load_tolerance_high = 3.0e35f;
    // Eight cells beyond the capacity are filled with '@', so any write past kTransmitLineCapacity
    // shows up in the loop at the end.
    char16_t line[kTransmitLineCapacity + 8];
    for (char16_t& ch : line) ch = u'@';
    const int length = BuildTransmitLine(line, 1.0f, 0);
    // Limits of ±3e35 in gf give very long numbers, yet the line must stay shorter than the
    // capacity and still end with CR LF.
    EXPECT_LT(length, kTransmitLineCapacity);
    EXPECT_EQ(line[length - 2], u'\r');
    EXPECT_EQ(line[length - 1], u'\n');
    for (int i = kTransmitLineCapacity; i < kTransmitLineCapacity + 8; ++i) EXPECT_EQ(line[i], u'@');
}

}  // namespace
