// Walking the menu with its four keys: lists, header path and scrolling,
// taking choices by going back, the commands, leaving, and the access code.
#include <gtest/gtest.h>

#include <filesystem>

#include "firmware/display/display_state.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/runtime_state.h"
#include "menu/menu_fixture.h"

namespace gztest {
namespace {

// The LCD background colour; LeftmostInk treats any other pixel as ink.
constexpr uint32_t kWhiteRgb = 0xFFFFFF;

class MenuNavTest : public MenuTest {
protected:
    // Back up to the top level (without leaving the menu).
    void ToTop() {
        // Back at the top level would leave the menu, so the loop stops as soon as the top is
        // reached, after at most ten steps.
        for (int i = 0; i < 10 && g_menu.nav.currentMenu != kTopLevelParent; ++i) Back();
        ASSERT_EQ(g_menu.nav.currentMenu, kTopLevelParent);
    }
    // x of the leftmost non-white pixel in the band of display line `line`.
    int32_t LeftmostInk(int32_t y0, int32_t height) {
        // Scans columns left to right, and within each column the rows of the band, so the first
        // hit is the smallest x holding ink. A result of -1 means the band is blank.
        for (int32_t x = 0; x < kLcdWidth; ++x) {
            for (int32_t y = y0; y < y0 + height; ++y) {
                if (LcdGetPixel(x, y) != kWhiteRgb) return x;
            }
        }
        return -1;
    }
    // The settings file appears only when the menu saves, so its presence tells whether a save
    // happened.
    bool SettingsFileExists() const { return std::filesystem::exists(DataFile(kSettingsFileName)); }
};

TEST_F(MenuNavTest, TopLevelListsTheRowsOfEachModel) {
    struct Case {
        uint8_t model;
        std::vector<uint32_t> ids;
    };
    // Model 1 lacks row 1050. Both top levels fit on one page, and the first row 1012 is
    // highlighted on entry.
    const Case cases[] = {
        {0, {1012, 1001, 1038, 1050, 1078, 1139, 1186}},
        {1, {1012, 1001, 1038, 1078, 1139, 1186}},
    };
    for (const Case& c : cases) {
        g_runtime.model = c.model;
        EnterMenu();
        EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
        EXPECT_EQ(g_runtime.menu_open, 1);
        EXPECT_EQ(g_menu.nav.highlightId, 1012u);
        EXPECT_EQ(ListedIds(), c.ids) << "model " << int(c.model);
        EXPECT_EQ(g_menu.nav.scrollTop, 0) << "the top level fits on one page";
    }
}

TEST_F(MenuNavTest, OpeningAListHighlightsTheStoredChoiceAndBackTakesTheHighlight) {
    EnterMenu();
    // Opening a choice list highlights the stored setting (mode 1013). Back stores whatever is
    // highlighted and returns to the parent with the opened row highlighted.
    OpenPath({1012});
    EXPECT_EQ(g_menu.nav.currentMenu, 1012u);
    EXPECT_EQ(g_menu.nav.highlightId, 1013u);
    MoveTo(1015);
    EXPECT_EQ(g_runtime.settings.mode, 1013) << "moving alone changes nothing";
    Back();
    EXPECT_EQ(g_runtime.settings.mode, 1015);
    EXPECT_EQ(g_menu.nav.currentMenu, kTopLevelParent);
    EXPECT_EQ(g_menu.nav.highlightId, 1012u);
}

TEST_F(MenuNavTest, RightKeyOnAChoiceDoesNothing) {
    EnterMenu();
    OpenPath({1001});
    MoveTo(1003);
    // Right on a choice row neither opens it nor takes it, so the unit keeps its default 1004.
    Open();
    EXPECT_EQ(g_menu.nav.currentMenu, 1001u);
    EXPECT_EQ(g_menu.nav.highlightId, 1003u);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
    EXPECT_EQ(g_runtime.settings.unit, 1004);
}

TEST_F(MenuNavTest, BaudRateShowsFiveAncestorsIndentedAndScrollsTwoLines) {
    EnterMenu();
    OpenPath({1186, 1088, 1089, 1091, 1093});
    ASSERT_EQ(g_menu.nav.currentMenu, 1093u);
    EXPECT_EQ(g_menu.nav.highlightId, 1095u);
    // Header lines 0..4: SETTINGS, COMMS, DATA CHAN, RS232, BAUD RATE.
    for (int32_t line = 0; line < 5; ++line) {
        EXPECT_EQ(LeftmostInk(kFont0Height * line + 7, kFont0Height), line * 10 + 5) << "header line " << line;
    }
    // Below the five header lines, at y 147, a black separator spans the full width.
    const int32_t separatorY = kFont0Height * 5 + 7;
    EXPECT_EQ(LcdGetPixel(0, separatorY), 0u);
    EXPECT_EQ(LcdGetPixel(319, separatorY), 0u);

    // Only two list rows fit under this header, so the second Down scrolls the window by one. The
    // list ends at 1098 with no wrap, and three Ups bring both highlight and window back to the
    // top.
    Down();
    EXPECT_EQ(g_menu.nav.highlightId, 1096u);
    EXPECT_EQ(g_menu.nav.scrollTop, 0) << "two list lines are visible";
    Down();
    EXPECT_EQ(g_menu.nav.highlightId, 1097u);
    EXPECT_EQ(g_menu.nav.scrollTop, 1) << "the window moves by one line";
    Down();
    Down();
    EXPECT_EQ(g_menu.nav.highlightId, 1098u) << "no wrap-around at the end";
    EXPECT_EQ(g_menu.nav.scrollTop, 2);
    for (int i = 0; i < 3; ++i) Up();
    EXPECT_EQ(g_menu.nav.highlightId, 1095u);
    EXPECT_EQ(g_menu.nav.scrollTop, 0);
    MoveTo(1097);
    // Taking 1097 returns to the RS232 list 1091 with the opened row 1093 highlighted.
    Back();
    EXPECT_EQ(g_runtime.settings.baud_rate, 1097);
    EXPECT_EQ(g_menu.nav.currentMenu, 1091u);
    EXPECT_EQ(g_menu.nav.highlightId, 1093u);
}

// When the stored choice is hidden or no row of the list, the first visible
// row is highlighted, and back takes what is highlighted and returns to the
// list that holds the opened row.
TEST_F(MenuNavTest, HiddenOrUnknownStoredChoiceHighlightsTheFirstRow) {
    struct Case {
        const char* what;
        uint8_t model;
        void (*set)();
        std::vector<uint32_t> path;
        uint32_t first;
        int32_t SettingsRecord::*field;
        int32_t taken;
    };
    // Each case stores a value the list cannot highlight: a row hidden on model 1, a value with no
    // row, or an unknown id. The first visible row is highlighted and Back stores it. For auto-off
    // the stored value is 0 rather than the row id 1105.
    const Case cases[] = {
        {"soft key action hidden on GZB", 1, [] { g_runtime.settings.softkey1_action = 1172; }, {1139, 1141}, 1167,
         &SettingsRecord::softkey1_action, 1167},
        {"auto-off of 10 s", 0, [] { g_runtime.settings.auto_off_s = 10; }, {1186, 1103, 1104}, 1105,
         &SettingsRecord::auto_off_s, 0},
        {"user unit on GZB", 1, [] { g_runtime.settings.unit = 1008; }, {1001}, 1003, &SettingsRecord::unit, 1003},
        {"mode from an old file", 0, [] { g_runtime.settings.mode = 4711; }, {1012}, 1013, &SettingsRecord::mode, 1013},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDefaults(ResolutionNewtons());
        g_runtime.model = c.model;
        c.set();
        EnterMenu();
        OpenPath(c.path);
        EXPECT_EQ(g_menu.nav.highlightId, c.first);
        const uint32_t list = c.path.back();
        Back();
        // field is a member pointer, so one loop checks a different setting in each case.
        EXPECT_EQ(g_runtime.settings.*c.field, c.taken);
        EXPECT_EQ(g_menu.nav.highlightId, list) << "back returns to the list holding the opened row";
        EXPECT_EQ(g_menu.nav.currentMenu, ParentOf(list));
    }
}

TEST_F(MenuNavTest, MemoryClearAsksFirstAndClearsOnlyOnClear) {
    // Three stored readings, and row 1040 shows the count as its value text.
    for (int i = 0; i < 3; ++i) PutMemoryRecord(1.0f + i, 0.0f, 0, i);
    g_runtime.settings.memory_count = 3;
    EnterMenu();
    EXPECT_EQ(std::u16string(ValueText(1040)), u"3");
    OpenPath({1038, 1040});
    EXPECT_EQ(g_menu.nav.highlightId, 1042u) << "GO BACK comes first";
    // Back on GO BACK keeps the count and returns to the list with 1040 highlighted; only taking
    // 1041 clears.
    Back();
    EXPECT_EQ(g_runtime.settings.memory_count, 3);
    EXPECT_EQ(g_menu.nav.highlightId, 1040u);
    Open();
    MoveTo(1041);
    Back();
    EXPECT_EQ(g_runtime.settings.memory_count, 0);
    // Clearing also rewrites the memory file with zeros over the full size of g_runtime.memory.
    const std::vector<uint8_t> file = ReadBytes(DataFile(kMemoryFileName));
    ASSERT_EQ(file.size(), sizeof g_runtime.memory);
    for (uint8_t b : file) ASSERT_EQ(b, 0);
}

TEST_F(MenuNavTest, ExportSendsEveryReadingInOrderAndGoBackSendsNothing) {
    PutMemoryRecord(12.5f, 0.0f, 0, 0);
    PutMemoryRecord(10.0f, 5.0f, 1, 1);
    PutMemoryRecord(0.25f, 0.2f, 2, 2);
    PutMemoryRecord(3.0f, 3.0f, 7, 3);  // a kind no screen knows
    g_runtime.settings.memory_count = 4;
    EnterMenu();
    // Taking 1046 sends nothing, and reopening highlights 1045 again rather than the row last
    // taken.
    OpenPath({1038, 1043});
    MoveTo(1046);
    Back();
    EXPECT_TRUE(host->Transmitted().empty());
    Open();
    EXPECT_EQ(g_menu.nav.highlightId, 1045u);
    Back();
    // Back on 1045 sends one line per reading, in stored order. The fourth reading, of kind 7, is
    // left out, and kinds 1 and 2 add a second value after '*'.
    const std::vector<std::string> expected = {"  12.50", "  10.00*   5.00", "  0.250*  0.200"};
    EXPECT_EQ(host->Transmitted().Kept(), expected);
}

TEST_F(MenuNavTest, ChoosingATestModeSwitchesRs232ToNoneAndRs232IsThenRefused) {
    g_runtime.settings.data_channel = 1091;
    EnterMenu();
    // Choosing test mode 1053 while the data channel is 1091 switches the channel to 1182.
    Choose({1050, 1051}, 1053);
    EXPECT_EQ(g_runtime.settings.test_mode, 1053);
    EXPECT_EQ(g_runtime.settings.data_channel, 1182);
    ToTop();
    Choose({1186, 1088, 1089}, 1091);
    EXPECT_EQ(g_runtime.settings.data_channel, 1182) << "RS232 is refused while a test is selected";
    // 1090 is still accepted while a test mode is set.
    Choose({1089}, 1090);
    EXPECT_EQ(g_runtime.settings.data_channel, 1090);
}

TEST_F(MenuNavTest, LanguageChangesTheTextsAtOnce) {
    EnterMenu();
    // Only the rows with German texts change; the others fall back to English. The menu stays on
    // the list that holds 1148, with 1148 highlighted.
    Choose({1186, 1148}, 1150);
    EXPECT_EQ(g_runtime.settings.language, 1150);
    EXPECT_EQ(std::u16string(GetMenuTagDesc(1012)), u"MODUS");
    EXPECT_EQ(std::u16string(GetMenuTagDesc(1148)), u"SPRACHE");
    EXPECT_EQ(std::u16string(GetMenuTagDesc(1186)), u"SETTINGS") << "rows German lacks stay English";
    EXPECT_EQ(g_menu.nav.currentMenu, 1186u);
    EXPECT_EQ(g_menu.nav.highlightId, 1148u);
}

TEST_F(MenuNavTest, FlipTakesEffectOnlyWhenTheMenuIsLeft) {
    EnterMenu();
    // Taking 1120 stores the flip, but neither the runtime flag nor the LCD flip changes while the
    // menu is open.
    Choose({1186, 1103, 1119}, 1120);
    EXPECT_EQ(g_runtime.settings.display_flipped, 1);
    EXPECT_EQ(g_runtime.display_flip_active, 0);
    EXPECT_EQ(g_display.g_lcd_flip, 0);
    ToTop();
    // Back from the top level leaves the menu and only then applies the stored flip to the
    // display.
    Back();
    EXPECT_EQ(g_runtime.display_flip_active, 1);
    EXPECT_EQ(g_display.g_lcd_flip, 1);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(g_runtime.menu_open, 0);
}

TEST_F(MenuNavTest, LeavingFromTheTopTidiesAndSavesTheSettings) {
    // The limits are stored in the wrong order, RS232 is set together with a test mode, and
    // several flags are set that leaving is expected to clear.
    g_runtime.settings.tolerance_limit_1 = 5.0f;
    g_runtime.settings.tolerance_limit_2 = 2.0f;
    g_runtime.settings.dist_limit_1 = 1.0f;
    g_runtime.settings.dist_limit_2 = 3.0f;
    g_runtime.settings.unit = 1003;
    g_runtime.settings.metric_units = 1;
    g_runtime.settings.test_mode = 1053;
    g_runtime.settings.data_channel = 1091;
    g_runtime.settings.cof_enabled = 1;
    g_runtime.settings.shortfall_enabled = 1;
    EnterMenu();
    EXPECT_FALSE(SettingsFileExists());
    Back();
    // Leaving puts the smaller limit in the low tolerance and the larger in the high, so 5 and 2
    // give 2..5, while 1 and 3 keep their order.
    EXPECT_EQ(g_runtime.settings.load_tolerance_low, 2.0f);
    EXPECT_EQ(g_runtime.settings.load_tolerance_high, 5.0f);
    EXPECT_EQ(g_runtime.settings.dist_tolerance_low, 1.0f);
    EXPECT_EQ(g_runtime.settings.dist_tolerance_high, 3.0f);
    EXPECT_EQ(g_runtime.settings.metric_units, 0);
    EXPECT_EQ(g_runtime.settings.data_channel, 1182);
    EXPECT_EQ(g_runtime.settings.shortfall_enabled, 0);
    // The saved file holds the settings record byte for byte as it stands after tidying.
    EXPECT_EQ(ReadBytes(DataFile(kSettingsFileName)), SettingsImage());
    EXPECT_EQ(g_runtime.ScreenState, kScreenTest) << "a test mode is set";
}

TEST_F(MenuNavTest, BacklightFollowsTheHighlightButIsStoredOnlyByBack) {
    EnterMenu();
    OpenPath({1186, 1103, 1113});
    EXPECT_EQ(g_menu.nav.highlightId, 1115u);
    host->log.clear();
    // Moving the highlight sets the backlight on the host at once (23592). The stored level keeps
    // 15728 until Back takes the row.
    Down();
    EXPECT_NE(host->log.find("SetBacklightInt:23592"), std::string::npos);
    EXPECT_EQ(g_runtime.settings.backlight_level, 15728);
    Back();
    EXPECT_EQ(g_runtime.settings.backlight_level, 23592);
}

TEST_F(MenuNavTest, SetDefaultsConfirmsAndActsAtOnce) {
    EnterMenu();
    Choose({1001}, 1003);
    EXPECT_EQ(g_measure.g_unit, kUnitLbf);
    ToTop();
    Choose({1186, 1148}, 1150);
    // The confirmation list opens with 1185 highlighted, and Back on it leaves unit 1003 in place.
    OpenPath({1143, 1184});
    EXPECT_EQ(g_menu.nav.highlightId, 1185u);
    Back();
    EXPECT_EQ(g_runtime.settings.unit, 1003) << "GO BACK changes nothing";
    Open();
    MoveTo(1183);
    // Taking 1183 resets the settings and applies them at once: the unit returns to 1004 and N,
    // the language to 1149, and the menu texts are English again without leaving the menu.
    Back();
    EXPECT_EQ(g_runtime.settings.unit, 1004);
    EXPECT_EQ(g_measure.g_unit, kUnitN);
    EXPECT_EQ(g_runtime.settings.language, 1149);
    EXPECT_EQ(std::u16string(GetMenuTagDesc(1012)), u"MODE");
}

TEST_F(MenuNavTest, ValueMenuOpensTheEditorAndReturnsToItsList) {
    EnterMenu();
    // Row 1125 opens the number editor on filter_value. One Up from 20 gives 21, which Back stores
    // before returning to list 1186 with 1125 highlighted.
    OpenPath({1186, 1125});
    EXPECT_EQ(g_runtime.ScreenState, kScreenEditor);
    EXPECT_EQ(g_runtime.modal_screen_open, 1);
    EXPECT_EQ(g_menu.editor.editValue, 20.0f);
    Up();
    Back();
    EXPECT_EQ(g_runtime.settings.filter_value, 21.0f);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
    EXPECT_EQ(g_runtime.modal_screen_open, 0);
    EXPECT_EQ(g_menu.nav.currentMenu, 1186u);
    EXPECT_EQ(g_menu.nav.highlightId, 1125u);
}

TEST_F(MenuNavTest, ADuplicatedValueRowIsEditedThroughTheRowThatWasOpened) {
    g_runtime.settings.test_mode = 1053;
    EnterMenu();
    // The opened row's table index, 88, is kept in cursorRow. The edit goes back through that row,
    // and Back returns to list 1194 with 1209 highlighted.
    OpenPath({1078, 1194, 1209});
    ASSERT_EQ(g_runtime.ScreenState, kScreenEditor);
    EXPECT_EQ(g_menu.nav.cursorRow, 88);
    Up();
    Back();
    // One Up leaves tolerance_limit_1 at ResolutionNewtons().
    EXPECT_FLOAT_EQ(g_runtime.settings.tolerance_limit_1, ResolutionNewtons());
    EXPECT_EQ(g_menu.nav.currentMenu, 1194u);
    EXPECT_EQ(g_menu.nav.highlightId, 1209u);
}

TEST_F(MenuNavTest, EmptyMemoryDisplayKeepsTheMenu) {
    EnterMenu();
    OpenPath({1038});
    MoveTo(1039);
    // With no readings stored, opening 1039 leaves the menu screen up and the menu keeps the keys.
    Open();
    EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
    EXPECT_EQ(g_runtime.menu_open, 1) << "the menu still owns the keys";
}

class AccessCodeTest : public MenuNavTest {
protected:
    // Every test here starts with the access code required and the menu just entered, so the
    // notice is showing.
    void SetUp() override {
        MenuNavTest::SetUp();
        g_runtime.settings.password_enabled = 1;
        EnterMenu();
    }
    // Opens the code editor with Right, steps up `code` times and submits with Back. This counts
    // on the editor starting at 0 with a step of 1.
    void EnterCode(int code) {
        Open();
        ASSERT_EQ(g_runtime.ScreenState, kScreenEditor);
        for (int i = 0; i < code; ++i) Up();
        Back();
    }
};

TEST_F(AccessCodeTest, TheNoticeCoversTheMenuAndUpAndDownDoNothing) {
    // While the notice is shown, the top level is current but Up and Down do not move the
    // highlight.
    EXPECT_TRUE(g_menu.nav.passwordLocked);
    EXPECT_TRUE(g_menu.nav.passwordPrompt);
    EXPECT_EQ(g_menu.nav.currentMenu, kTopLevelParent);
    Down();
    Up();
    Down();
    EXPECT_EQ(g_menu.nav.highlightId, 1012u);
    EXPECT_TRUE(g_menu.nav.passwordPrompt);
}

TEST_F(AccessCodeTest, TheRightCodeUnlocksTheTopLevel) {
    // The right code clears both the lock and the prompt and leaves the menu on the top level.
    EnterCode(kAccessCode);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMenu);
    EXPECT_FALSE(g_menu.nav.passwordLocked);
    EXPECT_FALSE(g_menu.nav.passwordPrompt);
    EXPECT_EQ(g_menu.nav.currentMenu, kTopLevelParent);
    Down();
    EXPECT_EQ(g_menu.nav.highlightId, 1001u) << "the menu works again";
}

TEST_F(AccessCodeTest, AWrongCodeLeavesWithoutSaving) {
    // A wrong code leaves for the main screen without writing the settings file, and the next
    // entry asks for the code again.
    EnterCode(617);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(g_runtime.menu_open, 0);
    EXPECT_FALSE(SettingsFileExists());
    EnterMenu();
    EXPECT_TRUE(g_menu.nav.passwordLocked) << "the lock is armed at every entry";
}

TEST_F(AccessCodeTest, BackAtTheNoticeSavesAndLeaves) {
    // Back at the notice, unlike a wrong code, saves the settings and then leaves.
    Back();
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_FALSE(g_menu.nav.passwordPrompt);
    EXPECT_EQ(ReadBytes(DataFile(kSettingsFileName)), SettingsImage());
}

}  // namespace
}  // namespace gztest
