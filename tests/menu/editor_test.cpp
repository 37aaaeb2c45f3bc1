// The number editor (limits, clamped start, held-key acceleration on the
// tick clock) and the text editor (both character cycles, radix removal,
// walking out to finish).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "firmware/measure/display_field.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "menu/menu_fixture.h"

namespace gztest {
namespace {

// These vectors are filled by the editors' finish callbacks, one entry per finished edit. SetUp
// clears both so each test sees only its own results.
std::vector<float> g_numbers;
std::vector<std::u16string> g_texts;
void RecordNumber(float v) { g_numbers.push_back(v); }
void RecordText(const char16_t* t) { g_texts.emplace_back(t); }

class EditorTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        g_numbers.clear();
        g_texts.clear();
    }
    // Prepares display field 1, in which the number editor shows its value (checked through
    // display_fields[1]). It then opens the editor on that field with RecordNumber as the finish
    // callback.
    void StartNumber(float start, float min, float max, float step, uint8_t kind = kFieldNumber) {
        SetupField(1, 60, 85, 7, kind, kAlignRight, 0.1f, 1, 1);
        EditNumber(1, start, min, max, step, RecordNumber);
    }
    // Starts the text editor and moves the cursor to `cell`.
    void StartText(const char16_t* text, uint32_t mode, int cell = 0) {
        EditText(text, mode, RecordText);
        // Each Right moves the cursor one cell, and the assert fails the test if the cursor could
        // not reach `cell`.
        for (int i = 0; i < cell; ++i) Key(RightPressed);
        ASSERT_EQ(g_menu.editor.textCursor, cell);
    }
};

// The start value is clamped into min..max before it is shown. For example, 5000 in 0..100 shows
// 100, NaN in 1..1000 shows the minimum 1, infinity shows the maximum, and a value already inside
// is kept.
TEST_F(EditorTest, TheStartValueIsClampedAndShownAtOnce) {
    struct Case {
        float start, min, max, shown;
    };
    const Case cases[] = {
        {5000.0f, 0.0f, 100.0f, 100.0f},
        {0.0f, 1.0f, 1000.0f, 1.0f},
        {50.0f, 0.0f, 100.0f, 50.0f},
        {-3.0f, -2.0f, 0.0f, -2.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 1000.0f, 1.0f},
        {std::numeric_limits<float>::infinity(), 0.0f, 100.0f, 100.0f},
    };
    for (const Case& c : cases) {
        g_numbers.clear();
        StartNumber(c.start, c.min, c.max, 1.0f);
        EXPECT_EQ(g_runtime.ScreenState, kScreenEditor);
        EXPECT_EQ(g_runtime.modal_screen_open, 1);
        EXPECT_EQ(g_menu.editor.editValue, c.shown) << "start " << c.start;
        EXPECT_EQ(g_measure.display_fields[1].floatValue, c.shown);
        // Left finishes the number editor at once, hands the shown value to the callback exactly
        // once and returns to the screen it was opened from.
        Key(LeftPressed);
        EXPECT_EQ(g_runtime.ScreenState, kScreenMain) << "the screen it was opened from";
        EXPECT_EQ(g_runtime.modal_screen_open, 0);
        ASSERT_EQ(g_numbers.size(), 1u);
        EXPECT_EQ(g_numbers[0], c.shown);
    }
}

// Middle steps up and Bottom steps down by one step per press. From 99, up gives 100, a second up
// stays at the maximum, and down then gives 99.
TEST_F(EditorTest, PressesStepOnceAndStopAtTheLimits) {
    StartNumber(99.0f, 0.0f, 100.0f, 1.0f);
    Key(MiddlePressed);
    EXPECT_EQ(g_menu.editor.editValue, 100.0f);
    Key(MiddlePressed);
    EXPECT_EQ(g_menu.editor.editValue, 100.0f) << "up at the maximum stays there";
    Key(BottomPressed);
    Key(RightPressed);  // does nothing in the number editor
    EXPECT_EQ(g_menu.editor.editValue, 99.0f);
    EXPECT_EQ(g_runtime.ScreenState, kScreenEditor);
}

// Seven presses with step 1 from 0 leave the integer field at 7, and the callback receives 7.0.
TEST_F(EditorTest, AnIntegerFieldHandsBackItsRoundedValue) {
    StartNumber(0.0f, 0.0f, 9999.0f, 1.0f, kFieldInteger);
    for (int i = 0; i < 7; ++i) Key(MiddlePressed);
    EXPECT_EQ(g_measure.display_fields[1].intValue, 7);
    Key(LeftPressed);
    ASSERT_EQ(g_numbers.size(), 1u);
    EXPECT_EQ(g_numbers[0], 7.0f);
}

// Holding the up key through the keypad on the 50 ms tick clock. t is the
// time since the press; the step of the seconds editor is 0.1.
TEST_F(EditorTest, HeldKeyAcceleratesAtTheListedTimes) {
    // The press goes through the host's pointer and button, so the keypad turns it into pressed
    // and held key events on each 50 ms Run.
    Run(50);  // power-on
    StartNumber(0.0f, 0.0f, 9999.0f, 0.1f);
    const platform::ClientPoint centre = KeyCentre(kKeyMiddle);
    host->SetCursor(centre.x, centre.y);
    host->SetButton(true);
    Run(50);
    // Times in the table are measured from the editor's recorded key-down time, not from the start
    // of the test.
    const uint32_t pressMs = g_menu.editor.keyDownMs;
    ASSERT_NEAR(g_menu.editor.editValue, 0.1f, 1e-6f) << "the press steps once";

    struct Row {
        uint32_t t;
        float step;  // the change made by the tick at t
    };
    // Each row is the change made by the tick at t after the press. Before 550 ms nothing repeats.
    // Up to 1550 ms most ticks add 0.1, but some (700, 900, 1150) add nothing. From 1600 ms each
    // tick adds 0.2, from 2000 ms 0.3, and by 5000 ms 1.6.
    const Row table[] = {
        {500, 0.0f},  {550, 0.1f}, {600, 0.1f},  {650, 0.1f},  {700, 0.0f},  {750, 0.1f},
        {800, 0.1f},  {850, 0.1f}, {900, 0.0f},  {1000, 0.1f}, {1150, 0.0f}, {1200, 0.1f},
        {1250, 0.1f}, {1550, 0.1f}, {1600, 0.2f}, {1950, 0.2f}, {2000, 0.3f}, {3000, 0.6f},
        {5000, 1.6f},
    };
    float before = g_menu.editor.editValue;
    size_t next = 0;
    while (next < std::size(table)) {
        Run(50);
        ASSERT_EQ(g_runtime.ScreenState, kScreenEditor) << "a held key never leaves the editor";
        const uint32_t t = TickClockMs() - pressMs;
        // Ticks fall every 50 ms, so a row is checked only on the tick whose elapsed time equals
        // it; other ticks only move `before` on.
        if (t == table[next].t) {
            EXPECT_NEAR(g_menu.editor.editValue - before, table[next].step, 1e-3f) << "at " << t << " ms";
            ++next;
        }
        before = g_menu.editor.editValue;
    }
    // After the release, the held key must not have been taken as a power-off hold.
    host->SetButton(false);
    Run(100);
    EXPECT_EQ(g_runtime.device_off, 0) << "holding a key in the editor does not power off";
}

TEST_F(EditorTest, LetterCycle) {
    struct Case {
        char16_t from;
        uint8_t key;
        char16_t to;
    };
    // These cases show the up cycle running A..Z, a..z, blank, '/', 0..9 and back to A. Down runs
    // the other way, so blank goes to z and A goes to 9.
    const Case cases[] = {
        {u'z', MiddlePressed, u' '}, {u' ', BottomPressed, u'z'}, {u'9', MiddlePressed, u'A'},
        {u'a', BottomPressed, u'Z'}, {u'/', BottomPressed, u' '}, {u'Z', MiddlePressed, u'a'},
        {u' ', MiddlePressed, u'/'}, {u'A', BottomPressed, u'9'}, {u'/', MiddlePressed, u'0'},
        {u'M', MiddlePressed, u'N'},
    };
    for (const Case& c : cases) {
        const char16_t text[] = {u'A', c.from, u'C', 0};
        StartText(text, kTextLetters, 1);
        Key(c.key);
        EXPECT_EQ(g_menu.editor.currentChar, c.to) << "from '" << char(c.from) << "'";
        // The new character stays only in currentChar until the cursor leaves the cell, and is
        // then written into editText.
        Key(RightPressed);
        EXPECT_EQ(g_menu.editor.editText[1], c.to) << "stored when the cursor leaves the cell";
        while (g_runtime.ScreenState == kScreenEditor) Key(LeftPressed);
        EXPECT_EQ(g_texts.back()[1], c.to);
    }
}

TEST_F(EditorTest, NumberCycleWithEitherRadix) {
    struct Case {
        uint8_t radixPeriod;
        int cell;
        char16_t from;
        uint8_t key;
        char16_t to;
    };
    // The sign cell toggles between + and - with either key. With radix_period 1, the digit cell
    // cycles blank, '.', 0..9 and back to blank; with 0, the radix is ',' instead of '.'.
    const Case cases[] = {
        {1, 0, u'+', MiddlePressed, u'-'}, {1, 0, u'-', MiddlePressed, u'+'}, {1, 0, u'+', BottomPressed, u'-'},
        {1, 1, u' ', MiddlePressed, u'.'}, {1, 1, u'.', MiddlePressed, u'0'}, {1, 1, u'9', MiddlePressed, u' '},
        {1, 1, u' ', BottomPressed, u'9'}, {1, 1, u'0', BottomPressed, u'.'}, {1, 1, u'.', BottomPressed, u' '},
        {0, 1, u' ', MiddlePressed, u','}, {0, 1, u',', MiddlePressed, u'0'}, {0, 1, u'0', BottomPressed, u','},
        {0, 1, u',', BottomPressed, u' '}, {1, 1, u'4', MiddlePressed, u'5'},
    };
    for (const Case& c : cases) {
        g_runtime.settings.radix_period = c.radixPeriod;
        char16_t text[] = {u'+', u' ', u'1', 0};
        text[c.cell] = c.from;
        StartText(text, kTextSignedNumber, c.cell);
        Key(c.key);
        EXPECT_EQ(g_menu.editor.currentChar, c.to) << "from '" << char(c.from) << "' at " << c.cell;
        while (g_runtime.ScreenState == kScreenEditor) Key(LeftPressed);
    }
}

// Right stops at the last cell (2 of "USR"). Left walks back cell by cell, and only a Left at cell
// 0 finishes and hands back the whole text once.
TEST_F(EditorTest, RightStopsAtTheLastCellAndLeftFromTheFirstFinishes) {
    StartText(u"USR", kTextLetters);
    for (int i = 0; i < 5; ++i) Key(RightPressed);
    EXPECT_EQ(g_menu.editor.textCursor, 2);
    Key(MiddlePressed);  // R -> S
    Key(LeftPressed);
    Key(LeftPressed);
    EXPECT_EQ(g_runtime.ScreenState, kScreenEditor);
    EXPECT_TRUE(g_texts.empty());
    Key(LeftPressed);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_FALSE(g_menu.editor.textEditing);
    EXPECT_EQ(g_runtime.modal_screen_open, 0);
    ASSERT_EQ(g_texts.size(), 1u);
    EXPECT_EQ(g_texts[0], u"USS") << "same length, the changed cell stored";
}

TEST_F(EditorTest, ASecondRadixRemovesTheFirstWhenTheCursorLeavesItsCell) {
    struct Case {
        const char16_t* text;
        int cell;
        std::vector<uint8_t> keys;  // at the cell, before leaving it
        const char16_t* result;
    };
    // When the cursor leaves a cell that now holds a radix, the earlier radix is dropped. The
    // characters between the sign and the dropped radix move one cell right, leaving a blank after
    // the sign. For example, "+ 1.234" with the 4 stepped down to '.' becomes "+ 1.23." and then
    // "+  123.".
    const Case cases[] = {
        // "+  12.5", the radix entered over the 1: the old one goes.
        {u"+  12.5", 3, {BottomPressed, BottomPressed}, u"+   .25"},
        // "+ 1.234", the radix entered over the 4: the digits move right.
        {u"+ 1.234", 6, {BottomPressed, BottomPressed, BottomPressed, BottomPressed, BottomPressed}, u"+  123."},
        // A blank turned into the radix ahead of the old one.
        {u"+ 12.50", 1, {MiddlePressed}, u"+ .1250"},
    };
    for (const Case& c : cases) {
        g_texts.clear();
        StartText(c.text, kTextSignedNumber, c.cell);
        for (uint8_t k : c.keys) Key(k);
        ASSERT_EQ(g_menu.editor.currentChar, u'.');
        Key(RightPressed);
        EXPECT_EQ(std::u16string(g_menu.editor.editText), c.result) << "after leaving the cell";
        while (g_runtime.ScreenState == kScreenEditor) Key(LeftPressed);
        ASSERT_EQ(g_texts.size(), 1u);
        EXPECT_EQ(g_texts[0], c.result);
    }
}

// In a letters text the radix is an ordinary character, so leaving its cell removes nothing.
TEST_F(EditorTest, ARadixInALetterTextIsKept) {
    StartText(u"A.B", kTextLetters, 1);
    Key(RightPressed);
    EXPECT_EQ(std::u16string(g_menu.editor.editText), u"A.B");
}

// The editor keeps only the first seven characters, so the cursor stops at cell 6.
TEST_F(EditorTest, LongTextsAreCutToSevenCharacters) {
    StartText(u"ABCDEFGHIJ", kTextLetters);
    EXPECT_EQ(std::u16string(g_menu.editor.editText), u"ABCDEFG");
    for (int i = 0; i < 10; ++i) Key(RightPressed);
    EXPECT_EQ(g_menu.editor.textCursor, 6);
}

// The character rate of a held key grows by one a second for every half
// second held; it is capped at one step a tick, however long the key is held.
TEST_F(EditorTest, HeldCharacterStepsAreCappedAtOneATick) {
    StartText(u"+ 0", kTextSignedNumber, 2);
    const uint32_t pressMs = TickClockMs();
    Key(MiddlePressed);
    struct Row {
        uint32_t t;
        int steps;  // over the following 20 ticks
    };
    // 2 then 3 a second from 0.5 s, 5 then 6 from 2 s, every tick from 9.5 s.
    const Row table[] = {{500, 3}, {2000, 6}, {9500, 20}, {30000, 20}, {600000, 20}, {3000000, 20}};
    for (const Row& row : table) {
        // Moves the clock to the row's time after the press. The rows are far enough apart that
        // the previous row's 20 ticks of 50 ms never pass the next row's start.
        host->SleepMs(pressMs + row.t - TickClockMs());
        int steps = 0;
        for (int tick = 0; tick < 20; ++tick) {
            const char16_t before = g_menu.editor.currentChar;
            // The held event is handed straight to the handler, and a tick counts as a step only
            // if the current character changed.
            Key(MiddleHeld);
            steps += g_menu.editor.currentChar != before ? 1 : 0;
            host->SleepMs(50);
        }
        EXPECT_EQ(steps, row.steps) << "held " << row.t << " ms";
    }
}

TEST_F(EditorTest, NumberEditorHeldVeryLongStillClamps) {
    StartNumber(0.0f, -100.0f, 100.0f, 0.1f);
    Key(MiddlePressed);
    // Four billion milliseconds after the press is close to the wrap of a 32-bit millisecond
    // clock. One held event must still stop at the maximum.
    host->SleepMs(4000000000u);  // near the wrap of the tick clock
    Key(MiddleHeld);
    EXPECT_EQ(g_menu.editor.editValue, 100.0f);
    host->SleepMs(100);
    // A single held-down event then takes the value all the way to the minimum.
    Key(BottomHeld);
    EXPECT_EQ(g_menu.editor.editValue, -100.0f);
}

}  // namespace
}  // namespace gztest
