/*
 * Runs the modal editor that EditNumber and EditText open. Both save the current ScreenState,
 * switch to the editor screen and keep all their state in g_menu.editor, and EditorKey sends each
 * key to the number or text handler according to textEditing. The number path steps editValue,
 * clamps it, writes it into a DisplayField and hands the shown value to the callback when Left is
 * pressed. The text path draws one cell per character and cycles the cursor character with
 * StepChar and NextChar; it commits that character into editText only when the cursor leaves the
 * cell. Held keys repeat in time slots measured from keyDownMs, which each press sets.
 */
#include "firmware/menu/editor.h"

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

constexpr uint8_t kTextFont = 1;
constexpr uint8_t kTextPalette = 1;
// A held key steps characters at most once a tick (50 ms).
constexpr uint32_t kMaxCharStepsPerSecond = 20;

// Width of a glyph in the editor font; the width of '1' also sets the cell width of number texts.
int32_t CellGlyphWidth(char16_t code) { return FindGlyph(code, kTextFont).width; }

// Cells sit side by side from textLeft, each cellWidth pixels wide.
int32_t CellLeft(int32_t cell) { return g_menu.editor.textLeft + cell * g_menu.editor.cellWidth; }

void DrawCursorBar(uint8_t colour) {
    // Black draws a two-pixel underline three pixels below the text of the cursor cell; white
    // erases it.
    LcdFillRect(CellLeft(g_menu.editor.textCursor), FontHeight(kTextFont) + kTextTop + 3, g_menu.editor.cellWidth, 2,
                colour);
}

void ClearCell(int32_t cell) {
    // Blanks one cell to white so a new glyph does not overlay the old one.
    LcdFillRect(CellLeft(cell), kTextTop, g_menu.editor.cellWidth, FontHeight(kTextFont), kWhite);
}

// The repeat slot of a key held for t ms at k steps a second; the caller
// steps only when the slot changes.
int32_t RepeatSlot(uint32_t t, uint64_t k) {
    // Slots are 1000/k ms long: at k 20 a slot is 50 ms, so t 120 falls in slot 2; k 0 counts as
    // 1, one-second slots, so the division never divides by zero.
    if (k == 0) k = 1;
    return static_cast<int32_t>(t / static_cast<uint32_t>(1000 / k));
}

// Forward (up) or backward through the letter cycle: blank, "/", "0".."9",
// "A".."Z", "a".."z".
char16_t NextLetter(int32_t n, bool up) {
    // n is one past the current character in the chosen direction; below blank or past 'z' wraps
    // round, and each gap between ranges is skipped, so '9'+1 (':') gives 'A' and 'A'-1 ('@')
    // gives '9'.
    if (n < u' ') return up ? u' ' : u'z';
    if (n > u'z') return up ? u' ' : u'z';
    if (n > u' ' && n < u'/') return up ? u'/' : u' ';
    if (n > u'9' && n < u'A') return up ? u'A' : u'9';
    if (n > u'Z' && n < u'a') return up ? u'a' : u'Z';
    return static_cast<char16_t>(n);
}

// Blank, the radix character, "0".."9".
char16_t NextDigit(int32_t n, bool up) {
    // The radix, '.' or ',', lies between blank and '0', so up from blank gives the radix, up from
    // the radix gives '0' and down from '0' gives the radix; past '9' wraps to blank and below
    // blank to '9'.
    const char16_t radix = RadixChar();
    if (n > u'9') return u' ';
    if (n < u' ') return u'9';
    if (n > u' ' && n < radix) return up ? radix : u' ';
    if (n > radix && n < u'0') return up ? u'0' : radix;
    return static_cast<char16_t>(n);
}

void FinishNumber() {
    g_runtime.ScreenState = g_menu.editor.returnScreen;
    g_runtime.modal_screen_open = 0;
    float result = 0.0f;
    // The result is read back from the field, so an integer field yields the rounded value it
    // shows; a field index out of range yields 0.
    if (g_menu.editor.editField < static_cast<uint32_t>(kDisplayFieldCount)) {
        const DisplayField& f = g_measure.display_fields[g_menu.editor.editField];
        result = f.kind == kFieldInteger ? static_cast<float>(f.intValue) : f.floatValue;
    }
    if (g_menu.editor.numberDone != nullptr) g_menu.editor.numberDone(result);
}

// Stores the character being changed into the text as the cursor leaves it.
void LeaveCell() {
    // Erases the underline and stores the cell's character, then lets a radix there remove any
    // other one.
    DrawCursorBar(kWhite);
    g_menu.editor.editText[g_menu.editor.textCursor] = g_menu.editor.currentChar;
    CheckRadixCell();
}

void NumberKey(uint8_t keyCode) {
    switch (keyCode) {
        case LeftPressed: FinishNumber(); break;
        case MiddlePressed:
        case BottomPressed:
            // A press records the time that later held repeats measure from, and steps once
            // straight away.
            g_menu.editor.keyDownMs = TickClockMs();
            StepNumber(keyCode == MiddlePressed, false);
            break;
        case MiddleHeld: StepNumber(true, true); break;
        case BottomHeld: StepNumber(false, true); break;
        default: break;
    }
}

void TextKey(uint8_t keyCode) {
    switch (keyCode) {
        case LeftPressed:
            LeaveCell();
            --g_menu.editor.textCursor;
            // Moving left from the first cell ends the edit and passes the whole of editText to
            // the callback.
            if (g_menu.editor.textCursor < 0) {
                g_runtime.ScreenState = g_menu.editor.returnScreen;
                g_menu.editor.textEditing = false;
                g_runtime.modal_screen_open = 0;
                if (g_menu.editor.textDone != nullptr) g_menu.editor.textDone(g_menu.editor.editText);
                return;
            }
            DrawCursorBar(kBlack);
            g_menu.editor.currentChar = g_menu.editor.editText[g_menu.editor.textCursor];
            break;
        case RightPressed:
            LeaveCell();
            // The cursor cannot pass the last character; at the end it stays and the bar is
            // redrawn in place.
            if (g_menu.editor.textCursor < TextLength(g_menu.editor.editText) - 1) ++g_menu.editor.textCursor;
            DrawCursorBar(kBlack);
            g_menu.editor.currentChar = g_menu.editor.editText[g_menu.editor.textCursor];
            break;
        case MiddlePressed:
        case BottomPressed:
            g_menu.editor.keyDownMs = TickClockMs();
            StepChar(keyCode == MiddlePressed, false);
            break;
        case MiddleHeld: StepChar(true, true); break;
        case BottomHeld: StepChar(false, true); break;
        default: break;
    }
}

}  // namespace

char16_t RadixChar() { return g_runtime.settings.radix_period ? u'.' : u','; }

void EditNumber(uint32_t field, float start, float min, float max, float step, NumberDone done) {
    // The screen is saved before it is switched, so the editor returns to whichever screen opened
    // it.
    g_menu.editor.returnScreen = g_runtime.ScreenState;
    g_runtime.modal_screen_open = 1;
    g_runtime.ScreenState = kScreenEditor;
    g_menu.editor.editField = field;
    g_menu.editor.numberDone = done;
    g_menu.editor.editMin = min;
    g_menu.editor.editMax = max;
    // A step of nothing downwards: clamps the start value and shows it.
    g_menu.editor.editStep = 0.0f;
    g_menu.editor.editValue = start;
    StepNumber(false, false);
    // The real step is set only after the clamp, so later steps use it.
    g_menu.editor.editStep = step;
}

void StepNumber(bool up, bool held) {
    g_menu.editor.stepDelta = up ? g_menu.editor.editStep : -g_menu.editor.editStep;
    if (held) {
        const uint32_t t = TickClockMs() - g_menu.editor.keyDownMs;
        // Repeats speed up with holding time: root rises by one every 200 ms and k is root squared
        // over 2, so t 1000 gives 18 steps a second. Beyond 20 the rate stays at 20 and each step
        // grows by the whole multiple k/20: t 1600 gives k 40 and steps twice as large.
        const uint64_t root = t / 200u + 1u;
        uint64_t k = root * root / 2u;
        if (k > 20) {
            g_menu.editor.stepDelta *= static_cast<float>(k / 20u);
            k = 20;
        }
        const int32_t slot = RepeatSlot(t, k);
        // Only the first event in a new slot steps; any later event in the same slot adds nothing.
        if (slot == g_menu.editor.numberSlot) {
            g_menu.editor.stepDelta = 0.0f;
        } else {
            g_menu.editor.numberSlot = slot;
        }
    } else {
        // A press resets the slot, so a held event still inside the first slot does not add a
        // second step.
        g_menu.editor.numberSlot = 0;
    }
    g_menu.editor.editValue += g_menu.editor.stepDelta;
    // Written so that a NaN (a crafted settings file) becomes the minimum.
    if (!(g_menu.editor.editValue >= g_menu.editor.editMin)) g_menu.editor.editValue = g_menu.editor.editMin;
    if (!(g_menu.editor.editValue <= g_menu.editor.editMax)) g_menu.editor.editValue = g_menu.editor.editMax;

    const int field = static_cast<int>(g_menu.editor.editField);
    // Integer fields show the value rounded to the nearest integer, while editValue keeps its
    // fraction for the next step.
    if (field < kDisplayFieldCount && g_measure.display_fields[field].kind == kFieldInteger) {
        SetFieldInt(field, RoundNearest(g_menu.editor.editValue));
    } else {
        SetFieldFloat(field, g_menu.editor.editValue);
    }
}

void EditText(const char16_t* text, uint32_t mode, TextDone done) {
    // Letters get 50-pixel cells; number texts use the width of '1' for each cell.
    g_menu.editor.cellWidth = mode == kTextLetters ? 50 : CellGlyphWidth(u'1');
    g_menu.editor.textMode = mode;
    g_menu.editor.textEditing = true;
    g_menu.editor.returnScreen = g_runtime.ScreenState;
    g_runtime.modal_screen_open = 1;
    g_runtime.ScreenState = kScreenEditor;
    g_menu.editor.textDone = done;

    int32_t length = 0;
    while (text != nullptr && length < kEditTextMax && text[length] != 0) ++length;
    g_menu.editor.textCursor = 0;
    g_menu.editor.currentChar = length > 0 ? text[0] : 0;
    // Centres the text on x 160: five letters in 50-pixel cells start at 160 - 125 = 35.
    g_menu.editor.textLeft = 160 - (length * g_menu.editor.cellWidth) / 2;
    DrawCursorBar(kBlack);

    // Clearing the whole buffer first leaves editText ended by 0 after the copy.
    for (char16_t& c : g_menu.editor.editText) c = 0;
    for (int32_t i = 0; i < length; ++i) g_menu.editor.editText[i] = text[i];
    DrawEditText();
}

void EditorKey(uint8_t keyCode) {
    if (g_menu.editor.textEditing) {
        TextKey(keyCode);
    } else {
        NumberKey(keyCode);
    }
}

void StepChar(bool up, bool held) {
    g_menu.editor.stepDelta = up ? 1.0f : -1.0f;
    if (held) {
        const uint32_t t = TickClockMs() - g_menu.editor.keyDownMs;
        // The rate rises by one step a second for every 500 ms held, up to 20: t 2000 gives k 5, a
        // step every 200 ms.
        uint64_t k = t / 500u + 1u;
        if (k > kMaxCharStepsPerSecond) k = kMaxCharStepsPerSecond;
        const int32_t slot = RepeatSlot(t, k);
        if (slot == g_menu.editor.charSlot) {
            g_menu.editor.stepDelta = 0.0f;
        } else {
            g_menu.editor.charSlot = slot;
        }
    } else {
        g_menu.editor.charSlot = 0;
    }
    const char16_t c = NextChar(g_menu.editor.currentChar);
    // Only a changed character is redrawn, centred in its cell; editText itself changes later, in
    // LeaveCell.
    if (c != g_menu.editor.currentChar) {
        ClearCell(g_menu.editor.textCursor);
        DrawGlyph(c,
                  static_cast<int16_t>(CellLeft(g_menu.editor.textCursor) + g_menu.editor.cellWidth / 2 -
                                       CellGlyphWidth(c) / 2),
                  kTextTop, kTextFont, kTextPalette);
    }
    g_menu.editor.currentChar = c;
}

char16_t NextChar(char16_t c) {
    // A zero stepDelta, which a held key gives within one slot, leaves the character as it is.
    if (g_menu.editor.stepDelta == 0.0f) return c;
    const bool up = g_menu.editor.stepDelta > 0.0f;
    // In signed-number mode cell 0 is the sign, which toggles between '+' and '-' in either
    // direction.
    if (g_menu.editor.textMode == kTextSignedNumber && g_menu.editor.textCursor == 0) return c == u'+' ? u'-' : u'+';
    const int32_t n = static_cast<int32_t>(c) + (up ? 1 : -1);
    return g_menu.editor.textMode == kTextSignedNumber ? NextDigit(n, up) : NextLetter(n, up);
}

void CheckRadixCell() {
    // Only numbers have a radix; a unit name may hold any character.
    if (g_menu.editor.textMode != kTextSignedNumber) return;
    // Checks the cell that LeaveCell has just stored.
    if (g_menu.editor.editText[g_menu.editor.textCursor] == RadixChar()) RemoveOtherRadix();
}

void RemoveOtherRadix() {
    const char16_t radix = RadixChar();
    int32_t keep = g_menu.editor.textCursor;
    // Index 0 is the sign and is never searched; keep follows the kept radix as the shifts move
    // it.
    for (int32_t j = 1; j < kEditTextMax && g_menu.editor.editText[j] != 0; ++j) {
        if (j == keep || g_menu.editor.editText[j] != radix) continue;
        // Everything between the sign and the removed radix moves one place
        // right over it; a blank fills the place behind the sign.
        for (int32_t m = j; m > 1; --m) g_menu.editor.editText[m] = g_menu.editor.editText[m - 1];
        g_menu.editor.editText[1] = u' ';
        // For "+1.2.3" with the cursor at index 4, the radix at 2 goes and the text becomes "+
        // 12.3"; with the cursor at 2, the radix at 4 goes, giving "+ 1.23", and keep moves to 3.
        if (keep < j) ++keep;
    }
    DrawEditText();
}

void DrawEditText() {
    // Redraws each character centred in its cell, stopping at the end of the text or after
    // kEditTextMax cells.
    for (int32_t i = 0; i < kEditTextMax && g_menu.editor.editText[i] != 0; ++i) {
        const char16_t c = g_menu.editor.editText[i];
        ClearCell(i);
        DrawGlyph(c, static_cast<int16_t>(CellLeft(i) + (g_menu.editor.cellWidth - CellGlyphWidth(c)) / 2), kTextTop,
                  kTextFont, kTextPalette);
    }
}

