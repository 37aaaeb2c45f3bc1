#include "firmware/menu/editor.h"

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/number_format.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/settings.h"

uint32_t editField = 0;
float editValue = 0.0f;
float editMin = 0.0f;
float editMax = 0.0f;
float editStep = 0.0f;
NumberDone numberDone = nullptr;
int32_t numberSlot = 0;

bool textEditing = false;
uint32_t textMode = kTextLetters;
char16_t editText[kEditTextMax + 1] = {};
int32_t textCursor = 0;
char16_t currentChar = 0;
int32_t cellWidth = 0;
int32_t textLeft = 0;
TextDone textDone = nullptr;
int32_t charSlot = 0;

int32_t returnScreen = kScreenMain;
uint32_t keyDownMs = 0;
float stepDelta = 0.0f;

namespace {

constexpr uint8_t kTextFont = 1;
constexpr uint8_t kTextPalette = 1;
// A held key steps characters at most once a tick (50 ms).
constexpr uint32_t kMaxCharStepsPerSecond = 20;

int32_t CellGlyphWidth(char16_t code) { return FindGlyph(code, kTextFont).width; }

int32_t CellLeft(int32_t cell) { return textLeft + cell * cellWidth; }

void DrawCursorBar(uint8_t colour) {
    LcdFillRect(CellLeft(textCursor), FontHeight(kTextFont) + kTextTop + 3, cellWidth, 2, colour);
}

void ClearCell(int32_t cell) { LcdFillRect(CellLeft(cell), kTextTop, cellWidth, FontHeight(kTextFont), kWhite); }

// The repeat slot of a key held for t ms at k steps a second; the caller
// steps only when the slot changes.
int32_t RepeatSlot(uint32_t t, uint64_t k) {
    if (k == 0) k = 1;
    return static_cast<int32_t>(t / static_cast<uint32_t>(1000 / k));
}

// Forward (up) or backward through the letter cycle: blank, "/", "0".."9",
// "A".."Z", "a".."z".
char16_t NextLetter(int32_t n, bool up) {
    if (n < u' ') return up ? u' ' : u'z';
    if (n > u'z') return up ? u' ' : u'z';
    if (n > u' ' && n < u'/') return up ? u'/' : u' ';
    if (n > u'9' && n < u'A') return up ? u'A' : u'9';
    if (n > u'Z' && n < u'a') return up ? u'a' : u'Z';
    return static_cast<char16_t>(n);
}

// Blank, the radix character, "0".."9".
char16_t NextDigit(int32_t n, bool up) {
    const char16_t radix = RadixChar();
    if (n > u'9') return u' ';
    if (n < u' ') return u'9';
    if (n > u' ' && n < radix) return up ? radix : u' ';
    if (n > radix && n < u'0') return up ? u'0' : radix;
    return static_cast<char16_t>(n);
}

void FinishNumber() {
    ScreenState = returnScreen;
    modal_screen_open = 0;
    float result = 0.0f;
    if (editField < static_cast<uint32_t>(kDisplayFieldCount)) {
        const DisplayField& f = g_display_fields[editField];
        result = f.kind == kFieldInteger ? static_cast<float>(f.intValue) : f.floatValue;
    }
    if (numberDone != nullptr) numberDone(result);
}

// Stores the character being changed into the text as the cursor leaves it.
void LeaveCell() {
    DrawCursorBar(kWhite);
    editText[textCursor] = currentChar;
    CheckRadixCell();
}

void NumberKey(uint8_t keyCode) {
    switch (keyCode) {
        case LeftPressed: FinishNumber(); break;
        case MiddlePressed:
        case BottomPressed:
            keyDownMs = TickClockMs();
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
            --textCursor;
            if (textCursor < 0) {
                ScreenState = returnScreen;
                textEditing = false;
                modal_screen_open = 0;
                if (textDone != nullptr) textDone(editText);
                return;
            }
            DrawCursorBar(kBlack);
            currentChar = editText[textCursor];
            break;
        case RightPressed:
            LeaveCell();
            if (textCursor < TextLength(editText) - 1) ++textCursor;
            DrawCursorBar(kBlack);
            currentChar = editText[textCursor];
            break;
        case MiddlePressed:
        case BottomPressed:
            keyDownMs = TickClockMs();
            StepChar(keyCode == MiddlePressed, false);
            break;
        case MiddleHeld: StepChar(true, true); break;
        case BottomHeld: StepChar(false, true); break;
        default: break;
    }
}

}  // namespace

char16_t RadixChar() { return g_settings.radix_period ? u'.' : u','; }

void EditNumber(uint32_t field, float start, float min, float max, float step, NumberDone done) {
    returnScreen = ScreenState;
    modal_screen_open = 1;
    ScreenState = kScreenEditor;
    editField = field;
    numberDone = done;
    editMin = min;
    editMax = max;
    // A step of nothing downwards: clamps the start value and shows it.
    editStep = 0.0f;
    editValue = start;
    StepNumber(false, false);
    editStep = step;
}

void StepNumber(bool up, bool held) {
    stepDelta = up ? editStep : -editStep;
    if (held) {
        const uint32_t t = TickClockMs() - keyDownMs;
        const uint64_t root = t / 200u + 1u;
        uint64_t k = root * root / 2u;
        if (k > 20) {
            stepDelta *= static_cast<float>(k / 20u);
            k = 20;
        }
        const int32_t slot = RepeatSlot(t, k);
        if (slot == numberSlot) {
            stepDelta = 0.0f;
        } else {
            numberSlot = slot;
        }
    } else {
        numberSlot = 0;
    }
    editValue += stepDelta;
    // Written so that a NaN (a crafted settings file) becomes the minimum.
    if (!(editValue >= editMin)) editValue = editMin;
    if (!(editValue <= editMax)) editValue = editMax;

    const int field = static_cast<int>(editField);
    if (field < kDisplayFieldCount && g_display_fields[field].kind == kFieldInteger) {
        SetFieldInt(field, RoundNearest(editValue));
    } else {
        SetFieldFloat(field, editValue);
    }
}

void EditText(const char16_t* text, uint32_t mode, TextDone done) {
    cellWidth = mode == kTextLetters ? 50 : CellGlyphWidth(u'1');
    textMode = mode;
    textEditing = true;
    returnScreen = ScreenState;
    modal_screen_open = 1;
    ScreenState = kScreenEditor;
    textDone = done;

    int32_t length = 0;
    while (text != nullptr && length < kEditTextMax && text[length] != 0) ++length;
    textCursor = 0;
    currentChar = length > 0 ? text[0] : 0;
    textLeft = 160 - (length * cellWidth) / 2;
    DrawCursorBar(kBlack);

    for (char16_t& c : editText) c = 0;
    for (int32_t i = 0; i < length; ++i) editText[i] = text[i];
    DrawEditText();
}

void EditorKey(uint8_t keyCode) {
    if (textEditing) {
        TextKey(keyCode);
    } else {
        NumberKey(keyCode);
    }
}

void StepChar(bool up, bool held) {
    stepDelta = up ? 1.0f : -1.0f;
    if (held) {
        const uint32_t t = TickClockMs() - keyDownMs;
        uint64_t k = t / 500u + 1u;
        if (k > kMaxCharStepsPerSecond) k = kMaxCharStepsPerSecond;
        const int32_t slot = RepeatSlot(t, k);
        if (slot == charSlot) {
            stepDelta = 0.0f;
        } else {
            charSlot = slot;
        }
    } else {
        charSlot = 0;
    }
    const char16_t c = NextChar(currentChar);
    if (c != currentChar) {
        ClearCell(textCursor);
        DrawGlyph(c, static_cast<int16_t>(CellLeft(textCursor) + cellWidth / 2 - CellGlyphWidth(c) / 2), kTextTop,
                  kTextFont, kTextPalette);
    }
    currentChar = c;
}

char16_t NextChar(char16_t c) {
    if (stepDelta == 0.0f) return c;
    const bool up = stepDelta > 0.0f;
    if (textMode == kTextSignedNumber && textCursor == 0) return c == u'+' ? u'-' : u'+';
    const int32_t n = static_cast<int32_t>(c) + (up ? 1 : -1);
    return textMode == kTextSignedNumber ? NextDigit(n, up) : NextLetter(n, up);
}

void CheckRadixCell() {
    // Only numbers have a radix; a unit name may hold any character.
    if (textMode != kTextSignedNumber) return;
    if (editText[textCursor] == RadixChar()) RemoveOtherRadix();
}

void RemoveOtherRadix() {
    const char16_t radix = RadixChar();
    int32_t keep = textCursor;
    for (int32_t j = 1; j < kEditTextMax && editText[j] != 0; ++j) {
        if (j == keep || editText[j] != radix) continue;
        // Everything between the sign and the removed radix moves one place
        // right over it; a blank fills the place behind the sign.
        for (int32_t m = j; m > 1; --m) editText[m] = editText[m - 1];
        editText[1] = u' ';
        if (keep < j) ++keep;
    }
    DrawEditText();
}

void DrawEditText() {
    for (int32_t i = 0; i < kEditTextMax && editText[i] != 0; ++i) {
        const char16_t c = editText[i];
        ClearCell(i);
        DrawGlyph(c, static_cast<int16_t>(CellLeft(i) + (cellWidth - CellGlyphWidth(c)) / 2), kTextTop, kTextFont,
                  kTextPalette);
    }
}

void ResetEditorState() {
    editField = 0;
    editValue = 0.0f;
    editMin = 0.0f;
    editMax = 0.0f;
    editStep = 0.0f;
    numberDone = nullptr;
    numberSlot = 0;
    textEditing = false;
    textMode = kTextLetters;
    for (char16_t& c : editText) c = 0;
    textCursor = 0;
    currentChar = 0;
    cellWidth = 0;
    textLeft = 0;
    textDone = nullptr;
    charSlot = 0;
    returnScreen = kScreenMain;
    keyDownMs = 0;
    stepDelta = 0.0f;
}
