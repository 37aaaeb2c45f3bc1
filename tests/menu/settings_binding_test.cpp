// What the menu rows do to the settings: every choice list, the
// conversions, the value texts (also for crafted settings files), the
// editor set-up per value type, and the user factor text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/app/screen_table.h"
#include "firmware/measure/units.h"
#include "menu/menu_fixture.h"

namespace gztest {
namespace {

// Adds nothing to MenuTest, so each test below starts from the state MenuTest::SetUp leaves and
// sets up the rest itself.
class BindingTest : public MenuTest {};

// Lists whose options are commands rather than stored choices.
bool IsCommandList(uint32_t list) { return list == 1040 || list == 1043 || list == 1184; }

// Every option of every list: taking it makes it the list's current choice,
// and changes no byte of the record outside its own field (and the fields
// its row names).
TEST_F(BindingTest, TakingEachOptionMakesItTheCurrentChoice) {
    // Walks the data rows of MenuTable, picking out the option rows that store a choice into their
    // parent list.
    for (int i = 0; i < kMenuDataRows; ++i) {
        const MenuEntry& row = MenuTable[i];
        // A row counts only when it is a plain option or an option with a submenu and its value
        // type is Choice; editable values and headings are skipped.
        const bool choice = (row.kind == MenuKind::Option || row.kind == MenuKind::OptionSubmenu) &&
                            row.valueType == ValueType::Choice;
        if (!choice || IsCommandList(row.parent)) continue;
        if (row.parent == 1148) continue;  // languages: checked with the texts
        // Defaults are restored before each option so that an earlier option's choice cannot make
        // a later one pass.
        SetDefaults(ResolutionNewtons());
        ApplyChoice(row.parent, row.id);
        EXPECT_EQ(CurrentChoice(row.parent), row.id) << "list " << row.parent << " option " << row.id;
    }
}

// For a sample of lists, the settings record is compared byte by byte before and after taking one
// option.
TEST_F(BindingTest, ATakenChoiceChangesOnlyItsOwnField) {
    struct Case {
        uint32_t list, choice;
        // The byte range the list may change, for example offset o and size 4 allow bytes o to
        // o+3.
        size_t offset, size;  // the field
    };
    const Case cases[] = {
        {1012, 1015, offsetof(SettingsRecord, mode), 4},
        {1023, 1026, offsetof(SettingsRecord, average_sound_ms), 4},
        {1086, 1087, offsetof(SettingsRecord, tolerance_sound_ms), 4},
        {1140, 1025, offsetof(SettingsRecord, key_sound_ms), 4},
        {1101, 1107, offsetof(SettingsRecord, xmit_units), 1},
        {1102, 1107, offsetof(SettingsRecord, xmit_tolerance), 1},
        {1230, 1107, offsetof(SettingsRecord, xmit_comp_minus), 1},
        {1099, 1100, offsetof(SettingsRecord, xmit_comp), 4},
        {1141, 1171, offsetof(SettingsRecord, softkey1_action), 4},
        {1142, 1167, offsetof(SettingsRecord, softkey2_action), 4},
        {1031, 1032, offsetof(SettingsRecord, cof_enabled), 1},
        {1071, 1058, offsetof(SettingsRecord, break_test_type), 4},
        {1104, 1112, offsetof(SettingsRecord, auto_off_s), 4},
        {1113, 1118, offsetof(SettingsRecord, backlight_level), 4},
    };
    for (const Case& c : cases) {
        SetDefaults(ResolutionNewtons());
        const std::vector<uint8_t> before = SettingsImage();
        ApplyChoice(c.list, c.choice);
        const std::vector<uint8_t> after = SettingsImage();
        for (size_t b = 0; b < before.size(); ++b) {
            // Bytes inside the field's own range are the only ones allowed to differ.
            if (b >= c.offset && b < c.offset + c.size) continue;
            EXPECT_EQ(before[b], after[b]) << "list " << c.list << " changed byte " << b;
        }
        // The field must also really change, so each case picks an option other than the one the
        // defaults already hold; a default choice here would fail this line.
        EXPECT_NE(std::memcmp(before.data() + c.offset, after.data() + c.offset, c.size), 0) << "list " << c.list;
    }
}

// Both test-type lists clear their target when the type changes and keep it when the same type is
// taken again.
TEST_F(BindingTest, TestTypesResetTheirTargetOnlyWhenTheTypeChanges) {
    struct Case {
        uint32_t list;
        float SettingsRecord::*target;
    };
    const Case cases[] = {{1057, &SettingsRecord::target_load}, {1065, &SettingsRecord::target_distance}};
    for (const Case& c : cases) {
        SetDefaults(ResolutionNewtons());  // type TENS, target 1.0
        // Taking the type the defaults already hold leaves the target at 1.0.
        ApplyChoice(c.list, 1059);
        EXPECT_EQ(g_runtime.settings.*c.target, 1.0f) << "the same type keeps the target";
        // Switching to the other type clears the target to 0.
        ApplyChoice(c.list, 1058);
        EXPECT_EQ(g_runtime.settings.*c.target, 0.0f);
        // A target of -3 then survives taking 1058 again: the clearing depends on the type
        // changing, not on the target's value or sign.
        g_runtime.settings.*c.target = -3.0f;
        ApplyChoice(c.list, 1058);
        EXPECT_EQ(g_runtime.settings.*c.target, -3.0f);
    }
    // The break type list is the exception: changing its type keeps min_break at its default of
    // 1.0.
    SetDefaults(ResolutionNewtons());
    ApplyChoice(1071, 1058);
    EXPECT_EQ(g_runtime.settings.min_break, 1.0f) << "the break type keeps MIN BREAK";
}

TEST_F(BindingTest, UnitChoiceSelectsTheUnitColumn) {
    // Taking 1003 sets the measuring unit to lbf and clears metric_units, the same pair the menu
    // walk test sees after saving.
    ApplyChoice(1001, 1003);
    EXPECT_EQ(g_measure.g_unit, kUnitLbf);
    EXPECT_EQ(g_runtime.settings.metric_units, 0);
    ApplyChoice(1031, 1032);
    EXPECT_EQ(g_runtime.settings.user_distance_mm, 1) << "COF ON leaves the distance unit";
}

TEST_F(BindingTest, Conversions) {
    struct AutoOff {
        int32_t seconds;
        uint32_t choice;
    };
    // Seconds map by brackets: 0 gives 1105, 1 to 15 give 22, 16 to 60 give 1106, 61 to 300 give
    // 1109, 301 to 900 give 1110; 1800 and 3600 match exactly; above 3600 falls back to 1105 like
    // 0, and negative values fall with 1 to 15.
    for (const AutoOff& c : {AutoOff{0, 1105}, {1, 22}, {15, 22}, {16, 1106}, {60, 1106}, {61, 1109}, {300, 1109},
                             {301, 1110}, {900, 1110}, {1800, 1111}, {3600, 1112}, {3601, 1105}, {-5, 22}}) {
        EXPECT_EQ(AutoOffChoice(c.seconds), c.choice) << c.seconds << " s";
    }
    struct Level {
        int32_t level;
        uint32_t choice;
    };
    // Backlight levels map by brackets, for example 7864 still gives 1114 and 7865 already gives
    // 1115; 31456 gives 1117 and 31457 gives 1118.
    for (const Level& c : {Level{0, 1114}, {7864, 1114}, {7865, 1115}, {15728, 1115}, {23592, 1116}, {31456, 1117},
                           {31457, 1118}, {39321, 1118}}) {
        EXPECT_EQ(BacklightChoice(c.level), c.choice) << c.level;
    }
    // Round trips: each option turned into its stored value and back gives the same option, so the
    // bracket edges hold the values the options store.
    for (uint32_t c : {1114u, 1115u, 1116u, 1117u, 1118u}) EXPECT_EQ(BacklightChoice(BacklightLevel(c)), c);
    for (uint32_t c : {1105u, 1106u, 1109u, 1110u, 1111u, 1112u}) EXPECT_EQ(AutoOffChoice(AutoOffSeconds(c)), c);
    for (uint32_t c : {1024u, 1025u, 1026u, 1087u}) EXPECT_EQ(SoundChoice(SoundMs(c)), c);
    EXPECT_EQ(SoundChoice(5), 1024u) << "the default AVERAGE sound reads as NONE";
}

TEST_F(BindingTest, ValueTexts) {
    // 12.34 is shown as "12.3" under id 1020 and 49.9 as "49" under 1075, so these texts cut
    // digits rather than round.
    g_runtime.settings.average_duration = 12.34f;
    g_runtime.settings.break_drop_percent = 49.9f;
    g_runtime.settings.tolerance_limit_1 = 0.25f;
    g_runtime.settings.average_start_force = -12.5f;
    g_runtime.settings.sled_mass = -2.0f;
    g_runtime.settings.mode = 1014;
    g_runtime.settings.auto_off_s = 10;
    // Five stored readings and a count of 5 make id 1040 show "5".
    for (int i = 0; i < 5; ++i) PutMemoryRecord(1.0f, 0.0f, 0, i);
    g_runtime.settings.memory_count = 5;
    struct Case {
        uint32_t id;
        std::u16string text;
    };
    const Case cases[] = {
        {1126, u"20"},
        {1020, u"12.3"},
        {1075, u"49"},
        {1040, u"5"},
        {1201, u"\x01\x01" u"0.250"},
        {1022, u"\x1f\x01" u"12.50"},
        {1037, u"\x01\x01\x01" u"2.00"},
        {1067, u"\x01\x01\x01" u"1.00"},
        {1012, u"PK COMP"},
        {1177, u"USR"},
        {1181, u"+   1.0"},
        {1104, u"ERR"},  // 10 s is no option of the list
        {1047, u"ERR"},  // no row
    };
    // ValueText returns a zero-ended UTF-16 string, compared here as a whole.
    for (const Case& c : cases) EXPECT_EQ(std::u16string(ValueText(c.id)), c.text) << "id " << c.id;
}

// A crafted settings file may hold any float, count or text; the value text
// never runs past its buffer and is cut when too long.
TEST_F(BindingTest, ValueTextStaysInItsBufferWhateverTheFileHolds) {
    // Extremes, NaN, both infinities and the smallest denormal, each of which a number-to-text
    // routine must bound.
    const float floats[] = {1e38f,
                            -1e38f,
                            123456789.0f,
                            -2147483648.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min()};
    // Counts are used in turn by index: k 0 and 3 give INT32_MAX, k 1 gives INT32_MIN, k 2 gives
    // one billion.
    const int32_t counts[] = {2147483647, -2147483647 - 1, 1000000000};
    // Each row's nonzero valueSource is collected, so every value text the menu can show is tried.
    std::vector<uint32_t> ids;
    for (int i = 0; i < kMenuDataRows; ++i) {
        if (MenuTable[i].valueSource != 0) ids.push_back(MenuTable[i].valueSource);
    }
    for (size_t k = 0; k < std::size(floats); ++k) {
        std::vector<uint8_t> image(sizeof g_runtime.settings);
        // Every 4-byte slot from byte 4 to the end of the record gets the same float's bytes; the
        // first four bytes stay zero.
        for (size_t b = 4; b + 4 <= image.size(); b += 4) std::memcpy(&image[b], &floats[k], 4);
        // The filled image replaces the whole settings record, so fields of other types hold those
        // same bytes.
        std::memcpy(&g_runtime.settings, image.data(), image.size());
        g_runtime.settings.memory_count = counts[k % std::size(counts)];
        for (uint32_t id : ids) {
            const char16_t* text = ValueText(id);
            int n = 0;
            while (n < kValueTextChars && text[n] != 0) ++n;
            // Only texts written into the shared valueTextBuffer are checked; a text returned from
            // elsewhere is not bounded by this buffer.
            if (text == g_menu.binding.valueTextBuffer) {
                // The end mark must come before kValueTextChars, so the longest text still leaves
                // room for its terminator.
                EXPECT_LT(n, kValueTextChars) << "id " << id << " value " << floats[k];
            }
        }
    }
    // Texts without their end are cut to what the field holds.
    for (char16_t& c : g_runtime.settings.user_unit_name) c = u'A';
    // Both text fields are now filled to their ends with no terminator.
    for (char16_t& c : g_runtime.settings.user_factor_text) c = u'9';
    // The unit name shows at most its three cells, "AAA", and the factor text at most seven.
    EXPECT_EQ(std::u16string(ValueText(1177)), u"AAA");
    EXPECT_EQ(std::u16string(ValueText(1181)), u"9999999");
}

// One editor case: the value menu opened, a setter run after the defaults, and the start, limits
// and step the editor must show.
struct EditCase {
    const char* what;
    uint32_t menu;  // the value menu opened
    void (*set)();
    float start, min, max, step;
};

// Row 5 of the capacity table: 500 N, resolution 0.05 N; 50 kgf.
TEST_F(BindingTest, EachValueTypeStartsTheEditorWithItsLimitsAndStep) {
    const EditCase cases[] = {
        {"filter", 1125, [] { g_runtime.settings.filter_value = 0.0f; }, 1, 1, 1000, 1},
        {"start force", 1021, [] { g_runtime.settings.average_start_force = -600.0f; }, -500, -500, 500, 0.05f},
        {"target load COMP", 1060,
         [] {
             // COMP with a positive target of 3: the range becomes -500 to 0 and the start is held
             // to 0, the nearest limit.
             g_runtime.settings.load_test_type = 1058;
             g_runtime.settings.target_load = 3.0f;
         },
         0, -500, 0, 0.05f},
        {"target load TENS", 1060, [] { g_runtime.settings.target_load = 3.0f; }, 3, 0, 500, 0.05f},
        {"min break COMP", 1072, [] { g_runtime.settings.break_test_type = 1058; }, 0, -500, 0, 0.05f},
        {"speed mm/min", 1062, [] { g_runtime.settings.load_test_speed = 12.6f; }, 13, 0, 999, 1},
        {"speed in/min", 1062,
         [] {
             // With metric_units cleared, 12.6 stays 12.6 with step 0.05, while in mm/min it
             // starts at 13 with step 1.
             g_runtime.settings.metric_units = 0;
             g_runtime.settings.load_test_speed = 12.6f;
         },
         12.6f, 0, 1016, 0.05f},
        {"distance mm", 1199, [] { g_runtime.settings.dist_limit_1 = 5.0f; }, 5, -770, 770, 0.02f},
        {"distance in", 1199, [] { g_runtime.settings.metric_units = 0; }, 0, -762, 762, 0.0254f},
        {"target dist COMP", 1066, [] { g_runtime.settings.dist_test_type = 1058; }, 0, -770, 0, 0.02f},
        {"target dist TENS inch", 1066, [] { g_runtime.settings.metric_units = 0; }, 1, 0, 762, 0.0254f},
        {"seconds", 1019, [] {}, 10, 0, 9999, 0.1f},
        {"percent", 1074, [] {}, 50, 0, 100, 1},
        {"sled mass kgf", 1036, [] { SelectUnit(1005); }, 1.96133f, 0, 50, 0.05f},
        {"static cof", 1203, [] { g_runtime.settings.tolerance_limit_1 = 200.0f; }, 100, 0, 100, 0.001f},
        {"kinetic cof", 1207, [] {}, 0, 0, 100, 0.001f},
    };
    // Each case starts from defaults with unit 1004 so its setter decides the rest; the sled mass
    // case switches to 1005 itself.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetDefaults(ResolutionNewtons());
        SelectUnit(1004);
        c.set();
        // SelectRow reads the current menu, so it is set to the value menu first.
        g_menu.nav.currentMenu = c.menu;
        ASSERT_FALSE(SelectRow(c.menu));
        EXPECT_EQ(g_runtime.ScreenState, kScreenEditor);
        // The editor opens on the row under the value menu, the one whose value it edits.
        EXPECT_EQ(MenuTable[g_menu.nav.cursorRow].parent, c.menu);
        EXPECT_FLOAT_EQ(g_menu.editor.editValue, c.start);
        EXPECT_FLOAT_EQ(g_menu.editor.editMin, c.min);
        EXPECT_FLOAT_EQ(g_menu.editor.editMax, c.max);
        EXPECT_FLOAT_EQ(g_menu.editor.editStep, c.step);
        // Left accepts the value as the editor shows it and returns to the menu.
        Key(LeftPressed);
        EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
        // The setting read back is that of the row right after the value menu's row; it must equal
        // the held start, for example -500 where the file held -600, or 13 where it held 12.6.
        EXPECT_FLOAT_EQ(GetNumericSetting(MenuTable[FindRow(c.menu) + 1].id), c.start) << "accepted as shown";
        // After leaving, the highlight is back on the value menu's own row.
        EXPECT_EQ(g_menu.nav.highlightId, c.menu);
    }
}

TEST_F(BindingTest, TheUnitNameIsEditedAsLetters) {
    g_menu.nav.currentMenu = 1176;
    // Opening the unit name puts the editor into letter mode on the name's text.
    ASSERT_FALSE(SelectRow(1176));
    EXPECT_TRUE(g_menu.editor.textEditing);
    EXPECT_EQ(g_menu.editor.textMode, kTextLetters);
    Key(MiddlePressed);  // U -> V
    Key(LeftPressed);
    // The default name "USR" with its first cell stepped once gives "VSR".
    EXPECT_EQ(std::u16string(g_runtime.settings.user_unit_name), u"VSR");
    EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
    // Leaving goes up to list 1008 with the name row highlighted.
    EXPECT_EQ(g_menu.nav.currentMenu, 1008u);
    EXPECT_EQ(g_menu.nav.highlightId, 1176u);
}

TEST_F(BindingTest, EditingTheFactorTextSetsTheFactorAtOnce) {
    // "+   1.0" becomes "+  25.4": cells 3, 4, 6.
    g_menu.nav.currentMenu = 1180;
    ASSERT_FALSE(SelectRow(1180));
    EXPECT_EQ(g_menu.editor.textMode, kTextSignedNumber);
    // Three moves right put the cursor on cell 3, a blank in "+   1.0".
    Key(RightPressed);
    Key(RightPressed);
    Key(RightPressed);
    for (int i = 0; i < 3; ++i) Key(MiddlePressed);  // blank -> . -> 0 -> 1
    Key(MiddlePressed);                               // 2
    Key(RightPressed);
    for (int i = 0; i < 4; ++i) Key(MiddlePressed);  // 1 -> 5
    Key(RightPressed);
    Key(RightPressed);
    for (int i = 0; i < 4; ++i) Key(MiddlePressed);  // 0 -> 4
    while (g_runtime.ScreenState == kScreenEditor) Key(LeftPressed);
    EXPECT_EQ(std::u16string(g_runtime.settings.user_factor_text), u"+  25.4");
    // The factor is parsed from the text as it is accepted, without a separate step.
    EXPECT_NEAR(g_runtime.settings.user_unit_factor, 25.4f, 1e-5f);
    // The user column of the current capacity row follows at once: 500 × 25.4 = 12700, within
    // 0.01.
    EXPECT_NEAR(g_measure.CapacityTable[CurrentCellRow()][kUnitUser], 500.0f * 25.4f, 1e-2f);
    EXPECT_EQ(g_menu.nav.currentMenu, 1008u);
    EXPECT_EQ(g_menu.nav.highlightId, 1180u);
}

TEST_F(BindingTest, ParseFactorText) {
    struct Case {
        uint8_t radixPeriod;
        const char16_t* text;
        float factor;
    };
    const Case cases[] = {
        {1, u"+   1.0", 1.0f},   {1, u"-  12.5", -12.5f},  {1, u"+  25.4", 25.4f},    {1, u"+   .25", 0.25f},
        {1, u"+000007", 7.0f},   {0, u"+  1,50", 1.5f},    {0, u"+  1.50", 1.5f},    {1, u"+  1,50", 1.5f},
        {1, u"+      ", 0.0f},   {1, u"-0.0001", -0.0001f},
    };
    // Both radix settings read '.' and ',' as the decimal mark here, blanks count as nothing,
    // leading zeros are allowed and an all-blank number reads as 0.
    for (const Case& c : cases) {
        g_runtime.settings.radix_period = c.radixPeriod;
        // The field is cleared first so only the seven copied cells carry text and the rest are
        // zero.
        std::memset(g_runtime.settings.user_factor_text, 0, sizeof g_runtime.settings.user_factor_text);
        std::memcpy(g_runtime.settings.user_factor_text, c.text, 7 * sizeof(char16_t));
        ParseFactorText();
        EXPECT_NEAR(g_runtime.settings.user_unit_factor, c.factor, 1e-6f);
    }
}

TEST_F(BindingTest, CraftedTextSettingsAreEditedWithinTheirFields) {
    for (char16_t& c : g_runtime.settings.user_unit_name) c = u'B';  // no end
    // user_unit_factor is the field right after the name; editing a name with no end must not
    // write into it.
    const float factorBefore = g_runtime.settings.user_unit_factor = 3.0f;
    g_menu.nav.currentMenu = 1176;
    ASSERT_FALSE(SelectRow(1176));
    // The editor takes at most the name's three cells, so an unended name opens as "BBB".
    EXPECT_EQ(std::u16string(g_menu.editor.editText), u"BBB");
    while (g_runtime.ScreenState == kScreenEditor) Key(LeftPressed);
    EXPECT_EQ(std::u16string(g_runtime.settings.user_unit_name), u"BBB");
    EXPECT_EQ(g_runtime.settings.user_unit_factor, factorBefore) << "the next field is untouched";
}

TEST_F(BindingTest, EditorTitleShowsTheUnitCaption) {
    // The caption "mm/Min" centred at y 42: ink on both sides of x 160.
    g_menu.nav.currentMenu = 1062;
    g_menu.nav.cursorRow = FindRow(1062);
    g_menu.binding.editValueType = static_cast<uint32_t>(ValueType::Speed);
    ShowEditorTitle();
    // Half the width of six characters, the length of "mm/Min", in font 0.
    const int32_t halfWidth = 6 * kFont0Width / 2;
    bool leftInk = false;
    bool rightInk = false;
    bool outsideInk = false;
    for (int32_t y = 42; y < 42 + kFont0Height; ++y) {
        for (int32_t x = 0; x < kLcdWidth; ++x) {
            // Any pixel that is not white counts as ink.
            const bool ink = LcdGetPixel(x, y) != 0xFFFFFF;
            if (!ink) continue;
            if (x >= 160 - halfWidth && x < 160) leftInk = true;
            if (x >= 160 && x < 160 + halfWidth) rightInk = true;
            // Ink outside the centred span on these rows fails the test, so the title rows hold
            // the caption alone.
            if (x < 160 - halfWidth || x >= 160 + halfWidth) outsideInk = true;
        }
    }
    EXPECT_TRUE(leftInk && rightInk);
    EXPECT_FALSE(outsideInk);
    EXPECT_EQ(LcdGetPixel(0, 75), 0u) << "the rule under the title";
}

}  // namespace
}  // namespace gztest
