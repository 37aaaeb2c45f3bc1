// The value and text editor: numbers and short texts entered with the up
// (middle) and down (bottom) keys alone.
//
// Number editor: up and down change the value by a step between two
// inclusive limits; a held key repeats ever faster and, beyond 20 steps a
// second, makes each step larger. Left accepts.
//
// Text editor: the cursor cell is underlined; up and down run through a
// fixed cycle of characters, right moves one cell on, left one cell back;
// walking back past the first cell finishes the text.
//
// The caller prepares the screen (and, for numbers, the DisplayField), then
// starts the editor with a callback; the editor restores the previous
// ScreenState before it calls back.
#pragma once

#include <cstdint>

inline constexpr int kEditTextMax = 7;  // characters; editText holds one more for the end

// Text modes: the user unit name, or the signed user factor.
inline constexpr uint32_t kTextLetters = 0;
inline constexpr uint32_t kTextSignedNumber = 1;

// y of the top of the text cells.
inline constexpr int32_t kTextTop = 80;

using NumberDone = void (*)(float value);
using TextDone = void (*)(const char16_t* text);

// Starts the number editor on DisplayField `field`, which the caller has set
// up; the start value is clamped into [min, max] and shown at once.
void EditNumber(uint32_t field, float start, float min, float max, float step, NumberDone done);
// Starts the text editor on a 0-ended text; at most 7 characters are taken.
void EditText(const char16_t* text, uint32_t mode, TextDone done);
// Key handler of ScreenState Editor.
void EditorKey(uint8_t keyCode);

// One step of the number editor (held: the repeat of a held key).
void StepNumber(bool up, bool held);
// One step of the character at the cursor.
void StepChar(bool up, bool held);
// The character after (stepDelta +1) or before (-1) c in the current cycle.
char16_t NextChar(char16_t c);
// When the cell just left holds the radix character, the others go.
void CheckRadixCell();
void RemoveOtherRadix();
void DrawEditText();
// The radix character of the signed number texts.
char16_t RadixChar();
